/*
 * Checks the texts CStringEx writes for lengths, times and voltages, first against fixed tables
 * and then by reading thousands of random values back. A writer replaces the whole text and
 * returns 0, or empties the text and returns units::kStatusInvalidArg. The two kinds of test hold
 * each other in balance: the round trip fails when a text has too few digits to name its value,
 * the tables when it has more than it needs.
 */
#include "suite/stringex/StringEx.h"
#include "units/UConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace {

TEST(MeasureWrite, LengthsInTheirDesignUnit) {
    struct Case {
        std::int32_t count;
        int unit;
        int base;
        int withUnit;
        const char* text;
    };
    // Digits stop where they no longer change the count. 0.48602 th is 12344.9 nm and rounds back
    // to 12345, whereas 0.486 th is 12344.4 nm and would come back as 12344.
    const Case cases[] = {
        {254000, 3, 0, 1, "10 th"},     {25400, 3, 1, 1, "10 th"},
        {254000, 0, 0, 1, "0.01 in"},   {1000000, 1, 0, 1, "1 mm"},
        {300, 2, 0, 1, "0.3 um"},       {30, 2, 1, 1, "0.3 um"},
        {12345, 3, 0, 1, "0.48602 th"}, // not 0.48602362204724... : 12345 nm is all there is
        {-254000, 3, 0, 1, "-10 th"},   {0, 3, 0, 1, "0 th"},
        {1, 2, 0, 1, "0.001 um"},       {2147483647, 0, 0, 1, "84.54660027559 in"},
        {12700, 4, 0, 1, "12700"}, // design unit 4: the count itself
        {254000, 3, 0, 0, "10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.count << " unit " << c.unit << " base " << c.base);
        // Starting from "old" shows that the writer replaces the text and does not append to it.
        CStringEx s("old");
        EXPECT_EQ(s.SetLinearMeasure(c.count, c.unit, c.base, c.withUnit, 0), 0);
        EXPECT_EQ(s, c.text);
        EXPECT_EQ(s.SetLinearMeasure(c.count, c.unit, c.base, c.withUnit, 1), 0);
        EXPECT_EQ(s, c.text); // a group copy reads the same
    }
    CStringEx s("old");
    // Design unit 5 and base 2 lie one past the highest codes in the table. The text is emptied on
    // failure, so an old measure cannot pass for the new one.
    EXPECT_EQ(s.SetLinearMeasure(5, 5, 0), units::kStatusInvalidArg);
    EXPECT_EQ(s, "");
    s = "old";
    EXPECT_EQ(s.SetLinearMeasure(5, 3, 2), units::kStatusInvalidArg);
    EXPECT_EQ(s, "");
}

TEST(MeasureWrite, TimesAndVoltagesInOneFixedStyle) {
    // Each row writes the same value with the same code twice, once as a time and once as a
    // voltage.
    struct Case {
        double value;
        int code;
        const char* time;
        const char* volt;
    };
    // A code whose unit exists is obeyed even when the number gets small, so 1e-11 stays 0.01 ns.
    // Voltages are written in mV, V or kV, so the nano code falls back to automatic, where mV is
    // the smallest unit: 3e-10 V is 0.0000003 mV. Beyond the largest unit the number simply grows,
    // as in 4000 kV. Zero has no size to choose a unit by and gets ns or V.
    const Case cases[] = {
        {3e-10, CStringEx::kNotationNano, "0.3 ns", "0.0000003 mV"},
        {1.5e-9, CStringEx::kNotationNano, "1.5 ns", "0.0000015 mV"}, // no nanovolts: automatic
        {1e-11, CStringEx::kNotationNano, "0.01 ns", "1e-8 mV"},
        {2.5e-12, CStringEx::kNotationPico, "2.5 ps", "2.5e-9 mV"},
        {2e-5, CStringEx::kNotationMicro, "20 us", "0.02 mV"},
        {0.004, CStringEx::kNotationMilli, "4 ms", "4 mV"},
        {3.3, CStringEx::kNotationPlain, "3.3 s", "3.3 V"},
        {-12, CStringEx::kNotationPlain, "-12 s", "-12 V"},
        {1200, CStringEx::kNotationKilo, "1200 s", "1.2 kV"}, // no kilo-seconds: automatic
        {0.2, CStringEx::kNotationPlain, "0.2 s", "0.2 V"},
        {0.1 + 0.2, CStringEx::kNotationPlain, "0.30000000000000004 s",
         "0.30000000000000004 V"}, // the stored value, not a prettier neighbour
        {1e22, CStringEx::kNotationPlain, "1e+22 s", "1e+22 V"},
        {0, CStringEx::kNotationNano, "0 ns", "0 V"},
        // Automatic (and unknown or none): the unit that puts the number in 1..999.
        {1.5e-9, CStringEx::kNotationAuto, "1.5 ns", "0.0000015 mV"},
        {999e-9, CStringEx::kNotationAuto, "999 ns", "0.000999 mV"},
        {1e-6, CStringEx::kNotationAuto, "1 us", "0.001 mV"},
        {0.2, CStringEx::kNotationAuto, "200 ms", "200 mV"},
        {4000, CStringEx::kNotationAuto, "4000 s", "4 kV"},
        {4e6, CStringEx::kNotationAuto, "4000000 s", "4000 kV"},
        {1e-15, CStringEx::kNotationAuto, "0.001 ps", "1e-12 mV"},
        {0, CStringEx::kNotationAuto, "0 ns", "0 V"},
        {3e-10, CStringEx::kNotationNone, "300 ps", "0.0000003 mV"},
        {3e-10, 0, "300 ps", "0.0000003 mV"},
        {3.3, 99, "3.3 s", "3.3 V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " code " << c.code);
        CStringEx s;
        EXPECT_EQ(s.SetTimeMeasure(c.value, c.code, 1, 0), 0);
        EXPECT_EQ(s, c.time);
        // The code comes before the value here, the other way round from SetTimeMeasure. Both
        // types convert implicitly, so swapped arguments would still compile.
        EXPECT_EQ(s.SetVoltMeasure(c.code, c.value, 1, 1), 0);
        EXPECT_EQ(s, c.volt);
    }
    CStringEx s("old");
    s.SetTimeMeasure(3e-10, CStringEx::kNotationNano, 0);
    EXPECT_EQ(s, "0.3");
    EXPECT_EQ(s.SetTimeMeasure(std::numeric_limits<double>::infinity(), 9),
              units::kStatusInvalidArg);
    EXPECT_EQ(s, "");
    s = "old";
    EXPECT_EQ(s.SetVoltMeasure(3, std::nan("")), units::kStatusInvalidArg);
    EXPECT_EQ(s, "");
}

// Values over the whole range: every text written reads back as the value
// written, in the unit it names.
TEST(MeasureWrite, WhatIsWrittenReadsBackExactly) {
    // The fixed seed repeats the same values on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(20261218);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    const int codes[] = {3, 5, 6, 7, 8, 9, 10, 13};
    for (int i = 0; i < 4000; ++i) {
        // Sizes spread over some sixty powers of ten, so automatic units and exponent forms are
        // reached as well. The eight codes take turns and get 500 values each.
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        const int code = codes[i % std::size(codes)];
        CStringEx s;
        s.SetTimeMeasure(value, code);
        double typed = 0;
        int unit = 0;
        ASSERT_TRUE(s.IsTimeMeasure(typed, unit, CStringEx::kDomainAny)) << s;
        // The comparison is exact and uses the scaled value, since typed holds the number in
        // whatever unit the text names.
        ASSERT_EQ(s.GetSeconds(), value) << s;
        s.SetVoltMeasure(code, value);
        ASSERT_TRUE(s.IsVoltMeasure(code, typed, CStringEx::kDomainAny)) << s;
        ASSERT_EQ(s.GetVolts(), value) << s;
    }
    std::uniform_int_distribution<std::int32_t> counts(std::numeric_limits<std::int32_t>::min(),
                                                       std::numeric_limits<std::int32_t>::max());
    for (int i = 0; i < 4000; ++i) {
        // The first 100 counts run from -50 to 49. Random draws from the whole int32 range would
        // hardly ever hit zero or its neighbours.
        const std::int32_t count = i < 100 ? i - 50 : counts(random);
        const int unit = i % 4;
        // The base changes every four steps and the unit every step, so eight steps cover all
        // pairs of the two.
        const int base = (i / 4) % 2;
        CStringEx s;
        ASSERT_EQ(s.SetLinearMeasure(count, unit, base), 0);
        double value = 0;
        int readUnit = -1;
        ASSERT_TRUE(s.IsLinearMeasure(value, readUnit, CStringEx::kDomainAny)) << s;
        ASSERT_EQ(readUnit, unit) << s;
        std::int32_t back = 0;
        // The digits left out of the text may shift the length by less than half a base unit; more
        // would round to a neighbouring count.
        ASSERT_EQ(s.GetBaseUnits(back, base), 0) << s;
        ASSERT_EQ(back, count) << s;
    }
}

} // namespace
