// Reading and writing the Timing page's maxima and tolerances.
#include "pages/rules/TimingValues.h"

#include <cstdio>

#include "app/HostState.h"
#include "dialog/LengthReader.h"
#include "dialogs/NetPropertiesIds.h"
#include "suite/stringex/StringEx.h"
#include "units/UConvert.h"

namespace pages {

namespace {

// A length with the default-unit rule of the net grids. The read's status
// tells an empty text (a clearing) from one that does not read.
enum class LengthRead { Read, Empty, Unreadable };

LengthRead ReadLength(const std::string& text, const CTimingUnits& units, double& value,
                      int& designUnit, std::int32_t& count) {
    const dialog::CLengthRead read = dialog::ReadLength(text, CStringEx::kDomainNonNegative,
                                                        units.defaultUnits, units.dbBaseUnit);
    if (!read.parsed) {
        return read.unitStatus == CStringEx::kUnitEmpty ? LengthRead::Empty
                                                        : LengthRead::Unreadable;
    }
    value = read.value;
    designUnit = read.designUnit;
    count = read.count; // 0 when it does not fit the base unit's count
    return LengthRead::Read;
}

// A time with a unit: bare numbers are lengths on this page.
bool ReadTime(const std::string& text, double& seconds, int& unitCode) {
    CStringEx measure(text);
    double typed = 0.0;
    if (!measure.IsTimeMeasure(typed, unitCode, CStringEx::kDomainNonNegative)) {
        return false;
    }
    seconds = measure.GetSeconds();
    return true;
}

CTimingValue Refused(unsigned messageId) {
    CTimingValue v;
    v.messageId = messageId;
    return v;
}

// The length part shared by maxima and tolerances.
CTimingValue LengthValue(const std::string& text, const CTimingUnits& units,
                         unsigned unreadableId) {
    CTimingValue v;
    switch (ReadLength(text, units, v.value, v.unit, v.count)) {
    case LengthRead::Empty:
        v = CTimingValue{};
        return v;
    case LengthRead::Unreadable:
        return Refused(unreadableId);
    case LengthRead::Read:
        break;
    }
    // Zero, less than one base unit and more than the count holds all end
    // here: none can be stored.
    if (v.value >= 0.0 && v.count <= 0) {
        return Refused(ids::IDS_LENGTH_TOO_LARGE);
    }
    v.kind = TimingKind::Length;
    v.display = LengthText(v.count, v.unit, units.dbBaseUnit);
    return v;
}

// Where a percentage's number ends: at its last '%' when that stands after
// the first character, and before a space that precedes it. npos when the
// text is no percentage.
std::size_t PercentEnd(const std::string& text) {
    const std::size_t percent = text.rfind('%');
    if (percent == std::string::npos || percent == 0) {
        return std::string::npos;
    }
    return text[percent - 1] == ' ' ? percent - 1 : percent;
}

} // namespace

CTimingUnits CurrentTimingUnits() {
    const auto& host = app::HostState();
    return {host.DefaultUnits, host.DbBaseUnit};
}

CTimingValue ParseMaxValue(const std::string& text, const CTimingUnits& units, bool percentAsNone) {
    CTimingValue v;
    if (ReadTime(text, v.value, v.unit)) {
        // A delay of zero is no maximum the database keeps.
        if (!(v.value > 0.0)) {
            return Refused(ids::IDS_INVALID_DELAY);
        }
        v.kind = TimingKind::Delay;
        v.display = TimeText(v.value, CStringEx::kNotationNano);
        return v;
    }
    if (const std::size_t end = PercentEnd(text); end != std::string::npos) {
        const CStringEx number(text.substr(0, end));
        double percent = 0.0;
        int whole = 0;
        bool read = number.GetDouble(percent);
        if (!read && number.GetInteger(whole)) {
            percent = whole;
            read = true;
        }
        // A percentage of zero or less is no maximum the database keeps: it
        // would show in the cell and be gone after the next fill.
        if (!read || !(percent > 0.0)) {
            return percentAsNone ? CTimingValue{} : Refused(ids::IDS_INVALID_DELAY);
        }
        v.kind = TimingKind::Percent;
        v.value = percent;
        v.unit = 0;
        v.display = PercentText(percent);
        return v;
    }
    return LengthValue(text, units, ids::IDS_INVALID_DELAY);
}

CTimingValue ParseToleranceValue(const std::string& text, const CTimingUnits& units) {
    CTimingValue v;
    if (ReadTime(text, v.value, v.unit)) {
        // A zero tolerance is none: only an empty cell removes it.
        if (!(v.value > 0.0)) {
            return Refused(ids::IDS_INVALID_TOLERANCE);
        }
        v.kind = TimingKind::Delay;
        v.display = TimeText(v.value, v.unit);
        return v;
    }
    return LengthValue(text, units, ids::IDS_INVALID_TOLERANCE);
}

CTimingValue MaxForTolerance(const std::string& maxText, TimingKind toleranceKind,
                             const CTimingUnits& units) {
    CTimingValue v;
    double seconds = 0.0;
    int unitCode = 0;
    if (ReadTime(maxText, seconds, unitCode)) {
        if (toleranceKind == TimingKind::Delay) {
            v.kind = TimingKind::Delay;
            v.value = seconds;
            v.unit = unitCode;
            v.display = TimeText(seconds, CStringEx::kNotationNano, 1);
        }
        return v;
    }
    if (PercentEnd(maxText) != std::string::npos || toleranceKind != TimingKind::Length) {
        return v;
    }
    double length = 0.0;
    int designUnit = CStringEx::kNoDesignUnit;
    std::int32_t count = 0;
    if (ReadLength(maxText, units, length, designUnit, count) == LengthRead::Read &&
        length != 0.0 && count > 0) {
        v.kind = TimingKind::Length;
        v.value = length;
        v.unit = designUnit;
        v.count = count;
        v.display = LengthText(count, designUnit, units.dbBaseUnit, 1);
    }
    return v;
}

std::string TimeText(double seconds, int unitCode, int groupCopy) {
    CStringEx text;
    text.SetTimeMeasure(seconds, unitCode, 1, groupCopy);
    return static_cast<std::string&>(text);
}

std::string LengthText(std::int32_t count, int designUnit, int dbBaseUnit, int groupCopy) {
    CStringEx text;
    text.SetLinearMeasure(count, designUnit, dbBaseUnit, 1, groupCopy);
    return static_cast<std::string&>(text);
}

std::string PercentText(double percent) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g %%", percent);
    return buffer;
}

std::int32_t LengthToBase(double length, int designUnit, int dbBaseUnit) {
    std::int32_t count = 0;
    units::ToBase(length, designUnit, count, dbBaseUnit);
    return count;
}

bool ReadNumberText(const std::string& text, int& number) {
    number = 0;
    if (text.empty()) {
        return true;
    }
    return CStringEx(text).GetInteger(number) && number >= 0;
}

} // namespace pages
