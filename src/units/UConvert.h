#pragma once
// Conversion of lengths between a design unit and the database's integer
// base units.
#include <cstdint>

namespace units {

inline constexpr long kStatusOk = 0;
inline constexpr long kStatusInvalidArg = static_cast<long>(0x80070057L);
inline constexpr long kStatusOverflow = 534;                        // arithmetic overflow
inline constexpr long kStatusFail = static_cast<long>(0x80004005L); // non-zero rounds to zero

// value in fromUnit (0..4) to a base-unit count of baseDesignUnit (0 or 1).
// Rounds half away from zero. `result` is 0 unless the call succeeds.
long ToBase(double value, int fromUnit, std::int32_t& result, int baseDesignUnit);

// A base-unit count to toUnit (0..4); 0.0 for invalid arguments.
double FromBase(std::int32_t value, int toUnit, int baseDesignUnit);

} // namespace units
