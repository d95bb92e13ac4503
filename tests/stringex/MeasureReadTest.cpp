/*
 * Runs typed measure texts through the CStringEx readers and checks the result, the value, the
 * unit code and the status together. A read parses the text and leaves its outcome in the object,
 * and GetUnitStatus, GetBaseUnits, GetSeconds and GetVolts then answer from it, so the read has to
 * come first and has to be repeated after the text changes. GetDouble and GetInteger need no such
 * earlier read. The voltage input test also uses the message box log and the language setting,
 * which are shared beyond a single test.
 */
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

constexpr int kAny = CStringEx::kDomainAny;
constexpr int kNonNeg = CStringEx::kDomainNonNegative;

// One typed text with the status it must give and what the two out parameters must hold
// afterwards, on refusal too. Unit codes are 0 for in, 1 for mm, 2 for um and 3 for th, with mil
// read as th; 4 means no unit.
struct LengthCase {
    const char* text;
    int status;
    double value;
    int unit;
};

TEST(MeasureRead, LengthsAreAcceptedWithValueAndUnitOrRefused) {
    // The status also fixes how a bad text is classed: "0x10 th" and "1e th" count as a number
    // with an unknown unit after it, while "1 0 th" and "10 ?" count as no number at all.
    const LengthCase cases[] = {
        {"10 th", CStringEx::kUnitOk, 10, 3},
        {"10th", CStringEx::kUnitOk, 10, 3},
        {"  10   TH  ", CStringEx::kUnitOk, 10, 3},
        {"10 mil", CStringEx::kUnitOk, 10, 3},
        {"10MIL", CStringEx::kUnitOk, 10, 3},
        {"1.6in", CStringEx::kUnitOk, 1.6, 0},
        {"12.3mm", CStringEx::kUnitOk, 12.3, 1},
        {"0.5 Mm", CStringEx::kUnitOk, 0.5, 1},
        {"250 um", CStringEx::kUnitOk, 250, 2},
        {"+3 in", CStringEx::kUnitOk, 3, 0},
        {".5mm", CStringEx::kUnitOk, 0.5, 1},
        {"5. mm", CStringEx::kUnitOk, 5, 1},
        {"1e3 um", CStringEx::kUnitOk, 1000, 2},
        {"2.5E-1in", CStringEx::kUnitOk, 0.25, 0},
        {"0 th", CStringEx::kUnitOk, 0, 3},
        {"-0 th", CStringEx::kUnitOk, 0, 3},
        {"0007 th", CStringEx::kUnitOk, 7, 3},
        // A bare number: status 6, the number kept, no design unit.
        {"10", CStringEx::kUnitMissing, 10, 4},
        {" 0.3 ", CStringEx::kUnitMissing, 0.3, 4},
        {"-2", CStringEx::kUnitMissing, -2, 4},
        // Refused, never half-read.
        {"", CStringEx::kUnitEmpty, 0, 4},
        {"   ", CStringEx::kUnitEmpty, 0, 4},
        {"10 thx", CStringEx::kUnitUnknown, 0, 4},
        {"10 in mm", CStringEx::kUnitUnknown, 0, 4},
        {"10 ?", CStringEx::kUnitNotNumber, 0, 4},
        {"10?", CStringEx::kUnitNotNumber, 0, 4},
        {"10 µm", CStringEx::kUnitUnknown, 0, 4},
        {"1e999", CStringEx::kUnitOutOfRange, 0, 4},
        {"1e999 th", CStringEx::kUnitOutOfRange, 0, 4},
        {"1e-999 th", CStringEx::kUnitOutOfRange, 0, 4},
        {"nan", CStringEx::kUnitNotNumber, 0, 4},
        {"nan th", CStringEx::kUnitNotNumber, 0, 4},
        {"inf mm", CStringEx::kUnitNotNumber, 0, 4},
        {"--3", CStringEx::kUnitNotNumber, 0, 4},
        {"+-3 th", CStringEx::kUnitNotNumber, 0, 4},
        {"3..2", CStringEx::kUnitNotNumber, 0, 4},
        {"3.2.1 th", CStringEx::kUnitNotNumber, 0, 4},
        {"1,5 mm", CStringEx::kUnitNotNumber, 0, 4},
        {"0x10 th", CStringEx::kUnitUnknown, 0, 4},
        {"1 0 th", CStringEx::kUnitNotNumber, 0, 4},
        {"th", CStringEx::kUnitNotNumber, 0, 4},
        {".", CStringEx::kUnitNotNumber, 0, 4},
        {"1e th", CStringEx::kUnitUnknown, 0, 4},
        {"1e+ th", CStringEx::kUnitUnknown, 0, 4},
        {"10 th.", CStringEx::kUnitUnknown, 0, 4},
        {"10 th 5", CStringEx::kUnitUnknown, 0, 4},
        {"3 ns", CStringEx::kUnitOtherKind, 0, 4},
        {"3 V", CStringEx::kUnitOtherKind, 0, 4},
        {"-1 th", CStringEx::kUnitOutsideDomain, 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        CStringEx s(c.text);
        // No row expects -99, so a read that leaves an out parameter untouched fails here. A
        // refusal has to write 0 and 4.
        double value = -99;
        int unit = -99;
        // A bare number returns false although its value is handed back, so a caller needs the
        // status to tell it from a refusal. The row "-2" shows that the missing unit is reported
        // ahead of the domain, which is non-negative here.
        EXPECT_EQ(s.IsLinearMeasure(value, unit, kNonNeg), c.status == CStringEx::kUnitOk);
        EXPECT_EQ(s.GetUnitStatus(), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(unit, c.unit);
    }
}

TEST(MeasureRead, EmbeddedNulIsNotTheEndOfTheText) {
    // The explicit length of 10 covers "10 th", the NUL and "junk". Without it std::string would
    // stop at the NUL and the text would be a valid length.
    CStringEx s(std::string("10 th\0junk", 10));
    double value = 0;
    int unit = 0;
    EXPECT_FALSE(s.IsLinearMeasure(value, unit, kAny));
}

TEST(MeasureRead, DomainsAdmitTheirValues) {
    struct Case {
        const char* text;
        int domain;
        bool accepted;
    };
    // kDomainLimit admits 0 but nothing below it, while kDomainPositive starts above 0. The domain
    // codes 3 and -1 are refused even with a plain 5 th.
    const Case cases[] = {
        {"-5 th", CStringEx::kDomainAny, true},
        {"-5 th", CStringEx::kDomainSigned, true},
        {"-5 th", CStringEx::kDomainNonNegative, false},
        {"-5 th", CStringEx::kDomainLimit, false},
        {"0 th", CStringEx::kDomainLimit, true},
        {"0 th", CStringEx::kDomainPositive, false},
        {"0.1 th", CStringEx::kDomainPositive, true},
        {"5 th", 3, false},
        {"5 th", -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " domain " << c.domain);
        CStringEx s(c.text);
        double value = 0;
        int unit = 0;
        EXPECT_EQ(s.IsLinearMeasure(value, unit, c.domain), c.accepted);
    }
    CStringEx s("5 th");
    double value = 0;
    int unit = 0;
    // The return value is not needed: the status stays in the object after the call, and tells a
    // bad domain argument apart from a bad text.
    s.IsLinearMeasure(value, unit, 9);
    EXPECT_EQ(s.GetUnitStatus(), CStringEx::kUnitBadArgument);
}

// What the pages do with a number typed without a unit: append the default
// unit's suffix and read again.
TEST(MeasureRead, DefaultUnitIsAppendedAfterStatusSix) {
    // The index is the unit code, so entry 3 turns "12.5" into "12.5th", which reads as 12.5 with
    // unit 3. Entry 4 is the code for no unit, and its "?" makes the second read fail.
    const char* suffixes[] = {"in", "mm", "um", "th", "?"};
    for (int defaultUnit = 0; defaultUnit <= 4; ++defaultUnit) {
        SCOPED_TRACE(defaultUnit);
        CStringEx s("12.5");
        double value = 0;
        int unit = 0;
        ASSERT_FALSE(s.IsLinearMeasure(value, unit, kNonNeg));
        ASSERT_EQ(s.GetUnitStatus(), CStringEx::kUnitMissing);
        // Appending changes the text but not the outcome of the earlier read, so the text is read
        // again on the next line.
        s += suffixes[defaultUnit];
        EXPECT_EQ(s.IsLinearMeasure(value, unit, kNonNeg), defaultUnit != 4);
        if (defaultUnit != 4) {
            EXPECT_EQ(value, 12.5);
            EXPECT_EQ(unit, defaultUnit);
        }
    }
}

TEST(MeasureRead, BaseUnitsRoundFitOrSayTheyDoNot) {
    // Base 0 counts nanometres and base 1 tens of nanometres: 10 th is 254000 nm, which gives
    // 254000 or 25400.
    struct Case {
        const char* text;
        int base;
        long status;
        std::int32_t count;
    };
    // Three edges of the conversion. 0.0025 um is 2.5 nm and rounds to 3. 0.0001 um is 0.1 nm and
    // would round to 0, so a real length would vanish and a failure is reported, while a typed 0
    // succeeds. 85 in is 2159000000 nm, above the int32 limit of 2147483647, so the count is -1
    // with status 534.
    const Case cases[] = {
        {"10 th", 0, 0, 254000},
        {"10 th", 1, 0, 25400},
        {"1 mm", 0, 0, 1000000},
        {"0.3 um", 1, 0, 30},
        {"0.0025 um", 0, 0, 3},                              // half away from zero
        {"-0.0025 um", 0, 0, -3},                            //
        {"0.0001 um", 0, static_cast<long>(0x80004005L), 0}, // rounds to zero
        {"0 th", 0, 0, 0},                                   //
        {"85 in", 0, 534, -1},                               // too large to count
        {"-85 in", 0, 534, -1},                              //
        {"1e300 in", 1, 534, -1},                            //
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.text << " base " << c.base);
        CStringEx s(c.text);
        double value = 0;
        int unit = 0;
        ASSERT_TRUE(s.IsLinearMeasure(value, unit, kAny));
        // No row expects 777, so the check below also proves that count is written when the
        // conversion fails.
        std::int32_t count = 777;
        EXPECT_EQ(s.GetBaseUnits(count, c.base), c.status);
        EXPECT_EQ(count, c.count);
    }
    // No length read, or the last read failed: nothing to convert.
    CStringEx s("10 th");
    // This object has not been read yet. The failure writes 0, not the -1 that marks a length too
    // large to count.
    std::int32_t count = 5;
    EXPECT_NE(s.GetBaseUnits(count, 0), 0);
    EXPECT_EQ(count, 0);
    double value = 0;
    int unit = 0;
    ASSERT_TRUE(s.IsLinearMeasure(value, unit, kAny));
    // The 10 th read above must not survive the failed read of the new text, or GetBaseUnits would
    // still hand out 254000.
    s = "10 thx";
    EXPECT_FALSE(s.IsLinearMeasure(value, unit, kAny));
    EXPECT_NE(s.GetBaseUnits(count, 0), 0);
    EXPECT_EQ(count, 0);
}

// One typed time: value is the number as typed, seconds the same time scaled by its unit. The
// codes are 3 for s, 7 for ms, 8 for us, 9 for ns, 10 for ps and 13 for none.
struct TimeCase {
    const char* text;
    int status;
    double value;
    int code;
    double seconds;
};

TEST(MeasureRead, TimesAreReadInSecondsWithTheirUnitCode) {
    // Upper case changes nothing, so 300 PS is still picoseconds. 1e-320 ns would be 1e-329 s,
    // below the smallest double of about 4.9e-324, and is refused as out of range instead of being
    // read as 0.
    const TimeCase cases[] = {
        {"0.3ns", CStringEx::kUnitOk, 0.3, 9, 3e-10},
        {"0.3 NS", CStringEx::kUnitOk, 0.3, 9, 3e-10},
        {"1.5 s", CStringEx::kUnitOk, 1.5, 3, 1.5},
        {"2ms", CStringEx::kUnitOk, 2, 7, 2e-3},
        {"7 us", CStringEx::kUnitOk, 7, 8, 7e-6},
        {"300 ps", CStringEx::kUnitOk, 300, 10, 3e-10},
        {"300 PS", CStringEx::kUnitOk, 300, 10, 3e-10},
        {"1e3 ps", CStringEx::kUnitOk, 1000, 10, 1e-9},
        {"0.2ns", CStringEx::kUnitOk, 0.2, 9, 2e-10},
        // A bare number: status 6; its seconds take it as nanoseconds.
        {"0.2", CStringEx::kUnitMissing, 0.2, 9, 2e-10},
        {"", CStringEx::kUnitEmpty, 0, 13, 0},
        {"10 th", CStringEx::kUnitOtherKind, 0, 13, 0},
        {"3 nsec", CStringEx::kUnitUnknown, 0, 13, 0},
        {"3 n s", CStringEx::kUnitUnknown, 0, 13, 0},
        {"-1 ns", CStringEx::kUnitOutsideDomain, 0, 13, 0},
        {"1e-320 ns", CStringEx::kUnitOutOfRange, 0, 13, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        CStringEx s(c.text);
        double value = -1;
        int code = -1;
        EXPECT_EQ(s.IsTimeMeasure(value, code, kNonNeg), c.status == CStringEx::kUnitOk);
        EXPECT_EQ(s.GetUnitStatus(), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(code, c.code);
        // EXPECT_EQ on doubles is deliberate. Reading 0.3 and then multiplying by 1e-9 rounds more
        // than once and can miss 3e-10 by a last digit, which a tolerance would hide.
        EXPECT_EQ(s.GetSeconds(), c.seconds); // exactly the double nearest the decimal
    }
}

TEST(MeasureRead, VoltagesAreReadInVolts) {
    struct Case {
        const char* text;
        int status;
        double volts;
    };
    // The unit in the text sets the scale even though kNotationPlain is passed, so 200 mV gives
    // 0.2. Case is ignored, which makes 200MV millivolts too, not megavolts. A bare 5 fails the
    // read, yet GetVolts reports 5; the other refusals leave 0.
    const Case cases[] = {
        {"3.3 V", CStringEx::kUnitOk, 3.3},     {"3.3v", CStringEx::kUnitOk, 3.3},
        {"200 mV", CStringEx::kUnitOk, 0.2},    {"200MV", CStringEx::kUnitOk, 0.2},
        {"1.2 kV", CStringEx::kUnitOk, 1200},   {"-12 V", CStringEx::kUnitOk, -12},
        {"5", CStringEx::kUnitMissing, 5},      {"5 volts", CStringEx::kUnitUnknown, 0},
        {"5 ns", CStringEx::kUnitOtherKind, 0}, {"V", CStringEx::kUnitNotNumber, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        CStringEx s(c.text);
        double value = -1;
        EXPECT_EQ(s.IsVoltMeasure(CStringEx::kNotationPlain, value, kAny),
                  c.status == CStringEx::kUnitOk);
        EXPECT_EQ(s.GetUnitStatus(), c.status);
        EXPECT_EQ(s.GetVolts(), c.volts);
    }
    // The page's retry for a bare supply voltage.
    CStringEx s("5");
    double value = 0;
    ASSERT_FALSE(s.IsVoltMeasure(CStringEx::kNotationPlain, value, kAny));
    // The retry works on the same object: the text becomes "5 V", and the next read replaces the
    // status of the first.
    s += " V";
    ASSERT_TRUE(s.IsVoltMeasure(CStringEx::kNotationPlain, value, kAny));
    EXPECT_EQ(s.GetVolts(), 5.0);
}

TEST(MeasureRead, InterpretAsVoltTakesBareNumbersAsVoltsAndReportsFailures) {
    // The log is shared and may hold boxes from earlier tests, so it is emptied before anything is
    // counted.
    auto& boxes = platform::HeadlessMessageBoxes();
    boxes.Clear();
    const unsigned kMessage = 147;
    // The destructor also runs when an ASSERT leaves the test early, so the Japanese set further
    // down cannot leak into later tests.
    struct LanguageRestore {
        ~LanguageRestore() { platform::ClearLanguageSetting(); }
    } restore;
    platform::SetLanguage(platform::Language::English);
    double volts = -1;
    CStringEx bare("0.2");
    // IsVoltMeasure returns false for a bare number, but this call takes 0.2 as volts by itself.
    // The third argument asks for a message box on failure.
    EXPECT_TRUE(bare.InterpretAsVoltMeasure(volts, kMessage, 1, CStringEx::kDomainLimit));
    EXPECT_EQ(volts, 0.2);
    CStringEx milli("150mV");
    EXPECT_TRUE(milli.InterpretAsVoltMeasure(volts, kMessage, 1, CStringEx::kDomainLimit));
    EXPECT_EQ(volts, 0.15);
    EXPECT_TRUE(boxes.Log().empty());

    // These are no number, two values below the domain, a length unit and a number too large for a
    // double. The bare -1 meets the domain check just as "-1 V" does.
    const char* refused[] = {"abc", "-1", "-1 V", "0.2 th", "1e999"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        CStringEx s(text);
        EXPECT_FALSE(s.InterpretAsVoltMeasure(volts, kMessage, 1, CStringEx::kDomainLimit));
        // Before the first refusal volts still holds 0.15 from the text above, so this shows that
        // a failure resets it.
        EXPECT_EQ(volts, 0.0);
    }
    // One box for each refusal and none for the accepted texts. It is an ASSERT because the
    // entries are indexed right after it.
    ASSERT_EQ(boxes.Log().size(), std::size(refused));
    EXPECT_EQ(boxes.Log()[0].request.text, "Invalid Maximum Crosstalk value");
    EXPECT_EQ(boxes.Log()[0].request.buttons, platform::MbButtons::OK);
    EXPECT_EQ(boxes.Log()[0].request.icon, platform::MbIcon::None);
    // The message is in the library's language.
    platform::SetLanguage(platform::Language::Japanese);
    boxes.Clear();
    CStringEx bad("abc");
    EXPECT_FALSE(bad.InterpretAsVoltMeasure(volts, kMessage, 1, CStringEx::kDomainLimit));
    ASSERT_EQ(boxes.Log().size(), 1u);
    EXPECT_EQ(boxes.Log()[0].request.text, "最大クロストークの値が無効です");

    // Without the report flag, or without a message, nothing is shown.
    boxes.Clear();
    CStringEx s("abc");
    // The result is false either way; the report flag and a nonzero message number decide only
    // whether a box appears.
    EXPECT_FALSE(s.InterpretAsVoltMeasure(volts, kMessage, 0, CStringEx::kDomainLimit));
    EXPECT_FALSE(s.InterpretAsVoltMeasure(volts, 0, 1, CStringEx::kDomainLimit));
    EXPECT_TRUE(boxes.Log().empty());
}

TEST(MeasureRead, PlainNumbers) {
    // The expected results of GetDouble and GetInteger for one text. A getter that refuses must
    // set its out parameter to 0.
    struct Case {
        const char* text;
        bool isDouble;
        double d;
        bool isInteger;
        int i;
    };
    // GetInteger goes by the spelling, not the value: "1.5e2" is 150 as a double but no integer.
    // It also refuses what does not fit an int, so 2147483647 passes and 2147483648 does not. The
    // lowest int is written as -2147483647 - 1 because 2147483648 alone is too large for an int
    // literal.
    const Case cases[] = {
        {"120", true, 120, true, 120},
        {" 42 ", true, 42, true, 42},
        {"-7", true, -7, true, -7},
        {"+7", true, 7, true, 7},
        {"007", true, 7, true, 7},
        {"120.5", true, 120.5, false, 0},
        {"1.5e2", true, 150, false, 0},
        {"2147483647", true, 2147483647.0, true, 2147483647},
        {"-2147483648", true, -2147483648.0, true, -2147483647 - 1},
        {"2147483648", true, 2147483648.0, false, 0},
        {"99999999999999999999", true, 1e20, false, 0},
        {"", false, 0, false, 0},
        {"-", false, 0, false, 0},
        {"12 th", false, 0, false, 0},
        {"1e999", false, 0, false, 0},
        {"nan", false, 0, false, 0},
        {"3..2", false, 0, false, 0},
        {"1 2", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
        const CStringEx s(c.text);
        double d = -1;
        int i = -1;
        EXPECT_EQ(s.GetDouble(d), c.isDouble);
        EXPECT_EQ(d, c.d);
        EXPECT_EQ(s.GetInteger(i), c.isInteger);
        EXPECT_EQ(i, c.i);
    }
}

} // namespace
