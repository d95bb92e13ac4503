#include "platform/Registry.h"

#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

using nlohmann::json;

std::string& LastError() {
    static std::string error;
    return error;
}

bool Fail(std::string message) {
    LastError() = std::move(message);
    return false;
}

// The whole registry: an object of keys, each an object of values. Anything
// else in the file means it is not ours to rewrite.
std::optional<json> ReadAll() {
    const std::string path = RegistryFilePath();
    if (!FileExists(path)) {
        if (IsDirectory(path)) {
            Fail("The registry file \"" + path + "\" is a folder.");
            return std::nullopt;
        }
        return json::object();
    }
    std::string text;
    if (FileStatus st = ReadFile(path, text); !st) {
        Fail(st.error);
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        Fail("The registry file \"" + path + "\" is damaged; it was left as it is.");
        return std::nullopt;
    }
    for (const auto& [key, values] : doc.items()) {
        if (!values.is_object()) {
            Fail("The registry file \"" + path + "\" is damaged (key \"" + key +
                 "\"); it was left as it is.");
            return std::nullopt;
        }
    }
    return doc;
}

bool WriteAll(const json& doc) {
    std::error_code ec;
    std::filesystem::create_directories(ConfigFolder(), ec);
    if (ec) {
        return Fail("Could not create the folder \"" + ConfigFolder() + "\": " + ec.message());
    }
    std::string text;
    try {
        text = doc.dump(2) + "\n";
    } catch (const json::exception&) {
        // Only a key or value that is not UTF-8 text gets here.
        return Fail("A registry key or value is not valid UTF-8 text; nothing was written.");
    }
    if (FileStatus st = WriteFileAtomic(RegistryFilePath(), text); !st) {
        return Fail(st.error);
    }
    return true;
}

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    // No HOME (a service, a stripped environment): the account's home.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        return pw->pw_dir;
    }
    return ".";
}

} // namespace

std::string ConfigFolder() {
    if (const char* own = std::getenv("NETPROPS_CONFIG_HOME"); own && *own) {
        return own;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/netprops";
    }
    return HomeFolder() + "/.config/netprops";
}

std::string RegistryFilePath() {
    return ConfigFolder() + "/registry.json";
}

const std::string& RegLastError() {
    return LastError();
}

std::optional<std::string> RegGetString(const std::string& key, const std::string& name) {
    LastError().clear();
    auto doc = ReadAll();
    if (!doc) {
        return std::nullopt;
    }
    auto k = doc->find(key);
    if (k == doc->end()) {
        return std::nullopt;
    }
    auto v = k->find(name);
    if (v == k->end() || !v->is_string()) {
        return std::nullopt;
    }
    return v->get<std::string>();
}

bool RegSetString(const std::string& key, const std::string& name, const std::string& value) {
    LastError().clear();
    auto doc = ReadAll();
    if (!doc) {
        return false;
    }
    (*doc)[key][name] = value;
    return WriteAll(*doc);
}

bool RegDeleteValue(const std::string& key, const std::string& name) {
    LastError().clear();
    auto doc = ReadAll();
    if (!doc) {
        return false;
    }
    auto k = doc->find(key);
    if (k == doc->end() || k->erase(name) == 0) {
        return true;
    }
    return WriteAll(*doc);
}

} // namespace platform
