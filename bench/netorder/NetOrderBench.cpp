// The Net Order page's work for one net on designs of 1,000 and 100,000
// nets: filling the pin lists of a 100-pin custom net, moving all its pins
// into the forced order and back, and committing its forced order to the
// formula engine. None of these may grow with the design; the push of the
// net order, which walks every row, grows with it in proportion.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDialog.h"
#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"

namespace {

constexpr const char* kNetName = "BENCH_ORDER_100";
constexpr int kPins = 100;

const std::string& DesignFolder(int nets) {
    return benchsupport::DesignFolder("netorder", nets);
}

// The dialog open on the demo design with one more net: custom, unordered,
// with 100 pins (one source, the rest loads), selected alone.
class CNetOrderSession {
public:
    explicit CNetOrderSession(int nets) {
        benchsupport::LoadDatabases(DesignFolder(nets), [](CZuzOroriDB& db) {
            CZuzOroriDBNet net;
            db.NewNet(net, kNetName, "(Default)");
            for (int p = 1; p <= kPins; ++p) {
                CZuzOroriDBPin pin;
                net.NewPin(pin, "UB" + std::to_string(p), "1", p == 1 ? "S" : "L");
            }
            net.SetOrderTypeForce();
            net.SetOrderTypeOrdered(0);
        });
        m_engine = NewFormulaEngine();
        app::HostState().FormulaEngine = m_engine.get();
        m_dlg = benchsupport::OpenDialog();
        CKtGridCtrl& grid = Grid();
        for (int r = 1; r <= grid.GetRowCount(); ++r) {
            if (grid.GetItemString(r, 2) == kNetName) {
                m_row = r;
                break;
            }
        }
        grid.SelectAllItems(0);
        grid.SetItemSelected(m_row, -1, 1);
        m_dlg->GetGridState().CountSelectedRows(grid);
    }
    ~CNetOrderSession() { benchsupport::CloseDialog(m_dlg); }
    CKtGridCtrl& Grid() { return *m_dlg->GetGridState().GetGrid(dialog::NetPage::NetOrder); }
    pages::CNetOrderPage& Page() { return m_dlg->GetNetRulesPage().GetNetOrderPage(); }
    dialog::CNetGridState& State() { return m_dlg->GetGridState(); }
    int Row() const { return m_row; }
    // Every pin into the forced order: Source Pins, then Load Pins.
    void MoveAllRight() {
        Page().MoveRight(true);
        Page().MoveRight(true);
    }

private:
    FormulaEnginePtr m_engine;
    dialog::CZuzOroriDlg* m_dlg = nullptr;
    int m_row = 0;
};

void BM_FillPinLists(benchmark::State& state) {
    CNetOrderSession session(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        session.Page().RefreshPinLists(session.Row(), false);
    }
}

void BM_MoveAllPinsRightAndBack(benchmark::State& state) {
    CNetOrderSession session(static_cast<int>(state.range(0)));
    session.Page().RefreshPinLists(session.Row(), false);
    for (auto _ : state) {
        session.MoveAllRight();
        session.Page().MoveLeft(true);
    }
}

void BM_CommitOneNet(benchmark::State& state) {
    CNetOrderSession session(static_cast<int>(state.range(0)));
    session.Page().RefreshPinLists(session.Row(), false);
    session.MoveAllRight();
    // The first refresh pushes the net order and gives every net new to the
    // engine its pins; the commits after it are for this one net.
    session.State().RefreshFormulaOrder();
    for (auto _ : state) {
        session.State().OrderRefreshPending = dialog::kOrderPinsOrNames;
        session.State().RefreshFormulaOrder();
    }
    if (session.State().OrderRefreshPending != 0) {
        state.SkipWithError("the commit did not run");
    }
}

// The one pass that walks every row: the forced, ordered nets to the engine.
void BM_PushNetOrder(benchmark::State& state) {
    CNetOrderSession session(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        session.State().PushNetOrder();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_PushNetOrder)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillPinLists)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveAllPinsRightAndBack)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitOneNet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
