// The fdb* functions of include/zuzorori/FormulaDB.h over CFormulaEngine:
// argument checks, buffers that are filled whole or not at all, messages.
#include "zuzorori/FormulaDB.h"

#include "suite/formula/FormulaEngine.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Fills a caller's FDB_TEXT_SIZE buffer; a text that does not fit is refused.
bool CopyOut(FormulaDB engine, char* buffer, const std::string& text) {
    if (!buffer) {
        return false;
    }
    // The size must stay below FDB_TEXT_SIZE because the terminating zero needs a place too: a
    // text of FDB_TEXT_SIZE - 1 characters is the longest accepted, and its copy of size() + 1
    // bytes fills the buffer exactly.
    if (text.size() >= FDB_TEXT_SIZE) {
        buffer[0] = '\0';
        engine->message = "The text is longer than " + std::to_string(FDB_TEXT_SIZE - 1) +
                          " characters and was not given out";
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

// The functions that fill a buffer run this before their other checks, so a call that fails leaves
// an empty string and not the text of an earlier call.
void ClearBuffer(char* buffer) {
    if (buffer) {
        buffer[0] = '\0';
    }
}

// Every call that may change what the engine holds or how it numbers its
// nets gives it a new change stamp first.
void NoteChange(FormulaDB engine) {
    // Entry points call this ahead of their own null check, so a null engine has to pass through
    // quietly.
    if (engine) {
        engine->changeStamp = formula::NewChangeStamp();
    }
}

} // namespace

extern "C" {

FormulaDB fdbCreate(void) {
    // The nothrow form gives null when memory cannot be had, which the caller sees as a null
    // engine instead of an exception crossing the C interface.
    FormulaDB engine = new (std::nothrow) CFormulaEngine();
    NoteChange(engine);
    return engine;
}

void fdbDestroy(FormulaDB engine) {
    delete engine;
}

void fdbClear(FormulaDB engine) {
    NoteChange(engine);
    if (engine) {
        engine->Clear();
    }
}

int fdbSolve(FormulaDB engine) {
    return engine && engine->Solve() ? 1 : 0;
}

const char* fdbErrMessage(FormulaDB engine) {
    // The pointer leads into the engine's own message string: it holds only until the message next
    // changes or the engine is destroyed, so a caller that keeps the text must copy it.
    return engine ? engine->message.c_str() : "No formula engine";
}

int fdbSetOutputMode(FormulaDB engine, int mode) {
    if (!engine) {
        return 0;
    }
    if (mode != FDB_OUTPUT_CANONICAL && mode != FDB_OUTPUT_WINDOW) {
        engine->message = "Unknown output mode " + std::to_string(mode);
        return 0;
    }
    // fdbGetFormula reads the mode on each call, so a switch shows from the next one on; no new
    // change stamp is taken here.
    engine->outputMode = mode;
    return 1;
}

int fdbGetFormula(FormulaDB engine, long column, long net, char* buffer) {
    ClearBuffer(buffer);
    if (!engine || !buffer) {
        return 0;
    }
    formula::CCell* cell = engine->FindCell(column, net);
    if (!cell) {
        return 0;
    }
    std::string text;
    if (engine->outputMode == FDB_OUTPUT_WINDOW) {
        // Net 0 stands for the variables. For any other number the dereference relies on FindCell
        // having found a cell of that net just above.
        text = net == 0 ? engine->VariableText(column)
                        : engine->WindowText(*engine->NetNumbered(net), column);
    } else if (cell->parsed) {
        text = formula::PrintFormula(*cell->parsed);
        // A stored text whose canonical form would not fit is given as stored.
        if (text.size() > formula::kMaxTextLength) {
            text = cell->text;
        }
    } else {
        text = cell->text;
    }
    // The result 1 says that the cell exists, not that its text fitted: a text that is too long
    // leaves the buffer empty and the reason in the message.
    CopyOut(engine, buffer, text);
    return 1;
}

int fdbPutFormula(FormulaDB engine, long column, long net, const char* text) {
    NoteChange(engine);
    if (!engine) {
        return 0;
    }
    const std::string_view formulaText = text ? text : "";
    if (net == 0) {
        return engine->StoreText(nullptr, column, formulaText, true) ? 1 : 0;
    }
    formula::CNet* target = engine->NetNumbered(net);
    if (!target) {
        return engine->Fail("There is no net number " + std::to_string(net)) ? 1 : 0;
    }
    // Storing by net number needs a pin order first; fdbPutStoredText, which goes by name, does
    // not ask for one.
    if (!target->hasOrder) {
        return engine->Fail("Net " + target->name + " has no pin order") ? 1 : 0;
    }
    return engine->StoreText(target, column, formulaText, true) ? 1 : 0;
}

int fdbGetNextNet(FormulaDB engine, int first, char* name) {
    ClearBuffer(name);
    if (!engine || !name) {
        return 0;
    }
    // The cursor lives in the engine, so one enumeration runs at a time. With three ordered nets,
    // a call with first set and two without give the nets at 0, 1 and 2, and a fourth returns 0.
    if (first) {
        engine->nextNetCursor = 0;
    }
    if (engine->nextNetCursor >= engine->order.size()) {
        return 0;
    }
    // The order holds indexes into nets. The cursor moves on before the copy, so a name that does
    // not fit is passed over by the next call.
    const formula::CNet& net = *engine->nets[engine->order[engine->nextNetCursor++]];
    return CopyOut(engine, name, net.name) ? 1 : 0;
}

int fdbGetCell(FormulaDB engine, long column, long net) {
    return engine && engine->FindCell(column, net) ? 1 : 0;
}

int fdbNetOrder(FormulaDB engine, long count, const char* const* names) {
    // The order the nets already have changes nothing: no new stamp and no
    // new solve (a page gives its order on every activation).
    if (engine && engine->IsNetOrder(count, names)) {
        // Even when the order is unchanged, the enumeration starts again from the first net and an
        // earlier error message is replaced.
        engine->nextNetCursor = 0;
        engine->message = "OK";
        return 1;
    }
    NoteChange(engine);
    return engine && engine->SetNetOrder(count, names) ? 1 : 0;
}

int fdbPinOrder(FormulaDB engine, long net, long count, const char* const* entries) {
    NoteChange(engine);
    if (!engine) {
        return 0;
    }
    formula::CNet* target = engine->NetNumbered(net);
    if (!target) {
        return engine->Fail("There is no net number " + std::to_string(net)) ? 1 : 0;
    }
    return engine->SetPinEntries(*target, count, entries) ? 1 : 0;
}

int fdbPutDefaultTolerance(FormulaDB engine, double value, int scale) {
    NoteChange(engine);
    if (!engine) {
        return 0;
    }
    // A NaN would slip past a plain comparison with zero, so finiteness is tested as well.
    if (!std::isfinite(value) || value < 0) {
        engine->message = "A default tolerance is a number of zero or more";
        return 0;
    }
    if (scale == FDB_SCALE_NANOSECONDS) {
        // Time is kept in whole femtoseconds: 2.5 ns becomes 2,500,000. The limit of 1e15, one
        // second, keeps the rounded value well inside 64 bits.
        const double femtoseconds = value * 1e6;
        if (femtoseconds > 1e15) {
            engine->message = "The default time tolerance is too large";
            return 0;
        }
        engine->timeTolerance = static_cast<std::int64_t>(std::llround(femtoseconds));
    } else if (scale > 0) {
        // The scale is the unit's size in tenths of a micrometre: for micrometres it is 10, so a
        // value of 0.5 gives 0.5 * 10 * 100 = 500 nm.
        const double nanometres = value * scale * 100.0; // a tenth of a micrometre is 100 nm
        if (nanometres > 1e15) {
            engine->message = "The default length tolerance is too large";
            return 0;
        }
        engine->lengthTolerance = static_cast<std::int64_t>(std::llround(nanometres));
    } else {
        engine->message = "Unknown tolerance scale " + std::to_string(scale) +
                          " (-1000 for nanoseconds, or the size of a length unit in tenths of a "
                          "micrometre)";
        return 0;
    }
    // Refused values have returned before this point, so they mark nothing dirty.
    engine->MarkAllDirty();
    engine->message = "OK";
    return 1;
}

int fdbRenameNet(FormulaDB engine, const char* oldName, const char* newName) {
    NoteChange(engine);
    return engine && engine->RenameNet(oldName, newName) ? 1 : 0;
}

int fdbGetKnownNet(FormulaDB engine, long index, char* name) {
    ClearBuffer(name);
    if (!engine || !name || index < 0) {
        return 0;
    }
    // The index counts from 0 through the known nets and is not a net number; the list's entries
    // are themselves indexes into nets.
    const auto& known = engine->KnownNets();
    if (index >= static_cast<long>(known.size())) {
        return 0;
    }
    return CopyOut(engine, name, engine->nets[known[index]]->name) ? 1 : 0;
}

unsigned long long fdbGetChangeStamp(FormulaDB engine) {
    return engine ? engine->changeStamp : 0;
}

unsigned long long fdbGetNetChangeStamp(FormulaDB engine, long net) {
    // Net numbers count from 1, so net 1 reads element 0. Testing for less than 1 first keeps a
    // negative number from turning into a huge unsigned one.
    if (!engine || net < 1 || static_cast<std::size_t>(net) > engine->numberStamps.size()) {
        return 0;
    }
    return engine->numberStamps[static_cast<std::size_t>(net - 1)];
}

long fdbGetOrderCount(FormulaDB engine) {
    return engine ? static_cast<long>(engine->order.size()) : 0;
}

long fdbGetNetNumber(FormulaDB engine, const char* name) {
    if (!engine || !name) {
        return 0;
    }
    const formula::CNet* net = engine->FindNet(name);
    return net ? net->number : 0;
}

long fdbGetPinEntryCount(FormulaDB engine, const char* name) {
    if (!engine || !name) {
        return 0;
    }
    const formula::CNet* net = engine->FindNet(name);
    return net ? static_cast<long>(net->entries.size()) : 0;
}

int fdbGetPinEntry(FormulaDB engine, const char* name, long index, char* buffer) {
    ClearBuffer(buffer);
    if (!engine || !name || !buffer || index < 0) {
        return 0;
    }
    const formula::CNet* net = engine->FindNet(name);
    if (!net || index >= static_cast<long>(net->entries.size())) {
        return 0;
    }
    return CopyOut(engine, buffer, net->entries[index].text) ? 1 : 0;
}

int fdbSetPinEntries(FormulaDB engine, const char* name, long count, const char* const* entries) {
    NoteChange(engine);
    if (!engine) {
        return 0;
    }
    // The name is checked before NetNamed, which makes a net that does not exist yet; a refused
    // name therefore leaves no net behind.
    if (!name || !*name || std::strlen(name) > formula::kMaxTextLength) {
        engine->message = "A pin order needs a net name of 1 to 255 characters";
        return 0;
    }
    return engine->SetPinEntries(engine->NetNamed(name), count, entries) ? 1 : 0;
}

int fdbGetStoredText(FormulaDB engine, const char* name, long column, char* buffer) {
    ClearBuffer(buffer);
    if (!engine || !name || !buffer) {
        return 0;
    }
    // An empty name addresses the 26 variables, columns 1 to 26, instead of a net.
    if (!*name) {
        if (column < 1 || column > 26) {
            return 0;
        }
        return CopyOut(engine, buffer, engine->variables[column - 1].text) ? 1 : 0;
    }
    const formula::CNet* net = engine->FindNet(name);
    if (!net || column < 1) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(column - 1);
    // With a pin order the entries set the range, and a column without a cell reads as empty: with
    // 5 entries and 3 cells, column 4 succeeds with an empty text and column 6 fails. Without an
    // order, only a column holding text succeeds.
    if (net->hasOrder ? index >= net->entries.size()
                      : index >= net->cells.size() || net->cells[index].text.empty()) {
        return 0;
    }
    return CopyOut(engine, buffer, index < net->cells.size() ? net->cells[index].text : "") ? 1 : 0;
}

long fdbGetStoredColumnCount(FormulaDB engine, const char* name) {
    if (!engine || !name) {
        return 0;
    }
    if (!*name) {
        return 26;
    }
    const formula::CNet* net = engine->FindNet(name);
    if (!net) {
        return 0;
    }
    if (net->hasOrder) {
        return static_cast<long>(net->entries.size());
    }
    // Scanning from the end drops trailing empty cells but counts gaps: the texts "A", "", "B", ""
    // give 3.
    for (std::size_t c = net->cells.size(); c > 0; --c) {
        if (!net->cells[c - 1].text.empty()) {
            return static_cast<long>(c);
        }
    }
    return 0;
}

int fdbPutStoredText(FormulaDB engine, const char* name, long column, const char* text) {
    NoteChange(engine);
    if (!engine || !name) {
        return 0;
    }
    const std::string_view stored = text ? text : "";
    if (!*name) {
        return engine->StoreText(nullptr, column, stored, false) ? 1 : 0;
    }
    if (std::strlen(name) > formula::kMaxTextLength) {
        engine->message = "The net name is longer than 255 characters";
        return 0;
    }
    formula::CNet* net = engine->FindNet(name);
    // Clearing a column of an unknown net succeeds at once, so that no empty net is made for it.
    if (!net && stored.empty()) {
        return 1;
    }
    return engine->StoreText(net ? net : &engine->NetNamed(name), column, stored, false) ? 1 : 0;
}

long fdbGetProblemCount(FormulaDB engine) {
    return engine ? static_cast<long>(engine->allProblems.size()) : 0;
}

const char* fdbGetProblem(FormulaDB engine, long index) {
    if (!engine || index < 0 || index >= static_cast<long>(engine->allProblems.size())) {
        return "";
    }
    // The pointer leads into the engine's problem list and holds only while that list is
    // unchanged; an index out of range gives an empty string, never null.
    return engine->allProblems[index].c_str();
}

} // extern "C"
