// The header sort against the plain comparison it stands for: random texts
// with numbers, leading zeros, mixed case and bytes at both ends of the range
// must come out exactly as a stable sort with CompareNumNoCase / strcmp puts
// them. Also the selection of all rows, which no longer visits the cells.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include "GridTestSupport.h"
#include "components/grid/GridSortKey.h"
#include "suite/stringex/StringEx.h"

using namespace grid_test;

namespace {

// One sort key of a case: the column and how it orders.
struct SortKeyCase {
    int col, type, order;
    bool blanksLast;
};

// The comparison of one key as the grid defines it.
int CompareKey(const std::string& a, const std::string& b, const SortKeyCase& key) {
    if (key.blanksLast && (a.c_str()[0] == 0) != (b.c_str()[0] == 0)) {
        return a.c_str()[0] == 0 ? 1 : -1;
    }
    int c = key.type == GRID_SORT_NUMERIC_NOCASE ? CStringEx::CompareNumNoCase(a.c_str(), b.c_str())
                                                 : std::strcmp(a.c_str(), b.c_str());
    c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return key.order == GRID_SORT_DESCENDING ? -c : c;
}

// Texts made to meet every rule: digit runs with leading zeros, case-only
// differences, characters either side of the digits, high bytes, shared long
// beginnings (past the eight bytes the sort looks at first) and blanks.
std::string RandomText(std::mt19937& rng) {
    static const char* const kStarts[] = {"", "NET", "net", "Clock_Domain_Long_",
                                          "CLOCK_domain_long_"};
    static const std::string kPieces[] = {
        "0",    "00",   "7",    "007",  "10",   "9", "99999999999999999999",
        "a",    "A",    "z",    "Z",    "_",    "/", ":",
        "@",    "[",    "`",    "{",    " ",    "-", "\x7f",
        "\xfd", "\xfe", "\xff", "\x01", "\x80", "mm"};
    std::uniform_int_distribution<int> blank(0, 9);
    if (blank(rng) == 0) {
        return "";
    }
    std::string text = kStarts[std::uniform_int_distribution<int>(0, 4)(rng)];
    const int pieces = std::uniform_int_distribution<int>(0, 4)(rng);
    std::uniform_int_distribution<size_t> piece(0, std::size(kPieces) - 1);
    for (int i = 0; i < pieces; ++i) {
        text += kPieces[piece(rng)];
    }
    return text;
}

std::string KeyOf(const std::vector<std::string>& texts, const std::vector<SortKeyCase>& keys) {
    grid_sort::SortKeys sortKeys;
    for (size_t k = 0; k < keys.size(); ++k) {
        sortKeys.Append(texts[k], keys[k].type, keys[k].order == GRID_SORT_DESCENDING,
                        keys[k].blanksLast);
    }
    sortKeys.EndRow();
    return std::string(sortKeys.Key(0));
}

int Sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

TEST(GridSortKey, ByteOrderOfKeysIsTheComparisonOfTexts) {
    std::mt19937 rng(20261218);
    for (int type : {GRID_SORT_TEXT, GRID_SORT_NUMERIC_NOCASE}) {
        for (int order : {GRID_SORT_ASCENDING, GRID_SORT_DESCENDING}) {
            for (bool blanksLast : {false, true}) {
                const SortKeyCase key{1, type, order, blanksLast};
                for (int i = 0; i < 8000; ++i) {
                    const std::string a = RandomText(rng), b = RandomText(rng);
                    const int expected = CompareKey(a, b, key);
                    const int got = Sign(KeyOf({a}, {key}).compare(KeyOf({b}, {key})));
                    ASSERT_EQ(got, expected) << "type " << type << " order " << order << " blanks "
                                             << blanksLast << ": \"" << a << "\" vs \"" << b << '"';
                }
            }
        }
    }
}

TEST(GridSortKey, NumbersCompareByValueAtAnyLength) {
    const SortKeyCase key{1, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_ASCENDING, false};
    const std::string digits300(300, '9');
    const std::string digits301 = "1" + std::string(300, '0');
    const std::vector<std::pair<std::string, std::string>> ascending = {
        {"NET2", "net10"},
        {"a9b", "A10a"},
        {"x0", "x1"},
        {"x", "x0"},
        {"x/", "x0"},
        {"x9", "x:"},
        {digits300, digits301},
        {"0099", "100"},
        {std::string(260, '9'), "1" + std::string(260, '0')},
    };
    for (const auto& [low, high] : ascending) {
        EXPECT_LT(KeyOf({low}, {key}), KeyOf({high}, {key})) << low << " < " << high;
        EXPECT_LT(CStringEx::CompareNumNoCase(low.c_str(), high.c_str()), 0)
            << low << " < " << high;
    }
    EXPECT_EQ(KeyOf({"Net007x"}, {key}), KeyOf({"NET7X"}, {key}));
}

// A grid of random rows, sorted by the grid and by std::stable_sort with the
// comparison; the rows' user data tells which row went where.
void ExpectSortsAsComparison(int rows, const std::vector<SortKeyCase>& keys, std::mt19937& rng) {
    CKtGridCtrl grid;
    for (int c = 1; c <= 3; ++c) {
        grid.AddColumn("Column " + std::to_string(c));
    }
    std::vector<std::vector<std::string>> texts(static_cast<size_t>(rows));
    for (int r = 1; r <= rows; ++r) {
        for (int c = 1; c <= 3; ++c) {
            texts[static_cast<size_t>(r - 1)].push_back(RandomText(rng));
            grid.SetItem(texts[static_cast<size_t>(r - 1)].back(), r, c);
        }
        grid.SetItemUserData(r, reinterpret_cast<void*>(static_cast<std::uintptr_t>(r)));
    }
    grid.ClearSortInfoArray();
    for (const SortKeyCase& key : keys) {
        grid.SetSortInfoArrayKey(key.col, key.type, key.order, key.blanksLast ? 1 : 0);
    }
    grid.MultiKeySortItems();

    std::vector<int> expected(static_cast<size_t>(rows));
    std::iota(expected.begin(), expected.end(), 1);
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        for (const SortKeyCase& key : keys) {
            if (key.col < 1 || key.col > 3) {
                continue;
            }
            const int c = CompareKey(
                texts[static_cast<size_t>(a - 1)][static_cast<size_t>(key.col - 1)],
                texts[static_cast<size_t>(b - 1)][static_cast<size_t>(key.col - 1)], key);
            if (c != 0) {
                return c < 0;
            }
        }
        return false;
    });
    for (int r = 1; r <= rows; ++r) {
        const int from = expected[static_cast<size_t>(r - 1)];
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(grid.GetItemUserData(r)),
                  static_cast<std::uintptr_t>(from))
            << "row " << r << " of " << rows;
        for (int c = 1; c <= 3; ++c) {
            ASSERT_EQ(grid.GetItemString(r, c),
                      texts[static_cast<size_t>(from - 1)][static_cast<size_t>(c - 1)]);
        }
    }
}

TEST(GridSortOrder, RandomGridsSortExactlyAsAStableSortWithTheComparison) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> col(0, 4), type(0, 1), order(0, 1), flag(0, 1),
        keyCount(1, 4);
    // Sizes either side of where the sort changes method for a run of rows.
    for (int rows : {2, 3, 40, 49, 300, 1023, 1500, 5000}) {
        for (int round = 0; round < 4; ++round) {
            std::vector<SortKeyCase> keys;
            for (int k = keyCount(rng); k > 0; --k) {
                keys.push_back(SortKeyCase{col(rng), type(rng), order(rng), flag(rng) != 0});
            }
            ExpectSortsAsComparison(rows, keys, rng);
        }
    }
}

TEST_F(GridTest, SelectingAllRowsAnswersEveryQueryAsCellSelectionWould) {
    Fill(5);
    grid.SelectAllItems(1);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(grid.GetItem(3, 2)->selected);
    EXPECT_TRUE(grid.IsItemSelected(4, 3));

    // A row added after it, and a column, start unselected.
    grid.AddRow(2);
    grid.AddColumn(" Extra");
    EXPECT_FALSE(grid.IsItemSelected(2, -1));
    EXPECT_FALSE(grid.GetItem(1, 4)->selected);
    EXPECT_TRUE(grid.GetItem(1, 3)->selected);
    std::vector<int> whole;
    EXPECT_EQ(grid.GetSelectedRows(whole, 0, 1), 0); // no row has every cell now
    EXPECT_EQ(grid.GetSelectedRowCount(), 5);

    // One cell unselected leaves its row selected; the row's cells go with a sort.
    grid.SetItemSelected(6, 1, 0);
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(2, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_DESCENDING);
    grid.MultiKeySortItems(); // NET5 NET4 NET3 NET2 NET1 and the empty row last
    EXPECT_EQ(grid.GetItemString(1, 2), "NET5");
    EXPECT_FALSE(grid.GetItem(1, 1)->selected);
    EXPECT_TRUE(grid.GetItem(1, 2)->selected);
    EXPECT_FALSE(grid.IsItemSelected(6, -1));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 5}));

    grid.DeleteRows(1, 2);
    EXPECT_EQ(grid.GetSelectedRowCount(), 3);
    grid.SelectAllItems(0);
    EXPECT_EQ(grid.GetSelectedRowCount(), 0);
    EXPECT_FALSE(grid.GetItem(1, 2)->selected);
    grid.SetItemRangeSelected(-1, -1, -1, -1, 1);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(grid.GetItem(4, 4)->selected);
}

} // namespace
