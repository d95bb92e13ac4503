// The script framework: parse-before-run, exit codes, line numbers, message
// box answers and expectations.
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/BasicCommands.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace script;

namespace {

class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }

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

TEST_F(ScriptRunnerTest, FileExpectations) {
    EXPECT_EQ(Run("expect file /nonexistent/x missing\n"), kScriptOk);
    EXPECT_EQ(Run("expect file /nonexistent/x exists\n"), kScriptExpectationFailed);
}

} // namespace
