#include "pages/rules/TimingPage.h"

#include "app/HostState.h"

namespace pages {

void CTimingPage::SetUpColumns() {
    // The grid grows with the page; the hint text below it follows the
    // page's bottom edge and width.
    SetControl(IDC_TIMING_GRID, 0, 1, 0, 1);
    SetControl(1025, 0, 1, 1, 0);
}

void CTimingPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        for (int col = 1; col <= 6; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
}

} // namespace pages
