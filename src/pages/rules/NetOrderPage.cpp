#include "pages/rules/NetOrderPage.h"

#include <array>

#include "components/db/ZuzOroriDBRecords.h"
#include "platform/Resources.h"

namespace pages {

namespace {

constexpr std::array<CGridColumn, CNetOrderPage::kColumnCount> kColumns{{
    {ids::IDS_NETORDER_CLASS_HEADING, 30, CellKind::Combo},
    {ids::IDS_NETORDER_NAME_HEADING, 30, CellKind::Text},
    {ids::IDS_NETORDER_TOPOLOGY_HEADING, 20, CellKind::Combo},
    {ids::IDS_NETORDER_ORDERED_HEADING, 20, CellKind::Static},
}};

} // namespace

CNetOrderPage::CNetOrderPage(dialog::CNetGridState& state)
    : CNetGridPage(ids::IDD_NET_ORDER, IDC_NETORDER_GRID, dialog::NetPage::NetOrder, state) {}

std::span<const CGridColumn> CNetOrderPage::GetColumns() const {
    return kColumns;
}

std::string CNetOrderPage::TopologyText(const CZuzOroriDBNet& net) {
    if (net.IsOrderTypeForce()) {
        return platform::LoadString(ids::IDS_TOPOLOGY_CUSTOM);
    }
    if (net.IsOrderTypeChain()) {
        return platform::LoadString(ids::IDS_TOPOLOGY_CHAINED);
    }
    return platform::LoadString(ids::IDS_TOPOLOGY_MST);
}

void CNetOrderPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    // The class editor offers every class a listed net has.
    m_state.InsertClassName(net.GetNetClass());
    m_grid.SetItem("", row, kOrdered);
    m_grid.SetItem(TopologyText(net), row, kTopology);
    if (net.IsOrderTypeForce()) {
        m_grid.SetItem(platform::LoadString(net.IsOrderTypeOrdered() ? ids::IDS_YES : ids::IDS_NO),
                       row, kOrdered);
    }
}

void CNetOrderPage::OnShown() {
    const int count =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    for (int i = 0; i < count; ++i) {
        RefreshPinLists(m_state.SelectedRows[static_cast<size_t>(i)]);
    }
}

void CNetOrderPage::OnLeft() {
    m_state.RefreshFormulaOrder();
}

void CNetOrderPage::SetUpColumns() {
    // The class column is where a net's class is chosen or a new class typed.
    m_grid.ItemEditComboBox(
        [this](CKtGridCtrl&, int, int, CKtGridComboList& list) { m_state.FillClassChoices(list); },
        -1, kClass, 1);
    m_grid.ItemEditReadOnly(-1, kClass, 0);
    m_grid.SetComboSelectionFunc(
        [this](CKtGridCtrl& grid, int, int col, int, const std::string& text) {
            return col == kClass ? m_state.ApplyNetClass(grid, text) : 0;
        });
    // The topology choice; it becomes editable with the order editing.
    m_grid.ItemEditComboBox(
        [](CKtGridCtrl&, int, int, CKtGridComboList& list) {
            list.AddString(platform::LoadString(ids::IDS_TOPOLOGY_MST));
            list.AddString(platform::LoadString(ids::IDS_TOPOLOGY_CHAINED));
            list.AddString(platform::LoadString(ids::IDS_TOPOLOGY_CUSTOM));
        },
        -1, kTopology, 0);
    m_grid.ItemEditReadOnly(-1, kTopology, 1);
}

int CNetOrderPage::Validate(int row, int col, std::string& text) {
    switch (col) {
    case kClass: {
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
    default:
        return CNetGridPage::Validate(row, col, text);
    }
}

} // namespace pages
