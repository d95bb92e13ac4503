// Re-solving after single changes must give what a full solve of the same
// state gives, in a fresh engine loaded through the persistence calls.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace formula_test;

// Takes one engine through 300 random steps and compares it after each with a second engine that
// has not solved before. CRandomDesign supplies the numbers, pins and formula texts, Copy carries
// the state over by net name, and Results turns problems and windows into one text to compare. The
// first engine lives through the whole walk, so anything an earlier solve wrongly left behind
// shows up as a difference.
std::string Pin(int net, int pin) {
    return "\\U" + std::to_string(net) + "\\-\\" + std::to_string(pin) + "\\";
}

struct CRandomDesign {
    // The seed is fixed and one generator serves all draws, shuffles included, so a failing step
    // comes back on the next run with the same library. Adding or removing a draw changes the rest
    // of the walk.
    std::mt19937 random{12};
    std::vector<int> pins; // pin count by net (0-based)

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); }

    // The pin may belong to the very net or cell the formula goes into, so references can form
    // loops.
    std::string AnyPin() {
        const int net = Int(0, static_cast<int>(pins.size()) - 1);
        return Pin(net, Int(1, pins[net]));
    }

    std::string Formula() {
        // to_string gives six decimals and three characters are kept, so 7 / 10.0 becomes 0.7. The
        // first number runs from 0.0 to 4.0 and the second from 4.1 to 9.0, which keeps the upper
        // bound above the lower one when both stand in one formula.
        const std::string a = std::to_string(Int(0, 40) / 10.0).substr(0, 3);
        const std::string b = std::to_string(Int(41, 90) / 10.0).substr(0, 3);
        switch (Int(0, 13)) {
        case 0:
        case 12:
        case 13:
            return "";
        case 1:
            return a + "ns";
        case 2:
            return "+" + a + "ns";
        case 3:
            return "=" + AnyPin() + " + " + a + "ns";
        case 4:
            return "@" + AnyPin() + " " + a + "ns";
        case 5:
            // The 0 is one more decimal, not a factor of ten: 4.1 gives <4.10ns.
            return "<" + b + "0ns";
        case 6:
            return ">" + a + "ns";
        case 7:
            return ">" + a + "ns <" + b + "ns";
        case 8:
            return a + "ns +/- 0.5ns";
        case 9:
            return "A + " + a;
        case 10:
            return "<=" + AnyPin() + " + " + b + "ns";
        default:
            return "+B";
        }
    }
};

// A fresh engine with the state of `from`, through the persistence calls.
EnginePtr Copy(FormulaDB from) {
    auto copy = NewEngine();
    FormulaDB to = copy.get();
    char text[FDB_TEXT_SIZE], name[FDB_TEXT_SIZE];
    for (long c = 1; c <= 26; ++c) {
        if (fdbGetStoredText(from, "", c, text) && *text) {
            EXPECT_TRUE(fdbPutStoredText(to, "", c, text));
        }
    }
    for (long i = 0; fdbGetKnownNet(from, i, name); ++i) {
        // Entry indexes run from 0 and columns from 1. The entries go in before the texts, so each
        // text lands in a column the pin order already has.
        std::vector<std::string> entries(fdbGetPinEntryCount(from, name));
        for (std::size_t k = 0; k < entries.size(); ++k) {
            EXPECT_TRUE(fdbGetPinEntry(from, name, static_cast<long>(k), text));
            entries[k] = text;
        }
        EXPECT_TRUE(
            fdbSetPinEntries(to, name, static_cast<long>(entries.size()), CList(entries).data()));
        for (long c = 1; c <= static_cast<long>(entries.size()); ++c) {
            EXPECT_TRUE(fdbGetStoredText(from, name, c, text));
            EXPECT_TRUE(fdbPutStoredText(to, name, c, text));
        }
    }
    std::vector<std::string> order;
    for (int first = 1; fdbGetNextNet(from, first, name); first = 0) {
        order.push_back(name);
    }
    EXPECT_TRUE(NetOrder(to, order));
    // The tolerance is not read from the other engine, so it has to equal the one the test sets.
    EXPECT_TRUE(fdbPutDefaultTolerance(to, 0.1, FDB_SCALE_NANOSECONDS));
    return copy;
}

std::string Results(FormulaDB fdb, const std::vector<int>& pins) {
    std::string all;
    for (long i = 0; i < fdbGetProblemCount(fdb); ++i) {
        all += std::string(fdbGetProblem(fdb, i)) + "\n";
    }
    for (std::size_t n = 0; n < pins.size(); ++n) {
        for (int c = 1; c <= pins[n]; ++c) {
            // Element n of the vector is net number n + 1, which holds because the walk does not
            // change the net order.
            all += Get(fdb, c, static_cast<long>(n + 1), FDB_OUTPUT_WINDOW) + " ";
        }
        all += "\n";
    }
    return all;
}

TEST(FormulaIncrementalSolve, EveryReSolveAgreesWithAFullSolve) {
    CRandomDesign design;
    auto engine = NewEngine();
    FormulaDB fdb = engine.get();
    ASSERT_TRUE(fdbPutFormula(fdb, 1, 0, "A = 0.5ns"));
    ASSERT_TRUE(fdbPutFormula(fdb, 2, 0, "B = A/2"));
    ASSERT_TRUE(fdbPutDefaultTolerance(fdb, 0.1, FDB_SCALE_NANOSECONDS));
    std::vector<std::string> names;
    for (int n = 0; n < 24; ++n) {
        names.push_back("NET" + std::to_string(n));
        design.pins.push_back(design.Int(2, 5));
    }
    ASSERT_TRUE(NetOrder(fdb, names));
    std::vector<std::vector<std::string>> entries(24);
    for (int n = 0; n < 24; ++n) {
        for (int p = 1; p <= design.pins[n]; ++p) {
            entries[n].push_back((p == 1 ? "S:" : "L:") + Pin(n, p));
        }
        ASSERT_TRUE(PinOrder(fdb, n + 1, entries[n]));
    }
    // Start sparse, so that groups form and split as formulas change.
    ASSERT_TRUE(fdbSolve(fdb));
    int conflicts = 0; // steps after which some group is in conflict
    for (int step = 0; step < 300; ++step) {
        const int net = design.Int(0, 23);
        const int what = design.Int(0, 99);
        // The source stays first and only the loads are shuffled. A net with two pins has nothing
        // to shuffle and goes to the next branch instead.
        if (what < 6 && design.pins[net] > 2) {
            // A new pin order: the loads in another order, formulas following their pins.
            std::shuffle(entries[net].begin() + 1, entries[net].end(), design.random);
            ASSERT_TRUE(PinOrder(fdb, net + 1, entries[net])) << fdbErrMessage(fdb);
        } else if (what < 9) {
            // For a while a net also lists a pin of another net.
            auto doubled = entries[net];
            doubled.push_back("L:" + design.AnyPin());
            // The order is refused if the drawn pin is already one of the net's own. Otherwise the
            // pin stands in two nets, which the solve reports as a problem, and restoring the
            // order has to clear that problem again.
            if (PinOrder(fdb, net + 1, doubled)) {
                fdbSolve(fdb);
                ASSERT_TRUE(PinOrder(fdb, net + 1, entries[net])) << fdbErrMessage(fdb);
            }
        }
        const std::string text = design.Formula();
        // Column 1 is the source and gets no formula.
        ASSERT_TRUE(fdbPutFormula(fdb, design.Int(2, design.pins[net]), net + 1, text.c_str()))
            << text << ": " << fdbErrMessage(fdb);
        const bool ok = fdbSolve(fdb) != 0;
        conflicts += ok ? 0 : 1;
        auto fresh = Copy(fdb);
        EXPECT_EQ(ok, fdbSolve(fresh.get()) != 0) << "step " << step;
        ASSERT_EQ(Results(fresh.get(), design.pins), Results(fdb, design.pins)) << "step " << step;
    }
    // Both outcomes have to occur, or the comparison would cover only one kind of result.
    EXPECT_GT(conflicts, 0) << "the walk should meet conflicts too";
    EXPECT_LT(conflicts, 300);
}

} // namespace
