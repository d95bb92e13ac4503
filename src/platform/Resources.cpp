/*
 * Looks up user texts by number in two tables, English and Japanese, parsed from text embedded in
 * the program. A lookup takes the language given, or the current one from the explicit setting or
 * the environment, goes through TableFor, which parses on first use, and falls back to English
 * when the ID is missing. Separately, a shared depth counter records whether the library's
 * resources are current: guards raise it, and a host scope sets it to zero for the length of a
 * call.
 */
#include "platform/Resources.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace netprops::embedded {
extern const std::string_view kStringsEnglish;
extern const std::string_view kStringsJapanese;
} // namespace netprops::embedded

namespace platform {
namespace {

using Table = std::unordered_map<unsigned, std::string>;

// Empty means not decided yet; CurrentLanguage then fills it from the environment, so later
// changes to the variables go unseen until the setting is cleared.
std::optional<Language> g_language;
int g_guardDepth = 0;

// A later line with the same ID replaces the earlier text.
void Insert(void* context, unsigned id, std::string text) {
    (*static_cast<Table*>(context))[id] = std::move(text);
}

// Either request builds both tables, so a damaged Japanese table also throws when English is asked
// for. A static whose initialiser throws stays uninitialised, and the next call parses again.
const Table& TableFor(Language language) {
    // Loaded once, on first use. A broken table is a build defect: the
    // string-table test catches it, and here it fails loudly.
    static const Table english = [] {
        Table t;
        StringTableError err;
        if (!ParseStringTable(netprops::embedded::kStringsEnglish, Insert, &t, &err)) {
            throw std::runtime_error("en.txt line " + std::to_string(err.line) + ": " +
                                     err.message);
        }
        return t;
    }();
    static const Table japanese = [] {
        Table t;
        StringTableError err;
        if (!ParseStringTable(netprops::embedded::kStringsJapanese, Insert, &t, &err)) {
            throw std::runtime_error("ja.txt line " + std::to_string(err.line) + ": " +
                                     err.message);
        }
        return t;
    }();
    return language == Language::Japanese ? japanese : english;
}

bool StartsWithJa(const char* value) {
    return value && value[0] == 'j' && value[1] == 'a';
}

} // namespace

Language LanguageFromEnvironment() {
    // The first variable that is set and not empty decides alone: LC_ALL=C with LANG=ja_JP gives
    // English.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            return StartsWithJa(value) ? Language::Japanese : Language::English;
        }
    }
    return Language::English;
}

Language CurrentLanguage() {
    if (!g_language) {
        g_language = LanguageFromEnvironment();
    }
    return *g_language;
}

void SetLanguage(Language language) {
    g_language = language;
}

void ClearLanguageSetting() {
    g_language.reset();
}

std::string LoadString(unsigned id, Language language) {
    const Table& table = TableFor(language);
    auto it = table.find(id);
    if (it != table.end()) {
        return it->second;
    }
    if (language != Language::English) {
        return LoadString(id, Language::English);
    }
    return {};
}

std::string LoadString(unsigned id) {
    return LoadString(id, CurrentLanguage());
}

bool HasString(unsigned id, Language language) {
    return TableFor(language).count(id) != 0;
}

CResourceGuard::CResourceGuard() {
    ++g_guardDepth;
}
CResourceGuard::~CResourceGuard() {
    --g_guardDepth;
}
bool LibraryResourcesCurrent() {
    return g_guardDepth > 0;
}

// With two guards alive the depth goes from 2 to 0; a guard made during the host's call counts
// from 0 to 1 and back, then the saved 2 returns. Scopes and guards must therefore end in the
// reverse order of their creation.
CHostResourceScope::CHostResourceScope() : m_saved(g_guardDepth) {
    g_guardDepth = 0;
}
CHostResourceScope::~CHostResourceScope() {
    g_guardDepth = m_saved;
}

// Lines before a faulty one have already reached the sink when false is returned; TableFor
// discards such a partial table by throwing.
bool ParseStringTable(std::string_view text, void (*sink)(void*, unsigned, std::string),
                      void* context, StringTableError* error) {
    int lineNo = 0;
    size_t pos = 0;
    auto fail = [&](std::string message) {
        if (error) {
            error->line = lineNo;
            error->message = std::move(message);
        }
        return false;
    };
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        size_t tab = line.find('\t');
        if (tab == std::string_view::npos || tab == 0) {
            return fail("expected an ID, a tab and the text");
        }
        unsigned id = 0;
        for (char c : line.substr(0, tab)) {
            // The limit is tested before the multiplication: the largest value that passes is
            // 100000000, and 100000000 * 10 + 9 = 1000000009 still fits in 32 bits.
            if (c < '0' || c > '9' || id > 100000000u) {
                return fail("the ID is not a number");
            }
            id = id * 10 + static_cast<unsigned>(c - '0');
        }
        std::string value;
        std::string_view raw = line.substr(tab + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '\\') {
                value += raw[i];
                continue;
            }
            if (++i == raw.size()) {
                return fail("a backslash ends the line");
            }
            switch (raw[i]) {
            case 'n':
                value += '\n';
                break;
            case 't':
                value += '\t';
                break;
            case '\\':
                value += '\\';
                break;
            default:
                return fail(std::string("unknown escape \\") + raw[i]);
            }
        }
        sink(context, id, std::move(value));
    }
    return true;
}

} // namespace platform
