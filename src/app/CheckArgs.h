#pragma once
// The argument check every opening of the dialog starts with: recognises the
// host switch and derives the database file names.
#include <string>

namespace app {

// The folder used when the host names no database file.
inline constexpr const char* kDefaultDatabaseFolder = "./";

// The host switch found in `switches` (searched in upper case, first match of
// the fixed order wins); "-KTPCB" when none is found.
std::string HostModeFromSwitches(const std::string& switches);

// 1 when the arguments are usable: sets HostMode and the four paths of
// HostState(). 0 after the usage message box, with nothing changed.
int CheckArgs(const char* databaseFile, const char* switches);

} // namespace app
