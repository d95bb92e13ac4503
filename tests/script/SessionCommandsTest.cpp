// The session's own commands, through whole scripts: a malformed line is a
// script error before anything runs, an action a person could not carry out
// fails the script at its line, and interactive lines go on after a failure.
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/Session.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace script;

namespace {

// Runs a script as "t.script" with a fresh stream and returns its exit code. The transcript is
// replaced, not appended to, so one string can serve several runs; null means the caller does not
// need it.
int RunScript(const std::string& text, std::string* transcript = nullptr) {
    std::ostringstream out;
    const int code = RunSessionScript(text, "t.script", out);
    if (transcript) {
        *transcript = out.str();
    }
    return code;
}

TEST(SessionCommands, MalformedLinesAreScriptErrorsAndNothingRuns) {
    struct Case {
        const char* line;
        const char* why;
    };
    const Case cases[] = {
        {"click \"Net Order\" x 2", "ROW must be a number"},
        {"click \"Net Order\" 1 2 alt", "a click takes ctrl, shift or right"},
        {"select \"Net Order\" 3-", "rows must be written"},
        {"key \"Net Order\" sideways", "key must be up, down"},
        {"spin Timing 1 4 sideways", "a spin goes up or down"},
        {"expect db A1 max_length {bad", "JSON must be a JSON value or none"},
        {"spin Timing 1 4 up 0", "N must be 1 or more"},
        {"spin Timing 1 4 down many", "N must be a number"},
        {"tick Resolve maybe", "expected on or off"},
        {"expect enabled OK perhaps", "expected yes or no"},
        {"expect callbacks OK,Save", "callbacks are OK, Apply, Close"},
        {"open", "usage: open DBFILE"},
        {"open a.npr -KTPCB extra", "open takes DBFILE"},
        {"host select-cdb-number seven", "N must be a number"},
        {"host wave", "unknown command \"host wave\""},
        {"sample twice", "usage: sample [modeless]"},
        {"desktop 0 0 wide 100", "is no number"},
    };
    for (const auto& c : cases) {
        std::string transcript;
        // The answer on line 1 would be echoed if anything ran.
        EXPECT_EQ(kScriptError, RunScript(std::string("answer OK\n") + c.line + "\n", &transcript))
            << c.line;
        EXPECT_NE(transcript.find("t.script:2: script error: "), std::string::npos) << transcript;
        EXPECT_NE(transcript.find(c.why), std::string::npos) << c.line << "\n" << transcript;
        EXPECT_EQ(transcript.find("1: answer OK"), std::string::npos) << transcript;
    }
}

// Check parses without running and without writing to the transcript; its result comes back
// through the return value and the error string.
TEST(SessionCommands, CheckReadsEveryLineAndRunsNone) {
    std::ostringstream out;
    CScriptRunner runner(out);
    RegisterAllCommands(runner);
    std::string error;
    EXPECT_TRUE(runner.Check("sample\npress OK\nexpect result 1\n", error)) << error;
    EXPECT_TRUE(out.str().empty()) << "nothing ran";
    EXPECT_FALSE(runner.Check("press OK\nclick G x 1\n", error));
    // A position of 0 means the message starts with the line number. Unlike the errors of a full
    // run, it has no script name in front.
    EXPECT_EQ(0u, error.rfind("2: ROW must be a number", 0)) << error;
}

TEST(SessionCommands, ActionsWithoutADialogFailAtTheirLine) {
    const char* const lines[] = {
        "press OK",       "select \"Net Order\" 1", "expect cell \"Net Order\" 1 1 X",
        "type Name NET1", "expect window 0 0 1 1",
    };
    for (const char* line : lines) {
        std::string transcript;
        EXPECT_EQ(kScriptExpectationFailed,
                  RunScript(std::string("# none open\n") + line + "\n", &transcript))
            << line;
        EXPECT_NE(transcript.find("t.script:2: FAILED: expected "), std::string::npos)
            << transcript;
    }
}

// Unlike the actions above, host calls with no dialog open do not fail the script. The transcript
// notes the returned 0, and afterwards there are no callbacks and no result to see.
TEST(SessionCommands, HostCallsWithoutADialogReturnZero) {
    std::string transcript;
    // The backslashes are unescaped twice, by C++ and by the script lexer, so the command receives
    // net=\top\N1(page=1)x. With only one level of doubling, the lexer would turn \t into a tab.
    EXPECT_EQ(kScriptOk, RunScript("host select N1\n"
                                   "host select-cdb N1\n"
                                   "host select-cdb-number 4\n"
                                   "host ktsw \"net=\\\\top\\\\N1(page=1)x\"\n"
                                   "host pop\n"
                                   "host destroy\n"
                                   "expect callbacks none\n"
                                   "expect result none\n",
                                   &transcript))
        << transcript;
    EXPECT_NE(transcript.find("ZuzororiSelectNet returned 0"), std::string::npos);
    EXPECT_NE(transcript.find("ZuzororiSelectCDBNet returned 0"), std::string::npos);
}

// After "sample" the next lines act on the open dialog until OK or Close ends it; "expect result"
// then runs outside it and sees 1 for OK or 2 for Close. The second "sample" shows that a new
// dialog can follow in the same script.
TEST(SessionCommands, AModalDialogTakesTheFollowingLinesUntilItEnds) {
    platform::HeadlessMessageBoxes().Clear();
    std::string transcript;
    EXPECT_EQ(kScriptOk, RunScript("sample\n"
                                   "type Name NET7\n"
                                   "press OK\n"
                                   "expect result 1\n"
                                   "sample\n"
                                   "press Close\n"
                                   "expect result 2\n",
                                   &transcript))
        << transcript;
    // A failure inside the dialog ends it and is reported at its own line.
    EXPECT_EQ(kScriptExpectationFailed, RunScript("sample\n"
                                                  "expect text Name NOT-THERE\n"
                                                  "press OK\n",
                                                  &transcript));
    EXPECT_NE(transcript.find("t.script:2: FAILED"), std::string::npos) << transcript;
    EXPECT_EQ(transcript.find("3: press OK"), std::string::npos) << "nothing ran after it";
    // The host cannot open a second dialog from inside the first.
    EXPECT_EQ(kScriptError, RunScript("sample\nopen x/ZuzOroriDB.npr\n", &transcript));
    // This counts as a script error, with that exit code, and not as a failed expectation.
    EXPECT_NE(transcript.find("t.script:2: script error: a modal dialog is open"),
              std::string::npos)
        << transcript;
}

// Only "sample" is passed to RunLine. The modal dialog draws the rest from the line source, two of
// those lines fail, and the lines after them still run until OK closes the dialog.
TEST(SessionCommands, InteractiveLinesGoOnAfterAFailure) {
    std::ostringstream out;
    CScriptRunner runner(out);
    RegisterAllCommands(runner);
    std::istringstream input("type Name NET3\n"
                             "frobnicate\n"
                             "expect text Name NET4\n"
                             "expect text Name NET3\n"
                             "press OK\n");
    // The source must be set before "sample" runs, because the dialog asks for lines while RunLine
    // is still active. A false return says the input has ended; the cast is needed because a
    // stream converts to bool only explicitly.
    runner.SetLineSource(
        [&](std::string& line) { return static_cast<bool>(std::getline(input, line)); });
    // RunLine answers true here although lines inside the dialog failed; those failures are
    // remembered by AnyLineFailed.
    EXPECT_TRUE(runner.RunLine("sample"));
    EXPECT_TRUE(runner.AnyLineFailed());
    const std::string transcript = out.str();
    EXPECT_NE(transcript.find("unknown command \"frobnicate\""), std::string::npos) << transcript;
    EXPECT_NE(transcript.find("4: FAILED: expected text NET4, saw NET3"), std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find("result 1"), std::string::npos) << "OK still ended the dialog";
}

} // namespace

namespace {

// Opening a database that does not exist shows a message box. The script has to claim it with
// "expect message"; an unclaimed box fails the script when it ends or when another dialog is about
// to open, whichever comes first.
TEST(SessionCommands, AMessageBoxNotExpectedFailsTheScriptAtItsEndOrTheNextOpen) {
    const std::string open = "open no/such/ZuzOroriDB.npr -KTPCB\n";
    std::string transcript;
    EXPECT_EQ(kScriptExpectationFailed, RunScript(open, &transcript));
    EXPECT_NE(transcript.find("t.script:1: FAILED: expected every message box expected before "
                              "the script ends, saw message \"Could not Load the ZuzOroriDB.\""),
              std::string::npos)
        << transcript;
    for (const char* next : {"sample modeless\n", "open no/such/ZuzOroriDB.npr -KTPCB\n"}) {
        EXPECT_EQ(kScriptExpectationFailed, RunScript(open + next, &transcript)) << next;
        EXPECT_NE(transcript.find("t.script:2: FAILED: expected every message box expected "
                                  "before a new dialog opens"),
                  std::string::npos)
            << transcript;
    }
    // Once the message is claimed the script passes, so the failed open is not an error in itself.
    EXPECT_EQ(kScriptOk,
              RunScript(open + "expect message \"Could not Load the ZuzOroriDB.\"\n", &transcript))
        << transcript;
}

} // namespace
