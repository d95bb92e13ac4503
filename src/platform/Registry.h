#pragma once
// The current user's registry: keys holding named string values. Kept in one
// text file, "$NETPROPS_CONFIG_HOME/registry.json" when that variable is set,
// else "$XDG_CONFIG_HOME/netprops/registry.json" (XDG_CONFIG_HOME defaulting
// to ~/.config). Every write replaces the file atomically.
#include <optional>
#include <string>

namespace platform {

// The folder that holds the registry file (without trailing separator).
std::string ConfigFolder();
std::string RegistryFilePath();

// Reads a value; nullopt when the key, the value or the file is absent or the
// file cannot be read.
std::optional<std::string> RegGetString(const std::string& key, const std::string& name);
// Writes a value, creating the key and the folder as needed. False when the
// file could not be written, or when the existing file cannot be read or is
// not a registry file: that file is then kept untouched, never replaced by
// one that would lose its other values.
bool RegSetString(const std::string& key, const std::string& name, const std::string& value);
bool RegDeleteValue(const std::string& key, const std::string& name);

// Why the last registry call that failed did so (which file, what went
// wrong); empty after a call that succeeded.
const std::string& RegLastError();

} // namespace platform
