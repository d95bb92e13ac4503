// Resizing with growth factors, window placement, show state and icons.
#include <gtest/gtest.h>

#include "platform/Desktop.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"

namespace {

class CLayoutDialog : public CKTDialog {
public:
    CLayoutDialog() : CKTDialog(9000) {}

protected:
    // The factors after the ID are, in order, the share of the dialog's growth that goes to the
    // left edge, the width, the top edge and the height. For 183 the values 0, 1, 1, 0 keep the
    // left edge, add the full growth to the width, move the top down and keep the height.
    bool OnInitDialog() override {
        SetAppID(10);
        SetControl(183, 0, 1, 1, 0);      // status line: down with the bottom, grows with the width
        SetControl(IDOK, 1, 0, 1, 0);     // buttons: with the bottom right corner
        SetControl(9182, 0, 0, 1, 0);     // units box: down with the bottom, same size
        SetControl(9192, 0.5, 0.5, 0, 0); // halves
        return true;
    }
};

// The rectangles taken right after Create are the reference for every later comparison. The moves
// leave the dialog's top left corner where it is, so a change in a control's rectangle comes from
// the growth alone.
TEST(Layout, ResizeAppliesTheFourFactorsFromTheOriginalRectangles) {
    CLayoutDialog dlg;
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(10, dlg.GetAppID());
    CRect status = dlg.GetDlgItem(183)->GetWindowRect();
    CRect ok = dlg.GetDlgItem(IDOK)->GetWindowRect();
    CRect units = dlg.GetDlgItem(9182)->GetWindowRect();
    CRect name = dlg.GetDlgItem(9192)->GetWindowRect();
    CRect cancel = dlg.GetDlgItem(IDCANCEL)->GetWindowRect();
    CRect r = dlg.GetWindowRect();

    // Grow by 101 x 40, then back: rounding must not drift.
    dlg.MoveWindow(CRect{r.left, r.top, r.right + 101, r.bottom + 40});
    EXPECT_EQ((CRect{status.left, status.top + 40, status.right + 101, status.bottom + 40}),
              dlg.GetDlgItem(183)->GetWindowRect());
    EXPECT_EQ((CRect{ok.left + 101, ok.top + 40, ok.right + 101, ok.bottom + 40}),
              dlg.GetDlgItem(IDOK)->GetWindowRect());
    EXPECT_EQ((CRect{units.left, units.top + 40, units.right, units.bottom + 40}),
              dlg.GetDlgItem(9182)->GetWindowRect());
    // Half of 101 is 50.5, which rounds to 51 for the left edge and again for the width. The right
    // edge therefore moves 51 + 51 = 102, one pixel more than the dialog grew.
    EXPECT_EQ((CRect{name.left + 51, name.top, name.right + 102, name.bottom}),
              dlg.GetDlgItem(9192)->GetWindowRect());
    EXPECT_EQ(cancel, dlg.GetDlgItem(IDCANCEL)->GetWindowRect()) << "not registered: stays";

    // The growths run 0, 33, 66, 99 and 132, and the odd ones give 9192 half pixels to round, such
    // as 16.5. If each resize started from the current rectangles instead of the first ones, these
    // roundings would add up and the last comparison would fail.
    for (int i = 0; i < 5; ++i) {
        dlg.MoveWindow(CRect{r.left, r.top, r.right + 33 * i, r.bottom + 7});
        dlg.MoveWindow(r);
    }
    EXPECT_EQ(status, dlg.GetDlgItem(183)->GetWindowRect());
    EXPECT_EQ(name, dlg.GetDlgItem(9192)->GetWindowRect());
    // A dialog shrunk below its first size cannot give a control a negative size.
    dlg.MoveWindow(CRect{r.left, r.top, r.left + 10, r.top + 10});
    EXPECT_EQ(0, dlg.GetDlgItem(183)->GetWindowRect().Width());
    // Registering an ID that has no control in the dialog is refused with false.
    EXPECT_FALSE(dlg.SetControl(4242, 0, 1, 0, 1));
    dlg.DestroyWindow();
}

// The steps build on each other: each block starts from the placement and show state the one
// before it left, so moving or dropping a step changes what the later checks see.
TEST(Placement, NormalRectangleFlagsAndShowState) {
    CKTDialog dlg(9000);
    ASSERT_TRUE(dlg.Create());
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(dlg.GetWindowPlacement(&wp));
    EXPECT_EQ(SW_SHOWNORMAL, wp.showCmd);
    CRect normal = dlg.GetWindowRect();
    EXPECT_EQ(normal, wp.rcNormalPosition);
    // Opened centred on the work area.
    platform::Rect work = platform::Desktop().WorkArea();
    EXPECT_EQ(work.left + (work.Width() - normal.Width()) / 2, normal.left);

    dlg.Maximize();
    ASSERT_TRUE(dlg.GetWindowPlacement(&wp));
    EXPECT_EQ(SW_SHOWMAXIMIZED, wp.showCmd);
    EXPECT_EQ(normal, wp.rcNormalPosition) << "the normal rectangle survives maximising";
    EXPECT_EQ(work, dlg.GetWindowRect());
    dlg.Minimize();
    ASSERT_TRUE(dlg.GetWindowPlacement(&wp));
    EXPECT_EQ(SW_SHOWMINIMIZED, wp.showCmd);
    // The flag is masked out because other bits may be set too. It records that the window was
    // maximised when it was minimised, which decides where the first Restore leads.
    EXPECT_EQ(UINT(WPF_RESTORETOMAXIMIZED), wp.flags & WPF_RESTORETOMAXIMIZED);
    dlg.Restore(); // back to maximised, as it was before minimising
    EXPECT_EQ(SW_SHOWMAXIMIZED, dlg.GetShowCommand());
    // A second Restore is needed to go from maximised back to the normal rectangle.
    dlg.Restore();
    EXPECT_EQ(normal, dlg.GetWindowRect());

    WINDOWPLACEMENT moved;
    moved.showCmd = SW_SHOWNORMAL;
    moved.rcNormalPosition = CRect{10, 20, 410, 320};
    ASSERT_TRUE(dlg.SetWindowPlacement(&moved));
    EXPECT_EQ(moved.rcNormalPosition, dlg.GetWindowRect());
    // Hiding changes the reported show command to SW_HIDE but leaves the normal rectangle as it
    // was set.
    dlg.ShowWindow(false);
    ASSERT_TRUE(dlg.GetWindowPlacement(&wp));
    EXPECT_EQ(SW_HIDE, wp.showCmd);
    EXPECT_EQ(moved.rcNormalPosition, wp.rcNormalPosition);

    // Moved without sizing and without raising, then hidden by the same call.
    unsigned long z = dlg.GetZOrder();
    // With SWP_NOSIZE the two zero sizes are ignored, so the window keeps the 400 by 300 it got
    // from the placement (410 - 10 by 320 - 20). Negative coordinates are accepted as they are.
    ASSERT_TRUE(dlg.SetWindowPos(-30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW));
    EXPECT_EQ((CRect{-30, 40, -30 + 400, 40 + 300}), dlg.GetWindowRect());
    EXPECT_EQ(z, dlg.GetZOrder());
    ASSERT_TRUE(dlg.SetWindowPos(0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW));
    EXPECT_FALSE(dlg.GetShowState());
    // The comma operator makes the call run before the Z order is read. Without SWP_NOZORDER the
    // window is raised, so its order exceeds the earlier z. SWP_NOMOVE keeps the corner at -30,
    // 40, and the new size 500 by 200 gives the right edge 470 and the bottom 240.
    EXPECT_GT((dlg.SetWindowPos(0, 0, 500, 200, SWP_NOMOVE), dlg.GetZOrder()), z);
    EXPECT_EQ((CRect{-30, 40, 470, 240}), dlg.GetWindowRect());

    dlg.SetIcon(128, true);
    dlg.SetIcon(129, false);
    EXPECT_EQ(128u, dlg.GetIcon(true));
    EXPECT_EQ(129u, dlg.GetIcon(false));
    dlg.DestroyWindow();
    // Once the window is gone there is no placement to report, although the dialog object still
    // exists.
    EXPECT_FALSE(dlg.GetWindowPlacement(&wp));
}

int g_hookCalls = 0;
// Returns 1 after filling the normal rectangle for dialog 9000 of application 10; any other pair
// gets 0 and leaves wp untouched. The call is counted before the check, so refusals count as well.
// The rectangle is 600 by 420 and has a negative left edge.
int FillPlacement(UINT id, WINDOWPLACEMENT* wp, int appId) {
    ++g_hookCalls;
    if (id != 9000 || appId != 10) {
        return 0;
    }
    wp->rcNormalPosition = CRect{-5000, 100, -4400, 520};
    return 1;
}

// The hook is a static member, so it holds for the whole process. It must be null again at the
// end, or later dialogs would see this test's function.
TEST(Placement, HookIsNullUntilAHostGivesOne) {
    EXPECT_EQ(nullptr, CKTDialog::m_pLoadWindowPlacement);
    CKTDialog::m_pLoadWindowPlacement = FillPlacement;
    WINDOWPLACEMENT wp;
    EXPECT_EQ(0, CKTDialog::m_pLoadWindowPlacement(102, &wp, 10));
    EXPECT_EQ(1, CKTDialog::m_pLoadWindowPlacement(9000, &wp, 10));
    EXPECT_EQ(-5000, wp.rcNormalPosition.left);
    EXPECT_EQ(2, g_hookCalls);
    CKTDialog::m_pLoadWindowPlacement = nullptr;
}

// The handles are read before the delete because dlg cannot be used afterwards; looking them up
// must then give null. The count of 1 also needs every earlier test to have taken its dialog down.
TEST(Lifetime, DeletingAnOpenDialogTakesItsWindowsDown) {
    auto* dlg = new CKTDialog(9000);
    ASSERT_TRUE(dlg->Create());
    HWND okHandle = dlg->GetDlgItem(IDOK)->GetSafeHwnd();
    HWND dlgHandle = dlg->GetSafeHwnd();
    EXPECT_EQ(1u, CKTDialog::GetOpenDialogs().size());
    delete dlg;
    EXPECT_EQ(nullptr, FromHandle(okHandle));
    EXPECT_EQ(nullptr, FromHandle(dlgHandle));
    EXPECT_TRUE(CKTDialog::GetOpenDialogs().empty());
}

} // namespace

namespace {

// A dialog that keeps its placement when its window goes, as a host's
// dialog remembers where the user left it.
class CRememberingDialog : public CKTDialog {
public:
    CRememberingDialog() : CKTDialog(9000) {}
    bool stored = false;
    bool okStillThere = false;
    WINDOWPLACEMENT last;

protected:
    // Runs while the window is being destroyed but is still valid, so the placement and the
    // controls can be read here. The nested DestroyWindow has to return false instead of starting
    // the teardown again.
    void OnDestroy() override {
        stored = GetWindowPlacement(&last);
        okStillThere = GetDlgItem(IDOK) != nullptr && GetDlgItem(IDOK)->IsWindow();
        EXPECT_FALSE(DestroyWindow()) << "already going";
    }
};

TEST(Lifetime, OnDestroyStillSeesTheWindowAndItsControls) {
    CRememberingDialog dlg;
    ASSERT_TRUE(dlg.Create());
    // Moves the window away from its opening position, so the stored 100 and 50 prove that
    // OnDestroy read the latest placement.
    dlg.SetWindowPos(100, 50, 0, 0, SWP_NOSIZE);
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_TRUE(dlg.stored);
    EXPECT_TRUE(dlg.okStillThere);
    EXPECT_EQ(100, dlg.last.rcNormalPosition.left);
    EXPECT_EQ(50, dlg.last.rcNormalPosition.top);
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_FALSE(dlg.DestroyWindow());
}

} // namespace
