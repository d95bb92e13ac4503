// The command-line host meeting hostile input: a modal load failure gives
// exit code 1, endless standard input or an endless script is refused with
// its line number and leaves no working copy, and control characters reach
// the transcript escaped.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TempDir.h"

namespace {

using testing_support::BinaryDir;
using testing_support::RunCommand;
using testing_support::SourceDir;
using testing_support::TempDir;

// Runs the built netprops tool as a separate process, so exit codes and output are what a shell
// user gets. Each test has its own folder with a freshly imported design in "d".
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, RunCommand(Netprops() + " import '" + SourceDir() +
                                "/examples/small-design.json' '" + dir.File("d") + "'"));
    }
    // The assignment before the command holds for that one process and keeps its settings inside
    // the test's folder. The single quotes keep paths with spaces whole.
    std::string Netprops() const {
        return "NETPROPS_CONFIG_HOME='" + dir.File("config") + "' '" + BinaryDir() +
               "/tools/netprops/netprops'";
    }
    TempDir dir;
};

TEST_F(HostileInput, AModalLoadFailureExitsWithOne) {
    dir.Write("bad/ZuzOroriDB.npr", "this is no database\n");
    // Standard input is empty, so the exit code comes from the failed load and not from a command
    // read afterwards.
    const std::string in = dir.Write("empty.txt", "");
    std::string out;
    EXPECT_EQ(1, RunCommand(Netprops() + " open '" + dir.File("bad/ZuzOroriDB.npr") +
                                "' -KTPCB < '" + in + "' 2>&1",
                            &out))
        << out;
    EXPECT_NE(out.find("ZuzOroriDB is invalid."), std::string::npos) << out;
    EXPECT_NE(out.find("DoModal returned 1"), std::string::npos) << out;
}

TEST_F(HostileInput, EndlessStandardInputIsRefusedWithItsLineAndLeavesNoWorkingCopy) {
    for (const char* mode : {"--modeless", ""}) {
        SCOPED_TRACE(*mode ? mode : "modal");
        std::string out;
        const int rc = RunCommand(Netprops() + " open '" + dir.File("d/ZuzOroriDB.npr") +
                                      "' -KTPCB " + mode + " < /dev/zero 2>&1",
                                  &out);
        EXPECT_EQ(1, rc) << out.substr(0, 2000);
        EXPECT_NE(out.find("input line 1 is longer than 1048576 bytes"), std::string::npos)
            << out.substr(0, 2000);
        EXPECT_EQ(out.find("bad_alloc"), std::string::npos);
        EXPECT_LT(out.size(), 100000u);
        struct stat st {};
        // Checked for the modeless run alone, because a modal dialog leaves its .tmp file in
        // place. The lock must be gone in both modes.
        if (*mode) {
            EXPECT_NE(0, ::stat(dir.File("d/ZuzOroriDB.npr.tmp").c_str(), &st))
                << "working copy left behind";
        }
        EXPECT_NE(0, ::stat(dir.File("d/ZuzOroriDB.npr.lock").c_str(), &st)) << "lock left";
    }
}

TEST_F(HostileInput, ScriptsThatNeverEndOrHoldOverlongLinesAreRefused) {
    // The link has an ordinary name but leads to a device, so the refusal has to rest on the type
    // of the target.
    ASSERT_EQ(0, ::symlink("/dev/zero", dir.File("zero.script").c_str()));
    std::string out;
    EXPECT_EQ(2, RunCommand(Netprops() + " script '" + dir.File("zero.script") + "' 2>&1", &out));
    EXPECT_NE(out.find("not a regular file"), std::string::npos) << out.substr(0, 2000);
    const std::string longLine =
        dir.Write("long.script", "expect no-message\n# " + std::string(2 << 20, 'x') + "\n");
    EXPECT_EQ(2, RunCommand(Netprops() + " script '" + longLine + "' 2>&1", &out));
    EXPECT_NE(out.find("line 2 is longer than 1048576 bytes"), std::string::npos)
        << out.substr(0, 2000);
}

TEST_F(HostileInput, ControlCharactersReachTheTranscriptEscaped) {
    const std::string script =
        dir.Write("title.script", "open \"" + dir.File("d/ZuzOroriDB.npr") +
                                      "\" -KTPCB modeless\nexpect status \"\x1b]0;owned\x07\"\n");
    std::string out;
    // Exit code 1 is a script that ran and whose expectation failed; the refused scripts above
    // give 2.
    EXPECT_EQ(1, RunCommand(Netprops() + " script '" + script + "' 2>&1", &out));
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "a raw escape reached the terminal";
    EXPECT_EQ(out.find('\x07'), std::string::npos);
    // The absence checks alone would also pass if the text were dropped, so the printable form is
    // required too.
    EXPECT_NE(out.find("\\x1b]0;owned\\x07"), std::string::npos) << out;
}

} // namespace
