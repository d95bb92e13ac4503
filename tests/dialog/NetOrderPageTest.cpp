// The Net Order page's layout as the dialog grows, what each host and a
// read-only dialog leave usable, and the engine's pin columns after a net
// with a virtual pin leaves the custom order.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "suite/dialoglib/ListCtrl.h"

using namespace dialog_test;
using dialog::NetPage;

namespace {

constexpr UINT kLists[] = {ids::IDC_SOURCE_PINS, ids::IDC_LOAD_PINS, ids::IDC_TERMINATORS,
                           ids::IDC_FORCE_ORDER};
constexpr UINT kButtons[] = {ids::IDC_MOVE_RIGHT,    ids::IDC_MOVE_ALL_RIGHT, ids::IDC_MOVE_LEFT,
                             ids::IDC_MOVE_ALL_LEFT, ids::IDC_MOVE_UP,        ids::IDC_MOVE_DOWN,
                             ids::IDC_BRANCH};

// The comparisons are strict, so controls that merely touch do not overlap: a right edge at 10 and
// a left edge at 10 are fine.
bool Overlap(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The edges may coincide, so a control that fills its container completely still counts as inside.
bool Inside(const CRect& inner, const CRect& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

class NetOrderPageTest : public DialogTest {
protected:
    pages::CNetOrderPage& Page() { return m_dlg->GetNetRulesPage().GetNetOrderPage(); }
    // Dereferences the lookup result without a test, so the id must belong to a control that
    // exists on the page.
    CWnd& Control(UINT id) { return *Page().GetDlgItem(id); }
    CKtListCtrl& List(UINT id) { return *Page().GetDlgItemAs<CKtListCtrl>(id); }
};

// Needs no dialog, because the parser is a static function. Case is ignored but blanks are not
// trimmed: "Custom " is unknown.
TEST(NetOrderTopology, TextsAreReadIgnoringCase) {
    using Topology = pages::CNetOrderPage::Topology;
    const struct {
        const char* text;
        bool known;
        Topology topology;
    } cases[] = {
        {"MST", true, Topology::MST},       {"chained", true, Topology::Chained},
        {"CUSTOM", true, Topology::Custom}, {"Star", false, Topology::MST},
        {"", false, Topology::MST},         {"Custom ", false, Topology::MST},
    };
    for (const auto& c : cases) {
        Topology seen = Topology::MST;
        EXPECT_EQ(pages::CNetOrderPage::ParseTopology(c.text, seen), c.known) << c.text;
        // The topology is compared for known texts only. For the others the return value is the
        // whole answer.
        if (c.known) {
            EXPECT_EQ(seen, c.topology) << c.text;
        }
    }
}

TEST_F(NetOrderPageTest, ControlsFollowThePageWithoutOverlapping) {
    ASSERT_TRUE(Open(NumberedNets(2)));
    // Each growth is added to this first rectangle, not to the previous size, so the steps do not
    // add up.
    const CRect start = m_dlg->GetWindowRect();
    const int gridWidth = Control(ids::IDC_NETORDER_GRID).GetWindowRect().Width();
    const int forceHeight = Control(ids::IDC_FORCE_ORDER).GetWindowRect().Height();
    for (int grow : {0, 120, 700}) {
        m_dlg->MoveWindow(
            CRect{start.left, start.top, start.right + grow, start.bottom + grow / 2});
        // The children's rectangles are compared with a page placed at 0,0, so just the page's
        // width and height are taken from its own rectangle.
        const CRect page{0, 0, Page().GetWindowRect().Width(), Page().GetWindowRect().Height()};
        std::vector<CWnd*> placed;
        for (CWnd* child : Page().GetChildren()) {
            // Hidden controls are skipped, as they may share a place with visible ones or lie
            // outside the page.
            if (!child->GetShowState()) {
                continue;
            }
            EXPECT_TRUE(Inside(child->GetWindowRect(), page))
                << "control " << child->GetDlgCtrlID() << " at growth " << grow;
            // Group boxes surround other controls by design, so they must fit the page but take no
            // part in the overlap check.
            if (child->GetKind() != WndKind::GroupBox) {
                placed.push_back(child);
            }
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            // Starting at i + 1 compares each pair once and no control with itself.
            for (size_t j = i + 1; j < placed.size(); ++j) {
                EXPECT_FALSE(Overlap(placed[i]->GetWindowRect(), placed[j]->GetWindowRect()))
                    << placed[i]->GetDlgCtrlID() << " and " << placed[j]->GetDlgCtrlID()
                    << " at growth " << grow;
            }
        }
        for (UINT id : {ids::IDC_SOURCE_PINS, ids::IDC_LOAD_PINS, ids::IDC_TERMINATORS}) {
            EXPECT_TRUE(
                Inside(Control(id).GetWindowRect(), Control(ids::IDC_PINS_GROUP).GetWindowRect()))
                << id << " at growth " << grow;
        }
        EXPECT_TRUE(Inside(Control(ids::IDC_FORCE_ORDER).GetWindowRect(),
                           Control(ids::IDC_FORCE_GROUP).GetWindowRect()));
    }
    // The dialog is still at the last step here, 700 wider and 350 taller, so the grid and the
    // forced list must each have gained more than 200 of that.
    EXPECT_GT(Control(ids::IDC_NETORDER_GRID).GetWindowRect().Width(), gridWidth + 200);
    EXPECT_GT(Control(ids::IDC_FORCE_ORDER).GetWindowRect().Height(), forceHeight + 200);
}

TEST_F(NetOrderPageTest, HostsAndReadOnlyLeaveTheirPartsUsable) {
    const struct {
        const char* host;
        bool readOnly;
        bool lists;
        bool buttons;
        bool topologyEditable;
        bool netLineButton;
    } cases[] = {
        {"-KTPCB", false, true, true, true, false},
        {"-KTPCB", true, true, false, false, false},
        {"-NAVA", false, false, false, false, false},
        {"-TVR", false, false, false, false, false},
        {"-TVR_NLORDER", false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.host) + (c.readOnly ? " read-only" : ""));
        Design d = NumberedNets(2);
        // Makes N1 a custom net, the kind whose pins fill the lists when its row is clicked.
        d.nets[0].orderType = 2;
        ASSERT_TRUE(Open(d, c.host, c.readOnly));
        Grid(NetPage::NetOrder).UserClick(1, 2, MK_LBUTTON);
        for (UINT id : kLists) {
            EXPECT_EQ(Control(id).IsWindowEnabled(), c.lists) << id;
        }
        // N1 has one load pin, so the list shows one entry where the host may use it and is empty
        // where the lists are disabled. A read-only dialog still shows the pin but disables the
        // buttons that would move it.
        EXPECT_EQ(List(ids::IDC_LOAD_PINS).GetItemCount(), c.lists ? 1 : 0);
        for (UINT id : kButtons) {
            EXPECT_EQ(Control(id).IsWindowEnabled(), c.buttons) << id;
        }
        EXPECT_EQ(Grid(NetPage::NetOrder).IsCellEditable(1, 3), c.topologyEditable);
        EXPECT_EQ(Control(ids::IDC_NETLINE_ORDER).GetShowState(), c.netLineButton);
        // Runs the fixture's cycle by hand so that each row starts fresh. The SetUp after the last
        // row is matched by the TearDown that the test framework calls.
        TearDown();
        SetUp();
    }
    // The last row used -TVR_NLORDER, and the host mode is process-wide state.
    app::HostState().HostMode = "-KTPCB";
}

TEST_F(NetOrderPageTest, LeavingCustomDropsTheVirtualPinFromTheEngineToo) {
    Design d = NumberedNets(2);
    d.nets[0].orderType = 2;
    WriteDesign(d);
    app::HostState().HostMode = "-KTPCB";
    LoadDatabases();
    CZuzOroriDBNet net;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetNetByPCBNetName("N1", net), zdb::kOk);
    CZuzOroriDBPin vp;
    // The virtual pin is added to the loaded database before the dialog opens, so the dialog finds
    // it there. Part "VP1" and pin "1" are looked up later as "VP1-1".
    net.NewPin(vp, "VP1", "1", "L");
    FormulaEnginePtr engine = NewFormulaEngine();
    // Pin entries are numbered from 0 but stored texts from 1, so U2 is entry 2 and its formula is
    // text 3.
    const char* const entries[] = {"S:\\U1\\-\\1\\", "L:\\VP1\\-\\1\\", "L:\\U2\\-\\1\\", nullptr};
    ASSERT_TRUE(fdbSetPinEntries(engine.get(), "N1", 3, entries));
    ASSERT_TRUE(fdbPutStoredText(engine.get(), "N1", 3, "0.5ns"));
    app::HostState().FormulaEngine = engine.get();
    ASSERT_TRUE(OpenLoaded());
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    grid.UserClick(1, 2, MK_LBUTTON);
    ASSERT_TRUE(grid.UserOpenComboList(1, 3));
    EXPECT_TRUE(grid.UserChooseComboItem(0)); // MST; the question's default is Yes
    // Going on deletes pins, so the user is asked first, and the topology changes after the
    // answer.
    EXPECT_EQ(TakeMessages(),
              (std::vector<std::string>{
                  "Net 'N1' contains virtual pins.\nChanging from custom order requires the "
                  "deletion of these pins.\n\nContinue?"}));
    EXPECT_EQ(grid.GetItemString(1, 3), "MST");
    CZuzOroriDBPin gone;
    EXPECT_NE(net.GetPin("VP1-1", gone), zdb::kOk);
    // With VP1 gone, U2 moves from entry 2 to entry 1 and its formula from text 3 to text 2. A
    // formula left at its old number would no longer belong to its pin.
    ASSERT_EQ(fdbGetPinEntryCount(engine.get(), "N1"), 2);
    char text[FDB_TEXT_SIZE];
    ASSERT_TRUE(fdbGetPinEntry(engine.get(), "N1", 1, text));
    EXPECT_STREQ(text, "L:\\U2\\-\\1\\");
    ASSERT_TRUE(fdbGetStoredText(engine.get(), "N1", 2, text));
    EXPECT_STREQ(text, "0.5ns");
    // Cleared before the local engine is released, so the host state does not keep a dangling
    // pointer.
    app::HostState().FormulaEngine = nullptr;
}

} // namespace
