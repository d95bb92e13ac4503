// The formula engine's net and pin order: which nets the engine numbers, and
// the commit of the Net Order page's forced list as the engine's pin columns.
#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "platform/MessageBox.h"
#include "zuzorori/FormulaDB.h"

namespace dialog {

namespace {

// "T:\REF\-\PIN\", the engine's name of a pin.
std::string PinEntry(const std::string& type, const std::string& ref, const std::string& pin) {
    return type + ":\\" + ref + "\\-\\" + pin + "\\";
}

std::vector<const char*> EntryPointers(const std::vector<std::string>& entries) {
    std::vector<const char*> pointers;
    pointers.reserve(entries.size() + 1);
    for (const std::string& entry : entries) {
        pointers.push_back(entry.c_str());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Puts a net's pin formulas back into the engine, each at the column of its
// pin: the order plus the branch columns up to and including the pin.
void PutFormulas(FormulaDB engine, long netNumber, CZuzOroriDBNet& net, bool byOrder) {
    const std::string name(net.GetPCBNetNameView());
    char stored[FDB_TEXT_SIZE];
    CZuzOroriDBPin pin;
    std::string ref, number, type, formula;
    long order = 0, fromOrder = 0;
    struct Put {
        long key;
        long fromOrder;
        std::string formula;
    };
    std::vector<Put> puts;
    long index = 0;
    for (int first = 1;
         net.GetNextPin(pin, ref, number, type, order, fromOrder, formula, first) == zdb::kOk;
         first = 0) {
        ++index;
        puts.push_back({byOrder ? order : index, fromOrder, formula});
    }
    if (byOrder) {
        std::sort(puts.begin(), puts.end(),
                  [](const Put& a, const Put& b) { return a.key < b.key; });
    }
    long branches = 0;
    for (const Put& put : puts) {
        if (byOrder && put.fromOrder < put.key - 1) {
            ++branches;
        }
        // The engine keeps a pin's formula through a new pin order; the
        // database's text fills only a cell the engine holds none for, so a
        // formula typed since the last save is never put back to an older one.
        const long column = put.key + branches;
        if (put.formula.empty() || put.key <= 0 ||
            (fdbGetStoredText(engine, name.c_str(), column, stored) && stored[0] != '\0')) {
            continue;
        }
        if (!fdbPutFormula(engine, column, netNumber, put.formula.c_str())) {
            platform::MessageBox(fdbErrMessage(engine));
        }
    }
}

} // namespace

CKtGridCtrl* CNetGridState::OrderGrid() const {
    // The net-rules grids share one row order; the Delay Formulas grid lists
    // each net twice, so the order comes from a net-rules grid.
    if (ActiveGrid && ActiveGrid != GetGrid(NetPage::DelayFormulas)) {
        return ActiveGrid;
    }
    if (CKtGridCtrl* grid = GetGrid(NetPage::NetOrder)) {
        return grid;
    }
    return PreviousGrid != GetGrid(NetPage::DelayFormulas) ? PreviousGrid : nullptr;
}

int CNetGridState::CommitRow() const {
    if (SelectedRowCount != 1 || SelectedRows.empty()) {
        return 0;
    }
    return SelectedRows.front();
}

void CNetGridState::PushNetOrder() {
    FormulaDB engine = app::HostState().FormulaEngine;
    CKtGridCtrl* grid = OrderGrid();
    if (!engine || !grid) {
        return;
    }
    std::vector<std::string> names;
    const int rows = grid->GetRowCount();
    for (int r = 1; r <= rows; ++r) {
        PrefetchAhead(*grid, r - 1, rows, [](int i) { return i + 1; });
        const CZuzOroriDBNet* net = RecordOf(*grid, r);
        if (!net) {
            break;
        }
        if (net->IsOrderTypeForce() && net->IsOrderTypeOrdered()) {
            names.emplace_back(net->GetPCBNetNameView());
        }
    }
    // Nets the engine did not number before this push may lack pin columns.
    for (const std::string& name : names) {
        if (fdbGetNetNumber(engine, name.c_str()) == 0) {
            m_newEngineNets.push_back(name);
        }
    }
    const std::vector<const char*> pointers = EntryPointers(names);
    fdbNetOrder(engine, static_cast<long>(names.size()), pointers.data());
    m_netOrderCurrent = true;
}

void CNetGridState::RefreshFormulaOrder() {
    app::CHostState& host = app::HostState();
    FormulaDB engine = host.FormulaEngine;
    if (OrderRefreshPending == 0 || !engine) {
        return;
    }
    // Pin moves alone leave the list of forced, ordered nets and their rows
    // as they were: the last push still stands.
    if (OrderRefreshPending != kOrderPinsOrNames || !m_netOrderCurrent) {
        PushNetOrder();
    }
    const int row = CommitRow();
    CKtGridCtrl* grid = OrderGrid();
    CZuzOroriDBNet* selected = grid && row > 0 ? RecordOf(*grid, row) : nullptr;
    if ((OrderRefreshPending & kOrderPinsOrNames) && selected && host.ZuzOroriDb) {
        std::vector<std::pair<std::string, std::string>> rows;
        INetGridPage* page = GetPage(NetPage::NetOrder);
        std::vector<std::string> committed;
        if (page && page->GetForcedOrderRows(*selected, rows)) {
            // The Force order list as the engine's pin columns and each pin's
            // order and from-order. The whole list is read first: a list the
            // refresh cannot take (an empty placeholder, a pin the net lacks)
            // ends it before anything is written.
            struct CPlannedPin {
                CZuzOroriDBPin pin;
                long order;
                long fromOrder;
            };
            std::unordered_map<std::string, CZuzOroriDBPin> pins;
            {
                CZuzOroriDBPin pin;
                std::string ref, number, type;
                long order = 0, fromOrder = 0;
                for (int first = 1; selected->GetNextPin(pin, ref, number, type, order, fromOrder,
                                                         first) == zdb::kOk;
                     first = 0) {
                    pins.emplace(ref + "-" + number, pin);
                }
            }
            std::unordered_map<std::string, long> plannedOrder;
            std::vector<CPlannedPin> planned;
            std::vector<std::string> entries;
            long counter = 0;
            long pendingFrom = 0;
            bool afterMarker = false;
            for (const auto& [type, name] : rows) {
                if (name.empty()) {
                    return; // a branch still waits for its branch-from pin
                }
                if (type.empty()) {
                    if (afterMarker) {
                        return;
                    }
                    afterMarker = true;
                    continue;
                }
                const auto found = pins.find(name);
                if (found == pins.end()) {
                    return;
                }
                const CZuzOroriDBPin& pin = found->second;
                std::string ref, number;
                pin.GetRefPin(ref, number);
                if (afterMarker) {
                    afterMarker = false;
                    const auto earlier = plannedOrder.find(name);
                    pendingFrom =
                        earlier != plannedOrder.end() ? earlier->second : pin.GetPinOrder();
                    entries.push_back("|B| " + PinEntry(type, ref, number));
                    continue;
                }
                ++counter;
                planned.push_back({pin, counter, pendingFrom > 0 ? pendingFrom : counter - 1});
                plannedOrder[name] = counter;
                entries.push_back(PinEntry(type, ref, number));
                pendingFrom = 0;
            }
            for (CPlannedPin& p : planned) {
                p.pin.SetPinOrder(p.order, p.fromOrder);
            }
            const std::string name(selected->GetPCBNetNameView());
            if (const long k = fdbGetNetNumber(engine, name.c_str()); k > 0) {
                const std::vector<const char*> pointers = EntryPointers(entries);
                fdbPinOrder(engine, k, static_cast<long>(entries.size()), pointers.data());
                committed.push_back(name);
            }
        }
        // Nets new to the engine that have no pin columns yet get their pins
        // in database order; the nets already known keep theirs.
        std::vector<std::string> newNets;
        newNets.swap(m_newEngineNets);
        for (const std::string& name : newNets) {
            const long k = fdbGetNetNumber(engine, name.c_str());
            CZuzOroriDBNet net;
            if (k <= 0 || fdbGetCell(engine, 1, k) ||
                host.ZuzOroriDb->GetNetByPCBNetName(name, net) != zdb::kOk) {
                continue;
            }
            std::vector<std::string> entries;
            CZuzOroriDBPin pin;
            std::string ref, number, type;
            long order = 0, fromOrder = 0;
            for (int first = 1;
                 net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == zdb::kOk;
                 first = 0) {
                entries.push_back(PinEntry(type, ref, number));
            }
            const std::vector<const char*> pointers = EntryPointers(entries);
            if (fdbPinOrder(engine, k, static_cast<long>(entries.size()), pointers.data())) {
                PutFormulas(engine, k, net, false);
            }
        }
        for (const std::string& name : committed) {
            PutFormulas(engine, fdbGetNetNumber(engine, name.c_str()), *selected, true);
        }
    }
    OrderRefreshPending = 0;
    ChangeFlags[DelayFormulasChanged] = true;
}

} // namespace dialog
