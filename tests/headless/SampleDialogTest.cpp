// The sample dialog run headless, modal and modeless, through the driver as a
// person would use it; the transcript shows what that person saw.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frontends/headless/Driver.h"
#include "frontends/headless/SampleDialog.h"
#include "suite/dialoglib/DialogTemplate.h"

namespace {

using headless::CHeadlessDriver;
using headless::CHeadlessFrontEnd;
using headless::CSampleDialog;
using platform::MbResult;

// Scripts a person's actions against real dialogs and checks the window state, the status line and
// the transcript that the front end keeps. The modal tests queue their actions first and then call
// DoModal, which blocks while its loop takes them in order. The modeless tests call the driver
// directly and run the loop by hand when a posted message has to arrive. Answers to message boxes
// are queued ahead of the action that raises the box. The front end and the driver are members, so
// each test starts with new ones.
class SampleDialogTest : public ::testing::Test {
protected:
    // The message box state is reached through a free function and not through the fixture, so it
    // can outlast a test. Clearing it on both sides keeps one test's leftovers out of the next.
    void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }
    void TearDown() override { platform::HeadlessMessageBoxes().Clear(); }

    // Queues a step of the person's input for the modal loop; a failed
    // action fails the test where it was written.
    void Step(std::function<CUserActionResult()> action) {
        // The action is copied into the closure because Step returns before it runs. The lambdas
        // passed in capture the test's locals by reference, so those locals must live until
        // DoModal has returned.
        frontEnd.Loop().QueueUserAction([action] {
            auto result = action();
            EXPECT_TRUE(result) << result.error;
        });
    }
    // Checks share the queue with the steps, so a check sees the state exactly between the actions
    // written around it. An ASSERT that fails in here leaves just its own lambda; the later steps
    // still run.
    void Check(std::function<void()> check) { frontEnd.Loop().QueueUserAction(std::move(check)); }

    // Compares whole lines, so ids, quotes and wording must match exactly. It says nothing about
    // where in the transcript the line stands.
    bool Logged(const std::string& line) const {
        const auto& t = frontEnd.Transcript();
        return std::find(t.begin(), t.end(), line) != t.end();
    }
    // Joined into one text so that a failed expectation prints everything that was logged.
    std::string Transcript() const {
        std::string out;
        for (const auto& line : frontEnd.Transcript()) {
            out += line + "\n";
        }
        return out;
    }

    // Must stay declared before the driver, which is constructed from it: members are built in
    // this order and destroyed in reverse.
    CHeadlessFrontEnd frontEnd;
    CHeadlessDriver driver{frontEnd};
};

TEST_F(SampleDialogTest, ModalRunEndsWithOkAfterAnEdit) {
    CSampleDialog dlg;
    Check([&] {
        ASSERT_EQ(&dlg, driver.ActiveDialog());
        EXPECT_EQ("disabled", CHeadlessDriver::ButtonState(*dlg.GetDlgItem(IDOK)));
        EXPECT_EQ("hidden", CHeadlessDriver::ButtonState(*dlg.GetDlgItem(IDCANCEL)));
        // Called directly and not through Step, because Step would count the refusal as a failure.
        // The attempt is logged as well, which the transcript check at the end relies on.
        EXPECT_FALSE(driver.Press("OK")) << "a disabled button cannot be pressed";
    });
    Step([&] { return driver.Type("Name", "NET7"); });
    Check([&] {
        EXPECT_EQ("enabled", CHeadlessDriver::ButtonState(*dlg.GetDlgItem(IDOK)));
        EXPECT_FALSE(driver.Press("Close")) << "Close is hidden once something changed";
    });
    Step([&] { return driver.Press("OK"); });
    // Nothing queued above has run before this call. The OK press ends the loop, and its id
    // becomes the result.
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The object is still on the stack here; just its window is gone.
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ(nullptr, driver.ActiveDialog());
    EXPECT_TRUE(Logged("dialog 9000 \"Test Dialog\" shown")) << Transcript();
    EXPECT_TRUE(Logged("button 1 \"OK\" enabled")) << Transcript();
    EXPECT_TRUE(Logged("button 8 \"Close\" hidden")) << Transcript();
    EXPECT_TRUE(Logged("press button 1 \"OK\" failed: button 1 is disabled")) << Transcript();
    EXPECT_TRUE(Logged("dialog 9000 \"Test Dialog\" closed")) << Transcript();
}

TEST_F(SampleDialogTest, CancelAsksAndTheAnswerDecides) {
    CSampleDialog dlg;
    Step([&] { return driver.Type("Name", "x"); });
    // The answer has to be waiting before Cancel is pressed, because the box opens and is answered
    // within that press.
    Check([&] { driver.Answer(MbResult::No); });
    Step([&] { return driver.Press("Cancel"); });
    Check([&] {
        EXPECT_EQ(&dlg, driver.ActiveDialog()) << "No keeps the dialog open";
        driver.Answer(MbResult::Yes);
    });
    Step([&] { return driver.CloseWindow(); }); // the close box asks the same
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // One box for Cancel and one for the close box, in that order: No kept the dialog, Yes ended
    // it.
    ASSERT_EQ(2u, frontEnd.MessagesShown().size());
    EXPECT_EQ("Discard the changes?", frontEnd.MessagesShown()[0].text);
    EXPECT_EQ(MbResult::No, frontEnd.MessagesShown()[0].answer);
    EXPECT_EQ(MbResult::Yes, frontEnd.MessagesShown()[1].answer);
    EXPECT_TRUE(Logged("message \"Discard the changes?\" -> No")) << Transcript();
}

// Both loops draw on one queue. The first check opens the inner dialog and does not return until
// Escape ends it, so the steps written after that check run inside it. That is why "in inner" is
// recorded before "inner closed".
TEST_F(SampleDialogTest, NestedModalLoopTakesTheInputUntilItEnds) {
    CSampleDialog outer;
    int innerResult = 0;
    std::vector<std::string> order;
    Check([&] {
        order.push_back("open inner");
        CKTDialog inner(9002);
        innerResult = inner.DoModal(); // runs the next steps itself
        order.push_back("inner closed");
    });
    Check([&] {
        order.push_back("in inner");
        EXPECT_EQ(9002u, static_cast<CKTDialog*>(driver.ActiveDialog())->GetTemplateID());
        EXPECT_EQ(2, frontEnd.Loop().ModalDepth());
    });
    Step([&] { return driver.Type("Notes", "typed in the inner dialog"); });
    Step([&] { return driver.Escape(); });
    Check([&] {
        order.push_back("back in outer");
        EXPECT_EQ(&outer, driver.ActiveDialog());
        EXPECT_EQ(1, frontEnd.Loop().ModalDepth());
    });
    // Close can still be pressed because the typing went to the inner dialog and left the outer
    // one unchanged.
    Step([&] { return driver.Press("Close"); });
    EXPECT_EQ(IDCANCEL, outer.DoModal());
    EXPECT_EQ(IDCANCEL, innerResult);
    std::vector<std::string> expected = {"open inner", "in inner", "inner closed", "back in outer"};
    EXPECT_EQ(expected, order);
}

TEST_F(SampleDialogTest, ModalLoopWithoutInputLeftEndsTheDialog) {
    CSampleDialog dlg;
    Step([&] { return driver.Choose("Default units", "mm"); });
    // No step closes the dialog. When the queue runs dry the loop gives up with -1, which differs
    // from both IDOK and IDCANCEL, so a script that forgets to close fails its check and does not
    // hang.
    EXPECT_EQ(-1, dlg.DoModal());
    EXPECT_FALSE(dlg.IsWindow());
    EXPECT_EQ("Units mm", frontEnd.GetLastStatus());
}

// The dialog deletes itself once closed, so after the loop has run the pointer must not be used;
// the checks then go through Open().
TEST_F(SampleDialogTest, ModelessRunClosesThroughAPostedCloseAndDeletesItself) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    ASSERT_EQ(dlg, CSampleDialog::Open());
    EXPECT_EQ(dlg, driver.ActiveDialog());

    // The host selects nets by name with a sent message: done on return.
    UINT select = CSampleDialog::SelectMessage();
    // Registering the same string again gives the same message number, which is how a host and the
    // dialog can agree on it without sharing a constant.
    EXPECT_EQ(select, RegisterWindowMessage("NETPROP_SAMPLE_SELECT_EVENT"));
    // The message toggles a net: NET2 makes one selected, NET4 two, and NET2 again takes it back
    // to one.
    EXPECT_EQ(1, dlg->SendMessage(select, 0, reinterpret_cast<LPARAM>("NET2")));
    EXPECT_EQ("1 net selected...", frontEnd.GetLastStatus());
    EXPECT_EQ(1, dlg->SendMessage(select, 0, reinterpret_cast<LPARAM>("NET4")));
    EXPECT_EQ("2 nets selected...", frontEnd.GetLastStatus());
    EXPECT_EQ(1, dlg->SendMessage(select, 0, reinterpret_cast<LPARAM>("NET2")));
    EXPECT_EQ("1 net selected...", frontEnd.GetLastStatus());
    // An unknown name and a null pointer both answer 0 and leave the count at one.
    EXPECT_EQ(0, dlg->SendMessage(select, 0, reinterpret_cast<LPARAM>("NOPE")));
    EXPECT_EQ(0, dlg->SendMessage(select, 0, 0));
    EXPECT_EQ("1 net selected...", frontEnd.GetLastStatus());

    ASSERT_TRUE(driver.Tick("Resolve When Entered", false));
    EXPECT_EQ("Resolve off", frontEnd.GetLastStatus());
    ASSERT_TRUE(driver.Choose("9191", "Custom"));
    ASSERT_TRUE(driver.Press("OK"));
    // OK only asked for the close: the window goes when the loop delivers it.
    EXPECT_EQ(dlg, CSampleDialog::Open());
    EXPECT_EQ(1u, frontEnd.Loop().PendingMessages());
    frontEnd.Loop().RunUntilIdle();
    EXPECT_EQ(nullptr, CSampleDialog::Open());
    EXPECT_EQ(nullptr, driver.ActiveDialog());
    EXPECT_TRUE(CKTDialog::GetOpenDialogs().empty());
    EXPECT_TRUE(frontEnd.MessagesShown().empty());
}

TEST_F(SampleDialogTest, ModelessCloseBoxWithChangesAsksFirst) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    ASSERT_TRUE(driver.Type("Name", "abc"));
    driver.Answer(MbResult::No);
    ASSERT_TRUE(driver.CloseWindow());
    // Delivers anything still posted, so the dialog is seen to stay because of the No and not
    // because a close is still waiting.
    frontEnd.Loop().RunUntilIdle();
    ASSERT_EQ(dlg, CSampleDialog::Open()) << "No keeps it";
    driver.Answer(MbResult::Yes);
    ASSERT_TRUE(driver.CloseWindow());
    frontEnd.Loop().RunUntilIdle();
    EXPECT_EQ(nullptr, CSampleDialog::Open());
}

// Two sheets are nested here: the inner one sits on the first page of the outer. Each level has
// its own way to refuse a tab change, and both are tried.
TEST_F(SampleDialogTest, TabsRefuseToBeLeftAsTheirPagesSay) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    CKtNVTabCtrlSheet& outer = dlg->m_sheet;
    CKtNVTabCtrlSheet& inner = dlg->m_outer.m_inner;
    EXPECT_EQ(0, outer.GetActiveIndex());
    EXPECT_EQ(0, inner.GetActiveIndex());
    EXPECT_FALSE(dlg->m_second.IsWindow()) << "a page is built when first shown";

    // Pre-kill-active answers 1: the outer page stays.
    ASSERT_TRUE(driver.Type("Find", "NET3"));
    // The driver reports success although the page refuses, since the tab was there to click.
    // Whether the page really changed has to be read from the active index.
    ASSERT_TRUE(driver.SwitchTab("Second Page"));
    EXPECT_EQ(0, outer.GetActiveIndex());
    ASSERT_EQ(1u, frontEnd.MessagesShown().size());
    EXPECT_EQ("Run the search before leaving.", frontEnd.MessagesShown()[0].text);
    EXPECT_TRUE(Logged("page \"Outer Rules\" stays")) << Transcript();
    ASSERT_TRUE(driver.Press("Find"));
    EXPECT_EQ("Found NET3", frontEnd.GetLastStatus());
    ASSERT_TRUE(driver.SwitchTab("Second Page"));
    EXPECT_EQ(1, outer.GetActiveIndex());
    EXPECT_TRUE(dlg->m_second.IsWindowVisible());
    EXPECT_FALSE(dlg->m_outer.IsWindowVisible());

    // A sub-tab of a page not shown: the outer tab is clicked first.
    ASSERT_TRUE(driver.SwitchTab("Pins"));
    // The outer sheet was on page 1, so reaching "Pins" took two changes: outer back to 0, then
    // inner to 1.
    EXPECT_EQ(0, outer.GetActiveIndex());
    EXPECT_EQ(1, inner.GetActiveIndex());
    EXPECT_TRUE(dlg->m_outer.m_pinsPage.IsWindowVisible());

    // On-kill-active answers false: half-ordered pins keep the sub-page.
    ASSERT_TRUE(driver.ListSelect("Source Pins", {0}));
    ASSERT_TRUE(driver.Press("Move right"));
    ASSERT_TRUE(driver.SwitchTab("Grid & Timing"));
    EXPECT_EQ(1, inner.GetActiveIndex());
    EXPECT_EQ("Order every pin or none before leaving.", frontEnd.MessagesShown().back().text);
    EXPECT_FALSE(driver.SwitchTab("No Such Tab"));
    // Destroys the window at once, with no posted close, so Open() is already null without running
    // the loop.
    dlg->DestroyWindow();
    EXPECT_EQ(nullptr, CSampleDialog::Open());
}

TEST_F(SampleDialogTest, ListsMovePinsBySelectionButtonsAndDoubleClicks) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    ASSERT_TRUE(driver.SwitchTab("Pins"));
    CKtListCtrl* source = dlg->m_outer.m_pinsPage.Source();
    CKtListCtrl* ordered = dlg->m_outer.m_pinsPage.Ordered();
    ASSERT_EQ(3, source->GetItemCount());
    EXPECT_EQ("U1-1", source->GetItemText(0, 0));
    EXPECT_FALSE(driver.Press("Move left")) << "nothing ordered yet: disabled";

    // Rows count from 0, so this takes U1-1 and U3-1 and leaves U2-1 behind.
    ASSERT_TRUE(driver.ListSelect("Source Pins", {0, 2}));
    ASSERT_TRUE(driver.Press("Move right"));
    ASSERT_EQ(2, ordered->GetItemCount());
    EXPECT_EQ("U1-1", ordered->GetItemText(0, 1));
    EXPECT_EQ("U3-1", ordered->GetItemText(1, 1));
    EXPECT_EQ("S", ordered->GetItemText(1, 0));
    EXPECT_TRUE(dlg->IsChanged());

    // The group box names the list beside it; a click picks, a double-click moves back.
    ASSERT_TRUE(driver.ListClick("Force order", 1));
    EXPECT_EQ("Picked U3-1", frontEnd.GetLastStatus());
    // Row 0 is U1-1. It returns to the source list, and U3-1 moves up to row 0 of the ordered one.
    ASSERT_TRUE(driver.ListDoubleClick("Ordered Pins", 0));
    ASSERT_EQ(1, ordered->GetItemCount());
    EXPECT_EQ("U3-1", ordered->GetItemText(0, 1));
    ASSERT_EQ(2, source->GetItemCount());
    EXPECT_EQ("U1-1", source->GetItemText(0, 0)) << "moved back in name order";

    // The source holds U1-1 and U2-1 in ascending order, so the click turns them round.
    ASSERT_TRUE(driver.ListClickHeader("Source Pins", 0));
    EXPECT_EQ("U2-1", source->GetItemText(0, 0)) << "a heading click sorts descending";
    // The list has two rows now, so row 5 does not exist and the click is refused.
    EXPECT_FALSE(driver.ListClick("Source Pins", 5));
    EXPECT_FALSE(driver.ListSelect("Pins in net", {7}));
    dlg->DestroyWindow();
}

TEST_F(SampleDialogTest, DriverNamesControlsAsAPersonSeesThem) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    std::string why;
    // A control answers to its label, its number, or its caption with or without the ampersand.
    EXPECT_EQ(dlg->GetDlgItem(9182), driver.FindControl("Default units", {WndKind::DropDownList}));
    EXPECT_EQ(dlg->GetDlgItem(9182), driver.FindControl("9182", {WndKind::DropDownList}));
    EXPECT_EQ(dlg->GetDlgItem(3), driver.FindControl("Apply", {WndKind::PushButton}));
    EXPECT_EQ(dlg->GetDlgItem(3), driver.FindControl("&Apply", {WndKind::PushButton}));
    // The label exists but belongs to a drop-down list; the kind filter rules it out, and the
    // reason comes back through the last argument.
    EXPECT_EQ(nullptr, driver.FindControl("Default units", {WndKind::Edit}, &why));
    EXPECT_NE(std::string::npos, why.find("no control \"Default units\"")) << why;

    // The grid is named by its page and took the placeholder's rectangle.
    CKtGridCtrl* grid = driver.FindGrid("Grid & Timing");
    ASSERT_EQ(&dlg->m_outer.m_gridPage.m_grid, grid);
    // The template stores its own units, so the rectangle is converted to pixels before it is
    // compared with the window's.
    const CDialogTemplate* t = FindDialogTemplate(9003);
    EXPECT_EQ(t->ToPixels(t->FindControl(9300)->rect), grid->GetWindowRect());
    EXPECT_EQ(5, grid->GetRowCount());
    // Created after the template's controls, it still stands right after its
    // label, which names it.
    EXPECT_EQ(grid, driver.FindGrid("Nets"));

    // A choice that is not in the list is refused and leaves the old value standing.
    EXPECT_FALSE(driver.Choose("Default units", "cm"));
    EXPECT_EQ("th", dlg->GetDlgItem(9182)->GetWindowText());
    EXPECT_FALSE(driver.Type("183", "typed into the status line"));
    ASSERT_TRUE(driver.Type("Name", "A long name that is cut at sixteen"));
    // The sixteen characters kept include the spaces and end exactly after "that".
    EXPECT_EQ("A long name that", dlg->GetDlgItem(9192)->GetWindowText());
    // Enter presses the default button (Apply), which saves and disables itself.
    ASSERT_TRUE(driver.Enter());
    EXPECT_EQ("Saved", frontEnd.GetLastStatus());
    EXPECT_EQ("disabled", CHeadlessDriver::ButtonState(*dlg->GetDlgItem(3)));
    EXPECT_NE(std::string::npos, driver.DescribeButtons().find("button 3 \"&Apply\" disabled\n"));
    ASSERT_TRUE(driver.Press("Help"));
    EXPECT_EQ("The sample has no help file.", frontEnd.MessagesShown().back().text);
    dlg->DestroyWindow();
}

TEST_F(SampleDialogTest, DumpShowsWhatIsOnTheScreen) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    ASSERT_TRUE(driver.SwitchTab("Pins"));
    ASSERT_TRUE(driver.ListSelect("Source Pins", {1}));
    // Unticking the box does not count as a change: the dump below still expects OK to be
    // disabled.
    ASSERT_TRUE(driver.Tick("Resolve When Entered", false));
    std::string dump = driver.DumpDialog();
    // Each entry is searched for on its own, so their order is not tested. The leading spaces show
    // the nesting, and the star marks the selected row.
    for (const char* line : {
             "dialog 9000 \"Test Dialog\"\n",
             "  tabsheet 9181 \"\" = \"Outer Rules\"\n",
             "      tabsheet 9184 \"\" = \"Pins\"\n",
             "          list 9310 \"\"\n            0\tU1-1\n            1*\tU2-1\n",
             "          button 9023 \"Move left\" disabled\n",
             "  dropdown 9182 \"th\"\n",
             "  checkbox 9190 \"&Resolve When Entered\" = \"off\"\n",
             "  edit 183 \"Resolve off\" readonly\n",
             "  button 1 \"OK\" disabled\n",
         }) {
        EXPECT_NE(std::string::npos, dump.find(line)) << line << "\n---\n" << dump;
    }
    EXPECT_EQ(std::string::npos, dump.find("Second Page")) << "pages not shown are left out";
    // The space after the number keeps a longer id that begins with 2 from matching.
    EXPECT_EQ(std::string::npos, dump.find("button 2 ")) << "hidden buttons too";
    EXPECT_EQ("1", CHeadlessDriver::ControlValue(*dlg->m_outer.m_pinsPage.Source()));
    dlg->DestroyWindow();
}

TEST_F(SampleDialogTest, ResizingFlowsIntoSheetsAndPages) {
    CSampleDialog* dlg = CSampleDialog::CreateModeless();
    ASSERT_NE(nullptr, dlg);
    // All rectangles are taken before the move, as the expectations are offsets from them.
    CRect sheet = dlg->m_sheet.GetWindowRect();
    CRect inner = dlg->m_outer.m_inner.GetWindowRect();
    CRect ok = dlg->GetDlgItem(IDOK)->GetWindowRect();
    CRect r = dlg->GetWindowRect();
    dlg->MoveWindow(CRect{r.left, r.top, r.right + 120, r.bottom + 60});
    // The sheets keep their top left corner and grow by 120 and 60. The OK button keeps its size
    // and shifts by the same amounts.
    EXPECT_EQ((CRect{sheet.left, sheet.top, sheet.right + 120, sheet.bottom + 60}),
              dlg->m_sheet.GetWindowRect());
    EXPECT_EQ(dlg->m_sheet.GetPageRect(), dlg->m_outer.GetWindowRect());
    EXPECT_EQ((CRect{inner.left, inner.top, inner.right + 120, inner.bottom + 60}),
              dlg->m_outer.m_inner.GetWindowRect());
    EXPECT_EQ((CRect{ok.left + 120, ok.top + 60, ok.right + 120, ok.bottom + 60}),
              dlg->GetDlgItem(IDOK)->GetWindowRect());
    dlg->DestroyWindow();
}

// Does without the fixture, whose front end would last for the whole test; the inner block ends
// this one while the dialog is still open.
TEST(HeadlessFrontEndLifetime, WindowsOutlivingTheFrontEndStopTellingIt) {
    CSampleDialog* dlg = nullptr;
    {
        CHeadlessFrontEnd frontEnd;
        dlg = CSampleDialog::CreateModeless();
        ASSERT_NE(nullptr, dlg);
        dlg->SetStatus("seen");
        EXPECT_EQ("seen", frontEnd.GetLastStatus());
    }
    // Changes after the front end has gone reach no dangling view.
    dlg->SetStatus("unseen");
    dlg->MarkChanged();
    dlg->DestroyWindow();
    EXPECT_EQ(nullptr, CSampleDialog::Open());
}

} // namespace
