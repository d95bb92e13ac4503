#include "pages/rules/NetGridPage.h"

namespace pages {

CNetGridPage::CNetGridPage(UINT nIDTemplate, UINT gridId, dialog::NetPage page,
                           dialog::CNetGridState& state)
    : CKtNVTabCtrlPage(nIDTemplate), m_state(state), m_gridId(gridId), m_page(page) {
    m_state.RegisterPage(*this);
}

bool CNetGridPage::AllStaticForHost() const {
    return false;
}

bool CNetGridPage::OnInitDialog() {
    m_initialisedFor = GetSafeHwnd();
    if (!m_grid.Create(m_gridId, this, 1)) {
        return false;
    }
    m_grid.InsertColumns(GetColumnCount(), GetFirstHeadingId());
    m_grid.SetAllColumnWidthPercentages(GetColumnWidths(), 1);

    m_grid.SetValidationFunc([this](CKtGridCtrl&, int row, int col, std::string& text) {
        return Validate(row, col, text);
    });
    m_grid.SetLButtonHitFunc(
        [this](CKtGridCtrl& grid, int row, int col, int row2, int col2, CPoint, UINT keyFlags,
               UINT) { return m_state.OnLButtonHit(grid, row, col, row2, col2, keyFlags); });
    m_grid.SetVScrollFunc(
        [this](CKtGridCtrl& grid, int topRow) { return m_state.OnVScroll(grid, topRow); });
    m_grid.SetLButtonClickedFunc(
        [this](CKtGridCtrl&, int row, int col, UINT, CPoint) { return OnClicked(row, col); });
    m_grid.SetNavigationFunc([this](CKtGridCtrl& grid, UINT, int, int) {
        m_state.ShowSelectionStatus(grid);
        return 1;
    });
    // The rows' records belong to the dialog, which frees them itself.
    m_grid.SetDeleteUserDataFunc([](CKtGridCtrl&, int, void*) {});

    // Column 1 is display-only except where a page makes it the class editor.
    m_grid.ItemEditReadOnly(-1, 1, 1);
    if (GetNetPage() == dialog::NetPage::Timing) {
        m_grid.SetEllipsisCells(-1, 2, 1);
    }
    SetUpColumns();
    if (m_state.Restrictions.netNamesStatic) {
        m_grid.ItemEditStaticControl(-1, 2, 1);
    }
    if (AllStaticForHost()) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
    return true;
}

int CNetGridPage::Validate(int row, int col, std::string& text) {
    if (GetNetPage() != dialog::NetPage::NetOrder && m_state.SkipNextValidation) {
        m_state.SkipNextValidation = false;
        return 1;
    }
    if (col == 1) {
        return 1;
    }
    if (col == 2) {
        return m_state.RenameNet(m_grid, row, text);
    }
    return 0;
}

int CNetGridPage::OnClicked(int row, int col) {
    if (row == 0) {
        m_state.SortByColumn(*this, col);
        return 1;
    }
    if (col == 1 && ClassClickSelects()) {
        m_state.SelectNetsOfClass(m_grid, row);
    }
    m_state.ShowSelectionStatus(m_grid);
    return 1;
}

bool CNetGridPage::OnSetActive() {
    // The sheet builds a page's window the first time it shows it; the grid
    // is created then, once per window.
    if (m_initialisedFor != GetSafeHwnd()) {
        OnInitDialog();
    }
    CKtNVTabCtrlPage::OnSetActive();
    m_state.ShowPage(*this);
    AfterShow();
    return true;
}

bool CNetGridPage::OnKillActive() {
    if (!CKtNVTabCtrlPage::OnKillActive()) {
        return false;
    }
    m_state.LeavePage(*this);
    return true;
}

} // namespace pages
