// Content, user data, sorting, searching, layout and what views are told.
#include <algorithm>
#include <functional>
#include <set>

#include "GridTestSupport.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

using namespace grid_test;

// SetItem answers with the row it wrote to, or -1 when the cell cannot exist. Row -1 appends, a
// row past the end grows the grid up to it, and row 0 addresses the headings. Columns are not
// created on demand, so column 4 is refused.
TEST_F(GridTest, SetItemAppendsGrowsAndRefusesCellsThatCannotExist) {
    EXPECT_EQ(grid.SetItem("a", -1, 1), 1);
    EXPECT_EQ(grid.SetItem("b", -1, 2), 2);
    EXPECT_EQ(grid.SetItem("e", 5, 3), 5); // rows 3 and 4 come empty
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(grid.GetItemString(4, 3), "");
    EXPECT_EQ(grid.SetItem("x", 2, 4), -1); // no column 4
    EXPECT_EQ(grid.SetItem("x", -2, 1), -1);
    EXPECT_EQ(grid.SetItem(" Heading", 0, 2), 0);
    EXPECT_EQ(grid.GetItemString(0, 2), " Heading");
    // A heading can be read as text but has no item behind it, so callers of GetItem must expect
    // null for row 0.
    EXPECT_EQ(grid.GetItem(0, 2), nullptr);
    EXPECT_EQ(grid.GetItemString(9, 9), "");
    // Null covers two cases: row 3 exists but was given no data, and row 99 does not exist. The
    // setter does report a missing row, with false for row 6 of 5.
    EXPECT_EQ(grid.GetItemUserData(3), nullptr);
    EXPECT_EQ(grid.GetItemUserData(99), nullptr);
    EXPECT_FALSE(grid.SetItemUserData(6, this));
    EXPECT_EQ(grid.AddRow(2), 2); // inserted: the old row 2 moves down
    EXPECT_EQ(grid.GetItemString(3, 2), "b");
}

TEST(GridHeadings, InsertColumnsTakesHeadingsFromTheStringTableInTheCurrentLanguage) {
    const platform::Language before = platform::CurrentLanguage();
    const struct {
        platform::Language language;
        std::vector<std::string> headings;
    } cases[] = {
        {platform::Language::English, {" Net Class", " Net Name", " Topology", " Ordered"}},
        {platform::Language::Japanese,
         {" ネットクラス", " ネット名", " トポロジー", " 順序付け済み"}},
    };
    for (const auto& c : cases) {
        platform::SetLanguage(c.language);
        // Each language gets a fresh grid, so no heading can be left over from the round before.
        CKtGridCtrl grid;
        grid.InsertColumns(4, 126);
        ASSERT_EQ(grid.GetColCount(), 4);
        std::vector<std::string> headings;
        for (int col = 1; col <= 4; ++col) {
            headings.push_back(grid.GetItemString(0, col));
        }
        EXPECT_EQ(headings, c.headings);
    }
    // The language belongs to the whole process; without this the tests that follow would run in
    // Japanese, the last case.
    platform::SetLanguage(before);
}

// The callback receives the row number from before the deletion together with the pointer. It runs
// after the rows have left the grid: 6 rows less rows 2 and 3 give the 4 checked inside it.
TEST_F(GridTest, DeletingRowsHandsTheirDataToTheDeleteCallbackOnce) {
    Fill(6);
    int data[6] = {};
    for (int r = 1; r <= 5; ++r) { // row 6 has none
        grid.SetItemUserData(r, &data[r - 1]);
    }
    std::vector<std::pair<int, void*>> freed;
    grid.SetDeleteUserDataFunc([&](CKtGridCtrl& g, int row, void* d) {
        freed.emplace_back(row, d);
        EXPECT_EQ(g.GetRowCount(), 4); // the rows are gone when it runs
    });
    grid.SelectAllItems(1);
    EXPECT_EQ(grid.DeleteRows(2, 3), 2);
    EXPECT_EQ(freed, (std::vector<std::pair<int, void*>>{{2, &data[1]}, {3, &data[2]}}));
    // Old row 4 is now row 2 and has brought its pointer along.
    EXPECT_EQ(grid.GetItemUserData(2), &data[3]);
    EXPECT_EQ(grid.GetSelectedRowCount(), 4);
    freed.clear();
    // The first callback expects 4 remaining rows, which would fail once the grid is emptied, so a
    // plain recorder takes its place.
    grid.SetDeleteUserDataFunc([&](CKtGridCtrl&, int row, void* d) { freed.emplace_back(row, d); });
    // Bounds of -1 take all rows. Four go but three callbacks come, because old row 6 never had
    // data.
    EXPECT_EQ(grid.DeleteRows(-1, -1), 4);
    EXPECT_EQ(freed.size(), 3u);
    EXPECT_EQ(grid.GetRowCount(), 0);
    EXPECT_EQ(grid.GetSelectedRowCount(), 0);
}

// The inner block ends the grid's life so that the count can be read afterwards. The grid hands
// the pointer over and the callback deletes it; freed is declared outside because the callback
// still writes to it while the grid is being destroyed.
TEST(GridLifetime, RowsStillHoldingDataAreHandedBackWhenTheGridGoes) {
    int freed = 0;
    {
        CKtGridCtrl grid;
        grid.AddColumn("a");
        grid.SetItem("x", 2, 1);
        grid.SetItemUserData(1, new int(1));
        grid.SetDeleteUserDataFunc([&](CKtGridCtrl&, int, void* d) {
            delete static_cast<int*>(d);
            ++freed;
        });
    }
    EXPECT_EQ(freed, 1);
}

// After the text come the column (-1 for any), the row after which the search starts, a
// partial-match flag and a match-case flag. The result is a row number, or -1 for no match or a
// column that does not exist.
TEST_F(GridTest, FindStringAsThePagesCallIt) {
    Fill(12);
    // Row 9 becomes a lower-case twin of row 5, so a search starting after row 5 finds it or not
    // by the match-case flag alone.
    grid.SetItem("net5", 9, 2);
    EXPECT_EQ(grid.FindString("NET5", 2, 0, 0, 1), 5);
    EXPECT_EQ(grid.FindString("NET5", 2, 5, 0, 1), -1); // starts after row 5
    EXPECT_EQ(grid.FindString("NET5", 2, 5, 0, 0), 9);  // without case
    EXPECT_EQ(grid.FindString("NET1", 2, 1, 1, 1), 10); // partial: NET10
    EXPECT_EQ(grid.FindString("NET", 2, 0, 0, 1), -1);  // whole text only
    EXPECT_EQ(grid.FindString("110", -1, 0, 0, 1), 11); // any column
    EXPECT_EQ(grid.FindString("NET5", 7, 0, 0, 1), -1);
}

// Column 3 stores each row's starting number and the user data points at the matching record, so
// after a sort every row can be checked against where it began.
class GridSortTest : public GridTest {
protected:
    struct Net {
        const char* cls;
        const char* name;
    };
    void Load(const std::vector<Net>& nets) {
        // The rows must go first: they hold pointers into records, and assign may move its
        // storage.
        grid.DeleteRows(-1, -1);
        records.assign(nets.size(), 0);
        for (size_t i = 0; i < nets.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            grid.SetItem(nets[i].cls, row, 1);
            grid.SetItem(nets[i].name, row, 2);
            grid.SetItem(std::to_string(row), row, 3); // the original place
            grid.SetItemUserData(row, &records[i]);
        }
    }
    // Each row still carries its own texts and record.
    void ExpectRowsIntact() {
        for (int row = 1; row <= grid.GetRowCount(); ++row) {
            // A row showing 4 in column 3 must still hold the address of records[3].
            const int original = std::stoi(grid.GetItemString(row, 3));
            EXPECT_EQ(grid.GetItemUserData(row), &records[static_cast<size_t>(original - 1)]);
        }
    }
    // Joins the column from top to bottom with single blanks. An empty first cell therefore shows
    // as a leading blank and an empty last cell as a trailing one.
    std::string Column(int col) const {
        std::string out;
        for (int row = 1; row <= grid.GetRowCount(); ++row) {
            out += (row > 1 ? " " : "") + grid.GetItemString(row, col);
        }
        return out;
    }
    // The values are never read; the address of each element identifies one row.
    std::vector<int> records;
};

TEST_F(GridSortTest, TheSortIsStableAndRowsTakeTheirDataAlong) {
    Load({{"B", "n1"}, {"A", "n2"}, {"B", "n3"}, {"A", "n4"}, {"C", "n5"}, {"A", "n6"}});
    // Selection and current cell both start on n3, to show that they follow the row and not the
    // position.
    grid.SetItemSelected(3, -1, 1);
    ASSERT_TRUE(grid.SetCurrentCell(3, 2));
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(1, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_ASCENDING, 0);
    grid.MultiKeySortItems();
    EXPECT_EQ(Column(2), "n2 n4 n6 n1 n3 n5"); // equal classes keep their order
    ExpectRowsIntact();
    EXPECT_EQ(Selected(), std::vector<int>{5}); // n3 moved to row 5
    int row = 0, col = 0;
    grid.GetCurrentCell(row, col);
    EXPECT_EQ(row, 5);

    // Keys add up in the order they are set, so the old one has to be cleared. Class now leads and
    // name breaks ties: C gives n5, B gives n3 n1, A gives n6 n4 n2.
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(1, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_DESCENDING, 0);
    grid.SetSortInfoArrayKey(2, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_DESCENDING, 0);
    grid.MultiKeySortItems();
    EXPECT_EQ(Column(2), "n5 n3 n1 n6 n4 n2");
    ExpectRowsIntact();
}

TEST_F(GridSortTest, SortTypeOneComparesAsTheMeasureStringDoesAndTypeZeroByBytes) {
    Load({{"b", "NET10"}, {"A", "net2"}, {"a", "NET1"}, {"B", "Net3"}, {"", "x"}});
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(2, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_ASCENDING, 0);
    grid.MultiKeySortItems();
    // The expected order comes from CompareNumNoCase itself: no row may compare greater than the
    // one below it.
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        EXPECT_LE(CStringEx::CompareNumNoCase(grid.GetItemString(row, 2).c_str(),
                                              grid.GetItemString(row + 1, 2).c_str()),
                  0);
    }
    ExpectRowsIntact();

    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(1, GRID_SORT_TEXT, GRID_SORT_ASCENDING, 0);
    grid.MultiKeySortItems();
    // By bytes, capitals come before small letters and the empty text comes before both, hence the
    // leading blank.
    EXPECT_EQ(Column(1), " A B a b");
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(1, GRID_SORT_TEXT, GRID_SORT_ASCENDING, 1); // blanks last
    grid.MultiKeySortItems();
    EXPECT_EQ(Column(1), "A B a b ");
    ExpectRowsIntact();
}

TEST_F(GridSortTest, KeysOutsideTheGridAreIgnored) {
    Load({{"B", "n1"}, {"A", "n2"}, {"C", "n3"}});
    grid.ClearSortInfoArray();
    grid.SetSortInfoArrayKey(9, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_DESCENDING, 0);
    grid.SetSortInfoArrayKey(1, GRID_SORT_NUMERIC_NOCASE, GRID_SORT_ASCENDING, 0);
    grid.MultiKeySortItems();
    EXPECT_EQ(Column(2), "n2 n1 n3"); // sorted by the valid key that follows
    ExpectRowsIntact();
}

// Records what a view is told.
class CRecordingView : public IGridView {
public:
    void OnGridReset(CKtGridCtrl&) override { seen.push_back("reset"); }
    // Both corners are inclusive, so one changed cell reports the same corner twice.
    void OnCellsChanged(CKtGridCtrl&, int r1, int c1, int r2, int c2) override {
        seen.push_back("cells " + std::to_string(r1) + "," + std::to_string(c1) + "-" +
                       std::to_string(r2) + "," + std::to_string(c2));
    }
    void OnRowsInserted(CKtGridCtrl&, int first, int count) override {
        seen.push_back("inserted " + std::to_string(first) + "+" + std::to_string(count));
    }
    void OnRowsRemoved(CKtGridCtrl&, int first, int count) override {
        seen.push_back("removed " + std::to_string(first) + "+" + std::to_string(count));
    }
    // newRowOf is indexed by the old row and gives the new one. Entry 0 is skipped because rows
    // count from 1.
    void OnRowsMoved(CKtGridCtrl&, const std::vector<int>& newRowOf) override {
        std::string s = "moved";
        for (size_t i = 1; i < newRowOf.size(); ++i) {
            s += " " + std::to_string(newRowOf[i]);
        }
        seen.push_back(s);
    }
    void OnSelectionChanged(CKtGridCtrl&) override { seen.push_back("selection"); }
    void OnCurrentCellChanged(CKtGridCtrl&) override { seen.push_back("current"); }
    void OnTopRowChanged(CKtGridCtrl&) override { seen.push_back("top"); }
    void OnEditorChanged(CKtGridCtrl&) override { seen.push_back("editor"); }
    std::vector<std::string> seen;
};

TEST_F(GridTest, ViewsFollowEachChangeAndGetOneResetAfterALock) {
    Fill(3);
    CRecordingView view;
    // Added after Fill, so the filling is not recorded. The view is destroyed before the fixture's
    // grid and must be removed before this test ends.
    grid.AddGridView(&view);
    grid.SetItem("x", 2, 3);
    grid.AddRow();
    grid.DeleteRows(4, 4);
    grid.ClearSortInfoArray();
    // Descending by name turns NET1, NET2, NET3 around: old row 1 goes to 3, row 2 stays and row 3
    // goes to 1.
    grid.SetSortInfoArrayKey(2, 1, GRID_SORT_DESCENDING, 0);
    grid.MultiKeySortItems();
    EXPECT_EQ(view.seen, (std::vector<std::string>{"cells 2,3-2,3", "inserted 4+1", "removed 4+1",
                                                   "moved 3 2 1"}));
    view.seen.clear();

    // The lock is a state, not a counter. Each call returns the former state, and a nested user
    // has to restore that value instead of passing 0.
    const int old = grid.LockUpdate(1);
    EXPECT_EQ(old, 0);
    EXPECT_EQ(grid.LockUpdate(1), 1); // nested: the state is handed back
    grid.SetItem("y", 1, 1);
    grid.SelectAllItems(1);
    grid.LockUpdate(1);
    EXPECT_TRUE(view.seen.empty());
    // One call with the saved 0 ends the lock although it was set three times, and the changes
    // made meanwhile arrive as a single reset.
    grid.LockUpdate(old);
    EXPECT_EQ(view.seen, std::vector<std::string>{"reset"});

    view.seen.clear();
    // SetGridLock counts the other way round: 0 holds the notices back and 1 lets them through.
    grid.SetGridLock(0);
    grid.DeleteRows(-1, -1);
    Fill(2);
    EXPECT_TRUE(view.seen.empty());
    grid.SetGridLock(1);
    EXPECT_EQ(view.seen, std::vector<std::string>{"reset"});
    grid.SetGridLock(1); // nothing missed: nothing to tell
    EXPECT_EQ(view.seen.size(), 1u);
    grid.RemoveGridView(&view);
    grid.SetItem("z", 1, 1);
    EXPECT_EQ(view.seen.size(), 1u);
}

TEST_F(GridTest, FrozenColumnsStayInViewWhenScrollingSideways) {
    for (int i = 0; i < 5; ++i) {
        grid.AddColumn("p");
    }
    // Three fixture columns and five new ones make eight. With three frozen, the left column is
    // the first one that scrolls and is kept within 4 to 8: 1 becomes 4, 7 stays, 40 becomes 8.
    grid.SetFrozenCols(3, 0, 2, 0);
    EXPECT_EQ(grid.GetFrozenCols(), 3);
    EXPECT_EQ(grid.GetLeftCol(), 4);
    grid.SetLeftCol(1);
    EXPECT_EQ(grid.GetLeftCol(), 4);
    grid.SetLeftCol(7);
    EXPECT_EQ(grid.GetLeftCol(), 7);
    grid.SetLeftCol(40);
    EXPECT_EQ(grid.GetLeftCol(), 8);
}

TEST_F(GridTest, ColumnWidthsAreKeptForTheFrontEnd) {
    // Four percentages for three columns: the surplus 99 has no column to go to and does not
    // disturb the others.
    grid.SetAllColumnWidthPercentages({30, 30, 40, 99}, 1);
    // SetColumnWidth counts columns from 1 while GetColumns is indexed from 0, so column 2 is
    // element 1 below.
    grid.SetColumnWidth(2, 108);
    EXPECT_EQ(grid.GetColumns()[0].widthPercent, 30);
    EXPECT_EQ(grid.GetColumns()[1].widthPixels, 108);
    EXPECT_EQ(grid.GetColumns()[2].widthPercent, 40);
}

TEST_F(GridTest, ARowStampMovesWithEveryChangeOfTheRowAndOnlyThen) {
    Fill(4);
    std::set<uint64_t> seen;
    for (int r = 1; r <= 4; ++r) {
        ASSERT_TRUE(seen.insert(grid.GetRowStamp(r)).second) << "rows share a stamp";
    }
    EXPECT_EQ(grid.GetRowStamp(0), 0u);
    EXPECT_EQ(grid.GetRowStamp(5), 0u);

    // What reads the row, selects it or writes what it holds leaves it.
    const std::vector<std::pair<const char*, std::function<void()>>> unchanged = {
        {"same text", [&] { grid.SetItem("NET2", 2, 2); }},
        {"reads", [&] { (void)grid.GetItem(2, 2), (void)grid.GetCellFormat(2, 3); }},
        {"selection", [&] { grid.SetItemSelected(2, -1, 1), grid.SelectAllItems(0); }},
        {"current cell", [&] { grid.SetCurrentCell(2, 3); }},
        {"same user data", [&] { grid.SetItemUserData(2, nullptr); }},
        {"another row", [&] { grid.SetItem("other", 3, 2); }},
    };
    for (const auto& [what, step] : unchanged) {
        const uint64_t before = grid.GetRowStamp(2);
        step();
        EXPECT_EQ(grid.GetRowStamp(2), before) << what;
    }
    int data = 0;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"text", [&] { grid.SetItem("NET2b", 2, 2); }},
        {"read-only", [&] { grid.ItemEditReadOnly(2, 3, 1); }},
        {"a whole column's format", [&] { grid.ItemEditStaticControl(-1, 1, 1); }},
        {"joined cells", [&] { ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 1, 3, 1)); }},
        {"user data", [&] { grid.SetItemUserData(2, &data); }},
        {"typed",
         [&] {
             grid.ItemEditReadOnly(2, 3, 0);
             ASSERT_TRUE(grid.UserBeginEdit(2, 3));
             grid.UserTypeText("55");
             ASSERT_EQ(grid.UserCommitEdit(), GridCommitResult::Accepted);
         }},
        {"column added", [&] { grid.AddColumn(" More"); }},
        {"columns removed", [&] { grid.DeleteColumnsFrom(4); }},
    };
    for (const auto& [what, step] : changes) {
        step();
        EXPECT_TRUE(seen.insert(grid.GetRowStamp(2)).second) << what;
    }

    // A row keeps its stamp when rows move, so row 2 is another row then.
    const uint64_t second = grid.GetRowStamp(2);
    grid.AddRow(1);
    EXPECT_EQ(grid.GetRowStamp(3), second);
    EXPECT_TRUE(seen.insert(grid.GetRowStamp(1)).second) << "a new row";
    grid.DeleteRows(1, 1);
    EXPECT_EQ(grid.GetRowStamp(2), second);
}
