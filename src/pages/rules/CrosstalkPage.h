#pragma once
// The "Crosstalk" sub-page: maximum crosstalk or a parallel-rules factor per
// net, beside the two tables of accumulative parallelism rules.
#include "pages/rules/NetGridPage.h"

namespace pages {

inline constexpr UINT IDC_CROSSTALK_GRID = 187;
inline constexpr UINT IDC_SAME_LAYER_RULES = 1056;
inline constexpr UINT IDC_ADJACENT_LAYER_RULES = 1057;

class CCrosstalkPage : public CNetGridPage {
public:
    explicit CCrosstalkPage(dialog::CNetGridState& state)
        : CNetGridPage(114, IDC_CROSSTALK_GRID, dialog::NetPage::Crosstalk, state) {}

    bool IsParallelRuleGrid(const CKtGridCtrl& grid) const override {
        return &grid == &m_sameLayerRules || &grid == &m_adjacentLayerRules;
    }
    CKtGridCtrl& GetSameLayerRules() { return m_sameLayerRules; }
    CKtGridCtrl& GetAdjacentLayerRules() { return m_adjacentLayerRules; }
    // Writes the two rule tables to the database during a save; the tables
    // gain their rows and editing with the parallelism rules.
    void SaveParallelRules() {}

protected:
    int GetColumnCount() const override { return 4; }
    unsigned GetFirstHeadingId() const override { return 136; }
    std::vector<int> GetColumnWidths() const override { return {25, 25, 22, 28}; }
    bool AllStaticForHost() const override { return m_state.Restrictions.onlyNetOrderEditable; }
    bool OnInitDialog() override;

private:
    CKtGridCtrl m_sameLayerRules;
    CKtGridCtrl m_adjacentLayerRules;
};

} // namespace pages
