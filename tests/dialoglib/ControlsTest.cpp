// The simple controls and the list control, on a dialog from the test
// template, as the program and as a person use them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/ListCtrl.h"
#include "suite/stringex/StringEx.h"

namespace {

// Writes down each command as "ID:code" before passing it on to the base class, so a test can read
// in notes what a control sent, such as "9192:768".
class CNotifiedDialog : public CKTDialog {
public:
    explicit CNotifiedDialog(UINT id) : CKTDialog(id) {}
    std::vector<std::string> notes;

protected:
    bool OnCommand(UINT nID, UINT code) override {
        notes.push_back(std::to_string(nID) + ":" + std::to_string(code));
        return CKTDialog::OnCommand(nID, code);
    }
};

class ControlsTest : public ::testing::Test {
protected:
    // A failed Create ends the test here, before its body asks the dialog for controls.
    void SetUp() override { ASSERT_TRUE(dlg.Create()); }
    void TearDown() override { dlg.DestroyWindow(); }
    CNotifiedDialog dlg{9000};
};

TEST_F(ControlsTest, EditTypingHonoursLimitReadOnlyAndModified) {
    auto* name = dlg.GetDlgItemAs<CEdit>(9192);
    ASSERT_NE(nullptr, name);
    EXPECT_FALSE(name->GetModify());
    name->SetWindowText("set by the program, longer than the limit");
    EXPECT_FALSE(name->GetModify()) << "the program's text does not count as an edit";
    // Typing replaces the whole text, including the longer one set by the program. Of the 26
    // letters the first 16 are kept, and the call still counts as done.
    EXPECT_TRUE(name->TypeText("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_EQ("abcdefghijklmnop", name->GetWindowText()) << "typing stops at 16";
    EXPECT_TRUE(name->GetModify());
    // Cutting never splits a character: "é" is two bytes.
    EXPECT_TRUE(name->TypeText("aaaaaaaaaaaaaaaé"));
    // Fifteen letters and the two bytes of "é" make 17, one over the limit of 16. A cut at 16
    // would leave half a character, so all of it is dropped and 15 remain.
    EXPECT_EQ("aaaaaaaaaaaaaaa", name->GetWindowText());
    EXPECT_EQ("9192:768", dlg.notes.back()) << "EN_CHANGE reaches the dialog";

    auto* status = dlg.GetDlgItemAs<CEdit>(183);
    // The result can be tested as a truth value and also carries the reason for a refusal, which
    // the next lines look at.
    auto refused = status->TypeText("x");
    EXPECT_FALSE(refused);
    EXPECT_NE(std::string::npos, refused.error.find("read-only"));
    EXPECT_EQ("", status->GetWindowText());
}

TEST_F(ControlsTest, DropDownOffersOnlyItsItemsComboAlsoTakesText) {
    auto* units = dlg.GetDlgItemAs<CComboBox>(9182);
    auto* topology = dlg.GetDlgItemAs<CComboBox>(9191);
    ASSERT_TRUE(units && topology);
    EXPECT_EQ(-1, units->GetCurSel());
    // The choice is matched without regard to case, but the text shown is the item's own "mm" and
    // not what was asked for.
    EXPECT_TRUE(units->Choose("MM"));
    EXPECT_EQ(1, units->GetCurSel());
    EXPECT_EQ("mm", units->GetWindowText());
    EXPECT_EQ("9182:1", dlg.notes.back()) << "CBN_SELCHANGE";
    EXPECT_FALSE(units->Choose("cm"));
    EXPECT_EQ(1, units->GetCurSel()) << "a refused choice changes nothing";

    EXPECT_TRUE(topology->Choose("Zigzag"));
    // The text is in no item, so there is no selection, although the field shows it. The dialog is
    // told of an edit and not of a selection.
    EXPECT_EQ(-1, topology->GetCurSel());
    EXPECT_EQ("Zigzag", topology->GetWindowText());
    EXPECT_EQ("9191:5", dlg.notes.back()) << "CBN_EDITCHANGE";

    units->SetCurSel(3);
    // DeleteString returns the number of items left, here 3 of 4, hence the 2 after the
    // subtraction. The selected item moves from index 3 to 2 and stays selected.
    EXPECT_EQ(2, units->DeleteString(0) - 1);
    EXPECT_EQ(2, units->GetCurSel()) << "the selection follows its item";
    EXPECT_EQ(1, units->FindStringExact(-1, "UM"));
    units->ResetContent();
    EXPECT_EQ(-1, units->GetCurSel());
    EXPECT_EQ("", units->GetWindowText());
}

// The box starts ticked, so the first Tick changes nothing and must send nothing. A disabled box
// refuses the tick and keeps its state.
TEST_F(ControlsTest, CheckBoxTickSendsOnlyOnAChange) {
    auto* box = dlg.GetDlgItemAs<CCheckBox>(9190);
    size_t before = dlg.notes.size();
    EXPECT_TRUE(box->Tick(true));
    EXPECT_EQ(before, dlg.notes.size());
    EXPECT_TRUE(box->Tick(false));
    EXPECT_EQ(0, box->GetCheck());
    EXPECT_EQ("9190:0", dlg.notes.back());
    box->EnableWindow(false);
    EXPECT_FALSE(box->Tick(true));
    EXPECT_EQ(0, box->GetCheck());
}

// A single ampersand marks the shortcut letter and is removed, while a doubled one stands for a
// real ampersand and becomes one.
TEST(Mnemonics, StripKeepsDoubledAmpersand) {
    EXPECT_EQ("Apply", StripMnemonic("&Apply"));
    EXPECT_EQ("Timing & Differential Pairs", StripMnemonic("Timing && Differential Pairs"));
    EXPECT_EQ("Create/Delete Branch", StripMnemonic("&Create/Delete Branch"));
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A page template opened on its own is not shown until asked.
        ASSERT_TRUE(page.Create());
        EXPECT_FALSE(page.GetShowState());
        page.ShowWindow(true);
        list = page.GetDlgItemAs<CKtListCtrl>(9310);
        ASSERT_NE(nullptr, list);
        for (const char* pin : {"U3", "U1", "R5", "u2"}) {
            // The count before the insertion serves as both the index and the base of the data: U3
            // gets row 0 and 100, u2 gets row 3 and 103. The data thus tells where a row began,
            // wherever it is moved later.
            list->InsertItem(list->GetItemCount(), pin, list->GetItemCount() + 100);
        }
        list->SetClickFunc([this](CKtListCtrl&, int row, UINT flags) {
            clicks.push_back(std::to_string(row) + "/" + std::to_string(flags));
        });
        // The text is read during the callback, so it shows which row the list held at that index
        // at that moment.
        list->SetDoubleClickFunc(
            [this](CKtListCtrl& l, int row, UINT) { doubles.push_back(l.GetItemText(row, 0)); });
    }
    void TearDown() override { page.DestroyWindow(); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (int i = 0; i < list->GetItemCount(); ++i) {
            out.push_back(list->GetItemText(i, 0));
        }
        return out;
    }
    CKTDialog page{9004};
    CKtListCtrl* list = nullptr;
    std::vector<std::string> clicks;
    std::vector<std::string> doubles;
};

TEST_F(ListTest, ClicksSelectAsAListViewDoesThenCallBack) {
    EXPECT_TRUE(list->Click(1));
    EXPECT_TRUE(list->Click(3, MK_CONTROL));
    // The plain click set row 1 alone and the Ctrl-click added row 3. Another Ctrl-click on a
    // selected row takes it out again.
    EXPECT_EQ((std::vector<int>{1, 3}), list->GetSelectedItems());
    EXPECT_TRUE(list->Click(1, MK_CONTROL));
    EXPECT_EQ((std::vector<int>{3}), list->GetSelectedItems());
    // The Ctrl-click on 1 moved the anchor there, even though it deselected.
    EXPECT_TRUE(list->Click(0, MK_SHIFT));
    EXPECT_EQ((std::vector<int>{0, 1}), list->GetSelectedItems());
    EXPECT_TRUE(list->Click(1, MK_RBUTTON)); // on the selection: kept
    EXPECT_EQ(2, list->GetSelectedCount());
    // The anchor is still row 1, as neither the Shift-click nor the right click moved it. With
    // Ctrl held too, row 0 stays selected beside the new range.
    EXPECT_TRUE(list->Click(3, MK_SHIFT | MK_CONTROL)); // adds the range 1..3
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), list->GetSelectedItems());
    EXPECT_TRUE(list->Click(-1)); // below the rows: cleared
    EXPECT_EQ(0, list->GetSelectedCount());
    EXPECT_EQ(-1, list->GetFirstSelectedItem());
    // Each entry is the row and the flags: 8 for Ctrl, 4 for Shift, 2 for the right button and 12
    // for Ctrl with Shift. The click below the rows is reported as well, with row -1.
    std::vector<std::string> expected = {"1/0", "3/8", "1/8", "0/4", "1/2", "3/12", "-1/0"};
    EXPECT_EQ(expected, clicks);

    EXPECT_TRUE(list->DoubleClick(2));
    EXPECT_EQ((std::vector<std::string>{"R5"}), doubles);
    EXPECT_EQ((std::vector<int>{2}), list->GetSelectedItems());
    EXPECT_FALSE(list->Click(4)) << "no such row";
    list->EnableWindow(false);
    EXPECT_FALSE(list->DoubleClick(0));
    EXPECT_EQ(1u, doubles.size());
}

TEST_F(ListTest, RowsCarryTheirSelectionAndDataThroughEdits) {
    list->SetItemSelected(1, true); // U1
    list->SetItemSelected(3, true); // u2
    list->SortByColumnText(0);
    // The sort ignores case, or "u2" would come after "U3". The selection and the data 101 and 103
    // move along with U1 and u2.
    EXPECT_EQ((std::vector<std::string>{"R5", "U1", "u2", "U3"}), Texts());
    EXPECT_EQ((std::vector<int>{1, 2}), list->GetSelectedItems());
    EXPECT_EQ(101, list->GetItemData(1));
    EXPECT_EQ(103, list->GetItemData(2));

    EXPECT_TRUE(list->SwapItems(0, 2));
    EXPECT_EQ("u2", list->GetItemText(0, 0));
    EXPECT_TRUE(list->IsItemSelected(0));
    EXPECT_FALSE(list->IsItemSelected(2));

    // This removes u2, which the swap had put on top. U1 moves up from row 1 to row 0 and brings
    // its selection with it.
    EXPECT_TRUE(list->DeleteItem(0));
    EXPECT_EQ((std::vector<int>{0}), list->GetSelectedItems());
    EXPECT_EQ("U1", list->GetItemText(0, 0));
    EXPECT_FALSE(list->DeleteItem(7));
    // Three rows are left, so the new one lands at index 3 and not at the 99 asked for. A negative
    // index such as -2 is refused instead.
    EXPECT_EQ(3, list->InsertItem(99, "T1")) << "past the end appends";
    EXPECT_EQ(-1, list->InsertItem(-2, "x"));

    // A stable sort by a compare function: equal keys keep their order.
    list->SortItems([](const CKtListCtrl::Row& a, const CKtListCtrl::Row& b) {
        return int(a.texts[0][0] == 'T') - int(b.texts[0][0] == 'T');
    });
    EXPECT_EQ((std::vector<std::string>{"U1", "R5", "U3", "T1"}), Texts());
    EXPECT_EQ(1, list->FindItem(-1, 0, "R5"));
    // The search begins after the given index and does not wrap. R5 is in row 1, so it is found
    // from -1 but not from 1.
    EXPECT_EQ(-1, list->FindItem(1, 0, "R5"));
    EXPECT_TRUE(list->DeleteAllItems());
    EXPECT_EQ(0, list->GetItemCount());
}

TEST_F(ListTest, SingleSelectionListKeepsOneRow) {
    auto* ordered = page.GetDlgItemAs<CKtListCtrl>(9311);
    ordered->InsertItem(0, "S");
    ordered->SetItemText(0, 1, "U1-1");
    ordered->InsertItem(1, "L");
    ordered->SetItemText(1, 1, "U2-1");
    EXPECT_EQ("U2-1", ordered->GetItemText(1, 1));
    EXPECT_TRUE(ordered->Click(0));
    EXPECT_TRUE(ordered->Click(1, MK_CONTROL));
    // Ctrl would add a row in the other list; here it moves the one selection from row 0 to row 1.
    EXPECT_EQ((std::vector<int>{1}), ordered->GetSelectedItems());
    EXPECT_FALSE(ordered->SetItemText(0, 2, "no third column"));
    int headerClicks = 0;
    ordered->SetHeaderClickFunc([&](CKtListCtrl&, int column) { headerClicks += column + 1; });
    EXPECT_TRUE(ordered->ClickHeader(1));
    EXPECT_FALSE(ordered->ClickHeader(2));
    // The click on column 1 adds 2. The list has just two columns, so the refused click on column
    // 2 must not call back, or the sum would be 5.
    EXPECT_EQ(2, headerClicks);
}

} // namespace
