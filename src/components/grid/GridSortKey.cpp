// Sort keys as byte strings, and the radix sort that orders rows by them.
#include "components/grid/GridSortKey.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "components/grid/GridTypes.h"

namespace grid_sort {
namespace {

// Every byte a text gives lies in [kLowest, kHighest]; the separators after a
// key lie outside it, and 0 (padding) below everything.
constexpr unsigned char kLowest = 2;
constexpr unsigned char kHighest = 254;
constexpr unsigned char kEndAscending = 1;
constexpr unsigned char kEndDescending = 255;
// Before the key of a blanks-last sort key: a blank text sorts after the rest
// in either order, so this byte is never inverted.
constexpr unsigned char kNotBlank = 2;
constexpr unsigned char kBlank = 3;

// The comparison without case and with numbers: a text is a sequence of
// tokens, a run of digits (its value) or one other character (case folded);
// a number ranks where a digit character would. Each character gets a code
// in character order, letters sharing their capital's code, and numbers one
// code in the place of the digits.
struct NumNoCaseCodes {
    std::array<unsigned char, 256> ofChar{};
    unsigned char number = 0;
};

constexpr NumNoCaseCodes MakeNumNoCaseCodes() {
    NumNoCaseCodes codes;
    unsigned next = kLowest;
    for (unsigned c = 1; c < 256; ++c) {
        if (c >= 'A' && c <= 'Z')
            continue; // takes the code of its lower-case letter below
        if (c >= '0' && c <= '9') {
            if (c == '0')
                codes.number = static_cast<unsigned char>(next++);
            codes.ofChar[c] = codes.number;
            continue;
        }
        codes.ofChar[c] = static_cast<unsigned char>(next++);
    }
    for (unsigned c = 'A'; c <= 'Z'; ++c)
        codes.ofChar[c] = codes.ofChar[c - 'A' + 'a'];
    return codes;
}

constexpr NumNoCaseCodes kCodes = MakeNumNoCaseCodes();
static_assert(kCodes.ofChar[255] <= kHighest, "character codes must leave room for the separators");

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

// A number: its count of significant digits first (more digits is larger),
// then the digits two to a byte. Equal counts line the digit bytes up, so
// the bytes compare as the values do.
unsigned char* PutNumber(unsigned char* out, const unsigned char* digits, size_t count) {
    constexpr size_t kShortCount = kHighest - kLowest - 1; // counts in one byte
    if (count < kShortCount) {
        *out++ = static_cast<unsigned char>(kLowest + count);
    } else {
        // Longer runs: a marker above every one-byte count, then the rest of
        // the count in five base-253 digits, most significant first.
        *out++ = kHighest;
        size_t rest = count - kShortCount;
        constexpr unsigned kBase = kHighest - kLowest + 1;
        for (int i = 4; i >= 0; --i) {
            out[i] = static_cast<unsigned char>(kLowest + rest % kBase);
            rest /= kBase;
        }
        out += 5;
    }
    size_t i = 0;
    for (; i + 1 < count; i += 2)
        *out++ =
            static_cast<unsigned char>(kLowest + (digits[i] - '0') * 10 + (digits[i + 1] - '0'));
    if (i < count)
        *out++ = static_cast<unsigned char>(kLowest + (digits[i] - '0'));
    return out;
}

unsigned char* PutNumNoCase(unsigned char* out, const unsigned char* p, const unsigned char* end) {
    while (p != end) {
        if (!IsDigit(*p)) {
            *out++ = kCodes.ofChar[*p++];
            continue;
        }
        while (p != end && *p == '0')
            ++p;
        const unsigned char* run = p;
        while (run != end && IsDigit(*run))
            ++run;
        *out++ = kCodes.number;
        out = PutNumber(out, p, static_cast<size_t>(run - p));
        p = run;
    }
    return out;
}

// Byte order: bytes up to 252 shift up by one; 253..255 take two bytes.
unsigned char* PutBytes(unsigned char* out, const unsigned char* p, const unsigned char* end) {
    for (; p != end; ++p) {
        if (*p < kHighest - 1) {
            *out++ = static_cast<unsigned char>(*p + 1);
        } else {
            *out++ = kHighest;
            *out++ = static_cast<unsigned char>(kLowest + (*p - (kHighest - 1)));
        }
    }
    return out;
}

// --- The radix sort -----------------------------------------------------

struct Item {
    uint64_t chunk;           // eight key bytes from the current depth, big-endian
    const unsigned char* key; // the row's key, carried along so runs read no index
    uint32_t length;          // a row's key is a few bytes a character of its texts
    uint32_t row;
};

uint64_t LoadChunk(const Item& item, size_t at) {
    if (at >= item.length)
        return 0;
    unsigned char bytes[8] = {};
    std::memcpy(bytes, item.key + at, std::min<size_t>(8, item.length - at));
    uint64_t value = 0;
    for (unsigned char b : bytes)
        value = value << 8 | b;
    return value;
}

// Stable: equal chunks keep their order.
void SortByChunk(Item* items, Item* scratch, size_t count) {
    if (count <= 48) {
        for (size_t i = 1; i < count; ++i) {
            const Item item = items[i];
            size_t j = i;
            for (; j > 0 && items[j - 1].chunk > item.chunk; --j)
                items[j] = items[j - 1];
            items[j] = item;
        }
        return;
    }
    if (count < 1024) {
        std::stable_sort(items, items + count,
                         [](const Item& a, const Item& b) { return a.chunk < b.chunk; });
        return;
    }
    // Least significant byte first; a byte that all items share needs no pass.
    std::array<std::array<uint32_t, 256>, 8> counts{};
    for (size_t i = 0; i < count; ++i) {
        const uint64_t chunk = items[i].chunk;
        for (int b = 0; b < 8; ++b)
            ++counts[b][(chunk >> (8 * b)) & 0xff];
    }
    Item* from = items;
    Item* to = scratch;
    for (int b = 0; b < 8; ++b) {
        std::array<uint32_t, 256>& c = counts[b];
        if (c[(from[0].chunk >> (8 * b)) & 0xff] == count)
            continue;
        uint32_t sum = 0;
        for (uint32_t& n : c)
            sum += std::exchange(n, sum);
        for (size_t i = 0; i < count; ++i)
            to[c[(from[i].chunk >> (8 * b)) & 0xff]++] = from[i];
        std::swap(from, to);
    }
    if (from != items)
        std::copy(from, from + count, items);
}

} // namespace

void SortKeys::Reserve(size_t rows, size_t bytes) {
    m_start.reserve(m_start.size() + rows);
    if (m_bytes.size() < m_used + bytes)
        m_bytes.resize(m_used + bytes);
}

void SortKeys::Append(std::string_view text, int sortType, bool descending, bool blanksLast) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    if (const void* nul = std::memchr(p, 0, text.size()))
        end = static_cast<const unsigned char*>(nul);
    // At most two bytes a character, the count of a number and the markers
    // around the key.
    const size_t most = 2 * static_cast<size_t>(end - p) + 16;
    if (m_bytes.size() < m_used + most)
        m_bytes.resize(std::max(m_used + most, m_bytes.size() * 2));
    unsigned char* const first = m_bytes.data() + m_used;
    unsigned char* out = first;
    if (blanksLast)
        *out++ = p == end ? kBlank : kNotBlank;
    unsigned char* const body = out;
    out = sortType == GRID_SORT_NUMERIC_NOCASE ? PutNumNoCase(out, p, end) : PutBytes(out, p, end);
    if (descending) {
        // Mirrored bytes reverse the order of texts that differ; a text that
        // is the start of another now follows it, by the high separator.
        for (unsigned char* b = body; b != out; ++b)
            *b = static_cast<unsigned char>(kLowest + kHighest - *b);
        *out++ = kEndDescending;
    } else {
        *out++ = kEndAscending;
    }
    m_used += static_cast<size_t>(out - first);
}

std::vector<uint32_t> StableOrder(const SortKeys& keys) {
    const size_t n = keys.Count();
    std::vector<Item> items(n);
    std::vector<Item> scratch(n);
    for (size_t i = 0; i < n; ++i)
        items[i] = Item{0, keys.Data() + keys.Start(i), static_cast<uint32_t>(keys.Length(i)),
                        static_cast<uint32_t>(i)};

    // Most significant chunk first: each run of rows whose keys agree so far
    // is ordered by its next eight bytes, until the keys end.
    struct Range {
        size_t first, last; // [first, last)
        size_t depth;       // key bytes already ordered
    };
    std::vector<Range> pending{{0, n, 0}};
    while (!pending.empty()) {
        const Range range = pending.back();
        pending.pop_back();
        Item* const begin = items.data() + range.first;
        const size_t count = range.last - range.first;
        for (size_t i = 0; i < count; ++i)
            begin[i].chunk = LoadChunk(begin[i], range.depth);
        SortByChunk(begin, scratch.data() + range.first, count);
        const size_t next = range.depth + 8;
        for (size_t i = 0; i < count;) {
            size_t j = i + 1;
            bool continues = begin[i].length > next;
            for (; j < count && begin[j].chunk == begin[i].chunk; ++j)
                continues = continues || begin[j].length > next;
            if (j - i > 1 && continues)
                pending.push_back({range.first + i, range.first + j, next});
            i = j;
        }
    }
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = items[i].row;
    return order;
}

} // namespace grid_sort
