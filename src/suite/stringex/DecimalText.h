#pragma once
// Exact decimal numbers as typed, and the shortest decimal texts of doubles.
// The measure reader and writer share these so that what one writes the other
// reads back to the same double: a typed number is converted once, correctly
// rounded, after its unit's power of ten has been added to its exponent.
#include <cstddef>
#include <string>
#include <string_view>

namespace stringex {

// value = (negative ? -1 : 1) * digits * 10^exponent. `digits` has neither
// leading nor trailing zeros; it is empty for zero.
struct CDecimal {
    bool negative = false;
    std::string digits;
    long long exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Spaces that surround a number or separate it from its unit.
bool IsSpace(char c);
std::string_view TrimSpaces(std::string_view text);

// Reads the number at the start of `text`: an optional sign, digits with an
// optional decimal point ('.' or `altSeparator` when that is not 0), at least
// one digit, and an optional exponent. Returns the count of characters used,
// 0 when the text does not start with a number.
std::size_t ScanDecimal(std::string_view text, char altSeparator, CDecimal& out);

// The double nearest to d * 10^shift. False when that is out of range: too
// large for a double, or a non-zero value that would become zero.
bool ToDouble(const CDecimal& d, long long shift, double& out);

// The fewest digits that read back as `value` (finite). Zero, negative zero
// included, gives the zero decimal.
CDecimal ShortestDecimal(double value);
// `d` rounded half up to `significant` digits, trailing zeros dropped.
CDecimal RoundDigits(const CDecimal& d, int significant);

// Positional notation when the leading digit's power of ten is from -7 to 20
// ("0.3", "1500", "0.0000001"), otherwise scientific with a signed exponent
// ("1.5e-8", "2e+21"). Zero is "0"; a negative number starts with '-'.
std::string FormatDecimal(const CDecimal& d);

} // namespace stringex
