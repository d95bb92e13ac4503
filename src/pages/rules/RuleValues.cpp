/*
 * Turns text typed into a grid cell into a value to store, and stored values back into cell text.
 * Each reader fills a CTypedValue: an empty text is accepted with a value meaning "not set", a
 * good text gives its value plus a text rebuilt from that value, and a bad one leaves `accepted`
 * false. Voltages and factors are formatted by the same helpers for both directions, so a cell
 * reads alike after typing and after a fill. Nothing here keeps state between calls or touches a
 * grid.
 */
#include "pages/rules/RuleValues.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "dialog/LengthReader.h"
#include "suite/stringex/StringEx.h"
#include "units/UConvert.h"

namespace pages {

namespace {

void TrimTrailingSpaces(std::string& text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
}

// Tabs count as blank here, which the trimming above leaves in place. An empty text is blank too,
// since the search finds nothing in it.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

CTypedValue Refused(unsigned messageId) {
    CTypedValue refused;
    refused.messageId = messageId;
    return refused;
}

std::string VoltText(double volts) {
    CStringEx text;
    text.SetVoltMeasure(CStringEx::kNotationPlain, volts, 1, 1);
    return text;
}

} // namespace

CTypedValue ReadMaxCrosstalk(std::string text, int report) {
    TrimTrailingSpaces(text);
    CTypedValue read;
    // Tested after the trim, so a cell holding only spaces also means no limit. The -1.0 lies
    // outside the accepted range, which leaves 0 free as a real limit.
    if (text.empty()) {
        read.accepted = true;
        read.value = -1.0;
        read.unit = CStringEx::kNotationNone;
        return read;
    }
    CStringEx measure(text);
    double volts = 0.0;
    if (!measure.InterpretAsVoltMeasure(volts, IDS_INVALID_CROSSTALK, report,
                                        CStringEx::kDomainLimit)) {
        return read; // the library has shown its message
    }
    read.accepted = true;
    read.value = volts;
    read.unit = CStringEx::kNotationAuto;
    read.text = VoltText(volts);
    return read;
}

CTypedValue ReadParallelFactor(std::string text) {
    TrimTrailingSpaces(text);
    CTypedValue read;
    if (text.empty()) {
        read.accepted = true;
        return read;
    }
    double factor = 0.0;
    // Written as a negated comparison so that a NaN, which fails every comparison, is refused
    // along with zero and negative numbers.
    if (!CStringEx(text).GetDouble(factor) || !(factor > 0.0)) {
        return Refused(IDS_INVALID_PARALLELISM);
    }
    read.accepted = true;
    read.value = factor;
    read.text = FactorText(factor);
    return read;
}

CTypedValue ReadMaxStubLength(const std::string& text, int defaultUnits, int baseUnit) {
    const dialog::CLengthRead length =
        dialog::ReadLength(text, CStringEx::kDomainLimit, defaultUnits, baseUnit);
    // Blank text arrives here as unparsed, so it has to be told apart from a bad length before
    // anything is refused.
    if (!length.parsed) {
        if (!IsBlank(text)) {
            return Refused(IDS_INVALID_STUB_LENGTH);
        }
        CTypedValue none;
        none.accepted = true;
        none.value = -1.0;
        none.unit = length.designUnit;
        return none;
    }
    // Tested before the conversion status, so that a length too long to count gets its own message
    // and not the general one below.
    if (length.value > 0.0 && length.Overflows()) {
        return Refused(IDS_LENGTH_TOO_LARGE);
    }
    if (length.baseStatus != units::kStatusOk && length.baseStatus != units::kStatusFail) {
        return Refused(IDS_INVALID_STUB_LENGTH);
    }
    // What is stored is what the cell shows: a length below one base unit
    // is shown, and kept, as 0.
    CTypedValue read;
    read.accepted = true;
    read.unit = length.designUnit;
    // Converted back from the whole base-unit count, not taken from the typed number, so the value
    // carries the same rounding as the text made from that count.
    read.value = units::FromBase(length.count, length.designUnit, baseUnit);
    CStringEx shown;
    shown.SetLinearMeasure(length.count, length.designUnit, baseUnit);
    read.text = shown;
    return read;
}

CTypedValue ReadMaxVias(const std::string& text) {
    CTypedValue read;
    if (text.empty()) {
        read.accepted = true;
        read.count = -1;
        return read;
    }
    int vias = 0;
    // Negative counts are refused because -1 already stands for no limit; 0 stays a real limit of
    // no vias.
    if (!CStringEx(text).GetInteger(vias) || vias < 0) {
        return Refused(IDS_INVALID_VIAS);
    }
    read.accepted = true;
    read.count = vias;
    read.text = std::to_string(vias);
    return read;
}

CTypedValue ReadSupplyVoltage(const std::string& text) {
    CStringEx measure(text);
    double typed = 0.0;
    if (!measure.IsVoltMeasure(CStringEx::kNotationPlain, typed, CStringEx::kDomainAny)) {
        // A number without a unit is read again as volts: "3.3" becomes "3.3 V". `measure` keeps
        // the completed text, so the GetVolts call at the end reads this second reading.
        if (measure.GetUnitStatus() == CStringEx::kUnitMissing) {
            measure = text + " V";
            if (!measure.IsVoltMeasure(CStringEx::kNotationPlain, typed, CStringEx::kDomainAny)) {
                return Refused(IDS_INVALID_SUPPLY_VOLTAGE);
            }
        } else if (IsBlank(text)) {
            CTypedValue none;
            none.accepted = true;
            none.value = 0.0;
            none.unit = CStringEx::kNotationNone;
            return none;
        } else {
            return Refused(IDS_INVALID_SUPPLY_VOLTAGE);
        }
    }
    CTypedValue read;
    read.accepted = true;
    read.value = measure.GetVolts();
    read.unit = CStringEx::kNotationAuto;
    read.text = VoltText(read.value);
    return read;
}

int CheckViaSpin(std::string& text) {
    if (text.empty()) {
        return 1;
    }
    // strtol stops at the first character that is no digit, so "12x" counts as 12 and a text
    // without a leading number as 0.
    const long number = std::strtol(text.c_str(), nullptr, 10);
    if (number <= 0) {
        text = "0";
        return 0;
    }
    // The limit itself is turned back as well: 4999 passes unchanged, while 5000 and 7200 both
    // leave "5000" in the text and answer 0.
    if (number >= kMaxViasSpinLimit) {
        text = std::to_string(kMaxViasSpinLimit);
        return 0;
    }
    return 1;
}

bool ReadJumperChoice(const std::string& text, bool& allowed) {
    auto equalsNoCase = [&](const char* word) {
        const std::string_view w(word);
        if (text.size() != w.size()) {
            return false;
        }
        for (size_t i = 0; i < w.size(); ++i) {
            // tolower is undefined for negative values other than EOF, which a plain char may
            // hold, hence the unsigned casts. The sizes were compared first, so both indexes stay
            // in range.
            const auto a = static_cast<unsigned char>(text[i]);
            const auto b = static_cast<unsigned char>(w[i]);
            if (std::tolower(a) != std::tolower(b)) {
                return false;
            }
        }
        return true;
    };
    if (equalsNoCase("Restricted")) {
        allowed = false;
        return true;
    }
    if (equalsNoCase("Allowed")) {
        allowed = true;
        return true;
    }
    // `allowed` keeps the caller's value when neither word matches.
    return false;
}

std::string CrosstalkText(double volts) {
    return VoltText(volts);
}

std::string FactorText(double factor) {
    char buffer[64];
    // "%g" keeps six significant digits: 1.2345678 shows as 1.23457, and 0.50 as 0.5.
    std::snprintf(buffer, sizeof buffer, "%g", factor);
    return buffer;
}

std::string StubLengthText(double length, int designUnit, int baseUnit) {
    // A negative length is the stored form of no limit, so its cell stays empty; 0 goes on to be
    // formatted.
    if (length < 0.0) {
        return {};
    }
    std::int32_t count = 0;
    if (units::ToBase(length, designUnit, count, baseUnit) != units::kStatusOk) {
        return {};
    }
    CStringEx shown;
    shown.SetLinearMeasure(count, designUnit, baseUnit);
    return shown;
}

std::string SupplyVoltageText(double volts) {
    return VoltText(volts);
}

} // namespace pages
