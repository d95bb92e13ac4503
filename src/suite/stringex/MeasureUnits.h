#pragma once
// The units a measure text may carry, and the units a measure is written in.
#include <string_view>

namespace stringex {

enum class EMeasureKind { Length, Time, Voltage };

struct SMeasureUnit {
    std::string_view label; // as written: "th", "ns", "mV"
    EMeasureKind kind;
    int code;     // lengths: the design unit; times and voltages: the notation code
    int exponent; // times and voltages: the unit's power of ten ("ns" -9); lengths 0
};

// The unit whose label matches `text` with letter case ignored ("mil" is
// the design unit "th"); null when none does.
const SMeasureUnit* FindUnit(std::string_view text);

// The unit that writes `kind` in `code`, or null when the kind has no unit of
// that code (the caller then chooses one to fit the value).
const SMeasureUnit* UnitForCode(EMeasureKind kind, int code);

// The time or voltage unit whose numbers for a value whose leading digit has
// the power of ten `leading` fall from 1 to below 1000, the nearest one at
// either end of the kind's range.
const SMeasureUnit& FittingUnit(EMeasureKind kind, long long leading);

// The unit a zero of `kind` is written in when no unit is asked for.
const SMeasureUnit& ZeroUnit(EMeasureKind kind);

} // namespace stringex
