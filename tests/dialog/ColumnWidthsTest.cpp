// Column widths a person sets are kept per page in a registry value of their
// own beside the window placement, and come back when the dialog reopens;
// "Geometry" keeps its six numbers.
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "dialog/Geometry.h"
#include "dialog/WindowPlacement.h"
#include "platform/Registry.h"

namespace dialog_test {
namespace {

using dialog::NetPage;

TEST_F(DialogTest, ColumnWidthsSetByThePersonComeBackPerPage) {
    for (const char* host : {"-KTPCB", "-KTSW"}) {
        SCOPED_TRACE(host);
        ASSERT_TRUE(Open(NumberedNets(3), host));
        Grid(NetPage::NetOrder).UserSetColumnWidthPercentages({40, 35, 15, 10});
        ShowSubPage(3);
        const std::vector<int> otherTemplate = Grid(NetPage::Other).GetColumnWidthPercentages();
        m_mainDlg->DestroyWindow();
        DeliverPosted();

        ASSERT_TRUE(Open(NumberedNets(3), host));
        EXPECT_EQ(Grid(NetPage::NetOrder).GetColumnWidthPercentages(),
                  (std::vector<int>{40, 35, 15, 10}));
        ShowSubPage(3);
        EXPECT_EQ(Grid(NetPage::Other).GetColumnWidthPercentages(), otherTemplate)
            << "a page whose widths were never set keeps the template's";
        m_mainDlg->DestroyWindow();
        DeliverPosted();
    }
    // The schematic host's "Geometry" value keeps exactly its six numbers.
    const std::string key = dialog::GeometryKey("Net Properties", nullptr);
    const auto geometry = platform::RegGetString(key, "Geometry");
    ASSERT_TRUE(geometry.has_value());
    EXPECT_TRUE(dialog::ParseGeometry(*geometry).has_value()) << *geometry;
    EXPECT_EQ(platform::RegGetString(key, "NetOrderColumns"), std::string("40,35,15,10"));
}

TEST(ColumnWidthsValue, DamagedOrForeignValuesReadAsNone) {
    testing_support::TempDir dir;
    setenv("NETPROPS_CONFIG_HOME", dir.File("config").c_str(), 1);
    const std::string key = "Software\\Test\\Columns";
    for (const char* bad :
         {"", "40,35", "40,35,15,x", "0,50,25,25", "40,35,15,101", "40;35;15;10", "40,35,15,10,"}) {
        ASSERT_TRUE(platform::RegSetString(key, "V", bad));
        EXPECT_FALSE(dialog::LoadColumnWidths(key, "V", 4).has_value()) << bad;
    }
    ASSERT_TRUE(dialog::StoreColumnWidths(key, "V", {30, 30, 20, 20}));
    EXPECT_EQ(dialog::LoadColumnWidths(key, "V", 4), (std::vector<int>{30, 30, 20, 20}));
    unsetenv("NETPROPS_CONFIG_HOME");
}

} // namespace
} // namespace dialog_test
