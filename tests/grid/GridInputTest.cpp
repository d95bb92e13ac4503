// Clicks, drags, keys and scrolling through the driver: the order of the
// callbacks, what they receive, and the selection they leave.
#include "GridTestSupport.h"

using namespace grid_test;

namespace {
// Writes a cell as "row,col", so that the recorded calls and the expected strings share one form:
// Cell(3, 2) gives "3,2".
std::string Cell(int row, int col) {
    return std::to_string(row) + "," + std::to_string(col);
}
} // namespace

// Each of the three callbacks adds a line to calls as it runs, so one comparison of the list
// checks the order, the arguments and the number of calls together.
class GridClickTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Fill(10);
        grid.SetLButtonDownFunc([this](CKtGridCtrl&, int r, int c, UINT flags, CPoint) {
            calls.push_back("down " + Cell(r, c) + " " + std::to_string(flags));
            return downAnswer;
        });
        // The selected-row count is read while the callback runs. A click made on an empty
        // selection must report "sel 0" here, because the rows are selected only after this
        // callback has agreed.
        grid.SetLButtonHitFunc(
            [this](CKtGridCtrl& g, int r, int c, int r2, int c2, CPoint, UINT flags, UINT hit) {
                calls.push_back("hit " + Cell(r, c) + " " + Cell(r2, c2) + " " +
                                std::to_string(flags) + " " + std::to_string(hit) + " sel " +
                                std::to_string(g.GetSelectedRowCount()));
                return hitAnswer;
            });
        // By now the selection is made, so the same first click reports "sel 1" here where the hit
        // callback saw 0.
        grid.SetLButtonClickedFunc([this](CKtGridCtrl& g, int r, int c, UINT flags, CPoint) {
            calls.push_back("clicked " + Cell(r, c) + " " + std::to_string(flags) + " sel " +
                            std::to_string(g.GetSelectedRowCount()));
            return 1;
        });
    }
    // The callbacks read these two answers through this at each call, so a test can turn agreement
    // into refusal between clicks without setting the callbacks again.
    int downAnswer = 1;
    int hitAnswer = 1;
};

TEST_F(GridClickTest, ClickRunsDownHitClickedInOrderWithTheSelectionMadeBetween) {
    ExpectOk(driver.Click(3, 2));
    // The number after the flags is the hit argument: 16 for a body cell here, 4 for the heading
    // below. Both cells of the hit are the same because the button was released where it was
    // pressed.
    EXPECT_EQ(calls, (std::vector<std::string>{"down 3,2 0", "hit 3,2 3,2 0 16 sel 0",
                                               "clicked 3,2 0 sel 1"}));
    EXPECT_EQ(Selected(), std::vector<int>{3});
    int row = 0, col = 0;
    EXPECT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(Cell(row, col), "3,2");

    calls.clear();
    ExpectOk(driver.Click(0, 3)); // a heading: no selection change
    // All three callbacks run for row 0 as well, but the count stays at 1 from hit to clicked: row
    // 3 is still selected from the first click.
    EXPECT_EQ(calls, (std::vector<std::string>{"down 0,3 0", "hit 0,3 0,3 0 4 sel 1",
                                               "clicked 0,3 0 sel 1"}));
    EXPECT_EQ(Selected(), std::vector<int>{3});
}

TEST_F(GridClickTest, KeyFlagsReachTheCallbacksAndTheRightButtonSelectsNothing) {
    ExpectOk(driver.Click(2, 2));
    calls.clear();
    ExpectOk(driver.Click(5, 2, MK_CONTROL));
    // MK_CONTROL is 8, and calls holds down, hit and clicked at 0, 1 and 2. Control adds row 5 to
    // row 2, hence "sel 2" in the clicked line.
    EXPECT_EQ(calls[0], "down 5,2 8");
    EXPECT_EQ(calls[2], "clicked 5,2 8 sel 2");
    // The right and middle buttons, alone or with keys, in the body and on a
    // heading: only the hit callback hears of them.
    for (UINT flags : {MK_RBUTTON, MK_RBUTTON | MK_CONTROL, MK_MBUTTON, MK_MBUTTON | MK_SHIFT}) {
        for (int row : {7, 0}) {
            calls.clear();
            ExpectOk(driver.Click(row, 1, flags));
            const std::string hit = row == 0 ? "4" : "16";
            // Comparing the whole list, not just one entry, proves that neither down nor clicked
            // ran. "sel 2" counts rows 2 and 5, left by the two left clicks above.
            EXPECT_EQ(calls,
                      (std::vector<std::string>{"hit " + Cell(row, 1) + " " + Cell(row, 1) + " " +
                                                std::to_string(flags) + " " + hit + " sel 2"}));
        }
    }
    EXPECT_EQ(Selected(), (std::vector<int>{2, 5}));
    int row = 0, col = 0;
    grid.GetCurrentCell(row, col);
    // The current cell stays where the last left click put it, although the other buttons were
    // pressed in rows 7 and 0 of column 1.
    EXPECT_EQ(Cell(row, col), "5,2");
}

TEST_F(GridClickTest, ARefusalEndsTheClickWhereItIsGiven) {
    ExpectOk(driver.Click(2, 2));
    calls.clear();
    // A zero from the down callback stops the click before hit and clicked, and row 2 stays
    // selected. The driver still reports success, since a page's refusal is not a failure to
    // click.
    downAnswer = 0;
    ExpectOk(driver.Click(4, 2));
    EXPECT_EQ(calls, std::vector<std::string>{"down 4,2 0"});
    EXPECT_EQ(Selected(), std::vector<int>{2});

    calls.clear();
    downAnswer = 1;
    hitAnswer = 0;
    ExpectOk(driver.Click(4, 2));
    // Down and hit have both run. The refusal comes from hit, before the selection and the current
    // cell change, so both remain on row 2.
    EXPECT_EQ(calls.size(), 2u); // no clicked
    EXPECT_EQ(Selected(), std::vector<int>{2});
    int row = 0, col = 0;
    grid.GetCurrentCell(row, col);
    EXPECT_EQ(row, 2);
}

TEST_F(GridClickTest, ADragPassesBothCellsAndSelectsTheRowsBetween) {
    ExpectOk(driver.Drag(6, 2, 3, 3));
    // The hit callback gets the pressed cell first and the released one second, even when the drag
    // goes upwards. Its last number is 48 here, against 16 for a click.
    EXPECT_EQ(calls[1], "hit 6,2 3,3 0 48 sel 0");
    // The clicked callback names the cell of the release. Rows 3 to 6 make four, whichever end the
    // drag began at.
    EXPECT_EQ(calls[2], "clicked 3,3 0 sel 4");
    EXPECT_EQ(Selected(), (std::vector<int>{3, 4, 5, 6}));
}

TEST_F(GridClickTest, ClicksOnJoinedCellsActOnTheTopLeftCell) {
    // The arguments are first row, first column, last row, last column, so this joins 3,1 and 4,1.
    // The next block is refused because it also claims 4,1, and the one after because it reaches
    // row 11 of 10.
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 1, 4, 1));
    EXPECT_FALSE(grid.SetCoveredCellsRowCol(4, 1, 5, 2));  // overlaps
    EXPECT_FALSE(grid.SetCoveredCellsRowCol(9, 1, 11, 1)); // outside
    ExpectOk(driver.Click(4, 1));
    EXPECT_EQ(calls[0], "down 3,1 0");
    // Only a cell hidden by the block counts as covered; the top-left cell, which stands for the
    // block, does not.
    EXPECT_TRUE(grid.IsCoveredCell(4, 1));
    EXPECT_FALSE(grid.IsCoveredCell(3, 1));
    // A deleted row above moves the block; one losing a row goes.
    grid.DeleteRows(1, 1);
    // The block was on rows 3 and 4 and is now on 2 and 3, so its hidden cell is 3,1. Deleting row
    // 2 next takes the block's top row, and the block is dropped, not shrunk to one cell.
    EXPECT_TRUE(grid.IsCoveredCell(3, 1));
    grid.DeleteRows(2, 2);
    EXPECT_FALSE(grid.IsCoveredCell(3, 1));
    EXPECT_TRUE(grid.GetCovers().empty());
}

// Sequences of clicks (row, flags) and the selection each leaves.
TEST_F(GridTest, ClickSelectionFollowsCtrlAndShiftAsInAList) {
    Fill(10);
    struct Case {
        const char* name;
        std::vector<std::pair<int, UINT>> clicks;
        std::vector<int> selected;
        bool singleSelect = false;
    };
    // The anchor is the last row clicked without shift. After 4, shift+7 gives 4 to 7, and shift+2
    // then spans from 4 again, giving 2 to 4. In the ctrl+shift case ctrl+5 moves the anchor to 5,
    // so 5 to 7 join row 1.
    const Case cases[] = {
        {"plain click selects that row alone", {{3, 0}, {5, 0}}, {5}},
        {"ctrl adds", {{3, 0}, {5, MK_CONTROL}, {1, MK_CONTROL}}, {1, 3, 5}},
        {"ctrl toggles off", {{3, 0}, {5, MK_CONTROL}, {3, MK_CONTROL}}, {5}},
        {"shift spans from the anchor", {{4, 0}, {7, MK_SHIFT}}, {4, 5, 6, 7}},
        {"shift replaces the span", {{4, 0}, {7, MK_SHIFT}, {2, MK_SHIFT}}, {2, 3, 4}},
        {"ctrl+shift adds a span",
         {{1, 0}, {5, MK_CONTROL}, {7, MK_CONTROL | MK_SHIFT}},
         {1, 5, 6, 7}},
        {"single-select ignores ctrl", {{3, 0}, {5, MK_CONTROL}}, {5}, true},
    };
    for (const Case& c : cases) {
        grid.SetSingleSelectMode(c.singleSelect ? 1 : 0);
        // The cases share one grid, so each must begin with nothing selected; its first click is
        // plain and sets a new anchor.
        grid.SelectAllItems(0);
        for (auto [row, flags] : c.clicks) {
            ExpectOk(driver.Click(row, 2, flags));
        }
        EXPECT_EQ(Selected(), c.selected) << c.name;
        // The count is checked apart from the list, so that a count which drifts from the selected
        // cells is noticed.
        EXPECT_EQ(grid.GetSelectedRowCount(), static_cast<int>(c.selected.size())) << c.name;
    }
}

TEST_F(GridTest, SelectStartsFromAnEmptySelectionWithClicksOnTheSecondColumn) {
    Fill(10);
    grid.SetLButtonClickedFunc([this](CKtGridCtrl&, int r, int c, UINT flags, CPoint) {
        calls.push_back(Cell(r, c) + " " + std::to_string(flags));
        return 1;
    });
    // Everything is selected first, so rows 1, 4 and 7 can be the result only if Select drops the
    // old selection.
    grid.SelectAllItems(1);
    ExpectOk(driver.Select({7, 1, 4}));
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4, 7}));
    // The rows are clicked in rising order, not as given: a plain click on 1 replaces the
    // selection, then control clicks (8) add 4 and 7.
    EXPECT_EQ(calls, (std::vector<std::string>{"1,2 0", "4,2 8", "7,2 8"}));
    EXPECT_FALSE(driver.Select({2, 11}).ok);
    EXPECT_EQ(Selected(), (std::vector<int>{1, 4, 7})); // refused before any click
}

TEST_F(GridTest, WholeRowAndCellSelectionAreBothSeen) {
    Fill(5);
    // Column -1 stands for the whole row, both when selecting and when asking.
    grid.SetItemSelected(2, -1, 1);
    grid.SetItemRangeSelected(4, 1, 5, 2, 1); // two cells of rows 4 and 5
    // Asked about the whole row, the grid says yes as soon as one cell is selected; asked about
    // column 3, it answers for that cell alone.
    EXPECT_TRUE(grid.IsItemSelected(4, -1));
    EXPECT_TRUE(grid.IsItemSelected(4, 2));
    EXPECT_FALSE(grid.IsItemSelected(4, 3));
    // The 99 must be gone afterwards: the call replaces the contents of the vector and does not
    // append.
    std::vector<int> rows{99};
    EXPECT_EQ(grid.GetSelectedRows(rows, 1, 1), 3);
    EXPECT_EQ(rows, (std::vector<int>{2, 4, 5}));
    EXPECT_EQ(grid.GetSelectedRows(rows, 0, 1), 1); // whole rows only
    EXPECT_EQ(rows, std::vector<int>{2});
    grid.SetItemSelected(2, -1, 0);
    grid.SetItemSelected(4, 1, 0);
    // Row 4 lost cell 1 but still has cell 2 selected, so it still counts as a selected row.
    EXPECT_EQ(Selected(), (std::vector<int>{4, 5}));
    grid.SelectAllItems(0);
    EXPECT_EQ(grid.GetSelectedRowCount(), 0);
    EXPECT_TRUE(Selected().empty());
}

// Thirty rows in pages of ten put the last possible top row at 30 - 10 + 1 = 21, which the
// scrolling tests rely on.
class GridKeyTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Fill(30);
        grid.SetVisibleRowCount(10);
        grid.SetNavigationFunc(
            [this](CKtGridCtrl&, UINT vk, int r, int c) {
                calls.push_back("nav " + std::to_string(vk) + " " + Cell(r, c));
                return navAnswer;
            },
            1);
        // Both the row passed in and the grid's own top row are recorded; equal numbers show that
        // the grid has already scrolled when the callback hears of it.
        grid.SetVScrollFunc([this](CKtGridCtrl& g, int top) {
            calls.push_back("scroll " + std::to_string(top) + " " + std::to_string(g.GetTopRow()));
            return 0;
        });
    }
    std::string Current() const {
        int row = 0, col = 0;
        grid.GetCurrentCell(row, col);
        return Cell(row, col);
    }
    int navAnswer = 1;
};

TEST_F(GridKeyTest, KeysAskTheNavigationCallbackThenMoveAndSelectTheRow) {
    ExpectOk(driver.Click(2, 3));
    ExpectOk(driver.Key("down"));
    // The callback gets the cell being left, 2,3, not the one being entered; 40 is VK_DOWN.
    EXPECT_EQ(calls.back(), "nav 40 2,3");
    EXPECT_EQ(Current(), "3,3");
    EXPECT_EQ(Selected(), std::vector<int>{3});
    ExpectOk(driver.Key("tab")); // last column: first column of the next row
    EXPECT_EQ(Current(), "4,1");
    ExpectOk(driver.Key("left")); // first column: no move
    EXPECT_EQ(Current(), "4,1");
    ExpectOk(driver.Key("right"));
    // Right goes from 4,1 to 4,2, and enter then moves down a row in the same column.
    ExpectOk(driver.Key("enter"));
    EXPECT_EQ(Current(), "5,2");
    // A zero from the callback blocks the move: the key is still recorded, but the current cell
    // stays at 5,2.
    navAnswer = 0;
    ExpectOk(driver.Key("up"));
    EXPECT_EQ(calls.back(), "nav 38 5,2");
    EXPECT_EQ(Current(), "5,2");
    EXPECT_FALSE(driver.Key("pgdn").ok);
}

TEST_F(GridKeyTest, UpOnTheFirstRowIsOfferedToTheCallbackAndGoesNowhere) {
    ExpectOk(driver.Click(1, 2));
    ExpectOk(driver.Key("up"));
    EXPECT_EQ(calls.back(), "nav 38 1,2");
    EXPECT_EQ(Current(), "1,2");
}

TEST_F(GridKeyTest, UserScrollingTellsTheCallbackButProgramScrollingDoesNot) {
    ExpectOk(driver.Scroll(5));
    EXPECT_EQ(calls, std::vector<std::string>{"scroll 5 5"});
    ExpectOk(driver.Scroll(28)); // past the last page: stops at 21
    EXPECT_EQ(calls.back(), "scroll 21 21");
    calls.clear();
    grid.SetTopRow(1);
    // Row 30 comes into view with the top row at 21, as after the user's scroll, but calls stays
    // empty because the program asked for it.
    grid.ScrollItemIntoView(30);
    EXPECT_EQ(grid.GetTopRow(), 21);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(driver.Scroll(0).ok);
}

TEST_F(GridKeyTest, AKeyMovePastThePageScrollsAsTheUserWould) {
    ExpectOk(driver.Click(10, 2));
    calls.clear();
    ExpectOk(driver.Key("down"));
    // Rows 1 to 10 are in view, so moving to row 11 needs the top row at 2. The navigation
    // callback is asked first, since a refusal would leave nothing to scroll for.
    EXPECT_EQ(calls, (std::vector<std::string>{"nav 40 10,2", "scroll 2 2"}));
    EXPECT_EQ(grid.GetTopRow(), 2);
}

TEST_F(GridKeyTest, AKeyWithoutACurrentCellIsRefusedByTheDriver) {
    const auto result = driver.Key("down");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("no current cell"), std::string::npos);
}

TEST_F(GridTest, LosingTheFocusCommitsTheEditorAndTellsTheCallback) {
    Fill(3);
    CTestWindow other;
    ASSERT_TRUE(other.Make());
    CWnd* seen = nullptr;
    grid.SetOnKillFocusFunc([&](CKtGridCtrl& g, CWnd* newFocus) {
        // The typed text must be committed before this callback runs, so a page can read the
        // finished cell from it.
        seen = newFocus;
        EXPECT_FALSE(g.IsEditing());
    });
    ASSERT_TRUE(grid.UserBeginEdit(2, 3));
    grid.UserTypeText("77");
    other.SetFocus();
    EXPECT_EQ(seen, &other);
    EXPECT_EQ(grid.GetItemString(2, 3), "77");
}

TEST_F(GridKeyTest, MovesStepOverJoinedBlocks) {
    // The block takes rows 3 and 4 of columns 1 and 2, so a move down or right from 3,1 has a
    // hidden cell next to it and must go on to the first cell beyond.
    ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 1, 4, 2));
    ExpectOk(driver.Click(2, 1));
    ExpectOk(driver.Key("down"));
    EXPECT_EQ(Current(), "3,1");
    ExpectOk(driver.Key("down")); // row 4 is inside the block
    EXPECT_EQ(Current(), "5,1");
    ExpectOk(driver.Click(4, 2)); // acts on the block's top-left cell
    EXPECT_EQ(Current(), "3,1");
    ExpectOk(driver.Key("right"));
    EXPECT_EQ(Current(), "3,3");
}

// A page sorting from its clicked callback, as the net pages do on a heading
// click: the direction flips on each click and rows keep their records.
TEST_F(GridTest, AHeadingClickSortsThroughThePagesCallback) {
    Fill(6);
    int records[6] = {};
    for (int r = 1; r <= 6; ++r) {
        grid.SetItemUserData(r, &records[r - 1]);
    }
    // The callback flips this before sorting, so the first heading click sorts with 0, which is
    // rising, and the second with 1.
    int direction = 1;
    grid.SetLButtonClickedFunc([&](CKtGridCtrl& g, int row, int col, UINT, CPoint) {
        // The click on row 3 below also comes through here and must not sort.
        if (row == 0) {
            direction = 1 - direction;
            g.ClearSortInfoArray();
            g.SetSortInfoArrayKey(col, GRID_SORT_NUMERIC_NOCASE, direction, 0);
            // Column 2 settles ties in the clicked column. Without it the order of NET1, NET3 and
            // NET5 would not follow from the keys.
            g.SetSortInfoArrayKey(2, GRID_SORT_NUMERIC_NOCASE, direction, 0);
            g.MultiKeySortItems();
        }
        return 1;
    });
    ExpectOk(driver.Click(3, 2)); // NET3 selected
    ExpectOk(driver.ClickHeader(1));
    auto names = [&] {
        std::string out;
        for (int r = 1; r <= grid.GetRowCount(); ++r) {
            out += grid.GetItemString(r, 2) + " ";
        }
        return out;
    };
    EXPECT_EQ(names(), "NET1 NET3 NET5 NET2 NET4 NET6 ");
    // The selection goes with the row, not the position: NET3 is second after the first sort and
    // fifth after the second.
    EXPECT_EQ(Selected(), std::vector<int>{2});
    ExpectOk(driver.ClickHeader(1));
    EXPECT_EQ(names(), "NET6 NET4 NET2 NET5 NET3 NET1 ");
    EXPECT_EQ(Selected(), std::vector<int>{5});
    for (int r = 1; r <= 6; ++r) {
        const int net = std::stoi(grid.GetItemString(r, 2).substr(3));
        // NET4 must still hold the address of records[3], wherever the two sorts have put it.
        EXPECT_EQ(grid.GetItemUserData(r), &records[net - 1]);
    }
}

TEST_F(GridTest, ThePageOfRowsFollowsTheWindowHeight) {
    Fill(50);
    EXPECT_EQ(grid.GetVisibleRowCount(), 20); // created without a rectangle
    // Ten row heights and five spare pixels: the part row is not counted and the heading takes
    // one, leaving 9. Row 30 as the last in view then gives a top row of 30 - 9 + 1 = 22.
    grid.MoveWindow(CRect{0, 0, 300, 10 * CKtGridCtrl::kRowHeight + 5});
    EXPECT_EQ(grid.GetVisibleRowCount(), 9); // the heading row takes one
    grid.ScrollItemIntoView(30);
    EXPECT_EQ(grid.GetTopRow(), 22);
}
