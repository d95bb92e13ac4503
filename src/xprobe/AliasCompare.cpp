#include "xprobe/AliasCompare.h"

#include <cstddef>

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
    // The first four characters, and the digit run starting at each: the
    // run at the last of them is counted forwards, the others follow from
    // the one after them, so each character is read once.
    int n = 0;
    while (n < 4 && s[n]) {
        ++n;
    }
    std::size_t runs[4] = {};
    if (n > 0) {
        std::size_t run = 0;
        while (IsDigit(s[n - 1 + run])) {
            ++run;
        }
        runs[n - 1] = run;
        for (int i = n - 2; i >= 0; --i) {
            runs[i] = IsDigit(s[i]) ? runs[i + 1] + 1 : 0;
        }
    }
    std::uint64_t prefix = 0;
    int i = 0;
    for (; i < n; ++i) {
        if (runs[i] >= 255) {
            // Runs this long are told apart only by the full comparison.
            prefix = prefix << 16 | 0xffff;
            ++i;
            break;
        }
        prefix = prefix << 16 | (unsigned(runs[i]) << 8 | unsigned(Fold(s[i])));
    }
    for (; i < 4; ++i) {
        prefix <<= 16;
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
