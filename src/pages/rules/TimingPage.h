#pragma once
// The "Timing & Differential Pairs" sub-page: maximum length or delay, match
// sets with their tolerance, and differential pairs per net.
#include "pages/rules/NetGridPage.h"

namespace pages {

inline constexpr UINT IDC_TIMING_GRID = 188;

class CTimingPage : public CNetGridPage {
public:
    explicit CTimingPage(dialog::CNetGridState& state)
        : CNetGridPage(136, IDC_TIMING_GRID, dialog::NetPage::Timing, state) {}

protected:
    int GetColumnCount() const override { return 6; }
    unsigned GetFirstHeadingId() const override { return 130; }
    std::vector<int> GetColumnWidths() const override { return {18, 18, 20, 13, 18, 13}; }
    bool AllStaticForHost() const override {
        return m_state.Restrictions.onlyNetOrderEditable || m_state.Restrictions.tvrStatic;
    }
    void SetUpColumns() override;
    void AfterShow() override;
};

} // namespace pages
