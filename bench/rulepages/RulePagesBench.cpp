// The Crosstalk and Other pages on the demo design at 10,000 and 100,000
// nets, with 1,000 rules in each parallelism-rule table: filling each page
// when it is shown after a sort elsewhere, an edit applied to every selected
// row, and the save's SaveParallelRules.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/DemoDesign.h"
#include "pages/rules/CrosstalkPage.h"
#include "platform/MessageBox.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/EventLoop.h"

namespace {

namespace fs = std::filesystem;
using dialog::NetPage;

constexpr int kRules = 1000;
constexpr int kCrosstalkTab = 2;
constexpr int kOtherTab = 3;

const std::string& DesignFolder(int nets) {
    static std::map<int, std::string> folders;
    auto it = folders.find(nets);
    if (it != folders.end()) {
        return it->second;
    }
    const fs::path dir =
        fs::temp_directory_path() /
        ("netprops_bench_rulepages_" + std::to_string(::getpid()) + "_" + std::to_string(nets));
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
    const std::string dir = DesignFolder(nets);
    auto& host = app::HostState();
    host.HostMode = "-KTPCB";
    host.ReadOnly = false;
    host.ZuzOroriDbPath = dir + "/ZuzOroriDB.npr";
    host.WorkingCopyPath = host.ZuzOroriDbPath + ".tmp";
    host.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
    host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0);
    host.NetCount = host.ZuzOroriDb->GetNetCount();
    StoreRules(*host.ZuzOroriDb);
    host.JobPrefsDb = std::make_unique<CJobPrefsDB>();
    host.JobPrefsDb->Load((dir + "/JobPrefsDB.jpf").c_str(), 0);
    host.NetClassDb = std::make_unique<CNetClassDB>();
    long error = 0;
    host.NetClassDb->Load(error, (dir + "/NetClassDB.ncl").c_str(), 0, 0);
    host.NetClassDbLoaded = true;
    auto* dlg = new dialog::CZuzOroriDlg();
    dlg->SetModeless(true);
    dlg->Create();
    return dlg;
}

void CloseDialog(dialog::CZuzOroriDlg* dlg) {
    dlg->DestroyWindow();
    EventLoop().DeliverPosted();
    auto& host = app::HostState();
    host.ZuzOroriDb.reset();
    host.JobPrefsDb.reset();
    host.NetClassDb.reset();
    platform::HeadlessMessageBoxes().Clear();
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
