// The formula language as a user types it: what is accepted and printed back
// in its canonical form, and what is refused with which message.
#include <gtest/gtest.h>

#include "suite/formula/FormulaSyntax.h"

#include <string>

namespace {

using formula::ParseFormula;
using formula::PrintFormula;

// Runs two tables of formula texts through the parser, one of texts it must accept and one of
// texts it must refuse, then a few definitions from the variables row. ParseFormula gives either a
// formula or an error text, and PrintFormula turns a formula back into text. Accepted texts go
// through both twice, which shows that the canonical form reads back as the same formula and
// prints unchanged. For refused texts a part of the message is compared.
struct CAccepted {
    const char* text;
    const char* canonical;
};

TEST(FormulaSyntax, AcceptedFormulasPrintInCanonicalFormAndReadBackTheSame) {
    // Canonical form settles blanks, the case of units, mil against th, a decimal comma and the
    // order of two bounds (lower one first). It drops parentheses around a whole formula but keeps
    // those in A + (B + C). The plus-minus sign is given as two UTF-8 bytes, and its literal is
    // split there because the hex escape would otherwise take in the digit 0 that follows.
    const CAccepted cases[] = {
        {"1.2ns", "1.2ns"},
        {" 1.2 ns ", "1.2ns"},
        {"300PS", "300ps"},
        {"1.5", "1.5"},
        {".5us", "0.5us"},
        {"1e-3ns", "0.001ns"},
        {"A", "A"},
        {"2*A+0.1ns", "2*A + 0.1ns"},
        {"A*2", "A*2"},
        {"A/4", "A/4"},
        {"(A+B)*2", "(A + B)*2"},
        {"A-(B-C)", "A - (B - C)"},
        {"A+(B+C)", "A + (B + C)"},
        {"((A))", "A"},
        {"-A+1ns", "-A + 1ns"},
        {"-(A+1ns)", "-(A + 1ns)"},
        {"+0.3ns", "+0.3ns"},
        {"+ 0.3 ns", "+0.3ns"},
        {"+-0.1ns", "+-0.1ns"},
        {"=\\U1\\-\\3\\", "=\\U1\\-\\3\\"},
        {"=\\U1\\-\\3\\+0.2ns", "=\\U1\\-\\3\\ + 0.2ns"},
        {"\\U1\\-\\3\\ + 0.2ns", "\\U1\\-\\3\\ + 0.2ns"},
        {"0.2ns+\\U1\\-\\3\\", "0.2ns + \\U1\\-\\3\\"},
        {"2*\\U1\\-\\3\\ - \\U1\\-\\3\\", "2*\\U1\\-\\3\\ - \\U1\\-\\3\\"},
        {"@\\U1\\-\\3\\ 0.5ns", "@\\U1\\-\\3\\ 0.5ns"},
        {"@\\U1\\-\\3\\0.5ns+A", "@\\U1\\-\\3\\ 0.5ns + A"},
        {"@\\U1\\-\\3\\", "@\\U1\\-\\3\\"},
        {"<2ns", "<2ns"},
        {"<= 2ns", "<=2ns"},
        {">1ns", ">1ns"},
        {">=1ns", ">=1ns"},
        {"<2ns >1ns", ">1ns <2ns"},
        {">=1ns<=A", ">=1ns <=A"},
        {"<+0.5ns", "<+0.5ns"},
        {"<\\U7\\-\\1\\ + 1ns", "<\\U7\\-\\1\\ + 1ns"},
        {"1.2ns +/- 0.1ns", "1.2ns +/- 0.1ns"},
        {"1.2ns\xc2\xb1"
         "0.1ns",
         "1.2ns +/- 0.1ns"},
        {"+0.3ns +/- 10ps", "+0.3ns +/- 10ps"},
        {"1.6in", "1.6in"},
        {"5mil + 2th", "5th + 2th"},
        {"3mm - 20um", "3mm - 20um"},
        {"1\xc2\xb5s", "1us"},
        {"", ""},
        {"(Source Pin)", ""},
        {" (Branch Pin) ", ""},
        {"1e20", "1e+20"},
        {"1,6in", "1.6in"},
        {"1e-999ns", "0ns"},
        {"2.e1ps", "20ps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto first = ParseFormula(c.text);
        ASSERT_TRUE(first.formula) << first.error;
        const std::string printed = PrintFormula(*first.formula);
        EXPECT_EQ(c.canonical, printed);
        // The printed text goes through the parser again, so whatever the printer writes has to be
        // valid input.
        const auto again = ParseFormula(printed);
        ASSERT_TRUE(again.formula) << again.error;
        // Equal text alone could hide two formulas that print the same but are built differently,
        // so the formulas themselves are compared too.
        EXPECT_TRUE(formula::SameFormula(*first.formula, *again.formula));
        EXPECT_EQ(printed, PrintFormula(*again.formula));
    }
}

struct CRefused {
    const char* text;
    const char* message; // a part of the message
};

TEST(FormulaSyntax, RefusedFormulasSayWhyAndWhere) {
    const std::string tooLong(256, '1');
    std::string deep;
    // Seventy parentheses on each side of 1ns make 143 characters, well under the length limit, so
    // it is the depth that gets refused.
    for (int i = 0; i < 70; ++i) {
        deep += '(';
    }
    deep += "1ns";
    for (int i = 0; i < 70; ++i) {
        deep += ')';
    }
    // The table keeps pointers into tooLong and deep, so both strings must be complete before this
    // line and stay unchanged while it is in use. Positions count from 1, and an error at the end
    // points one past the last character: "1ns +" has five characters and reports position 6.
    const CRefused cases[] = {
        {"1.2nx", "Unknown unit \"nx\" at position 4"},
        {"1.2 parsecs", "Unknown unit \"parsecs\" at position 5"},
        {"AB + 1ns", "Unknown variable \"AB\" at position 1"},
        {"a", "Unknown variable \"a\""},
        {"1ns +", "Syntax error at position 6: expected a value"},
        {"(1ns", "Syntax error at position 5: expected \")\""},
        {"1ns)", "Syntax error at position 4"},
        {"2 A", "Syntax error at position 3: expected an operator"},
        {"1ns # 2", "Syntax error at position 5: unexpected \"#\""},
        {"A*B", "\"*\" needs a plain number on one side"},
        {"2/A", "\"/\" needs a plain number on its right"},
        {"A/0", "division by zero"},
        {"A/(1-1)", "division by zero"},
        {"\\U1\\-\\3\\ + \\U2\\-\\1\\", "does not reduce to a constraint between two arrivals"},
        {"2*\\U1\\-\\3\\", "does not reduce to a constraint between two arrivals"},
        {"1ns - \\U1\\-\\3\\", "does not reduce to a constraint between two arrivals"},
        {"+\\U1\\-\\3\\", "does not reduce to a constraint between two arrivals"},
        {"@\\U1\\-\\3\\ \\U2\\-\\1\\", "does not reduce to a constraint between two arrivals"},
        {"1ns +/- \\U1\\-\\3\\", "a tolerance cannot refer to a pin"},
        {"@U1-3+0.1ns", "\"@\" is followed by a pin reference"},
        {"=\\U1-3\\", "a pin reference is written \\REF\\-\\PIN\\"},
        {"<1ns <2ns", "a second upper bound"},
        {">1ns 2ns", "expected a bound"},
        {"1e999ns", "is too large"},
        {"A = 1ns", "Syntax error at position 3"},
        {"(Source Pin) + 1ns", "Source"},
        {tooLong.c_str(), "longer than 255 characters"},
        {deep.c_str(), "nested too deeply"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto result = ParseFormula(c.text);
        EXPECT_FALSE(result.formula);
        EXPECT_NE(std::string::npos, result.error.find(c.message)) << result.error;
    }
}

TEST(FormulaSyntax, VariablesRowTakesDefinitionsOfItsOwnLetter) {
    // The second argument selects the variables row and the third gives the letter of the cell.
    // The name and equals sign may be typed or left out; the printed form has them either way.
    const auto defined = ParseFormula("A=1.6in", true, 'A');
    ASSERT_TRUE(defined.formula) << defined.error;
    EXPECT_EQ("A = 1.6in", PrintFormula(*defined.formula));
    const auto plain = ParseFormula("2*B + 0.1ns", true, 'C');
    ASSERT_TRUE(plain.formula) << plain.error;
    EXPECT_EQ("C = 2*B + 0.1ns", PrintFormula(*plain.formula));
    const auto other = ParseFormula("B = 1ns", true, 'A');
    EXPECT_NE(std::string::npos, other.error.find("holds the variable A, not B")) << other.error;
    // A definition may use other variables, as C does above, but no pin.
    const auto pin = ParseFormula("A = \\U1\\-\\2\\", true, 'A');
    EXPECT_NE(std::string::npos, pin.error.find("cannot refer to a pin")) << pin.error;
}

} // namespace
