#pragma once
// The library's own resources: the string table (and, through the dialog
// library, the dialog templates) in English and Japanese.
#include <string>
#include <string_view>

namespace platform {

enum class Language { English, Japanese };

// Marks a number in code as a string ID. Literal IDs are written as
// LoadString(<n>...), MessageBox(<n>...) or StringId(<n>) so that the
// string-table test finds every one of them and checks both languages.
constexpr unsigned StringId(unsigned id) {
    return id;
}

// From LC_ALL, then LC_MESSAGES, then LANG: a value starting with "ja" gives
// Japanese, anything else English.
Language LanguageFromEnvironment();
// The language of the library's resources: the explicit setting when there is
// one, else the environment's (read once, on first use).
Language CurrentLanguage();
void SetLanguage(Language language);
// Drops the explicit setting; the environment is read again on next use.
void ClearLanguageSetting();

// The text of a string ID in the current language. A Japanese text that is
// missing falls back to the English one; an ID absent from both gives "".
std::string LoadString(unsigned id);
std::string LoadString(unsigned id, Language language);
bool HasString(unsigned id, Language language);

// Makes the library's resources current for its lifetime and restores the
// host's on destruction. Entry points and callbacks into the host use it so
// that every text shown comes from this library. Nests.
class CResourceGuard {
public:
    CResourceGuard();
    ~CResourceGuard();
    CResourceGuard(const CResourceGuard&) = delete;
    CResourceGuard& operator=(const CResourceGuard&) = delete;
};
// True while a CResourceGuard is alive (what a check of "our resources are
// current" looks at).
bool LibraryResourcesCurrent();

// Releases the guard around a call into the host (a callback): the host's
// resources are current during the call and ours again afterwards.
class CHostResourceScope {
public:
    CHostResourceScope();
    ~CHostResourceScope();
    CHostResourceScope(const CHostResourceScope&) = delete;
    CHostResourceScope& operator=(const CHostResourceScope&) = delete;

private:
    int m_saved;
};

// Parses a string-table file (see docs/resources.md); exposed for tests.
// Lines: ID, a tab, the text with \n \t \\ escapes; '#' starts a comment line.
struct StringTableError {
    int line = 0;
    std::string message;
};
bool ParseStringTable(std::string_view text, void (*sink)(void*, unsigned, std::string),
                      void* context, StringTableError* error);

} // namespace platform
