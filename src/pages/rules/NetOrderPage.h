#pragma once
// The "Net Order" sub-page: each net's class (the class editor of the
// dialog), name, topology and whether its pins are fully ordered.
#include "pages/rules/NetGridPage.h"

namespace pages {

inline constexpr UINT IDC_NETORDER_GRID = 186;

class CNetOrderPage : public CNetGridPage {
public:
    explicit CNetOrderPage(dialog::CNetGridState& state);

    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;

    // The topology texts "MST", "Chained", "Custom".
    static std::string TopologyText(const CZuzOroriDBNet& net);

protected:
    int GetColumnCount() const override { return 4; }
    unsigned GetFirstHeadingId() const override { return 126; }
    std::vector<int> GetColumnWidths() const override { return {30, 30, 20, 20}; }
    void SetUpColumns() override;
    int Validate(int row, int col, std::string& text) override;
    bool ClassClickSelects() const override { return false; }
    bool AllStaticForHost() const override { return m_state.Restrictions.tvrStatic; }
};

} // namespace pages
