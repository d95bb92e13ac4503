// The driver's own rules: row lists, key names, what a person cannot do, the
// log and the dump.
#include "GridTestSupport.h"

using namespace grid_test;

// The one row-list syntax of the driver and the session scripts.
TEST(GridRows, RowListsParseToAscendingRowsOrSayWhatIsWrong) {
    struct Case {
        const char* text;
        std::vector<int> rows;
        const char* error; // null when valid
    };
    // Order and repeats in the text do not matter: 9,1-3,2 gives 1, 2, 3, 9. The word none is a
    // valid way to ask for no rows.
    const Case cases[] = {
        {"3", {3}, nullptr},
        {"1,4,7", {1, 4, 7}, nullptr},
        {"2-5", {2, 3, 4, 5}, nullptr},
        {"9,1-2,2", {1, 2, 9}, nullptr},
        {"9,1-3,2", {1, 2, 3, 9}, nullptr},
        {"none", {}, nullptr},
        {"", {}, "no rows"},
        {"0", {}, "not a row number"},
        {"1,,2", {}, "not a row number"},
        {"1,", {}, "not a row number"},
        {",1", {}, "not a row number"},
        {"a", {}, "not a row number"},
        {"1.5", {}, "not a row number"},
        {"3 4", {}, "not a row number"},
        {"5-2", {}, "backwards"},
        {"2-", {}, "not a row range"},
        {"-3", {}, "not a row range"},
        {"1--3", {}, "not a row range"},
        {"1-99999999", {}, "too long"},
    };
    for (const Case& c : cases) {
        // The stray 42 shows that a successful parse replaces the list instead of adding to it.
        std::vector<int> rows{42};
        std::string error;
        const bool ok = headless::ParseGridRows(c.text, rows, &error);
        EXPECT_EQ(ok, c.error == nullptr) << c.text;
        // Only a fragment of the message is matched, and the rows left behind by a failed parse
        // are not checked.
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
        } else {
            EXPECT_EQ(rows, c.rows) << c.text;
        }
    }
    // Neighbouring rows are folded into ranges and 7 stands alone. Both results are in the syntax
    // that ParseGridRows reads.
    EXPECT_EQ(headless::FormatGridRows({1, 2, 3, 7, 9, 10}), "1-3,7,9-10");
    EXPECT_EQ(headless::FormatGridRows({}), "none");
    EXPECT_EQ(headless::GridKeyFromName("enter"), VK_RETURN);
    // Key names are matched with their letter case; an unknown name gives an empty optional.
    EXPECT_FALSE(headless::GridKeyFromName("Enter").has_value());
}

TEST_F(GridTest, AHiddenOrDisabledGridTakesNoUserAction) {
    Fill(3);
    grid.ShowWindow(false);
    auto hidden = driver.Click(1, 1);
    EXPECT_FALSE(hidden.ok);
    EXPECT_NE(hidden.error.find("hidden"), std::string::npos);
    grid.ShowWindow(true);
    grid.EnableWindow(false);
    EXPECT_FALSE(driver.Edit(1, 3, "x").ok);
    EXPECT_FALSE(driver.Select({1}).ok);
    // The refused actions left no trace: the cell keeps its text from Fill and no row is selected.
    EXPECT_EQ(grid.GetItemString(1, 3), "10");
    EXPECT_EQ(grid.GetSelectedRowCount(), 0);
    // This grid is constructed and nothing more, which the driver reports differently from a
    // hidden one.
    CKtGridCtrl never;
    headless::CGridDriver ghost(never, "Other");
    EXPECT_NE(ghost.Click(0, 1).error.find("does not exist"), std::string::npos);
}

TEST_F(GridTest, TheLogSaysWhatWasDoneAndTheDumpWhatIsShown) {
    Fill(2);
    ExpectOk(driver.Select({1, 2}));
    ExpectOk(driver.Click(0, 2));
    ExpectOk(driver.Click(2, 1, MK_CONTROL | MK_SHIFT));
    ExpectOk(driver.Edit(1, 3, "a \"b\""));
    EXPECT_FALSE(driver.Edit(9, 1, "x").ok);
    // Failed actions are logged too, with their reason. Row 0 is logged as a heading, and quotes
    // inside the text are escaped.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "select 1-2 in grid \"Net Order\"",
                       "click heading 2 in grid \"Net Order\"",
                       "click 2,1 ctrl shift in grid \"Net Order\"",
                       "edit 1,3 \"a \\\"b\\\"\" in grid \"Net Order\": accepted",
                       "edit 9,1 \"x\" in grid \"Net Order\" failed: the grid has no cell 9,1 "
                       "(it has 2 rows and 3 columns)",
                   }));
    // A star follows the number of a selected row, and > stands before the current cell, which the
    // accepted edit moved to 1,3.
    EXPECT_EQ(driver.Dump(), "#\t Net Class\t Net Name\t Value\n"
                             "1*\tA\tNET1\t>a \"b\"\n"
                             "2*\tB\tNET2\t20\n");
}
