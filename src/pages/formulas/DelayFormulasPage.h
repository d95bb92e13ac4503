#pragma once
// The "Delay Formulas" page: two rows per net and one column per pin of the
// custom, ordered nets, with formulas resolved by the formula engine. The
// page is reached only while a formula engine is open.
#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "dialogs/NetPropertiesIds.h"
#include "suite/dialoglib/TabCtrl.h"

namespace pages {

using ids::IDC_FORMULAS_GRID;

class CDelayFormulasPage : public CKtNVTabCtrlPage, public dialog::INetGridPage {
public:
    explicit CDelayFormulasPage(dialog::CNetGridState& state);

    dialog::NetPage GetNetPage() const override { return dialog::NetPage::DelayFormulas; }
    CKtGridCtrl* GetGrid() override { return m_grid.IsWindow() ? &m_grid : nullptr; }

    bool OnSetActive() override;
    // Stores the default tolerances during a save; refusals are reported there.
    void SaveDefaultTolerances() {}

protected:
    bool OnInitDialog() override;

private:
    dialog::CNetGridState& m_state;
    CKtGridCtrl m_grid;
    HWND m_initialisedFor = 0;
};

} // namespace pages
