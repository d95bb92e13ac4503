#pragma once
// Opens the "Net Properties" dialog on a real database written into a
// temporary folder, as a host does after its start-up, and drives it as a
// person would: buttons, tabs, grid clicks and typed cells.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "components/grid/GridCtrl.h"
#include "dialog/ZuzOroriDlg.h"
#include "support/TempDir.h"

namespace dialog_test {

struct TestNet {
    std::string name;
    std::string className = "(Default)";
    int pins = 2;
    int orderType = 0; // 0 free, 1 chain, 2 forced
    bool ordered = false;
};

// A design folder: ZuzOroriDB.npr, NetClassDB.ncl and JobPrefsDB.jpf.
struct Design {
    std::vector<TestNet> nets;
    std::vector<std::string> masterClasses = {"(Default)"};
    std::vector<std::pair<std::string, std::string>> diffPairs;
    std::vector<std::vector<std::string>> matchedGroups;
};

// Nets "N1".."Nn" with classes cycling through `classes`.
Design NumberedNets(int count, const std::vector<std::string>& classes = {"(Default)"});

// Changes net N1's class through the Net Order grid, as a person does.
void ChangeFirstClass(CKtGridCtrl& grid, const std::string& className);
// The class of `net` in the database file at `path`: "?" when the file does
// not load, "-" when it has no such net.
std::string ClassInFile(const std::string& path, const std::string& net);

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the design and loads the databases into the host state.
    std::string WriteDesign(const Design& design);
    void LoadDatabases(bool readOnly = false);
    // Opens the dialog modeless; false when it ended during initialisation.
    bool Open(const Design& design, const std::string& hostMode = "-KTPCB", bool readOnly = false);
    bool OpenLoaded();
    // Delivers the posted close request of a modeless dialog that ended.
    void DeliverPosted();

    CKtGridCtrl& Grid(dialog::NetPage page);
    // Shows a sub-page of the Net Rules page (0 Net Order .. 3 Other).
    void ShowSubPage(int index);
    void Click(UINT buttonId);
    std::vector<std::string> Column(dialog::NetPage page, int col);
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> TakeMessages();
    const std::string& Status();

    // Host callbacks heard, in order ("OK", "Apply", "Close", "NetClassChanged",
    // "SaveDesignData").
    std::vector<std::string> m_calls;
    std::string m_vetoText;
    bool m_veto = false;

    testing_support::TempDir m_dir;
    std::string m_dbPath;
    dialog::CZuzOroriDlg* m_dlg = nullptr;
    CKTDialog* m_mainDlg = nullptr;
};

} // namespace dialog_test
