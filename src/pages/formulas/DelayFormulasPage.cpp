#include "pages/formulas/DelayFormulasPage.h"

namespace pages {

CDelayFormulasPage::CDelayFormulasPage(dialog::CNetGridState& state)
    : CKtNVTabCtrlPage(ids::IDD_DELAY_FORMULAS), m_state(state) {
    m_state.RegisterPage(*this);
}

bool CDelayFormulasPage::OnInitDialog() {
    m_initialisedFor = GetSafeHwnd();
    if (!m_grid.Create(IDC_FORMULAS_GRID, this, 1)) {
        return false;
    }
    m_grid.AddColumn(" Net Class", 108);
    m_grid.AddColumn(" Net Name", 108);
    m_grid.AddColumn("Index", 39);
    m_grid.SetSingleSelectMode(1);
    m_grid.SetFrozenCols(3, 0, 2, 0);
    m_grid.SetDeleteUserDataFunc([](CKtGridCtrl&, int, void*) {});
    // Enter in the pattern finds, never saves through the default button.
    if (auto* field = GetDlgItemAs<CEdit>(ids::IDC_FORMULAS_FIND_FIELD)) {
        field->SetEnterButton(ids::IDC_FORMULAS_FIND_BUTTON);
    }
    const dialog::CGridRestrictions& r = m_state.Restrictions;
    if (r.onlyNetOrderEditable || r.tvrStatic) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
    return true;
}

bool CDelayFormulasPage::OnSetActive() {
    if (m_initialisedFor != GetSafeHwnd()) {
        OnInitDialog();
    }
    CKtNVTabCtrlPage::OnSetActive();
    m_state.ActiveGrid = &m_grid;
    return true;
}

} // namespace pages
