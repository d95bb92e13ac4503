// What the Crosstalk and Other grids make of typed texts: the value stored,
// the text shown, or the message that refuses it.
#include <gtest/gtest.h>

#include <string>

#include "pages/rules/RuleValues.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

namespace {

using namespace pages;

// These go straight in as the default unit. With 3 a bare "10" reads as "10 th" and with 1 as "10
// mm"; with 4 there is no unit to fall back on, so a bare number is refused.
constexpr int kTh = 3, kMm = 1, kNoDefault = 4;

// The last three fields count only for accepted rows, and unit only when value is zero or more, so
// the 4 in the blank rows is never compared.
struct LengthCase {
    const char* typed;
    int defaultUnits;
    bool accepted;
    unsigned message;
    const char* shown;
    double value;
    int unit;
};

// A unit in the text wins over the default: "2.5 mm" stays in mm although the default is th.
// Refusals come with two different messages, one for text that is no usable length and one for a
// length that is too big, such as "1e6 in".
TEST(RuleValues, MaxStubLength) {
    const LengthCase cases[] = {
        {"10", kTh, true, 0, "10 th", 10.0, kTh}, // the default unit
        {"10", kMm, true, 0, "10 mm", 10.0, kMm},
        {"2.5 mm", kTh, true, 0, "2.5 mm", 2.5, kMm}, // its own unit
        {"0", kTh, true, 0, "0 th", 0.0, kTh},
        {"", kTh, true, 0, "", -1.0, 4}, // no limit
        {"   ", kTh, true, 0, "", -1.0, 4},
        {"10", kNoDefault, false, IDS_INVALID_STUB_LENGTH, "", 0, 0},
        {"long", kTh, false, IDS_INVALID_STUB_LENGTH, "", 0, 0},
        {"-3 th", kTh, false, IDS_INVALID_STUB_LENGTH, "", 0, 0},
        {"3 ns", kTh, false, IDS_INVALID_STUB_LENGTH, "", 0, 0},
        {"1e6 in", kTh, false, IDS_LENGTH_TOO_LARGE, "", 0, 0},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const CTypedValue read = ReadMaxStubLength(c.typed, c.defaultUnits, 0);
        EXPECT_EQ(c.accepted, read.accepted);
        EXPECT_EQ(c.message, read.messageId);
        if (c.accepted) {
            EXPECT_EQ(c.shown, read.text);
            EXPECT_DOUBLE_EQ(c.value, read.value);
            // A value of -1 stands for no limit and has no unit worth checking. Zero is a real
            // limit and keeps its unit, so it must pass this test.
            if (c.value >= 0) {
                EXPECT_EQ(c.unit, read.unit);
            }
        }
    }
}

// A blank entry is accepted and gives -1, which keeps it apart from a typed limit of 0.
// CheckViaSpin takes the text by reference and may rewrite it, so both its answer and the text
// left behind matter.
TEST(RuleValues, MaxViasAndTheirSpinLimits) {
    EXPECT_EQ(-1, ReadMaxVias("").count);
    EXPECT_TRUE(ReadMaxVias("").accepted);
    EXPECT_EQ(0, ReadMaxVias("0").count);
    EXPECT_EQ("12", ReadMaxVias(" 12 ").text);
    for (const char* bad : {"-1", "x", "1.5", "3 vias"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadMaxVias(bad).accepted);
        EXPECT_EQ(IDS_INVALID_VIAS, ReadMaxVias(bad).messageId);
    }
    struct SpinCase {
        const char* typed;
        int answer;
        const char* after;
    };
    // The text is replaced when it is out of range or no number: "-7" and "abc" become "0",
    // "70000" becomes "5000". At the ends themselves, "0" and "5000", the text stays but the
    // answer is 0. Trailing letters do not count here, so "12x" is answered 1 and kept.
    const SpinCase spins[] = {{"", 1, ""},         {"1", 1, "1"},        {"4999", 1, "4999"},
                              {"0", 0, "0"},       {"-7", 0, "0"},       {"abc", 0, "0"},
                              {"5000", 0, "5000"}, {"70000", 0, "5000"}, {"12x", 1, "12x"}};
    for (const SpinCase& s : spins) {
        SCOPED_TRACE(s.typed);
        std::string text = s.typed;
        EXPECT_EQ(s.answer, CheckViaSpin(text));
        EXPECT_EQ(s.after, text);
    }
}

TEST(RuleValues, SupplyVoltageAndCrosstalk) {
    CTypedValue bare = ReadSupplyVoltage("3.3");
    ASSERT_TRUE(bare.accepted);
    EXPECT_DOUBLE_EQ(3.3, bare.value);
    EXPECT_EQ(CStringEx::kNotationAuto, bare.unit);
    EXPECT_EQ("3.3 V", bare.text);
    // The stored value is in volts whatever prefix was typed, so 500 mV becomes 0.5.
    EXPECT_DOUBLE_EQ(0.5, ReadSupplyVoltage("500 mV").value);
    CTypedValue none = ReadSupplyVoltage("");
    EXPECT_TRUE(none.accepted);
    EXPECT_EQ(0.0, none.value);
    EXPECT_EQ(CStringEx::kNotationNone, none.unit);
    EXPECT_EQ(IDS_INVALID_SUPPLY_VOLTAGE, ReadSupplyVoltage("3 th").messageId);
    EXPECT_EQ(IDS_INVALID_SUPPLY_VOLTAGE, ReadSupplyVoltage("high").messageId);

    // The box log and the language are shared state. The log must start empty for the count below
    // to hold, and the language must be English because the message is compared as text.
    platform::HeadlessMessageBoxes().Clear();
    platform::SetLanguage(platform::Language::English);
    CTypedValue crosstalk = ReadMaxCrosstalk("0.25   ");
    ASSERT_TRUE(crosstalk.accepted);
    EXPECT_DOUBLE_EQ(0.25, crosstalk.value);
    EXPECT_EQ(CStringEx::kNotationAuto, crosstalk.unit);
    CTypedValue cleared = ReadMaxCrosstalk("  ");
    EXPECT_TRUE(cleared.accepted);
    EXPECT_EQ(-1.0, cleared.value);
    EXPECT_EQ(CStringEx::kNotationNone, cleared.unit);
    EXPECT_FALSE(ReadMaxCrosstalk("-1 V").accepted);
    // One entry after three calls shows that the two accepted texts raised no box and that the
    // reader itself shows the refusal.
    ASSERT_EQ(1u, platform::HeadlessMessageBoxes().Log().size());
    EXPECT_EQ("Invalid Maximum Crosstalk value",
              platform::HeadlessMessageBoxes().Log()[0].request.text);
    platform::HeadlessMessageBoxes().Clear();
}

// A typed "0" is refused, yet a blank is stored as 0.0, so a stored zero can only come from a
// blank entry.
TEST(RuleValues, ParallelFactor) {
    EXPECT_EQ("1.5", ReadParallelFactor("1.5 ").text);
    EXPECT_DOUBLE_EQ(2.0, ReadParallelFactor("2").value);
    EXPECT_TRUE(ReadParallelFactor("").accepted);
    EXPECT_EQ(0.0, ReadParallelFactor("").value);
    for (const char* bad : {"0", "-1", "wide", "2 V"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadParallelFactor(bad).accepted);
        EXPECT_EQ(IDS_INVALID_PARALLELISM, ReadParallelFactor(bad).messageId);
    }
}

TEST(RuleValues, JumperChoice) {
    // Starting from false makes the first call prove that it writes true; the second must then
    // turn it back. Letter case is ignored, but the whole word is needed, so "Allow" is refused.
    bool allowed = false;
    EXPECT_TRUE(ReadJumperChoice("allowed", allowed));
    EXPECT_TRUE(allowed);
    EXPECT_TRUE(ReadJumperChoice("RESTRICTED", allowed));
    EXPECT_FALSE(allowed);
    EXPECT_FALSE(ReadJumperChoice("Allow", allowed));
    EXPECT_FALSE(ReadJumperChoice("", allowed));
}

} // namespace
