// A parallelism-rule table on a window with its three buttons, driven as a
// person would: commits with their messages, the order by size, New, Delete
// and Undo Last Delete, loading and saving through a real database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "pages/rules/ParallelRuleTable.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"
#include "support/MessageBoxTexts.h"

namespace {

using pages::CParallelRuleTable;
using pages::RuleLayer;

class CTestPage : public CWnd {
public:
    bool Make() { return CreateTopLevel(CRect{0, 0, 640, 480}); }
};

constexpr UINT kNew = 1060, kUndo = 1059, kDelete = 1058;

class RuleTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetLanguage(platform::Language::English);
        auto& host = app::HostState();
        host.ReadOnly = false;
        host.DefaultUnits = 3; // th
        host.DbBaseUnit = 0;   // nm
        platform::HeadlessMessageBoxes().Clear();
        ASSERT_TRUE(page.Make());
        for (UINT id : {kNew, kUndo, kDelete}) {
            ASSERT_TRUE(buttons.emplace_back(std::make_unique<CButton>())
                            ->Create("b", id, &page, CRect{0, 0, 20, 20}));
        }
        ASSERT_TRUE(table.Create(1056, &page, {kNew, kUndo, kDelete}, [this] { ++marks; }));
        ASSERT_EQ(db.NewDatabase(0), zdb::kOk);
    }
    void TearDown() override { platform::HeadlessMessageBoxes().Clear(); }

    CKtGridCtrl& grid() { return table.Grid(); }

    // Types a rule into the current row as a person would (a click on the
    // row, both cells typed) and commits it with Enter.
    int TypeRule(int row, const std::string& gap, const std::string& length) {
        grid().UserClick(row, 1, 0);
        grid().UserBeginEdit(row, 1);
        grid().UserTypeText(gap);
        grid().UserCommitEdit();
        grid().UserBeginEdit(row, 2);
        grid().UserTypeText(length);
        grid().UserCommitEdit();
        return table.CommitRuleRow(table.GetCurrentRow());
    }
    int AddRule(const std::string& gap, const std::string& length) {
        table.New();
        return TypeRule(table.GetCurrentRow(), gap, length);
    }

    std::vector<std::string> Messages() { return testing_support::TakeMessageBoxTexts(); }
    std::vector<std::string> Gaps() {
        std::vector<std::string> gaps;
        for (int row = 1; row <= grid().GetRowCount(); ++row) {
            gaps.push_back(grid().GetItemString(row, 1));
        }
        return gaps;
    }
    bool Enabled(UINT id) { return page.GetDlgItem(id)->IsWindowEnabled(); }

    CTestPage page;
    std::vector<std::unique_ptr<CButton>> buttons;
    CParallelRuleTable table{RuleLayer::Same};
    CZuzOroriDB db;
    int marks = 0;
};

const std::string k149 = "The specified edge to edge gap value has already been defined.";
const std::string k150 =
    "The maximum parallel length value is invalid for the specified edge to edge gap value.";

TEST_F(RuleTableTest, LengthsMustGrowWithTheGap) {
    ASSERT_EQ(1, AddRule("5", "100"));
    ASSERT_EQ(1, AddRule("10", "300"));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(2u, table.Index().Size());

    struct Case {
        const char* gap;
        const char* length;
        int accepted;
        std::string message;
        int currentCol;
    };
    const Case cases[] = {
        {"7", "50", 0, k150, 2},  // not above the smaller gap's length
        {"7", "300", 0, k150, 2}, // not below the greater gap's length
        {"7", "100", 0, k150, 2}, // equal lengths do not grow
        {"5", "150", 0, k149, 1}, // the same gap twice
        {"5 th", "150", 0, k149, 1}, {"7", "200", 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gap) + " / " + c.length);
        table.New();
        const int accepted = TypeRule(table.GetCurrentRow(), c.gap, c.length);
        EXPECT_EQ(c.accepted, accepted);
        const int row = table.GetCurrentRow();
        if (!accepted) {
            EXPECT_EQ(std::vector<std::string>{c.message}, Messages());
            int r = 0, col = 0;
            ASSERT_TRUE(grid().GetCurrentCell(r, col));
            EXPECT_EQ(row, r) << "the user stays on the refused row";
            EXPECT_EQ(c.currentCol, col);
            EXPECT_EQ(2u, table.Index().Size()) << "a refused rule stays out of the index";
            // Leaving the row by a click is refused as well, silently no more.
            const int other = row == 1 ? 2 : 1;
            EXPECT_FALSE(grid().UserClick(other, 1, 0));
            EXPECT_EQ(std::vector<std::string>{c.message}, Messages());
            EXPECT_EQ(row, table.GetCurrentRow());
            table.Delete();
        } else {
            EXPECT_TRUE(Messages().empty());
        }
    }
    EXPECT_EQ(3u, table.Index().Size());
    // The bare numbers took the default unit, which the cells now show, and
    // the rows stand by gap.
    EXPECT_EQ((std::vector<std::string>{"5 th", "7 th", "10 th"}), Gaps());
}

TEST_F(RuleTableTest, GapsAndLengthsCompareBySizeWhateverTheUnit) {
    ASSERT_EQ(1, AddRule("1 mm", "100 th"));
    // 5 th is 0.127 mm: the smaller gap, so its length must be below 100 th.
    ASSERT_EQ(0, AddRule("5 th", "200 th"));
    EXPECT_EQ(std::vector<std::string>{k150}, Messages());
    table.Delete();
    ASSERT_EQ(1, AddRule("5 th", "2 mm")); // 78.7 th
    EXPECT_EQ((std::vector<std::string>{"5 th", "1 mm"}), Gaps());
    // 39.37 th and 1 mm are different gaps; 1000 um is the same gap as 1 mm.
    ASSERT_EQ(0, AddRule("1000 um", "300 th"));
    EXPECT_EQ(std::vector<std::string>{k149}, Messages());
}

TEST_F(RuleTableTest, UnreadableAndHalfTypedRowsSayWhatIsWrong) {
    ASSERT_EQ(0, AddRule("wide", "100"));
    EXPECT_EQ(std::vector<std::string>{platform::LoadString(pages::IDS_INVALID_GAP)}, Messages());
    table.Delete();
    ASSERT_EQ(0, AddRule("5", "short"));
    EXPECT_EQ(std::vector<std::string>{platform::LoadString(pages::IDS_INVALID_PARALLEL_LENGTH)},
              Messages());
    table.Delete();
    // A rule half typed takes the user to its empty cell, without a message.
    ASSERT_EQ(0, AddRule("5", ""));
    EXPECT_TRUE(Messages().empty());
    int row = 0, col = 0;
    grid().GetCurrentCell(row, col);
    EXPECT_EQ(2, col);
    table.Delete();
    ASSERT_EQ(0, AddRule("", "100"));
    EXPECT_TRUE(Messages().empty());
    grid().GetCurrentCell(row, col);
    EXPECT_EQ(1, col);
    table.Delete();
    ASSERT_EQ(0, AddRule("5", "100000"));
    EXPECT_EQ(std::vector<std::string>{"Length value too large"}, Messages()) << "2.54 m in nm";
    table.Delete();
    ASSERT_EQ(0, AddRule("-5", "100")) << "a same-layer gap is a distance";
    Messages();
    table.Delete();
    // A row left empty is no rule and holds nobody up.
    table.New();
    EXPECT_EQ(1, table.CommitRuleRow(table.GetCurrentRow()));
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0u, table.Index().Size());
}

TEST_F(RuleTableTest, AdjacentLayerGapsMayBeNegative) {
    CParallelRuleTable adjacent(RuleLayer::Adjacent);
    ASSERT_TRUE(adjacent.Create(1057, &page, {}, [] {}));
    adjacent.New();
    CKtGridCtrl& g = adjacent.Grid();
    g.SetItem("-2", 1, 1);
    g.SetItem("10", 1, 2);
    EXPECT_EQ(1, adjacent.CommitRuleRow(1));
    EXPECT_EQ(1u, adjacent.Index().Size());
}

TEST_F(RuleTableTest, DeleteAndUndoLastDelete) {
    EXPECT_TRUE(Enabled(kNew));
    EXPECT_FALSE(Enabled(kUndo));
    EXPECT_FALSE(Enabled(kDelete));
    ASSERT_EQ(1, AddRule("5", "100"));
    ASSERT_EQ(1, AddRule("10", "300"));
    ASSERT_EQ(1, AddRule("20", "400"));
    EXPECT_TRUE(Enabled(kDelete));

    grid().UserClick(2, 1, 0);
    ASSERT_EQ(2, table.GetCurrentRow());
    table.Delete();
    EXPECT_EQ((std::vector<std::string>{"5 th", "20 th"}), Gaps());
    EXPECT_EQ(2, table.GetCurrentRow()) << "the row that took its place";
    EXPECT_TRUE(Enabled(kUndo));
    EXPECT_TRUE(Enabled(kDelete));
    EXPECT_EQ(2u, table.Index().Size());

    table.UndoLastDelete();
    EXPECT_EQ((std::vector<std::string>{"5 th", "10 th", "20 th"}), Gaps())
        << "back in its sorted place";
    EXPECT_EQ(2, table.GetCurrentRow());
    EXPECT_FALSE(Enabled(kUndo));
    EXPECT_FALSE(table.HasUndo());
    EXPECT_EQ(1, table.CommitRuleRow(2));
    EXPECT_EQ(3u, table.Index().Size()) << "indexed again by its commit";

    // Two deletes: only the second can come back.
    grid().UserClick(1, 1, 0);
    table.Delete(); // 5
    table.Delete(); // 10, now in row 1
    EXPECT_EQ((std::vector<std::string>{"20 th"}), Gaps());
    table.UndoLastDelete();
    EXPECT_EQ((std::vector<std::string>{"10 th", "20 th"}), Gaps());
    table.UndoLastDelete(); // nothing left to restore
    EXPECT_EQ(2, grid().GetRowCount());

    // Deleting the last row leaves no current row.
    grid().UserClick(2, 1, 0);
    table.Delete();
    EXPECT_EQ(0, table.GetCurrentRow());
    EXPECT_FALSE(Enabled(kDelete));
    table.Delete(); // no current row: nothing
    EXPECT_EQ(1, grid().GetRowCount());
}

TEST_F(RuleTableTest, ALockedTableOffersNothing) {
    ASSERT_EQ(1, AddRule("5", "100"));
    table.SetLocked(true);
    EXPECT_FALSE(Enabled(kNew));
    EXPECT_FALSE(Enabled(kDelete));
    EXPECT_FALSE(grid().IsCellEditable(1, 1));
    grid().UserClick(1, 1, 0);
    EXPECT_FALSE(Enabled(kDelete));
    table.New();
    table.Delete();
    EXPECT_EQ(1, grid().GetRowCount());
}

TEST_F(RuleTableTest, KeysCommitAndMoveFromWhereTheRowWentTo) {
    ASSERT_EQ(1, AddRule("5", "100"));
    ASSERT_EQ(1, AddRule("10", "300"));
    ASSERT_EQ(1, AddRule("20", "400"));
    // Row 1 edited to a gap between 10 and 20: Enter commits it, it moves to
    // row 2, and the move goes on to row 3 from there.
    grid().UserClick(1, 1, 0);
    grid().UserBeginEdit(1, 1);
    grid().UserTypeText("15");
    grid().UserCommitEdit();
    grid().UserBeginEdit(1, 2);
    grid().UserTypeText("350");
    grid().UserKey(VK_RETURN);
    EXPECT_EQ((std::vector<std::string>{"10 th", "15 th", "20 th"}), Gaps());
    EXPECT_EQ("350 th", grid().GetItemString(2, 2)) << "the open edit was taken in";
    EXPECT_EQ(3, table.GetCurrentRow());
    int row = 0, col = 0;
    grid().GetCurrentCell(row, col);
    EXPECT_EQ(3, row);
    // Down on the last row and Up on the first go nowhere.
    EXPECT_FALSE(grid().UserKey(VK_DOWN));
    // An invalid row keeps the user on it.
    grid().SetItem("12", 3, 1);
    EXPECT_FALSE(grid().UserKey(VK_UP));
    EXPECT_EQ(std::vector<std::string>{k150}, Messages());
    grid().GetCurrentCell(row, col);
    EXPECT_EQ((std::vector<std::string>{"10 th", "12 th", "15 th"}), Gaps());
    EXPECT_EQ(2, row) << "on the refused row, sorted into its place";
    EXPECT_EQ(2, col);
}

TEST_F(RuleTableTest, AClickGoesToTheRuleClickedEvenWhenTheCommitMovesRows) {
    ASSERT_EQ(1, AddRule("5", "100"));
    ASSERT_EQ(1, AddRule("10", "300"));
    ASSERT_EQ(1, AddRule("20", "400"));
    grid().UserClick(1, 1, 0);
    grid().SetItem("30", 1, 1);
    grid().SetItem("500", 1, 2);
    // The click on "20" (row 3): the commit moves "30" below it.
    grid().UserClick(3, 1, 0);
    EXPECT_EQ((std::vector<std::string>{"10 th", "20 th", "30 th"}), Gaps());
    EXPECT_EQ(2, table.GetCurrentRow());
    std::vector<int> selected;
    grid().GetSelectedRows(selected);
    EXPECT_EQ(std::vector<int>{2}, selected);
}

TEST_F(RuleTableTest, LoadShowsStoredRulesAndSaveWritesTheRows) {
    CZuzOroriDBParallelRulesSameNet rule;
    db.NewParallelRulesSameNet(rule, 127000, 2540000, 3);  // 5 th, 100 th
    db.NewParallelRulesSameNet(rule, 1000000, 5000000, 1); // 1 mm, 5 mm
    table.Load(db, 0);
    EXPECT_EQ((std::vector<std::string>{"5 th", "1 mm"}), Gaps());
    EXPECT_EQ("100 th", grid().GetItemString(1, 2));
    EXPECT_EQ(2u, table.Index().Size());
    EXPECT_FALSE(table.HasUnsavedEdits());
    EXPECT_EQ(0, marks);

    // Stored rules are checked against: a gap of 0.127 mm is taken.
    ASSERT_EQ(0, AddRule("0.127 mm", "1"));
    EXPECT_EQ(std::vector<std::string>{k149}, Messages());
    EXPECT_TRUE(table.HasUnsavedEdits());
    table.Delete();

    ASSERT_EQ(1, AddRule("2", "1 mm")); // bare: th
    table.New();                        // an empty row is not saved
    CParallelRuleTable adjacent(RuleLayer::Adjacent);
    ASSERT_TRUE(adjacent.Create(1057, &page, {}, [] {}));
    adjacent.New();
    adjacent.Grid().SetItem("-1 mm", 1, 1);
    adjacent.Grid().SetItem("4 mm", 1, 2);
    pages::SaveParallelRules(db, table, adjacent, 3, 0);

    std::vector<std::vector<std::int32_t>> saved;
    std::int32_t gap = 0, length = 0;
    int unit = 0;
    for (int first = 1; db.GetNextParallelRulesSameNet(rule, gap, length, unit, first) == 0;
         first = 0) {
        saved.push_back({gap, length, unit});
    }
    EXPECT_EQ((std::vector<std::vector<std::int32_t>>{
                  {50800, 1000000, 1}, {127000, 2540000, 3}, {1000000, 5000000, 1}}),
              saved);
    CZuzOroriDBParallelRulesAdjacentNet adj;
    ASSERT_EQ(0, db.GetNextParallelRulesAdjacentNet(adj, gap, length, unit, 1));
    EXPECT_EQ(-1000000, gap);
    EXPECT_EQ(4000000, length);

    // Loading again replaces the rows by what is stored.
    table.Load(db, 0);
    EXPECT_EQ((std::vector<std::string>{"0.0508 mm", "5 th", "1 mm"}), Gaps());
    EXPECT_FALSE(table.HasUnsavedEdits());
}

} // namespace

namespace {

TEST_F(RuleTableTest, BeforeASaveEveryRowTypedIsChecked) {
    ASSERT_EQ(1, AddRule("5", "100"));
    ASSERT_EQ(1, AddRule("10", "300"));
    grid().UserClick(1, 1, 0);
    EXPECT_EQ(1, table.CommitPendingRows()) << "nothing typed since";
    // Typed into row 2 without it becoming current (a script's edit).
    grid().SetItem("5 th", 2, 1);
    EXPECT_EQ(0, table.CommitPendingRows());
    EXPECT_EQ(std::vector<std::string>{k149}, Messages());
    EXPECT_EQ(2, table.GetCurrentRow());
    grid().SetItem("7 th", 2, 1);
    EXPECT_EQ(1, table.CommitPendingRows());
    EXPECT_EQ(2u, table.Index().Size());
}

TEST_F(RuleTableTest, StoredRulesThatBreakTheOrderDoNotStopASave) {
    // A design imported with the same gap twice: the second rule stays out
    // of the index, yet nobody typed it, so the save does not ask about it.
    CZuzOroriDBParallelRulesSameNet rule;
    db.NewParallelRulesSameNet(rule, 127000, 2540000, 3); // 5 th, 100 th
    db.NewParallelRulesSameNet(rule, 127000, 5080000, 3); // 5 th, 200 th
    table.Load(db, 0);
    EXPECT_EQ(1u, table.Index().Size());
    EXPECT_EQ(1, table.CommitPendingRows());
    EXPECT_TRUE(Messages().empty());
    // Once the user commits the row, it is checked like any other.
    grid().UserClick(2, 1, 0);
    grid().UserClick(1, 1, 0);
    EXPECT_EQ(std::vector<std::string>{k149}, Messages());
    EXPECT_EQ(0, table.CommitPendingRows());
    EXPECT_EQ(std::vector<std::string>{k149}, Messages());
}

TEST_F(RuleTableTest, TabFromTheLengthCommitsAndGoesToTheNextGap) {
    ASSERT_EQ(1, AddRule("5", "100"));
    ASSERT_EQ(1, AddRule("10", "300"));
    grid().UserClick(1, 2, 0);
    grid().UserBeginEdit(1, 2);
    grid().UserTypeText("150");
    grid().UserKey(VK_TAB);
    EXPECT_EQ("150 th", grid().GetItemString(1, 2));
    EXPECT_EQ(2, table.GetCurrentRow());
    int row = 0, col = 0;
    grid().GetCurrentCell(row, col);
    EXPECT_EQ(2, row);
    EXPECT_EQ(1, col);
    // Tab inside the row only moves to the length.
    EXPECT_TRUE(grid().UserKey(VK_TAB));
    grid().GetCurrentCell(row, col);
    EXPECT_EQ(2, col);
}

} // namespace
