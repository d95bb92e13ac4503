#pragma once
// The "Other" sub-page: maximum stub length, maximum vias, pin count, supply
// voltage and, for the route editors "-NAVA" and "-NAVAPLUS", whether
// jumpers are allowed.
#include "pages/rules/NetGridPage.h"

namespace pages {

using ids::IDC_OTHER_GRID;

class COtherPage : public CNetGridPage {
public:
    enum Column {
        kClass = kClassColumn,
        kName = kNameColumn,
        kMaxStubLength,
        kMaxVias,
        kPinCount,
        kSupplyVoltage,
        kJumpers, // only where the host traits ask for it
        kColumnCount = kJumpers
    };

    explicit COtherPage(dialog::CNetGridState& state)
        : CNetGridPage(ids::IDD_OTHER, IDC_OTHER_GRID, dialog::NetPage::Other, state) {}

    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;

protected:
    std::span<const CGridColumn> GetColumns() const override;
    bool ShowsOptionalColumns() const override { return m_state.Host.jumpersColumn; }
    bool AllStaticForHost() const override { return m_state.Restrictions.onlyNetOrderEditable; }
    void AfterShow() override;
};

} // namespace pages
