// The engine's model: nets by name and number, pin orders that keep their
// formulas by pin, cells and variables, renames.
#include "suite/formula/FormulaEngine.h"

#include <algorithm>
#include <atomic>
#include <map>

using formula::CCell;
using formula::CNet;
using formula::CPinEntry;

namespace formula {

// Keeps the engine's model: nets owned by id in `nets`, with `byName` and `order` mapping names
// and 1-based numbers to those ids. The setters check their whole input, report a refusal through
// Fail, and otherwise change the model, give new stamps through TouchNet and mark nets for the
// next solve. The sorted list of known nets and the pin index are caches: edits either update them
// or set a dirty flag that asks for a rebuild. Ids are positions in `nets`, so a net renamed over
// keeps its slot and is only marked not alive.
bool ParsePinEntry(std::string_view text, CPinEntry& entry) {
    entry = CPinEntry();
    entry.text = std::string(text);
    std::string_view rest = text;
    if (rest.substr(0, 4) == "|B| ") {
        entry.branch = true;
        rest.remove_prefix(4);
    }
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos || colon + 1 >= rest.size() || rest[colon + 1] != '\\') {
        return false;
    }
    entry.type = std::string(rest.substr(0, colon));
    std::string_view pin = rest.substr(colon + 1);
    // The search starts at 1 so that the opening backslash is not taken for the separator. For
    // "\U1\-\3\" dash is 3 and the size is 8, exactly dash + 5: three separator characters, one
    // pin character and the closing backslash. A dash of 1 means an empty reference, and the last
    // test refuses a further backslash inside the pin part.
    const std::size_t dash = pin.find("\\-\\", 1);
    if (dash == std::string_view::npos || dash == 1 || pin.size() < dash + 5 ||
        pin.back() != '\\' || pin.find('\\', dash + 3) != pin.size() - 1) {
        return false;
    }
    for (char c : text) {
        // Without the cast, bytes above 0x7F would be negative where char is signed and would be
        // refused as control characters.
        if (static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    // Set last, so a refused entry has an empty pin even though its text, branch flag or type may
    // already be filled.
    entry.pin = std::string(pin);
    return true;
}

// Goes by the text, not the parsed tree: a formula that does not parse still counts, while blank
// cells made by a resize do not.
bool CNet::HasCells() const {
    return std::any_of(cells.begin(), cells.end(), [](const CCell& c) { return !c.text.empty(); });
}

} // namespace formula

namespace {

// The key a column's formula follows when the pin order changes: the pin
// itself, or for a branch column its branch-from pin and its first pin.
std::string ColumnKey(const std::vector<CPinEntry>& entries, std::size_t index) {
    if (!entries[index].branch) {
        return entries[index].pin;
    }
    // For the columns A, B, |B| A, C the third key is "|B|A>C", so two branches from A stay apart
    // by the pin that follows them. A branch in the last column gets "|B|A>".
    std::string key = "|B|" + entries[index].pin + ">";
    if (index + 1 < entries.size()) {
        key += entries[index + 1].pin;
    }
    return key;
}

void ParseCell(CCell& cell, bool variablesRow, char letter) {
    cell.parsed.reset();
    cell.error.clear();
    if (cell.text.empty()) {
        return;
    }
    formula::CParseResult result = formula::ParseFormula(cell.text, variablesRow, letter);
    cell.parsed = std::move(result.formula);
    cell.error = std::move(result.error);
}

} // namespace

// Returns false so that a caller can record the reason and leave in one statement.
bool CFormulaEngine::Fail(std::string text) {
    message = std::move(text);
    return false;
}

unsigned long long formula::NewChangeStamp() {
    static std::atomic<unsigned long long> last{0};
    // The atomic increment keeps stamps distinct across threads; the first one given is 1, so 0 is
    // left for "never stamped".
    return ++last;
}

// The pointer survives the adding of other nets, because the vector holds owning pointers and only
// those move when it grows.
CNet* CFormulaEngine::FindNet(std::string_view name) {
    const auto found = byName.find(std::string(name));
    return found == byName.end() ? nullptr : nets[found->second].get();
}

CNet& CFormulaEngine::NetNamed(std::string_view name) {
    if (CNet* net = FindNet(name)) {
        return *net;
    }
    auto net = std::make_unique<CNet>();
    net->name = std::string(name);
    // The new id is the size before the push, which is the slot the net lands in on the next line.
    byName.emplace(net->name, nets.size());
    nets.push_back(std::move(net));
    knownDirty = true;
    return *nets.back();
}

CNet* CFormulaEngine::NetNumbered(long number) {
    if (number < 1 || number > static_cast<long>(order.size())) {
        return nullptr;
    }
    return nets[order[number - 1]].get();
}

void CFormulaEngine::TouchNet(const CNet& net) {
    if (net.number > 0 && static_cast<std::size_t>(net.number) <= numberStamps.size()) {
        numberStamps[static_cast<std::size_t>(net.number - 1)] = formula::NewChangeStamp();
    }
}

void CFormulaEngine::MarkDirty(std::size_t id) {
    solved = false;
    // With everything already due for a solve, single ids would add nothing.
    if (!allDirty) {
        dirtyNets.insert(id);
    }
}

void CFormulaEngine::Clear() {
    nets.clear();
    byName.clear();
    order.clear();
    numberStamps.clear();
    for (CCell& cell : variables) {
        cell = CCell();
    }
    timeTolerance = lengthTolerance = 0;
    nextNetCursor = 0;
    knownDirty = true;
    pinIndexDirty = false;
    pinDuplicates = false;
    // The index holds pointers to pin texts that were destroyed with the nets, so it has to be
    // emptied before anything looks a pin up.
    pinIndex.Clear(0);
    dirtyNets.clear();
    variableProblems.clear();
    troubledNets.clear();
    allProblems.clear();
    message = "OK";
    MarkAllDirty();
}

bool CFormulaEngine::IsNetOrder(long count, const char* const* names) const {
    if (count < 0 || static_cast<std::size_t>(count) != order.size() || (count > 0 && !names)) {
        return false;
    }
    for (long i = 0; i < count; ++i) {
        const std::size_t id = order[static_cast<std::size_t>(i)];
        if (!names[i] || nets[id]->name != names[i]) {
            return false;
        }
    }
    return true;
}

bool CFormulaEngine::SetNetOrder(long count, const char* const* names) {
    if (count < 0 || (count > 0 && !names)) {
        return Fail("The net order has no names");
    }
    // Every name is checked in this pass before anything changes, so a refused order leaves the
    // old numbering whole. The views point into the caller's texts and are used only during the
    // call.
    std::unordered_set<std::string_view> seen;
    for (long i = 0; i < count; ++i) {
        const char* name = names[i];
        if (!name || !*name) {
            return Fail("The net order holds an empty net name at place " + std::to_string(i + 1));
        }
        const std::string_view text(name);
        if (text.size() > formula::kMaxTextLength) {
            return Fail("The net name at place " + std::to_string(i + 1) + " is longer than " +
                        std::to_string(formula::kMaxTextLength) + " characters");
        }
        if (!seen.insert(text).second) {
            return Fail("The net order names " + std::string(text) + " twice");
        }
    }
    std::vector<std::size_t> oldOrder;
    oldOrder.swap(order);
    for (std::size_t id : oldOrder) {
        // Numbers are cleared first so that a net left out of the new order ends up unlisted; it
        // keeps its pin order and cells.
        nets[id]->number = 0;
    }
    for (long i = 0; i < count; ++i) {
        CNet& net = NetNamed(names[i]);
        net.number = i + 1;
        order.push_back(byName[net.name]);
    }
    // A number that goes to another net takes a new stamp; the others keep theirs.
    numberStamps.resize(order.size());
    for (std::size_t n = 0; n < order.size(); ++n) {
        // Going from A, B, C to A, C keeps the stamp of number 1, gives number 2 a new one because
        // it passes from B to C, and drops the third.
        if (n >= oldOrder.size() || oldOrder[n] != order[n]) {
            numberStamps[n] = formula::NewChangeStamp();
        }
    }
    nextNetCursor = 0;
    knownDirty = true;
    // The pin index holds unlisted nets too, so it stays; only a pin of two
    // nets needs a rebuild, which prefers the listed net.
    pinIndexDirty = pinIndexDirty || pinDuplicates;
    MarkAllDirty();
    message = "OK";
    return true;
}

bool CFormulaEngine::SetPinEntries(CNet& net, long count, const char* const* texts) {
    if (count < 0 || (count > 0 && !texts)) {
        return Fail("The pin order of net " + net.name + " has no entries");
    }
    if (count > formula::kMaxColumns) {
        return Fail("The pin order of net " + net.name + " has more than " +
                    std::to_string(formula::kMaxColumns) + " entries");
    }
    // The new entries are built aside, and the net is touched only after the last check, so a
    // failure keeps its old pins and formulas.
    std::vector<CPinEntry> entries(static_cast<std::size_t>(count));
    std::unordered_set<std::string> pins;
    for (long i = 0; i < count; ++i) {
        const std::string_view text = texts[i] ? texts[i] : "";
        if (text.size() > formula::kMaxTextLength || !formula::ParsePinEntry(text, entries[i])) {
            return Fail("Net " + net.name + ": the pin entry \"" + std::string(text.substr(0, 64)) +
                        "\" is neither T:\\REF\\-\\PIN\\ nor " + "|B| T:\\REF\\-\\PIN\\");
        }
        if (entries[i].branch) {
            // Only plain pins enter the set, so a branch must start from a pin listed before it:
            // A, B, |B| A, C passes, while |B| A in first place is refused.
            if (!pins.count(entries[i].pin)) {
                return Fail("Net " + net.name + ": the branch at place " + std::to_string(i + 1) +
                            " starts from " + entries[i].pin + ", which is not an earlier pin");
            }
        } else if (!pins.insert(entries[i].pin).second) {
            return Fail("Net " + net.name + ": the pin order names " + entries[i].pin + " twice");
        }
    }
    std::vector<CCell> cells(entries.size());
    if (net.hasOrder) {
        // With an earlier pin order, formulas follow their column's key; those whose key is gone
        // are dropped with the old cells. The map points into net.cells, which must stay in place
        // until the moves are done.
        std::map<std::string, CCell*> byKey;
        for (std::size_t i = 0; i < net.entries.size() && i < net.cells.size(); ++i) {
            byKey[ColumnKey(net.entries, i)] = &net.cells[i];
        }
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const auto found = byKey.find(ColumnKey(entries, i));
            if (found != byKey.end()) {
                cells[i] = std::move(*found->second);
            }
        }
    } else {
        // Cells stored before any pin order have only their column number to go by, so they keep
        // their place; those beyond the new last column are dropped.
        for (std::size_t i = 0; i < entries.size() && i < net.cells.size(); ++i) {
            cells[i] = std::move(net.cells[i]);
        }
    }
    // The index points into the entries: out with the old pins, in with the new.
    const std::size_t id = byName[net.name];
    if (!pinIndexDirty) {
        if (pinDuplicates) {
            pinIndexDirty = true; // a pin of two nets: only a rebuild knows who keeps it
        } else {
            // This must come before the entries are replaced, since the index refers to the old
            // pin strings.
            for (const CPinEntry& old : net.entries) {
                if (!old.branch) {
                    pinIndex.Erase(old.pin, id);
                }
            }
        }
    }
    net.entries = std::move(entries);
    net.cells = std::move(cells);
    net.hasOrder = true;
    TouchNet(net);
    if (!pinIndexDirty) {
        for (std::size_t c = 0; c < net.entries.size(); ++c) {
            // Columns count branch entries too, although these are not indexed: in A, B, |B| A, C
            // the pin C is in column 4. A refused insert means another net holds the pin, so the
            // next pin order change asks for a rebuild.
            if (!net.entries[c].branch &&
                !pinIndex.Insert(net.entries[c].pin, id, static_cast<long>(c + 1))) {
                pinDuplicates = true;
            }
        }
    }
    knownDirty = true;
    MarkAllDirty();
    message = "OK";
    return true;
}

bool CFormulaEngine::StoreText(CNet* net, long column, std::string_view text, bool checked) {
    const bool variablesRow = net == nullptr;
    // A net without a pin order takes any column up to the general maximum, so formulas may arrive
    // before their pins.
    const long limit = variablesRow    ? 26
                       : net->hasOrder ? static_cast<long>(net->entries.size())
                                       : formula::kMaxColumns;
    if (column < 1 || column > limit) {
        return Fail(variablesRow
                        ? "There is no variable in column " + std::to_string(column)
                        : "Net " + net->name + " has no pin column " + std::to_string(column));
    }
    if (text.size() > formula::kMaxTextLength) {
        return Fail("The formula is longer than " + std::to_string(formula::kMaxTextLength) +
                    " characters");
    }
    // Column 3 gives 'C'; the range check above keeps the letter within A to Z.
    const char letter = variablesRow ? static_cast<char>('A' + column - 1) : 0;
    CCell cell;
    cell.text = std::string(text);
    ParseCell(cell, variablesRow, letter);
    // Checked input is refused when it does not parse and is stored in canonical form, whose
    // length is tested again because printing can change it. Unchecked input keeps its text as
    // given, with the parse error beside it.
    if (checked && !cell.text.empty()) {
        if (!cell.parsed) {
            return Fail(cell.error);
        }
        cell.text = formula::PrintFormula(*cell.parsed);
        if (cell.text.size() > formula::kMaxTextLength) {
            return Fail("The formula's canonical form would be longer than " +
                        std::to_string(formula::kMaxTextLength) + " characters");
        }
        // Texts such as "(Source Pin)" parse to an empty form; dropping the tree leaves a null
        // `parsed` for a cell without a formula.
        if (cell.parsed->form == formula::CFormula::EForm::Empty) {
            cell.parsed.reset();
        }
    } else if (cell.parsed && cell.parsed->form == formula::CFormula::EForm::Empty) {
        cell.parsed.reset();
    }
    if (variablesRow) {
        variables[column - 1] = std::move(cell);
        // Any net's formula may use a variable, so all nets are marked, whereas a net's own cell
        // marks just that net.
        MarkAllDirty();
    } else {
        if (static_cast<long>(net->cells.size()) < column) {
            net->cells.resize(column);
        }
        net->cells[column - 1] = std::move(cell);
        TouchNet(*net);
        knownDirty = true;
        MarkDirty(byName[net->name]);
    }
    message = "OK";
    return true;
}

bool CFormulaEngine::RenameNet(const char* oldName, const char* newName) {
    if (!oldName || !newName || !*newName) {
        return Fail("A net cannot be renamed to an empty name");
    }
    if (std::string_view(newName).size() > formula::kMaxTextLength) {
        return Fail("The net name is longer than " + std::to_string(formula::kMaxTextLength) +
                    " characters");
    }
    if (std::string_view(oldName) == newName) {
        return true;
    }
    const auto from = byName.find(oldName);
    // Renaming a net the engine does not hold counts as success and changes nothing but the
    // message.
    if (from == byName.end()) {
        message = "OK";
        return true;
    }
    const auto to = byName.find(newName);
    if (to != byName.end()) {
        if (nets[to->second]->IsKnown()) {
            return Fail("The formula engine already has a net named " + std::string(newName));
        }
        // The target name belongs to a net with no number, pin order or formula, so it gives way.
        // Its slot stays, because erasing it would shift the ids of later nets.
        nets[to->second]->alive = false;
        nets[to->second]->entries.clear();
        TouchNet(*nets[to->second]);
        pinIndexDirty = true;
        byName.erase(to);
    }
    // The id is read before the erase ends the iterator. Erasing `to` above left `from` valid, as
    // an unordered_map erase affects only the erased element.
    const std::size_t id = from->second;
    byName.erase(from);
    nets[id]->name = newName;
    TouchNet(*nets[id]);
    byName.emplace(newName, id);
    knownDirty = true;
    MarkDirty(id);
    message = "OK";
    return true;
}

const std::vector<std::size_t>& CFormulaEngine::KnownNets() {
    if (knownDirty) {
        knownSorted.clear();
        for (const auto& entry : byName) {
            // A net that merely has a number is left out: it also needs a pin order or a stored
            // formula.
            if (nets[entry.second]->IsKnown() &&
                (nets[entry.second]->hasOrder || nets[entry.second]->HasCells())) {
                knownSorted.push_back(entry.second);
            }
        }
        // The hash map yields no useful order, so the ids are sorted by name. Callers get a
        // reference to this list, whose contents change at the next rebuild.
        std::sort(knownSorted.begin(), knownSorted.end(),
                  [&](std::size_t a, std::size_t b) { return nets[a]->name < nets[b]->name; });
        knownDirty = false;
    }
    return knownSorted;
}

CCell* CFormulaEngine::FindCell(long column, long number) {
    // Number 0 addresses the variables row. For other numbers the net must have a pin order, so
    // cells stored ahead of one are not found here.
    if (number == 0) {
        return column >= 1 && column <= 26 ? &variables[column - 1] : nullptr;
    }
    CNet* net = NetNumbered(number);
    if (!net || !net->hasOrder || column < 1 || column > static_cast<long>(net->entries.size())) {
        return nullptr;
    }
    if (static_cast<long>(net->cells.size()) < column) {
        // Grows the cells to the full pin order so that a column without a formula still yields a
        // cell; pointers to this net's cells taken earlier may become invalid.
        net->cells.resize(net->entries.size());
    }
    return &net->cells[column - 1];
}
