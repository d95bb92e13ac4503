#pragma once
// The delay-formula language: syntax tree, parser and canonical printer.
// docs/formulas.md describes the language; this file knows nothing of nets.
#include <memory>
#include <string>
#include <string_view>

namespace formula {

// The longest text the engine takes or gives (its buffers hold 256 bytes).
constexpr std::size_t kMaxTextLength = 255;
// Deepest nesting of parentheses and unary signs the parser follows.
constexpr int kMaxNesting = 64;

enum class EUnit : unsigned char { None, S, Ms, Us, Ns, Ps, In, Th, Mm, Um };

bool IsTimeUnit(EUnit unit);
bool IsLengthUnit(EUnit unit);
// Size of one unit in the engine's base units: femtoseconds or nanometres.
double UnitScale(EUnit unit);
const char* UnitName(EUnit unit);

struct CExpr {
    enum class EOp : unsigned char {
        Number,
        Variable,
        Pin,
        Negate,
        Add,
        Subtract,
        Multiply,
        Divide
    };
    EOp op = EOp::Number;
    EUnit unit = EUnit::None;           // Number only; None for a bare number
    char variable = 0;                  // Variable only: 'A'..'Z'
    double number = 0;                  // Number only
    std::string pin;                    // Pin only: the reference as written, "\REF\-\PIN\"
    std::unique_ptr<CExpr> left, right; // operands (Negate uses left)
};

// Where a value is measured from.
enum class EBase : unsigned char {
    Source,   // from the net's source (time 0), or from a pin named in the expression
    Previous, // "+x": from the pin this one is reached from
    Pin,      // "@\REF\-\PIN\ x": from the named pin
};

struct CTarget {
    EBase base = EBase::Source;
    std::string anchor;          // EBase::Pin: the pin reference
    std::unique_ptr<CExpr> expr; // null only for "@pin" with nothing after it
    // Derived by the parser: the other arrival the target is measured from
    // (the anchor, or the one pin the expression adds); empty for the source
    // or the previous pin.
    std::string other;
};

struct CFormula {
    enum class EForm : unsigned char {
        Empty,    // no formula ("", "(Source Pin)", "(Branch Pin)")
        Value,    // arrival = value within a tolerance
        Bounds,   // lower and/or upper bound, no tolerance
        Variable, // "L = value" (the variables row)
    };
    EForm form = EForm::Empty;
    bool equalSign = false;           // Value written with a leading "="
    CTarget value;                    // Value; Variable uses value.expr
    std::unique_ptr<CExpr> tolerance; // Value: explicit "+/- x", null for the default
    char variable = 0;                // Variable: the letter
    bool hasLower = false, hasUpper = false;
    bool lowerStrict = false, upperStrict = false; // ">" and "<" rather than ">=", "<="
    CTarget lower, upper;
    // Derived by the parser: what comes first in text order of a number with
    // a unit (leadUnit) and a variable (leadVariable); at most one is set.
    EUnit leadUnit = EUnit::None;
    char leadVariable = 0;
};

struct CParseResult {
    std::unique_ptr<CFormula> formula; // null on failure
    std::string error;                 // the reason, with a 1-based position where there is one
};

// Reads one formula. A variable definition "L = value" is accepted only when
// `variablesRow` is set, where a plain value is also taken as a definition of
// `variableLetter` (when given).
CParseResult ParseFormula(std::string_view text, bool variablesRow = false,
                          char variableLetter = 0);

// The canonical text of a formula; parse(print(f)) gives f again.
std::string PrintFormula(const CFormula& formula);
std::string PrintExpr(const CExpr& expr);

bool SameExpr(const CExpr* a, const CExpr* b);
bool SameFormula(const CFormula& a, const CFormula& b);

} // namespace formula
