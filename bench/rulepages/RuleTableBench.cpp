// The parallelism-rule tables at 1,000 rules: committing one rule (an edit in
// place, and a new rule that moves to its sorted place), loading the tables
// and saving both with SaveParallelRules.
#include <benchmark/benchmark.h>

#include <string>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "pages/rules/ParallelRuleTable.h"
#include "platform/MessageBox.h"

namespace {

using pages::CParallelRuleTable;
using pages::RuleLayer;

class CBenchPage : public CWnd {
public:
    bool Make() { return CreateTopLevel(CRect{0, 0, 640, 480}); }
};

// Rules with gaps 10, 20, ... th and lengths 1000, 1010, ... th.
void StoreRules(CZuzOroriDB& db, int count) {
    db.NewDatabase(0);
    constexpr std::int32_t kTh = 25400; // nm
    for (int k = 1; k <= count; ++k) {
        CZuzOroriDBParallelRulesSameNet same;
        db.NewParallelRulesSameNet(same, 10 * k * kTh, (1000 + 10 * k) * kTh, 3);
        CZuzOroriDBParallelRulesAdjacentNet adjacent;
        db.NewParallelRulesAdjacentNet(adjacent, 10 * k * kTh, (1000 + 10 * k) * kTh, 3);
    }
}

struct CTables {
    CBenchPage page;
    CZuzOroriDB db;
    CParallelRuleTable same{RuleLayer::Same};
    CParallelRuleTable adjacent{RuleLayer::Adjacent};

    explicit CTables(int rules) {
        app::HostState().DefaultUnits = 3;
        app::HostState().DbBaseUnit = 0;
        page.Make();
        same.Create(1056, &page, {}, [] {});
        adjacent.Create(1057, &page, {}, [] {});
        StoreRules(db, rules);
        same.Load(db, 0);
        adjacent.Load(db, 0);
    }
};

void BM_CommitEditedRule(benchmark::State& state) {
    CTables tables(static_cast<int>(state.range(0)));
    CKtGridCtrl& grid = tables.same.Grid();
    const int row = grid.GetRowCount() / 2; // gap 10 * row th, neighbours' lengths +-10 th
    grid.UserClick(row, 2, 0);
    const std::string base = std::to_string(1000 + 10 * row);
    const std::string lengths[2] = {base + ".5 th", base + " th"};
    int k = 0;
    for (auto _ : state) {
        grid.SetItem(lengths[k ^= 1], row, 2);
        if (!tables.same.CommitRuleRow(row)) {
            state.SkipWithError("refused");
            break;
        }
    }
}
BENCHMARK(BM_CommitEditedRule)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A rule typed into a new row at the top that sorts into the middle; the
// row is deleted again (outside the timing) to keep the table as it was.
void BM_CommitNewRuleIntoItsPlace(benchmark::State& state) {
    CTables tables(static_cast<int>(state.range(0)));
    CKtGridCtrl& grid = tables.same.Grid();
    const int middle = grid.GetRowCount() / 2;
    const std::string gap = std::to_string(10 * middle + 5) + " th";
    const std::string length = std::to_string(1000 + 10 * middle + 5) + " th";
    for (auto _ : state) {
        state.PauseTiming();
        grid.UserClick(1, 1, 0);
        tables.same.New();
        grid.SetItem(gap, 1, 1);
        grid.SetItem(length, 1, 2);
        state.ResumeTiming();
        if (!tables.same.CommitRuleRow(1)) {
            state.SkipWithError("refused");
            break;
        }
        state.PauseTiming();
        tables.same.Delete();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CommitNewRuleIntoItsPlace)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_LoadRuleTables(benchmark::State& state) {
    CTables tables(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tables.same.Load(tables.db, 0);
        tables.adjacent.Load(tables.db, 0);
    }
}
BENCHMARK(BM_LoadRuleTables)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SaveParallelRules(benchmark::State& state) {
    CTables tables(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pages::SaveParallelRules(tables.db, tables.same, tables.adjacent, 3, 0);
    }
}
BENCHMARK(BM_SaveParallelRules)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
