// The radix sort of the grid's sort keys alone, on keys shaped like the net
// pages' header sort: class, net name, a value with its unit and a column that
// is mostly blank, four keys compared without case and with numbers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "components/grid/GridSortKey.h"
#include "components/grid/GridTypes.h"

namespace {

struct NetRow {
    std::string netClass, name, value, note;
};

// Net names come in buses (DDR0_DQ0..DDR0_DQ127 and so on) in a scrambled
// order, so long shared starts and runs of equal classes are common.
std::vector<NetRow> MakeRows(int rows) {
    std::mt19937 rng(12345);
    static const char* const kBuses[] = {"DDR0_DQ", "DDR1_DQ", "PCIE_TX", "PCIE_RX", "USB3_D",
                                         "GPIO",    "ETH_MDI", "CLK_REF", "VCC_",    "GND_"};
    std::vector<NetRow> out;
    out.reserve(static_cast<size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        const unsigned n = rng();
        NetRow row;
        row.netClass = "CLASS" + std::to_string(n % 40);
        row.name = std::string(kBuses[(n >> 8) % std::size(kBuses)]) + std::to_string(r / 10) +
                   "_" + std::to_string(n % 128);
        row.value = std::to_string((n >> 12) % 200) + " th";
        row.note = (n >> 20) % 4 ? "" : std::to_string((n >> 22) % 30);
        out.push_back(std::move(row));
    }
    std::shuffle(out.begin(), out.end(), rng);
    return out;
}

grid_sort::SortKeys MakeKeys(const std::vector<NetRow>& rows) {
    grid_sort::SortKeys keys;
    keys.Reserve(rows.size(), rows.size() * 48);
    for (const NetRow& row : rows) {
        for (const std::string* text : {&row.netClass, &row.name, &row.value, &row.note}) {
            keys.Append(*text, GRID_SORT_NUMERIC_NOCASE, false, false);
        }
        keys.EndRow();
    }
    return keys;
}

void BM_StableOrder(benchmark::State& state) {
    const grid_sort::SortKeys keys = MakeKeys(MakeRows(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        benchmark::DoNotOptimize(grid_sort::StableOrder(keys));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_StableOrder)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
