// The alias ordering: what counts as the same alias, and that it is a
// consistent order whichever name comes first.
#include "xprobe/AliasCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace xprobe {
namespace {

// Reduces a comparison to -1, 0 or 1, so the tests rely on its sign and not on its size: 7 gives 1
// - 0 = 1, and -7 gives 0 - 1 = -1.
int Sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(AliasCompare, NamesTable) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    // Digit runs compare as numbers, so N9 comes before N10, and A12B before A13 because 12 < 13
    // decides before the B is reached. A digit sorts after a letter or sign in the same place,
    // which puts Nx, N~ and N- before N1. A name that is the start of another comes first.
    const Case cases[] = {
        {"D[3]", "d(3)", 0},  {"CLK", "clk", 0},  {"A]", "a)", 0},        {"", "", 0},
        {"N9", "N10", -1},    {"N12", "N13", -1}, {"N2", "N19", -1},      {"N1", "N1A", -1},
        {"N1", "Nx", 1},      {"N1", "N~", 1},    {"N-", "N1", -1},       {"A", "B", -1},
        {"ab", "a", 1},       {"", "a", -1},      {"BUS10X", "BUS9Y", 1}, {"A12B", "A13", -1},
        {"x(3)", "X[4]", -1},
    };
    for (const Case& c : cases) {
        // Each pair is tried both ways round, so a rule that favours its first argument shows up.
        EXPECT_EQ(Sign(CompareAliasNames(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(CompareAliasNames(c.b, c.a)), -c.sign) << c.b << " vs " << c.a;
    }
}

// Sorting and searching need an order without contradictions, so this tries the rules that are
// easy to break by mixing numbers, letters and brackets.
TEST(AliasCompare, IsAStrictOrderOverMixedNames) {
    std::vector<const char*> names = {"N1",  "Nx",  "n10", "N9",  "N~",   "N-",  "N",  "[a]",
                                      "(A)", "a1b", "A1",  "A01", "A001", "Z",   "z9", "z10",
                                      "_x",  "9",   "10",  "",    "D(3)", "d[3]"};
    for (const char* a : names) {
        for (const char* b : names) {
            // With a and b the same name, this can hold only if the comparison gives 0.
            ASSERT_EQ(Sign(CompareAliasNames(a, b)), -Sign(CompareAliasNames(b, a)))
                << a << " / " << b;
            for (const char* c : names) {
                // If a is before b and b before c, a must be before c; with 22 names that is 10648
                // triples.
                if (CompareAliasNames(a, b) < 0 && CompareAliasNames(b, c) < 0) {
                    ASSERT_LT(CompareAliasNames(a, c), 0) << a << " < " << b << " < " << c;
                }
            }
        }
    }
}

TEST(AliasCompare, NamePrefixAgreesWithTheFullComparison) {
    // 300 digits fit no built-in integer, so these names show that long runs are compared without
    // overflow, also against runs one digit longer and one shorter.
    std::string longRun(300, '7');
    std::vector<std::string> names = {"N1",
                                      "Nx",
                                      "n10",
                                      "N9",
                                      "N~",
                                      "N-",
                                      "N",
                                      "[a]",
                                      "(A)",
                                      "a1b",
                                      "A1",
                                      "A01",
                                      "A001",
                                      "Z",
                                      "z9",
                                      "z10",
                                      "9",
                                      "10",
                                      "",
                                      "D(3)",
                                      "d[3]",
                                      "\xff",
                                      "D123",
                                      "D1234",
                                      "D12345",
                                      "D12a",
                                      "abcd",
                                      "abce",
                                      "N" + longRun,
                                      "N" + longRun + "8",
                                      "N" + longRun.substr(1),
                                      longRun,
                                      longRun + "x"};
    // The prefix is a 64-bit number that may settle a comparison early. Where two prefixes differ,
    // they must order the names as the full comparison does; where they are equal, the names may
    // still differ, so nothing is expected of full.
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            std::uint64_t pa = AliasNamePrefix(a.c_str()), pb = AliasNamePrefix(b.c_str());
            int full = CompareAliasNames(a.c_str(), b.c_str());
            if (pa < pb) {
                EXPECT_LT(full, 0) << a << " / " << b;
            } else if (pa > pb) {
                EXPECT_GT(full, 0) << a << " / " << b;
            }
            // Names that count as the same, such as D(3) and d[3], need equal prefixes, or a check
            // of the prefix alone would take them for different.
            if (full == 0) {
                EXPECT_EQ(pa, pb) << a << " / " << b;
            }
        }
    }
}

// The first number outweighs the second, and both outweigh the name: {1, 9, "Z"} is before {2, 0,
// "A"} although 9 > 0 and Z follows A. Names decide only when both numbers are equal.
TEST(AliasCompare, PathAndSheetComeFirst) {
    EXPECT_LT(CompareAliases({1, 9, "Z"}, {2, 0, "A"}), 0);
    EXPECT_LT(CompareAliases({1, 1, "Z"}, {1, 2, "A"}), 0);
    EXPECT_EQ(CompareAliases({0, 0, "d[3]"}, {0, 0, "D(3)"}), 0);
}

} // namespace
} // namespace xprobe
