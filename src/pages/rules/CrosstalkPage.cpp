#include "pages/rules/CrosstalkPage.h"

#include <array>

#include "platform/Resources.h"

namespace pages {

namespace {

constexpr std::array<CGridColumn, CCrosstalkPage::kColumnCount> kColumns{{
    {136, 25, CellKind::ReadOnly}, // kClass
    {137, 25, CellKind::Text},     // kName
    {138, 22, CellKind::Text},     // kMaxCrosstalk
    {139, 28, CellKind::Text},     // kParallelFactor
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
        rules->InsertColumns(2, 123);
        rules->SetAllColumnWidthPercentages({47, 53}, 1);
        rules->SetSingleSelectMode(1);
    }
    if (CWnd* note = GetDlgItem(1064)) {
        note->SetWindowText(platform::LoadString(m_state.Host.tvrHost ? 151 : 152));
    }
    return true;
}

} // namespace pages
