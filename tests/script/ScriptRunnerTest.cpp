// The script framework: parse-before-run, exit codes, line numbers, message
// box answers and expectations.
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/BasicCommands.h"
#include "frontends/script/ScriptLexer.h"
#include "platform/MessageBox.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace script;

namespace {

// Each Run has its own runner but writes to the members here. The transcript is emptied by every
// Run; answers keeps growing, so a test that counts them over several runs has to clear it first.
class ScriptRunnerTest : public ::testing::Test {
protected:
    // The headless boxes are shared by the whole process, so what an earlier test left there must
    // go before expectations about messages can be trusted.
    void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }

    // Runs a whole script under the name "t.script", which is the prefix that errors and failures
    // carry in the transcript, and returns the exit code.
    int Run(const std::string& text) {
        out.str("");
        CScriptRunner runner(out);
        RegisterBasicCommands(runner);
        // A stand-in for anything that shows a message box.
        runner.Register(
            {"show", 2, 2, "show OK|YesNo TEXT", [this](CScriptRunner& r, const ScriptCommand& c) {
                 auto answer = platform::MessageBox(c.args[1], c.args[0] == "YesNo"
                                                                   ? platform::MbButtons::YesNo
                                                                   : platform::MbButtons::OK);
                 answers.push_back(platform::MbResultName(answer));
                 (void)r;
             }});
        return runner.Run(text, "t.script");
    }

    std::ostringstream out;
    std::vector<std::string> answers;
};

// The queued No goes to the first box; the second finds the queue empty and gets OK. The two
// expectations take the messages in the order shown, which leaves none for no-message to find.
TEST_F(ScriptRunnerTest, QueuedAnswersAndExpectedMessagesHold) {
    EXPECT_EQ(Run("answer No\n"
                  "show YesNo \"Delete it?\"\n"
                  "show OK Done\n"
                  "expect message \"Delete it?\"\n"
                  "expect message Done\n"
                  "expect no-message\n"),
              kScriptOk)
        << out.str();
    EXPECT_EQ(answers, (std::vector<std::string>{"No", "OK"}));
    EXPECT_NE(out.str().find("message box (Yes/No): \"Delete it?\" -> No"), std::string::npos)
        << out.str();
}

TEST_F(ScriptRunnerTest, AFailedExpectationNamesItsLineAndWhatWasSeen) {
    EXPECT_EQ(Run("show OK Hello\n\n# comment\nexpect message Goodbye\nshow OK never\n"),
              kScriptExpectationFailed);
    EXPECT_NE(out.str().find("t.script:4: FAILED: expected message Goodbye, saw message Hello"),
              std::string::npos)
        << out.str();
    EXPECT_TRUE(answers.size() == 1) << "the script stops at the failure";
}

TEST_F(ScriptRunnerTest, UnexpectedMessageFailsNoMessage) {
    EXPECT_EQ(Run("show OK Surprise\nexpect no-message\n"), kScriptExpectationFailed);
    EXPECT_NE(out.str().find("saw message Surprise"), std::string::npos);
}

TEST_F(ScriptRunnerTest, ScriptErrorsAreFoundBeforeAnythingRuns) {
    const char* bad[] = {"show OK a\nfrobnicate\n",     "show OK a\nanswer Maybe\n",
                         "show OK a\nanswer\n",         "show OK a\nexpect file x maybe\n",
                         "show OK a\nshow OK \"open\n", "show OK a\nexpect nothing\n"};
    for (const char* text : bad) {
        answers.clear();
        EXPECT_EQ(Run(text), kScriptError) << text;
        EXPECT_TRUE(answers.empty()) << "ran before the error: " << text;
        EXPECT_NE(out.str().find("t.script:2: script error"), std::string::npos) << out.str();
    }
}

// "changed" compares the file with what an earlier "expect file" in the same script saw. It fails
// when there was no earlier look, when the bytes are the same, and when the file is missing. The
// lone "changed" row also shows that nothing is remembered from the runs before it.
TEST_F(ScriptRunnerTest, FileExpectations) {
    testing_support::TempDir dir;
    // The path is quoted because a temporary directory may contain spaces or backslashes, which
    // the script lexer would otherwise split or refuse.
    const std::string there = QuoteScriptArgument(dir.Write("there.npr", "bytes"));
    const struct {
        std::string script;
        int exitCode;
        const char* seen; // what a failure reports
    } cases[] = {
        {"expect file /nonexistent/x missing\n", kScriptOk, ""},
        {"expect file /nonexistent/x exists\n", kScriptExpectationFailed, "saw it is missing"},
        {"expect file " + there + " exists\n", kScriptOk, ""},
        {"expect file " + there + " missing\n", kScriptExpectationFailed, "saw it exists"},
        {"expect file " + there + " changed\n", kScriptExpectationFailed,
         "saw no earlier \"expect file\" saw it"},
        {"expect file " + there + " exists\nexpect file " + there + " changed\n",
         kScriptExpectationFailed, "saw it holds the same bytes"},
        {"expect file /nonexistent/x missing\nexpect file /nonexistent/x changed\n",
         kScriptExpectationFailed, "saw it is missing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.script), c.exitCode) << c.script << out.str();
        // Rows that should pass have an empty text here, which is found in any transcript, so for
        // them only the exit code decides.
        EXPECT_NE(out.str().find(c.seen), std::string::npos) << c.script << out.str();
    }
}

} // namespace
