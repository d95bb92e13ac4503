// The reading rules of the Timing page's maximum (ParseMaxValue) and group
// tolerance, as one table of what a designer types and what the page makes
// of it.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/NetPropertiesIds.h"
#include "pages/rules/TimingValues.h"

using pages::CTimingUnits;
using pages::CTimingValue;
using pages::ParseMaxValue;
using pages::TimingKind;

namespace {

constexpr unsigned kInvalidDelay = ids::IDS_INVALID_DELAY;
constexpr unsigned kTooLarge = ids::IDS_LENGTH_TOO_LARGE;
constexpr unsigned kInvalidTolerance = ids::IDS_INVALID_TOLERANCE;
constexpr int kTh = 3;
constexpr int kMm = 1;
constexpr int kNoDefault = 4;

const char* KindName(TimingKind kind) {
    switch (kind) {
    case TimingKind::None:
        return "none";
    case TimingKind::Length:
        return "length";
    case TimingKind::Delay:
        return "delay";
    case TimingKind::Percent:
        return "percent";
    }
    return "?";
}

struct MaxCase {
    const char* typed;
    int defaultUnits;
    TimingKind kind;
    const char* display; // empty for a refusal or a clearing
    unsigned messageId;  // 0 when read
    double value;        // percent, seconds or length in its unit
    int unit;            // design unit of a length (ignored otherwise)
};

} // namespace

TEST(TimingValues, ParseMaxValueReadsEveryKindAndRefusesWhatCannotBeStored) {
    const MaxCase cases[] = {
        // Percentages of the Manhattan distance, with and without the space.
        {"120%", kTh, TimingKind::Percent, "120 %", 0, 120, 0},
        {"120 %", kTh, TimingKind::Percent, "120 %", 0, 120, 0},
        {"120.5%", kTh, TimingKind::Percent, "120.5 %", 0, 120.5, 0},
        {"%5", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"abc%", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"0%", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"-5%", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        // Delays carry a time unit and are shown in nanoseconds.
        {"0.3ns", kTh, TimingKind::Delay, "0.3 ns", 0, 0.3e-9, 0},
        {"300 ps", kTh, TimingKind::Delay, "0.3 ns", 0, 0.3e-9, 0},
        {"-1 ns", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"0 ns", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        // Lengths: a unit typed wins; a bare number takes the default unit.
        {"10 in", kTh, TimingKind::Length, "10 in", 0, 10, 0},
        {"10", kTh, TimingKind::Length, "10 th", 0, 10, kTh},
        {"2.5", kMm, TimingKind::Length, "2.5 mm", 0, 2.5, kMm},
        {"10", kNoDefault, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"10", 9, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"10 thx", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        {"-3", kTh, TimingKind::None, "", kInvalidDelay, 0, 0},
        // Nothing that cannot be stored: zero, below one base unit, too large.
        {"0", kTh, TimingKind::None, "", kTooLarge, 0, 0},
        {"0 mm", kTh, TimingKind::None, "", kTooLarge, 0, 0},
        {"0.0000001 mm", kTh, TimingKind::None, "", kTooLarge, 0, 0},
        {"100 in", kTh, TimingKind::None, "", kTooLarge, 0, 0},
        // Only an empty text clears.
        {"", kTh, TimingKind::None, "", 0, 0, 0},
        {"   ", kTh, TimingKind::None, "", 0, 0, 0},
    };
    for (const MaxCase& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        const CTimingValue v = ParseMaxValue(c.typed, CTimingUnits{c.defaultUnits, 0});
        EXPECT_EQ(v.messageId, c.messageId);
        EXPECT_STREQ(KindName(v.kind), KindName(c.kind));
        EXPECT_EQ(v.display, c.display);
        EXPECT_DOUBLE_EQ(v.value, c.value);
        if (c.kind == TimingKind::Length && c.unit != 0) {
            EXPECT_EQ(v.unit, c.unit);
        }
    }
}

TEST(TimingValues, LengthsCountInTheDatabasesBaseUnit) {
    // 10 th is 254,000 nm: 254,000 base units of 1 nm, 25,400 of 10 nm.
    EXPECT_EQ(ParseMaxValue("10 th", CTimingUnits{kTh, 0}).count, 254000);
    EXPECT_EQ(ParseMaxValue("10 th", CTimingUnits{kTh, 1}).count, 25400);
    // 4 nm rounds to no 10 nm base unit at all, but to four of 1 nm.
    EXPECT_EQ(ParseMaxValue("0.004 um", CTimingUnits{kTh, 1}).messageId, kTooLarge);
    EXPECT_EQ(ParseMaxValue("0.004 um", CTimingUnits{kTh, 0}).messageId, 0u);
    // About 84 inches fit a count of 1 nm; 90 do not, but fit one of 10 nm.
    EXPECT_EQ(ParseMaxValue("90 in", CTimingUnits{kTh, 0}).messageId, kTooLarge);
    EXPECT_EQ(ParseMaxValue("90 in", CTimingUnits{kTh, 1}).messageId, 0u);
}

TEST(TimingValues, AColumnFourReadTakesAnUnreadablePercentageAsNoValue) {
    const CTimingUnits units{kTh, 0};
    EXPECT_EQ(ParseMaxValue("abc%", units, true).messageId, 0u);
    EXPECT_EQ(ParseMaxValue("abc%", units, true).kind, TimingKind::None);
    // Other unreadable texts are still refused.
    EXPECT_EQ(ParseMaxValue("abc", units, true).messageId, kInvalidDelay);
    EXPECT_EQ(ParseMaxValue("150%", units, true).kind, TimingKind::Percent);
}

TEST(TimingValues, TolerancesAreTimesOrLengthsAndNeverPercentages) {
    const CTimingUnits units{kTh, 0};
    const CTimingValue delay = pages::ParseToleranceValue("10 ps", units);
    EXPECT_EQ(delay.kind, TimingKind::Delay);
    EXPECT_EQ(delay.display, "10 ps") << "a tolerance keeps the unit it was typed in";
    const CTimingValue bare = pages::ParseToleranceValue("5", units);
    EXPECT_EQ(bare.kind, TimingKind::Length);
    EXPECT_EQ(bare.display, "5 th");
    EXPECT_EQ(pages::ParseToleranceValue("5%", units).messageId, kInvalidTolerance);
    EXPECT_EQ(pages::ParseToleranceValue("0", units).messageId, kTooLarge);
    EXPECT_EQ(pages::ParseToleranceValue("0 ps", units).messageId, kInvalidTolerance);
    EXPECT_EQ(pages::ParseToleranceValue("", units).kind, TimingKind::None);
    EXPECT_EQ(pages::ParseToleranceValue("", units).messageId, 0u);

    // The maximum that goes with a new tolerance keeps only its own kind.
    EXPECT_EQ(pages::MaxForTolerance("1.5 ns", TimingKind::Delay, units).display, "1.5 ns");
    // It keeps the unit it was read in for the database; the text is in ns.
    const CTimingValue kept = pages::MaxForTolerance("1500 ps", TimingKind::Delay, units);
    EXPECT_EQ(kept.display, "1.5 ns");
    EXPECT_EQ(kept.unit, 10);
    EXPECT_EQ(pages::MaxForTolerance("1.5 ns", TimingKind::Length, units).kind, TimingKind::None);
    EXPECT_EQ(pages::MaxForTolerance("120 %", TimingKind::Length, units).kind, TimingKind::None);
    EXPECT_EQ(pages::MaxForTolerance("10 th", TimingKind::Length, units).display, "10 th");
    EXPECT_EQ(pages::MaxForTolerance("10 th", TimingKind::Delay, units).kind, TimingKind::None);
}
