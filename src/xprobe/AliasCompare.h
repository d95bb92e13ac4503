#pragma once
// The ordering of net aliases: by path index, sheet index, then alias name,
// where names compare without letter case, with "[" equal to "(" and "]"
// equal to ")", and with runs of digits compared by their length first (N9
// before N10).
#include <cstdint>

namespace xprobe {

// Negative, 0 or positive as a orders before, with or after b.
int CompareAliasNames(const char* a, const char* b);

struct AliasKey {
    std::int32_t pathIndex;
    std::int32_t sheetIndex;
    const char* name;
};
int CompareAliases(const AliasKey& a, const AliasKey& b);

} // namespace xprobe
