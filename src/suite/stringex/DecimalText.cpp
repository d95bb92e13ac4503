#include "suite/stringex/DecimalText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace stringex {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Exponents are kept far from overflow: beyond this no double is reached.
constexpr long long kExponentLimit = 1'000'000'000LL;

// Brings a decimal into its one canonical form without changing the value: "01500" with exponent 0
// becomes "15" with exponent 2. Digits that are absent or all zeros become an unsigned zero, so
// "-0" loses its sign.
void Normalise(CDecimal& d) {
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) {
        d.digits.clear();
        d.exponent = 0;
        d.negative = false;
        return;
    }
    d.digits.erase(0, lead);
    std::size_t last = d.digits.find_last_not_of('0');
    // Each trailing zero dropped moves a factor of ten into the exponent, so this must run before
    // the erase changes the size.
    d.exponent += static_cast<long long>(d.digits.size() - 1 - last);
    d.digits.erase(last + 1);
}

// Parses the scientific text of std::to_chars ("-1.25e-07").
CDecimal FromScientific(std::string_view text) {
    CDecimal d;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        d.negative = true;
        ++i;
    }
    long long fraction = 0;
    bool inFraction = false;
    for (; i < text.size() && text[i] != 'e'; ++i) {
        if (text[i] == '.') {
            inFraction = true;
        } else {
            d.digits.push_back(text[i]);
            fraction += inFraction ? 1 : 0;
        }
    }
    long long exponent = 0;
    if (i < text.size()) {
        std::string_view e = text.substr(i + 1);
        // std::from_chars accepts a leading '-' but not a '+', which would leave the exponent at
        // 0.
        if (!e.empty() && e.front() == '+') {
            e.remove_prefix(1);
        }
        std::from_chars(e.data(), e.data() + e.size(), exponent);
    }
    // The digits were collected without the point, so each one after it lowers the exponent by
    // one: "1.25e-07" gives "125" with -7 - 2 = -9.
    d.exponent = exponent - fraction;
    Normalise(d);
    return d;
}

} // namespace

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// The result is a view into the caller's characters and must not outlive them. Text of nothing but
// spaces gives an empty view.
std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::size_t ScanDecimal(std::string_view text, char altSeparator, CDecimal& out) {
    out = CDecimal{};
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        out.negative = text[i] == '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
        out.digits.push_back(text[i]);
    }
    if (i < text.size() && (text[i] == '.' || (altSeparator != 0 && text[i] == altSeparator))) {
        ++i;
        for (; i < text.size() && IsDigit(text[i]); ++i, ++mantissaDigits) {
            out.digits.push_back(text[i]);
            --out.exponent;
        }
    }
    if (mantissaDigits == 0) {
        // A lone sign has already set the negative flag, so the result is reset to a plain zero.
        out = CDecimal{};
        return 0;
    }
    // An exponent only when digits follow the 'e' (and its sign); otherwise
    // the 'e' belongs to whatever comes after the number.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with j and moves i only once a digit is found: for "3em" the count stays 1
        // and "em" is left for the caller.
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            negativeExponent = text[j] == '-';
            ++j;
        }
        if (j < text.size() && IsDigit(text[j])) {
            long long e = 0;
            for (; j < text.size() && IsDigit(text[j]); ++j) {
                // Past the limit, digits are still consumed but no longer added, so e stays below
                // 10^10 and cannot overflow.
                if (e < kExponentLimit) {
                    e = e * 10 + (text[j] - '0');
                }
            }
            out.exponent += negativeExponent ? -e : e;
            i = j;
        }
    }
    Normalise(out);
    return i;
}

bool ToDouble(const CDecimal& d, long long shift, double& out) {
    // A failed call leaves zero here, since the value is stored only after the last check.
    out = 0.0;
    if (d.IsZero()) {
        return true;
    }
    const long long exponent = d.exponent + shift;
    // The absolute value is below 10^magnitude and at least a tenth of that: "15" with exponent -1
    // is 1.5, magnitude 1.
    const long long magnitude = exponent + static_cast<long long>(d.digits.size());
    // Outside these bounds the value is beyond every finite double or below
    // the smallest subnormal; from_chars would say so too, but the exponent
    // text must stay small.
    if (magnitude > 400 || magnitude < -400) {
        return false;
    }
    // "[-]<digits>e<exponent>": on the stack for the usual short numbers.
    char small[64];
    std::string large;
    char* text = small;
    // The 24 extra characters cover the sign, the 'e' and the longest long long exponent, which
    // takes 20.
    const std::size_t needed = d.digits.size() + 24;
    if (needed > sizeof small) {
        large.resize(needed);
        text = large.data();
    }
    char* end = text;
    if (d.negative) {
        *end++ = '-';
    }
    end = std::copy(d.digits.begin(), d.digits.end(), end);
    *end++ = 'e';
    end = std::to_chars(end, text + needed, exponent).ptr;
    double value = 0.0;
    auto [stop, ec] = std::from_chars(text, end, value);
    if (ec != std::errc{} || stop != end || !std::isfinite(value) || value == 0.0) {
        return false;
    }
    out = value;
    return true;
}

CDecimal ShortestDecimal(double value) {
    // Infinities and NaN come out as zero too, so a caller that must tell them apart has to test
    // for them first.
    if (value == 0.0 || !std::isfinite(value)) {
        return CDecimal{};
    }
    char buffer[64];
    // Without a precision, std::to_chars writes the shortest text that reads back the same. For a
    // double that is at most 24 characters, so the buffer suffices.
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

CDecimal RoundDigits(const CDecimal& d, int significant) {
    if (significant < 1) {
        significant = 1;
    }
    const auto keep = static_cast<std::size_t>(significant);
    if (d.digits.size() <= keep) {
        return d;
    }
    CDecimal r = d;
    // The first dropped digit alone decides, and the sign plays no part: -2.5 rounded to one digit
    // is -3.
    const bool up = r.digits[keep] >= '5';
    r.exponent += static_cast<long long>(r.digits.size() - keep);
    r.digits.resize(keep);
    if (up) {
        std::size_t i = keep;
        // The carry turns trailing nines into zeros. For 99.7 kept to two digits, "99" becomes
        // "00", then "100", which Normalise reduces to "1" with exponent 2.
        while (i > 0 && r.digits[i - 1] == '9') {
            r.digits[--i] = '0';
        }
        if (i == 0) {
            r.digits.insert(r.digits.begin(), '1'); // 99.7 -> 100
        } else {
            ++r.digits[i - 1];
        }
    }
    Normalise(r);
    return r;
}

std::string FormatDecimal(const CDecimal& d) {
    if (d.IsZero()) {
        return "0";
    }
    std::string text = d.negative ? "-" : "";
    const long long count = static_cast<long long>(d.digits.size());
    const long long leading = count + d.exponent - 1; // power of ten of the first digit
    if (leading >= -7 && leading <= 20) {
        if (d.exponent >= 0) {
            text += d.digits;
            text.append(static_cast<std::size_t>(d.exponent), '0');
        } else if (leading >= 0) {
            // For "1234" with exponent -2, leading is 1, so two digits precede the point: 12.34.
            // The negative exponent guarantees at least one digit after it.
            const auto point = static_cast<std::size_t>(leading + 1);
            text += d.digits.substr(0, point);
            text.push_back('.');
            text += d.digits.substr(point);
        } else {
            text += "0.";
            // For "1" with exponent -7, leading is -7 and six zeros follow the point: 0.0000001.
            text.append(static_cast<std::size_t>(-leading - 1), '0');
            text += d.digits;
        }
        return text;
    }
    text.push_back(d.digits[0]);
    if (count > 1) {
        text.push_back('.');
        text += d.digits.substr(1);
    }
    text.push_back('e');
    text.push_back(leading < 0 ? '-' : '+');
    text += std::to_string(leading < 0 ? -leading : leading);
    return text;
}

} // namespace stringex
