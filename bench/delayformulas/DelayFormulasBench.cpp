// Benchmarks of the Delay Formulas page: activating it with many listed
// custom nets of up to 20 pins, and one formula typed with "Resolve Formulas
// When Entered" on a large design (the engine's incremental solve).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/HostState.h"
#include "components/db/FormulaEngineRows.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/Design.h"
#include "interchange/DesignFiles.h"
#include "platform/MessageBox.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/EventLoop.h"

namespace {

namespace fs = std::filesystem;

// `nets` custom, ordered nets of 2 to 20 pins (every fifth pin branches from
// the source) with a formula on every pin but the source, in the pins and in
// the engine's state.
interchange::CDesign FormulaDesign(int nets) {
    interchange::CDesign design;
    design.netClasses.push_back({"(Master)", {"(Default)"}});
    design.tolerances.timeNs = 0.1;
    for (int n = 1; n <= nets; ++n) {
        interchange::CDesignNet net;
        net.name = "NET" + std::to_string(n);
        net.topology = interchange::DesignTopology::Custom;
        net.ordered = true;
        const int pins = 2 + n % 19;
        std::vector<zdbformula::COrderedPin> ordered;
        CFormulaEngineNet engineNet;
        engineNet.name = net.name;
        long column = 0;
        for (int p = 1; p <= pins; ++p) {
            interchange::CDesignPin pin;
            pin.ref = "U" + std::to_string(p);
            pin.pin = std::to_string(n);
            pin.type = p == 1 ? "S" : "L";
            pin.order = p;
            pin.from = p > 2 && p % 5 == 0 ? 1 : p - 1;
            column += pin.from != p - 1 ? 2 : 1;
            if (p > 1) {
                pin.formula = "+0.1ns";
                engineNet.cells.push_back({column, pin.formula});
            }
            net.pins.push_back(pin);
            ordered.push_back({pin.type, pin.ref, pin.pin, pin.order, pin.from});
        }
        engineNet.pinEntries = zdbformula::PinEntries(ordered);
        design.formulaEngine.netOrder.push_back(net.name);
        design.formulaEngine.nets.push_back(std::move(engineNet));
        design.nets.push_back(std::move(net));
    }
    std::sort(
        design.formulaEngine.nets.begin(), design.formulaEngine.nets.end(),
        [](const CFormulaEngineNet& a, const CFormulaEngineNet& b) { return a.name < b.name; });
    return design;
}

const std::string& DesignFolder(int nets) {
    static std::map<int, std::string> folders;
    auto it = folders.find(nets);
    if (it != folders.end()) {
        return it->second;
    }
    const fs::path dir =
        fs::temp_directory_path() /
        ("netprops_bench_formulas_" + std::to_string(::getpid()) + "_" + std::to_string(nets));
    fs::create_directories(dir);
    setenv("NETPROPS_CONFIG_HOME", (dir / "config").c_str(), 1);
    std::string error;
    if (interchange::ImportDesign(FormulaDesign(nets), dir.string(), error) !=
        interchange::DesignResult::Ok) {
        std::fprintf(stderr, "formula design: %s\n", error.c_str());
        std::exit(2);
    }
    return folders[nets] = dir.string();
}

// The dialog open on the design with the host's engine, its Delay Formulas
// tab not shown yet.
struct COpenDialog {
    FormulaEnginePtr engine;
    dialog::CZuzOroriDlg* dlg = nullptr;

    explicit COpenDialog(int nets) {
        const std::string dir = DesignFolder(nets);
        auto& host = app::HostState();
        host.HostMode = "-KTPCB";
        host.ZuzOroriDbPath = dir + "/ZuzOroriDB.npr";
        host.WorkingCopyPath = host.ZuzOroriDbPath + ".tmp";
        std::string error;
        engine = OpenFormulaEngine(host.ZuzOroriDbPath, error);
        host.FormulaEngine = engine.get();
        host.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
        host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0);
        host.NetCount = host.ZuzOroriDb->GetNetCount();
        host.JobPrefsDb = std::make_unique<CJobPrefsDB>();
        host.JobPrefsDb->Load((dir + "/JobPrefsDB.jpf").c_str(), 0);
        host.NetClassDb = std::make_unique<CNetClassDB>();
        long classError = 0;
        host.NetClassDb->Load(classError, (dir + "/NetClassDB.ncl").c_str(), 0, 0);
        host.NetClassDbLoaded = true;
        dlg = new dialog::CZuzOroriDlg();
        dlg->SetModeless(true);
        dlg->Create();
    }
    ~COpenDialog() {
        dlg->DestroyWindow(); // deletes the modeless dialog
        EventLoop().DeliverPosted();
        auto& host = app::HostState();
        host.ZuzOroriDb.reset();
        host.JobPrefsDb.reset();
        host.NetClassDb.reset();
        host.FormulaEngine = nullptr;
        platform::HeadlessMessageBoxes().Clear();
    }
};

// Clicking the "Delay Formulas" tab and back: the page lists every net again.
void BM_ActivateDelayFormulas(benchmark::State& state) {
    COpenDialog open(static_cast<int>(state.range(0)));
    CKtNVTabCtrlSheet& sheet = open.dlg->GetSheet();
    for (auto _ : state) {
        sheet.ClickTab(1);
        state.PauseTiming();
        sheet.ClickTab(0);
        state.ResumeTiming();
    }
    state.counters["rows"] = open.dlg->GetDelayFormulasPage().GetGrid()->GetRowCount();
}

// One formula typed and committed, resolved and loaded at once.
void BM_EnterFormulaResolved(benchmark::State& state) {
    COpenDialog open(static_cast<int>(state.range(0)));
    open.dlg->GetSheet().ClickTab(1);
    CKtGridCtrl& grid = *open.dlg->GetDelayFormulasPage().GetGrid();
    int i = 0;
    for (auto _ : state) {
        const std::string text = "+0." + std::to_string(1 + i++ % 9) + "ns";
        grid.UserBeginEdit(2, 5);
        grid.UserTypeText(text);
        benchmark::DoNotOptimize(grid.UserCommitEdit());
    }
}

} // namespace

BENCHMARK(BM_ActivateDelayFormulas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterFormulaResolved)->Arg(100000)->Unit(benchmark::kMillisecond);
