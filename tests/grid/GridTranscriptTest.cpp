// A grid under the headless front end: the message boxes a validation shows
// land in the transcript between the driver's lines, in the order a person
// would have seen them.
#include "GridTestSupport.h"
#include "frontends/headless/HeadlessFrontEnd.h"
#include "platform/MessageBox.h"

using namespace grid_test;

TEST(GridTranscript, AValidationMessageAppearsBeforeTheRefusedEdit) {
    headless::CHeadlessFrontEnd frontEnd;
    CTestWindow page;
    ASSERT_TRUE(page.Make());
    CKtGridCtrl grid;
    ASSERT_TRUE(grid.Create(1003, &page));
    grid.AddColumn(" Net Name");
    grid.AddColumn(" Max Vias");
    grid.SetItem("NET1", 1, 1);
    grid.SetItem("3", 1, 2);
    grid.SetValidationFunc([](CKtGridCtrl& g, int, int, std::string& text) {
        if (!text.empty() && text[0] == '-') {
            g.IgnoreValidation(1);
            platform::MessageBox("Invalid Maximum Vias value");
            g.IgnoreValidation(0);
            return 0;
        }
        return 1;
    });
    headless::CGridDriver driver(grid, "Other", [&](const std::string& l) { frontEnd.Log(l); });
    frontEnd.QueueAnswer(platform::MbResult::OK);
    ExpectOk(driver.Edit(1, 2, "-1"));
    ExpectOk(driver.Edit(1, 2, "0"));
    EXPECT_EQ(frontEnd.Transcript(), (std::vector<std::string>{
                                         "message \"Invalid Maximum Vias value\" -> OK",
                                         "edit 1,2 \"-1\" in grid \"Other\": refused",
                                         "edit 1,2 \"0\" in grid \"Other\": accepted",
                                     }));
    EXPECT_EQ(grid.GetItemString(1, 2), "0");
    EXPECT_FALSE(grid.IsIgnoringValidation());
}
