// The dialog takes the environment's decimal separator when it starts: under
// a locale that writes a comma, a measure typed with one reads as with a
// point. A comma locale is generated for the test when the system has none.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <locale>
#include <optional>
#include <stdexcept>
#include <string>

#include "DialogFixture.h"
#include "dialog/LengthReader.h"
#include "suite/stringex/StringEx.h"

// glibc keeps the search list it builds from LOCPATH for each locale it
// loads: a leak of the C library, not of the product.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
    return "leak:__argz_add_sep\n";
}

namespace dialog_test {
namespace {

constexpr int kMm = 1, kNm = 0;

bool WritesComma(const char* name) {
    try {
        return std::use_facet<std::numpunct<char>>(std::locale(name)).decimal_point() == ',';
    } catch (const std::runtime_error&) {
        return false;
    }
}

// Restores an environment variable when the scope ends.
class CEnvScope {
public:
    CEnvScope(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        setenv(name, value.c_str(), 1);
    }
    ~CEnvScope() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    CEnvScope(const CEnvScope&) = delete;
    CEnvScope& operator=(const CEnvScope&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class DecimalCommaTest : public DialogTest {
protected:
    void TearDown() override {
        DialogTest::TearDown();
        CStringEx::SetLocale("C");
    }
};

TEST_F(DecimalCommaTest, TheDialogReadsMeasuresWithTheLocalesComma) {
    const char* const kName = "de_DE.UTF-8";
    std::optional<CEnvScope> locPath;
    if (!WritesComma(kName)) {
        // Built from the system's locale sources into the test's folder.
        const std::string folder = m_dir.File("locales");
        const int status = testing_support::RunCommand("mkdir -p '" + folder +
                                                       "' && localedef -i de_DE -f UTF-8 '" +
                                                       folder + "/" + kName + "' 2>&1");
        locPath.emplace("LOCPATH", folder);
        if (status != 0 || !WritesComma(kName)) {
            std::cerr << "*** SKIPPED: no locale writes a decimal comma here, and localedef "
                         "could not make de_DE.UTF-8; the decimal separator goes untested ***\n";
            GTEST_SKIP() << "no decimal-comma locale could be made";
        }
    }
    CEnvScope all("LC_ALL", kName);
    CStringEx::SetLocale("C");
    ASSERT_FALSE(dialog::ReadLength("1,5 mm", CStringEx::kDomainLimit, kMm, kNm).parsed)
        << "before the dialog starts a comma is no decimal point";

    ASSERT_TRUE(Open(NumberedNets(3)));
    EXPECT_EQ(CStringEx::GetDecimalSeparator(), ',');
    const dialog::CLengthRead comma =
        dialog::ReadLength("1,5 mm", CStringEx::kDomainLimit, kMm, kNm);
    EXPECT_TRUE(comma.parsed);
    EXPECT_EQ(comma.designUnit, kMm);
    EXPECT_EQ(comma.count, 1'500'000);
    // The point is still read, and a bare number takes the default unit.
    EXPECT_EQ(dialog::ReadLength("2.5", CStringEx::kDomainLimit, kMm, kNm).count, 2'500'000);
    EXPECT_EQ(dialog::ReadLength("2,5", CStringEx::kDomainLimit, kMm, kNm).count, 2'500'000);
}

} // namespace
} // namespace dialog_test
