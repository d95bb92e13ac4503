// A net renamed in the Net Order grid keeps its formulas: the rename tells
// the formula engine, which keeps the cells and pin order under the new name.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"

using namespace dialog_test;
using dialog::NetPage;

TEST_F(DialogTest, RenamedNetKeepsItsFormulasInTheEngine) {
    WriteDesign(NumberedNets(3));
    app::HostState().HostMode = "-GENDB";
    LoadDatabases();
    app::HostState().NetNamesEditable = true;
    FormulaEnginePtr engine = NewFormulaEngine();
    const char* const entries[] = {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"};
    ASSERT_TRUE(fdbSetPinEntries(engine.get(), "N2", 2, entries));
    ASSERT_TRUE(fdbPutStoredText(engine.get(), "N2", 2, "0.5ns"));
    app::HostState().FormulaEngine = engine.get();
    ASSERT_TRUE(OpenLoaded());
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    ASSERT_EQ(grid.GetItemString(2, 2), "N2");
    grid.UserClick(2, 2, MK_LBUTTON);
    ASSERT_TRUE(grid.UserBeginEdit(2, 2));
    grid.UserTypeText("CLK_RENAMED");
    EXPECT_EQ(grid.UserCommitEdit(), GridCommitResult::Accepted);

    EXPECT_EQ(fdbGetPinEntryCount(engine.get(), "N2"), 0);
    EXPECT_EQ(fdbGetPinEntryCount(engine.get(), "CLK_RENAMED"), 2);
    char text[FDB_TEXT_SIZE];
    ASSERT_TRUE(fdbGetStoredText(engine.get(), "CLK_RENAMED", 2, text));
    EXPECT_STREQ(text, "0.5ns");
    app::HostState().FormulaEngine = nullptr;
}
