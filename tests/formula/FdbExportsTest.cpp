// libzuzorori_fdb.so as a host sees it: it exports the fdb* functions of the
// public header and nothing of its own beyond them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/ExportedSymbols.h"
#include "support/TempDir.h"

namespace {

// Lists the symbols that the built shared library exports and sorts them: names that begin with
// fdb are collected, toolchain symbols are dropped, and the rest fail the test. Each required name
// must then be among the collected ones. The prefix search may only match at position 0, so fdb
// further inside a name does not count.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

TEST(FdbExports, LibraryExportsExactlyTheFdbFunctions) {
    const std::string library =
        testing_support::BinaryDir() + "/src/suite/formula/libzuzorori_fdb.so";
    std::vector<std::string> symbols;
    ASSERT_EQ(0, testing_support::ListExportedSymbols(library, symbols));
    std::vector<std::string> ours, unexpected;
    for (const std::string& symbol : symbols) {
        if (StartsWith(symbol, "fdb")) {
            ours.push_back(symbol);
        } else if (!testing_support::IsToolchainSymbol(symbol)) {
            unexpected.push_back(symbol);
        }
    }
    std::string extra;
    for (const auto& s : unexpected) {
        extra += "  " + s + "\n";
    }
    EXPECT_TRUE(unexpected.empty()) << "exported beyond the fdb functions:\n" << extra;
    // Plain C names: the host may be a C program.
    const std::vector<std::string> required = {
        "fdbCreate",
        "fdbDestroy",
        "fdbClear",
        "fdbSolve",
        "fdbErrMessage",
        "fdbSetOutputMode",
        "fdbGetFormula",
        "fdbPutFormula",
        "fdbGetNextNet",
        "fdbGetCell",
        "fdbNetOrder",
        "fdbPinOrder",
        "fdbPutDefaultTolerance",
        "fdbRenameNet",
        "fdbGetKnownNet",
        "fdbGetOrderCount",
        "fdbGetNetNumber",
        "fdbGetChangeStamp",
        "fdbGetNetChangeStamp",
        "fdbGetPinEntryCount",
        "fdbGetPinEntry",
        "fdbSetPinEntries",
        "fdbGetStoredText",
        "fdbPutStoredText",
        "fdbGetStoredColumnCount",
        "fdbGetProblemCount",
        "fdbGetProblem",
    };
    for (const auto& symbol : required) {
        EXPECT_NE(std::find(ours.begin(), ours.end(), symbol), ours.end()) << symbol;
    }
}

} // namespace
