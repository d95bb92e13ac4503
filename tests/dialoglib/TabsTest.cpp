// Tab sheets: the order of the leave and show steps, and each way a switch
// is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/TabCtrl.h"

namespace {

// One log shared by all recording pages, so the order of steps across pages can be compared. It
// outlives each test, so a test must clear it before the part it measures.
std::vector<std::string> g_calls;

// A page that logs each step under its own name and can refuse to be left in two ways: a non-zero
// preKill stops the switch before OnKillActive, and a false kill stops it there.
class CRecordingPage : public CKtNVTabCtrlPage {
public:
    CRecordingPage(UINT id, std::string name) : CKtNVTabCtrlPage(id), m_name(std::move(name)) {}
    int preKill = 0;
    bool kill = true;

protected:
    bool OnInitDialog() override {
        g_calls.push_back(m_name + " init");
        return true;
    }
    // The visibility is logged before the base class runs. The "hidden" entries in the expected
    // lists show that a page gets this call before it is shown.
    bool OnSetActive() override {
        g_calls.push_back(m_name + " set-active" + (IsWindowVisible() ? " shown" : " hidden"));
        return CKtNVTabCtrlPage::OnSetActive();
    }
    int OnPreKillActive() override {
        g_calls.push_back(m_name + " pre-kill");
        return preKill;
    }
    bool OnKillActive() override {
        g_calls.push_back(m_name + " kill");
        // When kill is false the base class is not called at all, because && stops at the first
        // false operand.
        return kill && CKtNVTabCtrlPage::OnKillActive();
    }

private:
    std::string m_name;
};

class CSheetDialog : public CKTDialog {
public:
    CSheetDialog() : CKTDialog(9000) {}
    CKtNVTabCtrlSheet sheet;
    CRecordingPage first{9002, "first"};
    CRecordingPage second{9004, "second"};
    CRecordingPage broken{7999, "broken"}; // no such template
    int selChanges = 0;
    int refuseChanging = 0;

protected:
    // Pages get indexes 0, 1 and 2 in the order they are added. The TCN_SELCHANGE handler is in
    // place before page 0 is made active, and the count is still 0 afterwards, so this first
    // activation from code sends no notification. Its result decides whether the dialog opens.
    bool OnInitDialog() override {
        EXPECT_TRUE(sheet.Create(9181, this));
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        sheet.AddPage(&broken);
        sheet.SetSelChangingFunc([this] { return refuseChanging; });
        SetCommandHandler(9181, TCN_SELCHANGE, [this] { ++selChanges; });
        return sheet.SetActivePage(0);
    }
};

TEST(TabSheet, LeaveStepsRunInOrderAndEachCanKeepThePage) {
    g_calls.clear();
    CSheetDialog dlg;
    ASSERT_TRUE(dlg.Create());
    CKtNVTabCtrlSheet& sheet = dlg.sheet;
    // Tab texts belong to the pages' templates, not to the names in the log: page 9002 is logged
    // as "first" but its tab reads "Second Page". FindTab matches "&Pins" with its ampersand.
    EXPECT_EQ("Second Page", sheet.GetTabText(0));
    EXPECT_EQ(1, sheet.FindTab("&Pins"));
    EXPECT_EQ(-1, sheet.FindTab("Nothing"));
    EXPECT_EQ(sheet.GetPageRect(), dlg.first.GetWindowRect());

    // A sheet question that refuses: no page step runs at all.
    dlg.refuseChanging = 1;
    g_calls.clear();
    // ClickTab returns true even though the switch is refused, so the active index has to be
    // checked to learn whether the page changed. It gives false for a tab that does not exist, as
    // index 3 shows below.
    EXPECT_TRUE(sheet.ClickTab(1));
    EXPECT_TRUE(g_calls.empty());
    dlg.refuseChanging = 0;

    dlg.first.preKill = 1;
    EXPECT_TRUE(sheet.ClickTab(1));
    EXPECT_EQ(0, sheet.GetActiveIndex());
    dlg.first.preKill = 0;
    dlg.first.kill = false;
    EXPECT_TRUE(sheet.ClickTab(1));
    EXPECT_EQ(0, sheet.GetActiveIndex());
    EXPECT_TRUE(dlg.first.IsWindowVisible());
    EXPECT_EQ(0, dlg.selChanges);
    dlg.first.kill = true;
    EXPECT_TRUE(sheet.ClickTab(1));
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_EQ(1, dlg.selChanges);

    // The log covers three clicks since it was last cleared. The second page's "init" comes with
    // the first switch that succeeds, so a page's window is built when it is first needed.
    std::vector<std::string> expected = {"first pre-kill",               // refused by pre-kill
                                         "first pre-kill", "first kill", // refused by kill
                                         "first pre-kill", "first kill",
                                         "second init",    "second set-active hidden"};
    EXPECT_EQ(expected, g_calls);
    EXPECT_TRUE(dlg.second.IsWindowVisible());
    EXPECT_FALSE(dlg.first.IsWindowVisible());

    // A page that cannot be built: the page left is shown again.
    g_calls.clear();
    // The second page has already been left when building the broken one fails, so the sheet must
    // bring it back and keep index 1.
    EXPECT_TRUE(sheet.ClickTab(2));
    EXPECT_EQ(1, sheet.GetActiveIndex());
    EXPECT_TRUE(dlg.second.IsWindowVisible());
    EXPECT_FALSE(dlg.broken.IsWindow());
    EXPECT_FALSE(sheet.ClickTab(3));
    EXPECT_FALSE(sheet.SetActivePage(-1));

    // Back to the first page: built already, so no second init.
    g_calls.clear();
    EXPECT_TRUE(sheet.SetActivePage(0));
    expected = {"second pre-kill", "second kill", "first set-active hidden"};
    EXPECT_EQ(expected, g_calls);
    // The sheet and its built pages go down with the dialog. The objects live on as members, so
    // the index can still be read and is back to -1.
    dlg.DestroyWindow();
    EXPECT_EQ(-1, sheet.GetActiveIndex());
    EXPECT_FALSE(dlg.first.IsWindow());
}

// Covers both orders of destruction, with a sheet that has no window. A page that dies first must
// leave the sheet's list, and a sheet that dies first must clear its pages' back pointers;
// otherwise one side would keep a dangling pointer. The sheet is on the heap so that it can be
// deleted while the survivor exists.
TEST(TabSheet, PagesOutlivedByTheirSheetOrOutlivingItAreForgotten) {
    CKtNVTabCtrlSheet* sheet = new CKtNVTabCtrlSheet;
    {
        CRecordingPage page(9002, "p");
        EXPECT_EQ(0, sheet->AddPage(&page));
        EXPECT_EQ(-1, sheet->AddPage(&page)) << "once only";
        EXPECT_EQ(sheet, page.GetSheet());
    }
    EXPECT_EQ(0, sheet->GetPageCount());
    CRecordingPage survivor(9002, "s");
    sheet->AddPage(&survivor);
    delete sheet;
    EXPECT_EQ(nullptr, survivor.GetSheet());
}

} // namespace
