// The dialog on the demo design that `netprops demo` writes: its project
// file, classes, pairs, groups and pinless nets, as a host opens it.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "interchange/DemoDesign.h"
#include "platform/MessageBox.h"

using namespace dialog_test;
using dialog::NetPage;

TEST_F(DialogTest, DemoDesignOpensListsEveryNetOnEveryPageAndAddsAClass) {
    std::string error;
    ASSERT_EQ(interchange::WriteDemo(m_dir.Path(), 200, interchange::kDemoDefaultSeed, error),
              interchange::DesignResult::Ok)
        << error;
    m_dbPath = m_dir.File("ZuzOroriDB.npr");
    auto& host = app::HostState();
    host.HostMode = "-KTPCB";
    LoadDatabases();
    // The project file says the two net-class databases are in step.
    dialog::SetNetClassSyncReader(nullptr);
    host.ProjectPath = m_dir.File(interchange::kDemoProjectFile);
    ASSERT_TRUE(OpenLoaded());

    long listed = 0;
    CZuzOroriDB& db = *host.ZuzOroriDb;
    CZuzOroriDBNet net;
    for (int first = 1; db.GetNextNet(net, first) == 0; first = 0) {
        if (net.GetPinCount() != 0 || net.GetPCBNetName().rfind("(net0)", 0) == 0) {
            ++listed;
        }
    }
    EXPECT_EQ(m_dlg->GetListedNetCount(), listed);
    for (int page = 1; page <= 3; ++page) {
        ShowSubPage(page);
    }
    ShowSubPage(0);
    for (NetPage page : {NetPage::NetOrder, NetPage::Timing, NetPage::Crosstalk, NetPage::Other}) {
        EXPECT_EQ(Grid(page).GetRowCount(), listed);
        EXPECT_EQ(Column(page, 2), Column(NetPage::NetOrder, 2));
    }
    // Every class a listed net has is offered, after a refill.
    Grid(NetPage::Timing).UserClick(0, 1, MK_LBUTTON);
    ShowSubPage(1);
    ShowSubPage(0);
    for (const std::string& cls : Column(NetPage::NetOrder, 1)) {
        EXPECT_TRUE(m_dlg->GetGridState().HasClassName(cls)) << cls;
    }

    // A new class on a net outside any pair goes into the net-class file.
    CKtGridCtrl& grid = Grid(NetPage::NetOrder);
    int row = 0;
    for (int r = 1; r <= grid.GetRowCount() && !row; ++r) {
        CZuzOroriDBNet other;
        auto* record = dialog::CNetGridState::RecordOf(grid, r);
        if (db.FindDiffPairOtherNet(record->GetId(), other) != 0) {
            row = r;
        }
    }
    ASSERT_GT(row, 0);
    const std::string name = grid.GetItemString(row, 2);
    ASSERT_TRUE(grid.UserClick(row, 2, MK_LBUTTON));
    ASSERT_TRUE(grid.UserBeginEdit(row, 1));
    grid.UserTypeText("ZZ_NEW_CLASS");
    ASSERT_EQ(grid.UserCommitEdit(), GridCommitResult::Accepted);
    Click(IDOK);
    EXPECT_EQ(m_calls, (std::vector<std::string>{"SaveDesignData", "NetClassChanged", "OK"}));
    DeliverPosted();

    CZuzOroriDB saved;
    ASSERT_EQ(saved.Load(m_dbPath.c_str(), 1), 0);
    CZuzOroriDBNet renamed;
    ASSERT_EQ(saved.GetNetByPCBNetName(name, renamed), 0);
    EXPECT_EQ(renamed.GetNetClass(), "ZZ_NEW_CLASS");
    EXPECT_NE(m_dir.Read("NetClassDB.ncl").find("ZZ_NEW_CLASS"), std::string::npos);
}
