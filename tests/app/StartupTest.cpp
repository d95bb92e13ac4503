// The start-up as a host meets it: the messages of failed loads, the
// logic-database link's reference count, what the modeless start-up reads
// from the design, and whose resources are current in a host callback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmallDesign.h"
#include "app/HostState.h"
#include "app/LogicDbLink.h"
#include "app/startup/Startup.h"
#include "components/db/ZuzOroriDBStatus.h"
#include "dialog/ZuzOroriDlg.h"
#include "frontends/headless/Driver.h"
#include "frontends/headless/GridDriver.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "suite/db/LogicDB.h"
#include "support/TempDir.h"
#include "zuzorori/Zuzorori.h"

namespace {

using testing_support::SourceDir;
using testing_support::TempDir;

TEST(StartupMessages, EachLoadStatusAndNetClassCodeHasItsMessage) {
    EXPECT_EQ("ZuzOroriDB Loader failed.",
              platform::LoadString(app::LoadFailureMessageId(zdb::kLoaderFailed)));
    EXPECT_EQ("ZuzOroriDB is invalid.",
              platform::LoadString(app::LoadFailureMessageId(zdb::kInvalidDatabase)));
    EXPECT_EQ("Could not Load the ZuzOroriDB.",
              platform::LoadString(app::LoadFailureMessageId(zdb::kFileNotFound)));

    // Codes 1 to 14 have texts of their own. Others, zero and negative ones included, share one
    // text with the number put in: 28 gives "Error: 28" and -3 gives "Error: -3".
    const std::pair<long, const char*> codes[] = {
        {1, "Bad NetClassDB Server."},
        {2, "No NetClassDB."},
        {3, "Failed to Load the NetClassDB."},
        {4, "Bad JobPrefsDB Server."},
        {5, "No JobPrefsDB."},
        {6, "Failed to Load the JobPrefsDB."},
        {7, "Too Many Layers."},
        {8, "Too Few Layers."},
        {9, "Via Span Not Found."},
        {10, "Bad ZuzOroriDB Server."},
        {11, "No ZuzOroriDB."},
        {12, "Could not Load the ZuzOroriDB."},
        {13, "Failed to Load the NetClassDB.\nLayer Remap Required."},
        {14, "Failed to Load the NetClassDB.\nImpedance Recall Required."},
        {28, "Could not Load the NetClassDB. Error: 28"},
        {0, "Could not Load the NetClassDB. Error: 0"},
        {-3, "Could not Load the NetClassDB. Error: -3"},
    };
    for (const auto& [code, text] : codes) {
        EXPECT_EQ(text, app::NetClassFailureMessage(code)) << code;
    }
}

TEST(StartupMessages, JapaneseTextsKeepTheCode) {
    platform::SetLanguage(platform::Language::Japanese);
    const std::string text = app::NetClassFailureMessage(28);
    const std::string english = platform::LoadString(10052, platform::Language::English);
    // The language setting is process-wide, so it is cleared before the checks; later tests that
    // compare English texts depend on that.
    platform::ClearLanguageSetting();
    EXPECT_EQ(text, "NetClassDB を読み込めませんでした。エラー: 28");
    EXPECT_EQ(text.find("Could not Load"), std::string::npos)
        << "not the English text: " << english;
}

class LogicDbLinkTest : public ::testing::Test {
protected:
    // Saves the names in the order given and returns the file's path. A failed save is recorded
    // without ending the test, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    std::string WriteLogicDb(const std::vector<std::string>& refDes) {
        CLogicDB db;
        for (const auto& name : refDes) {
            db.AddRefDes(name);
        }
        const std::string path = dir.File("LogicDB.lgc");
        EXPECT_EQ(CLogicDB::kStatusOk, db.Save(path.c_str()));
        return path;
    }
    TempDir dir;
};

// Follows the shared count through a whole life: 1 after the first Open, 2 with a second link,
// still 2 after that link opens again, 1 when it goes out of scope, and closed on the last
// Release.
TEST_F(LogicDbLinkTest, SharedDatabaseLivesWhileAnyLinkHoldsIt) {
    const std::string path = WriteLogicDb({"R10", "U1", "R2"});
    app::CLogicDbLink first;
    EXPECT_FALSE(first.IsAttached()) << "nothing was open to attach to";
    std::vector<std::string> names;
    EXPECT_EQ(0, first.GetRefDesNames(names));

    ASSERT_EQ(1, first.Open(nullptr, path.c_str(), 0));
    EXPECT_EQ(1, app::CLogicDbLink::ReferenceCount());
    {
        app::CLogicDbLink second; // attaches at construction
        EXPECT_TRUE(second.IsAttached());
        EXPECT_EQ(2, app::CLogicDbLink::ReferenceCount());
        ASSERT_EQ(1, second.GetRefDesNames(names));
        // The names were added as R10, U1, R2. They come back with their number parts compared as
        // numbers, so R2 stands before R10, which a plain text sort would reverse.
        EXPECT_EQ((std::vector<std::string>{"R2", "R10", "U1"}), names);
        // Opening again on an attached link releases it first: still two.
        EXPECT_EQ(1, second.Open(nullptr, "no such file", 0));
        // The missing file does no harm here because the first link still holds the database: the
        // second drops to a count of 1, then attaches to the shared one again and ignores the
        // path.
        EXPECT_EQ(2, app::CLogicDbLink::ReferenceCount());
    }
    // The inner link was not released by hand; its destructor gave the reference back.
    EXPECT_EQ(1, app::CLogicDbLink::ReferenceCount());
    EXPECT_EQ(1, first.Release()) << "the last release closes";
    EXPECT_EQ(nullptr, app::CLogicDbLink::Shared());
    EXPECT_EQ(0, first.Release()) << "a detached link has nothing to release";
}

TEST_F(LogicDbLinkTest, OpenOfAMissingFileSharesNothing) {
    app::CLogicDbLink link;
    // A failed Open must leave the count at 0 and no shared database, or a link constructed later
    // would attach to nothing usable.
    EXPECT_EQ(0, link.Open(nullptr, dir.File("missing.lgc").c_str(), 0));
    EXPECT_FALSE(link.IsAttached());
    EXPECT_EQ(0, app::CLogicDbLink::ReferenceCount());
    EXPECT_EQ(nullptr, app::CLogicDbLink::Shared());
}

// A design on disk and a headless person in front of the dialog.
class HostFixture : public ::testing::Test {
protected:
    // The configuration folder is set before anything else, so that no step reads the user's own
    // settings. The event list is static and still holds the previous test's entries until it is
    // cleared.
    void SetUp() override {
        ::setenv("NETPROPS_CONFIG_HOME", dir.File("config").c_str(), 1);
        std::string error;
        db = app_test::ImportSmallDesign(dir, error);
        ASSERT_FALSE(db.empty()) << error;
        s_events.clear();
    }
    void TearDown() override { ::unsetenv("NETPROPS_CONFIG_HOME"); }

    // Notes the event together with whose resources are current at that moment. It is static
    // because the host callbacks are plain function pointers: their lambdas cannot capture the
    // fixture.
    static void Record(const char* name) {
        s_events.push_back(std::string(name) +
                           (platform::LibraryResourcesCurrent() ? " (ours)" : " (host's)"));
    }

    TempDir dir;
    std::string db;
    // Declared before the driver, which is constructed from it; members are initialized in
    // declaration order.
    headless::CHeadlessFrontEnd frontEnd;
    headless::CHeadlessDriver driver{frontEnd};
    static std::vector<std::string> s_events;
};

std::vector<std::string> HostFixture::s_events;

TEST_F(HostFixture, CallbacksRunWithTheHostsResourcesAndOursComeBack) {
    CZuzororiApp app(nullptr);
    app.SetSaveDesignDataFunc([](std::string&) {
        Record("SaveDesignData");
        return 1;
    });
    app.SetOKFunc([] { Record("OK"); });
    app.SetCloseFunc([] { Record("Close"); });
    // DoModal does not return until the dialog has ended, so the user's actions are queued
    // beforehand and run from inside its loop.
    frontEnd.Loop().QueueUserAction([&] {
        Record("dialog");
        auto grid = headless::CGridDriver::Find(driver, "Net Order");
        ASSERT_TRUE(grid);
        ASSERT_TRUE(grid->Select({4}));
        ASSERT_TRUE(grid->Choose(4, 1, "USB"));
        // Both host callbacks run within this call, which is why "after OK" is the last event and
        // can show that the library's resources are back.
        ASSERT_TRUE(driver.Press("OK"));
        Record("after OK");
    });
    EXPECT_EQ(1, app.DoModal(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
    // The Close callback is registered as well but has no entry: leaving with OK does not call it.
    EXPECT_EQ((std::vector<std::string>{"dialog (ours)", "SaveDesignData (host's)", "OK (host's)",
                                        "after OK (ours)"}),
              s_events);
    EXPECT_FALSE(platform::LibraryResourcesCurrent()) << "the host's again after DoModal";
    EXPECT_EQ(nullptr, CZuzororiApp::m_pMainDlg) << "a modal dialog is never the main dialog";
    EXPECT_TRUE(platform::FileExists(db + ".tmp")) << "the working copy after a modal dialog";
}

TEST_F(HostFixture, ACallbackRegisteredAfterCreateDoesNotReachThatDialog) {
    CZuzororiApp app(nullptr);
    CKTDialog* dlg = app.Create(db.c_str(), "-KTPCB", nullptr, nullptr, 0);
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(dlg, CZuzororiApp::m_pMainDlg);
    // Registered too late on purpose: the open dialog keeps to the callbacks that were set when
    // Create ran, so the event list stays empty.
    app.SetCloseFunc([] { Record("Close"); });
    ASSERT_TRUE(driver.Press("Close"));
    // A modeless dialog has no loop of its own, so the pending work of closing has to be run here
    // before the main dialog pointer is checked.
    frontEnd.Loop().RunUntilIdle();
    EXPECT_EQ(nullptr, CZuzororiApp::m_pMainDlg) << "cleared when the window went";
    EXPECT_TRUE(s_events.empty());
    EXPECT_EQ(0, ZuzororiSelectNet("A0"));
}

// Folders "d" and "e" hold the same project and board files, which name each other; the rules file
// exists in "d" alone, so it decides the flag.
TEST_F(HostFixture, ModelessStartUpReadsWhetherTheDesignHasParallelRules) {
    dir.Write("d/design.prj",
              "SECTION KTPCBDesignData\nKEY KTPCBDesignPath \"board.pcb\"\nENDSECTION\n");
    dir.Write("d/board.pcb", "SECTION Integration\nKEY ProjectFile \"design.prj\"\nENDSECTION\n");
    dir.Write("d/Config/ParallelRules.txt", "5th 100th\n");
    dir.Write("e/design.prj",
              "SECTION KTPCBDesignData\nKEY KTPCBDesignPath \"board.pcb\"\nENDSECTION\n");
    dir.Write("e/board.pcb", "SECTION Integration\nKEY ProjectFile \"design.prj\"\nENDSECTION\n");

    CZuzororiApp app(nullptr);
    ASSERT_NE(nullptr,
              app.Create(db.c_str(), "-KTPCB", nullptr, dir.File("d/design.prj").c_str(), 0));
    EXPECT_TRUE(app::HostState().ParallelRulesFromFile);
    app.DestroyWindow();
    EXPECT_EQ(nullptr, CZuzororiApp::m_pMainDlg);

    // The database is still the one in "d", beside the rules file. A false flag therefore shows
    // that the folder of the project file counts, and that Create also resets a flag left true.
    ASSERT_NE(nullptr,
              app.Create(db.c_str(), "-KTPCB", nullptr, dir.File("e/design.prj").c_str(), 0));
    EXPECT_FALSE(app::HostState().ParallelRulesFromFile);
    app.DestroyWindow();

    // The modal start-up leaves it as the last Create set it.
    app::HostState().ParallelRulesFromFile = true;
    // The flag was set to true by hand because the last Create left it false, and a modal start-up
    // that cleared it would otherwise go unnoticed. Close makes DoModal return 2, where OK gives
    // 1.
    frontEnd.Loop().QueueUserAction([&] { ASSERT_TRUE(driver.Press("Close")); });
    EXPECT_EQ(2, app.DoModal(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
    EXPECT_TRUE(app::HostState().ParallelRulesFromFile);
}

} // namespace
