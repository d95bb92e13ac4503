// The grid inside a dialog's nested tab sheet, found and driven as a person
// would: by the caption of its page, with every action in the transcript.
#include <algorithm>

#include "GridTestSupport.h"
#include "frontends/headless/Driver.h"
#include "frontends/headless/SampleDialog.h"

TEST(GridInDialog, TheGridOfAPageIsDrivenByItsCaptionAndHidesWithIt) {
    platform::HeadlessMessageBoxes().Clear();
    headless::CHeadlessFrontEnd frontEnd;
    headless::CHeadlessDriver driver(frontEnd);
    headless::CSampleDialog* dlg = headless::CSampleDialog::CreateModeless();
    ASSERT_NE(dlg, nullptr);

    std::string why;
    auto grid = headless::CGridDriver::Find(driver, "Grid & Timing", &why);
    ASSERT_TRUE(grid.has_value()) << why;
    grid_test::ExpectOk(grid->Select({1, 3}));
    grid_test::ExpectOk(grid->Edit(2, 2, "250 th"));
    std::vector<int> rows;
    grid->Grid().GetSelectedRows(rows, 1, 1);
    EXPECT_EQ(rows, (std::vector<int>{1, 3}));
    EXPECT_EQ(grid->Grid().GetItemString(2, 2), "250 th");
    const auto& t = frontEnd.Transcript();
    EXPECT_NE(std::find(t.begin(), t.end(), "select 1,3 in grid \"Grid & Timing\""), t.end());

    // On another page the grid is out of sight: a person cannot reach it.
    ASSERT_TRUE(driver.SwitchTab("Pins"));
    const auto hidden = grid->Click(1, 1);
    EXPECT_FALSE(hidden.ok);
    EXPECT_NE(hidden.error.find("hidden"), std::string::npos);
    EXPECT_EQ(t.back(), "click 1,1 in grid \"Grid & Timing\" failed: the grid is hidden");

    EXPECT_FALSE(headless::CGridDriver::Find(driver, "No such grid", &why).has_value());
    EXPECT_FALSE(why.empty());
    dlg->DestroyWindow();
}
