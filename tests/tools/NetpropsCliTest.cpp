// The netprops tool as a user runs it: help, version and exit codes.
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using testing_support::RunCommand;

namespace {

std::string Tool() {
    return NETPROPS_TOOL;
}

// Looks for fragments of the output and not the whole text, so wording can change without breaking
// the test.
TEST(NetpropsCli, HelpAndVersionSucceed) {
    std::string out;
    EXPECT_EQ(RunCommand(Tool() + " --help", &out), 0);
    EXPECT_NE(out.find("netprops"), std::string::npos);
    // Every subcommand is listed with its one-line summary.
    for (const char* line :
         {"\n  demo ", "\n  dialogs ", "\n  export ", "\n  import ", "\n  open ", "\n  script "}) {
        // The newline and two spaces in front, with the space behind, tie each name to the start
        // of its own row; a mention of "open" inside a sentence would not match.
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    }
    // RunCommand appends to the string, so without this the help text would still be there for the
    // version check to search.
    out.clear();
    EXPECT_EQ(RunCommand(Tool() + " --version", &out), 0);
    EXPECT_NE(out.find("netprops 0."), std::string::npos);
}

TEST(NetpropsCli, BadUsageExitsWithTwo) {
    // RunCommand collects standard output only; the redirection keeps the usage message out of the
    // test log.
    EXPECT_EQ(RunCommand(Tool() + " --no-such-flag 2>/dev/null"), 2);
    EXPECT_EQ(RunCommand(Tool() + " no-such-command 2>/dev/null"), 2);
}

} // namespace

namespace {

// Three verdicts are told apart: 0 when the expectations hold, 1 when one fails, 2 when the script
// cannot be carried out, be it for an unknown command or a missing file.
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
        // Each case overwrites the same file, as Write truncates what was there.
        std::string path = dir.Write("s.script", c.script);
        std::string out;
        EXPECT_EQ(RunCommand(Tool() + " script " + path, &out), c.exit) << c.script << out;
    }
    EXPECT_EQ(RunCommand(Tool() + " script " + dir.File("missing.script") + " 2>/dev/null"), 2);
}

} // namespace

namespace {

// netprops formulas: the demo's formulas solve without a problem; a design
// with a formula that no longer parses and one with conflicting formulas
// exit 1 and name the problem; a file that is no database exits 2.
TEST(NetpropsFormulas, ReportsWindowsAndEveryProblem) {
    testing_support::TempDir dir;
    std::string out;
    // The demo database is the input of the next two runs, so a failure here ends the test.
    ASSERT_EQ(RunCommand(Tool() + " demo " + dir.File("demo"), &out), 0) << out;
    out.clear();
    ASSERT_EQ(RunCommand(Tool() + " formulas " + dir.File("demo/ZuzOroriDB.npr"), &out), 0) << out;
    // Checks the spacing too: the first pin starts the net at 0ns, and the second shows its
    // formula between the pin entry and the solved window.
    EXPECT_NE(out.find("USB_D-\n  1  S:\\U1\\-\\8\\             0ns..0ns\n"
                       "  2  L:\\J1\\-\\2\\  =\\J1\\-\\1\\  0.06ns..0.86ns\n"),
              std::string::npos)
        << out;
    // The tolerance becomes a window around the value: 0.3 - 0.05 = 0.25 and 0.3 + 0.05 = 0.35.
    EXPECT_NE(out.find("  4  L:\\U3\\-\\1\\     +0.3ns +/- 0.05ns  0.25ns..0.35ns\n"),
              std::string::npos)
        << out;
    // "No problems." and its newline are 13 characters, so this compares the very end of the
    // output.
    EXPECT_EQ(out.substr(out.size() - 13), "No problems.\n");
    out.clear();
    ASSERT_EQ(RunCommand(Tool() + " formulas --json " + dir.File("demo/ZuzOroriDB.npr"), &out), 0);
    const auto report = nlohmann::json::parse(out);
    EXPECT_EQ(report["nets"].size(), 10u);
    EXPECT_EQ(report["nets"][0]["name"], "CLK0");
    // Taking the 0.1ns off the window 0.2ns..0.6ns leaves 0.1ns..0.5ns for 2*A, so A itself spans
    // 0.05ns..0.25ns.
    EXPECT_EQ(report["nets"][0]["pins"][1]["formula"], "2*A + 0.1ns");
    EXPECT_EQ(report["nets"][0]["pins"][1]["window"], "0.2ns..0.6ns");
    EXPECT_TRUE(report["problems"].empty());

    // Each net carries one fault: the text in N1 does not parse, and N2 asks for less than 1ns and
    // more than 2ns at once. Only N1 is in net_order, so N2 also proves that a net left out of the
    // order is reported.
    const std::string design = R"({"format": "netprops-design", "version": 1,
      "nets": [
        {"name": "N1", "topology": "Custom", "ordered": true, "pins": [
          {"ref": "U1", "pin": "1", "type": "S", "order": 1},
          {"ref": "U2", "pin": "1", "type": "L", "order": 2, "from": 1}]},
        {"name": "N2", "topology": "Custom", "ordered": true, "pins": [
          {"ref": "U3", "pin": "1", "type": "S", "order": 1},
          {"ref": "U4", "pin": "1", "type": "L", "order": 2, "from": 1}]}],
      "formula_engine": {"net_order": ["N1"], "nets": [
        {"name": "N1", "pin_entries": ["S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"],
         "cells": [{"column": 2, "text": "@U1-3+0.1ns"}]},
        {"name": "N2", "pin_entries": ["S:\\U3\\-\\1\\", "L:\\U4\\-\\1\\"],
         "cells": [{"column": 2, "text": "<1ns >2ns"}]}]}})";
    // Importing succeeds in spite of the bad formulas; they count only when the formulas command
    // solves them.
    ASSERT_EQ(RunCommand(Tool() + " import " + dir.Write("bad.json", design) + " " +
                             dir.File("bad") + " 2>&1",
                         &out),
              0)
        << out;
    // The JSON run must stay last, as the parse after the loop reads what it left in out. Standard
    // error is not merged here, so the problems have to appear on standard output in both forms.
    for (const char* flag : {"", " --json"}) {
        out.clear();
        EXPECT_EQ(
            RunCommand(Tool() + " formulas" + flag + " " + dir.File("bad/ZuzOroriDB.npr"), &out), 1)
            << out;
        EXPECT_NE(out.find("@U1-3+0.1ns"), std::string::npos) << out;
        EXPECT_NE(out.find("does not parse"), std::string::npos) << out;
        EXPECT_NE(out.find("N2"), std::string::npos) << "a net outside the engine's order: " << out;
    }
    const auto problems = nlohmann::json::parse(out)["problems"];
    // One problem for each net, so neither hides the other nor is reported twice.
    EXPECT_EQ(problems.size(), 2u) << out;

    // A custom net whose name the engine cannot hold is a problem of its own;
    // the other nets are still solved (the engine refuses such a name in an order).
    const std::string longName(300, 'L');
    // The raw string is cut in two to insert the 300-character name, which is over the limit of
    // 255. That net is left out of the formula_engine part, while N2 keeps a formula that solves.
    const std::string longDesign = R"({"format": "netprops-design", "version": 1,
      "nets": [
        {"name": ")" + longName + R"(", "topology": "Custom", "ordered": true, "pins": [
          {"ref": "U1", "pin": "1", "type": "S", "order": 1},
          {"ref": "U2", "pin": "1", "type": "L", "order": 2, "from": 1}]},
        {"name": "N2", "topology": "Custom", "ordered": true, "pins": [
          {"ref": "U3", "pin": "1", "type": "S", "order": 1},
          {"ref": "U4", "pin": "1", "type": "L", "order": 2, "from": 1}]}],
      "formula_engine": {"net_order": ["N2"], "nets": [
        {"name": "N2", "pin_entries": ["S:\\U3\\-\\1\\", "L:\\U4\\-\\1\\"],
         "cells": [{"column": 2, "text": "1ns"}]}]}})";
    out.clear();
    ASSERT_EQ(RunCommand(Tool() + " import " + dir.Write("long.json", longDesign) + " " +
                             dir.File("long") + " 2>&1",
                         &out),
              0)
        << out;
    out.clear();
    EXPECT_EQ(RunCommand(Tool() + " formulas --json " + dir.File("long/ZuzOroriDB.npr"), &out), 1)
        << out;
    const auto longReport = nlohmann::json::parse(out);
    // The search below reads the first entry, so the count has to hold before it.
    ASSERT_EQ(longReport["problems"].size(), 1u) << out;
    EXPECT_NE(longReport["problems"][0].get<std::string>().find("longer than 255 characters"),
              std::string::npos)
        << out;
    // Only N2 is listed among the nets; the one with the long name appears as a problem alone.
    ASSERT_EQ(longReport["nets"].size(), 1u) << out;
    // A plain value has no tolerance, so both ends of the window are the same.
    EXPECT_EQ(longReport["nets"][0]["pins"][1]["window"], "1ns..1ns") << out;

    // Write creates the folder "none" as well, so the run fails on the file's contents and not on
    // a missing path.
    dir.Write("none/ZuzOroriDB.npr", "no database\n");
    out.clear();
    // Here standard error is merged into out, because the message is checked along with the exit
    // code.
    EXPECT_EQ(RunCommand(Tool() + " formulas " + dir.File("none/ZuzOroriDB.npr") + " 2>&1", &out),
              2);
    EXPECT_NE(out.find("netprops formulas: "), std::string::npos) << out;
    EXPECT_NE(out.find("not an SQLite file"), std::string::npos) << out;
}

} // namespace
