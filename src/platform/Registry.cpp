#include "platform/Registry.h"

#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

using nlohmann::json;

// A registry is keys holding values: two levels. Window placements and the
// like are a few hundred bytes; a file far larger is no registry of ours.
constexpr int kMaxRegistryDepth = 2;
constexpr std::size_t kMaxRegistryBytes = std::size_t{4} << 20;

std::string& LastError() {
    static std::string error;
    return error;
}

bool Fail(std::string message) {
    LastError() = std::move(message);
    return false;
}

// The deepest nesting of arrays and objects in a JSON text, counted without
// parsing (strings skipped), stopping once `limit` is passed: a hostile file
// nested 100,000 deep must never reach the parser or the writer.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) {
                return deepest;
            }
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return deepest;
}

// Why a registry text is not a registry ("" when it is one): an object of
// keys, each an object of string values.
std::string WhyNotARegistry(const std::string& text, json& doc) {
    if (NestingDepth(text, kMaxRegistryDepth) > kMaxRegistryDepth) {
        return "nested deeper than keys and values";
    }
    doc = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) {
        return "not a JSON object";
    }
    for (const auto& [key, values] : doc.items()) {
        if (!values.is_object()) {
            return "key \"" + key + "\" holds no values";
        }
        for (const auto& [name, value] : values.items()) {
            if (!value.is_string()) {
                return "value \"" + name + "\" of key \"" + key + "\" is not a text";
            }
        }
    }
    return {};
}

// Moves a damaged registry file out of the way under a name of its own
// ("registry.json.damaged-20261218-201500"), so that nothing of it is lost
// and a fresh registry takes its place. The note says where it went.
bool SetAside(const std::string& path, const std::string& why) {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::string aside = path + ".damaged-" + stamp;
    for (int n = 2; std::filesystem::exists(aside) && n < 1000; ++n) {
        aside = path + ".damaged-" + stamp + "-" + std::to_string(n);
    }
    if (FileStatus st = RenameReplace(path, aside); !st) {
        return Fail("The registry file \"" + path + "\" is damaged (" + why +
                    ") and could not be set aside: " + st.error);
    }
    Fail("The registry file \"" + path + "\" was damaged (" + why + "); it was set aside as \"" +
         aside + "\" and a fresh registry is used.");
    return true;
}

// The whole registry. A damaged or oversized file is set aside and an
// empty registry returned; it is never rewritten from what it held.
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
    if (FileStatus st = ReadFile(path, text, {kMaxRegistryBytes, 0}); !st) {
        if (st.errorNumber != EFBIG) {
            Fail(st.error); // unreadable: kept, and nothing is written over it
            return std::nullopt;
        }
        if (!SetAside(path, "larger than " + std::to_string(kMaxRegistryBytes) + " bytes")) {
            return std::nullopt;
        }
        return json::object();
    }
    json doc;
    if (const std::string why = WhyNotARegistry(text, doc); !why.empty()) {
        if (!SetAside(path, why)) {
            return std::nullopt;
        }
        return json::object();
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

std::string WhyNotARegistryText(const std::string& text) {
    if (text.size() > kMaxRegistryBytes) {
        return "larger than " + std::to_string(kMaxRegistryBytes) + " bytes";
    }
    json doc;
    return WhyNotARegistry(text, doc);
}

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
