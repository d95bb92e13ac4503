#pragma once
// The "Delay Formulas" page: two rows per net and one column per pin of the
// custom, ordered nets, with formulas checked and resolved by the formula
// engine; beside it the variables "A".."Z" and the default tolerances.
#include <cstdint>
#include <string>
#include <vector>

#include "components/db/ZuzOroriDBRecords.h"
#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "dialogs/NetPropertiesIds.h"
#include "suite/dialoglib/TabCtrl.h"
#include "zuzorori/FormulaDB.h"

namespace pages {

using ids::IDC_FORMULAS_GRID;

// The heading of pin column `index` (1 = the grid's column 4): "A".."Z",
// "AA", "AB"... right-aligned in three characters and a space after them.
std::string PinColumnHeading(int index);

class CDelayFormulasPage : public CKtNVTabCtrlPage, public dialog::INetGridPage {
public:
    // Columns 1 to 3 of the formula grid; the pin columns follow.
    enum Column { kClass = 1, kName, kIndex, kFirstPin };

    explicit CDelayFormulasPage(dialog::CNetGridState& state);

    dialog::NetPage GetNetPage() const override { return dialog::NetPage::DelayFormulas; }
    CKtGridCtrl* GetGrid() override { return m_grid.IsWindow() ? &m_grid : nullptr; }
    bool OwnsGrid(const CKtGridCtrl& grid) const override { return &grid == &m_variables; }
    dialog::ChangeFlag GetOwnedGridChangeFlag() const override {
        return dialog::DelayFormulasChanged;
    }

    bool OnSetActive() override;
    bool OnKillActive() override;

    // Stores the tolerance fields the user changed in the engine and the
    // database; refusals are shown here and stop the tolerance save only.
    void SaveDefaultTolerances();
    // Solves every formula; with `load`, the canonical texts of the changed
    // nets go into their pins and their rows are filled again. False when
    // the engine reported a problem (shown, nothing loaded).
    bool ResolveFormulas(bool load);

    // The engine's number of listed net n (0 when the engine does not number it).
    long EngineNetNumber(int listedNet) const;
    int GetListedNetCount() const { return static_cast<int>(m_nets.size()); }
    CKtGridCtrl& GetVariablesGrid() { return m_variables; }

protected:
    bool OnInitDialog() override;

private:
    // Activation.
    int CountPinColumns(CZuzOroriDBNet& net, bool& consistent);
    void RenumberInconsistentOrder(CZuzOroriDBNet& net);
    void BuildColumns(int pinColumns);
    void FillDelayRows(CZuzOroriDBNet& net, int listedNet);
    // What row pair `index` needs for the net now listed at it: nothing when
    // it still holds what its last fill put there, its branch formulas alone
    // when only the engine changed since, or a fill.
    enum class PairNeeds { Nothing, BranchFormulas, Fill };
    PairNeeds WhatPairNeeds(size_t index, FormulaDB engine, unsigned long long engineStamp) const;
    // The formula cells of the branch columns FillDelayRows found (m_branchColumns).
    void FillBranchFormulas(CZuzOroriDBNet& net, int listedNet);

    // The formula grid's callbacks.
    int ValidateFormula(int row, int col, std::string& text);
    int OnLButtonDown(int row, int col);
    int OnNavigate(UINT key, int row, int col);
    int OnHit(int row, int col, int row2, int col2);
    int OnScroll(int newTopRow);
    std::string ToolTipOf(int row, int col) const;
    void MarkPageChanged();
    void OnResolveNow();
    void OnResolveWhenEntered();
    void OnFind();
    void OpenSyntaxHelp();

    // Variables and tolerances (FormulaVariables.cpp).
    void SetUpVariables();
    void LockVariablesOfComponents();
    void FillVariables();
    int ValidateVariable(int row, int col, std::string& text);
    void ShowTolerances();
    void OnToleranceEdited(UINT id);
    bool SaveTimeTolerance();
    bool SaveDistanceTolerance();

    dialog::CNetGridState& m_state;
    CKtGridCtrl m_grid;
    CKtGridCtrl m_variables;
    HWND m_initialisedFor = 0;
    // The net grid the nets were listed from: active again when the page is left.
    CKtGridCtrl* m_sourceGrid = nullptr;

    // Listed net n (1-based) is m_nets[n - 1]; its last pin column is
    // m_lastColumn[n - 1].
    std::vector<CZuzOroriDBNet*> m_nets;
    // The nets of the last activation in the order they were listed.
    std::vector<CZuzOroriDBNet*> m_listedBefore;
    // What listing found for each row of the source grid: the net, its
    // change stamp then, whether it is listed and its pin columns. A net
    // whose stamp stays is not read again.
    struct CListedRow {
        const CZuzOroriDBNet* net = nullptr;
        std::uint64_t stamp = 0;
        bool listed = false;
        int columns = 0;
    };
    std::vector<CListedRow> m_listedRows;
    const CKtGridCtrl* m_listedRowsOf = nullptr;
    std::vector<int> m_lastColumn;
    std::vector<int> m_changedNets; // index = listed-net number
    // Kept from net to net while the rows are filled, so that a fill of many
    // nets allocates nothing per net: one net's pins, the index of its pin of
    // each order number (-1 none), and the text of the cell being set.
    std::vector<CZuzOroriDBPinView> m_pinViews;
    std::vector<int> m_pinOfOrder;
    std::string m_cellText;
    // What the last fill of each row pair (index = listed net - 1) left in
    // its pin cells: text and editable formula cells up to `lastColumn`, the
    // cells after it empty and read-only up to `columns` (the grid's column
    // count then, lowered when columns go). A refill touches only the cells
    // that differ; a pair not in the list is filled cell by cell.
    //
    // It also keeps what the fill was made from: the net and its change
    // stamp, both rows' stamps as the fill left them, the net's branch
    // columns and the engine's change stamp. While all of these hold the
    // pair is passed over; when only the engine changed, and the net has
    // branch columns, only their formulas are asked for again.
    struct CFilledPair {
        int lastColumn = 0;
        int columns = 0;
        const CZuzOroriDBNet* net = nullptr;
        std::uint64_t netStamp = 0;
        std::uint64_t labelRowStamp = 0;
        std::uint64_t formulaRowStamp = 0;
        std::vector<int> branchColumns;
        FormulaDB engine = nullptr;
        unsigned long long engineStamp = 0;
        // The engine's number of the net and that net's change stamp when
        // its branch formulas were asked for (0: not asked).
        long engineNet = 0;
        unsigned long long engineNetStamp = 0;
    };
    std::vector<CFilledPair> m_filledPairs;
    std::vector<size_t> m_toFill; // the pairs an activation fills, kept for its memory
    bool m_filledReadOnly = false;
    // The branch columns of the net being filled, and for each row pair the
    // net name and branch columns whose cells the engine held no formula
    // for, valid while the engine's change stamp stays.
    std::vector<int> m_branchColumns;
    struct CEmptyBranches {
        std::string name;
        std::vector<int> columns;
    };
    std::vector<CEmptyBranches> m_emptyBranches;
    FormulaDB m_branchesAskedOf = nullptr;
    unsigned long long m_branchesStamp = 0;
    // The net the last FillBranchFormulas asked the engine about, with its
    // stamp then (0 when it asked nothing).
    long m_askedEngineNet = 0;
    unsigned long long m_askedEngineNetStamp = 0;
    int m_pinColumns = 0;
    int m_currentRow = 0;
    int m_currentCol = 0;
    int m_topRow = 1;
    bool m_resolveWhenEntered = true;
    bool m_filling = false;
    std::vector<bool> m_lockedVariables = std::vector<bool>(27, false);
};

} // namespace pages
