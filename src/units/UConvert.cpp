/*
 * Converts lengths to 32-bit base-unit counts and back with one factor table, whose row is chosen
 * by the base unit. ToBase multiplies and rounds to a whole count; FromBase divides by the same
 * factor and does not round. Both check their unit arguments before indexing the table, and take
 * the unit just past its columns as a plain count.
 */
#include "units/UConvert.h"

#include "platform/Assert.h"
#include "units/UBaseCon.h"

#include <cmath>
#include <limits>

namespace units {

long ToBase(double value, int fromUnit, std::int32_t& result, int baseDesignUnit) {
    result = 0;
    if (!((fromUnit >= 0) && (fromUnit <= kDesUnitNum))) {
        platform::ReportAssertion("(fromUnit >= 0) && (fromUnit <= kDesUnitNum)", "UConvert");
        return kStatusInvalidArg;
    }
    if (!((baseDesignUnit >= 0) && (baseDesignUnit < kBaseUnitNum))) {
        platform::ReportAssertion("(baseDesignUnit >= 0) && (baseDesignUnit < kBaseUnitNum)",
                                  "UConvert");
        return kStatusInvalidArg;
    }
    // Zero leaves here because the check below for values that round to nothing would refuse it.
    if (value == 0.0) {
        return kStatusOk;
    }
    if (fromUnit == kDesUnitNum) {
        // Already a base-unit count: truncated toward zero. Out of the 32-bit
        // range (or not a number) it cannot be a count, so it is refused
        // like a scaled value out of range.
        if (!(value > -2147483649.0 && value < 2147483648.0)) {
            return kStatusOverflow;
        }
        result = static_cast<std::int32_t>(std::trunc(value));
        return kStatusOk;
    }
    const double x = value * kBaseUnitsPerDesignUnit[baseDesignUnit][fromUnit];
    // Tested before the casts, which are undefined outside the 32-bit range; NaN makes both
    // comparisons false, so it needs its own test.
    if (x > 2147483647.0 || x < -2147483648.0 || std::isnan(x)) {
        return kStatusOverflow;
    }
    if (x < 0) {
        if (x > -0.5) {
            return kStatusFail;
        }
        // Half a unit away from zero, then truncation: -2.5 goes to -3.0 and gives -3, -2.4 goes
        // to -2.9 and gives -2.
        const double r = std::trunc(x - 0.5);
        if (r < -2147483648.0) {
            return kStatusOverflow;
        }
        result = static_cast<std::int32_t>(r);
    } else {
        if (x < 0.5) {
            return kStatusFail;
        }
        const double r = std::trunc(x + 0.5);
        if (r > 2147483647.0) {
            return kStatusOverflow;
        }
        result = static_cast<std::int32_t>(r);
    }
    return kStatusOk;
}

double FromBase(std::int32_t value, int toUnit, int baseDesignUnit) {
    if (!((toUnit >= 0) && (toUnit <= kDesUnitNum))) {
        platform::ReportAssertion("((toUnit >= 0) && (toUnit <= kDesUnitNum))", "UConvert");
        return 0.0;
    }
    if (!((baseDesignUnit >= 0) && (baseDesignUnit < kBaseUnitNum))) {
        platform::ReportAssertion("((baseDesignUnit >= 0) && (baseDesignUnit < kBaseUnitNum))",
                                  "UConvert");
        return 0.0;
    }
    if (value == 0) {
        return 0.0;
    }
    if (toUnit == kDesUnitNum) {
        return static_cast<double>(value);
    }
    return static_cast<double>(value) / kBaseUnitsPerDesignUnit[baseDesignUnit][toUnit];
}

} // namespace units
