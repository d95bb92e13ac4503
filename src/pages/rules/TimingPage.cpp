#include "pages/rules/TimingPage.h"

#include <array>

#include "app/HostState.h"

namespace pages {

namespace {

constexpr std::array<CGridColumn, CTimingPage::kColumnCount> kColumns{{
    {130, 18, CellKind::ReadOnly}, // kClass
    {131, 18, CellKind::Ellipsis}, // kName
    {132, 20, CellKind::Text},     // kMaxLength
    {133, 13, CellKind::Spin},     // kMatchSet
    {134, 18, CellKind::Text},     // kMatchTolerance
    {135, 13, CellKind::Spin},     // kDiffPair
}};

} // namespace

std::span<const CGridColumn> CTimingPage::GetColumns() const {
    return kColumns;
}

void CTimingPage::SetUpColumns() {
    // The grid grows with the page; the hint text below it follows the
    // page's bottom edge and width.
    SetControl(IDC_TIMING_GRID, 0, 1, 0, 1);
    SetControl(1025, 0, 1, 1, 0);
}

void CTimingPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        for (int col = kClass; col <= kColumnCount; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
}

} // namespace pages
