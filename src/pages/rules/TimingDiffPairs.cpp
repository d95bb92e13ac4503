// Differential pairs on the Timing grid: column 6 filled from the database
// and a pair number typed for one or two selected nets, with the topology
// question for forced nets with virtual pins; emptied for three or more.
#include <algorithm>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "dialog/TextFormat.h"
#include "pages/rules/TimingRules.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

namespace pages {

namespace {

constexpr unsigned kInvalidPair = 10044;
constexpr unsigned kOnlyTwoNets = 10045;
constexpr unsigned kPairAssignError = 10046;
constexpr unsigned kPairClassesDiffer = 10047;
constexpr unsigned kPairNumberTaken = 10048;
constexpr unsigned kPairVirtualPins = 10083;

// A pair assignment asks the Net Order side to refresh the engine's order:
// rows' topology changed and a pin order may have.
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

void CTimingRules::FillDiffPairColumn() {
    CZuzOroriDB* db = Db();
    if (!db) {
        return;
    }
    // The rows show their nets' pair numbers already (FillTimingGridRow).
    CZuzOroriDBDiffPair pair;
    long number = 0;
    std::string firstName;
    std::string secondName;
    for (int first = 1; db->GetNextDiffPair(pair, number, firstName, secondName, first) == 0;
         first = 0) {
        HighestPairNumber() = std::max<long>(HighestPairNumber(), number);
    }
}

void CTimingRules::ValidateDiffPair(int row, const std::string& text, CEdit& edit) {
    edit.value.display = text;
    // The number the cell shows already: nothing to do.
    if (!text.empty() && text == Cell(row, kTimingDiffPair)) {
        return;
    }
    int number = 0;
    if (!ReadNumberText(text, number)) {
        Message(kInvalidPair);
        edit.accept = false;
        return;
    }
    const std::string display = number > 0 ? std::to_string(number) : std::string();
    edit.value.display = display;

    CZuzOroriDB* db = Db();
    const int selected =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    if (selected == 0 || !db) {
        edit.accept = false;
        return;
    }
    if (selected >= 3 && !text.empty()) {
        const std::string message = platform::LoadString(kOnlyTwoNets);
        m_state.Shell().SetStatusText(message);
        Message(message);
        EmptyEditedCell(row, kTimingDiffPair);
        edit.accept = false;
        return;
    }
    if (selected >= 3) {
        // Emptied for many nets: each leaves its pair, which goes when empty.
        bool changed = false;
        for (int i = 0; i < selected; ++i) {
            const int r = m_state.SelectedRows[static_cast<std::size_t>(i)];
            CZuzOroriDBNet* net = RecordOf(r);
            if (!net) {
                continue;
            }
            CZuzOroriDBDiffPair pair;
            long pairNumber = 0;
            long slot = 0;
            long otherId = 0;
            if (db->FindDiffPair(pair, pairNumber, slot, net->GetId(), otherId) != zdb::kOk) {
                continue;
            }
            long firstId = 0;
            long secondId = 0;
            db->GetDiffPairFirstNetId(pairNumber, firstId);
            db->GetDiffPairSecondNetId(pairNumber, secondId);
            if (firstId == net->GetId()) {
                db->SetDiffPairFirstNetId(pairNumber, 0);
                firstId = 0;
            }
            if (secondId == net->GetId()) {
                db->SetDiffPairSecondNetId(pairNumber, 0);
                secondId = 0;
            }
            if (firstId == 0 && secondId == 0) {
                db->DeleteDiffPair(pairNumber);
            }
            m_grid.SetItem("", r, kTimingDiffPair);
            changed = true;
        }
        // The database changed: the save must write it.
        if (changed) {
            m_state.MarkChanged(m_grid, kTimingDiffPair);
        }
        edit.accept = false;
        return;
    }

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

    if (!text.empty() &&
        (ForcedWithVirtualPins(*firstNet) || (secondNet && ForcedWithVirtualPins(*secondNet)))) {
        m_grid.IgnoreValidation(1);
        const platform::MbResult answer = platform::MessageBox(
            kPairVirtualPins, platform::MbButtons::OKCancel, platform::MbIcon::Question);
        m_grid.IgnoreValidation(0);
        if (answer == platform::MbResult::Cancel) {
            EmptyEditedCell(row, kTimingDiffPair);
            edit.accept = false;
            return;
        }
        m_state.OrderRefreshPending |= kPairOrderRefresh;
        firstNet->SetOrderTypeOrdered(0);
        if (secondNet) {
            secondNet->SetOrderTypeOrdered(0);
        }
    }

    CZuzOroriDBDiffPair pair;
    const long status = db->NewDiffPair(pair, number, firstNet->GetPCBNetName(),
                                        secondNet ? secondNet->GetPCBNetName() : std::string(), 0);
    if (status == zdb::kOk) {
        m_state.OrderRefreshPending |= kPairOrderRefresh;
        if (number > 0) {
            HighestPairNumber() = std::max(HighestPairNumber(), number);
        }
        m_state.MarkChanged(m_grid, kTimingDiffPair);
        m_grid.SetItem(display, firstRow, kTimingDiffPair);
        if (selected == 2) {
            m_grid.SetItem(display, secondRow, kTimingDiffPair);
        }
        m_state.ResyncFlags[static_cast<int>(dialog::NetPage::NetOrder)] = true;
        return;
    }
    if (status == zdb::kUnexpected) {
        Message(kPairAssignError);
        m_state.Shell().SetStatusText({});
        edit.accept = false;
    } else if (status == zdb::kFail) {
        Message(kPairClassesDiffer);
        m_state.Shell().SetStatusText({});
        edit.accept = false;
    } else if (status == zdb::kNotFound) {
        const std::string message =
            dialog::FormatText(platform::LoadString(kPairNumberTaken),
                               {std::to_string(number), std::to_string(HighestPairNumber())});
        Message(message);
        m_state.Shell().SetStatusText(message);
        edit.accept = false;
    }
    // Any other status: accepted, nothing else changes.
}

} // namespace pages
