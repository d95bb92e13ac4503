#pragma once
// The "Timing & Differential Pairs" sub-page: maximum length or delay, match
// sets with their tolerance, and differential pairs per net.
#include "pages/rules/NetGridPage.h"

namespace pages {

using ids::IDC_TIMING_GRID;

class CTimingPage : public CNetGridPage {
public:
    enum Column {
        kClass = kClassColumn,
        kName = kNameColumn,
        kMaxLength,
        kMatchSet,
        kMatchTolerance,
        kDiffPair,
        kColumnCount = kDiffPair
    };

    explicit CTimingPage(dialog::CNetGridState& state)
        : CNetGridPage(ids::IDD_TIMING, IDC_TIMING_GRID, dialog::NetPage::Timing, state) {}

protected:
    std::span<const CGridColumn> GetColumns() const override;
    bool AllStaticForHost() const override {
        return m_state.Restrictions.onlyNetOrderEditable || m_state.Restrictions.tvrStatic;
    }
    void SetUpColumns() override;
    void AfterShow() override;
};

} // namespace pages
