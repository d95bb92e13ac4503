#pragma once
// The "Crosstalk" sub-page: maximum crosstalk or a parallel-rules factor per
// net, beside the two tables of accumulative parallelism rules.
#include "pages/rules/NetGridPage.h"

namespace pages {

using ids::IDC_ADJACENT_LAYER_RULES;
using ids::IDC_CROSSTALK_GRID;
using ids::IDC_SAME_LAYER_RULES;

class CCrosstalkPage : public CNetGridPage {
public:
    enum Column {
        kClass = kClassColumn,
        kName = kNameColumn,
        kMaxCrosstalk,
        kParallelFactor,
        kColumnCount = kParallelFactor
    };

    explicit CCrosstalkPage(dialog::CNetGridState& state)
        : CNetGridPage(ids::IDD_CROSSTALK, IDC_CROSSTALK_GRID, dialog::NetPage::Crosstalk, state) {}

    // The two rule tables are the page's grids too; edits in them mark the
    // parallelism rules changed.
    bool OwnsGrid(const CKtGridCtrl& grid) const override {
        return &grid == &m_sameLayerRules || &grid == &m_adjacentLayerRules;
    }
    dialog::ChangeFlag GetOwnedGridChangeFlag() const override {
        return dialog::ParallelRulesChanged;
    }
    dialog::CSortKeys GetSortKeys() const override { return {{1, 2, 4}, 3}; }
    CKtGridCtrl& GetSameLayerRules() { return m_sameLayerRules; }
    CKtGridCtrl& GetAdjacentLayerRules() { return m_adjacentLayerRules; }
    // Writes the two rule tables to the database during a save; the tables
    // gain their rows and editing with the parallelism rules.
    void SaveParallelRules() {}

protected:
    std::span<const CGridColumn> GetColumns() const override;
    bool AllStaticForHost() const override { return m_state.Restrictions.onlyNetOrderEditable; }
    bool OnInitDialog() override;

private:
    CKtGridCtrl m_sameLayerRules;
    CKtGridCtrl m_adjacentLayerRules;
};

} // namespace pages
