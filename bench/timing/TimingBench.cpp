// The Timing page on the demo design at 10,000 and 100,000 nets: its fill
// (the row fills, then the pair and group columns), and the edits that reach
// many rows: a maximum typed with every row selected, a match set typed for
// 1,000 nets, and the pair cell emptied for 10,000 selected nets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDialog.h"
#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "pages/rules/NetRulesPage.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kTimingTab = 1;

const std::string& DesignFolder(int nets) {
    return benchsupport::DesignFolder("timing", nets);
}

// The dialog on the demo design with the Timing page shown and units in th.
struct COpenTiming {
    explicit COpenTiming(int nets) {
        benchsupport::LoadDatabases(DesignFolder(nets));
        dlg = benchsupport::OpenDialog();
        dlg->GetNetRulesPage().GetInnerSheet().ClickTab(kTimingTab);
    }
    ~COpenTiming() { benchsupport::CloseDialog(dlg); }
    dialog::CNetGridState& State() { return dlg->GetGridState(); }
    CKtGridCtrl& Grid() { return *State().GetGrid(dialog::NetPage::Timing); }
    CKtGridCtrl& NetOrderGrid() { return *State().GetGrid(dialog::NetPage::NetOrder); }
    pages::CTimingPage& Page() { return dlg->GetNetRulesPage().GetTimingPage(); }
    // Types the text into the cell and commits it, as a person does.
    void Type(int row, int col, const std::string& text) {
        CKtGridCtrl& grid = Grid();
        grid.UserBeginEdit(row, col);
        grid.UserTypeText(text);
        if (grid.UserCommitEdit() != GridCommitResult::Accepted) {
            grid.UserCancelEdit();
        }
    }
    void Select(const std::vector<int>& rows) {
        Grid().SelectAllItems(0);
        for (int r : rows) {
            Grid().SetItemSelected(r, -1, 1);
        }
        State().CountSelectedRows(Grid());
    }

    dialog::CZuzOroriDlg* dlg = nullptr;
};

// The whole fill of the Timing grid, as a page switch after a sort runs it.
void BM_TimingFill(benchmark::State& state) {
    COpenTiming open(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        open.State().ResyncGrid(&open.NetOrderGrid(), &open.Grid());
    }
}

// The row fills alone: columns 1 and 2, the maximum, and emptied 4 to 6.
void BM_TimingRowFills(benchmark::State& state) {
    COpenTiming open(static_cast<int>(state.range(0)));
    CKtGridCtrl& source = open.NetOrderGrid();
    const int rows = source.GetRowCount();
    for (auto _ : state) {
        for (int r = 1; r <= rows; ++r) {
            open.State().FillRow(open.Page(), r, *dialog::CNetGridState::RecordOf(source, r));
        }
        state.PauseTiming();
        open.Page().FillDiffPairColumn();
        open.Page().FillGroupColumns();
        state.ResumeTiming();
    }
}

// The pair and group columns after the row fills they follow.
void BM_TimingPairAndGroupColumns(benchmark::State& state) {
    COpenTiming open(static_cast<int>(state.range(0)));
    CKtGridCtrl& source = open.NetOrderGrid();
    const int rows = source.GetRowCount();
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 1; r <= rows; ++r) {
            open.State().FillRow(open.Page(), r, *dialog::CNetGridState::RecordOf(source, r));
        }
        state.ResumeTiming();
        open.Page().FillDiffPairColumn();
        open.Page().FillGroupColumns();
    }
}

// A maximum typed with every row selected: each row and its group written.
void BM_TimingMaxEditAllRows(benchmark::State& state) {
    COpenTiming open(static_cast<int>(state.range(0)));
    open.Grid().SelectAllItems(1);
    open.State().CountSelectedRows(open.Grid());
    int round = 0;
    for (auto _ : state) {
        open.Type(1, 3, ++round % 2 ? "10 th" : "12 th");
        state.PauseTiming();
        platform::HeadlessMessageBoxes().Clear();
        state.ResumeTiming();
    }
}

// A new match set typed for 1,000 nets spread over the grid: each joins the
// group and takes the edited row's maximum.
void BM_TimingMatchSet1000Nets(benchmark::State& state) {
    COpenTiming open(static_cast<int>(state.range(0)));
    const int rows = open.Grid().GetRowCount();
    std::vector<int> chosen;
    for (int i = 0; i < 1000; ++i) {
        chosen.push_back(1 + static_cast<int>(static_cast<long long>(i) * rows / 1000));
    }
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open.Select(chosen);
        open.Grid().SetItem("5 th", chosen.front(), 3);
        platform::HeadlessMessageBoxes().Clear();
        state.ResumeTiming();
        open.Type(chosen.front(), 4, ++round % 2 ? "4001" : "4002");
    }
}

// The pair cell emptied for 10,000 selected nets: each leaves its pair. The
// pairs come back between the runs.
void BM_TimingPairRemoval10000Nets(benchmark::State& state) {
    COpenTiming open(static_cast<int>(state.range(0)));
    CZuzOroriDB& db = *app::HostState().ZuzOroriDb;
    struct Pair {
        long number;
        std::string first, second;
    };
    std::vector<Pair> pairs;
    {
        CZuzOroriDBDiffPair pair;
        Pair p;
        for (int first = 1; db.GetNextDiffPair(pair, p.number, p.first, p.second, first) == 0;
             first = 0) {
            pairs.push_back(p);
        }
    }
    std::vector<int> chosen;
    for (int r = 1; r <= 10000 && r <= open.Grid().GetRowCount(); ++r) {
        chosen.push_back(r);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const Pair& p : pairs) {
            CZuzOroriDBDiffPair pair;
            db.NewDiffPair(pair, p.number, p.first, p.second, 0);
        }
        open.Page().FillDiffPairColumn();
        open.Select(chosen);
        state.ResumeTiming();
        open.Type(chosen.front(), 6, "");
    }
    state.counters["pairs"] = static_cast<double>(pairs.size());
}

} // namespace

BENCHMARK(BM_TimingFill)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimingRowFills)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimingPairAndGroupColumns)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimingMaxEditAllRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimingMatchSet1000Nets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimingPairRemoval10000Nets)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
