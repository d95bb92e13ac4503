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
// file could not be written, or when the existing file cannot be read: that
// file is then kept untouched. A file that is not a registry (damaged,
// nested deeper than keys and values, larger than 4 MiB) is never rewritten
// from what it held: any call sets it aside as "registry.json.damaged-<time>"
// and goes on with a fresh registry, leaving a note in RegLastError.
bool RegSetString(const std::string& key, const std::string& name, const std::string& value);
bool RegDeleteValue(const std::string& key, const std::string& name);

// Why `text` is not a registry file ("" when it is one: an object of keys,
// each an object of text values, nested no deeper, at most 4 MiB). The
// registry reader's own check, for tests and the fuzz target.
std::string WhyNotARegistryText(const std::string& text);

// Why the last registry call that failed did so (which file, what went
// wrong), or the note that a damaged file was set aside; empty after a call
// that succeeded without either.
const std::string& RegLastError();

} // namespace platform
