// netprops dialogs: the template list and the check of template files.
#include <gtest/gtest.h>

#include <string>

#include "support/TempDir.h"

namespace {

using testing_support::RunCommand;
using testing_support::TempDir;

// NETPROPS_TOOL has to come from the build as a macro that expands to a string; the tests append
// the subcommand and its arguments after a space.
std::string Tool() {
    return NETPROPS_TOOL;
}

TEST(DialogsCli, ListsTheBuiltInTemplates) {
    std::string out;
    ASSERT_EQ(0, RunCommand(Tool() + " dialogs", &out));
    EXPECT_NE(std::string::npos,
              out.find("9000\ten\t400x260\t13 controls\tTestDialog.dlg\tTest Dialog"))
        << out;
    EXPECT_NE(std::string::npos, out.find("9000\tja\t")) << out;
}

// The exit code tells the outcomes apart: 0 when both languages agree, 1 when the text parses but
// a translation does not match, 2 when a file cannot be parsed or read.
TEST(DialogsCli, CheckSeparatesBadTextFromMismatchedTranslations) {
    TempDir dir;
    std::string good =
        dir.Write("good.dlg", "dialog 5 en\nsize 9 9\nend\ndialog 5 ja\nsize 9 9\nend\n");
    // The bad control kind stands on the third line of the text, hence "bad.dlg:3" in the expected
    // message.
    std::string bad =
        dir.Write("bad.dlg", "dialog 5 en\nsize 9 9\ncontrol 1 knob \"\" 0 0 1 1\nend\n");
    std::string half = dir.Write("half.dlg", "dialog 6 en\nsize 9 9\nend\n");
    // The failing cases append 2>&1 so that messages on standard error join the captured output
    // that is searched.
    struct Case {
        std::string args;
        int exitCode;
        std::string output;
    } cases[] = {
        {good, 0, "2 templates, English and Japanese agree"},
        {bad + " 2>&1", 2, "bad.dlg:3: unknown control kind \"knob\""},
        {half + " 2>&1", 1, "half.dlg:1: dialog 6: no Japanese template"},
        {dir.File("missing.dlg") + " 2>&1", 2, "cannot be read"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(c.exitCode, RunCommand(Tool() + " dialogs --check " + c.args, &out)) << c.args;
        EXPECT_NE(std::string::npos, out.find(c.output)) << out;
    }
}

} // namespace
