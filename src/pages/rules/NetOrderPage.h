#pragma once
// The "Net Order" sub-page: each net's class (the class editor of the
// dialog), name, topology and whether its pins are fully ordered, and for a
// custom net its pins in four lists: Source Pins, Load Pins and Terminators
// for the pins not yet ordered, and the Force order list with branches.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pages/rules/NetGridPage.h"
#include "suite/dialoglib/ListCtrl.h"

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
    enum class Topology { MST, Chained, Custom };

    // The text of a branch's marker row in the Force order list.
    static constexpr const char* kBranchMarker = "- Branch -";
    // Nets with more pins cannot be chained or given a custom order.
    static constexpr long kMaxOrderedPins = 100;

    explicit CNetOrderPage(dialog::CNetGridState& state);

    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;
    void OnShown() override;
    void ShowNetDetails(int row) override { RefreshPinLists(row, false); }
    dialog::CSortKeys GetSortKeys() const override { return {{1, 2, 4}, 3}; }
    // The rows keep their scroll position: the pin lists follow the selection.
    bool ScrollsToTopAfterSort() const override { return false; }
    bool GetForcedOrderRows(const CZuzOroriDBNet& net,
                            std::vector<std::pair<std::string, std::string>>& rows) const override;

    // Fills the four lists for the net of a grid row, or only empties them.
    void RefreshPinLists(int row, bool clearOnly);

    // Applies a topology text to every selected net; 1, or 0 when refused.
    int SetTopology(const std::string& text);

    // The eight buttons' actions (Move all ...: every row).
    void MoveRight(bool all);
    void MoveLeft(bool all);
    void MoveUp();
    void MoveDown();
    void CreateOrDeleteBranch();
    // A single click in the Force order list: the branch-from pin.
    void PickBranchFrom();

    // The topology texts "MST", "Chained", "Custom".
    static std::string TopologyText(const CZuzOroriDBNet& net);
    static std::string TopologyText(Topology topology);
    // The topology a text names, ignoring case; false for any other text.
    static bool ParseTopology(const std::string& text, Topology& topology);

protected:
    std::span<const CGridColumn> GetColumns() const override;
    void SetUpColumns() override;
    int Validate(int row, int col, std::string& text) override;
    // The Net Order grid validates every edit, also the one after a Cancel.
    bool MaySkipValidation() const override { return false; }
    void AfterShow() override;
    bool OnKillActive() override;
    void OnLeft() override;
    bool ClassClickSelects() const override { return false; }
    bool AllStaticForHost() const override { return m_state.Restrictions.tvrStatic; }
    int OnRowClicked(int row, int col, UINT keyFlags) override;
    int OnNavigation(UINT virtualKey, int row) override;

private:
    enum ListIndex { kSourceList, kLoadList, kTerminatorList, kUnorderedListCount };

    CKtListCtrl* List(UINT id) const;
    CKtListCtrl* UnorderedList(int index) const;
    CKtListCtrl* ForceList() const { return List(ids::IDC_FORCE_ORDER); }
    // Whether the host lets the page fill its lists and use its buttons.
    bool ListsInUse() const;
    bool MovesAllowed() const;
    void SetUpLists();
    void SetUpButtons();
    void ClearLists();
    void SortUnorderedLists();
    bool UnorderedListsEmpty() const;
    // The unordered list whose pins Move right takes (null: none).
    CKtListCtrl* MoveRightSource() const;
    void AfterButtonAction() { m_lastFocus = 0; }

    // The topology change of column 3 (validation or combo choice).
    int ChangeTopology(int row, const std::string& text, bool fromCombo);
    // The net of the first selected row of the grid, or of the current row,
    // with that row.
    CZuzOroriDBNet* FirstSelectedNet(int& row);
    CZuzOroriDBNet* CurrentNet(int& row);
    // The ordered flag and column 4 of a net's row, with the pending refresh.
    void MarkOrdered(CZuzOroriDBNet& net, int row, bool ordered, unsigned pendingBits);
    // Takes a net out of the custom type (`leave`); the engine's pin order
    // then keeps only the pins the database still holds.
    void DropVanishedEnginePins(CZuzOroriDBNet& net, const std::function<void()>& leave);
    void MarkBranchChange();
    int FindPlaceholderRow() const;
    bool IsMarkerRow(int row) const;

    // The window that had the focus before one of the page's buttons got it.
    HWND m_lastFocus = 0;
    // The net whose pins the lists show (0: none).
    long m_listedNetId = 0;
};

} // namespace pages
