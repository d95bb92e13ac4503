// Find keeps a copy of the grid's net names; these cases change the rows or
// the names behind it in every way the dialog can and check that each search
// still finds exactly what following every row to its net would.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "interchange/DemoDesign.h"
#include "suite/dialoglib/Controls.h"

using namespace dialog_test;
using dialog::NetPage;

namespace {

class FindTest : public DialogTest {
protected:
    CKtGridCtrl& Shown() { return *m_dlg->GetGridState().ActiveGrid; }

    // Types the pattern into the find field, which starts the search at the
    // top again, unless it is there already.
    void TypePattern(const std::string& pattern) {
        auto* field = m_dlg->GetNetRulesPage().GetDlgItemAs<CEdit>(pages::IDC_FIND_FIELD);
        ASSERT_TRUE(field);
        if (field->GetWindowText() != pattern) {
            ASSERT_TRUE(field->TypeText(pattern).ok);
        }
    }
    void Find(const std::string& pattern) {
        TypePattern(pattern);
        auto* button = m_dlg->GetNetRulesPage().GetDlgItemAs<CButton>(pages::IDC_FIND_BUTTON);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->Click().ok);
    }

    // The one selected row of the grid shown; 0 for none or several.
    int SelectedRow() {
        std::vector<int> rows;
        Shown().GetSelectedRows(rows);
        return rows.size() == 1 ? rows[0] : 0;
    }

    // What a search from `position` finds by following each row to its net:
    // the row, or 0 when it stops at a row without a net or runs off the end.
    static int ScanFrom(const CKtGridCtrl& grid, const std::string& pattern, int position) {
        for (int r = position + 1; r <= grid.GetRowCount(); ++r) {
            const CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(grid, r);
            if (!net) {
                return 0;
            }
            if (dialog::NetNameMatches(pattern, net->GetPCBNetName())) {
                return r;
            }
        }
        return 0;
    }

    // Presses Find until the search runs past the end (at most `presses`
    // times), each time expecting the row the scan finds. Returns the rows.
    std::vector<int> FindAllLikeTheScan(const std::string& pattern, int presses = 1000) {
        std::vector<int> found;
        auto& state = m_dlg->GetGridState();
        for (int i = 0; i < presses; ++i) {
            TypePattern(pattern);
            const int before = SelectedRow();
            const int expected = ScanFrom(Shown(), pattern, state.FindPositionRules);
            Find(pattern);
            if (expected == 0) {
                EXPECT_EQ(SelectedRow(), before) << pattern << ": the selection stays";
                break;
            }
            EXPECT_EQ(SelectedRow(), expected) << pattern << " press " << i;
            EXPECT_EQ(state.FindPositionRules, expected) << pattern;
            found.push_back(expected);
        }
        return found;
    }

    std::string NameAt(int row) { return Shown().GetItemString(row, 2); }
};

} // namespace

TEST_F(FindTest, EveryPatternFindsWhatTheRowScanFindsOnTheDemoDesignInEveryOrder) {
    std::string error;
    ASSERT_EQ(interchange::WriteDemo(m_dir.Path(), 400, interchange::kDemoDefaultSeed, error),
              interchange::DesignResult::Ok)
        << error;
    m_dbPath = m_dir.File("ZuzOroriDB.npr");
    app::HostState().HostMode = "-KTPCB";
    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    const std::string middle = NameAt(Shown().GetRowCount() / 2);
    std::string lowerMiddle = middle;
    for (char& c : lowerMiddle) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::vector<std::string> patterns = {
        "*",         "clk*",       "b2_*", "*_p",    "*  _n",   "*ddr*",         "* dq *",
        lowerMiddle, "*" + middle, "a1",   "usb_d+", "(net0)*", "*NO_SUCH_NET*",
    };
    auto everyPattern = [&](const char* order) {
        for (const std::string& p : patterns) {
            SCOPED_TRACE(std::string(order) + ": " + p);
            FindAllLikeTheScan(p);
        }
    };
    everyPattern("as loaded");
    EXPECT_EQ(FindAllLikeTheScan(lowerMiddle).size(), 1u);
    EXPECT_EQ(FindAllLikeTheScan("*").size(), static_cast<size_t>(Shown().GetRowCount()));

    Shown().UserClick(0, 2, MK_LBUTTON);
    everyPattern("by name");
    Shown().UserClick(0, 2, MK_LBUTTON);
    everyPattern("by name, the other way");
    Shown().UserClick(0, 1, MK_LBUTTON);
    everyPattern("by class");

    // Another page's grid, filled in that order, then sorted on its own.
    ShowSubPage(3);
    everyPattern("Other");
    Shown().UserClick(0, 2, MK_LBUTTON);
    everyPattern("Other by name");
    ShowSubPage(0);
    everyPattern("Net Order refilled");
}

TEST_F(FindTest, AHeaderSortMovesTheNextMatch) {
    ASSERT_TRUE(Open(NumberedNets(12)));
    Find("n1*");
    EXPECT_EQ(NameAt(SelectedRow()), "N1");
    Shown().UserClick(0, 2, MK_LBUTTON);
    Shown().UserClick(0, 2, MK_LBUTTON);
    // Descending now: N12, N11, N10 come first.
    m_dlg->GetGridState().FindPositionRules = 0;
    Find("n1*");
    EXPECT_EQ(NameAt(SelectedRow()), "N12");
    EXPECT_EQ(SelectedRow(), 1);
    Find("n1*");
    EXPECT_EQ(NameAt(SelectedRow()), "N11");
    EXPECT_EQ(FindAllLikeTheScan("*2"), (std::vector<int>{1, 11}));
}

TEST_F(FindTest, RenamedNetsAreFoundByTheirNewNameOnly) {
    WriteDesign(NumberedNets(5));
    app::HostState().HostMode = "-GENDB";
    LoadDatabases();
    app::HostState().NetNamesEditable = true;
    ASSERT_TRUE(OpenLoaded());
    Find("N3");
    ASSERT_EQ(SelectedRow(), 3);

    CKtGridCtrl& grid = Shown();
    ASSERT_TRUE(grid.UserBeginEdit(3, 2));
    grid.UserTypeText("RENAMED");
    ASSERT_EQ(grid.UserCommitEdit(), GridCommitResult::Accepted);
    Find("renamed");
    EXPECT_EQ(SelectedRow(), 3);
    grid.UserClick(1, 2, MK_LBUTTON);
    Find("N3");
    EXPECT_EQ(SelectedRow(), 1) << "the old name is gone";

    // A rename made in the database behind the dialog counts as well.
    auto& db = *app::HostState().ZuzOroriDb;
    ASSERT_EQ(db.RenameNet(dialog::CNetGridState::RecordOf(grid, 5)->GetId(), "N3"), 0);
    Find("N3");
    EXPECT_EQ(SelectedRow(), 5);
    Find("N5");
    EXPECT_EQ(SelectedRow(), 5) << "not found: the selection stays";
    EXPECT_EQ(m_dlg->GetGridState().FindPositionRules, 0);

    // The page shown next is refilled with the new names and finds them.
    ShowSubPage(1);
    EXPECT_EQ(FindAllLikeTheScan("*e*"), (std::vector<int>{3}));
    EXPECT_EQ(FindAllLikeTheScan("n3"), (std::vector<int>{5}));
}

TEST_F(FindTest, RowsRemovedOrLeftWithoutANetChangeWhatIsFound) {
    ASSERT_TRUE(Open(NumberedNets(6)));
    CKtGridCtrl& grid = Shown();
    Find("N4");
    ASSERT_EQ(SelectedRow(), 4);

    grid.DeleteRows(2, 3);
    m_dlg->GetGridState().FindPositionRules = 0;
    Find("N4");
    EXPECT_EQ(SelectedRow(), 2);

    // A row without a net ends the search before the rows after it.
    CZuzOroriDBNet* second = dialog::CNetGridState::RecordOf(grid, 2);
    grid.SetItemUserData(2, nullptr);
    grid.UserClick(1, 2, MK_LBUTTON);
    m_dlg->GetGridState().FindPositionRules = 0;
    Find("N5");
    EXPECT_EQ(SelectedRow(), 1) << "not found";
    grid.SetItemUserData(2, second);
    Find("N5");
    EXPECT_EQ(SelectedRow(), 3);
    Find("N4"); // the net given back to its row is found again
    EXPECT_EQ(SelectedRow(), 2);
}

TEST_F(FindTest, EachGridKeepsItsOwnNames) {
    ASSERT_TRUE(Open(NumberedNets(8)));
    Find("N2");
    EXPECT_EQ(SelectedRow(), 2);
    ShowSubPage(3);
    Shown().UserClick(0, 2, MK_LBUTTON);
    Shown().UserClick(0, 2, MK_LBUTTON); // N8 .. N1
    m_dlg->GetGridState().FindPositionRules = 0;
    Find("N2");
    EXPECT_EQ(SelectedRow(), 7);
    ShowSubPage(1); // Timing, filled in the Other grid's order
    m_dlg->GetGridState().FindPositionRules = 0;
    Find("N2");
    EXPECT_EQ(SelectedRow(), 7);
    ShowSubPage(0); // Net Order again, refilled in that order too
    m_dlg->GetGridState().FindPositionRules = 0;
    Find("N2");
    EXPECT_EQ(SelectedRow(), 7);
    EXPECT_EQ(FindAllLikeTheScan("n*").size(), 8u);

    // Without a formula engine there is no Delay Formulas grid to search.
    EXPECT_EQ(m_dlg->GetGridState().FindNet("N2", dialog::FindScope::DelayFormulas), 0);
}
