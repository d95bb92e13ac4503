// The Net Order page's work for one net on designs of 1,000 and 100,000
// nets: filling the pin lists of a 100-pin custom net, moving all its pins
// into the forced order and back, and committing its forced order to the
// formula engine. None of these may grow with the design; the push of the
// net order, which walks every row, grows with it in proportion.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/DemoDesign.h"
#include "platform/MessageBox.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/EventLoop.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNetName = "BENCH_ORDER_100";
constexpr int kPins = 100;

const std::string& DesignFolder(int nets) {
    static std::map<int, std::string> folders;
    if (auto it = folders.find(nets); it != folders.end()) {
        return it->second;
    }
    const fs::path dir =
        fs::temp_directory_path() /
        ("netprops_bench_netorder_" + std::to_string(::getpid()) + "_" + std::to_string(nets));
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

// The dialog open on the demo design with one more net: custom, unordered,
// with 100 pins (one source, the rest loads), selected alone.
class CNetOrderSession {
public:
    explicit CNetOrderSession(int nets) {
        const std::string dir = DesignFolder(nets);
        auto& host = app::HostState();
        host.HostMode = "-KTPCB";
        host.ZuzOroriDbPath = dir + "/ZuzOroriDB.npr";
        host.WorkingCopyPath = host.ZuzOroriDbPath + ".tmp";
        host.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
        host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0);
        CZuzOroriDBNet net;
        host.ZuzOroriDb->NewNet(net, kNetName, "(Default)");
        for (int p = 1; p <= kPins; ++p) {
            CZuzOroriDBPin pin;
            net.NewPin(pin, "UB" + std::to_string(p), "1", p == 1 ? "S" : "L");
        }
        net.SetOrderTypeForce();
        net.SetOrderTypeOrdered(0);
        host.NetCount = host.ZuzOroriDb->GetNetCount();
        host.JobPrefsDb = std::make_unique<CJobPrefsDB>();
        host.JobPrefsDb->Load((dir + "/JobPrefsDB.jpf").c_str(), 0);
        host.NetClassDb = std::make_unique<CNetClassDB>();
        long error = 0;
        host.NetClassDb->Load(error, (dir + "/NetClassDB.ncl").c_str(), 0, 0);
        host.NetClassDbLoaded = true;
        m_engine = NewFormulaEngine();
        host.FormulaEngine = m_engine.get();
        m_dlg = new dialog::CZuzOroriDlg();
        m_dlg->SetModeless(true);
        m_dlg->Create();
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
    ~CNetOrderSession() {
        m_dlg->DestroyWindow();
        EventLoop().DeliverPosted();
        auto& host = app::HostState();
        host.FormulaEngine = nullptr;
        host.ZuzOroriDb.reset();
        host.JobPrefsDb.reset();
        host.NetClassDb.reset();
        platform::HeadlessMessageBoxes().Clear();
    }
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
