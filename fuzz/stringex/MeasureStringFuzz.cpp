// The measure-string reader over arbitrary text. Besides not crashing, every
// text it accepts must survive a write and a second read unchanged, a bare
// number must become a measure once a unit is appended, and the name
// comparison must stay a total order. A broken promise aborts.
#include "suite/stringex/StringEx.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// A text falls into one of three cases: a number lacking its unit, a refusal, or a measure that
// must survive a rewrite in each base that can hold it.
void CheckLength(const std::string& text) {
    CStringEx s(text);
    double value = 0;
    int unit = 0;
    const bool ok = s.IsLinearMeasure(value, unit, CStringEx::kDomainAny);
    Require(ok == (s.GetUnitStatus() == CStringEx::kUnitOk));
    // The refused read must still have stored its number in value, because the same text with "th"
    // appended has to read as that number, with unit code 3.
    if (s.GetUnitStatus() == CStringEx::kUnitMissing) {
        Require(!text.empty());
        CStringEx withUnit(text + "th");
        double again = 0;
        Require(withUnit.IsLinearMeasure(again, unit, CStringEx::kDomainAny));
        Require(again == value && unit == 3);
        return;
    }
    if (!ok) {
        return;
    }
    Require(std::isfinite(value) && unit >= 0 && unit <= 3);
    for (int base = 0; base <= 1; ++base) {
        std::int32_t count = 0;
        // A nonzero status means this base gives no count for the measure, so there is nothing to
        // write back.
        if (s.GetBaseUnits(count, base) != 0) {
            continue;
        }
        CStringEx written;
        Require(written.SetLinearMeasure(count, unit, base) == 0);
        double back = 0;
        // Starts outside the valid 0 to 3, so a read that left it unset could not pass for a
        // match.
        int backUnit = -1;
        Require(written.IsLinearMeasure(back, backUnit, CStringEx::kDomainAny));
        std::int32_t backCount = 0;
        Require(written.GetBaseUnits(backCount, base) == 0);
        // The whole count is compared, not back against value: the count is what was written, and
        // value may have been rounded on the way to it.
        Require(backUnit == unit && backCount == count);
    }
}

void CheckTime(const std::string& text) {
    CStringEx s(text);
    double value = 0;
    int code = 0;
    if (!s.IsTimeMeasure(value, code, CStringEx::kDomainAny)) {
        return;
    }
    const double seconds = s.GetSeconds();
    Require(std::isfinite(value) && std::isfinite(seconds));
    CStringEx written;
    Require(written.SetTimeMeasure(seconds, code) == 0);
    double back = 0;
    int backCode = 0;
    Require(written.IsTimeMeasure(back, backCode, CStringEx::kDomainAny));
    // Exact equality on doubles is intended: the written text must carry enough digits to give
    // back the very same seconds.
    Require(written.GetSeconds() == seconds && backCode == code);
}

// Reads through the interpreting call but reads its own output back through IsVoltMeasure, so the
// plain notation written must pass there too.
void CheckVolts(const std::string& text) {
    CStringEx s(text);
    double volts = 0;
    if (!s.InterpretAsVoltMeasure(volts, 0, 0, CStringEx::kDomainAny)) {
        return;
    }
    Require(std::isfinite(volts));
    CStringEx written;
    Require(written.SetVoltMeasure(CStringEx::kNotationPlain, volts) == 0);
    double value = 0;
    Require(written.IsVoltMeasure(CStringEx::kNotationPlain, value, CStringEx::kDomainAny));
    Require(written.GetVolts() == volts);
}

void CheckNumbers(const std::string& text) {
    const CStringEx s(text);
    int integer = 0;
    double number = 0;
    const bool isDouble = s.GetDouble(number);
    // Holds one way only: an integer must also read as the same double, while a text may be a
    // double without being an integer.
    if (s.GetInteger(integer)) {
        Require(isDouble && number == integer);
    }
}

// The first line feed splits the input into two names; without one, the second name is empty.
void CheckCompare(const std::string& text) {
    const std::size_t cut = text.find('\n');
    const std::string a = text.substr(0, cut);
    const std::string b = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const int ab = CStringEx::CompareNumNoCase(a.c_str(), b.c_str());
    const int ba = CStringEx::CompareNumNoCase(b.c_str(), a.c_str());
    // Swapping the names must flip the sign: if ab is -1, ba must be positive, and 0 must stay 0.
    Require((ab < 0) == (ba > 0) && (ab == 0) == (ba == 0));
    // Compared through c_str() because the comparison sees each name only up to its first zero
    // byte.
    if (std::string(a.c_str()) == std::string(b.c_str())) {
        Require(ab == 0);
    }
    // Letter case makes no difference.
    std::string upper(a.c_str());
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    Require(CStringEx::CompareNumNoCase(a.c_str(), upper.c_str()) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckLength(text);
    CheckTime(text);
    CheckVolts(text);
    CheckNumbers(text);
    CheckCompare(text);
    return 0;
}
