// The canonical text of a formula, the units' names and sizes, and the
// structural comparison the round-trip property is stated with.
#include "suite/formula/FormulaSyntax.h"

#include <charconv>

namespace formula {

bool IsTimeUnit(EUnit unit) {
    return unit == EUnit::S || unit == EUnit::Ms || unit == EUnit::Us || unit == EUnit::Ns ||
           unit == EUnit::Ps;
}

bool IsLengthUnit(EUnit unit) {
    return unit == EUnit::In || unit == EUnit::Th || unit == EUnit::Mm || unit == EUnit::Um;
}

// Gives a unit's size in femtoseconds for times and in nanometres for lengths, so 1 ns is 1e6 and
// 1 th is 25.4e3. The two families share the same numbers (ns and mm are both 1e6), so a scaled
// value must carry its kind separately. None scales by 1 and leaves a bare number as it is.
double UnitScale(EUnit unit) {
    switch (unit) {
    case EUnit::S:
        return 1e15;
    case EUnit::Ms:
        return 1e12;
    case EUnit::Us:
        return 1e9;
    case EUnit::Ns:
        return 1e6;
    case EUnit::Ps:
        return 1e3;
    case EUnit::In:
        return 25.4e6;
    case EUnit::Th:
        return 25.4e3;
    case EUnit::Mm:
        return 1e6;
    case EUnit::Um:
        return 1e3;
    case EUnit::None:
        break;
    }
    return 1;
}

// Gives None an empty name, so that Print can append the name without a test and a bare number
// stays bare.
const char* UnitName(EUnit unit) {
    switch (unit) {
    case EUnit::S:
        return "s";
    case EUnit::Ms:
        return "ms";
    case EUnit::Us:
        return "us";
    case EUnit::Ns:
        return "ns";
    case EUnit::Ps:
        return "ps";
    case EUnit::In:
        return "in";
    case EUnit::Th:
        return "th";
    case EUnit::Mm:
        return "mm";
    case EUnit::Um:
        return "um";
    case EUnit::None:
        break;
    }
    return "";
}

namespace {

// Ranks how tightly an operator binds, for Print to decide on brackets. Numbers, variables and
// pins rank highest and never need them.
int Precedence(const CExpr& expr) {
    switch (expr.op) {
    case CExpr::EOp::Add:
    case CExpr::EOp::Subtract:
        return 1;
    case CExpr::EOp::Multiply:
    case CExpr::EOp::Divide:
        return 2;
    case CExpr::EOp::Negate:
        return 3;
    default:
        return 4;
    }
}

// Appends to out and brackets an operand only where leaving the brackets off would change the
// shape of the tree. Both children of a binary operator and the left child of Negate must be
// non-null.
void Print(const CExpr& expr, std::string& out) {
    switch (expr.op) {
    case CExpr::EOp::Number: {
        char digits[32];
        // Without a precision, to_chars writes the shortest digits that read back as the same
        // double, whatever the locale, and 32 characters are enough for them.
        const auto end = std::to_chars(digits, digits + sizeof digits, expr.number).ptr;
        out.append(digits, end);
        out += UnitName(expr.unit);
        return;
    }
    case CExpr::EOp::Variable:
        out += expr.variable;
        return;
    case CExpr::EOp::Pin:
        out += expr.pin;
        return;
    case CExpr::EOp::Negate:
        out += '-';
        if (Precedence(*expr.left) < 3) {
            out += '(';
            Print(*expr.left, out);
            out += ')';
        } else {
            Print(*expr.left, out);
        }
        return;
    default:
        break;
    }
    const int own = Precedence(expr);
    const bool wrapLeft = Precedence(*expr.left) < own;
    // An equal rank is bracketed on the right but not on the left, because operators of one rank
    // group to the left: (a - b) - c prints as a - b - c, while a - (b - c) keeps its brackets.
    // Sums nested on the right keep theirs too, so the tree's shape survives.
    const bool wrapRight = Precedence(*expr.right) <= own;
    if (wrapLeft) {
        out += '(';
    }
    Print(*expr.left, out);
    if (wrapLeft) {
        out += ')';
    }
    switch (expr.op) {
    case CExpr::EOp::Add:
        out += " + ";
        break;
    case CExpr::EOp::Subtract:
        out += " - ";
        break;
    case CExpr::EOp::Multiply:
        out += '*';
        break;
    default:
        out += '/';
        break;
    }
    if (wrapRight) {
        out += '(';
    }
    Print(*expr.right, out);
    if (wrapRight) {
        out += ')';
    }
}

// Writes the base as a prefix, then the offset if there is one. The space after an anchor keeps
// the pin's name apart from the expression; a target measured from the source has no prefix.
void PrintTarget(const CTarget& target, std::string& out) {
    switch (target.base) {
    case EBase::Previous:
        out += '+';
        break;
    case EBase::Pin:
        out += '@';
        out += target.anchor;
        if (target.expr) {
            out += ' ';
        }
        break;
    case EBase::Source:
        break;
    }
    if (target.expr) {
        Print(*target.expr, out);
    }
}

bool SameTarget(const CTarget& a, const CTarget& b) {
    return a.base == b.base && a.anchor == b.anchor && SameExpr(a.expr.get(), b.expr.get());
}

} // namespace

std::string PrintExpr(const CExpr& expr) {
    std::string out;
    Print(expr, out);
    return out;
}

// Builds the text by the formula's form. A Variable formula must have an expression, while the
// other forms may leave their targets' expressions null. Bounds of more than 1 ns and at most 2 ns
// come out as >1ns <=2ns, the lower one first.
std::string PrintFormula(const CFormula& formula) {
    std::string out;
    switch (formula.form) {
    case CFormula::EForm::Empty:
        break;
    case CFormula::EForm::Variable:
        out += formula.variable;
        out += " = ";
        Print(*formula.value.expr, out);
        break;
    case CFormula::EForm::Value:
        if (formula.equalSign) {
            out += '=';
        }
        PrintTarget(formula.value, out);
        if (formula.tolerance) {
            out += " +/- ";
            Print(*formula.tolerance, out);
        }
        break;
    case CFormula::EForm::Bounds:
        if (formula.hasLower) {
            out += formula.lowerStrict ? ">" : ">=";
            PrintTarget(formula.lower, out);
        }
        if (formula.hasUpper) {
            if (formula.hasLower) {
                out += ' ';
            }
            out += formula.upperStrict ? "<" : "<=";
            PrintTarget(formula.upper, out);
        }
        break;
    }
    return out;
}

// Compares shape and spelling, not worth: 1000ps and 1ns differ, and numbers must match exactly. A
// null matches only another null, which also ends the recursion.
bool SameExpr(const CExpr* a, const CExpr* b) {
    if (!a || !b) {
        return a == b;
    }
    return a->op == b->op && a->unit == b->unit && a->variable == b->variable &&
           a->number == b->number && a->pin == b->pin && SameExpr(a->left.get(), b->left.get()) &&
           SameExpr(a->right.get(), b->right.get());
}

bool SameFormula(const CFormula& a, const CFormula& b) {
    if (a.form != b.form || a.equalSign != b.equalSign || a.variable != b.variable ||
        a.hasLower != b.hasLower || a.hasUpper != b.hasUpper) {
        return false;
    }
    if (!SameTarget(a.value, b.value) || !SameExpr(a.tolerance.get(), b.tolerance.get())) {
        return false;
    }
    if (a.hasLower && (a.lowerStrict != b.lowerStrict || !SameTarget(a.lower, b.lower))) {
        return false;
    }
    // Both formulas agree on hasUpper by now, so testing one is enough. Whatever an absent bound
    // still holds is ignored.
    return !a.hasUpper || (a.upperStrict == b.upperStrict && SameTarget(a.upper, b.upper));
}

} // namespace formula
