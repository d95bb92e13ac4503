#pragma once
// Reading what a designer types into the Crosstalk and Other grids: the
// maximum crosstalk, the parallel rules factor, the maximum stub length, the
// maximum via count, the supply voltage and the jumper choice. Each read
// gives the value to store and the text the cell shows, or the message that
// refuses it; the pages show the message and write the value.
#include <cstdint>
#include <string>

#include "dialogs/NetPropertiesIds.h"

namespace pages {

// Message IDs of refused values.
using ids::IDS_INVALID_CROSSTALK;
using ids::IDS_INVALID_JUMPER_CHOICE;
using ids::IDS_INVALID_PARALLELISM;
using ids::IDS_INVALID_STUB_LENGTH;
using ids::IDS_INVALID_SUPPLY_VOLTAGE;
using ids::IDS_INVALID_VIAS;
using ids::IDS_LENGTH_TOO_LARGE;

// The spin limits of the Max Vias cells.
inline constexpr int kMaxViasSpinLimit = 5000;

struct CTypedValue {
    bool accepted = false;
    // The message refusing the text; 0 when there is none to show (the
    // measure-string library showed its own).
    unsigned messageId = 0;
    std::string text; // what the cell shows once accepted
    double value = 0.0;
    // A length's design unit, or a voltage's notation code.
    int unit = 0;
    long count = 0; // vias
};

// Trailing spaces go first. Empty: no limit (-1.0, notation 13). Otherwise a
// voltage (a bare number is volts) of zero or more, stored with notation 6;
// a refusal is reported by the measure-string library with message 147 when
// `report` is set.
CTypedValue ReadMaxCrosstalk(std::string text, int report = 1);
// Trailing spaces go first. Empty: no factor (0). Otherwise a plain number
// above 0, shown with "%g"; else message 148.
CTypedValue ReadParallelFactor(std::string text);
// A length limit; a bare number takes the default unit (`defaultUnits` an
// index of UnitSuffixes). Empty: no limit (-1.0). The value stored is the one
// the cell shows, in base units of `baseUnit`; message 10031 for a text that
// is no length, 10033 for one too long to count.
CTypedValue ReadMaxStubLength(const std::string& text, int defaultUnits, int baseUnit);
// Empty: no limit (-1). Otherwise a whole number of 0 or more; else 10034.
CTypedValue ReadMaxVias(const std::string& text);
// Empty: none (0.0, notation 13). Otherwise a voltage, a bare number read as
// volts, stored with notation 6; else 10035.
CTypedValue ReadSupplyVoltage(const std::string& text);
// The spin check of a Max Vias cell: empty is accepted; otherwise the number
// the text starts with (0 when none) must be 1 to 4999; below, the text
// becomes "0", at 5000 or above "5000", and the check answers 0.
int CheckViaSpin(std::string& text);
// "Allowed" or "Restricted", in any letter case; `allowed` says which.
bool ReadJumperChoice(const std::string& text, bool& allowed);

// The cell texts of stored values, empty for "not set".
std::string CrosstalkText(double volts);
std::string FactorText(double factor);
std::string StubLengthText(double length, int designUnit, int baseUnit);
std::string SupplyVoltageText(double volts);

} // namespace pages
