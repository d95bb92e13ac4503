#pragma once
// Assertion reports: a failed argument check is reported with its text and
// source module and the program goes on.
#include <string>
#include <vector>

namespace platform {

struct AssertionReport {
    std::string text;
    std::string module;
};

// Logs the report (kept in memory and written to standard error unless
// NETPROPS_QUIET_ASSERTS is set); never ends the process.
void ReportAssertion(const std::string& text, const std::string& module);
const std::vector<AssertionReport>& AssertionLog();
void ClearAssertionLog();

} // namespace platform
