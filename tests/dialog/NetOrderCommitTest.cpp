// The commit of a Net Order forced list to the formula engine, checked
// through the engine's own calls: a branch still waiting for its branch-from
// pin ends the refresh early and leaves the refresh pending, showing the page
// runs a pending refresh before it clears the pending bits, and the pins'
// formulas follow them without overwriting what the engine holds.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"
#include "suite/dialoglib/ListCtrl.h"

using namespace dialog_test;
using dialog::NetPage;

namespace {

class NetOrderCommitTest : public DialogTest {
protected:
    void OpenWithEngine() {
        Design d = NumberedNets(2);
        d.nets[0].orderType = 2; // N1 custom, unordered, pins U1-1 (S), U2-1, U3-1 (L)
        d.nets[0].pins = 3;
        WriteDesign(d);
        LoadDatabases();
        m_engine = NewFormulaEngine();
        app::HostState().FormulaEngine = m_engine.get();
        ASSERT_TRUE(OpenLoaded());
        Grid(NetPage::NetOrder).UserClick(1, 2, MK_LBUTTON);
    }
    void TearDown() override {
        app::HostState().FormulaEngine = nullptr;
        DialogTest::TearDown();
    }
    pages::CNetOrderPage& Page() { return m_dlg->GetNetRulesPage().GetNetOrderPage(); }
    CKtListCtrl* FindList(UINT id) { return Page().GetDlgItemAs<CKtListCtrl>(id); }
    void Press(UINT id) { Page().GetDlgItemAs<CButton>(id)->Click(); }
    FormulaEnginePtr m_engine;
};

TEST_F(NetOrderCommitTest, AnEmptyPlaceholderEndsTheCommitAndKeepsItPending) {
    OpenWithEngine();
    Press(ids::IDC_MOVE_ALL_RIGHT); // Source Pins
    Press(ids::IDC_MOVE_ALL_RIGHT); // Load Pins
    CKtListCtrl* force = FindList(ids::IDC_FORCE_ORDER);
    ASSERT_EQ(force->GetItemCount(), 3);
    ASSERT_EQ(Grid(NetPage::NetOrder).GetItemString(1, 4), "Yes");
    Press(ids::IDC_BRANCH);
    ASSERT_EQ(force->GetItemCount(), 5);

    dialog::CNetGridState& state = m_dlg->GetGridState();
    const unsigned pending = state.OrderRefreshPending;
    ASSERT_NE(pending & dialog::kOrderPinsOrNames, 0u);
    state.RefreshFormulaOrder();
    EXPECT_EQ(state.OrderRefreshPending, pending);
    // The net order went to the engine; the pin order did not, and no pin
    // took an order from the list the refresh could not take.
    EXPECT_EQ(fdbGetNetNumber(m_engine.get(), "N1"), 1);
    EXPECT_EQ(fdbGetCell(m_engine.get(), 1, 1), 0);
    CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(Grid(NetPage::NetOrder), 1);
    ASSERT_NE(net, nullptr);
    for (const char* pin : {"U1-1", "U2-1", "U3-1"}) {
        long order = -1, fromOrder = -1;
        ASSERT_EQ(net->FindPinOrder(pin, order, fromOrder), zdb::kOk);
        EXPECT_EQ(order, 0) << pin;
    }
}

TEST_F(NetOrderCommitTest, ShowingThePageRunsAPendingRefreshFirst) {
    OpenWithEngine();
    Press(ids::IDC_MOVE_ALL_RIGHT);
    Press(ids::IDC_MOVE_ALL_RIGHT);
    dialog::CNetGridState& state = m_dlg->GetGridState();
    ASSERT_NE(state.OrderRefreshPending, 0u);
    // Shown again without being left (a host's pick shows the page): the
    // commit runs before the pending bits go.
    Page().OnShown();
    EXPECT_EQ(state.OrderRefreshPending, 0u);
    ASSERT_EQ(fdbGetPinEntryCount(m_engine.get(), "N1"), 3);
    char entry[FDB_TEXT_SIZE];
    ASSERT_TRUE(fdbGetPinEntry(m_engine.get(), "N1", 0, entry));
    EXPECT_STREQ(entry, "S:\\U1\\-\\1\\");
}

TEST_F(NetOrderCommitTest, FormulasFollowTheirPinsAndNewerEngineTextsStay) {
    Design d = NumberedNets(2);
    d.nets[0].orderType = 2;
    d.nets[0].pins = 3;
    WriteDesign(d);
    LoadDatabases();
    CZuzOroriDBNet net;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetNetByPCBNetName("N1", net), zdb::kOk);
    CZuzOroriDBPin pin;
    ASSERT_EQ(net.GetPin("U2-1", pin), zdb::kOk);
    pin.SetDelayFormula("A+0.1");
    ASSERT_EQ(net.GetPin("U3-1", pin), zdb::kOk);
    pin.SetDelayFormula("A+0.9");
    // The engine already holds a newer formula for U3-1 (typed on the Delay
    // Formulas page and not saved yet).
    m_engine = NewFormulaEngine();
    const char* const entries[] = {"L:\\U3\\-\\1\\", nullptr};
    ASSERT_TRUE(fdbSetPinEntries(m_engine.get(), "N1", 1, entries));
    ASSERT_TRUE(fdbPutStoredText(m_engine.get(), "N1", 1, "0.5ns"));
    app::HostState().FormulaEngine = m_engine.get();
    ASSERT_TRUE(OpenLoaded());
    Grid(NetPage::NetOrder).UserClick(1, 2, MK_LBUTTON);
    Press(ids::IDC_MOVE_ALL_RIGHT);
    Press(ids::IDC_MOVE_ALL_RIGHT);
    m_dlg->GetGridState().RefreshFormulaOrder();

    ASSERT_EQ(fdbGetPinEntryCount(m_engine.get(), "N1"), 3);
    char text[FDB_TEXT_SIZE];
    ASSERT_TRUE(fdbGetPinEntry(m_engine.get(), "N1", 1, text));
    EXPECT_STREQ(text, "L:\\U2\\-\\1\\");
    ASSERT_TRUE(fdbGetStoredText(m_engine.get(), "N1", 2, text));
    EXPECT_STREQ(text, "A + 0.1"); // the engine keeps the canonical form
    ASSERT_TRUE(fdbGetStoredText(m_engine.get(), "N1", 3, text));
    EXPECT_STREQ(text, "0.5ns");
}

} // namespace
