// The radix sort of sort keys against a plain stable sort of the same keys,
// on key sets shaped to reach every way the radix sort splits its work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "components/grid/GridSortKey.h"
#include "components/grid/GridTypes.h"

namespace {

// One row's key texts; rows may have fewer texts than others, so that some
// keys are the start of others.
using RowTexts = std::vector<std::string>;
using RowMaker = std::function<RowTexts(std::mt19937&, size_t row)>;

grid_sort::SortKeys MakeKeys(const std::vector<RowTexts>& rows, bool descending = false) {
    grid_sort::SortKeys keys;
    for (const RowTexts& texts : rows) {
        for (const std::string& text : texts) {
            keys.Append(text, GRID_SORT_NUMERIC_NOCASE, descending, false);
        }
        keys.EndRow();
    }
    return keys;
}

std::vector<uint32_t> ExpectedOrder(const grid_sort::SortKeys& keys,
                                    const std::vector<uint32_t>& keyOf) {
    std::vector<uint32_t> order(keyOf.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return keys.Key(keyOf[a]) < keys.Key(keyOf[b]);
    });
    return order;
}

std::string Number(std::mt19937& rng, unsigned below) {
    return std::to_string(std::uniform_int_distribution<unsigned>(0, below - 1)(rng));
}

// Key sets by shape.
struct Shape {
    const char* name;
    RowMaker make;
};

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        {"net rows",
         [](std::mt19937& rng, size_t) {
             return RowTexts{"CLASS" + Number(rng, 40),
                             "DDR" + Number(rng, 4) + "_DQ" + Number(rng, 200),
                             Number(rng, 100) + " th", Number(rng, 3) == "0" ? Number(rng, 9) : ""};
         }},
        {"long shared starts",
         [](std::mt19937& rng, size_t) {
             // The same 70 characters, then a short difference: many chunks
             // alike before the one that orders the rows.
             static const std::string start(70, 'q');
             return RowTexts{start + "_" + Number(rng, 50), start + Number(rng, 3)};
         }},
        {"few distinct keys",
         [](std::mt19937& rng, size_t) {
             return RowTexts{"N" + Number(rng, 5), Number(rng, 2)};
         }},
        {"prefixes of each other",
         [](std::mt19937& rng, size_t) {
             // Rows with fewer texts have keys that begin the longer rows'.
             RowTexts texts;
             const int count = std::uniform_int_distribution<int>(0, 3)(rng);
             for (int i = 0; i < count; ++i) {
                 texts.push_back(i == 0 ? "ABCDEFG" : "X" + Number(rng, 2));
             }
             return texts;
         }},
        {"all equal",
         [](std::mt19937&, size_t) {
             return RowTexts{"SAME_NET_NAME_FOR_EVERY_ROW", "1"};
         }},
        {"skewed first bytes",
         [](std::mt19937& rng, size_t) {
             // Nine rows in ten share the first text; the rest spread wide.
             if (Number(rng, 10) != "0") {
                 return RowTexts{"GND", Number(rng, 100000)};
             }
             std::string text(std::uniform_int_distribution<size_t>(1, 12)(rng), ' ');
             for (char& c : text) {
                 c = static_cast<char>(std::uniform_int_distribution<int>(1, 255)(rng));
             }
             return RowTexts{text, Number(rng, 1000)};
         }},
        {"by row number",
         [](std::mt19937&, size_t row) {
             // Nearly in order already: rising numbers that wrap every
             // 7919 rows.
             return RowTexts{"R" + std::to_string(row % 7919)};
         }},
    };
    return shapes;
}

std::vector<RowTexts> MakeRows(const Shape& shape, size_t count, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<RowTexts> rows;
    rows.reserve(count);
    for (size_t r = 0; r < count; ++r) {
        rows.push_back(shape.make(rng, r));
    }
    return rows;
}

std::vector<uint32_t> Identity(size_t count) {
    std::vector<uint32_t> keyOf(count);
    std::iota(keyOf.begin(), keyOf.end(), 0u);
    return keyOf;
}

// One test a shape, so that they run side by side.
class GridSortKeyShapes : public testing::TestWithParam<size_t> {};

TEST_P(GridSortKeyShapes, MatchesAStableSortAtEverySize) {
    const Shape& shape = Shapes()[GetParam()];
    // Sizes on both sides of the change from insertion to byte passes, and
    // up to large ranges split several times over.
    const size_t sizes[] = {0,  1,    2,    47,   48,    49,    63,    64,
                            65, 1023, 1024, 1025, 16383, 16384, 16385, 100000};
    for (size_t size : sizes) {
        for (bool descending : {false, true}) {
            // Descending keys bring the high bytes; the largest size adds
            // nothing there but time.
            if (descending && size > 50000) {
                continue;
            }
            const grid_sort::SortKeys keys =
                MakeKeys(MakeRows(shape, size, static_cast<uint32_t>(size)), descending);
            ASSERT_EQ(grid_sort::StableOrder(keys), ExpectedOrder(keys, Identity(size)))
                << shape.name << ", " << size << " rows" << (descending ? ", descending" : "");
        }
    }
}

std::string ShapeTestName(const testing::TestParamInfo<size_t>& param) {
    std::string name = Shapes()[param.param].name;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(GridSortKeyOrder, GridSortKeyShapes,
                         testing::Range(size_t{0}, Shapes().size()), ShapeTestName);

TEST(GridSortKeyOrder, EqualKeysKeepTheirOrder) {
    // Every row's key is one of two; within each, the rows stay as they came.
    std::vector<RowTexts> rows;
    for (size_t r = 0; r < 50000; ++r) {
        rows.push_back({r % 3 == 0 ? "B" : "A"});
    }
    const std::vector<uint32_t> order = grid_sort::StableOrder(MakeKeys(rows));
    ASSERT_EQ(order.size(), rows.size());
    const auto firstB =
        std::partition_point(order.begin(), order.end(), [](uint32_t row) { return row % 3 != 0; });
    EXPECT_EQ(firstB - order.begin(), 33333);
    EXPECT_TRUE(std::is_sorted(order.begin(), firstB));
    EXPECT_TRUE(std::is_sorted(firstB, order.end()));
}

TEST(GridSortKeyOrder, PositionsOrderedByTheKeysTheyName) {
    // More keys than positions; some keys named by several positions, which
    // then keep the order of the positions, not of the keys.
    for (size_t positions : {size_t{0}, size_t{1}, size_t{48}, size_t{1025}, size_t{20000}}) {
        std::mt19937 rng(static_cast<uint32_t>(positions) + 7);
        const size_t keyCount = positions + positions / 2 + 3;
        const grid_sort::SortKeys keys = MakeKeys(MakeRows(Shapes()[0], keyCount, 99));
        std::vector<uint32_t> keyOf(positions);
        std::uniform_int_distribution<uint32_t> anyKey(0, static_cast<uint32_t>(keyCount - 1));
        for (uint32_t& key : keyOf) {
            key = anyKey(rng);
        }
        if (positions > 4) {
            keyOf[positions - 1] = keyOf[0]; // one key surely at two positions
        }
        EXPECT_EQ(grid_sort::StableOrder(keys, keyOf), ExpectedOrder(keys, keyOf))
            << positions << " positions";

        // A shuffle of a part of the keys, each named once.
        std::vector<uint32_t> part = Identity(keyCount);
        std::shuffle(part.begin(), part.end(), rng);
        part.resize(positions);
        EXPECT_EQ(grid_sort::StableOrder(keys, part), ExpectedOrder(keys, part))
            << positions << " shuffled positions";
    }
}

} // namespace
