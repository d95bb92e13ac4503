#include "pages/rules/NetOrderPage.h"

#include "components/db/ZuzOroriDBRecords.h"
#include "platform/Resources.h"

namespace pages {

CNetOrderPage::CNetOrderPage(dialog::CNetGridState& state)
    : CNetGridPage(135, IDC_NETORDER_GRID, dialog::NetPage::NetOrder, state) {}

std::string CNetOrderPage::TopologyText(const CZuzOroriDBNet& net) {
    if (net.IsOrderTypeForce()) {
        return platform::LoadString(10038);
    }
    if (net.IsOrderTypeChain()) {
        return platform::LoadString(10037);
    }
    return platform::LoadString(10036);
}

void CNetOrderPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    m_grid.SetItem("", row, 4);
    m_grid.SetItem(TopologyText(net), row, 3);
    if (net.IsOrderTypeForce()) {
        m_grid.SetItem(net.IsOrderTypeOrdered() ? "Yes" : "No", row, 4);
    }
}

void CNetOrderPage::SetUpColumns() {
    // Column 1 is where a net's class is chosen or a new class typed.
    m_grid.ItemEditComboBox(
        [this](CKtGridCtrl&, int, int, CKtGridComboList& list) { m_state.FillClassChoices(list); },
        -1, 1, 1);
    m_grid.ItemEditReadOnly(-1, 1, 0);
    m_grid.SetComboSelectionFunc(
        [this](CKtGridCtrl& grid, int, int col, int, const std::string& text) {
            return col == 1 ? m_state.ApplyNetClass(grid, text) : 0;
        });
    // The topology choice; it becomes editable with the order editing.
    m_grid.ItemEditComboBox(
        [](CKtGridCtrl&, int, int, CKtGridComboList& list) {
            list.AddString(platform::LoadString(10036));
            list.AddString(platform::LoadString(10037));
            list.AddString(platform::LoadString(10038));
        },
        -1, 3, 0);
    m_grid.ItemEditReadOnly(-1, 3, 1);
    m_grid.ItemEditStaticControl(-1, 4, 1);
}

int CNetOrderPage::Validate(int row, int col, std::string& text) {
    if (col == 1) {
        if (!m_state.ApplyNetClass(m_grid, text)) {
            return 0;
        }
        // The class goes to the selected rows; an edited row outside them
        // keeps showing its own net's class.
        if (CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(m_grid, row)) {
            text = net->GetNetClass();
        }
        return 1;
    }
    return CNetGridPage::Validate(row, col, text);
}

} // namespace pages
