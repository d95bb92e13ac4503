// The grid's cells against a plain model through long random runs of row
// inserts and deletes, sorts, new columns and refills: every row keeps its own
// texts, formats and data wherever sorts and reused storage put it, and the
// rows generation moves exactly when the rows do.
#include <algorithm>
#include <cstdint>
#include <random>

#include "GridTestSupport.h"

using namespace grid_test;

namespace {

struct ModelRow {
    std::vector<std::string> texts;
    std::vector<bool> readOnly;
    void* data = nullptr;
};

void ExpectSame(const CKtGridCtrl& grid, const std::vector<ModelRow>& model, int step) {
    ASSERT_EQ(grid.GetRowCount(), static_cast<int>(model.size())) << "step " << step;
    for (int r = 1; r <= grid.GetRowCount(); ++r) {
        const ModelRow& m = model[static_cast<size_t>(r - 1)];
        ASSERT_EQ(grid.GetItemUserData(r), m.data) << "step " << step << " row " << r;
        for (int c = 1; c <= grid.GetColCount(); ++c) {
            const CKtGridCell* cell = grid.GetItem(r, c);
            ASSERT_NE(cell, nullptr);
            ASSERT_EQ(cell->text, m.texts[static_cast<size_t>(c - 1)])
                << "step " << step << " row " << r << " col " << c;
            ASSERT_EQ(cell->format.readOnly, m.readOnly[static_cast<size_t>(c - 1)])
                << "step " << step << " row " << r << " col " << c;
        }
    }
}

TEST(GridStorageTest, RowsKeepTheirCellsThroughInsertsDeletesSortsAndNewColumns) {
    CKtGridCtrl grid;
    std::vector<ModelRow> model;
    std::vector<bool> columnReadOnly; // the format new rows take
    std::mt19937 random(20261218);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    auto newRow = [&] {
        ModelRow m;
        m.texts.assign(columnReadOnly.size(), "");
        m.readOnly = columnReadOnly;
        return m;
    };
    auto addColumn = [&](bool readOnly) {
        grid.AddColumn("C" + std::to_string(columnReadOnly.size() + 1));
        const int col = grid.GetColCount();
        if (readOnly) {
            grid.ItemEditReadOnly(-1, col, 1);
        }
        columnReadOnly.push_back(readOnly);
        for (ModelRow& m : model) {
            m.texts.push_back("");
            m.readOnly.push_back(readOnly);
        }
    };
    addColumn(false);
    addColumn(true);
    int nextData = 1;

    for (int step = 0; step < 4000; ++step) {
        const uint64_t generation = grid.GetRowsGeneration();
        bool rowsChange = false;
        const int rows = grid.GetRowCount();
        switch (pick(0, 9)) {
        case 0: { // insert a row anywhere
            const int at = pick(1, rows + 1);
            ASSERT_EQ(grid.AddRow(at), at);
            model.insert(model.begin() + (at - 1), newRow());
            rowsChange = true;
            break;
        }
        case 1: { // delete a range
            if (rows == 0) {
                break;
            }
            const int first = pick(1, rows), last = pick(first, rows);
            grid.DeleteRows(first, last);
            model.erase(model.begin() + (first - 1), model.begin() + last);
            rowsChange = true;
            break;
        }
        case 2: // delete everything now and then, as a refill does
            if (pick(0, 5) == 0) {
                grid.DeleteRows(-1, -1);
                rowsChange = !model.empty();
                model.clear();
            }
            break;
        case 3:
        case 4: { // write a cell, appending rows when past the end
            const int col = pick(1, grid.GetColCount());
            const int row = pick(1, rows + 2);
            const std::string text = pick(0, 3) ? "T" + std::to_string(pick(0, 40)) : "";
            ASSERT_EQ(grid.SetItem(text, row, col), row);
            while (static_cast<int>(model.size()) < row) {
                model.push_back(newRow());
                rowsChange = true;
            }
            model[static_cast<size_t>(row - 1)].texts[static_cast<size_t>(col - 1)] = text;
            break;
        }
        case 5: { // a long text that cannot live inside the cell
            if (rows == 0) {
                break;
            }
            const int row = pick(1, rows);
            const std::string text(static_cast<size_t>(pick(20, 60)),
                                   static_cast<char>('a' + pick(0, 25)));
            grid.SetItem(text, row, 1);
            model[static_cast<size_t>(row - 1)].texts[0] = text;
            break;
        }
        case 6: { // user data
            if (rows == 0) {
                break;
            }
            const int row = pick(1, rows);
            void* data = reinterpret_cast<void*>(static_cast<uintptr_t>(nextData++));
            ASSERT_TRUE(grid.SetItemUserData(row, data));
            model[static_cast<size_t>(row - 1)].data = data;
            rowsChange = true;
            break;
        }
        case 7:
        case 8: { // a stable byte-order sort on one column
            const int col = pick(1, grid.GetColCount());
            const bool descending = pick(0, 1) == 1;
            grid.ClearSortInfoArray();
            grid.SetSortInfoArrayKey(col, GRID_SORT_TEXT,
                                     descending ? GRID_SORT_DESCENDING : GRID_SORT_ASCENDING);
            grid.MultiKeySortItems();
            std::vector<ModelRow> before = model;
            std::stable_sort(model.begin(), model.end(), [&](const ModelRow& a, const ModelRow& b) {
                const std::string& x = a.texts[static_cast<size_t>(col - 1)];
                const std::string& y = b.texts[static_cast<size_t>(col - 1)];
                return descending ? y < x : x < y;
            });
            for (size_t i = 0; i < model.size(); ++i) {
                rowsChange = rowsChange || model[i].data != before[i].data ||
                             model[i].texts != before[i].texts;
            }
            // A stable sort moves a row only past a row with another key.
            if (!rowsChange) {
                ASSERT_EQ(grid.GetRowsGeneration(), generation) << "step " << step;
            }
            break;
        }
        case 9: // a new column, now and then
            if (grid.GetColCount() < 6 && pick(0, 20) == 0) {
                addColumn(pick(0, 1) == 1);
            }
            break;
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(grid, model, step));
        if (rowsChange) {
            ASSERT_NE(grid.GetRowsGeneration(), generation) << "step " << step;
        }
    }
}

TEST(GridStorageTest, TheRowsGenerationStaysWhileOnlyTextsAndSelectionChange) {
    CKtGridCtrl grid;
    grid.AddColumn("A");
    grid.AddColumn("B");
    for (int r = 1; r <= 5; ++r) {
        grid.SetItem("N" + std::to_string(6 - r), r, 1);
    }
    const uint64_t generation = grid.GetRowsGeneration();
    grid.SetItem("other", 2, 2);
    grid.SelectAllItems(1);
    grid.SetItemSelected(3, -1, 0);
    grid.ItemEditReadOnly(-1, 2, 1);
    EXPECT_EQ(grid.GetRowsGeneration(), generation);

    // A sort that leaves every row where it was moves nothing either.
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(1, GRID_SORT_TEXT, GRID_SORT_DESCENDING);
    grid.MultiKeySortItems();
    EXPECT_EQ(grid.GetRowsGeneration(), generation);
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(1, GRID_SORT_TEXT, GRID_SORT_ASCENDING);
    grid.MultiKeySortItems();
    EXPECT_NE(grid.GetRowsGeneration(), generation);
    EXPECT_EQ(grid.GetItemString(1, 1), "N1");

    // The order that sort left is offered until anything else moves rows.
    const std::vector<uint32_t>* order = grid.GetLastSortOrder();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(*order, (std::vector<uint32_t>{4, 3, 2, 1, 0}));
    grid.SetItem("changed", 1, 2); // texts do not move rows
    EXPECT_NE(grid.GetLastSortOrder(), nullptr);
    grid.SetItemUserData(1, &grid);
    EXPECT_EQ(grid.GetLastSortOrder(), nullptr);
}

} // namespace
