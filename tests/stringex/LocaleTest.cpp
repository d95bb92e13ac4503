/*
 * Sets the class-wide locale of CStringEx and checks which decimal separators number reading then
 * accepts, while time text keeps its point. The locale is shared state, so the fixture puts the
 * classic one back after each test.
 */
#include "suite/stringex/StringEx.h"

#include <gtest/gtest.h>

#include <locale>

namespace {

struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

struct LetterDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return 'e'; }
};

class LocaleTest : public ::testing::Test {
protected:
    void TearDown() override { CStringEx::SetLocale(std::locale::classic()); }
};

TEST_F(LocaleTest, ADecimalCommaLocaleAlsoReadsCommas) {
    // std::locale takes ownership of the facet and deletes it with the last locale that holds it,
    // so the bare new needs no delete.
    CStringEx::SetLocale(std::locale(std::locale::classic(), new CommaDecimal));
    EXPECT_EQ(CStringEx::GetDecimalSeparator(), ',');
    double value = 0;
    int unit = 0;
    CStringEx comma("1,5 mm");
    ASSERT_TRUE(comma.IsLinearMeasure(value, unit, CStringEx::kDomainAny));
    EXPECT_EQ(value, 1.5);
    CStringEx point("1.5 mm");
    ASSERT_TRUE(point.IsLinearMeasure(value, unit, CStringEx::kDomainAny));
    EXPECT_EQ(value, 1.5);
    // Comma and point are both accepted, but not in one number: the text is refused, not cut at
    // 1.5.
    CStringEx both("1,5.2 mm");
    EXPECT_FALSE(both.IsLinearMeasure(value, unit, CStringEx::kDomainAny));
    EXPECT_TRUE(CStringEx("0,25").GetDouble(value));
    EXPECT_EQ(value, 0.25);
    // Texts written stay the same everywhere.
    CStringEx out;
    out.SetTimeMeasure(3e-10, CStringEx::kNotationNano);
    EXPECT_EQ(out, "0.3 ns");
}

TEST_F(LocaleTest, ClassicAndUnknownLocalesReadOnlyPoints) {
    CStringEx::SetLocale("C");
    EXPECT_EQ(CStringEx::GetDecimalSeparator(), '.');
    // The std::locale constructor throws for a name it does not know; SetLocale has to end with
    // '.' instead.
    CStringEx::SetLocale("xx_NOWHERE.UTF-8");
    EXPECT_EQ(CStringEx::GetDecimalSeparator(), '.');
    CStringEx::SetLocale(std::locale(std::locale::classic(), new LetterDecimal));
    EXPECT_EQ(CStringEx::GetDecimalSeparator(), '.'); // 'e' would make "1e5" ambiguous
    double value = 0;
    EXPECT_FALSE(CStringEx("1,5").GetDouble(value));
}

} // namespace
