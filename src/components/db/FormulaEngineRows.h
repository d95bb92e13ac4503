#pragma once
// The formula engine's state as the net-properties database keeps it, by net
// name: SaveFdb takes it from an engine, LoadFdb gives it back, and the design
// JSON carries it. The variables and the default tolerances are no part of it:
// they have records of their own, which LoadFdb puts into the engine.
#include <string>
#include <string_view>
#include <vector>

// A cell that holds a formula text, exactly as the engine stored it (a text
// that no longer parses included).
struct CFormulaEngineCell {
    long column = 0; // 1-based pin column
    std::string text;
    bool operator==(const CFormulaEngineCell&) const = default;
};

// A net the engine knows: one with pin entries (its last pin order) or cells.
struct CFormulaEngineNet {
    std::string name;
    std::vector<std::string> pinEntries;   // "T:\REF\-\PIN\" or "|B| T:\REF\-\PIN\"
    std::vector<CFormulaEngineCell> cells; // in column order
    bool operator==(const CFormulaEngineNet&) const = default;
};

struct CFormulaEngineRows {
    std::vector<std::string> netOrder;   // the nets numbered 1..n by the last order
    std::vector<CFormulaEngineNet> nets; // in byte order of their names
    bool Empty() const { return netOrder.empty() && nets.empty(); }
    bool operator==(const CFormulaEngineRows&) const = default;
};

namespace zdbformula {

// The most pin columns a net may have in the engine.
inline constexpr long kMaxColumn = 10000;

// Why a name, entry or text cannot be kept (the engine holds each in a buffer
// of FDB_TEXT_SIZE characters, terminating zero included); empty when it can.
std::string CheckText(std::string_view what, std::string_view text);

// Why the rows cannot be stored; empty when they can. Net names are unique and
// in byte order, cells of a net in increasing column order and, when the net
// has pin entries, within its columns; every name, entry and text fits the
// engine.
std::string CheckRows(const CFormulaEngineRows& rows);

// The pin entries of fdbPinOrder for a net's pins: one "T:\REF\-\PIN\" per
// ordered pin (order 1, 2, ...), preceded by a branch entry "|B| " + the entry
// of the pin it is reached from when that is not the pin just before it.
struct COrderedPin {
    std::string type;
    std::string ref;
    std::string pin;
    long order = 0;
    long fromOrder = 0;
};
std::vector<std::string> PinEntries(const std::vector<COrderedPin>& pins);

} // namespace zdbformula
