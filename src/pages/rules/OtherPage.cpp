#include "pages/rules/OtherPage.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDBRecords.h"

namespace pages {

void COtherPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    // The pin count is display-only; the rule columns come with their editing.
    m_grid.SetItem(std::to_string(net.GetPinCount()), row, 5);
}

void COtherPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
}

} // namespace pages
