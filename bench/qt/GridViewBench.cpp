// A 100,000-row grid in the Qt view: opening it, scrolling it a page at a
// time and sorting it, each with the rows drawn (the viewport is painted
// synchronously, so a figure is the cost a person waits for).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScrollBar>
#include <QTableView>
#include <cstdlib>
#include <memory>

#include "components/grid/GridCtrl.h"
#include "frontends/qt/QtFrontEnd.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/DialogTemplate.h"

namespace {

constexpr UINT kBenchDialog = 9700;
constexpr UINT kBenchGrid = 9701;
constexpr int kRows = 100000;

const char* const kTemplate = R"(
dialog 9700 en
caption "Grid bench"
size 470 292
font "MS Shell Dlg" 8
style popup caption resizable visible
control 9701 grid "" 4 4 462 284
end
)";

class CBenchDialog : public CKTDialog {
public:
    CBenchDialog() : CKTDialog(kBenchDialog) {}
    CKtGridCtrl m_grid;

protected:
    bool OnInitDialog() override {
        m_grid.Create(kBenchGrid, this);
        m_grid.SetGridLock(0);
        for (const char* heading : {" Net Class", " Net Name", " Max Length", " Pins"}) {
            m_grid.AddColumn(heading);
        }
        m_grid.SetAllColumnWidthPercentages({25, 35, 25, 15});
        m_grid.ItemEditComboBox([](CKtGridCtrl&, int, int, CKtGridComboList&) {}, -1, 1, 1);
        for (int r = 1; r <= kRows; ++r) {
            m_grid.SetItem("CLASS" + std::to_string(r % 17), r, 1);
            m_grid.SetItem("NET" + std::to_string((r * 7919) % kRows), r, 2);
            m_grid.SetItem(std::to_string(r % 1000) + " th", r, 3);
            m_grid.SetItem(std::to_string(2 + r % 9), r, 4);
        }
        m_grid.SetGridLock(1);
        return true;
    }
};

struct Bench {
    std::unique_ptr<qtfrontend::CQtSession> session;
    CBenchDialog* dialog = nullptr;
    QTableView* view = nullptr;
};

Bench& Shared() {
    // Kept to the end of the process: Qt's platform is gone by the time
    // static objects are destroyed.
    static Bench& bench = *new Bench;
    if (bench.session) {
        return bench;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    AddDialogTemplates(kTemplate, "bench", nullptr);
    bench.session = std::make_unique<qtfrontend::CQtSession>();
    bench.dialog = new CBenchDialog;
    bench.dialog->Create();
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* v = top->findChild<QTableView*>(QStringLiteral("wnd%1").arg(kBenchGrid))) {
            bench.view = v;
        }
    }
    return bench;
}

void Paint(QTableView& view) {
    view.viewport()->repaint();
}

// Opening: the dialog built, the grid filled and its first page drawn.
void BM_OpenGrid100k(benchmark::State& state) {
    Shared();
    for (auto _ : state) {
        auto* dlg = new CBenchDialog;
        dlg->Create();
        QApplication::processEvents();
        QTableView* view = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                if (auto* v =
                        top->findChild<QTableView*>(QStringLiteral("wnd%1").arg(kBenchGrid))) {
                    if (v->model()->rowCount() == kRows && v != Shared().view) {
                        view = v;
                    }
                }
            }
        }
        if (view) {
            Paint(*view);
        }
        dlg->DestroyWindow();
        delete dlg;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenGrid100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// Page Down through the grid: one page of rows drawn per iteration.
void BM_ScrollOnePage(benchmark::State& state) {
    Bench& b = Shared();
    CKtGridCtrl& grid = b.dialog->m_grid;
    const int page = std::max(1, grid.GetVisibleRowCount());
    int top = 1;
    for (auto _ : state) {
        top += page;
        if (top > kRows - page) {
            top = 1;
        }
        grid.UserScroll(top);
        Paint(*b.view);
    }
    state.counters["rows_per_page"] = page;
}
BENCHMARK(BM_ScrollOnePage)->Unit(benchmark::kMicrosecond);

// A jump to anywhere (the scroll bar dragged), then the page drawn.
void BM_ScrollJump(benchmark::State& state) {
    Bench& b = Shared();
    CKtGridCtrl& grid = b.dialog->m_grid;
    unsigned seed = 12345;
    for (auto _ : state) {
        seed = seed * 1103515245u + 12345u;
        grid.UserScroll(1 + static_cast<int>(seed % (kRows - 50)));
        Paint(*b.view);
    }
}
BENCHMARK(BM_ScrollJump)->Unit(benchmark::kMicrosecond);

// A heading click's sort of all 100,000 rows by net name, alternately up and
// down, with the page drawn after it.
void BM_SortByName(benchmark::State& state) {
    Bench& b = Shared();
    CKtGridCtrl& grid = b.dialog->m_grid;
    int order = GRID_SORT_ASCENDING;
    for (auto _ : state) {
        grid.ClearSortInfoArray();
        grid.SetSortInfoArrayKey(2, GRID_SORT_NUMERIC_NOCASE, order);
        grid.MultiKeySortItems();
        Paint(*b.view);
        order = order == GRID_SORT_ASCENDING ? GRID_SORT_DESCENDING : GRID_SORT_ASCENDING;
    }
}
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond);

// One page drawn with nothing changed: the cost of data() for a page.
void BM_PaintOnePage(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        Paint(*b.view);
    }
}
BENCHMARK(BM_PaintOnePage)->Unit(benchmark::kMicrosecond);

} // namespace

#include "interchange/DemoDesign.h"
#include "platform/Files.h"
#include "zuzorori/Zuzorori.h"

namespace {

// The product itself on a design of 100,000 nets: the "Net Properties"
// dialog opened modeless (databases read, Net Order grid filled) and its
// first page drawn; then a page of that grid scrolled and drawn.
struct DemoDialog {
    std::string dir;
    std::string db;
    std::string project;
};

const DemoDialog& Demo100k() {
    static DemoDialog& demo = *new DemoDialog;
    if (!demo.db.empty()) {
        return demo;
    }
    demo.dir = "/tmp/netprops-bench-qt-demo100k";
    demo.db = demo.dir + "/ZuzOroriDB.npr";
    demo.project = demo.dir + "/" + interchange::kDemoProjectFile;
    if (!platform::FileExists(demo.db)) {
        std::string error;
        interchange::WriteDemo(demo.dir, 100000, interchange::kDemoDefaultSeed, error);
    }
    return demo;
}

QTableView* NetOrderView() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible()) {
            if (auto* v = top->findChild<QTableView*>(QStringLiteral("wnd186"))) {
                if (v->isVisible()) {
                    return v;
                }
            }
        }
    }
    return nullptr;
}

void BM_OpenDemoDialog100k(benchmark::State& state) {
    Shared();
    const DemoDialog& demo = Demo100k();
    for (auto _ : state) {
        CZuzororiApp app(nullptr);
        CKTDialog* dlg = app.Create(demo.db.c_str(), "-KTPCB", nullptr, demo.project.c_str(), 0);
        QApplication::processEvents();
        if (QTableView* view = NetOrderView()) {
            Paint(*view);
        }
        state.PauseTiming();
        if (dlg) {
            app.DestroyWindow();
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDemoDialog100k)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ScrollDemoDialog100k(benchmark::State& state) {
    Shared();
    const DemoDialog& demo = Demo100k();
    CZuzororiApp app(nullptr);
    CKTDialog* dlg = app.Create(demo.db.c_str(), "-KTPCB", nullptr, demo.project.c_str(), 0);
    QApplication::processEvents();
    QTableView* view = NetOrderView();
    if (!dlg || !view) {
        state.SkipWithError("the dialog did not open");
        return;
    }
    QScrollBar* bar = view->verticalScrollBar();
    const int page = std::max(1, bar->pageStep());
    for (auto _ : state) {
        // The scroll bar's page step, as a click below its handle does.
        int next = bar->value() + page;
        if (next > bar->maximum()) {
            next = 0;
        }
        bar->setValue(next);
        Paint(*view);
    }
    state.counters["rows"] = view->model()->rowCount();
    app.DestroyWindow();
    QApplication::processEvents();
}
BENCHMARK(BM_ScrollDemoDialog100k)->Unit(benchmark::kMicrosecond);

} // namespace
