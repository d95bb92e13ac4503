/*
 * Checks the conversion of lengths from a design unit to a whole count of base units and back. A
 * table drives ToBase through rounding, truncation and overflow, and two further tests pass
 * arguments out of range. Those two read the platform's assertion log, which is shared, so they
 * clear it before their first call.
 */
#include "units/UConvert.h"
#include "platform/Assert.h"

#include <gtest/gtest.h>

using namespace units;

namespace {

// One call of ToBase and what it must give; result is compared on failure too, where it is 0.
struct ToBaseCase {
    double value;
    int unit;
    int base;
    long status;
    std::int32_t result;
};

TEST(ToBase, ConvertsAndRoundsHalfAwayFromZero) {
    // The limit is the 32-bit range up to 2147483647. In unit 0 one step is 25400000 nm, so 84
    // gives 2133600000 and fits, while 85 gives 2159000000 and overflows.
    const ToBaseCase cases[] = {ToBaseCase{10, 3, 0, kStatusOk, 254000}, // 10 th in nm
                                ToBaseCase{0.3, 2, 1, kStatusOk, 30},    // 0.3 um in 10 nm
                                ToBaseCase{0.3, 2, 0, kStatusOk, 300},   //
                                ToBaseCase{0.0025, 2, 0, kStatusOk, 3}, // 2.5 rounds away from zero
                                ToBaseCase{-0.0025, 2, 0, kStatusOk, -3},  //
                                ToBaseCase{0.0004, 2, 0, kStatusFail, 0},  // 0.4 nm rounds to zero
                                ToBaseCase{-0.0004, 2, 0, kStatusFail, 0}, //
                                ToBaseCase{0.0006, 2, 0, kStatusOk, 1},    //
                                ToBaseCase{85, 0, 0, kStatusOverflow, 0},  // 2159000000 nm
                                ToBaseCase{-85, 0, 0, kStatusOverflow, 0}, //
                                ToBaseCase{84, 0, 0, kStatusOk, 2133600000}, //
                                ToBaseCase{0.0, 3, 0, kStatusOk, 0},         // exactly zero
                                ToBaseCase{12.9, 4, 0, kStatusOk, 12},       // base units truncate
                                ToBaseCase{-12.9, 4, 1, kStatusOk, -12},     //
                                ToBaseCase{5e9, 4, 0, kStatusOverflow, 0},   // not a 32-bit count
                                ToBaseCase{1, 1, 1, kStatusOk, 100000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " unit " << c.unit << " base " << c.base);
        // Starts at a value that no case expects, so a result of 0 proves that ToBase wrote it.
        std::int32_t out = 12345;
        EXPECT_EQ(ToBase(c.value, c.unit, out, c.base), c.status);
        EXPECT_EQ(out, c.result);
    }
}

TEST(ToBase, ArgumentChecksReportAssertionsAndRefuse) {
    platform::ClearAssertionLog();
    std::int32_t out = 7;
    EXPECT_EQ(ToBase(1.0, 5, out, 0), kStatusInvalidArg);
    // The 7 from above is gone: a refused call still sets the output to 0.
    EXPECT_EQ(out, 0);
    EXPECT_EQ(ToBase(1.0, -1, out, 0), kStatusInvalidArg);
    EXPECT_EQ(ToBase(1.0, 3, out, 2), kStatusInvalidArg); // base unit not read yet
    // Each of the three refused calls logs one assertion, so entry 0 belongs to unit 5 and entry 2
    // to base 2.
    ASSERT_EQ(platform::AssertionLog().size(), 3u);
    EXPECT_EQ(platform::AssertionLog()[0].text, "(fromUnit >= 0) && (fromUnit <= kDesUnitNum)");
    EXPECT_EQ(platform::AssertionLog()[2].text,
              "(baseDesignUnit >= 0) && (baseDesignUnit < kBaseUnitNum)");
    EXPECT_EQ(platform::AssertionLog()[2].module, "UConvert");
}

// FromBase has no status to return: a bad argument gives 0.0, the same as a true zero, and only
// the assertion log tells them apart.
TEST(FromBase, ConvertsBackAndRefusesBadArguments) {
    platform::ClearAssertionLog();
    EXPECT_DOUBLE_EQ(FromBase(254000, 3, 0), 10.0);
    // Base 1 counts in 10 nm: 30 of them are 300 nm, or 0.3 um.
    EXPECT_DOUBLE_EQ(FromBase(30, 2, 1), 0.3);
    EXPECT_DOUBLE_EQ(FromBase(-7, 4, 0), -7.0);
    EXPECT_DOUBLE_EQ(FromBase(0, 3, 0), 0.0);
    EXPECT_DOUBLE_EQ(FromBase(254000, 3, 2), 0.0);
    EXPECT_DOUBLE_EQ(FromBase(254000, 6, 0), 0.0);
    // Two entries for the two bad calls, so converting a plain 0 logged nothing.
    ASSERT_EQ(platform::AssertionLog().size(), 2u);
    EXPECT_EQ(platform::AssertionLog()[0].text,
              "((baseDesignUnit >= 0) && (baseDesignUnit < kBaseUnitNum))");
    EXPECT_EQ(platform::AssertionLog()[1].text, "((toUnit >= 0) && (toUnit <= kDesUnitNum))");
}

} // namespace
