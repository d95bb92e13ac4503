// Differential pairs on the Timing grid (column 6): the highest pair number
// seen by a fill, and a pair number typed for one or two selected nets, with
// the topology question for forced nets with virtual pins; an empty cell for
// three or more nets takes them all out of their pairs.
#include <algorithm>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/TextFormat.h"
#include "pages/rules/TimingPage.h"
#include "platform/Resources.h"

namespace pages {

namespace {

// A pair assignment asks for the formula engine's order refresh: the nets'
// topology changed and a pin order may have.
constexpr unsigned kPairOrderRefresh = dialog::kOrderPinsOrNames | dialog::kOrderFormulaEdited;

// A forced (custom) topology with a pin whose name holds "VP".
bool ForcedWithVirtualPins(CZuzOroriDBNet& net) {
    if (!net.IsOrderTypeForce()) {
        return false;
    }
    CZuzOroriDBPin pin;
    std::string ref;
    std::string number;
    std::string type;
    long order = 0;
    long fromOrder = 0;
    for (int first = 1; net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == 0;
         first = 0) {
        if ((ref + "-" + number).find("VP") != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

int& HighestPairNumber() {
    static int highest = 0;
    return highest;
}

void CTimingPage::FillDiffPairColumn() {
    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    if (!db) {
        return;
    }
    // The rows show their nets' pair numbers already (FillOwnColumns).
    CZuzOroriDBDiffPair pair;
    long number = 0;
    std::string firstName;
    std::string secondName;
    for (int first = 1; db->GetNextDiffPair(pair, number, firstName, secondName, first) == 0;
         first = 0) {
        HighestPairNumber() = std::max<long>(HighestPairNumber(), number);
    }
}

void CTimingPage::RemoveSelectedFromPairs() {
    CZuzOroriDB& db = *app::HostState().ZuzOroriDb;
    bool changed = false;
    m_state.ForEachSelectedNet(m_grid, [&](int row, CZuzOroriDBNet& net) {
        CZuzOroriDBDiffPair pair;
        long number = 0;
        long slot = 0;
        long otherId = 0;
        if (db.FindDiffPair(pair, number, slot, net.GetId(), otherId) != zdb::kOk) {
            return;
        }
        long firstId = 0;
        long secondId = 0;
        db.GetDiffPairFirstNetId(number, firstId);
        db.GetDiffPairSecondNetId(number, secondId);
        if (firstId == net.GetId()) {
            db.SetDiffPairFirstNetId(number, 0);
            firstId = 0;
        }
        if (secondId == net.GetId()) {
            db.SetDiffPairSecondNetId(number, 0);
            secondId = 0;
        }
        if (firstId == 0 && secondId == 0) {
            db.DeleteDiffPair(number);
        }
        m_grid.SetItem("", row, kDiffPair);
        changed = true;
    });
    // The database changed: the save must write it.
    if (changed) {
        m_state.MarkChanged(m_grid, kDiffPair);
    }
}

bool CTimingPage::MayPairVirtualPins(CZuzOroriDBNet& first, CZuzOroriDBNet* second) {
    if (!ForcedWithVirtualPins(first) && !(second && ForcedWithVirtualPins(*second))) {
        return true;
    }
    m_grid.IgnoreValidation(1);
    const platform::MbResult answer = platform::MessageBox(
        ids::IDS_PAIR_VIRTUAL_PINS, platform::MbButtons::OKCancel, platform::MbIcon::Question);
    m_grid.IgnoreValidation(0);
    if (answer == platform::MbResult::Cancel) {
        return false;
    }
    // The nets stay custom without an order; the database drops the virtual
    // pins when they are paired.
    m_state.OrderRefreshPending |= kPairOrderRefresh;
    first.SetOrderTypeOrdered(0);
    if (second) {
        second->SetOrderTypeOrdered(0);
    }
    return true;
}

void CTimingPage::ValidateDiffPair(int row, const std::string& text, CEdit& edit) {
    edit.value.display = text;
    // The number the cell shows already: nothing to do.
    if (!text.empty() && text == Cell(row, kDiffPair)) {
        return;
    }
    int number = 0;
    if (!ReadNumberText(text, number)) {
        Message(ids::IDS_INVALID_PAIR);
        edit.accept = false;
        return;
    }
    const std::string display = number > 0 ? std::to_string(number) : std::string();
    edit.value.display = display;

    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    const int selected =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    if (selected == 0 || !db) {
        edit.accept = false;
        return;
    }
    if (selected >= 3) {
        if (text.empty()) {
            RemoveSelectedFromPairs();
        } else {
            const std::string message = platform::LoadString(ids::IDS_PAIR_OF_TWO_NETS);
            m_state.Shell().SetStatusText(message);
            dialog::GridMessage(m_grid, message);
            EmptyEditedCell(row, kDiffPair);
        }
        // Either way the cells already say what became of the nets.
        edit.accept = false;
        return;
    }

    // One selected net pairs with the edited row's net (or alone when it is
    // the edited row); two selected nets pair with each other.
    const int firstRow = m_state.SelectedRows[0];
    int secondRow = 0;
    if (selected == 2) {
        secondRow = m_state.SelectedRows[1];
    } else if (row != firstRow) {
        secondRow = row;
    }
    CZuzOroriDBNet* firstNet = RecordOf(firstRow);
    CZuzOroriDBNet* secondNet = secondRow != 0 ? RecordOf(secondRow) : nullptr;
    if (!firstNet) {
        edit.accept = false;
        return;
    }
    if (!text.empty() && !MayPairVirtualPins(*firstNet, secondNet)) {
        EmptyEditedCell(row, kDiffPair);
        edit.accept = false;
        return;
    }

    CZuzOroriDBDiffPair pair;
    const long status = db->NewDiffPair(pair, number, firstNet->GetPCBNetName(),
                                        secondNet ? secondNet->GetPCBNetName() : std::string(), 0);
    if (status == zdb::kOk) {
        m_state.OrderRefreshPending |= kPairOrderRefresh;
        if (number > 0) {
            HighestPairNumber() = std::max(HighestPairNumber(), number);
        }
        m_state.MarkChanged(m_grid, kDiffPair);
        m_grid.SetItem(display, firstRow, kDiffPair);
        if (selected == 2) {
            m_grid.SetItem(display, secondRow, kDiffPair);
        }
        m_state.ResyncFlags[static_cast<int>(dialog::NetPage::NetOrder)] = true;
        return;
    }
    if (status == zdb::kUnexpected || status == zdb::kFail) {
        Message(status == zdb::kFail ? ids::IDS_PAIR_CLASSES_DIFFER : ids::IDS_PAIR_NOT_ASSIGNED);
        m_state.Shell().SetStatusText({});
        edit.accept = false;
    } else if (status == zdb::kNotFound) {
        const std::string message =
            dialog::FormatText(platform::LoadString(ids::IDS_PAIR_NUMBER_TAKEN),
                               {std::to_string(number), std::to_string(HighestPairNumber())});
        dialog::GridMessage(m_grid, message);
        m_state.Shell().SetStatusText(message);
        edit.accept = false;
    }
    // Any other status: accepted, and nothing else changes.
}

} // namespace pages
