#pragma once
// How the Timing page reads and writes its values: a maximum length, delay or
// percentage of the Manhattan distance typed into column 3, a group's
// tolerance typed into column 5, and the texts each is shown as.
#include <cstdint>
#include <string>

namespace pages {

// What a maximum or tolerance text was read as.
enum class TimingKind { None, Length, Delay, Percent };

struct CTimingValue {
    TimingKind kind = TimingKind::None;
    // Lengths in `unit` (a design unit), delays in seconds with `unit` the
    // time unit code they were read in, percentages as typed (120 = 120 %).
    double value = 0.0;
    int unit = 4;
    std::int32_t count = 0; // lengths: base units of the database
    std::string display;    // the text the cell then shows
    unsigned messageId = 0; // 0 when read; else the string of the refusal
};

// The units a read works with: the dialog's default unit (an index into the
// unit suffixes, 4 or anything outside 0..3 meaning none) and the database's
// base unit.
struct CTimingUnits {
    int defaultUnits = 4;
    int dbBaseUnit = 0;
};
// The process's current default unit and database base unit.
CTimingUnits CurrentTimingUnits();

// A maximum typed into column 3: a time ("0.3ns"), a percentage of the
// Manhattan distance ("120%", "120 %"), a length with or without a unit
// (the default unit is appended to a bare number), or an empty text that
// clears the maximum. Unreadable texts, and a delay or percentage of zero
// or less, which the database would not keep, give "Invalid Delay value" (10039);
// a length that is zero, below one base unit or too large to count gives
// "Length value too large" (10033). With `percentAsNone` a percentage that
// does not read is taken as no value rather than refused (the column-4 edit
// reading its row's maximum).
CTimingValue ParseMaxValue(const std::string& text, const CTimingUnits& units,
                           bool percentAsNone = false);

// A group tolerance typed into column 5: a time or a length as above; no
// percentage. Unreadable texts and a zero delay give "Invalid Tolerance
// value" (10043); a zero length "Length value too large".
CTimingValue ParseToleranceValue(const std::string& text, const CTimingUnits& units);

// The maximum that goes with a new tolerance of `toleranceKind`, read from
// the edited row's column-3 text: a maximum of the same kind stays (shown as
// a group's copy, a delay in ns; its unit is the one it was read in), one of
// the other kind or a percentage is dropped (kind None).
CTimingValue MaxForTolerance(const std::string& maxText, TimingKind toleranceKind,
                             const CTimingUnits& units);

// Texts of the grid. `groupCopy` marks a group's value copied to its rows.
std::string TimeText(double seconds, int unitCode, int groupCopy = 0);
std::string LengthText(std::int32_t count, int designUnit, int dbBaseUnit, int groupCopy = 0);
// "%g %%" of a percentage: 120 gives "120 %".
std::string PercentText(double percent);

// A length in a design unit as base units; 0 when it does not convert.
std::int32_t LengthToBase(double length, int designUnit, int dbBaseUnit);

// A group or pair number typed or shown in columns 4 and 6: 0 for an empty
// text; false for anything but a whole number of 0 or more.
bool ReadNumberText(const std::string& text, int& number);

} // namespace pages
