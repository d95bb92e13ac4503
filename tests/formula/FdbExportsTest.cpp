// libzuzorori_fdb.so as a host sees it: it exports the fdb* functions of the
// public header and nothing of its own beyond them.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Symbols the toolchain puts into every shared library, and the standard
// library's inline code instantiated in ours, are not our interface.
bool IsToolchainSymbol(const std::string& name) {
    static const char* const prefixes[] = {
        "std::",
        "__gnu_cxx::",
        "typeinfo for std::",
        "typeinfo name for std::",
        "vtable for std::",
        "VTT for std::",
        "guard variable for std::",
        "__odr_asan",
        "_init",
        "_fini",
        "__bss_start",
        "_edata",
        "_end",
        "operator new",
        "operator delete",
    };
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const char* prefix) { return StartsWith(name, prefix); });
}

TEST(FdbExports, LibraryExportsExactlyTheFdbFunctions) {
    const std::string library =
        testing_support::BinaryDir() + "/src/suite/formula/libzuzorori_fdb.so";
    std::string listing;
    ASSERT_EQ(0, testing_support::RunCommand("nm -D --defined-only '" + library + "' | c++filt",
                                             &listing));
    std::istringstream lines(listing);
    std::string line;
    std::vector<std::string> ours, unexpected;
    while (std::getline(lines, line)) {
        const size_t name = line.find(' ', line.find(' ') + 1);
        if (name == std::string::npos) {
            continue;
        }
        const std::string symbol = line.substr(name + 1);
        if (StartsWith(symbol, "fdb")) {
            ours.push_back(symbol);
        } else if (!IsToolchainSymbol(symbol)) {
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
