#pragma once
// `netprops open` on the desktop: when a display is there (and
// NETPROPS_HEADLESS is not set) a modal open shows the Qt front end.
#include <string>

namespace netprops::cli {

bool DesktopAvailable();
// Runs the modal dialog in real windows, with a formula engine loaded from
// the database unless `formulas` is false; returns DoModal's result.
int RunModalOnDesktop(const std::string& file, const std::string& switches,
                      const std::string& project, bool readOnly, bool formulas);

} // namespace netprops::cli
