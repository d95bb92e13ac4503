// Two editors on one design: the lock file beside the database, a stale lock
// taken over, the second editor opening read-only and leaving the first
// one's working copy alone, and a real second process meeting the lock.
#include <gtest/gtest.h>

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "SmallDesign.h"
#include "app/HostState.h"
#include "frontends/headless/Driver.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "support/MessageBoxTexts.h"
#include "support/TempDir.h"
#include "zuzorori/Zuzorori.h"

namespace {

using testing_support::BinaryDir;
using testing_support::RunCommand;
using testing_support::SourceDir;
using testing_support::TempDir;

// The id of a process that has ended (reaped): no lock may name it as alive.
long GoneProcessId() {
    // The child does nothing but end, which gives an id that was real on this host and now belongs
    // to no process.
    const pid_t child = ::fork();
    // _exit skips the exit handlers and stdio flushing inherited from the test program, so
    // buffered output is not written twice.
    if (child == 0) {
        ::_exit(0);
    }
    // Until it is waited for, an ended child stays a zombie whose id still exists, and a check for
    // a living process could find it.
    int status = 0;
    ::waitpid(child, &status, 0);
    return static_cast<long>(child);
}

// Gives each test its own folder with a private configuration and a freshly imported design.
// Members are destroyed in reverse order, so the app goes before the driver and front end, and the
// folder goes last.
class TwoEditors : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("NETPROPS_CONFIG_HOME", dir.File("config").c_str(), 1);
        std::string error;
        db = app_test::ImportSmallDesign(dir, error);
        // A fatal failure here makes gtest skip the test body, but TearDown still runs.
        ASSERT_FALSE(db.empty()) << error;
        // Boxes recorded earlier would upset the tests that count exactly one message.
        platform::HeadlessMessageBoxes().Clear();
    }
    void TearDown() override {
        // Reached with a dialog still open when a test leaves it so or an assertion returns early;
        // it must close while the fixture's members still exist.
        if (CZuzororiApp::m_pMainDlg) {
            app.DestroyWindow();
        }
        ::unsetenv("NETPROPS_CONFIG_HOME");
    }
    // Taking the texts also empties the record: the two passes of the read-only test each expect
    // exactly one.
    std::vector<std::string> Messages() { return testing_support::TakeMessageBoxTexts(); }
    // Plants a lock directly, without CFileLock, so a test can name whatever holder it likes.
    void WriteLock(const platform::LockHolder& holder) {
        ASSERT_TRUE(platform::WriteFileAtomic(db + ".lock", platform::FormatLockHolder(holder)));
    }

    TempDir dir;
    std::string db;
    headless::CHeadlessFrontEnd frontEnd;
    // Built from frontEnd, which therefore has to be declared above it.
    headless::CHeadlessDriver driver{frontEnd};
    CZuzororiApp app{nullptr};
};

TEST_F(TwoEditors, AWritableDialogHoldsTheLockNamingItsHolderUntilItCloses) {
    // The last argument chooses the mode: 0 asks for a writable dialog, 1 for a read-only one.
    ASSERT_NE(nullptr, app.Create(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
    EXPECT_TRUE(Messages().empty());
    std::string text;
    ASSERT_TRUE(platform::ReadFile(db + ".lock", text));
    platform::LockHolder holder;
    ASSERT_TRUE(platform::ParseLockHolder(text, holder)) << text;
    const platform::LockHolder self = platform::CurrentLockHolder();
    EXPECT_EQ(holder.pid, static_cast<long>(::getpid()));
    EXPECT_EQ(holder.host, self.host);
    EXPECT_EQ(holder.user, self.user);
    EXPECT_FALSE(holder.started.empty());
    ASSERT_TRUE(driver.Press("Close"));
    // Runs what closing has posted before the lock file is looked for.
    frontEnd.Loop().RunUntilIdle();
    EXPECT_FALSE(platform::FileExists(db + ".lock")) << "released with the dialog";

    // A read-only dialog takes no lock.
    ASSERT_NE(nullptr, app.Create(db.c_str(), "-KTPCB", nullptr, nullptr, 1));
    EXPECT_FALSE(platform::FileExists(db + ".lock"));
}

TEST_F(TwoEditors, ASecondEditorOpensReadOnlyNamesTheHolderAndLeavesItsWorkingCopy) {
    platform::LockHolder other{"alice", "drawing-office-7", 4242, 0, "2026-12-18 09:15:00"};
    WriteLock(other);
    // A recognisable text in the place of the working copy, so that overwriting or deleting it
    // shows.
    const std::string othersCopy = dir.Write("d/ZuzOroriDB.npr.tmp", "alice's working copy");
    for (bool modeless : {true, false}) {
        SCOPED_TRACE(modeless ? "modeless" : "modal");
        if (modeless) {
            ASSERT_NE(nullptr, app.Create(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
        } else {
            // DoModal returns only when the dialog ends, so the presses are queued beforehand and
            // run inside its loop.
            frontEnd.Loop().QueueUserAction([&] {
                EXPECT_FALSE(driver.Press("OK")) << "read-only: OK is disabled";
                ASSERT_TRUE(driver.Press("Close"));
            });
            EXPECT_EQ(2, app.DoModal(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
        }
        const auto shown = Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], "The design is being edited by alice on drawing-office-7 (process "
                            "4242, since 2026-12-18 09:15:00).\nIt opens read-only: changes made "
                            "here cannot be saved.");
        // In the modal pass the dialog has already closed, so the flag is expected to outlast it.
        EXPECT_TRUE(app::HostState().ReadOnly);
        if (modeless) {
            ASSERT_TRUE(driver.Press("Close"));
            frontEnd.Loop().RunUntilIdle();
        }
        // Read after closing, so it covers both the opening and the closing of the second editor.
        EXPECT_EQ(dir.Read("d/ZuzOroriDB.npr.tmp"), "alice's working copy");
        std::string text;
        ASSERT_TRUE(platform::ReadFile(db + ".lock", text));
        EXPECT_EQ(text, platform::FormatLockHolder(other)) << "the holder's lock stays";
    }
}

TEST_F(TwoEditors, ALockOfAProcessGoneFromThisHostIsTakenOverWithOneNote) {
    const long gone = GoneProcessId();
    // Starting from the current holder keeps this machine's host name, without which the missing
    // process could not be judged from here.
    platform::LockHolder stale = platform::CurrentLockHolder();
    stale.user = "bob";
    stale.pid = gone;
    stale.started = "2026-12-17 18:00:00";
    WriteLock(stale);
    ASSERT_NE(nullptr, app.Create(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
    const auto shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "The design was still locked by bob on " + stale.host + " (process " +
                            std::to_string(gone) +
                            ", since 2026-12-17 18:00:00), which is no longer running.\nThe lock "
                            "has been taken over.");
    // Taking over gives full write access, unlike meeting a living holder.
    EXPECT_FALSE(app::HostState().ReadOnly);
    std::string text;
    ASSERT_TRUE(platform::ReadFile(db + ".lock", text));
    platform::LockHolder now;
    ASSERT_TRUE(platform::ParseLockHolder(text, now));
    EXPECT_EQ(now.pid, static_cast<long>(::getpid()));
    ASSERT_TRUE(driver.Press("Close"));
    frontEnd.Loop().RunUntilIdle();
    EXPECT_FALSE(platform::FileExists(db + ".lock"));
}

TEST_F(TwoEditors, ASecondProcessMeetsTheLockAndTheFirstKeepsItsWorkingCopy) {
    ASSERT_NE(nullptr, app.Create(db.c_str(), "-KTPCB", nullptr, nullptr, 0));
    const std::string copy = dir.Read("d/ZuzOroriDB.npr.tmp");
    // With an empty text the comparison at the end would prove little.
    ASSERT_FALSE(copy.empty());
    // Commands for the tool's standard input: Apply must be disabled, then the dialog closes.
    const std::string input = dir.Write("input.txt", "expect enabled Apply no\npress Close\n");
    std::string out;
    // The first dialog stays open in this process meanwhile, and 2>&1 brings the tool's error
    // output into the checked text.
    const int rc = RunCommand("NETPROPS_CONFIG_HOME='" + dir.File("config") + "' '" + BinaryDir() +
                                  "/tools/netprops/netprops' open '" + db +
                                  "' -KTPCB --modeless < '" + input + "' 2>&1",
                              &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("The design is being edited by"), std::string::npos) << out;
    // The bracket and comma enclose the number, so 123 cannot match inside 1234.
    EXPECT_NE(out.find("(process " + std::to_string(::getpid()) + ","), std::string::npos) << out;
    EXPECT_EQ(dir.Read("d/ZuzOroriDB.npr.tmp"), copy) << "the second editor left it alone";
    EXPECT_TRUE(platform::FileExists(db + ".lock"));
}

TEST(FileLock, HolderTextsRoundTripAndDamagedOnesAreRefused) {
    platform::LockHolder holder{"u", "h", 12, 345, "2026-01-02 03:04:05"};
    platform::LockHolder back;
    ASSERT_TRUE(platform::ParseLockHolder(platform::FormatLockHolder(holder), back));
    EXPECT_EQ(back.user, "u");
    EXPECT_EQ(back.host, "h");
    EXPECT_EQ(back.pid, 12);
    EXPECT_EQ(back.processStart, 345);
    EXPECT_EQ(back.started, "2026-01-02 03:04:05");
    // In turn: nothing, no host or pid, a pid that is no number, a negative one, no host, and one
    // of about 1e20, beyond a 64-bit long's 9.2e18.
    for (const char* damaged : {"", "user=u\n", "host=h\npid=x\n", "host=h\npid=-4\n", "pid=3\n",
                                "host=h\npid=99999999999999999999\n"}) {
        EXPECT_FALSE(platform::ParseLockHolder(damaged, back)) << damaged;
    }
    // A holder's texts cannot break the message they are quoted in.
    ASSERT_TRUE(platform::ParseLockHolder("host=h\npid=3\nuser=a\x1b]0;x\x07\n", back));
    // The text still parses, with host and pid enough and no start time given; only the escape
    // character must be gone from the name.
    EXPECT_EQ(back.user.find('\x1b'), std::string::npos);
}

TEST(FileLock, OnlyTheHolderReleasesAndADamagedLockIsTakenOver) {
    TempDir dir;
    const std::string db = dir.Write("x.npr", "data");
    platform::CFileLock first(db);
    EXPECT_EQ(first.Acquire(), platform::LockOutcome::Taken);
    // Another host's lock is never stale: this host cannot see its processes.
    platform::LockHolder remote{"carol", "elsewhere", static_cast<long>(::getpid()), 1, "t"};
    // Replaces the first lock's file behind its back. The pid is this living process, so only the
    // host tells the holders apart.
    ASSERT_TRUE(platform::WriteFileAtomic(db + ".lock", platform::FormatLockHolder(remote)));
    // Release has to compare the file's holder with itself, not rely on its earlier Acquire.
    first.Release();
    EXPECT_TRUE(platform::FileExists(db + ".lock")) << "not ours any more: left in place";
    platform::CFileLock second(db);
    EXPECT_EQ(second.Acquire(), platform::LockOutcome::HeldByOther);
    EXPECT_EQ(second.GetFound().host, "elsewhere");

    // Text that names no holder blocks nobody, yet the outcome is TakenOver, not Taken, because a
    // file was there.
    ASSERT_TRUE(platform::WriteFileAtomic(db + ".lock", "garbage"));
    platform::CFileLock third(db);
    EXPECT_EQ(third.Acquire(), platform::LockOutcome::TakenOver);
    third.Release();
    EXPECT_FALSE(platform::FileExists(db + ".lock"));
}

TEST(FileLock, ALinkedDatabaseSharesTheLockOfItsTarget) {
    TempDir dir;
    const std::string db = dir.Write("real.npr", "data");
    // The link has another name, so a path formed from it unresolved would end in link.npr.lock
    // and both editors could write.
    ASSERT_EQ(0, ::symlink(db.c_str(), dir.File("link.npr").c_str()));
    platform::CFileLock viaTarget(db);
    ASSERT_EQ(viaTarget.Acquire(), platform::LockOutcome::Taken);
    // The path is known from construction, without Acquire.
    EXPECT_EQ(platform::CFileLock(dir.File("link.npr")).GetLockPath(), db + ".lock");
}

} // namespace
