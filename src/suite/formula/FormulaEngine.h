#pragma once
// CFormulaEngine: the object behind a FormulaDB handle. It keeps every net's
// pin order and formula cells by net name, the numbering of the last net
// order, the variables and default tolerances, and the results of the last
// solve (each pin's window and every problem found).
#include "suite/formula/FormulaSyntax.h"
#include "suite/formula/PinIndex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace formula {

// Largest pin column a net may have.
constexpr long kMaxColumns = 10000;

// One column of a net's pin order: "T:\REF\-\PIN\" or "|B| T:\REF\-\PIN\".
struct CPinEntry {
    bool branch = false;
    std::string type;
    std::string pin;  // "\REF\-\PIN\"
    std::string text; // the entry as given
};

// Reads a pin entry; false when it is not of either form.
bool ParsePinEntry(std::string_view text, CPinEntry& entry);

// What is known of one pin after a solve, in base units (fs or nm).
struct CWindow {
    bool known = false;
    bool bounded = false; // an upper bound exists
    std::int64_t lo = 0, hi = 0;
};

struct CCell {
    std::string text;                 // as stored; empty = no formula
    std::unique_ptr<CFormula> parsed; // null when the text does not parse
    std::string error;                // why it does not parse
    CWindow window;                   // the pin's window after the last solve
};

struct CProblem {
    long column = 0; // 0: the net as a whole
    std::string message;
};

// A change stamp no engine or net of the process has had before.
unsigned long long NewChangeStamp();

struct CNet {
    std::string name;
    long number = 0;       // in the last net order; 0 when unlisted
    bool hasOrder = false; // a pin order was given
    bool alive = true;     // false once renamed away
    std::vector<CPinEntry> entries;
    std::vector<CCell> cells; // by column - 1; may be shorter than entries

    // Results of the last solve of this net's group (windows are in the cells).
    std::vector<CProblem> problems;
    bool lengths = false;                            // the group measures lengths, not times
    EUnit displayUnit = EUnit::Ns;                   // the unit windows and messages use
    std::vector<std::size_t> refsOut;                // nets this one's formulas name
    std::vector<std::pair<std::size_t, int>> refsIn; // nets naming this one, with counts

    bool HasCells() const;
    bool IsKnown() const { return alive && (number > 0 || hasOrder || HasCells()); }
};

} // namespace formula

struct CFormulaEngine {
    // ---- Model
    std::vector<std::unique_ptr<formula::CNet>> nets; // by id
    std::unordered_map<std::string, std::size_t> byName;
    std::vector<std::size_t> order; // net number - 1 -> id
    // Net number - 1 -> that net's change stamp (fdbGetNetChangeStamp), given
    // anew whenever the net's stored cells, pin order or name change or the
    // number goes to another net; side by side so that a caller going
    // through many numbers reads a small array, not the nets.
    std::vector<unsigned long long> numberStamps;
    std::array<formula::CCell, 26> variables;
    std::int64_t timeTolerance = 0;   // femtoseconds
    std::int64_t lengthTolerance = 0; // nanometres
    int outputMode = 25;
    std::string message = "OK";
    std::size_t nextNetCursor = 0;
    // Given anew by every call that changes the model (fdbGetChangeStamp).
    unsigned long long changeStamp = 0;

    // Known nets in name order, rebuilt when names change.
    std::vector<std::size_t> knownSorted;
    bool knownDirty = true;

    // ---- Solver state
    bool allDirty = true;                      // everything needs a solve
    std::unordered_set<std::size_t> dirtyNets; // nets whose formulas changed
    bool pinIndexDirty = false;                // the index must be built again before use
    bool pinDuplicates = false;                // some pin is in the pin orders of two nets
    formula::CPinIndex pinIndex;               // pins of the listed nets
    std::vector<std::string> variableProblems;
    std::set<std::size_t> troubledNets;   // nets with problems in the last solve
    std::vector<std::string> allProblems; // every problem of the last solve, in order
    bool solved = false;

    // Variable values of the last solve.
    struct CVariableValue {
        enum class EState : unsigned char { Undefined, Busy, Ok, Broken } state = EState::Undefined;
        double value = 0; // base units
        bool lengths = false;
        formula::EUnit unit = formula::EUnit::Ns;
        std::string why; // Broken: the reason
    };
    std::array<CVariableValue, 26> variableValues;

    // ---- Model operations (FormulaEngine.cpp)
    formula::CNet* FindNet(std::string_view name);
    formula::CNet& NetNamed(std::string_view name); // creates it
    formula::CNet* NetNumbered(long number);
    void Clear();
    bool SetNetOrder(long count, const char* const* names);
    // Whether the nets are numbered 1..count in the order of `names` already.
    bool IsNetOrder(long count, const char* const* names) const;
    bool SetPinEntries(formula::CNet& net, long count, const char* const* entries);
    // Stores a text in a cell; `checked` refuses what does not parse.
    bool StoreText(formula::CNet* net, long column, std::string_view text, bool checked);
    bool RenameNet(const char* oldName, const char* newName);
    const std::vector<std::size_t>& KnownNets();
    formula::CCell* FindCell(long column, long number);
    bool Fail(std::string text);
    void MarkAllDirty() {
        allDirty = true;
        solved = false;
    }
    void MarkDirty(std::size_t id);
    // Gives the net's number a new change stamp (unnumbered nets have none).
    void TouchNet(const formula::CNet& net);

    // ---- Solving (FormulaSolver.cpp)
    bool Solve();
    std::string WindowText(const formula::CNet& net, long column) const;
    std::string VariableText(long column) const;
};
