#pragma once
// The "Net Order" sub-page: each net's class (the class editor of the
// dialog), name, topology and whether its pins are fully ordered.
#include "pages/rules/NetGridPage.h"

namespace pages {

using ids::IDC_NETORDER_GRID;

class CNetOrderPage : public CNetGridPage {
public:
    enum Column {
        kClass = kClassColumn,
        kName = kNameColumn,
        kTopology,
        kOrdered,
        kColumnCount = kOrdered
    };

    explicit CNetOrderPage(dialog::CNetGridState& state);

    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;
    void OnShown() override;
    void ShowNetDetails(int row) override { RefreshPinLists(row); }
    dialog::CSortKeys GetSortKeys() const override { return {{1, 2, 4}, 3}; }
    // The rows keep their scroll position: the pin lists follow the selection.
    bool ScrollsToTopAfterSort() const override { return false; }

    // The pin lists for one row (0: empty them); they are filled once the
    // order editing lists a net's pins.
    void RefreshPinLists(int /*row*/) {}

    // The topology texts "MST", "Chained", "Custom".
    static std::string TopologyText(const CZuzOroriDBNet& net);

protected:
    std::span<const CGridColumn> GetColumns() const override;
    void SetUpColumns() override;
    int Validate(int row, int col, std::string& text) override;
    // The Net Order grid validates every edit, also the one after a Cancel.
    bool MaySkipValidation() const override { return false; }
    void OnLeft() override;
    bool ClassClickSelects() const override { return false; }
    bool AllStaticForHost() const override { return m_state.Restrictions.tvrStatic; }
};

} // namespace pages
