// The symbols a shared library exports, as the export tests read them.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// Collects the demangled names of the symbols `library` defines for dynamic
// linking; returns the exit code of the listing (0 when read).
int ListExportedSymbols(const std::string& library, std::vector<std::string>& symbols);

// Symbols the toolchain puts into every shared library, and the standard
// library's inline code instantiated in ours: they are no library's interface.
bool IsToolchainSymbol(const std::string& name);

} // namespace testing_support
