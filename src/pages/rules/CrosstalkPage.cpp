#include "pages/rules/CrosstalkPage.h"

#include "app/HostState.h"
#include "platform/Resources.h"

namespace pages {

bool CCrosstalkPage::OnInitDialog() {
    if (!CNetGridPage::OnInitDialog()) {
        return false;
    }
    for (CKtGridCtrl* rules : {&m_sameLayerRules, &m_adjacentLayerRules}) {
        const UINT id =
            rules == &m_sameLayerRules ? IDC_SAME_LAYER_RULES : IDC_ADJACENT_LAYER_RULES;
        if (!rules->Create(id, this, 1)) {
            return false;
        }
        rules->InsertColumns(2, 123);
        rules->SetAllColumnWidthPercentages({47, 53}, 1);
        rules->SetSingleSelectMode(1);
    }
    if (CWnd* note = GetDlgItem(1064)) {
        note->SetWindowText(
            platform::LoadString(app::HostModeIsTvr(app::HostState().HostMode) ? 151 : 152));
    }
    return true;
}

} // namespace pages
