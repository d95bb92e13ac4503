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

// The start of a name's ordering key: its first four characters, each with
// the length of the digit run it starts, packed so that comparing two
// prefixes as numbers agrees with CompareAliasNames. Equal prefixes decide
// nothing; the names then have to be compared in full.
std::uint64_t AliasNamePrefix(const char* name);

} // namespace xprobe
