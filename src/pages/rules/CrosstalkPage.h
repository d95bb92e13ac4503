#pragma once
// The "Crosstalk" sub-page: maximum crosstalk or a parallel-rules factor per
// net, beside the two tables of accumulative parallelism rules.
#include "pages/rules/NetGridPage.h"
#include "pages/rules/ParallelRuleTable.h"

namespace pages {

using ids::IDC_ADJACENT_LAYER_DELETE;
using ids::IDC_ADJACENT_LAYER_LABEL;
using ids::IDC_ADJACENT_LAYER_NEW;
using ids::IDC_ADJACENT_LAYER_RULES;
using ids::IDC_ADJACENT_LAYER_UNDO;
using ids::IDC_CROSSTALK_GRID;
using ids::IDC_CROSSTALK_NOTE;
using ids::IDC_RULES_GROUP;
using ids::IDC_SAME_LAYER_DELETE;
using ids::IDC_SAME_LAYER_LABEL;
using ids::IDC_SAME_LAYER_NEW;
using ids::IDC_SAME_LAYER_RULES;
using ids::IDC_SAME_LAYER_UNDO;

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

    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;
    // The rule tables are loaded with every fill of the net grid, unless
    // they hold edits not yet saved.
    void AfterResync() override;
    // The two rule tables are the page's grids too; edits in them mark the
    // parallelism rules changed.
    bool OwnsGrid(const CKtGridCtrl& grid) const override {
        return &grid == &m_sameLayer.Grid() || &grid == &m_adjacentLayer.Grid();
    }
    dialog::ChangeFlag GetOwnedGridChangeFlag() const override {
        return dialog::ParallelRulesChanged;
    }
    dialog::CSortKeys GetSortKeys() const override { return {{1, 2, 4}, 3}; }
    CKtGridCtrl& GetSameLayerRules() { return m_sameLayer.Grid(); }
    CKtGridCtrl& GetAdjacentLayerRules() { return m_adjacentLayer.Grid(); }
    CParallelRuleTable& GetSameLayerTable() { return m_sameLayer; }
    CParallelRuleTable& GetAdjacentLayerTable() { return m_adjacentLayer; }

    // Before a save: commits the rule rows typed into either table and not
    // yet committed; false when one is refused (its message shown).
    bool CommitPendingRules();
    // Writes the two rule tables to the database during a save.
    void SaveParallelRules();

protected:
    std::span<const CGridColumn> GetColumns() const override;
    bool AllStaticForHost() const override { return m_state.Restrictions.onlyNetOrderEditable; }
    bool OnInitDialog() override;
    void SetUpColumns() override;
    int Validate(int row, int col, std::string& text) override;
    void AfterShow() override;
    void OnBodyClick() override;

private:
    // Whether the rule tables may not be changed: a read-only dialog, a
    // display-only host, or rules that come from "ParallelRules.txt".
    bool RulesLocked() const;
    void MarkRulesChanged();

    CParallelRuleTable m_sameLayer{RuleLayer::Same};
    CParallelRuleTable m_adjacentLayer{RuleLayer::Adjacent};
};

} // namespace pages
