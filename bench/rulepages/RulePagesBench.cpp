// The Crosstalk and Other pages on the demo design at 10,000 and 100,000
// nets, with 1,000 rules in each parallelism-rule table: filling each page
// when it is shown after a sort elsewhere, an edit applied to every selected
// row, and the save's SaveParallelRules.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDialog.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "dialog/ZuzOroriDlg.h"
#include "pages/rules/CrosstalkPage.h"

namespace {

using dialog::NetPage;

constexpr int kRules = 1000;
constexpr int kCrosstalkTab = 2;
constexpr int kOtherTab = 3;

const std::string& DesignFolder(int nets) {
    return benchsupport::DesignFolder("rulepages", nets);
}

// Gaps 10, 20, ... th with lengths 1000, 1010, ... th in both tables.
void StoreRules(CZuzOroriDB& db) {
    db.DeleteAllParallelRulesSameNet();
    db.DeleteAllParallelRulesAdjacentNet();
    constexpr std::int32_t kTh = 25400; // nm
    for (int k = 1; k <= kRules; ++k) {
        CZuzOroriDBParallelRulesSameNet same;
        db.NewParallelRulesSameNet(same, 10 * k * kTh, (1000 + 10 * k) * kTh, 3);
        CZuzOroriDBParallelRulesAdjacentNet adjacent;
        db.NewParallelRulesAdjacentNet(adjacent, 10 * k * kTh, (1000 + 10 * k) * kTh, 3);
    }
}

dialog::CZuzOroriDlg* OpenDialog(int nets) {
    benchsupport::LoadDatabases(DesignFolder(nets), StoreRules);
    return benchsupport::OpenDialog();
}

void CloseDialog(dialog::CZuzOroriDlg* dlg) {
    benchsupport::CloseDialog(dlg);
}

// A sort on the Net Order page (outside the timing) makes the page stale;
// showing it refills every row, and the Crosstalk page reloads its tables.
void FillPage(benchmark::State& state, int tab) {
    auto* dlg = OpenDialog(static_cast<int>(state.range(0)));
    auto& sheet = dlg->GetNetRulesPage().GetInnerSheet();
    sheet.ClickTab(tab);
    for (auto _ : state) {
        state.PauseTiming();
        sheet.ClickTab(0);
        dlg->GetGridState().ActiveGrid->UserClick(0, 2, MK_LBUTTON);
        state.ResumeTiming();
        sheet.ClickTab(tab);
    }
    const auto& rules = dlg->GetNetRulesPage().GetCrosstalkPage().GetSameLayerRules();
    if (tab == kCrosstalkTab && rules.GetRowCount() != kRules) {
        state.SkipWithError("the rule tables were not loaded");
    }
    CloseDialog(dlg);
}

void BM_FillCrosstalkPage(benchmark::State& state) {
    FillPage(state, kCrosstalkTab);
}
void BM_FillOtherPage(benchmark::State& state) {
    FillPage(state, kOtherTab);
}

// One typed value accepted for every row, all rows selected.
void EditEverySelectedRow(benchmark::State& state, int tab, NetPage page, int col,
                          const char* first, const char* second) {
    auto* dlg = OpenDialog(static_cast<int>(state.range(0)));
    dlg->GetNetRulesPage().GetInnerSheet().ClickTab(tab);
    CKtGridCtrl& grid = *dlg->GetGridState().GetGrid(page);
    grid.SelectAllItems(1);
    dlg->GetGridState().CountSelectedRows(grid);
    int round = 0;
    for (auto _ : state) {
        grid.UserBeginEdit(1, col);
        grid.UserTypeText(++round % 2 ? first : second);
        if (grid.UserCommitEdit() != GridCommitResult::Accepted) {
            state.SkipWithError("refused");
            break;
        }
    }
    CloseDialog(dlg);
}

void BM_EditEveryRowCrosstalk(benchmark::State& state) {
    EditEverySelectedRow(state, kCrosstalkTab, NetPage::Crosstalk, 4, "1.5", "2");
}
void BM_EditEveryRowOther(benchmark::State& state) {
    EditEverySelectedRow(state, kOtherTab, NetPage::Other, 3, "12", "2.5 mm");
}

void BM_SaveParallelRulesOnPage(benchmark::State& state) {
    auto* dlg = OpenDialog(static_cast<int>(state.range(0)));
    dlg->GetNetRulesPage().GetInnerSheet().ClickTab(kCrosstalkTab);
    auto& page = dlg->GetNetRulesPage().GetCrosstalkPage();
    for (auto _ : state) {
        page.SaveParallelRules();
    }
    CloseDialog(dlg);
}

} // namespace

BENCHMARK(BM_FillCrosstalkPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillOtherPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditEveryRowCrosstalk)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditEveryRowOther)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveParallelRulesOnPage)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
