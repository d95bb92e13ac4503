#include "pages/rules/CrosstalkPage.h"

#include <array>

#include "platform/Resources.h"

namespace pages {

namespace {

constexpr std::array<CGridColumn, CCrosstalkPage::kColumnCount> kColumns{{
    {ids::IDS_CROSSTALK_CLASS_HEADING, 25, CellKind::ReadOnly},
    {ids::IDS_CROSSTALK_NAME_HEADING, 25, CellKind::Text},
    {ids::IDS_CROSSTALK_MAX_HEADING, 22, CellKind::Text},
    {ids::IDS_CROSSTALK_FACTOR_HEADING, 28, CellKind::Text},
}};

} // namespace

std::span<const CGridColumn> CCrosstalkPage::GetColumns() const {
    return kColumns;
}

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
        rules->InsertColumns(2, ids::IDS_RULE_GAP_HEADING);
        rules->SetAllColumnWidthPercentages({47, 53}, 1);
        rules->SetSingleSelectMode(1);
    }
    if (CWnd* note = GetDlgItem(ids::IDC_CROSSTALK_NOTE)) {
        note->SetWindowText(platform::LoadString(m_state.Host.tvrHost ? ids::IDS_CROSSTALK_NOTE_TVR
                                                                      : ids::IDS_CROSSTALK_NOTE));
    }
    return true;
}

} // namespace pages
