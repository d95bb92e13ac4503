#include "suite/stringex/StringEx.h"

#include <cctype>
#include <cstring>

int CStringEx::CompareNumNoCase(const char* a, const char* b) {
    // Placeholder ordering until the full measure-string class lands.
    return ::strcasecmp(a ? a : "", b ? b : "");
}
