// libzuzorori.so as a host sees it: exactly the host interface is exported,
// it carries no test material, and a program that knows only the public
// header can drive it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/ExportedSymbols.h"
#include "support/TempDir.h"

namespace {

using testing_support::BinaryDir;
using testing_support::IsToolchainSymbol;
using testing_support::ListExportedSymbols;
using testing_support::RunCommand;

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsHostInterface(const std::string& name) {
    static const char* const interface[] = {
        "ZuzororiSelectNet(char const*)",
        "ZuzororiSelectCDBNet(char const*)",
        "ZuzororiSelectCDBNet(int)",
        "ZuzororiSelectFromKTSW(char const*)",
    };
    for (const char* entry : interface) {
        if (name == entry) {
            return true;
        }
    }
    return StartsWith(name, "CZuzororiApp::");
}

TEST(ExportedInterface, LibraryExportsExactlyTheHostInterface) {
    const std::string library = BinaryDir() + "/src/app/libzuzorori.so";
    std::vector<std::string> symbols;
    ASSERT_EQ(0, ListExportedSymbols(library, symbols));
    std::vector<std::string> ours, unexpected;
    for (const std::string& symbol : symbols) {
        if (IsHostInterface(symbol)) {
            ours.push_back(symbol);
        } else if (!IsToolchainSymbol(symbol)) {
            unexpected.push_back(symbol);
        }
    }
    EXPECT_TRUE(unexpected.empty()) << "exported beyond the host interface:\n"
                                    << [&] {
                                           std::string all;
                                           for (const auto& s : unexpected) {
                                               all += "  " + s + "\n";
                                           }
                                           return all;
                                       }();
    const std::vector<std::string> required = {
        "CZuzororiApp::CZuzororiApp(CWnd*)",
        "CZuzororiApp::~CZuzororiApp()",
        "CZuzororiApp::SetOKFunc(void (*)())",
        "CZuzororiApp::SetApplyFunc(void (*)())",
        "CZuzororiApp::SetCloseFunc(void (*)())",
        "CZuzororiApp::SetNetClassDbChangedFunc(void (*)())",
        "CZuzororiApp::SetDlgFdb(CFormulaEngine*)",
        "CZuzororiApp::CheckArgs(char const*, char const*)",
        "CZuzororiApp::DoModal(char const*, char const*, CFormulaEngine*, char const*, int)",
        "CZuzororiApp::Create(char const*, char const*, CFormulaEngine*, char const*, int)",
        "CZuzororiApp::DestroyWindow()",
        "CZuzororiApp::PopToFront()",
        "CZuzororiApp::InitforXProbe(char const*)",
        "CZuzororiApp::ExitXProbe()",
        "CZuzororiApp::m_pMainDlg",
        "ZuzororiSelectNet(char const*)",
        "ZuzororiSelectCDBNet(char const*)",
        "ZuzororiSelectCDBNet(int)",
        "ZuzororiSelectFromKTSW(char const*)",
    };
    for (const auto& symbol : required) {
        EXPECT_NE(std::find(ours.begin(), ours.end(), symbol), ours.end()) << symbol;
    }
    bool saveFunc = false;
    for (const auto& symbol : ours) {
        saveFunc = saveFunc || StartsWith(symbol, "CZuzororiApp::SetSaveDesignDataFunc(");
    }
    EXPECT_TRUE(saveFunc) << "SetSaveDesignDataFunc";
}

// Hosts create their engines with libzuzorori_fdb.so; the dialog must work on
// them with that library's code, not with a hidden copy of its own, whose idea
// of the engine object need not match the one that made it.
TEST(ExportedInterface, LibraryUsesTheSharedFormulaEngine) {
    const std::string library = BinaryDir() + "/src/app/libzuzorori.so";
    std::string imported;
    ASSERT_EQ(0, RunCommand("nm -D --undefined-only '" + library + "'", &imported));
    for (const char* call : {"fdbNetOrder", "fdbPinOrder", "fdbPutFormula", "fdbRenameNet"}) {
        EXPECT_NE(std::string::npos, imported.find(std::string(" ") + call + "\n")) << call;
    }
    std::string needed;
    ASSERT_EQ(0, RunCommand("readelf -d '" + library + "'", &needed));
    EXPECT_NE(std::string::npos, needed.find("[libzuzorori_fdb.so.")) << needed;
}

// The sample dialog's templates belong to the tests and tools only; the
// product's own templates are embedded the same way, so their absence is not
// a matter of how templates are stored.
TEST(ExportedInterface, LibraryCarriesNoTestMaterial) {
    std::ifstream in(BinaryDir() + "/src/app/libzuzorori.so", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string library = bytes.str();
    EXPECT_NE(std::string::npos, library.find("caption \"Net Properties\""));
    EXPECT_EQ(std::string::npos, library.find("caption \"Test Dialog\""));
    EXPECT_EQ(std::string::npos, library.find("dialog 9000 en"));
}

TEST(ExportedInterface, HostProgramGetsTheDocumentedResults) {
    testing_support::TempDir dir;
    // Not a database at all: the load fails with its message (answered by
    // the headless default), the Close callback runs and the result is 1.
    const std::string bad = dir.Write("bad/ZuzOroriDB.npr", "not a database");
    std::string out;
    ASSERT_EQ(0, RunCommand("'" + BinaryDir() + "/tools/netprops/netprops' import '" +
                            testing_support::SourceDir() + "/examples/small-design.json' '" +
                            dir.File("good") + "'"));
    const std::string good = dir.File("good/ZuzOroriDB.npr");
    ASSERT_EQ(0, RunCommand("NETPROPS_CONFIG_HOME='" + dir.File("config") + "' '" + BinaryDir() +
                                "/tests/app/zuzorori_host_probe' '" + bad + "' '" + good + "'",
                            &out));
    EXPECT_EQ("CheckArgs pcb 0\n"
              "CheckArgs npr 1\n"
              "SelectNet 0\n"
              "SelectCDBNet name 0\n"
              "SelectCDBNet number 0\n"
              "main dialog null\n"
              "DoModal 1\n"
              "Create null\n"
              "Close called 2\n"
              "Create dialog\n"
              "main dialog is it\n"
              "SelectNet 1\n"
              "SelectCDBNet number 1\n"
              "main dialog null\n"
              "SelectNet 0\n"
              "Close called 2\n",
              out);
}

} // namespace
