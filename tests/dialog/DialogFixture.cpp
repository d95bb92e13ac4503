/*
 * Builds a small design on disk, loads it into the process-wide host state and runs a modeless
 * dialog over it, so that tests act through its controls and then read grids, messages and files.
 * The order matters: WriteDesign sets m_dbPath, LoadDatabases reads from that path, and OpenLoaded
 * creates the dialog on what was loaded; Open chains the three. Callbacks append to m_calls, which
 * gives tests the order in which the host heard things. As the host state outlives a test, SetUp
 * resets shared settings and TearDown drops the databases.
 */
#include "DialogFixture.h"

#include <cstdlib>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/WorkingCopy.h"
#include "platform/Desktop.h"
#include "platform/Files.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/EventLoop.h"
#include "support/MessageBoxTexts.h"

namespace dialog_test {

// Net i gets class (i - 1) % size, so five nets over {A, B} come out as A, B, A, B, A. `classes`
// must not be empty when count is above 0, because its size is the divisor.
Design NumberedNets(int count, const std::vector<std::string>& classes) {
    Design d;
    for (int i = 1; i <= count; ++i) {
        d.nets.push_back(
            {"N" + std::to_string(i), classes[static_cast<size_t>(i - 1) % classes.size()]});
    }
    d.masterClasses = classes;
    return d;
}

void DialogTest::SetUp() {
    setenv("NETPROPS_CONFIG_HOME", m_dir.File("config").c_str(), 1);
    platform::SetLibraryFolderOverride("/opt/netprops/lib/");
    platform::HeadlessMessageBoxes().Clear();
    platform::HeadlessHelp().Clear();
    platform::HeadlessDesktop().SetWorkArea({0, 0, 1920, 1040});
    auto& host = app::HostState();
    host.DefaultUnits = 4;
    host.DbBaseUnit = 2;
    host.ReadOnly = false;
    host.NetNamesEditable = false;
    host.ClosePending = false;
    host.LockedByOther = false;
    host.FormulaEngine = nullptr;
    host.ProjectPath.clear();
    // A fixed answer for every test; one that wants the project file consulted passes nullptr
    // after this, as TearDown does.
    dialog::SetNetClassSyncReader([] { return std::string("Sync"); });
}

void DialogTest::TearDown() {
    // The dialog goes first and the databases it works on last. Its callbacks also capture this
    // fixture, so it must not outlive the test.
    if (m_mainDlg) {
        m_mainDlg->DestroyWindow();
    }
    DeliverPosted();
    auto& host = app::HostState();
    host.ZuzOroriDb.reset();
    host.JobPrefsDb.reset();
    host.NetClassDb.reset();
    dialog::SetNetClassSyncReader(nullptr);
    platform::SetLibraryFolderOverride("");
    platform::ClearLanguageSetting(); // a test that switched the language ends with it
    unsetenv("NETPROPS_CONFIG_HOME");
}

// Checks use EXPECT because gtest's ASSERT macros need a function returning void. The databases
// here are locals: nothing reaches the host state until LoadDatabases reads the files back.
std::string DialogTest::WriteDesign(const Design& design) {
    m_dbPath = m_dir.File("ZuzOroriDB.npr");
    CZuzOroriDB db;
    EXPECT_EQ(db.NewDatabase(0), 0);
    for (const TestNet& n : design.nets) {
        CZuzOroriDBNet net;
        EXPECT_EQ(db.NewNet(net, n.name, n.className), 0) << n.name;
        // Three pins become U1-1, U2-1 and U3-1, the first as "S" and the others as "L"; with pins
        // at 0 the net stays pinless.
        for (int p = 1; p <= n.pins; ++p) {
            CZuzOroriDBPin pin;
            net.NewPin(pin, "U" + std::to_string(p), "1", p == 1 ? "S" : "L");
        }
        if (n.orderType == 1) {
            net.SetOrderTypeChain();
        } else if (n.orderType == 2) {
            // `ordered` counts for forced nets alone; the other order types ignore it.
            net.SetOrderTypeForce();
            net.SetOrderTypeOrdered(n.ordered ? 1 : 0);
        }
    }
    long number = 1;
    for (const auto& [a, b] : design.diffPairs) {
        CZuzOroriDBDiffPair pair;
        EXPECT_EQ(db.NewDiffPair(pair, number++, a, b), 0);
    }
    // Groups are numbered from 1 again, independently of the pairs.
    number = 1;
    for (const auto& members : design.matchedGroups) {
        CZuzOroriDBMatchedNet group;
        EXPECT_EQ(db.NewMatchedNet(group, number++, 0, 0, 0, 9, members), 0);
    }
    EXPECT_EQ(db.Save(m_dbPath.c_str()), 0) << db.GetLastErrorText();

    CNetClassDB classes;
    // Only masterClasses goes into this file, so a net may carry a class that the net-class
    // database lacks.
    for (const std::string& name : design.masterClasses) {
        classes.NewNetClass(name.c_str());
    }
    EXPECT_EQ(classes.Save(m_dir.File("NetClassDB.ncl").c_str()), 0) << classes.GetLastError();
    CJobPrefsDB prefs;
    EXPECT_EQ(prefs.Save(m_dir.File("JobPrefsDB.jpf").c_str()), 0) << prefs.GetLastError();
    return m_dbPath;
}

void DialogTest::LoadDatabases(bool readOnly) {
    auto& host = app::HostState();
    host.ZuzOroriDbPath = m_dbPath;
    host.WorkingCopyPath = m_dbPath + ".tmp";
    host.JobPrefsDbPath = m_dir.File("JobPrefsDB.jpf");
    host.NetClassDbPath = m_dir.File("NetClassDB.ncl");
    host.ReadOnly = readOnly;
    host.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
    // Read-only applies to this database and the host flag; the other two are loaded the same way
    // in both modes.
    ASSERT_EQ(host.ZuzOroriDb->Load(m_dbPath.c_str(), readOnly ? 1 : 0), 0);
    host.NetCount = host.ZuzOroriDb->GetNetCount();
    host.JobPrefsDb = std::make_unique<CJobPrefsDB>();
    ASSERT_EQ(host.JobPrefsDb->Load(host.JobPrefsDbPath.c_str(), 0), 0);
    host.NetClassDb = std::make_unique<CNetClassDB>();
    long error = 0;
    ASSERT_EQ(host.NetClassDb->Load(error, host.NetClassDbPath.c_str(), 0, 0), 0);
    host.NetClassDbLoaded = true;
    // As the modeless start-up does: the copy is written and remembered.
    dialog::RenewWorkingCopy();
}

bool DialogTest::Open(const Design& design, const std::string& hostMode, bool readOnly) {
    WriteDesign(design);
    app::HostState().HostMode = hostMode;
    LoadDatabases(readOnly);
    return OpenLoaded();
}

bool DialogTest::OpenLoaded() {
    m_calls.clear();
    auto* dlg = new dialog::CZuzOroriDlg();
    dlg->SetModeless(true);
    // The dialog gets the address of m_mainDlg, and DeliverPosted takes a null there to mean that
    // the dialog is gone.
    dlg->SetMainDialogSlot(&m_mainDlg);
    dialog::CHostCallbacks callbacks;
    callbacks.ok = [this] { m_calls.push_back("OK"); };
    callbacks.apply = [this] { m_calls.push_back("Apply"); };
    callbacks.close = [this] { m_calls.push_back("Close"); };
    callbacks.netClassChanged = [this] { m_calls.push_back("NetClassChanged"); };
    callbacks.saveDesignData = [this](std::string& text) {
        // Logged before the veto is looked at, so a refused save shows in m_calls too. Returning 0
        // refuses with the text, 1 lets the save go on; m_veto is read at each call, so a test can
        // change it while the dialog is open.
        m_calls.push_back("SaveDesignData");
        if (m_veto) {
            text = m_vetoText;
            return 0;
        }
        return 1;
    };
    dlg->SetCallbacks(callbacks);
    m_mainDlg = dlg;
    if (!dlg->Create()) {
        // An ended modeless dialog has destroyed and deleted itself.
        m_dlg = nullptr;
        m_mainDlg = nullptr;
        return false;
    }
    m_dlg = dlg;
    return true;
}

// Needed after a click that ends the dialog, since its closing is finished by a posted request.
// Clearing m_dlg along with the slot keeps tests from holding a pointer to a deleted dialog.
void DialogTest::DeliverPosted() {
    EventLoop().DeliverPosted();
    if (!m_mainDlg) {
        m_dlg = nullptr;
    }
}

CKtGridCtrl& DialogTest::Grid(dialog::NetPage page) {
    CKtGridCtrl* grid = m_dlg->GetGridState().GetGrid(page);
    EXPECT_NE(grid, nullptr);
    return *grid;
}

void DialogTest::ShowSubPage(int index) {
    ASSERT_TRUE(m_dlg->GetNetRulesPage().GetInnerSheet().ClickTab(index).ok);
}

void DialogTest::Click(UINT buttonId) {
    auto* button = m_dlg->GetDlgItemAs<CButton>(buttonId);
    ASSERT_NE(button, nullptr);
    auto result = button->Click();
    ASSERT_TRUE(result.ok) << result.error;
}

std::vector<std::string> DialogTest::Column(dialog::NetPage page, int col) {
    std::vector<std::string> out;
    CKtGridCtrl& grid = Grid(page);
    // Row 0 is the header, so data starts at 1 and row r lands in element r - 1.
    for (int r = 1; r <= grid.GetRowCount(); ++r) {
        out.push_back(grid.GetItemString(r, col));
    }
    return out;
}

std::vector<std::string> DialogTest::TakeMessages() {
    return testing_support::TakeMessageBoxTexts();
}

const std::string& DialogTest::Status() {
    return m_dlg->GetStatusText();
}

// Edits whatever stands in row 1, which is N1 only while the grid has not been sorted otherwise.
void ChangeFirstClass(CKtGridCtrl& grid, const std::string& className) {
    ASSERT_TRUE(grid.UserBeginEdit(1, 1));
    grid.UserTypeText(className);
    ASSERT_EQ(grid.UserCommitEdit(), GridCommitResult::Accepted);
}

// Loads a separate copy from disk, so it shows what was really saved and not what the open dialog
// holds in memory.
std::string ClassInFile(const std::string& path, const std::string& net) {
    CZuzOroriDB db;
    if (db.Load(path.c_str(), 1) != zdb::kOk) {
        return "?";
    }
    CZuzOroriDBNet record;
    return db.GetNetByPCBNetName(net, record) == zdb::kOk ? record.GetNetClass() : "-";
}

} // namespace dialog_test
