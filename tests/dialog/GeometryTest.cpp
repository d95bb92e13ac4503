/*
 * Checks that a saved window rectangle is pulled back into the work area, that six geometry
 * numbers survive the trip to text and back, and that they survive the trip through the registry.
 * The fitting and text tests are pure calls on values. The registry test runs in a fixture that
 * points an environment variable at a temporary folder before the test and restores it afterwards,
 * so the key read before the first write is really absent.
 */
#include "dialog/Geometry.h"
#include "platform/Registry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

using namespace dialog;
using platform::Rect;

namespace {

const Rect kWork{0, 0, 1920, 1040};
const platform::WindowMetrics kMetrics{23, 4, 3};

// Takes the rectangle by value, because FitToWorkArea changes its argument and the table's input
// must stay intact for the failure text.
Rect Fit(Rect r, bool moveWhole) {
    FitToWorkArea(r, moveWhole, kWork, kMetrics);
    return r;
}

TEST(FitToWorkArea, PullsLostWindowsBackSoTheCaptionCanBeReached) {
    struct Case {
        Rect in;
        bool moveWhole;
        Rect out;
    };
    // The last usable top comes from the work area's bottom and the metrics: 1040 - (23 + 3) =
    // 1014 when only the corner moves, 1040 - (23 + 4) = 1013 when the whole window moves. Without
    // moveWhole the right and bottom edges stay where they were, so the size changes. With it the
    // 800 by 600 size is kept, which puts a window lost on the right at 1920 - 800 = 1120.
    const Case cases[] = {
        {{100, 100, 900, 700}, false, {100, 100, 900, 700}},     // on screen: unchanged
        {{-5000, 100, -4200, 700}, false, {0, 100, -4200, 700}}, // middle left of the area
        {{-5000, 100, -4200, 700}, true, {0, 100, 800, 700}},    // size kept
        {{100, 2000, 900, 2600}, false, {100, 1014, 900, 2600}}, // caption just inside
        {{100, 2000, 900, 2600}, true, {100, 1013, 900, 1613}},  // sizing frame is taller
        {{3000, 100, 3800, 700}, true, {1120, 100, 1920, 700}},  // middle right of the area
        {{100, -900, 900, -300}, true, {100, 27, 900, 627}},     // bottom above the area
        {{1500, 100, 2300, 700}, true, {1500, 100, 2300, 700}},  // middle still inside
        {{-399, 100, 401, 700}, true, {-399, 100, 401, 700}},    // middle exactly on the edge
    };
    for (const auto& c : cases) {
        Rect got = Fit(c.in, c.moveWhole);
        EXPECT_EQ(got, c.out) << c.in.left << "," << c.in.top << " moveWhole " << c.moveWhole
                              << " -> " << got.left << "," << got.top << "," << got.right << ","
                              << got.bottom;
    }
}

TEST(GeometryValue, FormatsAndParsesSixNumbers) {
    GeometryValue v{2, 1, -5000, 30, 640, 480};
    EXPECT_EQ(FormatGeometry(v), "2,1,-5000,30,640,480");
    EXPECT_EQ(ParseGeometry("2,1,-5000,30,640,480"), v);
    for (const char* bad :
         {"", "1,2,3,4,5", "1,2,3,4,5,x", "a,b,c,d,e,f", "1,2,3,4,5,6,7", "1;2;3;4;5;6"}) {
        EXPECT_FALSE(ParseGeometry(bad).has_value()) << bad;
    }
    // Only the first 80 characters count.
    std::string longValue = "1,1,10,20,30," + std::string(70, '4');
    // The prefix has 13 characters, so the text has 83. Cut to 80, its sixth number still has 67
    // digits, which no built-in integer type can hold.
    EXPECT_FALSE(ParseGeometry(longValue).has_value());
}

// The registry of one test in a fresh folder; the variable that points there
// gets its old value back however the test ends.
class GeometryRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("NETPROPS_CONFIG_HOME")) {
            // Copied into a string at once, since the setenv below may invalidate the pointer
            // getenv returned.
            m_oldConfigHome = old;
        }
        ::setenv("NETPROPS_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_oldConfigHome) {
            ::setenv("NETPROPS_CONFIG_HOME", m_oldConfigHome->c_str(), 1);
        } else {
            ::unsetenv("NETPROPS_CONFIG_HOME");
        }
    }
    testing_support::TempDir m_dir;
    // Empty means the variable was not set at all, which TearDown restores with unsetenv rather
    // than by setting an empty value.
    std::optional<std::string> m_oldConfigHome;
};

TEST_F(GeometryRegistry, KeyNamesAndRegistryRoundTrip) {
    // A null second name leaves its level out of the path, while "Second" adds one level before
    // Settings.
    EXPECT_EQ(GeometryKey("Net Properties", nullptr),
              "Software\\Halvane\\KTCorvantPCB\\Net Properties\\Settings");
    EXPECT_EQ(GeometryKey("Net Properties", "Second"),
              "Software\\Halvane\\KTCorvantPCB\\Net Properties\\Second\\Settings");
    const std::string key = GeometryKey("Net Properties", nullptr);
    EXPECT_FALSE(ReadGeometry(key).has_value());
    GeometryValue v{0, 1, 10, 20, 300, 400};
    ASSERT_TRUE(WriteGeometry(key, v));
    EXPECT_EQ(ReadGeometry(key), v);
}

} // namespace
