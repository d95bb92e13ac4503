/*
 * Reads text as a length and converts it to base units, with a second attempt in the default unit
 * when the number has none.
 */
#include "dialog/LengthReader.h"

#include "app/HostState.h"

namespace dialog {

CLengthRead ReadLength(const std::string& text, int domain, int defaultUnits, int baseUnit) {
    CLengthRead read;
    CStringEx measure(text);
    read.parsed = measure.IsLinearMeasure(read.value, read.designUnit, domain);
    // Only a missing unit earns a second read: with default unit 1, "12" becomes "12mm".
    if (!read.parsed && measure.GetUnitStatus() == CStringEx::kUnitMissing) {
        measure = text + app::UnitSuffix(defaultUnits);
        read.parsed = measure.IsLinearMeasure(read.value, read.designUnit, domain);
    }
    read.unitStatus = measure.GetUnitStatus();
    if (read.parsed) {
        read.baseStatus = units::ToBase(read.value, read.designUnit, read.count, baseUnit);
    }
    return read;
}

CLengthRead ReadLength(const std::string& text, int domain) {
    const auto& host = app::HostState();
    return ReadLength(text, domain, host.DefaultUnits, host.DbBaseUnit);
}

} // namespace dialog
