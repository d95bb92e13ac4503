// The save when the files are not as the dialog left them: another writer
// replaced the database, the file is read-only, the working copy could not
// be written or is no longer the dialog's, the net-class database or the
// reload after Cancel fails. Each failure is shown with its reason, calls no
// callback and keeps the dialog open and changed.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "suite/db/NetClassDB.h"

#include <algorithm>
#include <sys/stat.h>

using namespace dialog_test;
using dialog::NetPage;

namespace {

// Another editor's save of the same file: loads it, changes one net, saves.
void OtherWriterSets(const std::string& path, const std::string& net, const std::string& cls) {
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk);
    CZuzOroriDBNet record;
    ASSERT_EQ(db.GetNetByPCBNetName(net, record), zdb::kOk);
    record.SetNetClass(cls);
    ASSERT_EQ(db.Save(nullptr), zdb::kOk) << db.GetLastErrorText();
}

// Fails the chosen step of writes and reads whose file name starts with
// `prefix` while it lives.
class CFailStep {
public:
    CFailStep(platform::FileStep step, std::string prefix) {
        platform::SetFaultHook([step, prefix](platform::FileStep s, const std::string& path) {
            return s == step && path.rfind(prefix, 0) == 0;
        });
    }
    ~CFailStep() { platform::SetFaultHook(nullptr); }
};

bool ApplyEnabled(dialog::CZuzOroriDlg& dlg) {
    return dlg.GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled();
}

} // namespace

TEST_F(DialogTest, AFileChangedOnDiskIsOverwrittenOnlyAfterAskingYes) {
    ASSERT_TRUE(Open(NumberedNets(3, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    OtherWriterSets(m_dbPath, "N3", "OTHER");
    m_calls.clear();
    platform::HeadlessMessageBoxes().QueueAnswer(platform::MbResult::No);
    Click(dialog::IDC_APPLY);
    const auto& log = platform::HeadlessMessageBoxes().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request.text.rfind("The ZuzOroriDB has been changed on disk since it was "
                                        "opened (by another program or editor).\n" +
                                            m_dbPath,
                                        0),
              0u)
        << log[0].request.text;
    EXPECT_EQ(log[0].request.buttons, platform::MbButtons::YesNo);
    TakeMessages();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData"}));
    EXPECT_EQ(ClassInFile(m_dbPath, "N3"), "OTHER") << "the other writer's work is kept";
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "A");
    EXPECT_TRUE(ApplyEnabled(*m_dlg));

    platform::HeadlessMessageBoxes().QueueAnswer(platform::MbResult::Yes);
    Click(dialog::IDC_APPLY);
    EXPECT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B");
    EXPECT_FALSE(ApplyEnabled(*m_dlg));

    // The product's own writes renew what "unchanged" means: no question.
    ChangeFirstClass(Grid(NetPage::NetOrder), "A");
    ASSERT_EQ(app::HostState().ZuzOroriDb->Save(nullptr), zdb::kOk); // leaving Net Rules
    Click(dialog::IDC_APPLY);
    EXPECT_TRUE(TakeMessages().empty());
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    Click(dialog::IDC_APPLY);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B");
}

TEST_F(DialogTest, AReadOnlyDatabaseFileIsRefusedAndKept) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    ASSERT_EQ(::chmod(m_dbPath.c_str(), 0444), 0); // root too: the mode bits decide
    m_calls.clear();
    Click(dialog::IDC_APPLY);
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{"Could not save the ZuzOroriDB: the file is read-only.\n"
                                        "The file " +
                                        m_dbPath + " is read-only; it was not replaced."}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData"}));
    EXPECT_TRUE(ApplyEnabled(*m_dlg));
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "A");
    struct stat st {};
    ASSERT_EQ(::stat(m_dbPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(DialogTest, AFailedWorkingCopyRefreshIsReportedAndNeverRestoredOverTheSave) {
    for (platform::FileStep step : {platform::FileStep::Create, platform::FileStep::Write,
                                    platform::FileStep::Sync, platform::FileStep::Rename}) {
        SCOPED_TRACE(platform::FileStepName(step));
        ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
        ChangeFirstClass(Grid(NetPage::NetOrder), "B");
        m_calls.clear();
        {
            CFailStep fail(step, m_dbPath + ".tmp");
            Click(dialog::IDC_APPLY);
        }
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(
            shown[0].rfind("Could not write the working copy of the ZuzOroriDB.\nCould not ", 0),
            0u)
            << shown[0];
        EXPECT_NE(shown[0].find("Cancel cannot undo delay-formula edits"), std::string::npos);
        EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B") << "the database itself was saved";
        EXPECT_EQ(ClassInFile(m_dbPath + ".tmp", "N1"), "A") << "the old copy is still there";
        EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData", "Apply"}));

        // Cancel after formula edits must not move the stale copy over the save.
        m_dlg->GetGridState().ChangeFlags[dialog::DelayFormulasChanged] = true;
        Click(dialog::IDC_CLOSE);
        EXPECT_EQ(TakeMessages(),
                  (std::vector<std::string>{"The working copy \"" + m_dbPath +
                                            ".tmp\" is not the one taken at the opening or the "
                                            "last Apply.\nThe ZuzOroriDB was not restored from "
                                            "it."}));
        EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B");
        DeliverPosted();
        EXPECT_EQ(m_mainDlg, nullptr);
    }
}

TEST_F(DialogTest, ACopyReplacedBehindTheDialogsBackIsNotRestored) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    // Someone else's copy (an older design) took the working copy's place.
    OtherWriterSets(m_dbPath + ".tmp", "N1", "STALE");
    ChangeFirstClass(Grid(NetPage::NetOrder), "B");
    ASSERT_EQ(app::HostState().ZuzOroriDb->Save(nullptr), zdb::kOk);
    m_dlg->GetGridState().ChangeFlags[dialog::DelayFormulasChanged] = true;
    Click(dialog::IDC_CLOSE);
    ASSERT_EQ(TakeMessages().size(), 1u);
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "B");
    DeliverPosted();
}

TEST_F(DialogTest, AFailedRestoreOrReloadIsReportedAndTheDialogStillCloses) {
    const struct {
        platform::FileStep step;
        const char* message;
        const char* classAfter;
    } cases[] = {
        // The move of the copy over the database fails: the database is left.
        {platform::FileStep::Rename, "Could not restore the ZuzOroriDB from its working copy.\n",
         "B"},
        // The copy is back but cannot be read again.
        {platform::FileStep::Read, "Could not Reload the ZuzOroriDB.", "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
        ChangeFirstClass(Grid(NetPage::NetOrder), "B");
        ASSERT_EQ(app::HostState().ZuzOroriDb->Save(nullptr), zdb::kOk);
        m_dlg->GetGridState().ChangeFlags[dialog::DelayFormulasChanged] = true;
        m_calls.clear();
        {
            CFailStep fail(c.step, m_dbPath);
            Click(dialog::IDC_CLOSE);
        }
        const auto shown = TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].rfind(c.message, 0), 0u) << shown[0];
        EXPECT_EQ(m_calls, (std::vector<std::string>{"Close"}));
        EXPECT_EQ(app::HostState().ZuzOroriDb, nullptr);
        EXPECT_EQ(ClassInFile(m_dbPath, "N1"), c.classAfter);
        DeliverPosted();
        EXPECT_EQ(m_mainDlg, nullptr);
    }
}

TEST_F(DialogTest, AFailedNetClassSaveSaysWhyAndTheDatabaseIsStillWritten) {
    ASSERT_TRUE(Open(NumberedNets(2, {"A", "B"})));
    ChangeFirstClass(Grid(NetPage::NetOrder), "NEWCLASS");
    // A name the net-class database cannot store (a line break) is refused
    // with its own message, and the save goes on.
    auto& names = m_dlg->GetGridState().NetClassNames;
    names.insert(std::lower_bound(names.begin(), names.end(), std::string("BAD\nNAME")),
                 "BAD\nNAME");
    m_calls.clear();
    const std::string classes = m_dir.File("NetClassDB.ncl");
    {
        CFailStep fail(platform::FileStep::Rename, classes);
        Click(dialog::IDC_APPLY);
    }
    const auto shown = TakeMessages();
    ASSERT_EQ(shown.size(), 3u) << testing::PrintToString(shown);
    EXPECT_EQ(shown[0], "Adding new net class...");
    EXPECT_EQ(shown[1], "Error creating new Net Class: 'BAD\nNAME'");
    EXPECT_EQ(shown[2].rfind("Could not save the NetClassDb.\n", 0), 0u) << shown[2];
    EXPECT_NE(shown[2].find(classes), std::string::npos) << "the reason names the file";
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData", "Apply"}))
        << "no NetClassChanged after a failed save";
    EXPECT_EQ(ClassInFile(m_dbPath, "N1"), "NEWCLASS");
}
