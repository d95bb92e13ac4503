#pragma once
// The "Other" sub-page: maximum stub length, maximum vias, pin count, supply
// voltage and, for the route editors "-NAVA" and "-NAVAPLUS", whether
// jumpers are allowed.
#include "pages/rules/NetGridPage.h"

namespace pages {

using ids::IDC_OTHER_GRID;
using ids::IDC_STUB_UNITS_NOTE;
using ids::IDC_SUPPLY_VOLTAGE_NOTE;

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

    // The combo-selection callback of the grid (the Jumpers cells are static,
    // so no person reaches it; it is kept for hosts that make them choices).
    int OnComboSelection(int row, int col, const std::string& text);

protected:
    std::span<const CGridColumn> GetColumns() const override;
    bool ShowsOptionalColumns() const override { return m_state.Host.jumpersColumn; }
    bool AllStaticForHost() const override { return m_state.Restrictions.onlyNetOrderEditable; }
    void SetUpColumns() override;
    int Validate(int row, int col, std::string& text) override;
    void AfterShow() override;
};

} // namespace pages
