// The Crosstalk and Other pages in the open dialog: the exact values their
// edits store, the jumper choice callback, a rule still being typed when the
// dialog is saved, and how the pages' controls follow a larger window.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "pages/rules/CrosstalkPage.h"
#include "pages/rules/OtherPage.h"
#include "platform/MessageBox.h"
#include "suite/dialoglib/Controls.h"
#include "suite/stringex/StringEx.h"

using namespace dialog_test;
using dialog::NetPage;

namespace {

// Edits one cell as a user would: begin, type, commit. After a refused commit the edit is
// cancelled, so that the cell is not still being edited at the next step. A failed ASSERT returns
// from this helper alone; the calling test goes on.
void Type(CKtGridCtrl& grid, int row, int col, const std::string& text,
          GridCommitResult expected = GridCommitResult::Accepted) {
    ASSERT_TRUE(grid.UserBeginEdit(row, col));
    grid.UserTypeText(text);
    EXPECT_EQ(expected, grid.UserCommitEdit()) << text;
    if (expected != GridCommitResult::Accepted) {
        grid.UserCancelEdit();
    }
}

void Press(CWnd& page, UINT id) {
    auto* button = page.GetDlgItemAs<CButton>(id);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->Click().ok);
}

CZuzOroriDBNet Net(const std::string& name) {
    CZuzOroriDBNet net;
    app::HostState().ZuzOroriDb->GetNetByPCBNetName(name, net);
    return net;
}

} // namespace

TEST_F(DialogTest, CrosstalkAndFactorReplaceEachOther) {
    ASSERT_TRUE(Open(NumberedNets(3)));
    ShowSubPage(2);
    CKtGridCtrl& grid = Grid(NetPage::Crosstalk);
    // Rows 1 and 3 are selected and row 2 is left out, so N2 serves as the control. An edit in one
    // selected row has to reach the other.
    grid.UserClick(1, 2, 0);
    grid.UserClick(3, 2, MK_CONTROL);

    Type(grid, 1, 4, "1.5");
    double volts = 0.0, factor = 0.0;
    int notation = 0;
    for (const char* name : {"N1", "N3"}) {
        SCOPED_TRACE(name);
        CZuzOroriDBNet net = Net(name);
        // -1.0 with kNotationNone is how a net without a crosstalk limit reads. Typing a factor in
        // column 4 must leave both selected nets in that state.
        net.GetMaxCrosstalk(volts, notation);
        EXPECT_EQ(-1.0, volts);
        EXPECT_EQ(CStringEx::kNotationNone, notation);
        net.GetParallelRulesFactor(factor);
        EXPECT_EQ(1.5, factor);
    }
    // Typed in row 3 and read in row 1, so the spread does not depend on which selected row is
    // edited. 250 mV is stored as 0.25 and shown as "0.25 V", and the factor 1.5 goes away.
    Type(grid, 3, 3, "250 mV");
    EXPECT_EQ("0.25 V", grid.GetItemString(1, 3));
    EXPECT_EQ("", grid.GetItemString(1, 4));
    CZuzOroriDBNet n1 = Net("N1");
    EXPECT_EQ(0, n1.GetMaxCrosstalk(volts, notation));
    EXPECT_DOUBLE_EQ(0.25, volts);
    EXPECT_EQ(CStringEx::kNotationAuto, notation);
    // A missing factor reads as 0.0 with a nonzero result, unlike the -1.0 of a missing crosstalk
    // limit.
    EXPECT_NE(0, n1.GetParallelRulesFactor(factor));
    EXPECT_EQ(0.0, factor);
    EXPECT_TRUE(m_dlg->GetNetRulesPage().GetCrosstalkPage().GetGrid() == &grid);

    // Cleared: no limit again, and the unselected net kept its values.
    Type(grid, 1, 3, "");
    Net("N1").GetMaxCrosstalk(volts, notation);
    EXPECT_EQ(-1.0, volts);
    EXPECT_EQ(CStringEx::kNotationNone, notation);
    EXPECT_NE(0, Net("N2").GetMaxCrosstalk(volts, notation));
}

TEST_F(DialogTest, OtherPageStoresNoLimitsAsTheDatabaseKeepsThem) {
    ASSERT_TRUE(Open(NumberedNets(2)));
    ShowSubPage(3);
    CKtGridCtrl& grid = Grid(NetPage::Other);
    grid.UserClick(1, 2, 0);
    Type(grid, 1, 3, "12");
    // Zero vias is a real limit, stored as 0 with a successful read; an emptied cell stores -1
    // instead.
    Type(grid, 1, 4, "0");
    Type(grid, 1, 6, "5");
    CZuzOroriDBNet net = Net("N1");
    double length = 0.0, volts = 0.0;
    int unit = 0, notation = 0;
    long vias = 0;
    ASSERT_EQ(0, net.GetMaxStubLength(length, unit));
    EXPECT_DOUBLE_EQ(12.0, length);
    EXPECT_EQ(3, unit) << "the default unit, th";
    ASSERT_EQ(0, net.GetMaxNumVias(vias));
    EXPECT_EQ(0, vias);
    ASSERT_EQ(0, net.GetSupplyVoltage(volts, notation));
    EXPECT_EQ(5.0, volts);
    EXPECT_EQ(CStringEx::kNotationAuto, notation);

    Type(grid, 1, 3, "");
    Type(grid, 1, 4, "");
    Type(grid, 1, 6, "");
    // The value that stands for no limit cannot be typed in. The refused edit is cancelled, so the
    // cell stays empty and the -1 read below comes from clearing it.
    Type(grid, 1, 4, "-1", GridCommitResult::Refused);
    EXPECT_EQ(std::vector<std::string>{"Invalid Maximum Vias value"}, TakeMessages());
    // The record was fetched before the cells were cleared and yet has to show the cleared values,
    // so it must read through to the database and not act as a snapshot.
    net.GetMaxStubLength(length, unit);
    EXPECT_EQ(-1.0, length);
    net.GetMaxNumVias(vias);
    EXPECT_EQ(-1, vias);
    net.GetSupplyVoltage(volts, notation);
    EXPECT_EQ(0.0, volts);
    EXPECT_EQ(CStringEx::kNotationNone, notation);
    EXPECT_EQ("", grid.GetItemString(1, 3));
}

TEST_F(DialogTest, JumperChoiceIsCheckedAndWrittenToTheSelection) {
    ASSERT_TRUE(Open(NumberedNets(3), "-NAVAPLUS"));
    ShowSubPage(3);
    CKtGridCtrl& grid = Grid(NetPage::Other);
    ASSERT_EQ(7, grid.GetColCount());
    EXPECT_EQ("Allowed", grid.GetItemString(1, 7));
    EXPECT_FALSE(grid.IsCellEditable(1, 7)) << "shown, not chosen";
    grid.UserClick(1, 2, 0);
    grid.UserClick(2, 2, MK_CONTROL);
    pages::COtherPage& page = m_dlg->GetNetRulesPage().GetOtherPage();
    // The cell cannot be edited from the grid, so the callback is called directly. It returns 0
    // for a refused choice and 1 for an accepted one; a refusal must leave the record as it was.
    EXPECT_EQ(0, page.OnComboSelection(1, 7, "Maybe"));
    EXPECT_EQ(std::vector<std::string>{"Invalid Jumper choice."}, TakeMessages());
    EXPECT_TRUE(Net("N1").JumpersAllowed());
    // Row 1 is passed, but both selected nets change while N3 keeps its jumpers. The grid shows
    // the text in the spelling given here, lower case included.
    EXPECT_EQ(1, page.OnComboSelection(1, 7, "restricted"));
    EXPECT_FALSE(Net("N1").JumpersAllowed());
    EXPECT_FALSE(Net("N2").JumpersAllowed());
    EXPECT_TRUE(Net("N3").JumpersAllowed());
    EXPECT_EQ("restricted", grid.GetItemString(2, 7));
    EXPECT_EQ(1, page.OnComboSelection(1, 3, "anything")) << "other columns accept";
}

TEST_F(DialogTest, ARuleStillBeingTypedIsCheckedBeforeTheSave) {
    ASSERT_TRUE(Open(NumberedNets(2)));
    ShowSubPage(2);
    pages::CCrosstalkPage& page = m_dlg->GetNetRulesPage().GetCrosstalkPage();
    CKtGridCtrl& rules = page.GetSameLayerRules();
    Press(page, pages::IDC_SAME_LAYER_NEW);
    EXPECT_EQ(CWnd::GetFocus(), &rules) << "the new row takes the keys typed next";
    Type(rules, 1, 1, "5");
    Type(rules, 1, 2, "100");
    // The new rule is row 1 again, so the edits that follow fill in the second rule and leave the
    // first, 5 with 100, as it is.
    Press(page, pages::IDC_SAME_LAYER_NEW);
    Type(rules, 1, 1, "5");
    Type(rules, 1, 2, "200");
    m_calls.clear();
    Click(IDOK); // the second rule repeats the gap
    EXPECT_EQ(std::vector<std::string>{"The specified edge to edge gap value has already been "
                                       "defined."},
              TakeMessages());
    // The host may or may not have been asked before the rules are checked; both orders pass. An
    // "OK" or "Apply" here would mean the save went through.
    EXPECT_TRUE(m_calls.empty() || m_calls == std::vector<std::string>{"SaveDesignData"});
    ASSERT_NE(nullptr, app::HostState().ZuzOroriDb) << "the dialog stays open";
    Type(rules, 1, 1, "7");
    m_calls.clear();
    Click(3); // Apply
    EXPECT_TRUE(TakeMessages().empty());
    CZuzOroriDBParallelRulesSameNet rule;
    std::int32_t gap = 0, length = 0;
    int unit = 0;
    std::vector<std::int32_t> gaps;
    for (int first = 1; app::HostState().ZuzOroriDb->GetNextParallelRulesSameNet(rule, gap, length,
                                                                                 unit, first) == 0;
         first = 0) {
        gaps.push_back(gap);
    }
    // Gaps are stored as 25400 times the typed number: 5 gives 127000 and 7 gives 177800.
    EXPECT_EQ((std::vector<std::int32_t>{127000, 177800}), gaps);
}

TEST_F(DialogTest, CrosstalkAndOtherControlsGrowWithoutOverlapping) {
    ASSERT_TRUE(Open(NumberedNets(2)));
    ShowSubPage(2);
    ShowSubPage(3);
    auto& crosstalk = m_dlg->GetNetRulesPage().GetCrosstalkPage();
    auto& other = m_dlg->GetNetRulesPage().GetOtherPage();
    auto rect = [](CWnd& page, UINT id) { return page.GetDlgItem(id)->GetWindowRect(); };
    const CRect netGrid = rect(crosstalk, pages::IDC_CROSSTALK_GRID);
    const CRect otherGrid = rect(other, pages::IDC_OTHER_GRID);
    const CRect start = m_dlg->GetWindowRect();
    // Each size is counted from the starting rectangle, so the steps do not add up. 0 checks the
    // layout before any growth, and the odd 1 and 37 bring out rounding when the growth is shared.
    for (int grow : {0, 1, 37, 300, 1000}) {
        SCOPED_TRACE(grow);
        m_dlg->MoveWindow(CRect{start.left, start.top, start.right + grow, start.bottom + grow});
        using namespace pages;
        const CRect grid = rect(crosstalk, IDC_CROSSTALK_GRID);
        const CRect note = rect(crosstalk, IDC_CROSSTALK_NOTE);
        const CRect group = rect(crosstalk, IDC_RULES_GROUP);
        const CRect same = rect(crosstalk, IDC_SAME_LAYER_RULES);
        const CRect adjacentLabel = rect(crosstalk, IDC_ADJACENT_LAYER_LABEL);
        const CRect adjacent = rect(crosstalk, IDC_ADJACENT_LAYER_RULES);
        // The grid takes at least half the added width, rounded down: 37 gives 18. In height it
        // may fall one pixel short, so 37 asks for at least 36.
        EXPECT_GE(grid.Width(), netGrid.Width() + grow / 2);
        EXPECT_GE(grid.Height(), netGrid.Height() + grow - 1);
        EXPECT_LT(grid.right, group.left);
        EXPECT_LT(grid.bottom, note.top);
        EXPECT_LT(same.bottom, adjacentLabel.top);
        EXPECT_LT(adjacentLabel.bottom, adjacent.top);
        EXPECT_LE(adjacent.bottom, group.bottom);
        for (UINT id : {IDC_SAME_LAYER_NEW, IDC_SAME_LAYER_UNDO, IDC_SAME_LAYER_DELETE}) {
            const CRect button = rect(crosstalk, id);
            EXPECT_LT(same.right, button.left);
            EXPECT_LE(button.right, group.right);
            // The added 1 lets the button end exactly where the label begins, as a rectangle's
            // bottom edge lies outside it.
            EXPECT_LT(button.bottom, adjacentLabel.top + 1);
        }
        for (UINT id :
             {IDC_ADJACENT_LAYER_NEW, IDC_ADJACENT_LAYER_UNDO, IDC_ADJACENT_LAYER_DELETE}) {
            const CRect button = rect(crosstalk, id);
            EXPECT_LT(adjacent.right, button.left);
            EXPECT_GE(button.top, adjacent.top);
            EXPECT_LE(button.bottom, group.bottom);
        }
        const CRect grid2 = rect(other, IDC_OTHER_GRID);
        EXPECT_EQ(otherGrid.Width() + grow, grid2.Width());
        EXPECT_LT(grid2.right, rect(other, IDC_SUPPLY_VOLTAGE_NOTE).left);
        EXPECT_LT(grid2.bottom, rect(other, IDC_STUB_UNITS_NOTE).top);
    }
}
