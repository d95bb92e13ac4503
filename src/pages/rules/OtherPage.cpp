#include "pages/rules/OtherPage.h"

#include <array>

#include "app/HostState.h"
#include "components/db/ZuzOroriDBRecords.h"

namespace pages {

namespace {

// Widths without the Jumpers column, then with it.
constexpr std::array<CGridColumn, COtherPage::kColumnCount> kColumns{{
    {ids::IDS_OTHER_CLASS_HEADING, 20, CellKind::ReadOnly, 15},
    {ids::IDS_OTHER_NAME_HEADING, 20, CellKind::Text, 15},
    {ids::IDS_OTHER_MAX_STUB_HEADING, 16, CellKind::Text},
    {ids::IDS_OTHER_MAX_VIAS_HEADING, 10, CellKind::Spin},
    {ids::IDS_OTHER_PIN_COUNT_HEADING, 14, CellKind::Static},
    {ids::IDS_OTHER_SUPPLY_VOLTAGE_HEADING, 20, CellKind::Text, 17},
    {ids::IDS_OTHER_JUMPERS_HEADING, 0, CellKind::Static, 13, true},
}};

} // namespace

std::span<const CGridColumn> COtherPage::GetColumns() const {
    return kColumns;
}

void COtherPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    // The pin count is display-only; the rule columns come with their editing.
    m_grid.SetItem(std::to_string(net.GetPinCount()), row, kPinCount);
}

void COtherPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
}

} // namespace pages
