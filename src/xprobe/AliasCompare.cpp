#include "xprobe/AliasCompare.h"

namespace xprobe {
namespace {

int Fold(unsigned char c) {
    if (c >= 'A' && c <= 'Z') {
        return c - 'A' + 'a';
    }
    if (c == '[') {
        return '(';
    }
    if (c == ']') {
        return ')';
    }
    return c;
}

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int CompareAliasNames(const char* a, const char* b) {
    const auto* s = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* t = reinterpret_cast<const unsigned char*>(b ? b : "");
    std::size_t i = 0;
    while (s[i] && Fold(s[i]) == Fold(t[i])) {
        ++i;
    }
    if (!s[i] && !t[i]) {
        return 0;
    }
    // At the first difference a digit in either name starts a run compared
    // by length. Looking at both names (not only the first) keeps the order
    // the same whichever name is given first, which the ordered set needs.
    if (IsDigit(s[i]) || IsDigit(t[i])) {
        std::size_t j = i;
        while (IsDigit(s[j]) && IsDigit(t[j])) {
            ++j;
        }
        if (IsDigit(s[j])) {
            return 1;
        }
        if (IsDigit(t[j])) {
            return -1;
        }
    }
    return Fold(s[i]) - Fold(t[i]);
}

std::uint64_t AliasNamePrefix(const char* name) {
    const auto* s = reinterpret_cast<const unsigned char*>(name ? name : "");
    unsigned elements[4] = {};
    for (int i = 0; i < 4 && s[i]; ++i) {
        std::size_t run = 0;
        while (IsDigit(s[i + run])) {
            ++run;
        }
        if (run >= 255) {
            // Runs this long are told apart only by the full comparison.
            elements[i] = 0xffff;
            break;
        }
        elements[i] = unsigned(run) << 8 | unsigned(Fold(s[i]));
    }
    std::uint64_t prefix = 0;
    for (unsigned element : elements) {
        prefix = prefix << 16 | element;
    }
    return prefix;
}

int CompareAliases(const AliasKey& a, const AliasKey& b) {
    if (a.pathIndex != b.pathIndex) {
        return a.pathIndex < b.pathIndex ? -1 : 1;
    }
    if (a.sheetIndex != b.sheetIndex) {
        return a.sheetIndex < b.sheetIndex ? -1 : 1;
    }
    return CompareAliasNames(a.name, b.name);
}

} // namespace xprobe
