// Typing into cells through the driver: cell kinds, the validation that may
// rewrite or refuse, IgnoreValidation, combo lists and spin buttons.
#include "GridTestSupport.h"

using namespace grid_test;

// Installs a validation with three outcomes: "bad" is refused, "10" is rewritten and accepted, and
// other text is accepted as typed. The text is passed by reference, so what the function leaves in
// it is what gets stored.
class GridEditTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        Fill(5);
        grid.SetValidationFunc([this](CKtGridCtrl& g, int r, int c, std::string& text) {
            // The word editing is added while the editor is still open, which lets a test prove
            // that validation runs before the editor closes.
            calls.push_back("validate " + std::to_string(r) + "," + std::to_string(c) + " " + text +
                            (g.IsEditing() ? " editing" : ""));
            if (text == "bad") {
                return 0;
            }
            if (text == "10") {
                text = "10 mm"; // the page's display form
            }
            return 1;
        });
    }
};

TEST_F(GridEditTest, AnAcceptedTextIsStoredAsTheValidationLeftIt) {
    GridCommitResult outcome{};
    ExpectOk(driver.Edit(2, 3, "10", &outcome));
    EXPECT_EQ(outcome, GridCommitResult::Accepted);
    EXPECT_EQ(calls, std::vector<std::string>{"validate 2,3 10 editing"});
    EXPECT_EQ(grid.GetItemString(2, 3), "10 mm");
    EXPECT_FALSE(grid.IsEditing());
    // The log adds the stored text when it differs from what was typed.
    EXPECT_EQ(log.back(), "edit 2,3 \"10\" in grid \"Net Order\": accepted as \"10 mm\"");
    int row = 0, col = 0;
    grid.GetCurrentCell(row, col);
    // Row and column are folded into one number: 2 * 10 + 3 is 23.
    EXPECT_EQ(row * 10 + col, 23);
}

TEST_F(GridEditTest, ARefusedTextIsAbandonedWithoutASecondValidation) {
    ExpectOk(driver.Click(4, 2));
    GridCommitResult outcome{};
    // The action counts as ok even though the text is refused; the page's verdict comes separately
    // in outcome. The driver then closes the editor, whereas UserCommitEdit leaves it open after a
    // refusal.
    ExpectOk(driver.Edit(2, 3, "bad", &outcome));
    EXPECT_EQ(outcome, GridCommitResult::Refused);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_EQ(grid.GetItemString(2, 3), "20");
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(Selected(), std::vector<int>{4}); // editing leaves the selection alone
    // The next action starts clean: no pending editor is committed by it.
    ExpectOk(driver.Click(1, 1));
    // An editor left open would have been committed by this click, making the count 2.
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(GridEditTest, ARefusedEditorStaysOpenUntilTheUserGivesUp) {
    ASSERT_TRUE(grid.UserBeginEdit(2, 3));
    grid.UserTypeText("bad");
    EXPECT_EQ(grid.UserCommitEdit(), GridCommitResult::Refused);
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemEditString(2, 3), "bad");
    // A click elsewhere tries to commit again and is held back.
    EXPECT_FALSE(grid.UserClick(4, 2, 0));
    EXPECT_TRUE(grid.IsEditing());
    // One validation came from the commit and one from the click that was held back.
    EXPECT_EQ(calls.size(), 2u);
    // Typing replaces the whole text, so the next click commits "30" and then goes through to
    // select row 4.
    grid.UserTypeText("30");
    EXPECT_TRUE(grid.UserClick(4, 2, 0));
    EXPECT_EQ(grid.GetItemString(2, 3), "30");
    EXPECT_EQ(Selected(), std::vector<int>{4});
}

TEST_F(GridEditTest, WhileValidationIsIgnoredNothingIsCommitted) {
    grid.IgnoreValidation(1);
    GridCommitResult outcome{};
    ExpectOk(driver.Edit(2, 3, "55", &outcome));
    // Ignored is neither acceptance nor refusal: the validation is not called, the typed 55 is
    // dropped and the cell keeps 20.
    EXPECT_EQ(outcome, GridCommitResult::Ignored);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(grid.GetItemString(2, 3), "20");
    grid.IgnoreValidation(0);
    ExpectOk(driver.Edit(2, 3, "55", &outcome));
    EXPECT_EQ(outcome, GridCommitResult::Accepted);
    EXPECT_EQ(grid.GetItemString(2, 3), "55");
}

TEST_F(GridEditTest, AMessageBoxTakingTheFocusInsideTheValidationDoesNotValidateAgain) {
    CTestWindow messageBox;
    ASSERT_TRUE(messageBox.Make());
    int validations = 0;
    grid.SetValidationFunc([&](CKtGridCtrl& g, int, int, std::string&) {
        ++validations;
        // The focus leaves the grid while its editor is still open. Ignoring validation meanwhile
        // keeps a second validation from starting inside the first, and it has to be switched back
        // before returning so that later edits are checked again.
        g.IgnoreValidation(1);
        messageBox.SetFocus(); // the box shows and takes the focus
        grid.SetFocus();       // and gives it back when answered
        g.IgnoreValidation(0);
        return 0;
    });
    ExpectOk(driver.Edit(1, 3, "x"));
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(grid.GetItemString(1, 3), "10");
}

TEST_F(GridEditTest, CellsThatTakeNoTypingAreRefusedWithAReason) {
    // Row -1 gives the whole column this kind, while the next two calls each set one cell. The
    // final 0 for the combo box means choice only; with 1 it also takes typed text.
    grid.ItemEditStaticControl(-1, 1);
    grid.ItemEditReadOnly(3, 2, 1);
    grid.ItemEditComboBox(nullptr, 4, 3, 0);
    struct Case {
        int row, col;
        const char* reason;
    };
    for (const Case& c : {Case{2, 1, "cannot be edited"}, Case{3, 2, "cannot be edited"},
                          Case{4, 3, "choice only"}, Case{6, 1, "has no cell"}}) {
        const auto result = driver.Edit(c.row, c.col, "x");
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
    // The refusals come before any validation, so the page is not asked about cells that take no
    // typing.
    EXPECT_TRUE(calls.empty());
    // The column-wide kind also holds for rows added later; a cell set back
    // to editable takes typing again.
    grid.SetItem("C", 8, 1);
    EXPECT_EQ(grid.GetCellFormat(8, 1).kind, GridCellKind::Static);
    EXPECT_FALSE(driver.Edit(8, 1, "x").ok);
    grid.ItemEditReadOnly(3, 2, 0);
    ExpectOk(driver.Edit(3, 2, "NET33"));
    EXPECT_EQ(grid.GetItemString(3, 2), "NET33");
}

TEST_F(GridEditTest, ComboListsAreFilledWhenOpenedAndTheChoiceIsThePagesToAccept) {
    std::vector<std::string> fills;
    // The list is filled afresh each time it opens, so every Choose that reaches a list adds one
    // entry to fills.
    grid.ItemEditComboBox(
        [&](CKtGridCtrl&, int r, int c, CKtGridComboList& list) {
            fills.push_back(std::to_string(r) + "," + std::to_string(c));
            for (const char* t : {"MST", "Chained", "Custom"}) {
                list.AddString(t);
            }
        },
        -1, 3, 0);
    // The index counts from 0, so Chained is 1. Returning 0 turns the choice down and the cell
    // keeps its former text.
    grid.SetComboSelectionFunc([this](CKtGridCtrl&, int r, int c, int index, const std::string& t) {
        calls.push_back("choose " + std::to_string(r) + "," + std::to_string(c) + " " +
                        std::to_string(index) + " " + t);
        return t == "Custom" ? 0 : 1;
    });
    bool accepted = false;
    // The entry is found without regard to letter case, but the list's own spelling is stored.
    ExpectOk(driver.Choose(2, 3, "chained", &accepted)); // letter case aside
    EXPECT_TRUE(accepted);
    EXPECT_EQ(grid.GetItemString(2, 3), "Chained");
    ExpectOk(driver.Choose(2, 3, "Custom", &accepted));
    EXPECT_FALSE(accepted);
    EXPECT_EQ(grid.GetItemString(2, 3), "Chained");
    EXPECT_EQ(calls, (std::vector<std::string>{"choose 2,3 1 Chained", "choose 2,3 2 Custom"}));
    EXPECT_EQ(fills, (std::vector<std::string>{"2,3", "2,3"}));

    // An entry that is not offered fails the action itself, unlike a choice the page turns down,
    // and the list is closed again.
    const auto missing = driver.Choose(2, 3, "Star");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("no such entry (it offers \"MST\", \"Chained\", \"Custom\")"),
              std::string::npos);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_FALSE(driver.Choose(2, 2, "MST").ok); // no list there
}

TEST_F(GridEditTest, ATypingComboTakesTextThroughTheValidation) {
    grid.ItemEditComboBox(nullptr, -1, 1, 1);
    // Typed text in such a combo takes the same path as in a plain cell, including the rewrite of
    // 10 to 10 mm.
    ExpectOk(driver.Edit(1, 1, "10"));
    EXPECT_EQ(grid.GetItemString(1, 1), "10 mm");
    EXPECT_EQ(calls, std::vector<std::string>{"validate 1,1 10 editing"});
}

TEST_F(GridEditTest, TheSpinCheckKeepsTheSpinButtonsInRange) {
    // As a page does: the text is clamped to 1..5000 and refused when it was.
    grid.ItemEditSpinControl(
        [](CKtGridCtrl&, int, int, std::string& text) {
            // Text that is not a number reads as 0 and so ends up as 1.
            const int n = std::atoi(text.c_str());
            if (n < 1) {
                text = "1";
                return 0;
            }
            // Exactly 5000 does not pass here: it falls through, is set to the same text and is
            // refused.
            if (n < 5000) {
                return 1;
            }
            text = "5000";
            return 0;
        },
        -1, 3);
    grid.SetItem("4999", 1, 3);
    // Three steps up from 4999 would give 5002, and four down from 2 would give -2. The cells end
    // at 5000 and 1, so the text the check wrote counts even though it returned 0.
    ExpectOk(driver.Spin(1, 3, 3));
    EXPECT_EQ(grid.GetItemString(1, 3), "5000");
    grid.SetItem("2", 2, 3);
    ExpectOk(driver.Spin(2, 3, -4));
    EXPECT_EQ(grid.GetItemString(2, 3), "1");
    // Typed text does not go through the spin check, only the validation.
    ExpectOk(driver.Edit(3, 3, "-1"));
    EXPECT_EQ(grid.GetItemString(3, 3), "-1");
    // Column 2 has no spin buttons, so the action fails.
    EXPECT_FALSE(driver.Spin(3, 2, 1).ok);
}

TEST_F(GridEditTest, AValidationThatRemovesItsOwnRowLeavesTheGridSound) {
    grid.SetValidationFunc([](CKtGridCtrl& g, int r, int, std::string&) {
        // The row being edited disappears in the middle of its own commit, and the 1 returned next
        // accepts a text whose cell is gone. Old row 3 has by then moved up to row 2.
        g.DeleteRows(r, r);
        return 1;
    });
    ExpectOk(driver.Edit(2, 3, "x"));
    EXPECT_EQ(grid.GetRowCount(), 4);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemString(2, 2), "NET3");
}

TEST_F(GridEditTest, APageCanCompleteTheOpenEditorsText) {
    // The formula page appends a clicked pin to the text being typed and
    // consumes the click.
    grid.SetLButtonDownFunc([](CKtGridCtrl& g, int r, int c, UINT, CPoint) {
        int er = 0, ec = 0;
        // GetEditCell is asked first because er and ec name a cell only while an editor is open.
        if (g.GetEditCell(er, ec) && g.GetItemEditString(er, ec).ends_with("+")) {
            g.SetItemEditString(g.GetItemEditString(er, ec) + g.GetItemString(r, c));
            return 0;
        }
        return 1;
    });
    ASSERT_TRUE(grid.UserBeginEdit(1, 3));
    grid.UserTypeText("2+");
    // The callback runs before the click tries to commit the open editor. Its 0 ends the click
    // there, so the editor stays open with NET4, the text of cell 4,2, added to the typed 2+.
    EXPECT_FALSE(grid.UserClick(4, 2, 0));
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditText(), "2+NET4");
    EXPECT_EQ(grid.UserCommitEdit(), GridCommitResult::Accepted);
    EXPECT_EQ(grid.GetItemString(1, 3), "2+NET4");
}
