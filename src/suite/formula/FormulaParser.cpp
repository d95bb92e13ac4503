// Reads formula texts into syntax trees: a hand-written scanner and a
// recursive-descent parser with bounded nesting, plus the structural checks
// that need no design (units, plain factors, at most one other arrival).
#include "suite/formula/FormulaSyntax.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>

namespace formula {
namespace {

// Thrown by the scanner and the parser as soon as something does not fit, and turned into the
// result's error text by ParseFormula, so it does not leave this file.
struct CSyntaxError {
    std::string message;
};

enum class ETok : unsigned char {
    End,
    Number,
    Word,
    Pin,
    Plus,
    Minus,
    Star,
    Slash,
    LParen,
    RParen,
    PlusMinus,
    Less,
    LessEq,
    Greater,
    GreaterEq,
    Equal,
    At,
};

struct CToken {
    ETok kind = ETok::End;
    std::size_t pos = 0; // 0-based byte offset
    double number = 0;
    EUnit unit = EUnit::None;
    std::string text; // Word: the word; Pin: the reference
};

std::string Quote(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Matches without regard to ASCII case, so NS and ns are the same unit. The two bytes of the micro
// sign pass through unchanged and are matched as UTF-8. A word that is no unit gives None, which
// the caller must judge.
EUnit FindUnit(std::string_view word) {
    std::string lower;
    for (char c : word) {
        lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    static const std::map<std::string, EUnit, std::less<>> units = {
        {"s", EUnit::S},    {"ms", EUnit::Ms}, {"us", EUnit::Us}, {"\xc2\xb5s", EUnit::Us},
        {"ns", EUnit::Ns},  {"ps", EUnit::Ps}, {"in", EUnit::In}, {"th", EUnit::Th},
        {"mil", EUnit::Th}, {"mm", EUnit::Mm}, {"um", EUnit::Um}, {"\xc2\xb5m", EUnit::Um},
    };
    const auto found = units.find(lower);
    return found == units.end() ? EUnit::None : found->second;
}

// Splits the text into tokens, one at a time.
class CScanner {
public:
    // Keeps a view and not a copy, so the text must outlive the scanner. In return, copying a
    // scanner is cheap, which the parser uses to look ahead.
    explicit CScanner(std::string_view text) : m_text(text) {}

    CToken Next() {
        SkipSpace();
        CToken token;
        token.pos = m_pos;
        // A fresh token has the kind End, so calling again at the end of the text keeps giving
        // End.
        if (m_pos >= m_text.size()) {
            return token;
        }
        const char c = m_text[m_pos];
        // A point starts a number only when a digit follows: .5 is read as a number, while a lone
        // point falls through to the error at the bottom.
        if (IsDigit(c) || (c == '.' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1]))) {
            ScanNumber(token);
            return token;
        }
        if (IsLetter(c)) {
            token.kind = ETok::Word;
            while (m_pos < m_text.size() &&
                   (IsLetter(m_text[m_pos]) || IsDigit(m_text[m_pos]) || m_text[m_pos] == '_')) {
                token.text += m_text[m_pos++];
            }
            return token;
        }
        if (c == '\\') {
            ScanPin(token);
            return token;
        }
        // Longer signs are tried before single characters; otherwise +/- would come out as a plus,
        // a slash and a minus, and <= as two tokens.
        if (m_text.substr(m_pos, 3) == "+/-") {
            m_pos += 3;
            token.kind = ETok::PlusMinus;
            return token;
        }
        if (m_text.substr(m_pos, 2) == "\xc2\xb1") { // "±" in UTF-8
            m_pos += 2;
            token.kind = ETok::PlusMinus;
            return token;
        }
        if (m_text.substr(m_pos, 2) == "<=" || m_text.substr(m_pos, 2) == ">=") {
            token.kind = c == '<' ? ETok::LessEq : ETok::GreaterEq;
            m_pos += 2;
            return token;
        }
        ++m_pos;
        switch (c) {
        case '+':
            token.kind = ETok::Plus;
            return token;
        case '-':
            token.kind = ETok::Minus;
            return token;
        case '*':
            token.kind = ETok::Star;
            return token;
        case '/':
            token.kind = ETok::Slash;
            return token;
        case '(':
            token.kind = ETok::LParen;
            return token;
        case ')':
            token.kind = ETok::RParen;
            return token;
        case '<':
            token.kind = ETok::Less;
            return token;
        case '>':
            token.kind = ETok::Greater;
            return token;
        case '=':
            token.kind = ETok::Equal;
            return token;
        case '@':
            token.kind = ETok::At;
            return token;
        default:
            break;
        }
        const unsigned char u = static_cast<unsigned char>(c);
        char shown[16];
        // Bytes outside printable ASCII are shown in hexadecimal, so a line feed is reported as
        // byte 0x0A and cannot garble the message.
        if (u < 0x20 || u >= 0x7f) {
            std::snprintf(shown, sizeof shown, "byte 0x%02X", u);
        } else {
            std::snprintf(shown, sizeof shown, "\"%c\"", c);
        }
        Fail(token.pos, std::string("unexpected ") + shown);
        return token;
    }

    [[noreturn]] static void Fail(std::size_t pos, const std::string& what) {
        // Positions are kept from 0 and reported from 1. They count bytes, so a micro sign earlier
        // in the text moves them by two.
        throw CSyntaxError{"Syntax error at position " + std::to_string(pos + 1) + ": " + what};
    }

private:
    void SkipSpace() {
        // Just spaces and tabs separate tokens; a line break reaches the error for unexpected
        // characters.
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t')) {
            ++m_pos;
        }
    }

    void ScanNumber(CToken& token) {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
            ++m_pos;
        }
        // A decimal comma, as some locales write it, reads as a point.
        if (m_pos < m_text.size() &&
            (m_text[m_pos] == '.' ||
             (m_text[m_pos] == ',' && m_pos + 1 < m_text.size() && IsDigit(m_text[m_pos + 1])))) {
            ++m_pos;
            while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
                ++m_pos;
            }
        }
        // The exponent is taken only if a digit follows the letter and its optional sign. In 2e-3
        // all of it belongs to the number, while in 2em the scan stops after the 2 and the letters
        // are tried as a unit.
        if (m_pos < m_text.size() && (m_text[m_pos] == 'e' || m_text[m_pos] == 'E')) {
            std::size_t look = m_pos + 1;
            if (look < m_text.size() && (m_text[look] == '+' || m_text[look] == '-')) {
                ++look;
            }
            if (look < m_text.size() && IsDigit(m_text[look])) {
                m_pos = look;
                while (m_pos < m_text.size() && IsDigit(m_text[m_pos])) {
                    ++m_pos;
                }
            }
        }
        std::string digits(m_text.substr(start, m_pos - start));
        for (char& c : digits) {
            c = c == ',' ? '.' : c;
        }
        token.kind = ETok::Number;
        // from_chars reads the same whatever the process's locale.
        const char* last = digits.c_str() + digits.size();
        // Leaves out a closing point, so 5. is read from the digit alone.
        if (!digits.empty() && digits.back() == '.') {
            --last;
        }
        const auto read = std::from_chars(digits.c_str(), last, token.number);
        // The conversion gives no usable value when the number is out of range, so one is chosen
        // here: 1e-400 becomes 0, while 1e400 becomes infinity and is refused by the next check.
        if (read.ec == std::errc::result_out_of_range) {
            const bool tiny =
                digits.find("e-") != std::string::npos || digits.find("E-") != std::string::npos;
            token.number = tiny ? 0.0 : HUGE_VAL;
        }
        // The limit holds for the number as written, before its unit is applied: 1e30 passes and
        // 2e30 does not.
        if (!std::isfinite(token.number) || token.number > 1e30) {
            throw CSyntaxError{"The number " + Quote(digits) + " at position " +
                               std::to_string(start + 1) + " is too large"};
        }
        // An optional unit, possibly after spaces.
        std::size_t look = m_pos;
        // Looks ahead without moving the scan position, so if no unit follows, the next token
        // starts right after the number.
        while (look < m_text.size() && (m_text[look] == ' ' || m_text[look] == '\t')) {
            ++look;
        }
        std::size_t end = look;
        while (end < m_text.size() &&
               (IsLetter(m_text[end]) ||
                (m_text[end] == '\xc2' && end + 1 < m_text.size() && m_text[end + 1] == '\xb5'))) {
            end += m_text[end] == '\xc2' ? 2 : 1;
        }
        if (end == look) {
            return;
        }
        const std::string_view word = m_text.substr(look, end - look);
        const EUnit unit = FindUnit(word);
        // Units win over variables: because case is ignored, 2 S is read as two seconds and not as
        // a 2 followed by the variable S.
        if (unit != EUnit::None) {
            token.unit = unit;
            m_pos = end;
            return;
        }
        // An upper-case word is a variable or name the parser reports; a
        // lower-case one can only have been meant as a unit.
        if (!(word[0] >= 'A' && word[0] <= 'Z')) {
            throw CSyntaxError{"Unknown unit " + Quote(word) + " at position " +
                               std::to_string(look + 1) +
                               " (times: s, ms, us, ns, ps; lengths: in, th, mil, mm, um)"};
        }
    }

    void ScanPin(CToken& token) {
        const std::size_t start = m_pos;
        const std::size_t dash = m_text.find("\\-\\", start + 1);
        const std::size_t close =
            dash == std::string_view::npos ? dash : m_text.find('\\', dash + 3);
        if (dash == std::string_view::npos || close == std::string_view::npos ||
            dash == start + 1 || close == dash + 3) {
            Fail(start, "a pin reference is written \\REF\\-\\PIN\\");
        }
        // The test includes both end marks and reports the place of the offending byte, not the
        // start of the reference.
        for (std::size_t i = start; i <= close; ++i) {
            if (static_cast<unsigned char>(m_text[i]) < 0x20) {
                Fail(i, "a pin reference cannot hold control characters");
            }
        }
        token.kind = ETok::Pin;
        token.text = std::string(m_text.substr(start, close + 1 - start));
        m_pos = close + 1;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
};

// A linear view of an expression: its pins with their coefficients, and
// whether it is a plain number (no unit, variable or pin) with its value.
struct CShape {
    bool plain = true;
    double plainValue = 0;
    std::map<std::string, double> pins;
};

// Works with one token of lookahead in m_tok. Expression calls Term, Term calls Unary and Unary
// calls Primary, so products bind tighter than sums and signs tighter than products. Shape is
// applied to the finished trees to refuse formulas that parse but cannot serve as a constraint.
class CParser {
public:
    CParser(std::string_view text, bool variablesRow, char letter)
        : m_scanner(text), m_variablesRow(variablesRow), m_letter(letter) {
        // Loads the first token, so a bad first character throws from the constructor already.
        Advance();
    }

    std::unique_ptr<CFormula> Formula() {
        auto formula = std::make_unique<CFormula>();
        // Blank text is no error: it gives a formula with its default fields, which StoreText
        // drops when the form is Empty.
        if (m_tok.kind == ETok::End) {
            return formula;
        }
        if (m_variablesRow) {
            VariableDefinition(*formula);
            return formula;
        }
        if (IsBound(m_tok.kind)) {
            // Up to one lower and one upper bound are read, in either order, so >2ns <5ns and <5ns
            // >2ns are both accepted. A repeated direction fails at its own sign.
            formula->form = CFormula::EForm::Bounds;
            while (IsBound(m_tok.kind)) {
                // The operator is copied because Advance overwrites the current token, while its
                // kind and position are still needed after the target has been read.
                const CToken op = m_tok;
                Advance();
                const bool lower = op.kind == ETok::Greater || op.kind == ETok::GreaterEq;
                if (lower ? formula->hasLower : formula->hasUpper) {
                    CScanner::Fail(op.pos, lower ? "a second lower bound" : "a second upper bound");
                }
                CTarget& target = lower ? formula->lower : formula->upper;
                target = Target();
                CheckTarget(target, op.pos);
                (lower ? formula->hasLower : formula->hasUpper) = true;
                (lower ? formula->lowerStrict : formula->upperStrict) =
                    op.kind == ETok::Greater || op.kind == ETok::Less;
            }
            // Tolerances are read only in the value form, so a +/- after a bound ends here as an
            // error.
            Expect(ETok::End, "expected a bound (<, <=, >, >=) or the end");
            return formula;
        }
        formula->form = CFormula::EForm::Value;
        const std::size_t start = m_tok.pos;
        // The sign is only noted: =5ns and 5ns give the same value tree. What follows goes through
        // Target, so =+5ns is still measured from the previous pin.
        if (m_tok.kind == ETok::Equal) {
            formula->equalSign = true;
            Advance();
        }
        formula->value = Target();
        CheckTarget(formula->value, start);
        if (m_tok.kind == ETok::PlusMinus) {
            const std::size_t at = m_tok.pos;
            Advance();
            formula->tolerance = Expression();
            const CShape shape = Shape(*formula->tolerance);
            // Pins that cancel out are already gone from the shape, so the check concerns what the
            // tolerance really depends on. Variables are allowed.
            if (!shape.pins.empty()) {
                CScanner::Fail(at, "a tolerance cannot refer to a pin");
            }
        }
        Expect(ETok::End, "expected an operator or the end");
        return formula;
    }

private:
    static bool IsBound(ETok kind) {
        return kind == ETok::Less || kind == ETok::LessEq || kind == ETok::Greater ||
               kind == ETok::GreaterEq;
    }

    void Advance() { m_tok = m_scanner.Next(); }

    void Expect(ETok kind, const char* what) {
        if (m_tok.kind != kind) {
            CScanner::Fail(m_tok.pos, what);
        }
        Advance();
    }

    void VariableDefinition(CFormula& formula) {
        formula.form = CFormula::EForm::Variable;
        formula.variable = m_letter;
        if (m_tok.kind == ETok::Word && m_tok.text.size() == 1 && m_tok.text[0] >= 'A' &&
            m_tok.text[0] <= 'Z') {
            // "A = value", or a plain value that happens to start with a variable.
            const CToken word = m_tok;
            // Reads one token ahead on a copy, so the real scanner stays behind the word. If no
            // equal sign follows, as in A + 1ns, the word is still the current token and is parsed
            // as part of the value.
            CScanner peek = m_scanner;
            const CToken after = peek.Next();
            if (after.kind == ETok::Equal) {
                // With a row letter the name must agree: in the row of C, C = 5ns is accepted and
                // A = 5ns is refused. A zero letter means the text itself has to name the
                // variable.
                if (m_letter && word.text[0] != m_letter) {
                    CScanner::Fail(word.pos, "this row holds the variable " +
                                                 std::string(1, m_letter) + ", not " + word.text);
                }
                formula.variable = word.text[0];
                // The first step moves onto the equal sign and the second onto the value.
                Advance();
                Advance();
            }
        }
        // Reached with zero only when the caller gave no letter and the text did not start with a
        // name and an equal sign.
        if (!formula.variable) {
            CScanner::Fail(m_tok.pos, "a variable is defined as L = value");
        }
        const std::size_t at = m_tok.pos;
        if (m_tok.kind == ETok::End) {
            CScanner::Fail(at, "expected the variable's value");
        }
        formula.value.expr = Expression();
        if (!Shape(*formula.value.expr).pins.empty()) {
            CScanner::Fail(at, "a variable's value cannot refer to a pin");
        }
        Expect(ETok::End, "expected an operator or the end");
    }

    CTarget Target() {
        CTarget target;
        // A leading plus is not a sign here but selects the previous pin as the base: +5ns is an
        // offset from there, whereas -5ns stays a negated value on the default base.
        if (m_tok.kind == ETok::Plus) {
            target.base = EBase::Previous;
            Advance();
            target.expr = Expression();
            return target;
        }
        if (m_tok.kind == ETok::At) {
            Advance();
            if (m_tok.kind != ETok::Pin) {
                CScanner::Fail(m_tok.pos, "\"@\" is followed by a pin reference \\REF\\-\\PIN\\");
            }
            target.base = EBase::Pin;
            target.anchor = m_tok.text;
            Advance();
            if (m_tok.kind != ETok::End && m_tok.kind != ETok::PlusMinus && !IsBound(m_tok.kind)) {
                target.expr = Expression();
            }
            return target;
        }
        target.expr = Expression();
        return target;
    }

    // Each target names at most one other arrival, added once.
    void CheckTarget(CTarget& target, std::size_t pos) {
        if (target.base == EBase::Pin) {
            target.other = target.anchor;
        }
        if (!target.expr) {
            return;
        }
        // The decision rests on the reduced coefficients and not on the spelling. Twice a pin
        // minus the same pin comes to 1 and passes, while twice a pin alone comes to 2 and is
        // refused.
        const CShape shape = Shape(*target.expr);
        // A target with a base of its own already has its other arrival, so its expression may
        // hold no pin at all. Otherwise one pin with coefficient 1 is allowed, within a small
        // margin for rounding such as that of dividing and multiplying back.
        const bool single =
            shape.pins.empty() || (target.base == EBase::Source && shape.pins.size() == 1 &&
                                   std::fabs(shape.pins.begin()->second - 1.0) < 1e-12);
        if (!single) {
            throw CSyntaxError{
                "The formula at position " + std::to_string(pos + 1) +
                " does not reduce to a constraint between two arrivals: it may refer to one "
                "other pin (or the pin it is measured from), added once, never scaled, "
                "subtracted or added to another pin"};
        }
        if (target.base == EBase::Source && !shape.pins.empty()) {
            target.other = shape.pins.begin()->first;
        }
    }

    std::unique_ptr<CExpr> Expression() {
        auto left = Term();
        // The tree built so far becomes the left operand of each new node, which makes sums group
        // from the left: 9 - 4 - 2 is (9 - 4) - 2 = 3.
        while (m_tok.kind == ETok::Plus || m_tok.kind == ETok::Minus) {
            auto node = std::make_unique<CExpr>();
            node->op = m_tok.kind == ETok::Plus ? CExpr::EOp::Add : CExpr::EOp::Subtract;
            Advance();
            node->left = std::move(left);
            node->right = Term();
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<CExpr> Term() {
        auto left = Unary();
        while (m_tok.kind == ETok::Star || m_tok.kind == ETok::Slash) {
            const CToken op = m_tok;
            auto node = std::make_unique<CExpr>();
            node->op = op.kind == ETok::Star ? CExpr::EOp::Multiply : CExpr::EOp::Divide;
            Advance();
            node->left = std::move(left);
            node->right = Unary();
            // The operands are checked as soon as they are complete, so an error can point at its
            // operator. It also means that Shape, when it later visits this node, can rely on a
            // plain, nonzero divisor.
            const CShape l = Shape(*node->left), r = Shape(*node->right);
            // A unit, variable or pin on both sides is refused: 2*A is fine, A*B is not.
            if (node->op == CExpr::EOp::Multiply && !l.plain && !r.plain) {
                CScanner::Fail(op.pos, "\"*\" needs a plain number on one side");
            }
            if (node->op == CExpr::EOp::Divide) {
                if (!r.plain) {
                    CScanner::Fail(op.pos, "\"/\" needs a plain number on its right");
                }
                // The divisor is judged by its computed value, so 3/(2-2) is caught as well as
                // 3/0.
                if (r.plainValue == 0) {
                    CScanner::Fail(op.pos, "division by zero");
                }
            }
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<CExpr> Unary() {
        if (m_tok.kind == ETok::Plus || m_tok.kind == ETok::Minus) {
            const bool negate = m_tok.kind == ETok::Minus;
            // Signs recurse just as parentheses do, so a long run of minus signs must count
            // against the nesting limit too.
            Enter();
            Advance();
            auto operand = Unary();
            --m_depth;
            // A plus sign leaves no node behind; only a minus needs one.
            if (!negate) {
                return operand;
            }
            auto node = std::make_unique<CExpr>();
            node->op = CExpr::EOp::Negate;
            node->left = std::move(operand);
            return node;
        }
        return Primary();
    }

    std::unique_ptr<CExpr> Primary() {
        auto node = std::make_unique<CExpr>();
        switch (m_tok.kind) {
        case ETok::Number:
            node->op = CExpr::EOp::Number;
            node->number = m_tok.number;
            node->unit = m_tok.unit;
            Advance();
            return node;
        case ETok::Pin:
            node->op = CExpr::EOp::Pin;
            node->pin = m_tok.text;
            Advance();
            return node;
        case ETok::Word:
            // Variables are single upper-case letters. Source and Branch get a hint of their own
            // because ParseFormula accepts those placeholders only as the entire text of a cell.
            if (m_tok.text.size() != 1 || m_tok.text[0] < 'A' || m_tok.text[0] > 'Z') {
                if (m_tok.text == "Source" || m_tok.text == "Branch") {
                    CScanner::Fail(m_tok.pos, "write (" + m_tok.text + " Pin) alone, or a formula");
                }
                throw CSyntaxError{"Unknown variable " + Quote(m_tok.text) + " at position " +
                                   std::to_string(m_tok.pos + 1) + " (variables are A to Z)"};
            }
            node->op = CExpr::EOp::Variable;
            node->variable = m_tok.text[0];
            Advance();
            return node;
        case ETok::LParen: {
            Enter();
            Advance();
            auto inner = Expression();
            Expect(ETok::RParen, "expected \")\"");
            // The level is given back once the parenthesis closes, so (1)+(2) reaches depth 1 and
            // not 2. After an error the count no longer matters, as the parser is discarded.
            --m_depth;
            return inner;
        }
        case ETok::End:
            // Fail does not return, so control does not run on into the default case.
            CScanner::Fail(m_tok.pos, "expected a value");
        default:
            CScanner::Fail(m_tok.pos, "expected a value");
        }
    }

    void Enter() {
        // Bounds the recursion through signs and parentheses. The call comes before the token is
        // consumed, so the error points at the sign or parenthesis that goes too deep.
        if (++m_depth > kMaxNesting) {
            CScanner::Fail(m_tok.pos, "the formula is nested too deeply");
        }
    }

    // Reduces a tree to a sum of pins with coefficients, working from the leaves up. The plain
    // value has a meaning only while plain is true; with a unit or variable involved it must not
    // be read.
    static CShape Shape(const CExpr& expr) {
        CShape shape;
        switch (expr.op) {
        case CExpr::EOp::Number:
            shape.plain = expr.unit == EUnit::None;
            shape.plainValue = expr.number;
            return shape;
        case CExpr::EOp::Variable:
            shape.plain = false;
            return shape;
        case CExpr::EOp::Pin:
            shape.plain = false;
            shape.pins[expr.pin] = 1;
            return shape;
        case CExpr::EOp::Negate:
            shape = Shape(*expr.left);
            shape.plainValue = -shape.plainValue;
            for (auto& pin : shape.pins) {
                pin.second = -pin.second;
            }
            return shape;
        case CExpr::EOp::Add:
        case CExpr::EOp::Subtract: {
            shape = Shape(*expr.left);
            const CShape right = Shape(*expr.right);
            const double sign = expr.op == CExpr::EOp::Add ? 1 : -1;
            // A sum is plain only if both sides are, so 5 + 3ns is not and cannot serve as a
            // factor or divisor.
            shape.plain = shape.plain && right.plain;
            shape.plainValue += sign * right.plainValue;
            for (const auto& pin : right.pins) {
                // A pin first seen on the right starts from 0, so subtracting it gives -1, and a
                // pin on both sides is merged into one coefficient.
                shape.pins[pin.first] += sign * pin.second;
            }
            break;
        }
        case CExpr::EOp::Multiply:
        case CExpr::EOp::Divide: {
            const CShape left = Shape(*expr.left), right = Shape(*expr.right);
            const bool divide = expr.op == CExpr::EOp::Divide;
            if (left.plain && right.plain) {
                shape.plainValue = divide ? left.plainValue / right.plainValue
                                          : left.plainValue * right.plainValue;
                return shape;
            }
            shape.plain = false;
            // One side is plain here, and its value scales the pins of the other: 3 times a pin
            // gives the coefficient 3, a pin divided by 4 gives 0.25. Division can reach this
            // point only with the plain number on the right.
            const CShape& scaled = left.plain ? right : left;
            const double factor = left.plain ? left.plainValue
                                  : divide   ? 1.0 / right.plainValue
                                             : right.plainValue;
            for (const auto& pin : scaled.pins) {
                shape.pins[pin.first] = pin.second * factor;
            }
            break;
        }
        }
        // Pins whose coefficient has come to zero are removed, allowing for rounding, so a pin
        // minus itself or 0 times a pin counts as no reference.
        for (auto it = shape.pins.begin(); it != shape.pins.end();) {
            it = std::fabs(it->second) < 1e-12 ? shape.pins.erase(it) : std::next(it);
        }
        return shape;
    }

    CScanner m_scanner;
    CToken m_tok;
    bool m_variablesRow;
    char m_letter;
    int m_depth = 0;
};

// The first number with a unit or variable in text order.
bool FindLead(const CExpr* expr, CFormula& f) {
    // Leaves and negations have empty child pointers, and the caller may pass null for a part the
    // formula does not have, so null simply means nothing found.
    if (!expr) {
        return false;
    }
    // Numbers without a unit are skipped: in 2*A + 3ns the lead is the variable A, because the
    // search goes left before right and stops at the first hit.
    if (expr->op == CExpr::EOp::Number && expr->unit != EUnit::None) {
        f.leadUnit = expr->unit;
        return true;
    }
    if (expr->op == CExpr::EOp::Variable) {
        f.leadVariable = expr->variable;
        return true;
    }
    return FindLead(expr->left.get(), f) || FindLead(expr->right.get(), f);
}

void SetLead(CFormula& f) {
    // The parts are searched in this fixed sequence, so in <5ns >2mil the lower bound is asked
    // first and the lead unit is that of 2mil, although it is written last. If no part has a unit
    // or variable, the lead fields keep their defaults.
    const CExpr* parts[] = {f.value.expr.get(), f.tolerance.get(),
                            f.hasLower ? f.lower.expr.get() : nullptr,
                            f.hasUpper ? f.upper.expr.get() : nullptr};
    for (const CExpr* part : parts) {
        if (FindLead(part, f)) {
            return;
        }
    }
}

} // namespace

CParseResult ParseFormula(std::string_view text, bool variablesRow, char variableLetter) {
    CParseResult result;
    if (text.size() > kMaxTextLength) {
        result.error =
            "The formula is longer than " + std::to_string(kMaxTextLength) + " characters";
        return result;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Refused before parsing, so the message is the same wherever the byte stands, even inside
        // a pin reference.
        if (text[i] == '\0') {
            result.error =
                "Syntax error at position " + std::to_string(i + 1) + ": unexpected byte 0x00";
            return result;
        }
    }
    // Placeholders the page shows in cells without a formula.
    std::string_view trimmed = text;
    // The trimmed view serves only the comparison with the placeholders. The parser gets the full
    // text, so reported positions count from its real start.
    while (!trimmed.empty() && (trimmed.front() == ' ' || trimmed.front() == '\t')) {
        trimmed.remove_prefix(1);
    }
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\t')) {
        trimmed.remove_suffix(1);
    }
    // A placeholder gives a formula with default fields and no error, just like blank text. In the
    // variables row it is not recognised and goes on to the parser, which refuses it.
    if (!variablesRow && (trimmed == "(Source Pin)" || trimmed == "(Branch Pin)")) {
        result.formula = std::make_unique<CFormula>();
        return result;
    }
    try {
        // Built inside the try block because the constructor already scans a token and can throw.
        CParser parser(text, variablesRow, variableLetter);
        // The result is assigned only when parsing has succeeded, so after a syntax error the
        // formula stays null and the error text is set.
        result.formula = parser.Formula();
        SetLead(*result.formula);
    } catch (const CSyntaxError& error) {
        result.error = error.message;
    }
    return result;
}

} // namespace formula
