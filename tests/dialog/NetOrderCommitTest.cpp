// The commit of a Net Order forced list to the formula engine, checked
// through the engine's own calls: a branch still waiting for its branch-from
// pin ends the refresh early and leaves the refresh pending, and showing the
// page runs a pending refresh before it clears the pending bits.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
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
    // The net order went to the engine; the pin order did not.
    EXPECT_EQ(fdbGetNetNumber(m_engine.get(), "N1"), 1);
    EXPECT_EQ(fdbGetCell(m_engine.get(), 1, 1), 0);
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

} // namespace
