/*
 * Runs a grid page on which each net gets a class and a topology, and keeps the database, the
 * formula engine and the pin lists in step with it. An edit arrives through the combo selection
 * callback or Validate, passes ChangeTopology, and ends in SetTopology, which works through the
 * selected nets and may refuse. Selection and pending refresh bits live in the shared m_state, so
 * the row handlers refill the pin lists from there, and OnShown and OnLeft run any formula refresh
 * still pending. A topology is always compared through its resource text, which makes TopologyText
 * and ParseTopology each other's inverse.
 */
#include "pages/rules/NetOrderPage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <functional>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "dialog/TextFormat.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/db/JobPrefsDB.h"
#include "zuzorori/FormulaDB.h"

namespace pages {

namespace {

// The entries follow the order of the Column enum. Columns count from 1, so kColumnCount equals
// kOrdered, the last one; a new column needs an entry here and a new kColumnCount.
constexpr std::array<CGridColumn, CNetOrderPage::kColumnCount> kColumns{{
    {ids::IDS_NETORDER_CLASS_HEADING, 30, CellKind::Combo},
    {ids::IDS_NETORDER_NAME_HEADING, 30, CellKind::Text},
    {ids::IDS_NETORDER_TOPOLOGY_HEADING, 20, CellKind::Combo},
    {ids::IDS_NETORDER_ORDERED_HEADING, 20, CellKind::Static},
}};

// The size test comes first because std::equal reads as many characters of b as a has. The casts
// are needed since std::tolower is undefined for a negative char.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Walks the net's pins through GetNextPin, where first is 1 for the opening call and 0 afterwards,
// and stops at the first virtual pin. Any result other than kOk ends the walk, so a net without
// pins gives false.
bool HasVirtualPin(CZuzOroriDBNet& net) {
    CZuzOroriDBPin pin;
    std::string ref, number, type;
    long order = 0, fromOrder = 0;
    for (int first = 1; net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == zdb::kOk;
         first = 0) {
        if (pin.IsVirtual()) {
            return true;
        }
    }
    return false;
}

// FindPlaneNet signals a hit with 0. Without job preferences no net counts as a plane net, so that
// check then refuses nothing.
bool IsPlaneNet(const CZuzOroriDBNet& net) {
    const CJobPrefsDB* prefs = app::HostState().JobPrefsDb.get();
    return prefs && prefs->FindPlaneNet(net.GetPCBNetName().c_str()) == 0;
}

// "\REF\-\PIN\" of an engine pin entry as the database's "REF-PIN".
std::string PinNameOfEntry(const std::string& entry) {
    // For example "|B| :\U1\-\3\" first loses its four-character prefix. Then colon is 0 and dash
    // is 4, so the reference is the two characters from 2, "U1", and the pin is the 9 - 4 - 4 = 1
    // character from 7, "3", which gives "U1-3".
    std::string text = entry;
    if (text.rfind("|B| ", 0) == 0) {
        text.erase(0, 4);
    }
    const size_t colon = text.find(":\\");
    const size_t dash = text.find("\\-\\");
    // These tests keep both substr lengths from wrapping below zero: the separator must start
    // after the opening ":\", and its three characters plus a closing backslash must fit. Text of
    // another form gives an empty name.
    if (colon == std::string::npos || dash == std::string::npos || dash < colon + 2 ||
        text.size() < dash + 4) {
        return {};
    }
    return text.substr(colon + 2, dash - colon - 2) + "-" +
           text.substr(dash + 3, text.size() - dash - 4);
}

} // namespace

CNetOrderPage::CNetOrderPage(dialog::CNetGridState& state)
    : CNetGridPage(ids::IDD_NET_ORDER, IDC_NETORDER_GRID, dialog::NetPage::NetOrder, state) {}

std::span<const CGridColumn> CNetOrderPage::GetColumns() const {
    return kColumns;
}

std::string CNetOrderPage::TopologyText(Topology topology) {
    switch (topology) {
    case Topology::Custom:
        return platform::LoadString(ids::IDS_TOPOLOGY_CUSTOM);
    case Topology::Chained:
        return platform::LoadString(ids::IDS_TOPOLOGY_CHAINED);
    // MST shares the return after the switch, so a value outside the enum also yields the MST text
    // and the function always returns a string.
    case Topology::MST:
        break;
    }
    return platform::LoadString(ids::IDS_TOPOLOGY_MST);
}

// The force type is tested before the chain type, and whatever is neither is shown as MST.
std::string CNetOrderPage::TopologyText(const CZuzOroriDBNet& net) {
    if (net.IsOrderTypeForce()) {
        return TopologyText(Topology::Custom);
    }
    if (net.IsOrderTypeChain()) {
        return TopologyText(Topology::Chained);
    }
    return TopologyText(Topology::MST);
}

// Accepts just the texts the page itself displays, so "chained" matches "Chained" but an
// abbreviation does not. On false, topology keeps the caller's value.
bool CNetOrderPage::ParseTopology(const std::string& text, Topology& topology) {
    for (Topology t : {Topology::MST, Topology::Chained, Topology::Custom}) {
        if (EqualNoCase(text, TopologyText(t))) {
            topology = t;
            return true;
        }
    }
    return false;
}

void CNetOrderPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    // The class editor offers every class a listed net has.
    m_state.InsertClassName(net.GetNetClass());
    // Emptied first because only a custom net has an ordered state to show; a row that held "Yes"
    // would otherwise keep it after the net became MST.
    m_grid.SetItem("", row, kOrdered);
    m_grid.SetItem(TopologyText(net), row, kTopology);
    if (net.IsOrderTypeForce()) {
        m_grid.SetItem(net.IsOrderTypeOrdered() ? "Yes" : "No", row, kOrdered);
    }
}

void CNetOrderPage::OnShown() {
    // Each fill empties the lists first, so filling them for every selected
    // row leaves the last row's pins: that fill alone is made.
    const int count =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    // count is capped by the size of SelectedRows, so the index stays inside the vector even if
    // the stored count is larger. With three selected rows, index 2 is filled.
    if (count > 0) {
        RefreshPinLists(m_state.SelectedRows[static_cast<size_t>(count - 1)], false);
    }
    // A refresh still pending (a sort, a rename, an answer to a question)
    // runs before the pending bits are cleared, so that none is lost.
    m_state.RefreshFormulaOrder();
    m_state.OrderRefreshPending = 0;
}

// An unfinished branch keeps the user on the page, since it has to be completed or removed with
// this page's lists and buttons.
bool CNetOrderPage::OnKillActive() {
    if (m_state.BranchInProgress) {
        platform::MessageBox(ids::IDS_BRANCH_UNFINISHED);
        return false;
    }
    return CNetGridPage::OnKillActive();
}

void CNetOrderPage::OnLeft() {
    m_state.RefreshFormulaOrder();
}

void CNetOrderPage::SetUpColumns() {
    // The class column is where a net's class is chosen or a new class typed.
    m_grid.ItemEditComboBox(
        [this](CKtGridCtrl&, int, int, CKtGridComboList& list) { m_state.FillClassChoices(list); },
        -1, kClass, 1);
    // Read-only is switched off so that a new class name can be typed as well as picked.
    m_grid.ItemEditReadOnly(-1, kClass, 0);
    // Returning 0 refuses the choice and 1 accepts it. A topology chosen here passes true for
    // fromCombo, which brings in the differential pair question; the same change through Validate
    // passes false.
    m_grid.SetComboSelectionFunc(
        [this](CKtGridCtrl& grid, int row, int col, int, const std::string& text) {
            switch (col) {
            case kClass:
                return m_state.ApplyNetClass(grid, text);
            case kTopology:
                return ChangeTopology(row, text, true);
            default:
                return 1;
            }
        });
    m_grid.ItemEditComboBox(
        [](CKtGridCtrl&, int, int, CKtGridComboList& list) {
            for (Topology t : {Topology::MST, Topology::Chained, Topology::Custom}) {
                list.AddString(TopologyText(t));
            }
        },
        -1, kTopology, 0);
    // Comes after the combo box set-up, so that the static setting is the last one made for the
    // column.
    if (m_state.Restrictions.onlyNetOrderEditable) {
        m_grid.ItemEditStaticControl(-1, kTopology, 1);
    }
    SetUpLists();
    SetUpButtons();
    // The grid takes half of the page's growth, each group a quarter; the
    // three unordered lists share the height of theirs.
    SetControl(IDC_NETORDER_GRID, 0, 0.5, 0, 1);
    // If the page becomes 100 units wider, the grid grows by 50, this group moves by 50 and grows
    // by 25, and the buttons and the force group move by 75. The shares have to add up to the
    // whole width, or neighbours would overlap.
    SetControl(ids::IDC_PINS_GROUP, 0.5, 0.25, 0, 1);
    SetControl(ids::IDC_SOURCE_PINS, 0.5, 0.25, 0, 1.0 / 3);
    SetControl(ids::IDC_LOAD_PINS, 0.5, 0.25, 1.0 / 3, 1.0 / 3);
    SetControl(ids::IDC_TERMINATORS, 0.5, 0.25, 2.0 / 3, 1.0 / 3);
    for (UINT id : {ids::IDC_MOVE_RIGHT, ids::IDC_MOVE_ALL_RIGHT, ids::IDC_MOVE_LEFT,
                    ids::IDC_MOVE_ALL_LEFT, ids::IDC_NETLINE_ORDER}) {
        SetControl(id, 0.75, 0, 0, 0);
    }
    SetControl(ids::IDC_FORCE_GROUP, 0.75, 0.25, 0, 1);
    SetControl(ids::IDC_FORCE_ORDER, 0.75, 0.25, 0, 1);
    // These three move down with the full growth in height and so keep their distance from the
    // bottom edge.
    for (UINT id : {ids::IDC_MOVE_UP, ids::IDC_MOVE_DOWN, ids::IDC_BRANCH}) {
        SetControl(id, 0.75, 0, 1, 0);
    }
}

void CNetOrderPage::AfterShow() {
    const bool readOnly = app::HostState().ReadOnly;
    if (readOnly) {
        for (int col = kClass; col <= kColumnCount; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
    // In a read-only session the lists stay enabled, so pins can still be looked at, while the
    // buttons that would change them are disabled.
    const bool lists = ListsInUse();
    for (UINT id :
         {ids::IDC_SOURCE_PINS, ids::IDC_LOAD_PINS, ids::IDC_TERMINATORS, ids::IDC_FORCE_ORDER}) {
        if (CWnd* list = GetDlgItem(id)) {
            list->EnableWindow(lists);
        }
    }
    for (UINT id :
         {ids::IDC_MOVE_RIGHT, ids::IDC_MOVE_ALL_RIGHT, ids::IDC_MOVE_LEFT, ids::IDC_MOVE_ALL_LEFT,
          ids::IDC_MOVE_UP, ids::IDC_MOVE_DOWN, ids::IDC_BRANCH, ids::IDC_NETLINE_ORDER}) {
        if (CWnd* button = GetDlgItem(id)) {
            button->EnableWindow(lists && !readOnly);
        }
    }
    if (CWnd* netLine = GetDlgItem(ids::IDC_NETLINE_ORDER)) {
        netLine->ShowWindow(m_state.Host.netLineOrderButton);
    }
}

int CNetOrderPage::Validate(int row, int col, std::string& text) {
    switch (col) {
    case kClass: {
        if (!m_state.ApplyNetClass(m_grid, text)) {
            return 0;
        }
        // The class goes to the selected rows; an edited row outside them
        // keeps showing its own net's class.
        if (CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(m_grid, row)) {
            text = net->GetNetClass();
        }
        return 1;
    }
    case kTopology:
        return ChangeTopology(row, text, false);
    // Accepted as it stands: the ordered flag is set by topology changes and pin moves, not by
    // typing.
    case kOrdered:
        return 1;
    default:
        return CNetGridPage::Validate(row, col, text);
    }
}

int CNetOrderPage::OnRowClicked(int row, int col, UINT keyFlags) {
    // Shift or Ctrl extends the selection, and the lists can show one net's pins only, so they are
    // then just emptied.
    RefreshPinLists(row, (keyFlags & (MK_SHIFT | MK_CONTROL)) != 0);
    return CNetGridPage::OnRowClicked(row, col, keyFlags);
}

int CNetOrderPage::OnNavigation(UINT virtualKey, int row) {
    // row is where the cursor stands before the key takes effect, so the lists are prepared for
    // the row it is about to reach: Down on row 4 looks at row 5.
    int target = row;
    if (virtualKey == VK_UP) {
        target = row - 1;
    } else if (virtualKey == VK_DOWN) {
        target = row + 1;
    }
    m_state.CountSelectedRows(m_grid);
    CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(m_grid, target);
    if (m_state.SelectedRowCount == 1 && net) {
        // clearOnly is true for a net that is neither custom nor ordered, as it has no pin order
        // to show. Several selected rows, or a target without a net, also leave the lists empty.
        RefreshPinLists(target, !net->IsOrderTypeForce() && !net->IsOrderTypeOrdered());
    } else {
        RefreshPinLists(target, true);
    }
    m_state.ShowSelectionStatus(m_grid);
    return 1;
}

int CNetOrderPage::ChangeTopology(int row, const std::string& text, bool fromCombo) {
    Topology topology = Topology::MST;
    if (!ParseTopology(text, topology)) {
        dialog::GridMessage(m_grid, platform::LoadString(ids::IDS_INVALID_ORDER_TYPE));
        return 0;
    }
    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    CZuzOroriDBNet* edited = dialog::CNetGridState::RecordOf(m_grid, row);
    // Only the edited row's net is looked up, and choosing Custom skips the question because a
    // pair may keep that type. OK deletes the pair and marks the Timing page for a resync; Cancel
    // returns 0 before anything has changed.
    if (fromCombo && topology != Topology::Custom && db && edited) {
        // A differential pair's nets stay custom unless the pair goes.
        CZuzOroriDBDiffPair pair;
        long number = 0, slot = 0, otherId = 0;
        if (db->FindDiffPair(pair, number, slot, edited->GetId(), otherId) == zdb::kOk &&
            otherId != 0) {
            if (platform::MessageBox(ids::IDS_PAIR_NEEDS_CUSTOM, platform::MbButtons::OKCancel) !=
                platform::MbResult::OK) {
                return 0;
            }
            db->DeleteDiffPair(number);
            m_state.ResyncFlags[static_cast<int>(dialog::NetPage::Timing)] = true;
        }
    }
    // Passes the resource spelling instead of the typed one, so "custom" goes on as "Custom".
    return SetTopology(TopologyText(topology));
}

int CNetOrderPage::SetTopology(const std::string& text) {
    Topology topology = Topology::MST;
    if (!ParseTopology(text, topology)) {
        return 0;
    }
    ClearLists();
    // Matched by SetGridLock(1) after the loop. The returns in the lambdas below leave only the
    // lambda, so a refusal still reaches that call; a return from the method in between would not.
    m_grid.SetGridLock(0);
    int col = kTopology, currentRow = 0;
    // col is the column handed to MarkChanged. Without a usable current cell it falls back to the
    // topology column.
    if (!m_grid.GetCurrentCell(currentRow, col) || col <= 0) {
        col = kTopology;
    }
    // A net that keeps its custom order needs no question; one that leaves
    // it is asked about its virtual pins, which the database then drops.
    auto leaveCustom = [&](int row, CZuzOroriDBNet& net, const std::string& oldText) {
        if (!net.IsOrderTypeForce()) {
            return true;
        }
        m_state.OrderRefreshPending |= dialog::kOrderFormulaEdited;
        // Declining puts the old text back and refills the lists, which were emptied at the start
        // of SetTopology. The net's type is untouched at that point.
        if (HasVirtualPin(net) &&
            platform::MessageBox(
                dialog::FormatText(platform::LoadString(ids::IDS_VIRTUAL_PINS_DELETED),
                                   {net.GetPCBNetName()}),
                platform::MbButtons::YesNo,
                platform::MbIcon::Question) != platform::MbResult::Yes) {
            m_grid.SetItem(oldText, row, kTopology);
            RefreshPinLists(row, false);
            return false;
        }
        return true;
    };
    auto mayBeOrdered = [&](int row, CZuzOroriDBNet& net, const std::string& oldText) {
        unsigned refusal = 0;
        // A net of exactly 100 pins still passes and one of 101 is refused. The pin count is
        // tested first, so a large plane net gets the pin message.
        if (net.GetPinCount() > kMaxOrderedPins) {
            refusal = ids::IDS_TOO_MANY_PINS_TO_ORDER;
        } else if (IsPlaneNet(net)) {
            refusal = ids::IDS_PLANE_NET_NOT_ORDERED;
        }
        if (refusal == 0) {
            return true;
        }
        platform::MessageBox(refusal);
        m_grid.SetItem(oldText, row, kTopology);
        ClearLists();
        return false;
    };
    const bool accepted = m_state.ForEachSelectedNet(m_grid, [&](int row, CZuzOroriDBNet& net) {
        // Taken before the type changes, as it is what the cell must show again after a refusal.
        const std::string oldText = TopologyText(net);
        switch (topology) {
        case Topology::MST:
            if (net.IsOrderTypeFree()) {
                return true;
            }
            if (!leaveCustom(row, net, oldText)) {
                return false;
            }
            m_state.MarkChanged(m_grid, col);
            DropVanishedEnginePins(net, [&] { net.SetOrderTypeFree(); });
            break;
        case Topology::Chained:
            if (net.IsOrderTypeChain()) {
                return true;
            }
            // The limits are tested before the virtual pin question, so that nobody agrees to lose
            // virtual pins for a net that cannot be chained anyway.
            if (!mayBeOrdered(row, net, oldText) || !leaveCustom(row, net, oldText)) {
                return false;
            }
            m_state.MarkChanged(m_grid, col);
            DropVanishedEnginePins(net, [&] { net.SetOrderTypeChain(); });
            break;
        case Topology::Custom:
            // A net that is already custom keeps its order and flags. A new one starts as not
            // ordered, which is why the column shows "No" at once.
            if (!net.IsOrderTypeForce()) {
                if (!mayBeOrdered(row, net, oldText)) {
                    return false;
                }
                m_state.OrderRefreshPending |= dialog::kOrderFormulaEdited;
                m_state.MarkChanged(m_grid, col);
                net.SetOrderTypeForce();
                net.SetOrderTypeOrdered(0);
                m_grid.SetItem(TopologyText(Topology::Custom), row, kTopology);
                m_grid.SetItem("No", row, kOrdered);
            }
            if (m_state.SelectedRowCount == 1) {
                RefreshPinLists(row, false);
            }
            // Returns here because the shared tail below would blank the ordered column and empty
            // the lists just filled.
            return true;
        }
        m_grid.SetItem(TopologyText(topology), row, kTopology);
        m_grid.SetItem("", row, kOrdered);
        ClearLists();
        return true;
    });
    m_state.CountSelectedRows(m_grid);
    m_grid.SetGridLock(1);
    // Set after a refusal too, since earlier nets of the selection may already have changed.
    // CNetRulesPage saves the formula data when it finds this flag.
    m_state.ChangeFlags[dialog::DelayFormulasChanged] = true;
    return accepted ? 1 : 0;
}

void CNetOrderPage::DropVanishedEnginePins(CZuzOroriDBNet& net,
                                           const std::function<void()>& leave) {
    FormulaDB engine = app::HostState().FormulaEngine;
    // Runs before the engine check, because the net must change its type even when no formula data
    // is loaded, and before the pin lookups, which have to see the pins as they are afterwards.
    leave();
    if (!engine) {
        return;
    }
    // The database dropped the net's virtual pins as it left the custom
    // type; the engine's pin columns keep only the pins still there, with
    // their formulas.
    const std::string name = net.GetPCBNetName();
    const long count = fdbGetPinEntryCount(engine, name.c_str());
    std::vector<std::string> kept;
    bool dropped = false;
    char buffer[FDB_TEXT_SIZE];
    for (long i = 0; i < count; ++i) {
        if (!fdbGetPinEntry(engine, name.c_str(), i, buffer)) {
            continue;
        }
        CZuzOroriDBPin pin;
        if (net.GetPin(PinNameOfEntry(buffer), pin) == zdb::kOk) {
            kept.emplace_back(buffer);
        } else {
            dropped = true;
        }
    }
    // With every pin still present the engine's entries are left as they are.
    if (!dropped) {
        return;
    }
    // The pointers refer to the strings in kept, so kept must not change until the call is made.
    // The closing null is not counted: two kept pins give three pointers and a count of 2.
    std::vector<const char*> pointers;
    for (const std::string& entry : kept) {
        pointers.push_back(entry.c_str());
    }
    pointers.push_back(nullptr);
    fdbSetPinEntries(engine, name.c_str(), static_cast<long>(kept.size()), pointers.data());
}

} // namespace pages
