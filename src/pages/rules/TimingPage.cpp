#include "pages/rules/TimingPage.h"

#include <array>

#include "app/HostState.h"

namespace pages {

namespace {

constexpr std::array<CGridColumn, CTimingPage::kColumnCount> kColumns{{
    {ids::IDS_TIMING_CLASS_HEADING, 18, CellKind::ReadOnly},
    {ids::IDS_TIMING_NAME_HEADING, 18, CellKind::Ellipsis},
    {ids::IDS_TIMING_MAX_LENGTH_HEADING, 20, CellKind::Text},
    {ids::IDS_TIMING_MATCH_SET_HEADING, 13, CellKind::Spin},
    {ids::IDS_TIMING_MATCH_TOLERANCE_HEADING, 18, CellKind::Text},
    {ids::IDS_TIMING_DIFF_PAIR_HEADING, 13, CellKind::Spin},
}};

} // namespace

std::span<const CGridColumn> CTimingPage::GetColumns() const {
    return kColumns;
}

void CTimingPage::SetUpColumns() {
    // The grid grows with the page; the hint text below it follows the
    // page's bottom edge and width.
    SetControl(IDC_TIMING_GRID, 0, 1, 0, 1);
    SetControl(ids::IDC_TIMING_HINT, 0, 1, 1, 0);
}

void CTimingPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        for (int col = kClass; col <= kColumnCount; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
}

} // namespace pages
