// The dialog's start: which nets are listed, the button states, the default
// unit across dialogs of one process, the host restrictions, help and icons.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "platform/Help.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"

using namespace dialog_test;
using dialog::NetPage;

TEST_F(DialogTest, ListsNetsWithPinsAndTheNet0NetsOnly) {
    // The third value is the pin count. NOPINS is left out for having none, while "(net0)x" is
    // listed in spite of having none, so three of the four nets remain in file order.
    Design d;
    d.nets = {{"A", "(Default)", 2},
              {"NOPINS", "(Default)", 0},
              {"(net0)x", "(Default)", 0},
              {"B", "(Default)", 1}};
    ASSERT_TRUE(Open(d));
    EXPECT_EQ(m_dlg->GetListedNetCount(), 3);
    EXPECT_EQ(Column(NetPage::NetOrder, 2), (std::vector<std::string>{"A", "(net0)x", "B"}));
    // Row 1 starts selected, and the selection is counted.
    EXPECT_TRUE(Grid(NetPage::NetOrder).IsItemSelected(1, -1));
    EXPECT_EQ(m_dlg->GetGridState().SelectedRowCount, 1);
}

TEST_F(DialogTest, NoListedNetEndsTheDialogWithMessageAndCloseCallback) {
    Design d;
    d.nets = {{"P1", "(Default)", 0}, {"P2", "(Default)", 0}};
    // The nets load, but neither is listed, so opening fails. The user gets one message and the
    // host one close callback, and no dialog stays behind.
    EXPECT_FALSE(Open(d));
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"There are no nets in the ZuzOroriDB."}));
    EXPECT_EQ(m_calls, (std::vector<std::string>{"Close"}));
    EXPECT_EQ(m_mainDlg, nullptr);
    // The databases were released.
    EXPECT_EQ(app::HostState().ZuzOroriDb, nullptr);
}

TEST_F(DialogTest, TopologyAndOrderedColumnsOfTheNetOrderGrid) {
    Design d;
    // The fourth value selects the topology text: 0 is MST, 1 Chained and 2 Custom. The fifth is
    // the ordered flag, which column 4 shows as Yes or No for custom nets and leaves blank for the
    // others.
    d.nets = {{"F", "(Default)", 2, 0},
              {"C", "(Default)", 2, 1},
              {"X", "(Default)", 2, 2, true},
              {"Y", "(Default)", 2, 2, false}};
    ASSERT_TRUE(Open(d));
    EXPECT_EQ(Column(NetPage::NetOrder, 3),
              (std::vector<std::string>{"MST", "Chained", "Custom", "Custom"}));
    EXPECT_EQ(Column(NetPage::NetOrder, 4), (std::vector<std::string>{"", "", "Yes", "No"}));
    // Row 1 is the MST net, where an ordered flag has no meaning and so cannot be edited.
    EXPECT_FALSE(Grid(NetPage::NetOrder).IsCellEditable(1, 4));
}

TEST_F(DialogTest, ButtonStatesFollowChangesAndReadOnly) {
    // Both passes expect the same start. They differ after the change: a read-only dialog still
    // turns Close into Cancel, but OK and Apply stay disabled.
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        ASSERT_TRUE(Open(NumberedNets(3, {"A", "B"}), "-KTPCB", readOnly));
        auto* close = m_dlg->GetDlgItemAs<CButton>(dialog::IDC_CLOSE);
        EXPECT_FALSE(m_dlg->GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(m_dlg->GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled());
        EXPECT_EQ(close->GetWindowText(), "Close");
        EXPECT_EQ(m_dlg->GetDlgItem(dialog::IDC_UNITS)->IsWindowEnabled(), !readOnly);

        // A header sort marks the dialog changed without a change flag.
        Grid(NetPage::NetOrder).UserClick(0, 2, MK_LBUTTON);
        EXPECT_EQ(close->GetWindowText(), "Cancel");
        EXPECT_EQ(m_dlg->GetDlgItem(IDOK)->IsWindowEnabled(), !readOnly);
        EXPECT_EQ(m_dlg->GetDlgItem(dialog::IDC_APPLY)->IsWindowEnabled(), !readOnly);
        // OK is enabled although no change flag is set, so code that asks whether the dialog has
        // changed cannot rely on the flags alone.
        EXPECT_FALSE(m_dlg->GetGridState().AnyChangeFlag());
        Click(dialog::IDC_CLOSE);
        // The dialog pointer is checked once the posted messages have been delivered, because
        // closing is completed through them. This also clears the way for the next pass.
        DeliverPosted();
        EXPECT_EQ(m_mainDlg, nullptr);
    }
}

// The unit lives in the process-wide host state, not in the file or the dialog. The second dialog
// opens the same design, so "mm" instead of the initial "th" can come just from there.
TEST_F(DialogTest, DefaultUnitCarriesIntoTheNextDialogOfTheProcess) {
    ASSERT_TRUE(Open(NumberedNets(2)));
    auto* units = m_dlg->GetDlgItemAs<CComboBox>(dialog::IDC_UNITS);
    EXPECT_EQ(units->GetLBText(units->GetCurSel()), "th");
    ASSERT_TRUE(units->Choose("mm").ok);
    EXPECT_EQ(app::HostState().DefaultUnits, 1);
    EXPECT_EQ(app::HostState().DbBaseUnit, 0); // read from the first database
    Click(dialog::IDC_CLOSE);
    DeliverPosted();

    LoadDatabases();
    ASSERT_TRUE(OpenLoaded());
    // The combo box is looked up again because the earlier pointer belonged to the dialog that was
    // closed.
    units = m_dlg->GetDlgItemAs<CComboBox>(dialog::IDC_UNITS);
    EXPECT_EQ(units->GetLBText(units->GetCurSel()), "mm");
}

// Each row opens a dialog for one host and compares what its grids let the user edit. The setting
// for editable names is not enough by itself: -KTPCB refuses name edits with it on, while -GENDB
// follows it both ways.
TEST_F(DialogTest, HostRestrictionsDecideWhichGridsTakeEdits) {
    struct Case {
        const char* host;
        bool namesEditableSetting;
        bool netOrderClass, timing, crosstalk, other, names, unitsBox;
        int otherColumns; // the NAVA route editors get the Jumpers column
    };
    const Case cases[] = {
        {"-KTPCB", true, true, true, true, true, false, true, 6},
        {"-NAVA", false, true, false, false, false, false, true, 7},
        {"-ORMA", false, true, false, false, false, false, true, 6},
        {"-NAVAPLUS", false, true, true, true, true, false, true, 7},
        {"-TVR_NLORDER", false, false, false, true, true, false, false, 6},
        {"-TVR", false, false, false, true, true, false, false, 6},
        {"-KTSW", true, true, true, true, true, true, true, 6},
        {"-GENDB", true, true, true, true, true, true, true, 6},
        {"-GENDB", false, true, true, true, true, false, true, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + (c.namesEditableSetting ? " editable" : ""));
        WriteDesign(NumberedNets(2));
        // The host mode is set before the databases are loaded, and the name setting after the
        // load but before the dialog opens, so loading cannot replace the row's value.
        app::HostState().HostMode = c.host;
        LoadDatabases();
        app::HostState().NetNamesEditable = c.namesEditableSetting;
        ASSERT_TRUE(OpenLoaded());
        // The three other sub-pages are shown once before their grids are queried.
        for (int page = 1; page <= 3; ++page) {
            ShowSubPage(page);
        }
        EXPECT_EQ(Grid(NetPage::NetOrder).IsCellEditable(1, 1), c.netOrderClass);
        EXPECT_EQ(Grid(NetPage::Timing).IsCellEditable(1, 3), c.timing);
        // The signal-integrity hosts take factors but no crosstalk voltage.
        const bool tvr = std::string(c.host).rfind("-TVR", 0) == 0;
        EXPECT_EQ(Grid(NetPage::Crosstalk).IsCellEditable(1, 4), c.crosstalk);
        // Column 4 holds the factor and column 3 the voltage. The expected value is therefore
        // false for the two -TVR rows even though their crosstalk entry is true.
        EXPECT_EQ(Grid(NetPage::Crosstalk).IsCellEditable(1, 3), c.crosstalk && !tvr);
        EXPECT_EQ(Grid(NetPage::Other).IsCellEditable(1, 3), c.other);
        EXPECT_FALSE(Grid(NetPage::Other).IsCellEditable(1, 5));
        for (NetPage page : {NetPage::Timing, NetPage::Crosstalk, NetPage::Other}) {
            EXPECT_EQ(Grid(page).IsCellEditable(1, 2), c.names);
        }
        EXPECT_EQ(Grid(NetPage::Other).GetColCount(), c.otherColumns);
        EXPECT_EQ(m_dlg->GetDlgItem(dialog::IDC_UNITS)->IsWindowEnabled(), c.unitsBox);
        // Destroyed directly instead of through the Close button, since the next row needs a new
        // dialog and the close path is not under test.
        m_dlg->DestroyWindow();
        DeliverPosted();
    }
}

TEST_F(DialogTest, HelpOpensTheHostsHelpFileFromTheLibraryFolderAndIconFollowsHost) {
    const struct {
        const char* host;
        const char* file;
        UINT icon;
    } cases[] = {{"-KTPCB", "zuzorori.hlp", 128},
                 {"-ORMAPLUS", "zuzorori_orma.hlp", 177},
                 {"-NAVA", "zuzorori_nava.hlp", 2164},
                 {"-REPLAN", "zuzorori.hlp", 178}};
    // The help file and the icon are chosen separately: -REPLAN shares its help file with -KTPCB
    // but has an icon of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host);
        ASSERT_TRUE(Open(NumberedNets(1), c.host));
        EXPECT_EQ(m_dlg->GetIcon(true), c.icon);
        // The log outlives a single dialog, so it is emptied before the click. Then the click must
        // account for the one entry, and destroying the dialog for the second.
        platform::HeadlessHelp().Clear();
        Click(dialog::IDC_HELP_BUTTON);
        ASSERT_EQ(platform::HeadlessHelp().Log().size(), 1u);
        EXPECT_EQ(platform::HeadlessHelp().Log()[0].file,
                  std::string("/opt/netprops/lib/") + c.file);
        EXPECT_EQ(platform::HeadlessHelp().Log()[0].value, 0x20066u);
        m_dlg->DestroyWindow(); // closes the help window it opened
        DeliverPosted();
        ASSERT_EQ(platform::HeadlessHelp().Log().size(), 2u);
        EXPECT_EQ(platform::HeadlessHelp().Log()[1].kind, platform::HelpRequest::Kind::Quit);
    }
}

TEST_F(DialogTest, ResizingMovesButtonsAndGrowsTheTabs) {
    ASSERT_TRUE(Open(NumberedNets(1)));
    const CRect tabs = m_dlg->GetDlgItem(dialog::IDC_PAGE_TABS)->GetWindowRect();
    const CRect ok = m_dlg->GetDlgItem(IDOK)->GetWindowRect();
    const CRect units = m_dlg->GetDlgItem(dialog::IDC_UNITS)->GetWindowRect();
    CRect r = m_dlg->GetWindowRect();
    // The top left corner stays put while the window grows by 100 and 50, so each difference below
    // comes from the layout alone. The tabs take up the growth, OK follows the bottom right
    // corner, and the unit box follows just the bottom edge.
    m_dlg->MoveWindow(CRect{r.left, r.top, r.right + 100, r.bottom + 50});
    const CRect tabs2 = m_dlg->GetDlgItem(dialog::IDC_PAGE_TABS)->GetWindowRect();
    const CRect ok2 = m_dlg->GetDlgItem(IDOK)->GetWindowRect();
    const CRect units2 = m_dlg->GetDlgItem(dialog::IDC_UNITS)->GetWindowRect();
    EXPECT_EQ(tabs2.Width(), tabs.Width() + 100);
    EXPECT_EQ(tabs2.Height(), tabs.Height() + 50);
    EXPECT_EQ(ok2.left, ok.left + 100);
    EXPECT_EQ(ok2.top, ok.top + 50);
    EXPECT_EQ(units2.left, units.left);
    EXPECT_EQ(units2.top, units.top + 50);
}

TEST_F(DialogTest, HostPickTogglesTheRowAndCountsTheSelection) {
    ASSERT_TRUE(Open(NumberedNets(4)));
    // Registering the same text gives the same message number throughout the system, which is how
    // sender and dialog agree on it without a shared constant.
    const UINT msg = RegisterWindowMessage("NETPROP_FLAT_NET_SELECT_EVENT");
    // The message carries a bare pointer to the net name. SendMessage returns after the message is
    // handled, so the text needs to live no longer than the call.
    m_dlg->SendMessage(msg, 0, reinterpret_cast<LPARAM>("N3"));
    // Row 1 is selected from the start, so the first pick of N3 makes two. The second pick takes
    // N3 out again, and an unknown name changes nothing.
    EXPECT_EQ(Status(), "2 nets selected...");
    m_dlg->SendMessage(msg, 0, reinterpret_cast<LPARAM>("N3"));
    EXPECT_EQ(Status(), "1 net selected...");
    m_dlg->SendMessage(msg, 0, reinterpret_cast<LPARAM>("NOPE"));
    EXPECT_EQ(Status(), "1 net selected...");
    EXPECT_FALSE(Grid(NetPage::NetOrder).IsItemSelected(3, -1));
}

TEST_F(DialogTest, DelayFormulasNeedAFormulaEngine) {
    ASSERT_TRUE(Open(NumberedNets(2)));
    // The click itself succeeds even when the page refuses to change, so the active index has to
    // be checked to see that the first page stayed.
    ASSERT_TRUE(m_dlg->GetSheet().ClickTab(1).ok);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"No ZuzOroriDB Formula data was found!"}));
    EXPECT_EQ(m_dlg->GetSheet().GetActiveIndex(), 0);

    // With an engine but no custom, ordered net the page stays too.
    FormulaEnginePtr engine = NewFormulaEngine();
    app::HostState().FormulaEngine = engine.get();
    ASSERT_TRUE(m_dlg->GetSheet().ClickTab(1).ok);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"There are no Custom Nets."}));
    EXPECT_EQ(m_dlg->GetSheet().GetActiveIndex(), 0);
    // The host state holds a plain pointer to the local engine, so it is cleared before the engine
    // is released at the end of the test.
    app::HostState().FormulaEngine = nullptr;

    // The four sub-tabs always switch.
    for (int i : {1, 2, 3, 0}) {
        ShowSubPage(i);
        EXPECT_EQ(m_dlg->GetNetRulesPage().GetInnerSheet().GetActiveIndex(), i);
    }
}

TEST_F(DialogTest, JapaneseDialogKeepsItsOwnButtonTexts) {
    // The language is set before the dialog opens, because the window and button texts are already
    // checked right after that.
    platform::SetLanguage(platform::Language::Japanese);
    ASSERT_TRUE(Open(NumberedNets(2)));
    auto* close = m_dlg->GetDlgItemAs<CButton>(dialog::IDC_CLOSE);
    EXPECT_EQ(m_dlg->GetWindowText(), "ネット プロパティ");
    EXPECT_EQ(close->GetWindowText(), "閉じる");
    // A header click marks the dialog changed, as in English, and the new caption must also come
    // from the Japanese texts.
    Grid(NetPage::NetOrder).UserClick(0, 1, MK_LBUTTON);
    EXPECT_EQ(close->GetWindowText(), "キャンセル");
    // Row 0 is the header row, and its text begins with a space.
    EXPECT_EQ(Grid(NetPage::NetOrder).GetItemString(0, 2), " ネット名");
}

TEST_F(DialogTest, ModalDialogWithoutListedNetsReturnsZeroAfterOneClose) {
    Design d;
    d.nets = {{"P1", "(Default)", 0}};
    WriteDesign(d);
    LoadDatabases();
    dialog::CZuzOroriDlg dlg;
    int closes = 0;
    dialog::CHostCallbacks callbacks;
    callbacks.close = [&] { ++closes; };
    dlg.SetCallbacks(callbacks);
    // No user action is queued, so DoModal has to return by itself. Its 0 is neither IDOK nor
    // IDCANCEL, which lets a caller tell this case from a user's answer.
    EXPECT_EQ(dlg.DoModal(), 0);
    // Counting the calls catches a second close, which could come if both the failed start and the
    // end of the modal loop reported to the host.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(TakeMessages(), (std::vector<std::string>{"There are no nets in the ZuzOroriDB."}));
}
