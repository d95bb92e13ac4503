#pragma once
// The "Other" sub-page: maximum stub length, maximum vias, pin count, supply
// voltage and, for the first route editor, whether jumpers are allowed.
#include "pages/rules/NetGridPage.h"

namespace pages {

inline constexpr UINT IDC_OTHER_GRID = 189;

class COtherPage : public CNetGridPage {
public:
    explicit COtherPage(dialog::CNetGridState& state)
        : CNetGridPage(134, IDC_OTHER_GRID, dialog::NetPage::Other, state) {}

    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;

protected:
    int GetColumnCount() const override { return m_state.Restrictions.jumpersColumn ? 7 : 6; }
    unsigned GetFirstHeadingId() const override { return 140; }
    std::vector<int> GetColumnWidths() const override {
        if (m_state.Restrictions.jumpersColumn) {
            return {15, 15, 16, 10, 14, 17, 13};
        }
        return {20, 20, 16, 10, 14, 20};
    }
    void SetUpColumns() override { m_grid.ItemEditStaticControl(-1, 5, 1); }
    bool AllStaticForHost() const override { return m_state.Restrictions.onlyNetOrderEditable; }
    void AfterShow() override;
};

} // namespace pages
