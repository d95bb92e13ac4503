#include "pages/rules/TimingPage.h"

#include "app/HostState.h"

namespace pages {

void CTimingPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        for (int col = 1; col <= 6; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
}

} // namespace pages
