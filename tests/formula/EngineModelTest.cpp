// The engine's model through its C interface: net and pin orders, cells that
// follow their net and pin, renames, the persistence calls and the buffers.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace formula_test;

// Cells are addressed by column and net number but belong to the net's name, so the test keeps
// moving the numbers and reads the formulas through both the number and the name.
TEST(FormulaEngineModel, CellsFollowNetNamesAcrossNewOrders) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"CLK0", "DATA1"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\4\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(PinOrder(fdb, 2, {"S:\\U3\\-\\1\\", "L:\\U4\\-\\2\\", "L:\\U5\\-\\7\\"}));
    // The column comes first and the net number second: (2, 1) is the U2 pin of CLK0, and (3, 2)
    // is the U5 pin of DATA1.
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "1.2ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 3, 2, "+0.5ns"));
    EXPECT_STREQ("OK", fdbErrMessage(fdb));

    // A sort renumbers; the formulas stay with their nets.
    ASSERT_TRUE(NetOrder(fdb, {"DATA1", "CLK0"}));
    // DATA1 is now number 1, so its third cell moves from (3, 2) to (3, 1). CLK0 takes number 2
    // with only two pins, which is why (3, 2) has no cell any more.
    EXPECT_EQ("+0.5ns", Get(fdb, 3, 1));
    EXPECT_EQ("1.2ns", Get(fdb, 2, 2));
    EXPECT_EQ("", Get(fdb, 1, 2));
    EXPECT_EQ("<none>", Get(fdb, 3, 2));

    // A net left out keeps its cells for a later order that lists it.
    ASSERT_TRUE(NetOrder(fdb, {"DATA1"}));
    EXPECT_EQ(1, fdbGetOrderCount(fdb));
    // Number 0 means the net is not in the order. Its cells can then be reached by name only, as
    // the next check does.
    EXPECT_EQ(0, fdbGetNetNumber(fdb, "CLK0"));
    EXPECT_EQ("1.2ns", Stored(fdb, "CLK0", 2));
    ASSERT_TRUE(NetOrder(fdb, {"CLK0", "DATA1", "NEW"}));
    EXPECT_EQ("1.2ns", Get(fdb, 2, 1));
    EXPECT_EQ(3, fdbGetNetNumber(fdb, "NEW"));
    EXPECT_FALSE(fdbGetCell(fdb, 1, 3)) << "a net without a pin order has no cells";

    char name[FDB_TEXT_SIZE];
    std::string walked;
    // A first argument of 1 starts the walk and 0 asks for the net after the last one given, so
    // the loop has to drop to 0 after its first round or it would start over each time.
    for (int first = 1; fdbGetNextNet(fdb, first, name); first = 0) {
        walked += std::string(name) + ";";
    }
    EXPECT_EQ("CLK0;DATA1;NEW;", walked);
}

// Formulas are matched to pins by the entry, not by the column, and a branch entry counts as a
// cell of its own beside the plain entry of the same pin.
TEST(FormulaEngineModel, NewPinOrderKeepsFormulasByPinAndDropsTheRest) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"N"}));
    // Five entries name four pins: U2 stands once as a load and once more, marked |B|, as the
    // point the branch to U4 leaves from. Each entry takes one column, so valid columns run from 1
    // to 5.
    ASSERT_TRUE(PinOrder(fdb, 1,
                         {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\", "L:\\U3\\-\\1\\",
                          "|B| L:\\U2\\-\\1\\", "L:\\U4\\-\\1\\"}));
    EXPECT_TRUE(fdbGetCell(fdb, 5, 1));
    EXPECT_FALSE(fdbGetCell(fdb, 6, 1));
    EXPECT_FALSE(fdbGetCell(fdb, 0, 1));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "1ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 3, 1, "2ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 4, 1, "+0.1ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 5, 1, "1.5ns"));
    // U3 leaves, U4 moves up behind the same branch, U5 is new.
    ASSERT_TRUE(PinOrder(fdb, 1,
                         {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\", "|B| L:\\U2\\-\\1\\",
                          "L:\\U4\\-\\1\\", "L:\\U5\\-\\1\\"}));
    // U2 keeps two separate formulas, 1ns for the load and +0.1ns for the branch. With U3 gone,
    // the branch moves from column 4 to 3 and U4 from 5 to 4, while the 2ns of U3 is dropped.
    EXPECT_EQ("1ns", Get(fdb, 2, 1));
    EXPECT_EQ("+0.1ns", Get(fdb, 3, 1));
    EXPECT_EQ("1.5ns", Get(fdb, 4, 1));
    EXPECT_EQ("", Get(fdb, 5, 1));
    char entry[FDB_TEXT_SIZE];
    // Entries are indexed from 0 while cell columns start at 1, so entry 2 is the branch in column
    // 3.
    ASSERT_TRUE(fdbGetPinEntry(fdb, "N", 2, entry));
    EXPECT_STREQ("|B| L:\\U2\\-\\1\\", entry);
    EXPECT_EQ(5, fdbGetPinEntryCount(fdb, "N"));
}

TEST(FormulaEngineModel, BadPinOrdersAreRefusedWithTheirReason) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"N"}));
    const struct {
        std::vector<std::string> entries;
        // A fragment looked up inside the whole error message, so the rest of the wording may
        // change without breaking the case.
        const char* message;
    } cases[] = {
        {{"S:U1-1"}, "is neither"},
        {{"S:\\U1\\-\\1\\", "|B| L:\\U9\\-\\1\\", "L:\\U2\\-\\1\\"}, "not an earlier pin"},
        {{"S:\\U1\\-\\1\\", "L:\\U1\\-\\1\\"}, "names \\U1\\-\\1\\ twice"},
    };
    // In turn: an entry without the backslash form, a branch from U9, which no entry before it
    // lists, and U1 listed as source and load without a branch mark.
    for (const auto& c : cases) {
        EXPECT_FALSE(PinOrder(fdb, 1, c.entries));
        EXPECT_NE(nullptr, std::strstr(fdbErrMessage(fdb), c.message)) << fdbErrMessage(fdb);
    }
    // The order holds one net, so number 2 is out of range and the refusal names the number.
    EXPECT_FALSE(PinOrder(fdb, 2, {"S:\\U1\\-\\1\\"}));
    EXPECT_STREQ("There is no net number 2", fdbErrMessage(fdb));
    EXPECT_FALSE(NetOrder(fdb, {"A", "A"}));
    EXPECT_FALSE(NetOrder(fdb, {"A", ""}));
}

TEST(FormulaEngineModel, PutFormulaStoresTheCanonicalTextAndRefusesWithAMessage) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"N"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, " 2*A+0.1 ns "));
    // Outer blanks go, the plus gets a blank on each side, and the unit moves up against its
    // number. The product stays closed up.
    EXPECT_EQ("2*A + 0.1ns", Stored(fdb, "N", 2));
    EXPECT_FALSE(fdbPutFormula(fdb, 2, 1, "1.2nx"));
    // Positions count from 1: in 1.2nx the digits and the point take 1 to 3, so the unit starts at
    // 4.
    EXPECT_STREQ("Unknown unit \"nx\" at position 4 (times: s, ms, us, ns, ps; lengths: in, th, "
                 "mil, mm, um)",
                 fdbErrMessage(fdb));
    EXPECT_EQ("2*A + 0.1ns", Get(fdb, 2, 1)) << "a refused text changes nothing";
    // Column 3 lies beyond the two pins of net 1, and the next call names a net number that does
    // not exist.
    EXPECT_FALSE(fdbPutFormula(fdb, 3, 1, "1ns"));
    EXPECT_FALSE(fdbPutFormula(fdb, 1, 2, "1ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, ""));
    EXPECT_EQ("", Get(fdb, 2, 1));
    // Growing past the buffer is refused, never cut.
    std::string sum = "1";
    // Each round adds two characters, so the text stops at 251 with 125 plus signs. Written with
    // blanks around each plus it would need 501, so it is the canonical form and not the typed
    // text that is too long.
    while (sum.size() < 250) {
        sum += "+1";
    }
    EXPECT_FALSE(fdbPutFormula(fdb, 2, 1, sum.c_str()));
    EXPECT_NE(nullptr, std::strstr(fdbErrMessage(fdb), "canonical form would be longer"));

    // The variables row.
    EXPECT_TRUE(fdbGetCell(fdb, 26, 0));
    EXPECT_FALSE(fdbGetCell(fdb, 27, 0));
    // Row 0 is not a net: it has 26 columns whatever the pin orders are. Column 1 accepts an
    // assignment to A, while column 2 refuses one.
    ASSERT_TRUE(fdbPutFormula(fdb, 1, 0, "A = 1.6in"));
    EXPECT_EQ("A = 1.6in", Get(fdb, 1, 0));
    EXPECT_EQ("A = 1.6in", Stored(fdb, "", 1));
    EXPECT_FALSE(fdbPutFormula(fdb, 2, 0, "A = 1ns"));
}

// The refused rename comes first, so the accepted one also proves that the refusal left OLD in
// place.
TEST(FormulaEngineModel, RenamedNetKeepsItsFormulasAndNumber) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"OLD", "OTHER"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(PinOrder(fdb, 2, {"S:\\U3\\-\\1\\"}));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "1ns"));
    // OTHER is already in the order, and two nets under one name could not be told apart by the
    // calls that take a name.
    EXPECT_FALSE(fdbRenameNet(fdb, "OLD", "OTHER"));
    ASSERT_TRUE(fdbRenameNet(fdb, "OLD", "NEW"));
    EXPECT_EQ(1, fdbGetNetNumber(fdb, "NEW"));
    EXPECT_EQ(0, fdbGetNetNumber(fdb, "OLD"));
    EXPECT_EQ("1ns", Stored(fdb, "NEW", 2));
    EXPECT_EQ("<none>", Stored(fdb, "OLD", 2));
    char name[FDB_TEXT_SIZE];
    ASSERT_TRUE(fdbGetNextNet(fdb, 1, name));
    EXPECT_STREQ("NEW", name);
    // Renaming a net the engine does not know counts as success, so a caller need not ask first
    // whether the engine holds it.
    EXPECT_TRUE(fdbRenameNet(fdb, "UNKNOWN", "WHATEVER"));
}

// These calls work by net name and do not need the net to be in the order, so a state can be
// written out and read back net by net.
TEST(FormulaEngineModel, PersistenceCallsGiveTheWholeStateByName) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    // B comes before A here on purpose: the walk over known nets further down gives A first, which
    // shows it goes by name and not by number.
    ASSERT_TRUE(NetOrder(fdb, {"B", "A", "EMPTY"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(fdbPutFormula(fdb, 1, 0, "A = 1ns"));
    // Stored texts are kept as they are, even one that does not parse.
    ASSERT_TRUE(fdbPutStoredText(fdb, "A", 1, "@U1-3+0.1ns"));
    ASSERT_TRUE(fdbPutStoredText(fdb, "B", 2, "2*A+0.1ns"));
    // The stored read gives the text exactly as it was put, while the read by number gives the
    // canonical form of the same cell.
    EXPECT_EQ("2*A+0.1ns", Stored(fdb, "B", 2));
    EXPECT_EQ("2*A + 0.1ns", Get(fdb, 2, 1));
    // A column is checked against the pin order only where there is one: B has two entries and
    // refuses column 3, while A took a text above without any.
    EXPECT_FALSE(fdbPutStoredText(fdb, "B", 3, "1ns")) << "beyond B's pin order";
    const std::string tooLong(256, '1');
    EXPECT_FALSE(fdbPutStoredText(fdb, "B", 2, tooLong.c_str()));
    ASSERT_TRUE(fdbSetPinEntries(fdb, "UNLISTED", 1, CList({"S:\\U9\\-\\1\\"}).data()));

    std::string known;
    char name[FDB_TEXT_SIZE];
    // The index starts at 0 and the call fails past the last net, which ends the loop. EMPTY is in
    // the order but has neither pins nor cells, so it is left out, and the variables row is not
    // listed either, although it holds a formula.
    for (long i = 0; fdbGetKnownNet(fdb, i, name); ++i) {
        known += std::string(name) + ";";
    }
    EXPECT_EQ("A;B;UNLISTED;", known) << "nets with a pin order or a cell, by name";
    EXPECT_EQ("@U1-3+0.1ns", Stored(fdb, "A", 1));
    EXPECT_EQ(1, fdbGetStoredColumnCount(fdb, "A")) << "cells by column, no pin order yet";
    EXPECT_EQ(2, fdbGetStoredColumnCount(fdb, "B"));
    EXPECT_EQ(26, fdbGetStoredColumnCount(fdb, ""));
    EXPECT_EQ(0, fdbGetStoredColumnCount(fdb, "NOWHERE"));
    EXPECT_EQ(0, fdbGetPinEntryCount(fdb, "A"));
    EXPECT_EQ(0, fdbGetNetNumber(fdb, "UNLISTED"));
    EXPECT_EQ(3, fdbGetOrderCount(fdb));

    // A stored text that no longer parses is reported by the solve.
    EXPECT_FALSE(fdbSolve(fdb));
    EXPECT_NE(nullptr, std::strstr(fdbErrMessage(fdb), "@U1-3+0.1ns")) << fdbErrMessage(fdb);

    // Clearing takes the net order, the known nets and the variables together.
    fdbClear(fdb);
    EXPECT_EQ(0, fdbGetOrderCount(fdb));
    EXPECT_FALSE(fdbGetKnownNet(fdb, 0, name));
    EXPECT_EQ("", Stored(fdb, "", 1));
}

// The stamp lets a caller see whether a result is still current by comparing two values. Reads
// must leave it alone, and a call that may change the model must move it even when refused.
TEST(FormulaEngineModel, ChangeStampMovesWithEveryChangeOnly) {
    auto engine = NewEngine();
    auto other = NewEngine();
    FormulaDB fdb = engine.get();
    EXPECT_EQ(0u, fdbGetChangeStamp(nullptr));
    // Two new engines already differ, so a stamp kept from one engine is not mistaken for the
    // state of another.
    EXPECT_NE(fdbGetChangeStamp(fdb), fdbGetChangeStamp(other.get()));
    ASSERT_TRUE(NetOrder(fdb, {"CLK0", "DATA1"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\4\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 1, "1.2ns"));

    // Reading, solving and the output mode leave the stamp as it is.
    const unsigned long long before = fdbGetChangeStamp(fdb);
    EXPECT_EQ("1.2ns", Get(fdb, 2, 1));
    ASSERT_TRUE(fdbSolve(fdb));
    ASSERT_TRUE(fdbSetOutputMode(fdb, FDB_OUTPUT_WINDOW));
    ASSERT_TRUE(fdbSetOutputMode(fdb, FDB_OUTPUT_CANONICAL));
    EXPECT_EQ(1, fdbGetNetNumber(fdb, "CLK0"));
    // So does giving the nets the order they have: nothing needs a new solve.
    ASSERT_TRUE(NetOrder(fdb, {"CLK0", "DATA1"}));
    EXPECT_EQ(before, fdbGetChangeStamp(fdb));
    EXPECT_EQ("1.2ns", Get(fdb, 2, 1));

    // Each call that may change the model gives a new one, refused or not.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"formula", [&] { fdbPutFormula(fdb, 2, 1, "1.3ns"); }},
        {"refused formula", [&] { fdbPutFormula(fdb, 2, 1, "1.3nx"); }},
        {"variable", [&] { fdbPutFormula(fdb, 1, 0, "1ns"); }},
        {"net order",
         [&] {
             NetOrder(fdb, {"DATA1", "CLK0"});
         }},
        {"fewer nets in the order", [&] { NetOrder(fdb, {"DATA1"}); }},
        {"refused net order",
         [&] {
             NetOrder(fdb, {"DATA1", "DATA1"});
         }},
        {"pin order",
         [&] {
             PinOrder(fdb, 2, {"S:\\U1\\-\\4\\", "L:\\U2\\-\\1\\"});
         }},
        {"tolerance", [&] { fdbPutDefaultTolerance(fdb, 0.1, -1000); }},
        {"rename", [&] { fdbRenameNet(fdb, "DATA1", "DATA2"); }},
        {"pin entries",
         [&] {
             const char* entries[] = {"S:\\U7\\-\\1\\"};
             // X is not in the net order, yet its pin entries are part of the model and move the
             // stamp too.
             fdbSetPinEntries(fdb, "X", 1, entries);
         }},
        {"stored text", [&] { fdbPutStoredText(fdb, "X", 1, "1ns"); }},
        {"clear", [&] { fdbClear(fdb); }},
    };
    // The steps share one engine and each starts from what the last one left: the stored text goes
    // to the pin X was given just before, and clear stands last because it empties the model.
    for (const auto& [what, change] : changes) {
        // The stamp is read again before each step, so a step that fails to move it cannot hide
        // behind an earlier one. Only a difference is asked for, not a larger value.
        const unsigned long long stamp = fdbGetChangeStamp(fdb);
        change();
        EXPECT_NE(stamp, fdbGetChangeStamp(fdb)) << what;
    }
}

// The stamp of a net covers its own name, number, pins and formulas. Variables and the default
// tolerance move only the engine's stamp, so a caller that keeps results per net has to watch
// both.
TEST(FormulaEngineModel, NetChangeStampMovesWithThatNetsOwnChangesOnly) {
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(NetOrder(fdb, {"CLK0", "DATA1", "LEN2"}));
    ASSERT_TRUE(PinOrder(fdb, 1, {"S:\\U1\\-\\4\\", "L:\\U2\\-\\1\\"}));
    ASSERT_TRUE(PinOrder(fdb, 2, {"S:\\U3\\-\\1\\", "L:\\U4\\-\\2\\"}));
    // Zero stands for no such net or no engine.
    EXPECT_EQ(0u, fdbGetNetChangeStamp(fdb, 4));
    EXPECT_EQ(0u, fdbGetNetChangeStamp(nullptr, 1));
    // The stamps of numbers 1..3, by number.
    auto stamps = [&] {
        return std::vector<unsigned long long>{fdbGetNetChangeStamp(fdb, 1),
                                               fdbGetNetChangeStamp(fdb, 2),
                                               fdbGetNetChangeStamp(fdb, 3)};
    };
    // Holds each stamp given so far, starting with those of the three nets, so that a value used a
    // second time is caught.
    std::set<unsigned long long> seen;
    for (unsigned long long stamp : stamps()) {
        ASSERT_TRUE(seen.insert(stamp).second) << "two nets share a stamp";
    }
    // Which numbers each step moves.
    const std::vector<std::tuple<const char*, std::function<void()>, std::vector<bool>>> steps = {
        {"solve and output mode",
         [&] {
             fdbSolve(fdb);
             fdbSetOutputMode(fdb, FDB_OUTPUT_WINDOW);
             fdbSetOutputMode(fdb, FDB_OUTPUT_CANONICAL);
         },
         {false, false, false}},
        {"variable", [&] { fdbPutFormula(fdb, 1, 0, "1ns"); }, {false, false, false}},
        {"tolerance", [&] { fdbPutDefaultTolerance(fdb, 0.1, -1000); }, {false, false, false}},
        {"the same net order",
         [&] {
             NetOrder(fdb, {"CLK0", "DATA1", "LEN2"});
         },
         {false, false, false}},
        {"formula of net 2", [&] { fdbPutFormula(fdb, 2, 2, "1.2ns"); }, {false, true, false}},
        {"pin order of net 1",
         [&] {
             PinOrder(fdb, 1, {"S:\\U1\\-\\4\\", "L:\\U9\\-\\1\\"});
         },
         {true, false, false}},
        {"nets 1 and 2 swap numbers",
         [&] {
             // LEN2 keeps number 3, so its stamp has to stay although the order was given anew.
             NetOrder(fdb, {"DATA1", "CLK0", "LEN2"});
         },
         {true, true, false}},
        {"net 3 renamed", [&] { fdbRenameNet(fdb, "LEN2", "LEN3"); }, {false, false, true}},
    };
    for (const auto& [what, step, moves] : steps) {
        const std::vector<unsigned long long> before = stamps();
        step();
        const std::vector<unsigned long long> after = stamps();
        for (size_t n = 0; n < 3; ++n) {
            // Compares in both directions: a net that should move must, and one that should not
            // must keep its stamp.
            EXPECT_EQ(after[n] != before[n], moves[n]) << what << ", net " << n + 1;
            if (moves[n]) {
                // If the swap only exchanged the stamps of nets 1 and 2, both would pass the
                // comparison above. They fail here, because both values are already in the set.
                EXPECT_TRUE(seen.insert(after[n]).second) << what << ": a stamp given before";
            }
        }
    }
}

TEST(FormulaEngineModel, NullEngineAndBadArgumentsAreHarmless) {
    // The buffer starts out filled, so the check below shows that a failed read empties it and
    // does not leave old text behind.
    char buffer[FDB_TEXT_SIZE] = "x";
    EXPECT_EQ(0, fdbSolve(nullptr));
    EXPECT_EQ(0, fdbGetFormula(nullptr, 1, 1, buffer));
    EXPECT_STREQ("", buffer);
    EXPECT_EQ(0, fdbPutFormula(nullptr, 1, 1, "1ns"));
    EXPECT_EQ(0, fdbNetOrder(nullptr, 0, nullptr));
    fdbDestroy(nullptr);
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    EXPECT_FALSE(fdbSetOutputMode(fdb, 7));
    // A null list is accepted when the count is 0 and gives an empty order, so the read and the
    // put that follow find no net 1.
    EXPECT_TRUE(fdbNetOrder(fdb, 0, nullptr));
    EXPECT_FALSE(fdbGetFormula(fdb, 1, 1, buffer));
    EXPECT_FALSE(fdbPutFormula(fdb, 1, 1, nullptr));
    // The last argument may have either sign but not be zero, and the one before it may not be
    // negative.
    EXPECT_FALSE(fdbPutDefaultTolerance(fdb, 0.1, 0));
    EXPECT_FALSE(fdbPutDefaultTolerance(fdb, -0.1, -1000));
    EXPECT_TRUE(fdbPutDefaultTolerance(fdb, 0.5, 10000));
}

} // namespace
