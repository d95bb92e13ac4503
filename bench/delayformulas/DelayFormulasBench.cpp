// Benchmarks of the Delay Formulas page: activating it with many listed
// custom nets of up to 20 pins (again with nothing changed, again after a
// net and the engine changed, and for the first time), and one formula typed with
// "Resolve Formulas When Entered" on a large design (the engine's
// incremental solve).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "BenchDialog.h"
#include "app/HostState.h"
#include "components/db/FormulaEngineRows.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/Design.h"
#include "interchange/DesignFiles.h"
#include "platform/MessageBox.h"

namespace {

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
    return benchsupport::DesignFolder(
        "formulas", nets, [](const std::string& dir, int count, std::string& error) {
            return interchange::ImportDesign(FormulaDesign(count), dir, error);
        });
}

// The dialog open on the design with the host's engine, its Delay Formulas
// tab not shown yet.
struct COpenDialog {
    FormulaEnginePtr engine;
    dialog::CZuzOroriDlg* dlg = nullptr;

    explicit COpenDialog(int nets) {
        const std::string dir = DesignFolder(nets);
        std::string error;
        engine = OpenFormulaEngine(dir + "/ZuzOroriDB.npr", error);
        app::HostState().FormulaEngine = engine.get();
        benchsupport::LoadDatabases(dir);
        dlg = benchsupport::OpenDialog();
    }
    ~COpenDialog() {
        benchsupport::CloseDialog(dlg);
        platform::HeadlessMessageBoxes().Clear();
    }
};

// Clicking the "Delay Formulas" tab again after the first tab: the page lists
// every net and fills its rows again. The one-off work of the first
// activation (the rows created, every formula solved for the tool tips) is
// done before the loop and measured below.
void BM_ActivateDelayFormulas(benchmark::State& state) {
    COpenDialog open(static_cast<int>(state.range(0)));
    CKtNVTabCtrlSheet& sheet = open.dlg->GetSheet();
    sheet.ClickTab(1);
    sheet.ClickTab(0);
    for (auto _ : state) {
        sheet.ClickTab(1);
        state.PauseTiming();
        sheet.ClickTab(0);
        state.ResumeTiming();
    }
    state.counters["rows"] = open.dlg->GetDelayFormulasPage().GetGrid()->GetRowCount();
}

// Clicking the tab again after a net's pin formula changed in the database
// and a formula in the engine (as the host changes them): that net's rows
// are filled again and every branch formula is asked of the engine again
// (its change stamp moved); the other cells are passed over.
void BM_ActivateDelayFormulasAfterChanges(benchmark::State& state) {
    COpenDialog open(static_cast<int>(state.range(0)));
    CKtNVTabCtrlSheet& sheet = open.dlg->GetSheet();
    sheet.ClickTab(1);
    sheet.ClickTab(0);
    CZuzOroriDBNet net;
    CZuzOroriDBPin pin;
    app::HostState().ZuzOroriDb->GetNetByPCBNetName("NET7", net);
    net.GetPin("U2-7", pin);
    const long engineNet = fdbGetNetNumber(open.engine.get(), "NET7");
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string text = "+0." + std::to_string(1 + i++ % 9) + "ns";
        pin.SetDelayFormula(text);
        fdbPutFormula(open.engine.get(), 1, engineNet, text.c_str());
        state.ResumeTiming();
        sheet.ClickTab(1);
        state.PauseTiming();
        sheet.ClickTab(0);
        state.ResumeTiming();
    }
}

// The first activation after the dialog opened.
void BM_FirstActivationDelayFormulas(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<COpenDialog>(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        open->dlg->GetSheet().ClickTab(1);
        state.PauseTiming();
        open.reset();
        state.ResumeTiming();
    }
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
BENCHMARK(BM_ActivateDelayFormulasAfterChanges)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstActivationDelayFormulas)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnterFormulaResolved)->Arg(100000)->Unit(benchmark::kMillisecond);
