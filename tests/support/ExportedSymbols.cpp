// The symbols a shared library exports, as the export tests read them.
#include "support/ExportedSymbols.h"

#include <algorithm>
#include <iterator>
#include <sstream>

#include "support/TempDir.h"

namespace testing_support {

// Names are appended and symbols is never cleared, so a caller can gather several libraries in one
// vector. The path is put between single quotes, so it may hold spaces but no single quote.
int ListExportedSymbols(const std::string& library, std::vector<std::string>& symbols) {
    std::string listing;
    const int status = RunCommand("nm -D --defined-only '" + library + "' | c++filt", &listing);
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        // "ADDRESS TYPE NAME"
        const size_t name = line.find(' ', line.find(' ') + 1);
        // Only the second space counts, as a demangled name has spaces of its own: "0010 T f(int,
        // char)" gives "f(int, char)". A line with fewer than two spaces adds nothing.
        if (name != std::string::npos) {
            symbols.push_back(line.substr(name + 1));
        }
    }
    return status;
}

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
    // rfind with position 0 looks at the start only, so "operator new" also covers "operator
    // new[](unsigned long)".
    return std::any_of(std::begin(prefixes), std::end(prefixes),
                       [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
}

} // namespace testing_support
