// The rules the stored formula-engine rows keep, and the pin entries of a net.
#include "components/db/FormulaEngineRows.h"

#include "zuzorori/FormulaDB.h"

#include <algorithm>
#include <map>
#include <unordered_set>

namespace zdbformula {

// The result is a whole sentence that starts with the caller's subject, so CheckRows hands it on
// unchanged. An empty result is the only sign that the text can be kept.
std::string CheckText(std::string_view what, std::string_view text) {
    if (text.empty()) {
        return std::string(what) + " is empty.";
    }
    if (text.size() >= FDB_TEXT_SIZE) {
        return std::string(what) + " is longer than " + std::to_string(FDB_TEXT_SIZE - 1) +
               " characters.";
    }
    // The engine's buffers end at the first zero character, so an embedded NUL would cut the text
    // short there.
    if (text.find('\0') != std::string_view::npos) {
        return std::string(what) + " holds a NUL character.";
    }
    return {};
}

// Stops at the first broken rule and returns its message. The net order and the net list are
// checked apart: a name found in one is not required in the other.
std::string CheckRows(const CFormulaEngineRows& rows) {
    std::unordered_set<std::string_view> ordered;
    for (std::size_t i = 0; i < rows.netOrder.size(); ++i) {
        const std::string& name = rows.netOrder[i];
        const std::string what = "The formula net order's net " + std::to_string(i + 1);
        if (std::string why = CheckText(what + "'s name", name); !why.empty()) {
            return why;
        }
        if (!ordered.insert(name).second) {
            return what + " ('" + name + "') is listed twice.";
        }
    }
    const std::string* previous = nullptr;
    for (const CFormulaEngineNet& net : rows.nets) {
        if (std::string why = CheckText("A formula net's name", net.name); !why.empty()) {
            return why;
        }
        // The strict comparison catches duplicates as well as disorder, because a repeated name is
        // not less than itself. "B" after "A" passes; "A" after "A" or after "B" is refused.
        if (previous != nullptr && !(*previous < net.name)) {
            return "The formula net '" + net.name + "' is out of name order or listed twice.";
        }
        previous = &net.name;
        if (net.pinEntries.size() > static_cast<std::size_t>(kMaxColumn)) {
            return "The formula net '" + net.name + "' has more than " +
                   std::to_string(kMaxColumn) + " pin entries.";
        }
        for (std::size_t i = 0; i < net.pinEntries.size(); ++i) {
            const std::string what =
                "Pin entry " + std::to_string(i + 1) + " of the formula net '" + net.name + "'";
            if (std::string why = CheckText(what, net.pinEntries[i]); !why.empty()) {
                return why;
            }
        }
        long lastColumn = 0;
        for (const CFormulaEngineCell& cell : net.cells) {
            const std::string what = "The formula cell " + std::to_string(cell.column) +
                                     " of the net '" + net.name + "'";
            if (cell.column < 1 || cell.column > kMaxColumn) {
                return what + " is outside the columns 1 to " + std::to_string(kMaxColumn) + ".";
            }
            // Branch entries take up columns too, so the limit is the number of entries, not of
            // pins: with 4 entries, a cell in column 5 is refused. A net without entries is held
            // only to kMaxColumn. The cast cannot overflow, since the entry count was limited
            // above.
            if (!net.pinEntries.empty() && cell.column > static_cast<long>(net.pinEntries.size())) {
                return what + " lies past the net's " + std::to_string(net.pinEntries.size()) +
                       " pin columns.";
            }
            // Starting from 0 lets column 1 come first; after that each column must be greater
            // than the last, which also rules out a column stored twice.
            if (cell.column <= lastColumn) {
                return what + " is out of column order or stored twice.";
            }
            lastColumn = cell.column;
            if (std::string why = CheckText(what, cell.text); !why.empty()) {
                return why;
            }
        }
        if (net.pinEntries.empty() && net.cells.empty()) {
            return "The formula net '" + net.name + "' has neither pin entries nor cells.";
        }
    }
    return {};
}

// The map sorts the pins by order number, whatever their sequence in the input. Its pointers refer
// into `pins`, which outlives it.
std::vector<std::string> PinEntries(const std::vector<COrderedPin>& pins) {
    std::map<long, const COrderedPin*> byOrder;
    for (const COrderedPin& p : pins) {
        // Pins with an order below 1 count as unordered and get no entry. When two pins share an
        // order, emplace keeps the first one.
        if (p.order >= 1) {
            byOrder.emplace(p.order, &p);
        }
    }
    auto entry = [](const COrderedPin& p) {
        return p.type + ":\\" + p.ref + "\\-\\" + p.pin + "\\";
    };
    std::vector<std::string> entries;
    entries.reserve(byOrder.size());
    for (const auto& [order, p] : byOrder) {
        // Compares with the number just before this one, not with the previous map element. Pins
        // 1, 2 (from 1) and 3 (from 1) give entry 1, entry 2, then "|B| " with entry 1, then entry
        // 3, because 1 < 2. The first pin with fromOrder 0 gives 0 < 0 and no branch. A fromOrder
        // that matches no ordered pin adds no branch entry either.
        if (p->fromOrder < order - 1) {
            if (auto from = byOrder.find(p->fromOrder); from != byOrder.end()) {
                entries.push_back("|B| " + entry(*from->second));
            }
        }
        entries.push_back(entry(*p));
    }
    return entries;
}

} // namespace zdbformula
