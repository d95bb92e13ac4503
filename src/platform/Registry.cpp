#include "platform/Registry.h"

#include "platform/Files.h"

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

namespace platform {
namespace {

using nlohmann::json;

std::optional<json> ReadAll() {
    std::string text;
    if (!FileExists(RegistryFilePath())) {
        return json::object();
    }
    if (!ReadFile(RegistryFilePath(), text)) {
        return std::nullopt;
    }
    json doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        return std::nullopt;
    }
    return doc;
}

bool WriteAll(const json& doc) {
    std::error_code ec;
    std::filesystem::create_directories(ConfigFolder(), ec);
    return WriteFileAtomic(RegistryFilePath(), doc.dump(2) + "\n").ok();
}

} // namespace

std::string ConfigFolder() {
    if (const char* own = std::getenv("NETPROPS_CONFIG_HOME"); own && *own) {
        return own;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/netprops";
    }
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.config/netprops";
}

std::string RegistryFilePath() { return ConfigFolder() + "/registry.json"; }

std::optional<std::string> RegGetString(const std::string& key, const std::string& name) {
    auto doc = ReadAll();
    if (!doc) {
        return std::nullopt;
    }
    auto k = doc->find(key);
    if (k == doc->end() || !k->is_object()) {
        return std::nullopt;
    }
    auto v = k->find(name);
    if (v == k->end() || !v->is_string()) {
        return std::nullopt;
    }
    return v->get<std::string>();
}

bool RegSetString(const std::string& key, const std::string& name, const std::string& value) {
    auto doc = ReadAll();
    if (!doc) {
        // An unreadable registry file is kept as it is rather than replaced
        // by one holding only this value.
        return false;
    }
    (*doc)[key][name] = value;
    return WriteAll(*doc);
}

bool RegDeleteValue(const std::string& key, const std::string& name) {
    auto doc = ReadAll();
    if (!doc) {
        return false;
    }
    auto k = doc->find(key);
    if (k == doc->end() || !k->is_object() || k->erase(name) == 0) {
        return true;
    }
    return WriteAll(*doc);
}

} // namespace platform
