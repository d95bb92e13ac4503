/*
 * Collects failed checks in one process-wide list that readers see live, by reference, until it is
 * cleared.
 */
#include "platform/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {
std::vector<AssertionReport>& Log() {
    // Built on first use, so reports made during static initialisation find it ready.
    static std::vector<AssertionReport> log;
    return log;
}
} // namespace

void ReportAssertion(const std::string& text, const std::string& module) {
    Log().push_back({text, module});
    // Only presence counts: even "0" or an empty value silences the echo.
    if (!std::getenv("NETPROPS_QUIET_ASSERTS")) {
        std::fprintf(stderr, "assertion failed in %s: %s\n", module.c_str(), text.c_str());
    }
}

const std::vector<AssertionReport>& AssertionLog() {
    return Log();
}
void ClearAssertionLog() {
    Log().clear();
}

} // namespace platform
