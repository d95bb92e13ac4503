// The netprops tool as a user runs it: help, version and exit codes.
#include "support/TempDir.h"

#include <gtest/gtest.h>

using testing_support::RunCommand;

namespace {

std::string Tool() {
    return NETPROPS_TOOL;
}

TEST(NetpropsCli, HelpAndVersionSucceed) {
    std::string out;
    EXPECT_EQ(RunCommand(Tool() + " --help", &out), 0);
    EXPECT_NE(out.find("netprops"), std::string::npos);
    // Every subcommand is listed with its one-line summary.
    for (const char* line :
         {"\n  demo ", "\n  dialogs ", "\n  export ", "\n  import ", "\n  open ", "\n  script "})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    out.clear();
    EXPECT_EQ(RunCommand(Tool() + " --version", &out), 0);
    EXPECT_NE(out.find("netprops 0."), std::string::npos);
}

TEST(NetpropsCli, BadUsageExitsWithTwo) {
    EXPECT_EQ(RunCommand(Tool() + " --no-such-flag 2>/dev/null"), 2);
    EXPECT_EQ(RunCommand(Tool() + " no-such-command 2>/dev/null"), 2);
}

} // namespace

namespace {

TEST(NetpropsScript, ExitCodesFollowTheVerdict) {
    testing_support::TempDir dir;
    struct Case {
        const char* script;
        int exit;
    };
    const Case cases[] = {
        {"expect no-message\n", 0},
        {"expect message \"never shown\"\n", 1},
        {"no-such-command\n", 2},
    };
    for (const auto& c : cases) {
        std::string path = dir.Write("s.script", c.script);
        std::string out;
        EXPECT_EQ(RunCommand(Tool() + " script " + path, &out), c.exit) << c.script << out;
    }
    EXPECT_EQ(RunCommand(Tool() + " script " + dir.File("missing.script") + " 2>/dev/null"), 2);
}

} // namespace
