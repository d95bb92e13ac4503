// Opening the "Net Properties" dialog on the demo design against loading its
// databases alone, and the grid operations a person runs on every net: a
// header sort, a page switch that refills the rows, a find, select-all and a
// class applied to all rows. Each runs at 10,000 and 100,000 nets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDialog.h"
#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "platform/MessageBox.h"

namespace {

// One design folder per size, written once per run.
const std::string& DesignFolder(int nets) {
    return benchsupport::DesignFolder("dialog", nets);
}

void LoadDatabases(int nets) {
    benchsupport::LoadDatabases(DesignFolder(nets));
}

dialog::CZuzOroriDlg* OpenDialog(int nets) {
    LoadDatabases(nets);
    return benchsupport::OpenDialog();
}

void CloseDialog(dialog::CZuzOroriDlg* dlg) {
    benchsupport::CloseDialog(dlg);
}

void BM_LoadDatabases(benchmark::State& state) {
    const int nets = static_cast<int>(state.range(0));
    DesignFolder(nets);
    for (auto _ : state) {
        LoadDatabases(nets);
        benchmark::DoNotOptimize(app::HostState().NetCount);
    }
}

void BM_OpenDialog(benchmark::State& state) {
    const int nets = static_cast<int>(state.range(0));
    DesignFolder(nets);
    for (auto _ : state) {
        auto* dlg = OpenDialog(nets);
        state.PauseTiming();
        CloseDialog(dlg);
        state.ResumeTiming();
    }
}

// Runs `op` on an open dialog; the dialog is built outside the timing.
template <class Op> void OnOpenDialog(benchmark::State& state, Op op) {
    const int nets = static_cast<int>(state.range(0));
    auto* dlg = OpenDialog(nets);
    for (auto _ : state) {
        op(*dlg, state);
    }
    CloseDialog(dlg);
}

void BM_HeaderSort(benchmark::State& state) {
    OnOpenDialog(state, [](dialog::CZuzOroriDlg& dlg, benchmark::State&) {
        dlg.GetGridState().GetGrid(dialog::NetPage::NetOrder)->UserClick(0, 2, MK_LBUTTON);
    });
}

void BM_PageSwitchWithResync(benchmark::State& state) {
    int next = 1;
    OnOpenDialog(state, [&](dialog::CZuzOroriDlg& dlg, benchmark::State& s) {
        s.PauseTiming();
        // A sort on the page shown makes the other page stale.
        auto& sheet = dlg.GetNetRulesPage().GetInnerSheet();
        auto* shown = dlg.GetGridState().ActiveGrid;
        shown->UserClick(0, 2, MK_LBUTTON);
        s.ResumeTiming();
        sheet.ClickTab(next);
        next = next == 1 ? 0 : 1;
    });
}

void BM_FindLastNet(benchmark::State& state) {
    std::string pattern;
    OnOpenDialog(state, [&](dialog::CZuzOroriDlg& dlg, benchmark::State&) {
        if (pattern.empty()) {
            auto* grid = dlg.GetGridState().GetGrid(dialog::NetPage::NetOrder);
            pattern = "*" + grid->GetItemString(grid->GetRowCount(), 2);
        }
        dlg.GetGridState().FindPositionRules = 0;
        benchmark::DoNotOptimize(dlg.GetGridState().FindNet(pattern, dialog::FindScope::NetRules));
    });
}

void BM_SelectAll(benchmark::State& state) {
    OnOpenDialog(state, [](dialog::CZuzOroriDlg& dlg, benchmark::State&) {
        auto* grid = dlg.GetGridState().GetGrid(dialog::NetPage::NetOrder);
        grid->SelectAllItems(1);
        dlg.GetGridState().ShowSelectionStatus(*grid);
    });
}

void BM_ApplyClassToAllRows(benchmark::State& state) {
    int round = 0;
    OnOpenDialog(state, [&](dialog::CZuzOroriDlg& dlg, benchmark::State& s) {
        s.PauseTiming();
        auto* grid = dlg.GetGridState().GetGrid(dialog::NetPage::NetOrder);
        grid->SelectAllItems(1);
        dlg.GetGridState().CountSelectedRows(*grid);
        platform::HeadlessMessageBoxes().Clear();
        s.ResumeTiming();
        dlg.GetGridState().ApplyNetClass(*grid, ++round % 2 ? "CLK" : "DDR");
    });
}

} // namespace

BENCHMARK(BM_LoadDatabases)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSwitchWithResync)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindLastNet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyClassToAllRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
