#include "suite/stringex/StringEx.h"

#include <cstring>

namespace {

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

unsigned char Fold(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int Sign(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

// The texts are compared as sequences of tokens: a run of digits, valued as
// the number it spells (of any length), or one other character, letter case
// folded. A number ranks where a digit character would, between '/' and ':'.
// Texts that differ only in letter case or in leading zeros compare equal:
// "clk" names the same net class as "CLK". That is a strict weak order, so a
// stable sort keeps such names in the order it found them.
int CStringEx::CompareNumNoCase(const char* a, const char* b) {
    const auto* p = reinterpret_cast<const unsigned char*>(a ? a : "");
    const auto* q = reinterpret_cast<const unsigned char*>(b ? b : "");
    while (*p != 0 && *q != 0) {
        if (IsDigit(*p) && IsDigit(*q)) {
            const unsigned char* pRun = p;
            const unsigned char* qRun = q;
            while (*pRun == '0') {
                ++pRun;
            }
            while (*qRun == '0') {
                ++qRun;
            }
            const unsigned char* pEnd = pRun;
            const unsigned char* qEnd = qRun;
            while (IsDigit(*pEnd)) {
                ++pEnd;
            }
            while (IsDigit(*qEnd)) {
                ++qEnd;
            }
            // Significant digits: the longer run is the larger number; equal
            // lengths compare digit by digit.
            if (pEnd - pRun != qEnd - qRun) {
                return Sign((pEnd - pRun) - (qEnd - qRun));
            }
            const int digits = std::memcmp(pRun, qRun, static_cast<std::size_t>(pEnd - pRun));
            if (digits != 0) {
                return digits;
            }
            p = pEnd;
            q = qEnd;
            continue;
        }
        const unsigned char x = Fold(*p);
        const unsigned char y = Fold(*q);
        if (x != y) {
            return x < y ? -1 : 1;
        }
        ++p;
        ++q;
    }
    if (*p != 0 || *q != 0) {
        return *p != 0 ? 1 : -1;
    }
    return 0;
}
