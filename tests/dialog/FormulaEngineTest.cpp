// The dialog and the host's formula engine: a net renamed in the Net Order
// grid keeps its formulas, and Cancel after formula edits puts the engine
// back as the restored file holds it.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"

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

TEST_F(DialogTest, CancelAfterFormulaEditsReloadsTheEngineFromTheRestoredFile) {
    FormulaEnginePtr engine = NewFormulaEngine();
    app::HostState().FormulaEngine = engine.get();
    ASSERT_TRUE(Open(NumberedNets(2)));
    auto& db = *app::HostState().ZuzOroriDb;
    CZuzOroriDBDelayFormulaVariable variable;
    db.NewDelayFormulaVariable(variable, "A", "1ns");

    // Formula edits that reached the file (the Delay Formulas page writes it
    // when it is left).
    const char* const entries[] = {"S:\\U1\\-\\1\\", "L:\\U2\\-\\1\\"};
    ASSERT_TRUE(fdbSetPinEntries(engine.get(), "N1", 2, entries));
    ASSERT_TRUE(fdbPutStoredText(engine.get(), "N1", 2, "A + 0.1ns"));
    ASSERT_EQ(db.SaveFdb(engine.get()), zdb::kOk);
    ASSERT_EQ(db.Save(nullptr), zdb::kOk);
    m_dlg->GetGridState().ChangeFlags[dialog::DelayFormulasChanged] = true;
    Click(dialog::IDC_CLOSE);
    EXPECT_TRUE(TakeMessages().empty());

    // The working copy taken at open had none of them, nor the variable.
    EXPECT_EQ(fdbGetPinEntryCount(engine.get(), "N1"), 0);
    char text[FDB_TEXT_SIZE];
    EXPECT_FALSE(fdbGetStoredText(engine.get(), "N1", 2, text));
    ASSERT_TRUE(fdbGetStoredText(engine.get(), "", 1, text));
    EXPECT_STREQ(text, "");
    CZuzOroriDB file;
    ASSERT_EQ(file.Load(m_dbPath.c_str(), 1), zdb::kOk) << file.GetLastErrorText();
    EXPECT_TRUE(file.GetFormulaEngineRows().Empty());
    DeliverPosted();
    app::HostState().FormulaEngine = nullptr;
}
