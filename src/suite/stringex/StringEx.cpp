#include "suite/stringex/StringEx.h"

#include "platform/MessageBox.h"
#include "suite/stringex/DecimalText.h"
#include "suite/stringex/MeasureUnits.h"
#include "units/UBaseCon.h"
#include "units/UConvert.h"

#include <climits>
#include <cmath>

using stringex::CDecimal;
using stringex::EMeasureKind;
using stringex::SMeasureUnit;

namespace {

struct SRead {
    int status = CStringEx::kUnitEmpty;
    double typed = 0.0;  // the number as typed, in its unit
    double scaled = 0.0; // times in seconds, voltages in volts; lengths as typed
    const SMeasureUnit* unit = nullptr;
};

char AltSeparator() {
    const char separator = CStringEx::GetDecimalSeparator();
    return separator == '.' ? 0 : separator;
}

bool IsKnownDomain(int domain) {
    switch (domain) {
    case CStringEx::kDomainAny:
    case CStringEx::kDomainPositive:
    case CStringEx::kDomainNonNegative:
    case CStringEx::kDomainLimit:
    case CStringEx::kDomainSigned:
        return true;
    default:
        return false;
    }
}

bool InDomain(double value, int domain) {
    switch (domain) {
    case CStringEx::kDomainPositive:
        return value > 0.0;
    case CStringEx::kDomainNonNegative:
    case CStringEx::kDomainLimit:
        return value >= 0.0;
    default:
        return true;
    }
}

// Where a unit may start: a letter, or any byte of a non-ASCII character
// (a unit like "µm" is then refused as unknown rather than as no number).
bool CanStartUnit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           static_cast<unsigned char>(c) >= 0x80;
}

// The number and what follows it; the unit must be the whole rest.
SRead ReadMeasure(std::string_view text, EMeasureKind kind, int domain) {
    SRead read;
    if (!IsKnownDomain(domain)) {
        read.status = CStringEx::kUnitBadArgument;
        return read;
    }
    text = stringex::TrimSpaces(text);
    if (text.empty()) {
        read.status = CStringEx::kUnitEmpty;
        return read;
    }
    CDecimal number;
    const std::size_t used = stringex::ScanDecimal(text, AltSeparator(), number);
    if (used == 0) {
        read.status = CStringEx::kUnitNotNumber;
        return read;
    }
    std::string_view rest = stringex::TrimSpaces(text.substr(used));
    if (!rest.empty() && !CanStartUnit(rest.front())) {
        read.status = CStringEx::kUnitNotNumber; // "3..2", "--3" after a sign, "1,5" in "C"
        return read;
    }
    double typed = 0.0;
    if (!stringex::ToDouble(number, 0, typed)) {
        read.status = CStringEx::kUnitOutOfRange;
        return read;
    }
    if (rest.empty()) {
        // A bare number: kept so that the caller's second read, or GetSeconds
        // and GetVolts, can use it. A bare time is taken as nanoseconds.
        double scaled = typed;
        if (kind == EMeasureKind::Time && !stringex::ToDouble(number, -9, scaled)) {
            read.status = CStringEx::kUnitOutOfRange;
            return read;
        }
        read.status = CStringEx::kUnitMissing;
        read.typed = typed;
        read.scaled = scaled;
        return read;
    }
    const SMeasureUnit* unit = stringex::FindUnit(rest);
    if (unit == nullptr) {
        read.status = CStringEx::kUnitUnknown;
        return read;
    }
    if (unit->kind != kind) {
        read.status = CStringEx::kUnitOtherKind;
        return read;
    }
    double scaled = 0.0;
    if (!stringex::ToDouble(number, unit->exponent, scaled)) {
        read.status = CStringEx::kUnitOutOfRange;
        return read;
    }
    if (!InDomain(typed, domain)) {
        read.status = CStringEx::kUnitOutsideDomain;
        return read;
    }
    read.status = CStringEx::kUnitOk;
    read.typed = typed;
    read.scaled = scaled;
    read.unit = unit;
    return read;
}

// "<number> <unit>" of `value` (in the kind's plain unit) written in `unit`,
// the number the shortest decimal that reads back as `value`.
std::string WriteScaled(double value, const SMeasureUnit* unit, EMeasureKind kind, bool withUnit) {
    CDecimal d = stringex::ShortestDecimal(value);
    if (unit == nullptr) {
        unit = d.IsZero() ? &stringex::ZeroUnit(kind)
                          : &stringex::FittingUnit(
                                kind, d.exponent + static_cast<long long>(d.digits.size()) - 1);
    }
    if (!d.IsZero()) {
        d.exponent -= unit->exponent;
    }
    std::string text = stringex::FormatDecimal(d);
    if (withUnit) {
        text.push_back(' ');
        text += unit->label;
    }
    return text;
}

} // namespace

bool CStringEx::IsLinearMeasure(double& value, int& designUnit, int domain) {
    const SRead read = ReadMeasure(*this, EMeasureKind::Length, domain);
    m_nUnitStatus = read.status;
    m_bLengthRead = read.status == kUnitOk;
    m_dLength = m_bLengthRead ? read.typed : 0.0;
    m_nLengthUnit = m_bLengthRead ? read.unit->code : kNoDesignUnit;
    value = (read.status == kUnitOk || read.status == kUnitMissing) ? read.typed : 0.0;
    designUnit = m_nLengthUnit;
    return m_bLengthRead;
}

long CStringEx::GetBaseUnits(std::int32_t& count, int baseUnit) const {
    count = 0;
    if (!m_bLengthRead) {
        return units::kStatusInvalidArg;
    }
    std::int32_t converted = 0;
    const long status = units::ToBase(m_dLength, m_nLengthUnit, converted, baseUnit);
    if (status == units::kStatusOk) {
        count = converted;
    } else if (status == units::kStatusOverflow) {
        count = -1;
    }
    return status;
}

bool CStringEx::IsTimeMeasure(double& value, int& unitCode, int domain) {
    const SRead read = ReadMeasure(*this, EMeasureKind::Time, domain);
    m_nUnitStatus = read.status;
    const bool usable = read.status == kUnitOk || read.status == kUnitMissing;
    m_dSeconds = usable ? read.scaled : 0.0;
    value = usable ? read.typed : 0.0;
    unitCode = read.status == kUnitOk        ? read.unit->code
               : read.status == kUnitMissing ? kNotationNano
                                             : kNotationNone;
    return read.status == kUnitOk;
}

bool CStringEx::IsVoltMeasure(int /*notation*/, double& value, int domain) {
    const SRead read = ReadMeasure(*this, EMeasureKind::Voltage, domain);
    m_nUnitStatus = read.status;
    const bool usable = read.status == kUnitOk || read.status == kUnitMissing;
    m_dVolts = usable ? read.scaled : 0.0;
    value = usable ? read.typed : 0.0;
    return read.status == kUnitOk;
}

bool CStringEx::InterpretAsVoltMeasure(double& volts, unsigned messageId, int report, int domain) {
    SRead read = ReadMeasure(*this, EMeasureKind::Voltage, domain);
    if (read.status == kUnitMissing) {
        read.status = InDomain(read.typed, domain) ? kUnitOk : kUnitOutsideDomain;
    }
    m_nUnitStatus = read.status;
    const bool ok = read.status == kUnitOk;
    m_dVolts = ok ? read.scaled : 0.0;
    volts = m_dVolts;
    if (!ok && report != 0 && messageId != 0) {
        platform::MessageBox(messageId);
    }
    return ok;
}

bool CStringEx::GetDouble(double& value) const {
    value = 0.0;
    const std::string_view text = stringex::TrimSpaces(*this);
    CDecimal number;
    if (text.empty() || stringex::ScanDecimal(text, AltSeparator(), number) != text.size()) {
        return false;
    }
    return stringex::ToDouble(number, 0, value);
}

bool CStringEx::GetInteger(int& value) const {
    value = 0;
    std::string_view text = stringex::TrimSpaces(*this);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    long long magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > static_cast<long long>(INT_MAX) + 1) {
            return false;
        }
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue > INT_MAX || signedValue < INT_MIN) {
        return false;
    }
    value = static_cast<int>(signedValue);
    return true;
}

long CStringEx::SetLinearMeasure(std::int32_t count, int designUnit, int baseUnit, int withUnit,
                                 int /*groupCopy*/) {
    if (designUnit < 0 || designUnit > units::kDesUnitNum || baseUnit < 0 ||
        baseUnit >= units::kBaseUnitNum) {
        clear();
        return units::kStatusInvalidArg;
    }
    // The shortest decimal in the design unit that converts back to the same
    // count: a count of nanometres shown in th does not drag a tail of digits
    // that the database never held. The values that convert to a count lie
    // symmetrically around the exact one, so more digits only come closer and
    // the fewest that work are found by halving. The two extreme counts are
    // the exception: the conversion refuses values beyond the range, which
    // cuts their interval in half, so they are scanned digit by digit.
    const double exact = units::FromBase(count, designUnit, baseUnit);
    const CDecimal all = stringex::ShortestDecimal(exact);
    CDecimal shown = all;
    auto convertsBack = [&](int significant) {
        const CDecimal candidate = stringex::RoundDigits(all, significant);
        double value = 0.0;
        std::int32_t back = 0;
        if (stringex::ToDouble(candidate, 0, value) &&
            units::ToBase(value, designUnit, back, baseUnit) == units::kStatusOk && back == count) {
            shown = candidate;
            return true;
        }
        return false;
    };
    const int allDigits = static_cast<int>(all.digits.size());
    const bool extreme = count == INT32_MAX || count == INT32_MIN;
    if (count == 0 || allDigits <= 1) {
        // Nothing shorter exists.
    } else if (extreme) {
        for (int significant = 1; significant < allDigits && !convertsBack(significant);
             ++significant) {
        }
    } else {
        int low = 1;
        int high = allDigits;
        while (low < high) {
            const int middle = (low + high) / 2;
            if (convertsBack(middle)) {
                high = middle;
            } else {
                low = middle + 1;
            }
        }
        shown = all;
        if (low < allDigits) {
            convertsBack(low);
        }
    }
    std::string text = stringex::FormatDecimal(shown);
    if (withUnit != 0 && designUnit != kNoDesignUnit) {
        text.push_back(' ');
        text += stringex::UnitForCode(EMeasureKind::Length, designUnit)->label;
    }
    assign(text);
    return units::kStatusOk;
}

long CStringEx::SetTimeMeasure(double seconds, int unitCode, int withUnit, int /*groupCopy*/) {
    if (!std::isfinite(seconds)) {
        clear();
        return units::kStatusInvalidArg;
    }
    assign(WriteScaled(seconds, stringex::UnitForCode(EMeasureKind::Time, unitCode),
                       EMeasureKind::Time, withUnit != 0));
    return units::kStatusOk;
}

long CStringEx::SetVoltMeasure(int notation, double volts, int withUnit, int /*groupCopy*/) {
    if (!std::isfinite(volts)) {
        clear();
        return units::kStatusInvalidArg;
    }
    assign(WriteScaled(volts, stringex::UnitForCode(EMeasureKind::Voltage, notation),
                       EMeasureKind::Voltage, withUnit != 0));
    return units::kStatusOk;
}
