// Small designs and what fdbSolve makes of them: the window of every pin, or
// the problem it names, in designer terms.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include <string>
#include <vector>

namespace {

using namespace formula_test;

// Builds small designs, solves them and checks either the windows or the problem text; later tests
// also change a design and solve it again. Build feeds a CDesignCase to a new engine in a fixed
// order: variables, tolerances, net order, then pin order and formulas net by net. A window gives
// the earliest and latest arrival of a pin, with nothing after the dots when there is no upper
// limit. A failed solve leaves its first problem both in fdbErrMessage and as problem 0.
struct CNetSpec {
    std::string name;
    std::vector<std::string> entries;
    std::vector<std::string> formulas; // by column; "" for none
};

struct CDesignCase {
    const char* what;
    std::vector<std::string> variables; // "A = 1ns", ...
    std::vector<CNetSpec> nets;
    // At zero no tolerance is put and the engine keeps what it starts with, which exact windows
    // such as 2ns..2ns show to be none. With 0.1, the formula 1ns gives 0.9ns..1.1ns, and +0.5ns
    // on the next pin adds 0.4 to 0.6, which makes 1.3ns..1.7ns.
    double timeTolerance = 0; // ns
    double lengthTolerance = 0;
    // Decides whether the length tolerance is put at all; at 0 the tolerance above is ignored.
    int lengthScale = 0;
    // Expected windows "NET:column=window" (checked when the solve succeeds),
    // or the problem fdbErrMessage must name (a part of it).
    std::vector<std::string> windows;
    // Empty when the solve must succeed; otherwise the windows are not looked at.
    std::string problem;
};

// Puts the design into a fresh engine the way the dialog does.
EnginePtr Build(const CDesignCase& c) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    for (const auto& v : c.variables) {
        // The very first character gives the column, so A goes to 1 and B to 2. The text must not
        // be empty or begin with a blank.
        const long column = v[0] - 'A' + 1;
        EXPECT_TRUE(fdbPutFormula(fdb, column, 0, v.c_str())) << fdbErrMessage(fdb);
    }
    if (c.timeTolerance > 0) {
        EXPECT_TRUE(fdbPutDefaultTolerance(fdb, c.timeTolerance, FDB_SCALE_NANOSECONDS));
    }
    if (c.lengthScale > 0) {
        EXPECT_TRUE(fdbPutDefaultTolerance(fdb, c.lengthTolerance, c.lengthScale));
    }
    std::vector<std::string> names;
    for (const auto& net : c.nets) {
        names.push_back(net.name);
    }
    EXPECT_TRUE(NetOrder(fdb, names));
    // Pin order and formulas go in net by net, so a formula of the first net may name a pin of the
    // second before that net has its pins. Such a reference is looked up by the solve, not when
    // the formula is put.
    for (std::size_t n = 0; n < c.nets.size(); ++n) {
        EXPECT_TRUE(PinOrder(fdb, static_cast<long>(n + 1), c.nets[n].entries))
            << fdbErrMessage(fdb);
        for (std::size_t k = 0; k < c.nets[n].formulas.size(); ++k) {
            if (!c.nets[n].formulas[k].empty()) {
                EXPECT_TRUE(fdbPutFormula(fdb, static_cast<long>(k + 1), static_cast<long>(n + 1),
                                          c.nets[n].formulas[k].c_str()))
                    << c.nets[n].formulas[k] << ": " << fdbErrMessage(fdb);
            }
        }
    }
    return engine;
}

// Three pins in one line, the source first. Column 3 is reached through column 2, so it cannot
// arrive earlier.
const std::vector<std::string> kChain = {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\", "L:\\U3\\-\\1\\"};
// Shares no pin with kChain, which lets both stand in one design: a pin in two net orders is a
// problem of its own.
const std::vector<std::string> kOther = {"S:\\U7\\-\\1\\", "L:\\U8\\-\\1\\"};

// The conflict across two nets works out like this: U2 arrives at 5ns, U8 must come by 5 - 1 =
// 4ns, and U3 is U8 plus 0.5, so 4.5ns at most. But U3 is also reached from U2 and cannot arrive
// before 5ns, so no set of arrivals fits.
TEST(FormulaSolve, SmallDesignsGiveTheirWindowsOrNameTheirProblem) {
    // Limits travel both ways along a chain. With 1.2ns +/- 0.1ns on column 2 and <=1.25ns on
    // column 3, column 2 alone could arrive from 1.1 to 1.3, but it must not come after column 3,
    // so both end up at 1.1ns..1.25ns. A leading plus measures from the pin before: with A = 1ns
    // and B = 2*A, B + 0.1 gives 2.1ns and +A/4 adds 0.25 to reach 2.35ns. After a branch entry
    // the pin before is the branch point, so +0.3ns behind a branch at 1ns gives 1.3ns.
    const std::vector<CDesignCase> cases = {
        {"fixed and relative arrivals within the default tolerance",
         {},
         {{"CLK0", kChain, {"", "1ns", "+0.5ns"}}},
         0.1,
         0,
         0,
         {"CLK0:1=0ns..0ns", "CLK0:2=0.9ns..1.1ns", "CLK0:3=1.3ns..1.7ns"},
         ""},
        {"bounds take no tolerance; a pin without a formula is only reached later",
         {},
         {{"CLK0", kChain, {"", ">1ns <2ns", ""}}},
         0.1,
         0,
         0,
         {"CLK0:2=1ns..2ns", "CLK0:3=1ns.."},
         ""},
        {"an explicit tolerance replaces the default",
         {},
         {{"CLK0", kChain, {"", "1.2ns +/- 0.1ns", "<=1.25ns"}}},
         0.5,
         0,
         0,
         {"CLK0:2=1.1ns..1.25ns", "CLK0:3=1.1ns..1.25ns"},
         ""},
        {"a pin of another net: the same arrival plus an offset, and measured from it",
         {},
         {{"A", kChain, {"", "2ns", "=\\U8\\-\\1\\ + 0.5ns"}},
          {"B", kOther, {"", "@\\U2\\-\\1\\ 1ns"}}},
         0,
         0,
         0,
         {"A:2=2ns..2ns", "B:2=3ns..3ns", "A:3=3.5ns..3.5ns"},
         ""},
        {"variables through variables; a bare number takes their unit",
         {"A = 1ns", "B = 2*A"},
         {{"CLK0", kChain, {"", "B + 0.1", "+A/4"}}},
         0,
         0,
         0,
         {"CLK0:2=2.1ns..2.1ns", "CLK0:3=2.35ns..2.35ns"},
         ""},
        {"lengths with the default length tolerance in inches",
         {"A = 1.6in"},
         {{"LEN", kChain, {"", "A + 0.05", ">=+1in"}}},
         0.1,
         0.01,
         254000,
         {"LEN:2=1.64in..1.66in", "LEN:3=2.64in.."},
         ""},
        {"a branch starts at its branch-from pin",
         {},
         {{"BR",
           {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\", "L:\\U3\\-\\1\\", "|B| L:\\U2\\-\\1\\",
            "L:\\U4\\-\\1\\"},
           {"", "1ns", "+2ns", "(Branch Pin)", "+0.3ns"}}},
         0,
         0,
         0,
         {"BR:3=3ns..3ns", "BR:4=1ns..1ns", "BR:5=1.3ns..1.3ns"},
         ""},
        {"a formula in a branch column places the branch point",
         {},
         {{"BR",
           {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\", "L:\\U3\\-\\1\\", "|B| L:\\U2\\-\\1\\",
            "L:\\U4\\-\\1\\"},
           {"", "1ns", "+2ns", "+0.5ns", "+0.3ns"}}},
         0,
         0,
         0,
         {"BR:4=1.5ns..1.5ns", "BR:5=1.8ns..1.8ns"},
         ""},
        {"a pin reached from a later-arriving pin",
         {},
         {{"CLK0", {"S:\\U0\\-\\1\\", "L:\\U1\\-\\4\\", "L:\\U2\\-\\1\\"}, {"", "1.2ns", "<1ns"}}},
         0,
         0,
         0,
         {},
         "CLK0: \\U2\\-\\1\\ must arrive by 1 ns but is reached from \\U1\\-\\4\\, which arrives "
         "at 1.2 ns or later (formulas: \\U2\\-\\1\\ \"<1ns\"; \\U1\\-\\4\\ \"1.2ns\")"},
        {"arrivals never decrease along the order",
         {},
         {{"CLK0", kChain, {"", "2ns", "1ns"}}},
         0.1,
         0,
         0,
         {},
         "CLK0: \\U3\\-\\1\\ must arrive by 1.1 ns but is reached from \\U2\\-\\1\\, which arrives "
         "at 1.9 ns or later"},
        {"bounds of one pin that cannot both hold",
         {},
         {{"CLK0", kChain, {"", ">2ns <1ns", ""}}},
         0,
         0,
         0,
         {},
         "CLK0: \\U2\\-\\1\\ must arrive by 1 ns but arrives at 2 ns or later"},
        {"relative formulas that contradict each other",
         {},
         {{"CLK0", kChain, {"", "=\\U3\\-\\1\\ + 1ns", "=\\U2\\-\\1\\ + 1ns"}}},
         0,
         0,
         0,
         {},
         "contradict each other"},
        {"a conflict across two nets",
         {},
         {{"A", kChain, {"", "5ns", "=\\U8\\-\\1\\ + 0.5ns"}},
          {"B", kOther, {"", "<=\\U2\\-\\1\\ - 1ns"}}},
         0,
         0,
         0,
         {},
         "A: the formulas of \\U3\\-\\1\\, \\U8\\-\\1\\ contradict each other, with "
         "\\U3\\-\\1\\ reached from \\U2\\-\\1\\ (formulas: "},
        {"an unknown pin",
         {},
         {{"CLK0", kChain, {"", "=\\U9\\-\\9\\", ""}}},
         0,
         0,
         0,
         {},
         "CLK0: \\U2\\-\\1\\ \"=\\U9\\-\\9\\\" refers to \\U9\\-\\9\\, which is not a pin of any "
         "ordered net"},
        {"an undefined variable",
         {"A = 1ns"},
         {{"CLK0", kChain, {"", "C + 1ns", ""}}},
         0,
         0,
         0,
         {},
         "CLK0: \\U2\\-\\1\\ \"C + 1ns\" uses the variable C, which is not defined"},
        {"a variable defined through itself",
         {"A = B + 1ns", "B = 2*A"},
         {{"CLK0", kChain, {"", "A", ""}}},
         0,
         0,
         0,
         {},
         "The variable A is defined through itself (A = B + 1ns, B = 2*A)"},
        {"a length mixed with a time in one formula",
         {"A = 1in"},
         {{"CLK0", kChain, {"", "A + 1ns", ""}}},
         0,
         0,
         0,
         {},
         "CLK0: \\U2\\-\\1\\ \"A + 1ns\" mixes a length with a time"},
        {"a length mixed with a time across formulas",
         {},
         {{"CLK0", kChain, {"", "1in", "2ns"}}},
         0,
         0,
         0,
         {},
         "CLK0: \\U3\\-\\1\\ \"2ns\" gives a time, but \\U2\\-\\1\\ \"1in\" of CLK0 gives a "
         "length: "
         "a length cannot be mixed with a time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto engine = Build(c);
        FormulaDB fdb = engine.get();
        const bool ok = fdbSolve(fdb) != 0;
        if (c.problem.empty()) {
            EXPECT_TRUE(ok) << fdbErrMessage(fdb);
            EXPECT_STREQ("OK", fdbErrMessage(fdb));
            for (const auto& w : c.windows) {
                // An entry such as CLK0:2=0.9ns..1.1ns splits at its first colon and first equals
                // sign into net, column and window, so a net name here must contain neither.
                const std::size_t colon = w.find(':'), equal = w.find('=');
                const std::string net = w.substr(0, colon);
                const long column = std::stol(w.substr(colon + 1, equal - colon - 1));
                EXPECT_EQ(w.substr(equal + 1),
                          Get(fdb, column, fdbGetNetNumber(fdb, net.c_str()), FDB_OUTPUT_WINDOW))
                    << w;
            }
        } else {
            EXPECT_FALSE(ok);
            const std::string message = fdbErrMessage(fdb);
            EXPECT_NE(std::string::npos, message.find(c.problem)) << message;
            EXPECT_GE(fdbGetProblemCount(fdb), 1);
            EXPECT_EQ(message, fdbGetProblem(fdb, 0));
        }
    }
}

TEST(FormulaSolve, OnlyTheChangedGroupIsSolvedAgainAndOtherProblemsStay) {
    // A and B form one group because B refers to U2 of A, while C stands alone. The first solve
    // puts U2 at 1ns and U8 at 1 + 1 = 2ns.
    CDesignCase c{"three groups",
                  {},
                  {{"A", kChain, {"", "1ns", "+1ns"}},
                   {"B", kOther, {"", "=\\U2\\-\\1\\ + 1ns"}},
                   {"C", {"S:\\U20\\-\\1\\", "L:\\U21\\-\\1\\"}, {"", "2ns"}}},
                  0,
                  0,
                  0,
                  {},
                  ""};
    auto engine = Build(c);
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(fdbSolve(fdb)) << fdbErrMessage(fdb);
    EXPECT_EQ("2ns..2ns", Get(fdb, 2, 2, FDB_OUTPUT_WINDOW));
    // A change in A moves B, which refers to it.
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "3ns"));
    ASSERT_TRUE(fdbSolve(fdb)) << fdbErrMessage(fdb);
    // U2 has moved to 3ns, and U8 and U3 each lie 1ns after it.
    EXPECT_EQ("4ns..4ns", Get(fdb, 2, 2, FDB_OUTPUT_WINDOW));
    EXPECT_EQ("4ns..4ns", Get(fdb, 3, 1, FDB_OUTPUT_WINDOW));
    // A conflict in C; then B stops referring to A and A changes: C's problem stays named.
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 3, ">3ns <1ns"));
    EXPECT_FALSE(fdbSolve(fdb));
    EXPECT_NE(std::string::npos, std::string(fdbErrMessage(fdb)).find("C: \\U21\\-\\1\\"));
    // With 7ns of its own, B leaves A's group. Neither this edit nor the next touches C, yet the
    // solve must still fail because C's conflict is unchanged.
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 2, "7ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "1ns"));
    EXPECT_FALSE(fdbSolve(fdb));
    EXPECT_EQ(1, fdbGetProblemCount(fdb));
    EXPECT_EQ("7ns..7ns", Get(fdb, 2, 2, FDB_OUTPUT_WINDOW));
    EXPECT_EQ("1ns..1ns", Get(fdb, 2, 1, FDB_OUTPUT_WINDOW));
    EXPECT_EQ("", Get(fdb, 2, 3, FDB_OUTPUT_WINDOW)) << "a group in conflict has no windows";
    // Clearing the one formula with the two bounds is enough to end the conflict.
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 3, ""));
    EXPECT_TRUE(fdbSolve(fdb));
    EXPECT_STREQ("OK", fdbErrMessage(fdb));
    // Variables print their value in the window mode.
    ASSERT_TRUE(fdbPutFormula(fdb, 1, 0, "A = 0.5ns*2"));
    ASSERT_TRUE(fdbSolve(fdb));
    EXPECT_EQ("1ns", Get(fdb, 1, 0, FDB_OUTPUT_WINDOW));
    EXPECT_EQ("A = 0.5ns*2", Get(fdb, 1, 0));
}

TEST(FormulaSolve, StoredTextsThatDoNotParseAreReportedNotLost) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    // The net is loaded by name before any net order exists; the order that follows gives it its
    // number.
    ASSERT_TRUE(fdbSetPinEntries(fdb, "CLK0", 3, CList(kChain).data()));
    ASSERT_TRUE(fdbPutStoredText(fdb, "CLK0", 2, "@U1-3+0.1ns"));
    ASSERT_TRUE(fdbPutStoredText(fdb, "", 1, "A = 1nx"));
    ASSERT_TRUE(NetOrder(fdb, {"CLK0"}));
    // One solve reports both texts, the variable's before the net's.
    EXPECT_FALSE(fdbSolve(fdb));
    ASSERT_EQ(2, fdbGetProblemCount(fdb));
    EXPECT_STREQ("The variable A: the stored text \"A = 1nx\" does not parse: Unknown unit \"nx\" "
                 "at position 6 (times: s, ms, us, ns, ps; lengths: in, th, mil, mm, um)",
                 fdbGetProblem(fdb, 0));
    EXPECT_STREQ("CLK0: \\U2\\-\\1\\: the formula \"@U1-3+0.1ns\" does not parse: Syntax error at "
                 "position 2: \"@\" is followed by a pin reference \\REF\\-\\PIN\\",
                 fdbGetProblem(fdb, 1));
    // A text that does not parse has no canonical form, so it is read back just as it was stored.
    EXPECT_EQ("@U1-3+0.1ns", Get(fdb, 2, 1));
    EXPECT_EQ("@U1-3+0.1ns", Stored(fdb, "CLK0", 2));
}

} // namespace

namespace {

using namespace formula_test;

// A conflict in a group of thousands of connected nets is found at once, not
// after the search has gone round the whole group as many times as it has pins.
TEST(FormulaSolve, ConflictInALargeGroupIsFoundQuickly) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    const int count = 3000;
    std::vector<std::string> names;
    for (int n = 0; n < count; ++n) {
        names.push_back("N" + std::to_string(n));
    }
    ASSERT_TRUE(NetOrder(fdb, names));
    auto pin = [](int net, int p) {
        return "\\U" + std::to_string(net) + "\\-\\" + std::to_string(p) + "\\";
    };
    for (int n = 0; n < count; ++n) {
        ASSERT_TRUE(PinOrder(fdb, n + 1, {"S:" + pin(n, 1), "L:" + pin(n, 2), "L:" + pin(n, 3)}));
        // Each net refers to the one before, which ties all 3000 nets with their 9000 pins into
        // one group. The first sits at 1ns and each link adds 0.001, so the last is at 1 + 2999 *
        // 0.001 = 3.999ns.
        const std::string chained = n == 0 ? "1ns" : "=" + pin(n - 1, 2) + " + 0.001ns";
        ASSERT_TRUE(fdbPutFormula(fdb, 2, n + 1, chained.c_str()));
    }
    ASSERT_TRUE(fdbSolve(fdb)) << fdbErrMessage(fdb);
    EXPECT_EQ("3.999ns..3.999ns", Get(fdb, 2, count, FDB_OUTPUT_WINDOW));
    // One formula breaks the group: pin 3 of U0 must arrive by 0.5ns but comes after pin 2 at 1ns.
    // The message has to name just these two pins out of the whole group.
    ASSERT_TRUE(fdbPutFormula(fdb, 3, 1, "<0.5ns"));
    EXPECT_FALSE(fdbSolve(fdb));
    EXPECT_EQ("N0: \\U0\\-\\3\\ must arrive by 0.5 ns but is reached from \\U0\\-\\2\\, which "
              "arrives at 1 ns or later (formulas: \\U0\\-\\3\\ \"<0.5ns\"; \\U0\\-\\2\\ \"1ns\")",
              std::string(fdbErrMessage(fdb)));
    // The conflict lies in the first net, but the last net belongs to the same group and loses its
    // window too.
    EXPECT_EQ("", Get(fdb, 2, count, FDB_OUTPUT_WINDOW));
}

// Each variable is evaluated once however often it is used.
TEST(FormulaSolve, VariablesDoublingTwentyFiveTimesStayCheap) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(fdbPutFormula(fdb, 1, 0, "A = 1ps"));
    // B is A + A, C is B + B and so on, 25 doublings in all, so Z is 2^25 = 33554432ps. Following
    // every use down to A separately would mean as many visits to A.
    for (char v = 'B'; v <= 'Z'; ++v) {
        const std::string text =
            std::string(1, v) + " = " + std::string(1, v - 1) + " + " + std::string(1, v - 1);
        ASSERT_TRUE(fdbPutFormula(fdb, v - 'A' + 1, 0, text.c_str()));
    }
    ASSERT_TRUE(fdbSolve(fdb)) << fdbErrMessage(fdb);
    EXPECT_EQ("33554432ps", Get(fdb, 26, 0, FDB_OUTPUT_WINDOW));
}

} // namespace

namespace {

using namespace formula_test;

TEST(FormulaSolve, APinInTheOrdersOfTwoNetsIsAProblem) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"A", "B"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"}));
    // The order is accepted although U2 is already in A. A pin shared between nets is judged by
    // the solve, which counts listed nets only and names the problem under the later net.
    ASSERT_TRUE(PinOrder(fdb, 2, {"S:\\U3\\-\\1\\", "L:\\U2\\-\\1\\"}));
    EXPECT_FALSE(fdbSolve(fdb));
    EXPECT_STREQ("B: \\U2\\-\\1\\ is also in the pin order of A", fdbErrMessage(fdb));
    // Unlisted, the other net no longer counts; listed again, it does.
    ASSERT_TRUE(NetOrder(fdb, {"B"}));
    EXPECT_TRUE(fdbSolve(fdb)) << fdbErrMessage(fdb);
    // B is net 1 while A is unlisted, and it gets the same entries it already has.
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U3\\-\\1\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "1ns"));
    ASSERT_TRUE(fdbSolve(fdb));
    // A kept its pin order while it was out of the list, so the shared pin is a problem again
    // without any edit to A.
    ASSERT_TRUE(NetOrder(fdb, {"A", "B"}));
    EXPECT_FALSE(fdbSolve(fdb));
    // Net 1 is A again. Without U2 in A's order the pin belongs to B alone, and B, now net 2,
    // still has the 1ns it was given as net 1.
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\1\\"}));
    EXPECT_TRUE(fdbSolve(fdb)) << fdbErrMessage(fdb);
    EXPECT_EQ("1ns..1ns", Get(fdb, 2, 2, FDB_OUTPUT_WINDOW));
}

} // namespace
