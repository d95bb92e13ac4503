// The shared length reader: the default-unit retry, the base-unit count and
// the statuses each caller's own check reads.
#include "dialog/LengthReader.h"

#include <gtest/gtest.h>

#include "app/HostState.h"

namespace {

// The first four are indexes into the default units. 4 stands for no choice, and the table also
// tries -1, which must behave the same.
constexpr int kInch = 0, kMm = 1, kUm = 2, kTh = 3, kNoDefault = 4;
constexpr int kNm = 0, kTenNm = 1; // base units

TEST(LengthReader, BareNumbersTakeTheDefaultUnitAndCountInBaseUnits) {
    // A count is the length divided by the base unit: 2 in is 2 x 25,400,000 = 50,800,000 nm, and
    // 10 mm counted in tens of nanometres is 1,000,000. The count is 0 for a real zero, a failed
    // read, an overflow and a length below one unit (0.0000001 mm is 0.1 nm), so a caller must
    // look at parsed and baseStatus before using it.
    const struct {
        const char* text;
        int defaultUnits;
        int baseUnit;
        bool parsed;
        int designUnit;
        std::int32_t count;
        long baseStatus;
    } cases[] = {
        {"10", kMm, kNm, true, kMm, 10'000'000, units::kStatusOk},
        {"10", kMm, kTenNm, true, kMm, 1'000'000, units::kStatusOk},
        {"2", kInch, kNm, true, kInch, 50'800'000, units::kStatusOk},
        {"3", kUm, kNm, true, kUm, 3'000, units::kStatusOk},
        {"5", kTh, kNm, true, kTh, 127'000, units::kStatusOk},
        {"10 ", kMm, kNm, true, kMm, 10'000'000, units::kStatusOk},
        // A unit typed wins over the default.
        {"1 in", kMm, kNm, true, kInch, 25'400'000, units::kStatusOk},
        {"0", kMm, kNm, true, kMm, 0, units::kStatusOk},
        // No default chosen: the "?" suffix makes the second read fail.
        {"10", kNoDefault, kNm, false, CStringEx::kNoDesignUnit, 0, units::kStatusOk},
        {"10", -1, kNm, false, CStringEx::kNoDesignUnit, 0, units::kStatusOk},
        // Read, but no count: too large, or too small to be one base unit.
        {"1e9 in", kMm, kNm, true, kInch, 0, units::kStatusOverflow},
        {"0.0000001 mm", kMm, kNm, true, kMm, 0, units::kStatusFail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" default " + std::to_string(c.defaultUnits));
        const dialog::CLengthRead read =
            dialog::ReadLength(c.text, CStringEx::kDomainLimit, c.defaultUnits, c.baseUnit);
        EXPECT_EQ(read.parsed, c.parsed);
        EXPECT_EQ(read.designUnit, c.designUnit);
        EXPECT_EQ(read.count, c.count);
        EXPECT_EQ(read.baseStatus, c.baseStatus);
        // Overflows must be true for the overflow status alone, not for a length that is too small
        // or a text that did not parse.
        EXPECT_EQ(read.Overflows(), c.baseStatus == units::kStatusOverflow);
    }
}

TEST(LengthReader, FailuresKeepTheStatusTheCallersTellApart) {
    // Each text fails for a different reason, except that blanks count as empty. "10 ns" has a
    // known unit of the wrong kind, "10 thx" an unknown one, and "-5" is a valid number outside
    // the permitted domain.
    const struct {
        const char* text;
        int status;
    } cases[] = {
        {"", CStringEx::kUnitEmpty},         {"   ", CStringEx::kUnitEmpty},
        {"abc", CStringEx::kUnitNotNumber},  {"10 ns", CStringEx::kUnitOtherKind},
        {"10 thx", CStringEx::kUnitUnknown}, {"-5", CStringEx::kUnitOutsideDomain},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const dialog::CLengthRead read =
            dialog::ReadLength(c.text, CStringEx::kDomainLimit, kMm, kNm);
        EXPECT_FALSE(read.parsed);
        EXPECT_EQ(read.unitStatus, c.status);
        EXPECT_EQ(read.count, 0);
    }
}

// The short form takes both units from the host state: 100 th is 2,540,000 nm, which makes 254,000
// counts of ten nanometres.
TEST(LengthReader, ReadsWithTheDialogsDefaultUnitAndTheDatabasesBaseUnit) {
    auto& host = app::HostState();
    const int oldUnits = host.DefaultUnits, oldBase = host.DbBaseUnit;
    host.DefaultUnits = kTh;
    host.DbBaseUnit = kTenNm;
    const dialog::CLengthRead read = dialog::ReadLength("100", CStringEx::kDomainLimit);
    // Both values go back before the first check, so later tests in the process see the old units
    // whatever the result here.
    host.DefaultUnits = oldUnits;
    host.DbBaseUnit = oldBase;
    EXPECT_TRUE(read.parsed);
    EXPECT_EQ(read.designUnit, kTh);
    EXPECT_EQ(read.count, 254'000);
}

} // namespace
