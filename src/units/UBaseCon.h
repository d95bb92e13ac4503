#pragma once
// Design units and base units of the net-properties database, and the factor
// tables between them.

namespace units {

// Design units: 0 "in", 1 "mm", 2 "um", 3 "th"; 4 means the value is already
// a count of base units.
inline constexpr int kDesUnitNum = 4;
// Base units: 0 is one nanometre, 1 is ten nanometres.
inline constexpr int kBaseUnitNum = 2;

// Base units per design unit, indexed [baseUnit][designUnit].
extern const double kBaseUnitsPerDesignUnit[kBaseUnitNum][kDesUnitNum];

} // namespace units
