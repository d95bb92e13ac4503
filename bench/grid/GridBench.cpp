// The grid at the sizes of large designs: filling, sorting, selecting all,
// searching and reading the selection, at 10,000 and 100,000 rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "components/grid/GridCtrl.h"

namespace {
constexpr int kColumns = 6;

// Rows like a Timing grid: class, net name, and four value columns.
void FillGrid(CKtGridCtrl& grid, int rows) {
    if (grid.GetColCount() == 0) {
        for (int c = 1; c <= kColumns; ++c) {
            grid.AddColumn("Column " + std::to_string(c));
        }
    }
    const int lock = grid.LockUpdate(1);
    for (int r = 1; r <= rows; ++r) {
        // Scrambled so that the sort has work to do.
        const int n = static_cast<int>((static_cast<long long>(r) * 7919) % rows) + 1;
        grid.SetItem("CLASS" + std::to_string(n % 37), r, 1);
        grid.SetItem("NET" + std::to_string(n), r, 2);
        grid.SetItem(std::to_string(n % 1000) + " mm", r, 3);
        grid.SetItem(n % 5 ? "" : std::to_string(n % 50), r, 4);
        grid.SetItem("", r, 5);
        grid.SetItem(std::to_string(n % 90), r, 6);
        grid.SetItemUserData(r, reinterpret_cast<void*>(static_cast<std::uintptr_t>(n)));
    }
    grid.LockUpdate(lock);
}

void BM_Fill(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CKtGridCtrl grid;
        FillGrid(grid, rows);
        benchmark::DoNotOptimize(grid.GetRowCount());
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// The header sort of the net pages: four keys of sort type 1.
void BM_MultiKeySort(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CKtGridCtrl grid;
    FillGrid(grid, rows);
    int order = 0;
    for (auto _ : state) {
        grid.ClearSortInfoArray();
        for (int col : {1, 3, 2, 4}) {
            grid.SetSortInfoArrayKey(col, GRID_SORT_NUMERIC_NOCASE, order, 0);
        }
        grid.MultiKeySortItems();
        order = 1 - order;
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SelectAllItems(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CKtGridCtrl grid;
    FillGrid(grid, rows);
    for (auto _ : state) {
        grid.SelectAllItems(1);
        grid.SelectAllItems(0);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// Selecting all rows defers the cells' flags to the next read of each row: a
// view reading every row's cell afterwards pays that deferred work here.
void BM_SelectAllThenReadEveryCell(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CKtGridCtrl grid;
    FillGrid(grid, rows);
    for (auto _ : state) {
        grid.SelectAllItems(1);
        int selected = 0;
        for (int r = 1; r <= rows; ++r) {
            selected += grid.GetItem(r, 2)->selected ? 1 : 0;
        }
        benchmark::DoNotOptimize(selected);
        grid.SelectAllItems(0);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// A name in the last row: the whole column is searched.
void BM_FindString(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CKtGridCtrl grid;
    FillGrid(grid, rows);
    const std::string last = grid.GetItemString(rows, 2);
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.FindString(last, 2, 0, 0, 1));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_GetSelectedRows(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CKtGridCtrl grid;
    FillGrid(grid, rows);
    grid.SelectAllItems(1);
    std::vector<int> selected;
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid.GetSelectedRows(selected, 1, 1));
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

// What a person does on a big grid: a click, then Ctrl-clicks on 100 rows.
void BM_ClickSelect100(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    CKtGridCtrl grid;
    FillGrid(grid, rows);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            grid.UserClick(1 + i * (rows / 100), 2, i == 0 ? 0 : MK_CONTROL);
        }
    }
}
} // namespace

BENCHMARK(BM_Fill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiKeySort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllThenReadEveryCell)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindString)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSelectedRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickSelect100)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
