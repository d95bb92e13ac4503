// OK, Apply, Cancel and Close: the save with its checks and messages, the
// host callbacks per host, the working copy, and the window placement.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/Geometry.h"
#include "dialog/WindowPlacement.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "suite/dialoglib/EventLoop.h"

using namespace dialog_test;
using dialog::NetPage;

TEST_F(DialogTest, OkSavesAndCallsTheHostPerHost) {
    // What each host must be told by a changed save: -KTPCB gets one "OK", -KTSW gets "Apply"
    // followed by "Close".
    const struct {
        const char* host;
        std::vector<std::string> calls;
    } cases[] = {{"-KTPCB", {"SaveDesignData", "OK"}},
                 {"-KTSW", {"SaveDesignData", "Apply", "Close"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"}), c.host));
        ChangeFirstClass(Grid(NetPage::NetOrder), "B");
        m_calls.clear();
        Click(IDOK);
        EXPECT_EQ(m_calls, c.calls);
        EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B");
        EXPECT_FALSE(platform::FileExists(m_dbPath + ".tmp"));
        // The click itself closes the database and raises ClosePending; the window goes only when
        // the posted request is delivered. Code that runs in between finds a dialog without a
        // database.
        EXPECT_EQ(app::HostState().ZuzOroriDb, nullptr);
        EXPECT_TRUE(app::HostState().ClosePending);
        DeliverPosted();
        EXPECT_EQ(m_mainDlg, nullptr);
        EXPECT_FALSE(app::HostState().ClosePending);
    }
}

TEST_F(DialogTest, OkWithNothingChangedCallsCloseFirst) {
    const struct {
        const char* host;
        // With no change flag set, a "Close" comes before the usual calls, so -KTSW is told
        // "Close" twice.
        std::vector<std::string> calls;
    } cases[] = {{"-KTPCB", {"SaveDesignData", "Close", "OK"}},
                 {"-KTSW", {"SaveDesignData", "Close", "Apply", "Close"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(Open(NumberedNets(2), c.host));
        const auto stamp = m_dir.Read("ZuzOroriDB.npr");
        Grid(NetPage::NetOrder).UserClick(0, 2, MK_LBUTTON); // sort: OK enabled, no flag
        Click(IDOK);
        EXPECT_EQ(m_calls, c.calls);
        EXPECT_EQ(m_dir.Read("ZuzOroriDB.npr"), stamp);
        DeliverPosted();
    }
}

TEST_F(DialogTest, VetoKeepsTheDialogOpenWithItsEdits) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    m_calls.clear();
    // The host refuses in its SaveDesignData callback, before the database is written. The edit
    // must then survive in the grid as B while the file stays at A, and OK must stay enabled for
    // another try.
    m_veto = true;
    m_vetoText = "The design is locked by another user.";
    Click(IDOK);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData"}));
    const auto& log = platform::HeadlessMessageBoxes().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request.text, m_vetoText);
    EXPECT_EQ(log[0].request.icon, platform::MbIcon::Warning);
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "A");
    EXPECT_TRUE(m_dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_EQ(Grid(NetPage::NetOrder).GetItemString(1, 1), "B");
    EXPECT_FALSE(app::HostState().ClosePending);
}

TEST_F(DialogTest, ReadOnlyOkWritesNothingAndClosesAsAfterASave) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"}), "-KTPCB", true));
    // No cell takes an edit in a read-only dialog, and an attempt says why.
    EXPECT_EQ(Status(), "Read-only: changes cannot be saved.");
    // The selection replaces the read-only text in the status line, so finding that text again
    // below proves that the refused edit put it back.
    ASSERT_TRUE(Grid(NetPage::NetOrder).UserClick(2, 2, 0));
    EXPECT_EQ(Status(), "1 net selected...");
    EXPECT_FALSE(Grid(NetPage::NetOrder).UserBeginEdit(1, 1));
    EXPECT_EQ(Status(), "Read-only: changes cannot be saved.");
    // A change made all the same (the record and its flag) must not reach
    // the file either.
    dialog::CNetGridState::RecordOf(Grid(NetPage::NetOrder), 1)->SetNetClass("B");
    m_dlg->GetGridState().ChangeFlags[dialog::NetClassChanged] = true;
    EXPECT_FALSE(m_dlg->GetDlgItem(IDOK)->IsWindowEnabled());
    m_calls.clear();
    // OK is disabled, so the command is sent straight to the dialog, as the Enter key does. The
    // host gets "OK" with no "SaveDesignData" before it, since nothing is to be saved.
    m_dlg->SendMessage(WM_COMMAND, IDOK, 0); // Enter on the dialog
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Net Properties dialog is currently ReadOnly!"}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "A");
    DeliverPosted();
}

TEST_F(DialogTest, SaveRefusedWhileABranchIsOpen) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    // Set directly, with no branch being drawn. The save must stop at the message, with the file
    // still at A and Apply enabled.
    m_dlg->GetGridState().BranchInProgress = true;
    Click(dialog::IDC_APPLY);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Branching operation is incomplete!"}));
    EXPECT_TRUE(m_dlg->GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled());
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "A");
}

TEST_F(DialogTest, DiffPairQuestionAndOneNetGroupStopTheSave) {
    Design d = NumberedNets(4, {"A", "A", "B", "B"});
    d.nets[0].orderType = 2; // N1, N2 forced and ordered: no question for them
    d.nets[0].ordered = true;
    d.nets[1].orderType = 2;
    d.nets[1].ordered = true;
    d.diffPairs = {{"N1", "N2"}, {"N3", "N4"}};
    for (auto answer : {platform::MbResult::Cancel, platform::MbResult::OK}) {
        SCOPED_TRACE(platform::MbResultName(answer));
        ASSERT_TRUE(Open(d));
        ChangeFirstClass(Grid(NetPage::NetOrder), "A");
        m_dlg->GetGridState().ChangeFlags[dialog::TimingChanged] = true;
        // The answer has to be queued before the click, since the box is answered inside it.
        platform::HeadlessMessageBoxes().QueueAnswer(answer);
        Click(dialog::IDC_APPLY);
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        // A search from position 0 that returns 0 tests for a prefix and leaves the rest of the
        // text open.
        EXPECT_EQ(shown[0].rfind("Differential Pair nets will be set to an unordered", 0), 0u);
        CZuzOroriDBNet n3;
        app::HostState().ZuzOroriDb->GetNetByPCBNetName("N3", n3);
        EXPECT_TRUE(n3.IsOrderTypeForce()); // set before the question, kept either way
        const bool saved = answer == platform::MbResult::OK;
        EXPECT_EQ(m_dlg->GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled(), !saved);
        // The host is asked before the question appears, so after Cancel "SaveDesignData" is the
        // last call; OK goes on to "Apply".
        EXPECT_EQ(m_calls.back(), saved ? "Apply" : "SaveDesignData");
        m_dlg->DestroyWindow();
        DeliverPosted();
    }

    Design g = NumberedNets(3);
    g.matchedGroups = {{"N1", "N2"}, {"N3"}};
    ASSERT_TRUE(Open(g));
    ChangeFirstClass(Grid(NetPage::NetOrder), "X");
    // Drops whatever typing the new class X has shown, so that the check below sees Apply's
    // message alone.
    TakeMessages();
    m_dlg->GetGridState().ChangeFlags[dialog::TimingChanged] = true;
    Click(dialog::IDC_APPLY);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{
                                  "There are Matched Net groups defined containing only 1 net."}));
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "(Default)");
}

TEST_F(DialogTest, ApplyRenewsTheWorkingCopyAndCancelRestoresIt) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    m_calls.clear();
    Click(dialog::IDC_APPLY);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData", "Apply"}));
    // Apply brings the copy up to the saved file, so a later Cancel goes back to this B and not to
    // the state at the opening.
    EXPECT_EQ(ClassInFile(m_dbPath + ".tmp", "N1"), "B");
    EXPECT_FALSE(m_dlg->GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled());

    // Formula edits already in the file: Cancel puts the working copy back.
    ChangeFirstClass(Grid(NetPage::NetOrder), "A");
    // Writes A without going through Apply, so the file now differs from the working copy, which
    // still holds B. The formula flag is what makes Cancel put the copy back: the file goes from A
    // to B and the copy is gone.
    app::HostState().ZuzOroriDb->Save(nullptr);
    m_dlg->GetGridState().ChangeFlags[dialog::DelayFormulasChanged] = true;
    m_calls.clear();
    Click(dialog::IDC_CLOSE); // reads "Cancel" now
    EXPECT_EQ(m_calls, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B");
    EXPECT_FALSE(platform::FileExists(m_dbPath + ".tmp"));
    DeliverPosted();
    EXPECT_EQ(m_mainDlg, nullptr);
}

TEST_F(DialogTest, CancelWithoutFormulaEditsLeavesTheFileAlone) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    const std::string before = m_dir.Read("ZuzOroriDB.npr");
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    // WM_CLOSE takes the same way out as the Cancel button. The formula flag is not raised here,
    // so the file is not restored and keeps its bytes.
    m_dlg->SendMessage(WM_CLOSE);
    EXPECT_EQ(m_calls.back(), "Close");
    EXPECT_EQ(m_dir.Read("ZuzOroriDB.npr"), before);
    DeliverPosted();
    EXPECT_EQ(m_mainDlg, nullptr);
}

TEST_F(DialogTest, FailedDatabaseWriteIsReportedAndKeepsTheDialogChanged) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    // Makes each file step that asks the hook fail. The hook is taken off right after the click,
    // because the checks below read the file themselves.
    platform::SetFaultHook([](platform::FileStep, const std::string&) { return true; });
    m_calls.clear();
    Click(dialog::IDC_APPLY);
    platform::SetFaultHook(nullptr);
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Could not save the ZuzOroriDB.", 0), 0u);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData"}));
    EXPECT_TRUE(m_dlg->GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled());
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "A");
}

TEST_F(DialogTest, SchematicHostKeepsItsPositionInTheRegistry) {
    const std::string key = dialog::GeometryKey("Net Properties", nullptr);
    const auto metrics = platform::Desktop().Metrics();
    // Height of the title bar and frame. A window stored below the work area is pulled up until
    // this much stands above the bottom edge: 5000 becomes 1040 - d. A stored left of -5000
    // becomes 0, with its top kept.
    const int d = metrics.captionHeight + metrics.dialogFrameHeight;
    const struct {
        dialog::GeometryValue stored;
        int left, top;
    } cases[] = {
        {{0, 1, 100, 120, 300, 200}, 100, 120},
        {{0, 1, -5000, 100, 300, 200}, 0, 100},       // middle left of the work area
        {{0, 1, 100, 5000, 300, 200}, 100, 1040 - d}, // below the work area
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(dialog::WriteGeometry(key, c.stored));
        ASSERT_TRUE(Open(NumberedNets(1), "-KTSW"));
        const CRect r = m_dlg->GetWindowRect();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_NE(r.Width(), 300); // the template's size, not the stored one
        // Closing stores where it is now.
        m_dlg->MoveWindow(CRect{40, 50, 40 + r.Width(), 50 + r.Height()});
        Click(dialog::IDC_CLOSE);
        DeliverPosted();
        auto stored = dialog::ReadGeometry(key);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->left, 40);
        EXPECT_EQ(stored->top, 50);
        EXPECT_EQ(stored->width, r.Width());
    }
}

TEST_F(DialogTest, OtherHostsReopenWhereTheyWereLeft) {
    ASSERT_TRUE(dialog::PlacementStoreInstalled() || !CKTDialog::m_pLoadWindowPlacement);
    ASSERT_TRUE(Open(NumberedNets(1), "-KTPCB"));
    const CRect r = m_dlg->GetWindowRect();
    // Moved and made 40 by 30 larger: this host gets both place and size back, where the registry
    // path above restores the place alone.
    m_dlg->MoveWindow(CRect{200, 150, 200 + r.Width() + 40, 150 + r.Height() + 30});
    Click(dialog::IDC_CLOSE);
    DeliverPosted();
    // This host leaves the registry value unwritten; its placement is kept elsewhere.
    EXPECT_FALSE(
        platform::RegGetString(dialog::GeometryKey("Net Properties", nullptr), "Geometry"));

    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    EXPECT_EQ(m_dlg->GetWindowRect(),
              (CRect{200, 150, 200 + r.Width() + 40, 150 + r.Height() + 30}));
    // Left on a monitor that is gone: pulled back whole onto the work area.
    m_dlg->MoveWindow(CRect{5000, 150, 5000 + r.Width(), 150 + r.Height()});
    // Destroying the window stores its placement too, without a Close click.
    m_dlg->DestroyWindow();
    DeliverPosted();
    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    // The stored left of 5000 becomes 1920 minus the width, so the right edge meets that of the
    // work area and the width is kept.
    EXPECT_EQ(m_dlg->GetWindowRect().right, 1920);
    EXPECT_EQ(m_dlg->GetWindowRect().Width(), r.Width());
    // Stored smaller than the template (a session in the other language):
    // opens at its place, at the template's size, so no control is cut off.
    m_dlg->MoveWindow(CRect{100, 80, 100 + r.Width() - 120, 80 + r.Height() - 90});
    m_dlg->DestroyWindow();
    DeliverPosted();
    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    EXPECT_EQ(m_dlg->GetWindowRect(), (CRect{100, 80, 100 + r.Width(), 80 + r.Height()}));
}

namespace {

// A modal loop that runs the person's actions, then reports whether the
// dialog ended.
class ScriptedLoop : public IEventLoop {
public:
    std::function<void()> actions;
    void Post(const PostedMessage& m) override { m_queue.Push(m); }
    // Runs the script in place of waiting for input. The posted messages have to be delivered
    // before isEnded is asked, since the close is only a posted request until then and the dialog
    // would still count as open.
    bool RunModal(CWnd&, const std::function<bool()>& isEnded) override {
        if (actions) {
            actions();
        }
        DeliverPosted();
        return isEnded();
    }
    void DeliverPosted() override {
        while (m_queue.DeliverOne()) {
        }
    }

private:
    CMessageQueue m_queue;
};

} // namespace

TEST_F(DialogTest, ModalDialogEndsWithOneAfterOkAndTwoAfterCancel) {
    // Written once, outside the loop, so the second run starts from the file the first one saved.
    WriteDesign(NumberedNets(2, {"A", "B"}));
    ScriptedLoop loop;
    // The loop is a local object, so the installed pointer is taken back at the end of the test,
    // before the object goes out of scope.
    InstallEventLoop(&loop);
    for (int expected : {1, 2}) {
        LoadDatabases();
        dialog::CZuzOroriDlg dlg;
        dialog::CHostCallbacks callbacks;
        std::vector<std::string> calls;
        callbacks.ok = [&] { calls.push_back("OK"); };
        callbacks.close = [&] { calls.push_back("Close"); };
        dlg.SetCallbacks(callbacks);
        // Runs inside DoModal, once the window and its grid exist. It is set anew in each pass
        // because it refers to that pass's dialog.
        loop.actions = [&] {
            CKtGridCtrl* grid = dlg.GetGridState().GetGrid(NetPage::NetOrder);
            grid->UserBeginEdit(1, 1);
            grid->UserTypeText("B");
            grid->UserCommitEdit();
            dlg.GetDlgItemAs<CButton>(expected == 1 ? IDOK : dialog::IDC_CLOSE)->Click();
        };
        EXPECT_EQ(dlg.DoModal(), expected);
        EXPECT_EQ(calls, (std::vector<std::string>{expected == 1 ? "OK" : "Close"}));
        EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B"); // saved by the first run
    }
    InstallEventLoop(nullptr);
}

TEST_F(DialogTest, HostDestroyingTheDialogClosesItsDatabasesWithoutCallbacks) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    // Saves and posts the close request. That request is still queued when the window is
    // destroyed, so delivering it afterwards must clear ClosePending and call no host.
    Click(IDOK);
    // The host destroys the window before the close request arrives.
    m_calls.clear();
    m_mainDlg->DestroyWindow();
    DeliverPosted();
    EXPECT_FALSE(app::HostState().ClosePending);
    EXPECT_TRUE(m_calls.empty());

    // The next dialog's Close is a Cancel again, with its callback.
    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    // Destroyed with neither OK nor Cancel: both databases are released all the same, and the host
    // hears nothing.
    m_dlg->DestroyWindow();
    DeliverPosted();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(app::HostState().ZuzOroriDb, nullptr);
    EXPECT_EQ(app::HostState().NetClassDb, nullptr);

    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    Click(dialog::IDC_CLOSE);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"Close"}));
    DeliverPosted();
    EXPECT_EQ(m_mainDlg, nullptr);
}
