/*
 * Hosts the four rule sub-pages in an inner tab sheet and adds a net search that works across
 * them. All sub-pages share one m_state, whose ActiveGrid tells which of them is in front. Leaving
 * takes two steps: OnPreKillActive saves changed formula data and demands a fully ordered custom
 * net, while OnKillActive blocks on an unfinished branch and records the grid being left.
 */
#include "pages/rules/NetRulesPage.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/TextFormat.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/WaitCursor.h"

namespace pages {

CNetRulesPage::CNetRulesPage(dialog::CNetGridState& state)
    : CKtNVTabCtrlPage(ids::IDD_NET_RULES), m_state(state), m_netOrder(state), m_timing(state),
      m_crosstalk(state), m_other(state) {}

bool CNetRulesPage::OnInitDialog() {
    // Remembers which window was set up; OnSetActive compares it with the current handle and runs
    // this method again if they differ.
    m_initialisedFor = GetSafeHwnd();
    if (!m_sheet.Create(IDC_RULES_SHEET, this)) {
        return false;
    }
    m_sheet.AddPage(&m_netOrder);
    m_sheet.AddPage(&m_timing);
    m_sheet.AddPage(&m_crosstalk);
    m_sheet.AddPage(&m_other);
    // Switching between the sub-pages is never refused here; their own leave
    // and show steps run through the sheet.
    m_sheet.SetSelChangingFunc([] { return 0; });
    if (auto* find = GetDlgItemAs<CButton>(IDC_FIND_BUTTON)) {
        find->SetIcon(ids::IDI_FIND, 21, 21);
    }
    SetControl(IDC_RULES_SHEET, 0, 1, 0, 1);
    SetCommandHandler(IDC_FIND_BUTTON, BN_CLICKED, [this] { OnFind(); });
    // Enter in the pattern finds, never saves through the default button.
    if (auto* field = GetDlgItemAs<CEdit>(IDC_FIND_FIELD)) {
        field->SetEnterButton(IDC_FIND_BUTTON);
    }
    // Editing the pattern starts the next search at the top again.
    SetCommandHandler(IDC_FIND_FIELD, EN_CHANGE, [this] { m_state.FindPositionRules = 0; });
    // Comes last, so that the first sub-page is shown with its siblings and the sheet's callback
    // already in place.
    m_sheet.SetActivePage(0);
    return true;
}

bool CNetRulesPage::DoDataExchange(bool save) {
    auto* field = GetDlgItemAs<CEdit>(IDC_FIND_FIELD);
    if (!field) {
        return true;
    }
    if (save) {
        // A load writes the field only if the text differs, because a needless write could raise
        // EN_CHANGE and send the next search back to the top.
        m_findText = field->GetWindowText();
    } else if (field->GetWindowText() != m_findText) {
        field->SetWindowText(m_findText);
    }
    return true;
}

void CNetRulesPage::OnFind() {
    // Brings the typed pattern into m_findText through DoDataExchange; without it the search would
    // use the previous one.
    UpdateData(true);
    m_state.FindNet(m_findText, dialog::FindScope::NetRules);
}

bool CNetRulesPage::OnSetActive() {
    CWaitCursor wait;
    if (m_initialisedFor != GetSafeHwnd()) {
        OnInitDialog();
    }
    CKtNVTabCtrlPage::OnSetActive();
    // Back from the "Delay Formulas" page: the sub-page shown is active again.
    if (auto* page = dynamic_cast<CNetGridPage*>(m_sheet.GetActivePage())) {
        // Skipped if the grid is already the active one, which spares a second ShowPage for the
        // same sub-page.
        if (page->GetGrid() && m_state.ActiveGrid != page->GetGrid()) {
            m_state.ShowPage(*page);
        }
    }
    return true;
}

// Returns 0 to let the change go ahead and 1, after a message, to stop it.
int CNetRulesPage::OnPreKillActive() {
    auto& host = app::HostState();
    if (!host.FormulaEngine) {
        platform::MessageBox(ids::IDS_NO_FORMULA_DATA);
        return 1;
    }
    if (m_state.ChangeFlags[dialog::DelayFormulasChanged] && host.ZuzOroriDb) {
        // The pending order must reach the engine before SaveFdb stores the engine's data, and
        // Save comes after both.
        m_state.RefreshFormulaOrder();
        host.ZuzOroriDb->SaveFdb(host.FormulaEngine);
        host.ZuzOroriDb->Save(nullptr);
    }
    CKtGridCtrl* netOrder = m_netOrder.GetGrid();
    CKtGridCtrl* active = m_state.ActiveGrid;
    if (netOrder && active) {
        for (int r = 1; r <= netOrder->GetRowCount(); ++r) {
            CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(*active, r);
            // One net that is both custom and fully ordered is enough. Rows without a net are
            // passed over, and an empty grid ends in the message below.
            if (net && net->IsOrderTypeForce() && net->IsOrderTypeOrdered()) {
                return 0;
            }
        }
    }
    platform::MessageBox(dialog::FormatText(platform::LoadString(ids::IDS_NO_NETS_OF_TOPOLOGY),
                                            {platform::LoadString(ids::IDS_TOPOLOGY_CUSTOM)}));
    return 1;
}

bool CNetRulesPage::OnKillActive() {
    // The branch matters only while the Net Order grid is in front; the other sub-pages can be
    // left without this check.
    if (m_state.ActiveGrid && m_state.ActiveGrid == m_netOrder.GetGrid() &&
        m_state.BranchInProgress) {
        platform::MessageBox(ids::IDS_BRANCH_UNFINISHED);
        return false;
    }
    m_state.RefreshFormulaOrder();
    // The sub-page shown is the one left, for the next refill's row order.
    m_state.PreviousGrid = m_state.ActiveGrid;
    return CKtNVTabCtrlPage::OnKillActive();
}

} // namespace pages
