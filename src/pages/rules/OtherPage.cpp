#include "pages/rules/OtherPage.h"

#include <array>

#include "app/HostState.h"
#include "components/db/ZuzOroriDBRecords.h"

namespace pages {

namespace {

// Widths without the Jumpers column, then with it.
constexpr std::array<CGridColumn, COtherPage::kColumnCount> kColumns{{
    {140, 20, CellKind::ReadOnly, 15},    // kClass
    {141, 20, CellKind::Text, 15},        // kName
    {142, 16, CellKind::Text},            // kMaxStubLength
    {143, 10, CellKind::Spin},            // kMaxVias
    {144, 14, CellKind::Static},          // kPinCount
    {145, 20, CellKind::Text, 17},        // kSupplyVoltage
    {146, 0, CellKind::Static, 13, true}, // kJumpers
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
