#pragma once
// The length reader the net grids share: a cell's text read as a length, a
// bare number taken in the dialog's default unit, and the length as a count
// of the database's base units.
//
// The reader decides nothing about the value: each caller keeps its own
// domain and check on the result. The Timing columns refuse a count of 0 or
// less; the Other page refuses only a positive value whose count overflows
// (0 is allowed); the distance tolerance refuses a count below 1 with its own
// message; the parallelism rule tables check nothing more.
#include <cstdint>
#include <string>

#include "suite/stringex/StringEx.h"
#include "units/UConvert.h"

namespace dialog {

struct CLengthRead {
    // A length was read, with its own unit or the default one.
    bool parsed = false;
    // The unit status of the last read (CStringEx::kUnit...): kUnitEmpty for
    // a text of spaces, kUnitMissing when even the default unit did not help.
    int unitStatus = CStringEx::kUnitEmpty;
    // The length in `designUnit` (0 in, 1 mm, 2 um, 3 th).
    double value = 0.0;
    int designUnit = CStringEx::kNoDesignUnit;
    // The length in base units; 0 unless `baseStatus` is units::kStatusOk.
    std::int32_t count = 0;
    long baseStatus = units::kStatusOk;

    // The length is too large for a base-unit count.
    bool Overflows() const { return baseStatus == units::kStatusOverflow; }
};

// Reads `text` as a length of `domain` (CStringEx::kDomain...). A number
// without a unit (status 6) is read again with the suffix of `defaultUnits`
// appended ("in", "mm", "um", "th"; "?" outside 0..3, which fails). The count
// is in base unit `baseUnit` (units::ToBase).
CLengthRead ReadLength(const std::string& text, int domain, int defaultUnits, int baseUnit);
// The same with the dialog's DefaultUnits and the database's DbBaseUnit.
CLengthRead ReadLength(const std::string& text, int domain);

} // namespace dialog
