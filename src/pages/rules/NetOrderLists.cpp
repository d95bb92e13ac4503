// The Net Order page's four pin lists and eight buttons: filling the lists
// for a net, moving pins between them, reordering the forced pins and
// creating or deleting branches.
#include <algorithm>
#include <cctype>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "pages/rules/NetOrderPage.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

namespace pages {

namespace {

// The three unordered lists have one column, the pin name in column 0; the forced list has two,
// the type letter and then the pin. These two constants therefore index the forced list only, and
// code reading an unordered list uses column 0 directly. In the forced list the row sequence is
// the order itself: a branch is a marker row (empty type, kBranchMarker as pin), then the row of
// the pin it leaves from, then the branch's first pin. A branch-from row with both texts empty is
// a placeholder still waiting for its pin.
constexpr int kTypeColumn = 0;
constexpr int kPinColumn = 1;

// Parallel to kTypeLetters: the same index gives the list's control and the type letter of its
// pins, so the two arrays must keep the same order and length.
constexpr UINT kUnorderedListIds[] = {ids::IDC_SOURCE_PINS, ids::IDC_LOAD_PINS,
                                      ids::IDC_TERMINATORS};
constexpr const char* kTypeLetters[] = {"S", "L", "T"};
// The buttons that do not count as a change of focus when looking for the list used last; a button
// left out of this table would make MoveRight forget the list when the focus passes over it.
constexpr UINT kButtonIds[] = {ids::IDC_MOVE_RIGHT,    ids::IDC_MOVE_ALL_RIGHT, ids::IDC_MOVE_LEFT,
                               ids::IDC_MOVE_ALL_LEFT, ids::IDC_MOVE_UP,        ids::IDC_MOVE_DOWN,
                               ids::IDC_BRANCH,        ids::IDC_NETLINE_ORDER};

// Index of the unordered list a pin type goes to (-1: none); `exact`
// compares the letter as it is, otherwise ignoring case.
int ListOfType(const std::string& type, bool exact) {
    // The case-blind comparison accepts a single letter only: "s" gives 0 when `exact` is false
    // and -1 when it is true, and a longer text such as "SL" gives -1 either way.
    for (int i = 0; i < 3; ++i) {
        const std::string letter = kTypeLetters[i];
        if (type == letter || (!exact && type.size() == 1 &&
                               std::toupper(static_cast<unsigned char>(type[0])) == letter[0])) {
            return i;
        }
    }
    return -1;
}

void AppendRow(CKtListCtrl& list, const std::string& type, const std::string& pin) {
    const int at = list.InsertItem(list.GetItemCount(), type);
    list.SetItemText(at, kPinColumn, pin);
}

void InsertRow(CKtListCtrl& list, int at, const std::string& type, const std::string& pin) {
    // The second column is written at the index InsertItem returns, not at the one asked for.
    at = list.InsertItem(at, type);
    list.SetItemText(at, kPinColumn, pin);
}

// A virtual pin is left out of the lists only when its net belongs to a differential pair; in
// other nets it is listed like the rest.
bool IsVirtualPinOfPairNet(bool inPair, const CZuzOroriDBPin& pin) {
    return inPair && pin.IsVirtual();
}

} // namespace

CKtListCtrl* CNetOrderPage::List(UINT id) const {
    return GetDlgItemAs<CKtListCtrl>(id);
}

// Returns null for an index outside the table, so the -1 of ListOfType can be passed straight in;
// callers also have to expect null when the dialog lacks the control.
CKtListCtrl* CNetOrderPage::UnorderedList(int index) const {
    return index >= 0 && index < kUnorderedListCount ? List(kUnorderedListIds[index]) : nullptr;
}

// Whether the lists take part for this host at all. It ignores the read-only state, so a read-only
// dialog still fills its lists; MovesAllowed adds that check for the actions that change them.
bool CNetOrderPage::ListsInUse() const {
    return !m_state.Host.onlyNetOrderEditable && !m_state.Host.tvrHost;
}

bool CNetOrderPage::MovesAllowed() const {
    return ListsInUse() && !app::HostState().ReadOnly;
}

void CNetOrderPage::SetUpLists() {
    for (int i = 0; i < kUnorderedListCount; ++i) {
        CKtListCtrl* list = UnorderedList(i);
        if (!list) {
            continue;
        }
        list->SetDoubleClickFunc([this](CKtListCtrl& clicked, int row, UINT) {
            if (row >= 0) {
                // A double-click moves from the list it hit: recording that list here makes
                // MoveRightSource choose it. A negative row means no pin was hit.
                m_lastFocus = clicked.GetSafeHwnd();
                MoveRight(false);
            }
        });
        list->SetHeaderClickFunc([](CKtListCtrl& clicked, int) { clicked.SortByColumnText(0); });
    }
    if (CKtListCtrl* force = ForceList()) {
        // A click on a forced pin can answer the prompt for a branch-from pin; PickBranchFrom does
        // nothing when no placeholder is waiting.
        force->SetClickFunc([this](CKtListCtrl&, int, UINT) { PickBranchFrom(); });
        force->SetDoubleClickFunc([this](CKtListCtrl&, int row, UINT) {
            if (row >= 0) {
                MoveLeft(false);
            }
        });
    }
}

void CNetOrderPage::SetUpButtons() {
    for (UINT id : kButtonIds) {
        // The list used last is the window the focus came from; moving the
        // focus along the buttons keeps it.
        SetCommandHandler(id, BN_SETFOCUS, [this] {
            CWnd* previous = CWnd::GetPreviousFocus();
            const UINT previousId = previous ? previous->GetDlgCtrlID() : 0;
            // The parent is compared as well as the id, because a control in another window may
            // carry the same id. Going from the source list to "move right" stores that list;
            // going on to "move all right" leaves it stored.
            const bool fromButton = previous && previous->GetParent() == this &&
                                    std::find(std::begin(kButtonIds), std::end(kButtonIds),
                                              previousId) != std::end(kButtonIds);
            if (!fromButton) {
                m_lastFocus = previous ? previous->GetSafeHwnd() : 0;
            }
        });
    }
    // Runs AfterButtonAction after the action even when the action refused to do anything. The
    // double-click handlers call the moves directly and so bypass it.
    auto action = [this](UINT id, auto act) {
        SetCommandHandler(id, BN_CLICKED, [this, act] {
            act();
            AfterButtonAction();
        });
    };
    action(ids::IDC_MOVE_RIGHT, [this] { MoveRight(false); });
    action(ids::IDC_MOVE_ALL_RIGHT, [this] { MoveRight(true); });
    action(ids::IDC_MOVE_LEFT, [this] { MoveLeft(false); });
    action(ids::IDC_MOVE_ALL_LEFT, [this] { MoveLeft(true); });
    action(ids::IDC_MOVE_UP, [this] { MoveUp(); });
    action(ids::IDC_MOVE_DOWN, [this] { MoveDown(); });
    action(ids::IDC_BRANCH, [this] { CreateOrDeleteBranch(); });
}

void CNetOrderPage::ClearLists() {
    // With no listed net, GetForcedOrderRows cannot take the emptied lists for the order of a net
    // whose id is not 0.
    m_listedNetId = 0;
    for (int i = 0; i < kUnorderedListCount; ++i) {
        if (CKtListCtrl* list = UnorderedList(i)) {
            list->DeleteAllItems();
        }
    }
    if (CKtListCtrl* force = ForceList()) {
        force->DeleteAllItems();
    }
}

void CNetOrderPage::SortUnorderedLists() {
    for (int i = 0; i < kUnorderedListCount; ++i) {
        if (CKtListCtrl* list = UnorderedList(i)) {
            list->SortByColumnText(0);
        }
    }
}

// An unordered list whose control is missing counts as empty. The result decides whether an order
// is complete: one pin left in any of the three lists makes it incomplete.
bool CNetOrderPage::UnorderedListsEmpty() const {
    for (int i = 0; i < kUnorderedListCount; ++i) {
        if (const CKtListCtrl* list = UnorderedList(i); list && list->GetItemCount() > 0) {
            return false;
        }
    }
    return true;
}

// Out-of-range rows, negative ones included, give false, so callers may pass row - 1 or row - 2
// unchecked. The empty type is part of the test, so a row with a type letter is never taken for a
// marker.
bool CNetOrderPage::IsMarkerRow(int row) const {
    const CKtListCtrl* force = ForceList();
    return force && row >= 0 && row < force->GetItemCount() &&
           force->GetItemText(row, kTypeColumn).empty() &&
           force->GetItemText(row, kPinColumn) == kBranchMarker;
}

// Searches from the bottom, so the lowest placeholder wins. A marker row does not match, because
// its pin text is not empty.
int CNetOrderPage::FindPlaceholderRow() const {
    const CKtListCtrl* force = ForceList();
    for (int row = force ? force->GetItemCount() - 1 : -1; row >= 0; --row) {
        if (force->GetItemText(row, kTypeColumn).empty() &&
            force->GetItemText(row, kPinColumn).empty()) {
            return row;
        }
    }
    return -1;
}

// Hands out the listed order only when it is complete and belongs to this very net; otherwise it
// returns false and leaves `rows` as it was. The rows come as shown, with markers and branch-from
// rows among them, so the caller must expect rows that are not pins of their own.
bool CNetOrderPage::GetForcedOrderRows(
    const CZuzOroriDBNet& net, std::vector<std::pair<std::string, std::string>>& rows) const {
    const CKtListCtrl* force = ForceList();
    if (!ListsInUse() || !force || net.GetId() != m_listedNetId || force->GetItemCount() == 0 ||
        !UnorderedListsEmpty()) {
        return false;
    }
    rows.clear();
    for (int r = 0; r < force->GetItemCount(); ++r) {
        rows.emplace_back(force->GetItemText(r, kTypeColumn), force->GetItemText(r, kPinColumn));
    }
    return true;
}

// Rebuilds the four lists from the record of grid row `row`, or just empties them when `clearOnly`
// is set. An ordered net fills the forced list and an unordered one the three others; a net
// without forced order or without pins leaves them empty. Redrawing is off meanwhile and must be
// switched on again at the end, so do not return early after this point's guards.
void CNetOrderPage::RefreshPinLists(int row, bool clearOnly) {
    if (!ListsInUse() || m_state.ActiveGrid != &m_grid || !GetSafeHwnd()) {
        return;
    }
    CKtListCtrl* force = ForceList();
    if (!force) {
        return;
    }
    CKtListCtrl* unordered[kUnorderedListCount] = {UnorderedList(0), UnorderedList(1),
                                                   UnorderedList(2)};
    m_grid.SetGridLock(0);
    force->SetRedraw(false);
    for (CKtListCtrl* list : unordered) {
        if (list) {
            list->SetRedraw(false);
        }
    }
    ClearLists();
    CZuzOroriDBNet* net = clearOnly ? nullptr : dialog::CNetGridState::RecordOf(m_grid, row);
    // Set after ClearLists, which resets it. It is kept even if no pins get listed below, since it
    // names the net the lists stand for.
    m_listedNetId = net ? net->GetId() : 0;
    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    if (net && db && net->IsOrderTypeForce() && net->GetPinCount() > 0) {
        CZuzOroriDBDiffPair pair;
        long number = 0, slot = 0, otherId = 0;
        const bool inPair = db->FindDiffPair(pair, number, slot, net->GetId(), otherId) == zdb::kOk;
        struct PinRow {
            long order;
            long fromOrder;
            std::string type;
            std::string name;
            bool skipped;
        };
        std::vector<PinRow> pins;
        CZuzOroriDBPin pin;
        std::string ref, pinNumber, type;
        long order = 0, fromOrder = 0;
        for (int first = 1;
             net->GetNextPin(pin, ref, pinNumber, type, order, fromOrder, first) == zdb::kOk;
             first = 0) {
            pins.push_back({order, fromOrder, type, ref + "-" + pinNumber,
                            IsVirtualPinOfPairNet(inPair, pin)});
        }
        if (net->IsOrderTypeOrdered()) {
            // The pins in their order; a pin reached from an earlier pin than
            // the one before it opens a branch from that pin.
            std::stable_sort(pins.begin(), pins.end(),
                             [](const PinRow& a, const PinRow& b) { return a.order < b.order; });
            auto byOrder = [&](long wanted) -> const PinRow* {
                // A binary search, valid only because the pins were sorted by order just before.
                // With equal orders it finds the first, and the stable sort keeps those in the
                // order they were read.
                auto it =
                    std::lower_bound(pins.begin(), pins.end(), wanted,
                                     [](const PinRow& p, long value) { return p.order < value; });
                return it != pins.end() && it->order == wanted ? &*it : nullptr;
            };
            // Skipped pins are counted too, because they hold order numbers: the loop runs over
            // order numbers, not over rows, and a number without a shown pin is passed over.
            const long count = static_cast<long>(pins.size());
            for (long p = 1; p <= count; ++p) {
                const PinRow* at = byOrder(p);
                if (!at || at->skipped) {
                    continue;
                }
                // Pin p normally follows pin p - 1. With four pins where pin 4 comes from pin 2, 2
                // < 3 holds, so the rows read 1, 2, 3, marker, 2, 4. Pin 1 with a from-order of 0
                // gives 0 < 0 and opens no branch. Two pins or fewer cannot branch. A from-order
                // that matches no pin leaves the branch-from row blank, which is a placeholder.
                if (at->fromOrder < p - 1 && count > 2) {
                    AppendRow(*force, "", kBranchMarker);
                    const PinRow* from = byOrder(at->fromOrder);
                    AppendRow(*force, from ? from->type : "", from ? from->name : "");
                }
                AppendRow(*force, at->type, at->name);
            }
        } else {
            for (const PinRow& p : pins) {
                // The letter must match exactly here, while MoveLeft ignores case; a pin whose
                // type matches none of the three letters is not listed.
                const int list = ListOfType(p.type, true);
                if (!p.skipped && list >= 0 && unordered[list]) {
                    unordered[list]->InsertItem(unordered[list]->GetItemCount(), p.name);
                }
            }
            SortUnorderedLists();
        }
    }
    force->SetRedraw(true);
    for (CKtListCtrl* list : unordered) {
        if (list) {
            list->SetRedraw(true);
        }
    }
    m_grid.SetGridLock(1);
}

CZuzOroriDBNet* CNetOrderPage::FirstSelectedNet(int& row) {
    // SelectedRows may lag behind the grid's selection, so it is recounted before use. `row` is
    // set only when something is selected, and the record can still be null then, so callers test
    // the pointer first.
    m_state.RecountIfStale(m_grid);
    if (m_state.SelectedRowCount <= 0 || m_state.SelectedRows.empty()) {
        return nullptr;
    }
    row = m_state.SelectedRows.front();
    return dialog::CNetGridState::RecordOf(m_grid, row);
}

CZuzOroriDBNet* CNetOrderPage::CurrentNet(int& row) {
    int col = 0;
    if (!m_grid.GetCurrentCell(row, col)) {
        return nullptr;
    }
    return dialog::CNetGridState::RecordOf(m_grid, row);
}

// Writes the new state to both the net record and its grid cell, which must agree. It does not
// test whether the state differs; callers do that first, so an unchanged net is not marked
// changed.
void CNetOrderPage::MarkOrdered(CZuzOroriDBNet& net, int row, bool ordered, unsigned pendingBits) {
    m_state.OrderRefreshPending |= pendingBits;
    m_state.MarkChanged(m_grid, kOrdered);
    net.SetOrderTypeOrdered(ordered ? 1 : 0);
    m_grid.SetItem(ordered ? "Yes" : "No", row, kOrdered);
}

// For the removal of a branch: whatever branch was being built no longer waits for a pin, so a new
// one may be opened.
void CNetOrderPage::MarkBranchChange() {
    m_state.OrderRefreshPending |= dialog::kOrderPinsOrNames;
    m_state.BranchInProgress = false;
    m_state.MarkChanged(m_grid, kOrdered);
}

// The list used last wins even when it is empty, in which case MoveRight does nothing. Only when
// none of the three had the focus is the first non-empty one taken, in the order S, L, T.
CKtListCtrl* CNetOrderPage::MoveRightSource() const {
    for (int i = 0; i < kUnorderedListCount; ++i) {
        CKtListCtrl* list = UnorderedList(i);
        if (list && m_lastFocus && list->GetSafeHwnd() == m_lastFocus) {
            return list;
        }
    }
    for (int i = 0; i < kUnorderedListCount; ++i) {
        CKtListCtrl* list = UnorderedList(i);
        if (list && list->GetItemCount() > 0) {
            return list;
        }
    }
    return nullptr;
}

void CNetOrderPage::MoveRight(bool all) {
    CKtListCtrl* source = MoveRightSource();
    CKtListCtrl* force = ForceList();
    if (!MovesAllowed() || !source || !force || source->GetItemCount() == 0) {
        return;
    }
    // The position of the source list gives the type letter, which the one-column list does not
    // store. The loop finds it, since MoveRightSource returns one of these three lists.
    int index = 0;
    while (index < kUnorderedListCount && UnorderedList(index) != source) {
        ++index;
    }
    const std::string type = kTypeLetters[index];
    source->SetRedraw(false);
    force->SetRedraw(false);
    std::vector<int> rows;
    for (int r = 0; r < source->GetItemCount(); ++r) {
        if (all || source->IsItemSelected(r)) {
            rows.push_back(r);
        }
    }
    for (int r : rows) {
        AppendRow(*force, type, source->GetItemText(r, 0));
        const int added = force->GetItemCount() - 1;
        // The first pin after a picked branch-from pin completes the branch.
        if (m_state.BranchInProgress && added >= 2 && IsMarkerRow(added - 2) &&
            !force->GetItemText(added - 1, kPinColumn).empty()) {
            m_state.BranchInProgress = false;
            m_state.Shell().SetStatusText("");
        }
    }
    // Deleted from the bottom up, so the row numbers collected earlier stay valid: for rows 1 and
    // 3, row 3 goes first and row 1 has not shifted.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        source->DeleteItem(*it);
    }
    source->SetRedraw(true);
    force->SetRedraw(true);
    int row = 0;
    if (CZuzOroriDBNet* net = FirstSelectedNet(row)) {
        const bool empty = UnorderedListsEmpty();
        // The net changes state only on a transition: moving the last unordered pin makes it
        // "Yes", and a net marked ordered while pins are still unordered goes back to "No". Moves
        // in between leave the flag alone.
        if (empty && !net->IsOrderTypeOrdered()) {
            MarkOrdered(*net, row, true, dialog::kOrderPinsOrNames | dialog::kOrderFormulaEdited);
            m_state.ResyncFlags[static_cast<int>(dialog::NetPage::Other)] = true;
        } else if (!empty && net->IsOrderTypeOrdered()) {
            MarkOrdered(*net, row, false, dialog::kOrderFormulaEdited);
        }
    }
}

void CNetOrderPage::MoveLeft(bool all) {
    CKtListCtrl* force = ForceList();
    if (!MovesAllowed() || !force) {
        return;
    }
    force->SetRedraw(false);
    for (int i = 0; i < kUnorderedListCount; ++i) {
        if (CKtListCtrl* list = UnorderedList(i)) {
            list->SetRedraw(false);
        }
    }
    // Does nothing for a net that is already unordered, so calling it for each moved pin, and
    // again for the current row, marks the change once per net.
    auto unorder = [this](CZuzOroriDBNet* net, int netRow) {
        if (net && net->IsOrderTypeOrdered()) {
            MarkOrdered(*net, netRow, false,
                        dialog::kOrderPinsOrNames | dialog::kOrderFormulaEdited);
        }
    };
    bool movedPin = false;
    // `row` advances only when a row is kept; after a deletion the next row has slid into the same
    // index.
    for (int row = 0; row < force->GetItemCount();) {
        if (!all && !force->IsItemSelected(row)) {
            ++row;
            continue;
        }
        const std::string type = force->GetItemText(row, kTypeColumn);
        const std::string name = force->GetItemText(row, kPinColumn);
        if (name.empty()) {
            ++row; // a placeholder waits for its pin
            continue;
        }
        if (IsMarkerRow(row)) {
            // The marker and its branch-from row go together.
            force->DeleteItem(row);
            if (row < force->GetItemCount()) {
                force->DeleteItem(row);
            }
            MarkBranchChange();
            continue;
        }
        // A selected branch-from row is only a copy of a pin listed elsewhere, so it is dropped
        // with its marker and not sent to an unordered list. With the marker at 3 and this row at
        // 4, both go and `row` becomes 3, where the old row 5 now stands.
        if (row > 0 && IsMarkerRow(row - 1)) {
            force->DeleteItem(row);
            force->DeleteItem(row - 1);
            --row;
            MarkBranchChange();
            continue;
        }
        const int list = ListOfType(type, false);
        CKtListCtrl* target = UnorderedList(list);
        // A type that fits none of the lists has nowhere to go, so its pin stays in the forced
        // order.
        if (!target) {
            ++row;
            continue;
        }
        target->InsertItem(target->GetItemCount(), name);
        force->DeleteItem(row);
        movedPin = true;
        int netRow = 0;
        CZuzOroriDBNet* net = FirstSelectedNet(netRow);
        unorder(net, netRow);
    }
    SortUnorderedLists();
    force->SetRedraw(true);
    for (int i = 0; i < kUnorderedListCount; ++i) {
        if (CKtListCtrl* list = UnorderedList(i)) {
            list->SetRedraw(true);
        }
    }
    // The current row's net too, once a pin went back: a press that moved
    // no pin leaves a complete order complete.
    if (movedPin) {
        int currentRow = 0;
        CZuzOroriDBNet* current = CurrentNet(currentRow);
        unorder(current, currentRow);
    }
}

void CNetOrderPage::MoveUp() {
    CKtListCtrl* force = ForceList();
    if (!MovesAllowed() || !force || force->GetItemCount() == 0) {
        return;
    }
    // Goes from the top down, so a pin swapped up to i - 1 is already behind the loop and moves
    // one step per press. Row 0 has nothing above it.
    for (int i = 1; i < force->GetItemCount(); ++i) {
        if (!force->IsItemSelected(i)) {
            continue;
        }
        // From A, marker, F, B with B selected, the two swaps give A, B, marker, F: B leaves the
        // branch, and marker and branch-from row stay adjacent.
        if (i >= 2 && IsMarkerRow(i - 2)) {
            // Above the branch's marker and branch-from rows.
            force->SwapItems(i, i - 1);
            force->SwapItems(i - 1, i - 2);
        } else {
            force->SwapItems(i, i - 1);
        }
    }
    m_state.OrderRefreshPending |= dialog::kOrderPinsOrNames;
    m_state.MarkChanged(m_grid, kOrdered);
}

void CNetOrderPage::MoveDown() {
    CKtListCtrl* force = ForceList();
    if (!MovesAllowed() || !force) {
        return;
    }
    bool moved = false;
    // Goes from the bottom up, so a pin swapped down is not met again in the same press. It starts
    // at the last row but one, because the last has nothing below it.
    for (int i = force->GetItemCount() - 2; i >= 0; --i) {
        if (!force->IsItemSelected(i)) {
            continue;
        }
        if (IsMarkerRow(i + 1)) {
            // Below the marker and its branch-from row, unless the branch
            // starts from this very pin.
            if (i + 2 < force->GetItemCount() &&
                force->GetItemText(i, kPinColumn) != force->GetItemText(i + 2, kPinColumn)) {
                // From X, marker, F, B with X selected, the two swaps give marker, F, X, B, so X
                // becomes the branch's first pin.
                force->SwapItems(i, i + 1);
                force->SwapItems(i + 1, i + 2);
                moved = true;
            }
        } else {
            force->SwapItems(i, i + 1);
            moved = true;
        }
    }
    if (moved) {
        m_state.OrderRefreshPending |= dialog::kOrderPinsOrNames;
        m_state.MarkChanged(m_grid, kOrdered);
    }
}

void CNetOrderPage::CreateOrDeleteBranch() {
    CKtListCtrl* force = ForceList();
    if (!MovesAllowed() || !force) {
        return;
    }
    m_state.RecountIfStale(m_grid);
    if (m_state.SelectedRowCount > 0 && !m_state.SelectedRows.empty() &&
        !dialog::CNetGridState::RecordOf(m_grid, m_state.SelectedRows.front())) {
        return;
    }
    const int n = force->GetItemCount();
    // Inserts a marker and a blank placeholder at `at`, and prompts for the branch-from pin. Rows
    // from `at` on move down by two, so the pin that stood there becomes the branch's first pin;
    // at the end of the list that pin is still to be added.
    auto open = [&](int at) {
        InsertRow(*force, at, "", kBranchMarker);
        InsertRow(*force, at + 1, "", "");
        m_state.Shell().SetStatusText(platform::LoadString(ids::IDS_PICK_BRANCH_FROM));
        m_state.BranchInProgress = true;
    };
    const int i = force->GetFirstSelectedItem();
    // Without a selection the branch opens at the end, provided there are at least two rows; a
    // second one is refused while the first is unfinished.
    if (i < 0) {
        if (m_state.BranchInProgress) {
            platform::MessageBox(ids::IDS_BRANCH_INCOMPLETE);
        } else if (n >= 2) {
            open(n);
        }
        return;
    }
    if (IsMarkerRow(i)) {
        force->DeleteItem(i);
        // The branch-from row has slid into the marker's index, so the same index is deleted
        // twice.
        if (i < force->GetItemCount()) {
            force->DeleteItem(i);
        }
        MarkBranchChange();
        return;
    }
    if (force->GetItemText(i, kPinColumn).empty() || (i > 0 && IsMarkerRow(i - 1))) {
        // The placeholder or branch-from row, with the marker above it.
        force->DeleteItem(i);
        if (i > 0) {
            force->DeleteItem(i - 1);
        }
        MarkBranchChange();
        return;
    }
    if (m_state.BranchInProgress) {
        platform::MessageBox(ids::IDS_BRANCH_INCOMPLETE);
        return;
    }
    // The first pin has no order before it to branch from, so the branch opens at the end. For a
    // later row, say 2, it opens at 3: marker at 3, placeholder at 4, and the former row 3 at 5.
    if (i == 0) {
        if (n >= 2) {
            open(n);
        }
        return;
    }
    open(i + 1);
}

void CNetOrderPage::PickBranchFrom() {
    CKtListCtrl* force = ForceList();
    if (!MovesAllowed() || !force) {
        return;
    }
    const int picked = force->GetLastSelectedItem();
    const int placeholder = FindPlaceholderRow();
    // Ignores clicks that cannot name a branch-from pin: no selection, a blank or marker row, or
    // no placeholder waiting. A placeholder sits below its marker, so a valid one is never at row
    // 0.
    if (picked < 0 || force->GetItemText(picked, kPinColumn).empty() || IsMarkerRow(picked) ||
        placeholder <= 0) {
        return;
    }
    // A branch can only leave from a pin that comes before it in the list.
    if (placeholder < picked) {
        platform::MessageBox(ids::IDS_BRANCH_FROM_ABOVE);
        return;
    }
    const std::string pickedName = force->GetItemText(picked, kPinColumn);
    force->SetItemText(placeholder, kTypeColumn, force->GetItemText(picked, kTypeColumn));
    force->SetItemText(placeholder, kPinColumn, pickedName);
    if (placeholder + 1 >= force->GetItemCount()) {
        return; // the branch's first pin is still to come
    }
    const std::string firstName = force->GetItemText(placeholder + 1, kPinColumn);
    m_state.RecountIfStale(m_grid);
    bool done = false;
    // The pin names do not say which selected net they belong to, so the nets are tried until one
    // knows the branch's first pin. That pin keeps its own order and gets the picked pin's order
    // as the one it is reached from.
    m_state.ForEachSelectedNet(m_grid, [&](int, CZuzOroriDBNet& net) {
        long order = 0, fromOrder = 0, pickedOrder = 0, pickedFrom = 0;
        CZuzOroriDBPin first;
        if (net.FindPinOrder(firstName, order, fromOrder) != zdb::kOk ||
            net.GetPin(firstName, first) != zdb::kOk) {
            return true;
        }
        net.FindPinOrder(pickedName, pickedOrder, pickedFrom);
        m_state.OrderRefreshPending |= dialog::kOrderPinsOrNames;
        m_state.MarkChanged(m_grid, kOrdered);
        first.SetPinOrder(order, pickedOrder);
        done = true;
        return false;
    });
    // If no selected net had the pin, the prompt and the in-progress state remain.
    if (done) {
        m_state.Shell().SetStatusText("");
        m_state.BranchInProgress = false;
    }
}

} // namespace pages
