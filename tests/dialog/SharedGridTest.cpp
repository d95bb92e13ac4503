// What the net grids share: header sorts and the refill of another page in
// that order, the selection count, finding nets, renaming and net classes.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "suite/dialoglib/Controls.h"

using namespace dialog_test;
using dialog::NetPage;

namespace {

// Types a text into a cell and commits it, as a person does.
GridCommitResult TypeInto(CKtGridCtrl& grid, int row, int col, const std::string& text) {
    // A cell that will not open gives Ignored and nothing is typed. That keeps it apart from
    // Refused, where the cell opened but the commit was turned down. Callers follow a refusal with
    // UserCancelEdit before they go on.
    if (!grid.UserBeginEdit(row, col)) {
        return GridCommitResult::Ignored;
    }
    grid.UserTypeText(text);
    return grid.UserCommitEdit();
}

} // namespace

// The classes are dealt out in turn, so N1, N3, N5, N7 and N9 are in "B" and the even nets in "A".
// With nine nets the names have one digit each, so text order and number order agree.
TEST_F(DialogTest, HeaderSortKeepsStatusAndSelectedNetAndRefillsOtherPagesInThatOrder) {
    Design d = NumberedNets(9, {"B", "A"});
    ASSERT_TRUE(Open(d));
    ShowSubPage(1); // Timing, filled in the Net Order grid's order
    CKtGridCtrl& timing = Grid(NetPage::Timing);
    EXPECT_EQ(timing.GetRowCount(), 9);
    // A click in column 2 selects a single net, while one in column 1 would take its whole class.
    // The Ctrl-click then adds N9, so the selection holds the first and the last row, which trade
    // places in a descending sort.
    timing.UserClick(1, 2, MK_LBUTTON); // N1 alone
    timing.UserClick(9, 2, MK_CONTROL);
    const std::string status = Status();
    EXPECT_EQ(status, "2 nets selected...");

    // Ascending by name, then descending.
    timing.UserClick(0, 2, MK_LBUTTON);
    EXPECT_EQ(timing.GetItemString(1, 2), "N1");
    EXPECT_EQ(timing.GetItemString(9, 2), "N9");
    timing.UserClick(0, 2, MK_LBUTTON);
    EXPECT_EQ(timing.GetItemString(1, 2), "N9");
    EXPECT_EQ(timing.GetItemString(9, 2), "N1");
    // Sorting moves rows but selects nothing new, so the text read before the two header clicks
    // must still stand.
    EXPECT_EQ(Status(), status);
    // The first selected net, now in the last row, is still selected.
    EXPECT_TRUE(timing.IsItemSelected(9, -1));

    // Crosstalk is shown here for the first time in this test, after the sort on Timing, so it has
    // to take over both the order and the selection.
    ShowSubPage(2);
    EXPECT_EQ(Column(NetPage::Crosstalk, 2), Column(NetPage::Timing, 2));
    // The Crosstalk rows are selected as the shared selection says.
    std::vector<int> rows;
    Grid(NetPage::Crosstalk).GetSelectedRows(rows);
    std::vector<std::string> names;
    for (int r : rows) {
        names.push_back(Grid(NetPage::Crosstalk).GetItemString(r, 2));
    }
    // The rows come back from the top down: N9 is in row 1 and N1 in row 9, the reverse of the
    // order in which they were clicked.
    EXPECT_EQ(names, (std::vector<std::string>{"N9", "N1"}));

    // Sorting by class keeps names as the second key.
    Grid(NetPage::Crosstalk).UserClick(0, 1, MK_LBUTTON);
    // The rows were in descending name order before this click. N2 at the top of class "A", not
    // N8, shows that the names inside a class are put in ascending order instead of being left as
    // they stood.
    EXPECT_EQ(Grid(NetPage::Crosstalk).GetItemString(1, 1), "A");
    EXPECT_EQ(Grid(NetPage::Crosstalk).GetItemString(1, 2), "N2");
    ShowSubPage(0);
    // The order made on Crosstalk also goes back to a page that was passed over while the sorts
    // were done.
    EXPECT_EQ(Column(NetPage::NetOrder, 2), Column(NetPage::Crosstalk, 2));
}

// The column clicked decides how far a click reaches: column 1 selects each net with the class of
// that row, column 2 only the row itself.
TEST_F(DialogTest, ClassClickSelectsTheNetsOfTheClassAndCounts) {
    ASSERT_TRUE(Open(NumberedNets(5, {"A", "B"})));
    ShowSubPage(3);
    CKtGridCtrl& other = Grid(NetPage::Other);
    other.UserClick(2, 1, MK_LBUTTON); // class "B": N2, N4
    EXPECT_EQ(Status(), "2 nets selected...");
    EXPECT_TRUE(other.IsItemSelected(2, -1));
    EXPECT_TRUE(other.IsItemSelected(4, -1));
    EXPECT_FALSE(other.IsItemSelected(1, -1));
    // A plain click replaces the class selection instead of adding to it, so the count falls from
    // two to one and the status text changes to the singular.
    other.UserClick(3, 2, MK_LBUTTON);
    EXPECT_EQ(Status(), "1 net selected...");
    EXPECT_EQ(other.GetItemString(3, 5), "2"); // pin count
}

// Letter case does not count, and blanks next to a star are dropped, so "* clk" reads as "*clk". A
// pattern without a star must equal the whole name, which is why "sys" misses SYS_CLK. A star at
// one end ties the text to the other end: "*clk" needs the name to end in it.
TEST_F(DialogTest, NetNameMatchingByStarPatterns) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*clk", "SYS_CLK", true},    {"*clk", "CLK_A", false},    {"clk*", "clk_a", true},
        {"clk*", "A_CLK", false},     {"*ys_c*", "SYS_CLK", true}, {"*zz*", "SYS_CLK", false},
        {"sys_clk", "SYS_CLK", true}, {"sys", "SYS_CLK", false},   {"* clk", "A_CLK", true},
        {"clk  *", "CLKX", true},     {"*", "ANY", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dialog::NetNameMatches(c.pattern, c.name), c.match)
            << c.pattern << " / " << c.name;
    }
}

// The two clock nets differ in letter case and have a data net between them, so a step from one to
// the other must skip a row and ignore case.
TEST_F(DialogTest, FindStepsThroughMatchesWrapsAndRestartsWhenThePatternIsEdited) {
    Design d;
    d.nets = {{"CLK_A"}, {"DATA0"}, {"clk_b"}, {"DATA1"}};
    ASSERT_TRUE(Open(d));
    auto& page = m_dlg->GetNetRulesPage();
    auto* field = page.GetDlgItemAs<CEdit>(pages::IDC_FIND_FIELD);
    auto* button = page.GetDlgItemAs<CButton>(pages::IDC_FIND_BUTTON);
    ASSERT_TRUE(field && button);
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    // The name is given only when exactly one row is selected. A search that left its old match
    // selected as well would yield "?" and fail the comparison.
    auto selectedName = [&] {
        std::vector<int> rows;
        grid.GetSelectedRows(rows);
        return rows.size() == 1 ? grid.GetItemString(rows[0], 2) : std::string("?");
    };
    ASSERT_TRUE(field->TypeText("clk*").ok);
    ASSERT_TRUE(button->Click().ok);
    EXPECT_EQ(selectedName(), "CLK_A");
    ASSERT_TRUE(button->Click().ok);
    EXPECT_EQ(selectedName(), "clk_b");
    // Past the last match the search fails once, then starts at the top.
    ASSERT_TRUE(button->Click().ok);
    // The failed search leaves the last match selected, and the find position goes back to 0. The
    // next click therefore finds CLK_A again.
    EXPECT_EQ(selectedName(), "clk_b");
    EXPECT_EQ(m_dlg->GetGridState().FindPositionRules, 0);
    ASSERT_TRUE(button->Click().ok);
    EXPECT_EQ(selectedName(), "CLK_A");

    ASSERT_TRUE(field->TypeText("data*").ok);
    ASSERT_TRUE(button->Click().ok);
    EXPECT_EQ(selectedName(), "DATA0");
    ASSERT_TRUE(field->TypeText("*1").ok); // edited: from the top again
    ASSERT_TRUE(button->Click().ok);
    EXPECT_EQ(selectedName(), "DATA1");
    // Each match replaced the one before it, so the shared count is still one after all these
    // searches.
    EXPECT_EQ(m_dlg->GetGridState().SelectedRowCount, 1);

    // An open branch refuses every search.
    m_dlg->GetGridState().BranchInProgress = true;
    ASSERT_TRUE(button->Click().ok);
    // TakeMessages hands over the texts and empties the log, so the same single message expected
    // after the next click can only come from that click.
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Branching operation is incomplete!"}));
    EXPECT_FALSE(grid.UserClick(1, 2, MK_LBUTTON));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Branching operation is incomplete!"}));
    EXPECT_TRUE(grid.UserClick(1, 2, MK_RBUTTON)); // the right button is let through
    EXPECT_TRUE(TakeMessages().empty());
}

// A rename acts on one net, so the selection must be a single row. The name is then checked
// against the other nets, and an accepted one goes to the database at once, without waiting for
// Apply.
TEST_F(DialogTest, RenameNeedsOneSelectedRowAndAFreeName) {
    WriteDesign(NumberedNets(3));
    // The host mode is set before the databases are loaded and the switch for editable names
    // before the dialog opens, so the steps are taken one by one here.
    app::HostState().HostMode = "-GENDB";
    LoadDatabases();
    app::HostState().NetNamesEditable = true;
    ASSERT_TRUE(OpenLoaded());
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    auto& db = *app::HostState().ZuzOroriDb;

    // Two rows selected: refused without a message.
    grid.UserClick(1, 2, MK_LBUTTON);
    grid.UserClick(2, 2, MK_CONTROL);
    EXPECT_EQ(TypeInto(grid, 1, 2, "NEW"), GridCommitResult::Refused);
    grid.UserCancelEdit();
    EXPECT_TRUE(TakeMessages().empty());

    grid.UserClick(1, 2, MK_LBUTTON);
    // Row 1 is now the only one selected, so the refusal comes from the name itself: N2 belongs to
    // the net in row 2.
    EXPECT_EQ(TypeInto(grid, 1, 2, "N2"), GridCommitResult::Refused);
    grid.UserCancelEdit();
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"This net name already exists."}));
    EXPECT_EQ(grid.GetItemString(1, 2), "N1");

    // A net's own name is not a clash with itself. It is accepted, but since nothing differs no
    // change flag is raised, and there is nothing to save.
    EXPECT_EQ(TypeInto(grid, 1, 2, "N1"), GridCommitResult::Accepted);
    EXPECT_FALSE(m_dlg->GetGridState().AnyChangeFlag());

    EXPECT_EQ(TypeInto(grid, 1, 2, "RENAMED"), GridCommitResult::Accepted);
    CZuzOroriDBNet net;
    // A result of 0 means the net was found. The lookup goes by the new name, so it proves that
    // the database was changed and not just the text of the cell.
    EXPECT_EQ(db.GetNetByPCBNetName("RENAMED", net), 0);
    EXPECT_TRUE(m_dlg->GetGridState().ChangeFlags[dialog::NetNameChanged]);
    // Another page shows the new name when it is next shown.
    ShowSubPage(1);
    EXPECT_EQ(Grid(NetPage::Timing).GetItemString(1, 2), "RENAMED");

    // A name the database cannot hold is refused.
    ShowSubPage(0);
    // The selection must move to row 2 first. With row 1 still selected, the refusal could come
    // from the selection rather than from the empty name.
    grid.UserClick(2, 2, MK_LBUTTON);
    EXPECT_EQ(TypeInto(grid, 2, 2, ""), GridCommitResult::Refused);
    grid.UserCancelEdit();
}

// N1 and N3 start in "Gamma" and N2 in "Beta". The first net has the later name, so the choices
// cannot merely be in the order of the nets.
TEST_F(DialogTest, NetClassChoicesAreSortedAndNewClassesAreAdded) {
    Design d = NumberedNets(3, {"Gamma", "Beta"});
    ASSERT_TRUE(Open(d));
    auto& state = m_dlg->GetGridState();
    EXPECT_EQ(state.NetClassNames, (std::vector<std::string>{"Beta", "Gamma"}));
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    ASSERT_TRUE(grid.UserOpenComboList(1, 1));
    EXPECT_EQ(grid.GetComboList().Items(), (std::vector<std::string>{"Beta", "Gamma"}));
    grid.UserCancelEdit();

    // Another letter case is the same class, not a new one.
    EXPECT_EQ(TypeInto(grid, 1, 1, "BETA"), GridCommitResult::Accepted);
    EXPECT_TRUE(TakeMessages().empty());
    // "BETA" was taken as the known "Beta", so the list still has two entries and no message about
    // a new class was shown.
    EXPECT_EQ(state.NetClassNames.size(), 2u);

    // A class sorting before all others is new and goes first.
    grid.UserClick(1, 2, MK_LBUTTON);
    // N1 and N3 are selected and the text is typed only into row 1. The class must reach both of
    // them, while N2 between them keeps "Beta".
    grid.UserClick(3, 2, MK_CONTROL);
    EXPECT_EQ(TypeInto(grid, 1, 1, "Alpha"), GridCommitResult::Accepted);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"Adding new net class..."}));
    EXPECT_EQ(state.NetClassNames.front(), "Alpha");
    EXPECT_EQ(Column(NetPage::NetOrder, 1), (std::vector<std::string>{"Alpha", "Beta", "Alpha"}));
    CZuzOroriDBNet net;
    app::HostState().ZuzOroriDb->GetNetByPCBNetName("N3", net);
    // The net holds its new class before Apply is clicked; what Apply adds is the class in its own
    // database file and the calls to the host.
    EXPECT_EQ(net.GetNetClass(), "Alpha");

    // The save creates it in the net-class database and tells the host.
    Click(dialog::IDC_APPLY);
    // The order counts here: the design data is saved before the host hears of the changed
    // classes, and the general notice of the apply comes last.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData", "NetClassChanged", "Apply"}));
    EXPECT_NE(m_dir.Read("NetClassDB.ncl").find("Alpha"), std::string::npos);
}

// The two nets of a pair must share a class. A change that reaches only one of them is refused as
// a whole, and one that covers both is let through.
TEST_F(DialogTest, DiffPairPartnerKeepsItsClass) {
    Design d = NumberedNets(4, {"A"});
    d.diffPairs = {{"N1", "N2"}};
    ASSERT_TRUE(Open(d));
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    grid.UserClick(1, 2, MK_LBUTTON);
    EXPECT_EQ(TypeInto(grid, 1, 1, "A2"), GridCommitResult::Refused);
    grid.UserCancelEdit();
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{
                  "Can't change the NetClass for N1 and N2.\nThey are a Differential Pair."}));
    EXPECT_EQ(grid.GetItemString(1, 1), "A");
    EXPECT_FALSE(m_dlg->GetGridState().AnyChangeFlag());

    // The Ctrl-click adds the partner to the selection, so the same edit that was just refused now
    // keeps the pair together. N3 and N4 are not selected and stay in "A".
    grid.UserClick(2, 2, MK_CONTROL);
    EXPECT_EQ(TypeInto(grid, 1, 1, "A2"), GridCommitResult::Accepted);
    EXPECT_EQ(Column(NetPage::NetOrder, 1), (std::vector<std::string>{"A2", "A2", "A", "A"}));
}

TEST_F(DialogTest, NewClassRefusedWhileTheOtherSideIsNewer) {
    // The refusal depends on the host and the sync state together: "-KTSW" is refused at "CAD" and
    // "-KTPCB" at "CAE". The same state passes in the other host, so neither value decides alone.
    const struct {
        const char* host;
        const char* sync;
        const char* message; // empty: accepted
    } cases[] = {
        {"-KTSW", "CAD",
         "Can not add a new net class because:\nThe NetClassDB in Corvant PCB is newer than the "
         "one in Sketchwell"},
        {"-KTSW", "CAE", ""},
        {"-KTPCB", "CAE",
         "Can not add a new net class because:\nThe NetClassDB in Sketchwell is newer than the one "
         "in Corvant PCB"},
        {"-KTPCB", "CAD", ""},
    };
    // The reader below captures nothing, so it can only use a variable with static storage. That
    // also keeps the text alive for as long as the reader stays installed.
    static std::string sync;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + " " + c.sync);
        sync = c.sync;
        dialog::SetNetClassSyncReader([] { return sync; });
        ASSERT_TRUE(Open(NumberedNets(2, {"A"}), c.host));
        CKtGridCtrl& grid = Grid(NetPage::NetOrder);
        const bool refused = *c.message != 0;
        EXPECT_EQ(TypeInto(grid, 1, 1, "NEWCLASS"),
                  refused ? GridCommitResult::Refused : GridCommitResult::Accepted);
        grid.UserCancelEdit();
        // The log is read without emptying it because the icon is checked too, and TakeMessages
        // gives only texts. It is emptied at the end of the round, or the next one would count two
        // messages.
        const auto shown = platform::HeadlessMessageBoxes().Log();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].request.text, refused ? c.message : "Adding new net class...");
        EXPECT_EQ(shown[0].request.icon,
                  refused ? platform::MbIcon::Error : platform::MbIcon::None);
        TakeMessages();
        // The dialog is closed and its posted messages are delivered before the next round opens
        // another one for a different host.
        m_dlg->DestroyWindow();
        DeliverPosted();
    }
}

TEST_F(DialogTest, AnUnwritableProjectStillGuardsTheNewClass) {
    // The project says the schematic side is newer (forward annotation only)
    // and has no stored state yet, so the state is computed and written back.
    const std::string project = m_dir.Write(
        "design.prj", "SECTION KTPCBDesignData\nKEY KTPCBDesignPath \"board.pcb\"\nENDSECTION\n"
                      "SECTION KTPCBIndicators\nKEY KTPCBForwardAnno \"1\"\nENDSECTION\n"
                      "SECTION VaelElecDesignInfo\nKEY CDBDir \"cdb\"\nENDSECTION\n");
    ASSERT_TRUE(Open(NumberedNets(2, {"A"}), "-KTPCB"));
    app::HostState().ProjectPath = project;
    // A null reader takes away any reader a test has put in, so the sync state has to come from
    // the project file written above.
    dialog::SetNetClassSyncReader(nullptr);
    // Only writes to the project file fail. Reading it still works, so the state can be computed
    // even though it cannot be stored.
    platform::SetFaultHook([](platform::FileStep step, const std::string& path) {
        return step == platform::FileStep::Write && path.find("design.prj") != std::string::npos;
    });
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    EXPECT_EQ(TypeInto(grid, 1, 1, "NEWCLASS"), GridCommitResult::Refused);
    platform::SetFaultHook(nullptr);
    grid.UserCancelEdit();
    const auto shown = platform::HeadlessMessageBoxes().Log();
    ASSERT_EQ(shown.size(), 2u);
    // The position 0 makes this a test of the beginning of the text. The size check after it
    // requires a reason to follow the fixed words.
    EXPECT_EQ(shown[0].request.text.rfind("The project file could not be updated: ", 0), 0u)
        << shown[0].request.text;
    EXPECT_GT(shown[0].request.text.size(),
              std::string("The project file could not be updated: ").size());
    EXPECT_EQ(shown[0].request.icon, platform::MbIcon::Warning);
    EXPECT_EQ(
        shown[1].request.text,
        "Can not add a new net class because:\nThe NetClassDB in Sketchwell is newer than the one "
        "in Corvant PCB");
    // The failed write left no trace of the computed state in the file, and the new class was
    // refused all the same.
    EXPECT_EQ(m_dir.Read("design.prj").find("UpdateNetClassDB"), std::string::npos);
}

TEST_F(DialogTest, ClassEditAfterApplyActsOnTheRowsShownSelected) {
    ASSERT_TRUE(Open(NumberedNets(3, {"A", "B"})));
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    grid.UserClick(2, 2, MK_LBUTTON);
    EXPECT_EQ(TypeInto(grid, 2, 1, "A"), GridCommitResult::Accepted);
    Click(dialog::IDC_APPLY);
    // Apply sets the shared count to zero but leaves the highlight in the grid. The two disagree
    // from here on, and the rows shown selected must win.
    EXPECT_EQ(m_dlg->GetGridState().SelectedRowCount, 0);
    // Row 2 is still shown selected: the next class goes to it.
    EXPECT_EQ(TypeInto(grid, 2, 1, "B"), GridCommitResult::Accepted);
    CZuzOroriDBNet net;
    app::HostState().ZuzOroriDb->GetNetByPCBNetName("N2", net);
    EXPECT_EQ(net.GetNetClass(), "B");
    // An edited row outside the selection keeps showing its own class.
    EXPECT_EQ(TypeInto(grid, 3, 1, "B"), GridCommitResult::Accepted);
    // The edit is accepted, yet the class goes to the selected row 2, which has "B" already. Row 3
    // was only the place of typing and shows "A" again.
    EXPECT_EQ(grid.GetItemString(3, 1), "A");
    EXPECT_EQ(Column(NetPage::NetOrder, 1), (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(DialogTest, SortedFirstNetStaysInViewAndPagesShareTheTopRow) {
    ASSERT_TRUE(Open(NumberedNets(60)));
    ShowSubPage(1);
    CKtGridCtrl& timing = Grid(NetPage::Timing);
    timing.UserClick(1, 2, MK_LBUTTON); // N1, the lowest name in any order
    timing.UserClick(0, 2, MK_LBUTTON);
    timing.UserClick(0, 2, MK_LBUTTON); // descending: N1 in the last row
    EXPECT_EQ(timing.GetItemString(60, 2), "N1");
    EXPECT_TRUE(timing.IsItemSelected(60, -1));
    EXPECT_LE(timing.GetTopRow(), 60);
    // Together with the line above, this puts row 60 inside the visible range. With 20 visible
    // rows, for example, the top row would have to be at least 41.
    EXPECT_GE(timing.GetTopRow() + timing.GetVisibleRowCount() - 1, 60);

    // The scroll moves the list away from the selected net, so the top row found on the next page
    // comes from the scrolling and not from the selection.
    timing.UserScroll(25);
    ShowSubPage(3);
    EXPECT_EQ(Grid(NetPage::Other).GetTopRow(), 25);
}
