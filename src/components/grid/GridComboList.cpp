// The entries of a grid cell's drop-down list.
#include <algorithm>
#include <cctype>

#include "components/grid/GridTypes.h"

namespace {
// The length test must come first, because std::equal reads prefix.size() characters from text. An
// empty prefix matches any text.
bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        // std::tolower is undefined for negative values, which a plain char above 127 can have;
        // hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
}
} // namespace

int CKtGridComboList::AddString(const std::string& text) {
    m_items.push_back(text);
    return GetCount() - 1;
}

// The search includes start itself, so continuing after a hit at 4 means passing 5. A negative
// start counts as 0.
int CKtGridComboList::FindString(const std::string& prefix, int start) const {
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        if (StartsWithNoCase(m_items[static_cast<size_t>(i)], prefix)) {
            return i;
        }
    }
    return -1;
}

int CKtGridComboList::FindStringExact(const std::string& text, int start) const {
    for (int i = std::max(start, 0); i < GetCount(); ++i) {
        const std::string& item = m_items[static_cast<size_t>(i)];
        // Equal length turns the prefix test into a whole-text test; case is still ignored.
        if (item.size() == text.size() && StartsWithNoCase(item, text)) {
            return i;
        }
    }
    return -1;
}

const std::string& CKtGridComboList::GetText(int index) const {
    // Static, so the returned reference outlives the call.
    static const std::string empty;
    if (index < 0 || index >= GetCount()) {
        return empty;
    }
    return m_items[static_cast<size_t>(index)];
}
