// Opening the Net Properties dialog against loading its database alone, and
// the dialog's bulk operations, on demo designs of 10,000 and 100,000 nets.
// Each operation runs on a modeless dialog through the headless driver, as a
// person's click would.
#include "components/db/ZuzOroriDB.h"
#include "frontends/headless/Driver.h"
#include "frontends/headless/GridDriver.h"
#include "interchange/DemoDesign.h"
#include "zuzorori/Zuzorori.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        char tmpl[] = "/tmp/bench_app.XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        std::string dir = made ? made : "/tmp";
        // Window placements of these runs stay out of the user's registry.
        ::setenv("NETPROPS_CONFIG_HOME", (dir + "/config").c_str(), 1);
        return dir;
    }();
    return folder;
}

const std::string& Design(long nets) {
    static std::map<long, std::string> made;
    auto it = made.find(nets);
    if (it == made.end()) {
        const std::string dir = Folder() + "/d" + std::to_string(nets);
        std::string error;
        if (interchange::WriteDemo(dir, nets, interchange::kDemoDefaultSeed, error) !=
            interchange::DesignResult::Ok) {
            std::fprintf(stderr, "setup: %s\n", error.c_str());
            std::abort();
        }
        it = made.emplace(nets, dir + "/ZuzOroriDB.npr").first;
    }
    return it->second;
}

void BM_LoadDatabase(benchmark::State& state) {
    const std::string& path = Design(state.range(0));
    for (auto _ : state) {
        CZuzOroriDB db;
        if (db.Load(path.c_str(), 0) != 0) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(db.GetNetCount());
    }
}

// Start-up loads, the Net Order fill and the class names; the window's
// destruction is not counted.
void BM_OpenDialog(benchmark::State& state) {
    const std::string& path = Design(state.range(0));
    headless::CHeadlessFrontEnd frontEnd;
    CZuzororiApp app(nullptr);
    for (auto _ : state) {
        if (!app.Create(path.c_str(), "-KTPCB", nullptr, nullptr, 0)) {
            state.SkipWithError("the dialog did not open");
            break;
        }
        state.PauseTiming();
        app.DestroyWindow();
        frontEnd.Loop().RunUntilIdle();
        state.ResumeTiming();
    }
}

// A modeless dialog on the design for one benchmark.
struct OpenDialog {
    explicit OpenDialog(long nets) : app(nullptr) {
        ok = app.Create(Design(nets).c_str(), "-KTPCB", nullptr, nullptr, 0) != nullptr;
    }
    ~OpenDialog() {
        app.DestroyWindow();
        frontEnd.Loop().RunUntilIdle();
    }
    headless::CGridDriver Grid(const std::string& page) {
        return *headless::CGridDriver::Find(driver, page);
    }
    headless::CHeadlessFrontEnd frontEnd;
    headless::CHeadlessDriver driver{frontEnd};
    CZuzororiApp app;
    bool ok = false;
    // False, with the benchmark marked as failed, when the dialog did not open.
    bool Opened(benchmark::State& state) {
        if (!ok) {
            state.SkipWithError("the dialog did not open");
        }
        return ok;
    }
};

void BM_HeaderSort(benchmark::State& state) {
    OpenDialog dlg(state.range(0));
    if (!dlg.Opened(state)) {
        return;
    }
    auto grid = dlg.Grid("Net Order");
    for (auto _ : state) {
        grid.ClickHeader(2);
    }
}

// Showing another page after a sort: its rows are refilled in the new order.
void BM_PageSwitchWithResync(benchmark::State& state) {
    OpenDialog dlg(state.range(0));
    if (!dlg.Opened(state)) {
        return;
    }
    dlg.driver.SwitchTab("Other"); // built once, outside the figures
    dlg.driver.SwitchTab("Net Order");
    auto grid = dlg.Grid("Net Order");
    for (auto _ : state) {
        state.PauseTiming();
        grid.ClickHeader(2);
        state.ResumeTiming();
        dlg.driver.SwitchTab("Other");
        state.PauseTiming();
        dlg.driver.SwitchTab("Net Order");
        state.ResumeTiming();
    }
}

// A name held by no net: the search runs through every row.
void BM_FindNet(benchmark::State& state) {
    OpenDialog dlg(state.range(0));
    if (!dlg.Opened(state)) {
        return;
    }
    for (auto _ : state) {
        dlg.driver.Type("Find net", "*NO_SUCH_NET*");
        dlg.driver.Press("Find");
    }
}

// The first search after a header sort: the names the search reads are
// gathered again in the new row order. The sort itself is not counted.
void BM_FindAfterSort(benchmark::State& state) {
    OpenDialog dlg(state.range(0));
    if (!dlg.Opened(state)) {
        return;
    }
    auto grid = dlg.Grid("Net Order");
    for (auto _ : state) {
        state.PauseTiming();
        grid.ClickHeader(2);
        state.ResumeTiming();
        dlg.driver.Type("Find net", "*NO_SUCH_NET*");
        dlg.driver.Press("Find");
    }
}

// A click on the first row and a Shift-click on the last.
void BM_SelectAll(benchmark::State& state) {
    OpenDialog dlg(state.range(0));
    if (!dlg.Opened(state)) {
        return;
    }
    auto grid = dlg.Grid("Net Order");
    const int rows = grid.Grid().GetRowCount();
    for (auto _ : state) {
        grid.Click(1, 2);
        grid.Click(rows, 2, MK_SHIFT);
    }
}

// Every row selected, then an existing class chosen for all of them.
void BM_ClassToAllRows(benchmark::State& state) {
    OpenDialog dlg(state.range(0));
    if (!dlg.Opened(state)) {
        return;
    }
    auto grid = dlg.Grid("Net Order");
    const int rows = grid.Grid().GetRowCount();
    grid.Click(1, 2);
    grid.Click(rows, 2, MK_SHIFT);
    bool flip = false;
    for (auto _ : state) {
        grid.Choose(1, 1, flip ? "(Default)" : "CLK");
        flip = !flip;
    }
}

BENCHMARK(BM_LoadDatabase)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDialog)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeaderSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageSwitchWithResync)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindAfterSort)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassToAllRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
