// Opening the "Net Properties" dialog on the demo design against loading its
// databases alone, and the grid operations a person runs on every net: a
// header sort, a page switch that refills the rows, a find, select-all and a
// class applied to all rows. Each runs at 10,000 and 100,000 nets.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/DemoDesign.h"
#include "platform/MessageBox.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/EventLoop.h"

namespace {

namespace fs = std::filesystem;

// One design folder per size, written once per run.
const std::string& DesignFolder(int nets) {
    static std::map<int, std::string> folders;
    auto it = folders.find(nets);
    if (it != folders.end()) {
        return it->second;
    }
    const fs::path dir =
        fs::temp_directory_path() /
        ("netprops_bench_dialog_" + std::to_string(::getpid()) + "_" + std::to_string(nets));
    fs::create_directories(dir);
    setenv("NETPROPS_CONFIG_HOME", (dir / "config").c_str(), 1);
    std::string error;
    if (interchange::WriteDemo(dir.string(), nets, interchange::kDemoDefaultSeed, error) !=
        interchange::DesignResult::Ok) {
        std::fprintf(stderr, "demo design: %s\n", error.c_str());
        std::exit(2);
    }
    return folders[nets] = dir.string();
}

void LoadDatabases(int nets) {
    const std::string dir = DesignFolder(nets);
    auto& host = app::HostState();
    host.HostMode = "-KTPCB";
    host.ZuzOroriDbPath = dir + "/ZuzOroriDB.npr";
    host.WorkingCopyPath = host.ZuzOroriDbPath + ".tmp";
    host.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
    host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0);
    host.NetCount = host.ZuzOroriDb->GetNetCount();
    host.JobPrefsDb = std::make_unique<CJobPrefsDB>();
    host.JobPrefsDb->Load((dir + "/JobPrefsDB.jpf").c_str(), 0);
    host.NetClassDb = std::make_unique<CNetClassDB>();
    long error = 0;
    host.NetClassDb->Load(error, (dir + "/NetClassDB.ncl").c_str(), 0, 0);
    host.NetClassDbLoaded = true;
}

dialog::CZuzOroriDlg* OpenDialog(int nets) {
    LoadDatabases(nets);
    auto* dlg = new dialog::CZuzOroriDlg();
    dlg->SetModeless(true);
    dlg->Create();
    return dlg;
}

void CloseDialog(dialog::CZuzOroriDlg* dlg) {
    dlg->DestroyWindow(); // deletes the modeless dialog
    EventLoop().DeliverPosted();
    auto& host = app::HostState();
    host.ZuzOroriDb.reset();
    host.JobPrefsDb.reset();
    host.NetClassDb.reset();
    platform::HeadlessMessageBoxes().Clear();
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
