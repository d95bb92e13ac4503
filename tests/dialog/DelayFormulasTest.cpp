// The Delay Formulas page against the host's formula engine and the database
// file: formulas typed and then cancelled are gone from both, applied ones are
// in both, and the default tolerances reach the engine and the file.
#include <fstream>
#include <sstream>

#include "DialogFixture.h"
#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "interchange/DesignFiles.h"
#include "pages/formulas/DelayFormulasPage.h"
#include "suite/dialoglib/Controls.h"

using namespace dialog_test;
using dialog::NetPage;

namespace {

std::string ScenarioDesign() {
    std::ifstream in(std::string(NETPROPS_SOURCE_DIR) + "/tests/scenarios/designs/formulas.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The engine's stored text of a cell by net name ("" when it has none).
std::string StoredText(FormulaDB engine, const char* net, long column) {
    char text[FDB_TEXT_SIZE];
    return fdbGetStoredText(engine, net, column, text) ? std::string(text) : std::string();
}

// The formula of a pin in the database file as it is on disk now.
std::string FormulaInFile(const std::string& dbPath, const char* net, const char* pinName) {
    CZuzOroriDB db;
    if (db.Load(dbPath.c_str(), 1) != zdb::kOk) {
        return "(no database)";
    }
    CZuzOroriDBNet record;
    CZuzOroriDBPin pin;
    std::string formula;
    if (db.GetNetByPCBNetName(net, record) != zdb::kOk || record.GetPin(pinName, pin) != zdb::kOk ||
        pin.GetDelayFormula(formula) != zdb::kOk) {
        return "(no pin)";
    }
    return formula;
}

class DelayFormulasTest : public DialogTest {
protected:
    void OpenOnFormulas() {
        std::string error;
        ASSERT_EQ(interchange::ImportDesignJson(ScenarioDesign(), m_dir.Path(), error),
                  interchange::DesignResult::Ok)
            << error;
        m_dbPath = m_dir.File("ZuzOroriDB.npr");
        m_engine = OpenFormulaEngine(m_dbPath, error);
        ASSERT_TRUE(m_engine) << error;
        app::HostState().FormulaEngine = m_engine.get();
        app::HostState().HostMode = "-KTPCB";
        LoadDatabases();
        ASSERT_TRUE(OpenLoaded());
        ASSERT_TRUE(m_dlg->GetSheet().ClickTab(1).ok);
        ASSERT_EQ(TakeMessages(), std::vector<std::string>{});
    }
    void TearDown() override {
        DialogTest::TearDown();
        app::HostState().FormulaEngine = nullptr;
    }
    // Types a formula into the formula row of listed net n, pin column p.
    GridCommitResult Type(int net, int pinColumn, const std::string& text) {
        CKtGridCtrl& grid = Grid(NetPage::DelayFormulas);
        const int col = pages::CDelayFormulasPage::kIndex + pinColumn;
        if (!grid.UserBeginEdit(2 * net, col)) {
            return GridCommitResult::Ignored;
        }
        grid.UserTypeText(text);
        return grid.UserCommitEdit();
    }

    // Shows the first tab, then this one again.
    void ActivateAgain() {
        ASSERT_TRUE(m_dlg->GetSheet().ClickTab(0).ok);
        ASSERT_TRUE(m_dlg->GetSheet().ClickTab(1).ok);
    }

    FormulaEnginePtr m_engine;
};

TEST_F(DelayFormulasTest, CancelledFormulasLeaveEngineAndFileAsTheyWere) {
    OpenOnFormulas();
    // CLK is listed first but numbered second by the engine: the formula
    // goes to CLK's third pin all the same.
    EXPECT_EQ(Type(1, 3, "+0.2ns"), GridCommitResult::Accepted);
    EXPECT_EQ(StoredText(m_engine.get(), "CLK", 3), "+0.2ns");
    EXPECT_EQ(StoredText(m_engine.get(), "DATA", 2), "+0.5ns");
    Click(ids::IDC_CLOSE);
    DeliverPosted();
    EXPECT_EQ(StoredText(m_engine.get(), "CLK", 3), "");
    EXPECT_EQ(FormulaInFile(m_dbPath, "CLK", "U3-1"), "");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(DelayFormulasTest, AppliedFormulasAreInEngineAndFile) {
    OpenOnFormulas();
    EXPECT_EQ(Type(1, 3, "+0.2ns"), GridCommitResult::Accepted);
    Click(ids::IDC_APPLY);
    EXPECT_EQ(StoredText(m_engine.get(), "CLK", 3), "+0.2ns");
    EXPECT_EQ(FormulaInFile(m_dbPath, "CLK", "U3-1"), "+0.2ns");
    Click(ids::IDC_CLOSE);
    DeliverPosted();
    // The cancel after the apply restores the applied state.
    EXPECT_EQ(StoredText(m_engine.get(), "CLK", 3), "+0.2ns");
    EXPECT_EQ(FormulaInFile(m_dbPath, "CLK", "U3-1"), "+0.2ns");
    std::string error;
    FormulaEnginePtr reopened = OpenFormulaEngine(m_dbPath, error);
    ASSERT_TRUE(reopened) << error;
    EXPECT_EQ(StoredText(reopened.get(), "CLK", 3), "+0.2ns");
}

TEST_F(DelayFormulasTest, TimeToleranceIsStoredInNanosecondsWithUnitCode9) {
    OpenOnFormulas();
    auto& page = m_dlg->GetDelayFormulasPage();
    auto* time = page.GetDlgItemAs<CEdit>(ids::IDC_TIME_TOLERANCE);
    ASSERT_NE(time, nullptr);
    ASSERT_TRUE(time->TypeText("0.1ns").ok);
    Click(ids::IDC_APPLY);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
    double value = 0.0;
    int unitCode = 0;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetDelayFormulaToleranceDelay(value, unitCode),
              zdb::kOk);
    EXPECT_EQ(value, 0.1);
    EXPECT_EQ(unitCode, 9);
    // The engine applies it: CLK's "1ns" pin resolves to 0.9ns..1.1ns.
    fdbSolve(m_engine.get());
    fdbSetOutputMode(m_engine.get(), FDB_OUTPUT_WINDOW);
    char window[FDB_TEXT_SIZE];
    ASSERT_TRUE(fdbGetFormula(m_engine.get(), 2, fdbGetNetNumber(m_engine.get(), "CLK"), window));
    fdbSetOutputMode(m_engine.get(), FDB_OUTPUT_CANONICAL);
    EXPECT_STREQ(window, "0.9ns..1.1ns");
}

// Every cell of two grid rows as text, kind and read-only state, leaving
// out the name and the index (they name and number the pair).
std::vector<std::string> PairCells(CKtGridCtrl& grid, int pair) {
    std::vector<std::string> cells;
    for (int row = 2 * pair - 1; row <= 2 * pair; ++row) {
        for (int col = 1; col <= grid.GetColCount(); ++col) {
            if (col == pages::CDelayFormulasPage::kName ||
                col == pages::CDelayFormulasPage::kIndex) {
                continue;
            }
            const CKtGridCellFormat& format = grid.GetCellFormat(row, col);
            cells.push_back(grid.GetItemString(row, col) + "|" +
                            std::to_string(static_cast<int>(format.kind)) +
                            (format.readOnly ? "|read-only" : "|editable"));
        }
    }
    return cells;
}

TEST_F(DelayFormulasTest, RowsFilledAgainWithOtherNetsShowOnlyThoseNets) {
    OpenOnFormulas();
    CKtGridCtrl& grid = Grid(NetPage::DelayFormulas);
    // CLK (five pin columns), DATA and LEN (two each), by name.
    ASSERT_EQ(grid.GetRowCount(), 6);
    const std::vector<std::string> clk = PairCells(grid, 1);
    const std::vector<std::string> data = PairCells(grid, 2);
    const std::vector<std::string> len = PairCells(grid, 3);
    ASSERT_NE(clk, data);

    CZuzOroriDBNet net;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetNetByPCBNetName("DATA", net), zdb::kOk);
    // DATA renamed to come first: its two columns go into the rows CLK's five
    // filled, CLK's into the rows that held two.
    ASSERT_EQ(net.SetPCBNetName("AAA"), zdb::kOk);
    ActivateAgain();
    ASSERT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(grid.GetItemString(1, pages::CDelayFormulasPage::kName), "AAA");
    EXPECT_EQ(PairCells(grid, 1), data);
    EXPECT_EQ(PairCells(grid, 2), clk);
    EXPECT_EQ(PairCells(grid, 3), len);
    // And back.
    ASSERT_EQ(net.SetPCBNetName("DATA"), zdb::kOk);
    ActivateAgain();
    EXPECT_EQ(PairCells(grid, 1), clk);
    EXPECT_EQ(PairCells(grid, 2), data);
    EXPECT_EQ(PairCells(grid, 3), len);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(DelayFormulasTest, BranchFormulaTypedShowsWhenTheTabIsShownAgain) {
    OpenOnFormulas();
    CKtGridCtrl& grid = Grid(NetPage::DelayFormulas);
    // CLK's pin 4 branches from pin 2: its branch column is the fourth.
    const int branch = pages::CDelayFormulasPage::kIndex + 4;
    ASSERT_EQ(grid.GetItemString(1, branch), "L  U2-1");
    ActivateAgain();
    EXPECT_EQ(grid.GetItemString(2, branch), "(Branch Pin)");
    // Not resolved when entered: the formula reaches the engine alone.
    auto* resolveWhenEntered =
        m_dlg->GetDelayFormulasPage().GetDlgItemAs<CCheckBox>(ids::IDC_RESOLVE_WHEN_ENTERED);
    ASSERT_NE(resolveWhenEntered, nullptr);
    ASSERT_TRUE(resolveWhenEntered->Tick(false).ok);
    ASSERT_EQ(Type(1, 4, "+0.1ns"), GridCommitResult::Accepted)
        << ::testing::PrintToString(TakeMessages());
    ActivateAgain();
    EXPECT_EQ(grid.GetItemString(2, branch), "+0.1ns");
    // Emptied again, the engine's empty cell shows as a branch once more.
    ASSERT_EQ(Type(1, 4, ""), GridCommitResult::Accepted);
    ActivateAgain();
    EXPECT_EQ(grid.GetItemString(2, branch), "(Branch Pin)");
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

TEST_F(DelayFormulasTest, RowsKeptOnlyWhileTheirNetAndTheirCellsStayAsFilled) {
    OpenOnFormulas();
    CKtGridCtrl& grid = Grid(NetPage::DelayFormulas);
    ASSERT_EQ(grid.GetRowCount(), 6);
    auto all = [&] {
        return std::vector<std::vector<std::string>>{PairCells(grid, 1), PairCells(grid, 2),
                                                     PairCells(grid, 3)};
    };
    const std::vector<std::vector<std::string>> filled = all();
    const std::vector<std::string>& clk = filled[0];
    ActivateAgain();
    EXPECT_EQ(all(), filled);

    // A pin changed in the database (as the host or another page changes
    // it) shows, in that net's rows alone.
    CZuzOroriDBNet lenNet;
    CZuzOroriDBPin pin;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetNetByPCBNetName("LEN", lenNet), zdb::kOk);
    ASSERT_EQ(lenNet.GetPin("U9-1", pin), zdb::kOk);
    ASSERT_EQ(pin.SetDelayFormula("3mm"), zdb::kOk);
    ActivateAgain();
    EXPECT_EQ(grid.GetItemString(6, pages::CDelayFormulasPage::kFirstPin + 1), "3mm");
    EXPECT_EQ(PairCells(grid, 1), clk);
    ASSERT_EQ(pin.SetDelayFormula("2mm"), zdb::kOk);
    ActivateAgain();
    EXPECT_EQ(all(), filled);

    // A net no longer ordered leaves the list, and comes back when it is.
    CZuzOroriDBNet dataNet;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetNetByPCBNetName("DATA", dataNet), zdb::kOk);
    ASSERT_EQ(dataNet.SetOrderTypeOrdered(0), zdb::kOk);
    ActivateAgain();
    ASSERT_EQ(grid.GetRowCount(), 4);
    EXPECT_EQ(grid.GetItemString(3, pages::CDelayFormulasPage::kName), "LEN");
    ASSERT_EQ(dataNet.SetOrderTypeOrdered(1), zdb::kOk);
    ActivateAgain();
    ASSERT_EQ(grid.GetRowCount(), 6);
    EXPECT_EQ(all(), filled);

    // A branch's formula, which the engine alone holds, changed there shows
    // too; CLK's fourth pin column is its branch column.
    const long clkNumber = fdbGetNetNumber(m_engine.get(), "CLK");
    ASSERT_TRUE(fdbPutFormula(m_engine.get(), 4, clkNumber, "+0.2ns"));
    ActivateAgain();
    EXPECT_EQ(grid.GetItemString(2, pages::CDelayFormulasPage::kIndex + 4), "+0.2ns");
    ASSERT_TRUE(fdbPutFormula(m_engine.get(), 4, clkNumber, ""));
    ActivateAgain();
    EXPECT_EQ(all(), filled);

    // Cells changed behind the page's back are filled again.
    grid.SetItem("typed over", 2, pages::CDelayFormulasPage::kFirstPin + 1);
    grid.ItemEditReadOnly(4, pages::CDelayFormulasPage::kFirstPin + 1, 1);
    ActivateAgain();
    EXPECT_EQ(all(), filled);

    // A database opened read-only locks every formula cell, and unlocks
    // them again.
    app::HostState().ReadOnly = true;
    ActivateAgain();
    EXPECT_TRUE(grid.GetCellFormat(4, pages::CDelayFormulasPage::kFirstPin + 1).readOnly);
    app::HostState().ReadOnly = false;
    ActivateAgain();
    EXPECT_EQ(all(), filled);
    EXPECT_EQ(TakeMessages(), std::vector<std::string>{});
}

} // namespace
