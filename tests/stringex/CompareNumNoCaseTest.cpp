/*
 * Checks CStringEx::CompareNumNoCase, which orders names without regard to letter case and takes
 * runs of digits as numbers. One test compares pairs from a table in both directions and then
 * tries null pointers. The other takes every combination of three names from a list to show that
 * the order is consistent enough for sorting, and ends with a real stable sort. Only the sign of
 * the comparison is used throughout.
 */
#include "suite/stringex/StringEx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Reduces a comparison to -1, 0 or 1, so that results can be compared with each other and negated
// whatever their size.
int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(CompareNumNoCase, OrdersNamesAsPeopleRead) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Plain character order would put NET10 before NET2, since '1' comes before '2'; here the runs
    // 10 and 2 are compared as numbers. The long rows rule out converting digits to a machine
    // integer: 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit value
    // can hold, and must still sort after its neighbour.
    const Case cases[] = {
        {"NET2", "NET10", -1},
        {"net2", "NET10", -1},
        {"NET10", "NET9", 1},
        {"A1B2", "A1B10", -1},
        {"A10B1", "A9B2", 1},
        {"CLK", "clk0", -1},
        {"D", "d", 0},         // letter case is ignored
        {"NET", "net", 0},     //
        {"abc", "ABD", -1},    //
        {"NET2", "NET02", 0},  // numbers compare by value
        {"NET002", "net2", 0}, //
        {"A0", "A00", 0},      //
        {"A0", "A", 1},        // a longer text after its prefix
        {"", "A", -1},         //
        {"", "", 0},           //
        {"NET10", "NET10", 0}, //
        {"NET_1", "NET1", 1},  // '_' sorts after digits, as in the character table
        {"NET/1", "NET1", -1}, // '/' before them
        {"NET:", "NET9", 1},   //
        {"NET1a", "NET1", 1},  //
        {"BUS123456789012345678901234567890", "BUS123456789012345678901234567891", -1},
        {"BUS99999999999999999999999", "BUS100000000000000000000000", -1}, // beyond 64 bits
        {"BUS0000000000000000000000000007", "BUS8", -1},
        {"X18446744073709551616", "X18446744073709551615", 1},
        {"Ü1", "Ü10", -1}, // bytes outside ASCII compare as they are
        {"a\xc3\xa9", "A\xc3\xa9", 0},
    };
    for (const auto& c : cases) {
        // The quotes make empty names and stray spaces visible in a failure message.
        SCOPED_TRACE(::testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        EXPECT_EQ(Sign(CStringEx::CompareNumNoCase(c.a, c.b)), c.order);
        // Swapping the arguments must flip the sign, so each row also covers its mirror image and
        // a 0 must stay 0.
        EXPECT_EQ(Sign(CStringEx::CompareNumNoCase(c.b, c.a)), -c.order);
    }
    // A null pointer counts as an empty text: equal to "" and before "A", on either side.
    EXPECT_EQ(CStringEx::CompareNumNoCase(nullptr, ""), 0);
    EXPECT_LT(CStringEx::CompareNumNoCase(nullptr, "A"), 0);
    EXPECT_GT(CStringEx::CompareNumNoCase("A", nullptr), 0);
}

// A sort needs a consistent order: over a set of awkward names the result is
// antisymmetric and transitive, equivalence is transitive too (a strict weak
// order), and a stable sort keeps equivalent names in their input order.
TEST(CompareNumNoCase, IsAStrictWeakOrder) {
    // The list holds several groups of names that differ in spelling but compare equal, such as
    // net2, NET2, NET02 and Net2, or A0B0, A00B0, A0B00 and a0b0. Without such groups the check on
    // equivalence below would have little to work on.
    const std::vector<std::string> names = {"NET10",
                                            "net2",
                                            "NET2",
                                            "NET02",
                                            "Net2",
                                            "NET1",
                                            "NET",
                                            "net",
                                            "NET_A",
                                            "NET-A",
                                            "NET001",
                                            "NET01",
                                            "A0B0",
                                            "A00B0",
                                            "A0B00",
                                            "a0b0",
                                            "X99999999999999999999",
                                            "X1e2",
                                            "",
                                            "0",
                                            "00",
                                            "1",
                                            "01",
                                            "10",
                                            "9"};
    for (const auto& a : names) {
        for (const auto& b : names) {
            const int ab = Sign(CStringEx::CompareNumNoCase(a.c_str(), b.c_str()));
            // The loops also pair each name with itself. There the result must equal its own
            // negation, which only 0 does, so no name sorts before itself.
            ASSERT_EQ(ab, -Sign(CStringEx::CompareNumNoCase(b.c_str(), a.c_str())));
            // With 25 names this third loop makes 15625 combinations, few enough to try them all.
            for (const auto& c : names) {
                const int bc = Sign(CStringEx::CompareNumNoCase(b.c_str(), c.c_str()));
                const int ac = Sign(CStringEx::CompareNumNoCase(a.c_str(), c.c_str()));
                if (ab < 0 && bc < 0) {
                    ASSERT_LT(ac, 0) << a << " < " << b << " < " << c;
                }
                // Equivalence has to carry over as well: if NET2 equals NET02 and NET02 equals
                // net2, then NET2 must equal net2. The standard sorts require this of their
                // comparison, and their result is undefined without it.
                if (ab == 0 && bc == 0) {
                    ASSERT_EQ(ac, 0) << a << " ~ " << b << " ~ " << c;
                }
            }
        }
    }
    std::vector<std::string> sorted = {"NET10", "net2", "NET1", "NET02", "NET2", "Net2", "NET9"};
    // The comparison must be a strict less-than. With <= equal names would each come before the
    // other, which breaks the order that the sort relies on.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& x, const std::string& y) {
        return CStringEx::CompareNumNoCase(x.c_str(), y.c_str()) < 0;
    });
    // The four names with the value 2 stay in their input order, net2, NET02, NET2, Net2, while
    // NET10 moves from the front to the end.
    const std::vector<std::string> expected = {"NET1", "net2", "NET02", "NET2",
                                               "Net2", "NET9", "NET10"};
    EXPECT_EQ(sorted, expected);
}

} // namespace
