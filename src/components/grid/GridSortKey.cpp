// Sort keys as byte strings, and the radix sort that orders rows by them.
#include "components/grid/GridSortKey.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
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
        if (c >= 'A' && c <= 'Z') {
            continue; // takes the code of its lower-case letter below
        }
        if (c >= '0' && c <= '9') {
            if (c == '0') {
                codes.number = static_cast<unsigned char>(next++);
            }
            codes.ofChar[c] = codes.number;
            continue;
        }
        codes.ofChar[c] = static_cast<unsigned char>(next++);
    }
    for (unsigned c = 'A'; c <= 'Z'; ++c) {
        codes.ofChar[c] = codes.ofChar[c - 'A' + 'a'];
    }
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
    for (; i + 1 < count; i += 2) {
        *out++ =
            static_cast<unsigned char>(kLowest + (digits[i] - '0') * 10 + (digits[i + 1] - '0'));
    }
    if (i < count) {
        *out++ = static_cast<unsigned char>(kLowest + (digits[i] - '0'));
    }
    return out;
}

unsigned char* PutNumNoCase(unsigned char* out, const unsigned char* p, const unsigned char* end) {
    while (p != end) {
        if (!IsDigit(*p)) {
            *out++ = kCodes.ofChar[*p++];
            continue;
        }
        while (p != end && *p == '0') {
            ++p;
        }
        const unsigned char* run = p;
        while (run != end && IsDigit(*run)) {
            ++run;
        }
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
//
// Most significant chunk first: the positions are ordered by eight key bytes
// at a time, and each run that agrees on them goes on with the next eight.
// Ordering a range by one chunk costs only a few passes over it whatever its
// size: chunks that differ in one or two bytes get one counting pass and a
// pass a byte, least significant first; chunks that differ in more are split
// on their most significant varying byte, and each part goes on with the
// bytes that vary within it. A part soon fits the cache, and its passes stay
// there; eight passes over a range larger than the cache cost many times the
// same over a cached one.

struct Item {
    uint64_t chunk;    // eight key bytes from the current depth, big-endian, 0 past the end
    uint32_t offset;   // where the key starts among the keys' bytes
    uint32_t position; // what the sort returns; also indexes the key lengths
};
static_assert(sizeof(Item) == 16, "small items keep more of a range in the cache");

constexpr size_t kInsertionItems = 64;
// Keys read this many items ahead arrive from memory in time.
constexpr size_t kLoadAhead = 32;
// Chunks that vary in more bytes than this are split rather than given a
// pass for each.
constexpr int kMostPasses = 2;

int VaryingBytes(uint64_t varying) {
    int bytes = 0;
    for (; varying != 0; varying >>= 8) {
        bytes += (varying & 0xff) != 0;
    }
    return bytes;
}

class ChunkSorter {
public:
    ChunkSorter(const unsigned char* bytes, const uint32_t* lengths)
        : m_bytes(bytes), m_lengths(lengths) {}

    // Orders items[0, count) by key, stably; scratch holds as many items.
    void Sort(Item* items, Item* scratch, size_t count);

private:
    uint64_t LoadChunk(const Item& item, size_t depth) const;
    // Orders data[0, count) by chunk, stably, where only the bits of
    // `varying` differ between chunks; tmp is as large and is clobbered.
    void SortChunks(Item* data, Item* tmp, size_t count, uint64_t varying);
    void SortChunksByPasses(Item* data, Item* tmp, size_t count, uint64_t varying);
    void SortChunksBySplitting(Item* data, Item* tmp, size_t count, uint64_t varying);

    const unsigned char* m_bytes;
    const uint32_t* m_lengths;
    // Counts of the byte passes, kept so that a range zeroes only the ones
    // it uses.
    std::array<std::array<uint32_t, 256>, 8> m_counts;
    struct Range {
        size_t first, count, depth;
    };
    std::vector<Range> m_pending;
};

uint64_t ChunkSorter::LoadChunk(const Item& item, size_t depth) const {
    const size_t length = m_lengths[item.position];
    if (depth >= length) {
        return 0;
    }
    const unsigned char* p = m_bytes + item.offset + depth;
    const size_t available = length - depth;
    if (available >= 8) {
        uint64_t value;
        std::memcpy(&value, p, 8);
        if constexpr (std::endian::native == std::endian::little) {
            value = __builtin_bswap64(value);
        }
        return value;
    }
    uint64_t value = 0;
    for (size_t i = 0; i < available; ++i) {
        value |= uint64_t{p[i]} << (56 - 8 * i);
    }
    return value;
}

void ChunkSorter::Sort(Item* items, Item* scratch, size_t count) {
    m_pending.clear();
    m_pending.push_back({0, count, 0});
    while (!m_pending.empty()) {
        const Range range = m_pending.back();
        m_pending.pop_back();
        Item* const begin = items + range.first;
        uint64_t varying = 0;
        const uint64_t firstChunk = begin[0].chunk = LoadChunk(begin[0], range.depth);
        for (size_t i = 1; i < range.count; ++i) {
            // Past the first split the keys are read in an order of their
            // own; asking for them ahead overlaps the waits for memory.
            if (i + kLoadAhead < range.count) {
                const Item& ahead = begin[i + kLoadAhead];
                __builtin_prefetch(m_lengths + ahead.position);
                __builtin_prefetch(m_bytes + ahead.offset + range.depth);
            }
            begin[i].chunk = LoadChunk(begin[i], range.depth);
            varying |= begin[i].chunk ^ firstChunk;
        }
        // Key bytes are never 0, so a chunk whose last byte is 0 holds the end
        // of its key, and one whose last byte is not may have more after it.
        const size_t next = range.depth + 8;
        if (varying == 0) {
            if ((firstChunk & 0xff) != 0) {
                m_pending.push_back({range.first, range.count, next});
            }
            continue;
        }
        SortChunks(begin, scratch + range.first, range.count, varying);
        for (size_t i = 0; i < range.count;) {
            size_t j = i + 1;
            while (j < range.count && begin[j].chunk == begin[i].chunk) {
                ++j;
            }
            if (j - i > 1 && (begin[i].chunk & 0xff) != 0) {
                m_pending.push_back({range.first + i, j - i, next});
            }
            i = j;
        }
    }
}

void ChunkSorter::SortChunks(Item* data, Item* tmp, size_t count, uint64_t varying) {
    if (count <= kInsertionItems) {
        for (size_t i = 1; i < count; ++i) {
            const Item item = data[i];
            size_t j = i;
            for (; j > 0 && data[j - 1].chunk > item.chunk; --j) {
                data[j] = data[j - 1];
            }
            data[j] = item;
        }
    } else if (VaryingBytes(varying) <= kMostPasses) {
        SortChunksByPasses(data, tmp, count, varying);
    } else {
        SortChunksBySplitting(data, tmp, count, varying);
    }
}

// Least significant byte first, one pass a byte that varies.
void ChunkSorter::SortChunksByPasses(Item* data, Item* tmp, size_t count, uint64_t varying) {
    std::array<int, 8> shifts;
    int passes = 0;
    for (int shift = 0; shift < 64; shift += 8) {
        if ((varying >> shift) & 0xff) {
            m_counts[static_cast<size_t>(passes)].fill(0);
            shifts[static_cast<size_t>(passes++)] = shift;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const uint64_t chunk = data[i].chunk;
        for (int p = 0; p < passes; ++p) {
            ++m_counts[static_cast<size_t>(p)][(chunk >> shifts[static_cast<size_t>(p)]) & 0xff];
        }
    }
    Item* from = data;
    Item* to = tmp;
    for (int p = 0; p < passes; ++p) {
        std::array<uint32_t, 256>& c = m_counts[static_cast<size_t>(p)];
        const int shift = shifts[static_cast<size_t>(p)];
        // A byte that varies in the whole range may not within this part.
        if (c[(from[0].chunk >> shift) & 0xff] == count) {
            continue;
        }
        uint32_t sum = 0;
        for (uint32_t& n : c) {
            sum += std::exchange(n, sum);
        }
        for (size_t i = 0; i < count; ++i) {
            to[c[(from[i].chunk >> shift) & 0xff]++] = from[i];
        }
        std::swap(from, to);
    }
    if (from != data) {
        std::memcpy(data, from, count * sizeof(Item));
    }
}

// One stable split on the most significant byte that varies; each part is
// then sorted on the bytes below it, while it is still in the cache.
void ChunkSorter::SortChunksBySplitting(Item* data, Item* tmp, size_t count, uint64_t varying) {
    const int shift = (63 - std::countl_zero(varying)) & ~7;
    // Most ranges hold a few values of the byte split on: only the span
    // from the lowest to the highest is walked.
    std::array<uint32_t, 257> start{};
    unsigned low = 255, high = 0;
    for (size_t i = 0; i < count; ++i) {
        const unsigned b = (data[i].chunk >> shift) & 0xff;
        ++start[b + 1];
        low = std::min(low, b);
        high = std::max(high, b);
    }
    for (unsigned b = low + 1; b <= high + 1; ++b) {
        start[b] += start[b - 1];
    }
    std::array<uint32_t, 256> next;
    for (unsigned b = low; b <= high; ++b) {
        next[b] = start[b];
    }
    for (size_t i = 0; i < count; ++i) {
        tmp[next[(data[i].chunk >> shift) & 0xff]++] = data[i];
    }
    const uint64_t below = varying & ((uint64_t{1} << shift) - 1);
    for (unsigned b = low; b <= high; ++b) {
        Item* const part = tmp + start[b];
        const size_t size = start[b + 1] - start[b];
        if (size == 0) {
            continue;
        }
        // Bytes that vary in the range are often alike within a part (the
        // rest of a bus name after its first letter): only the part's own
        // differences cost passes.
        uint64_t partVarying = 0;
        if (below != 0) {
            for (size_t i = 1; i < size; ++i) {
                partVarying |= part[i].chunk ^ part[0].chunk;
            }
            partVarying &= below;
        }
        if (partVarying != 0) {
            SortChunks(part, data + start[b], size, partVarying);
        }
        std::memcpy(data + start[b], part, size * sizeof(Item));
    }
}

// Plain byte order of whole keys, for key bytes too many for the offsets of
// the radix sort's items.
std::vector<uint32_t> StableOrderByComparing(const SortKeys& keys,
                                             std::span<const uint32_t> keyOf) {
    std::vector<uint32_t> order(keyOf.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<uint32_t>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return keys.Key(keyOf[a]) < keys.Key(keyOf[b]);
    });
    return order;
}

} // namespace

void SortKeys::Reserve(size_t rows, size_t bytes) {
    m_start.reserve(m_start.size() + rows);
    if (m_bytes.size() < m_used + bytes) {
        m_bytes.resize(m_used + bytes);
    }
}

void SortKeys::Append(std::string_view text, int sortType, bool descending, bool blanksLast) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    if (const void* nul = std::memchr(p, 0, text.size())) {
        end = static_cast<const unsigned char*>(nul);
    }
    // At most two bytes a character, the count of a number and the markers
    // around the key.
    const size_t most = 2 * static_cast<size_t>(end - p) + 16;
    if (m_bytes.size() < m_used + most) {
        m_bytes.resize(std::max(m_used + most, m_bytes.size() * 2));
    }
    unsigned char* const first = m_bytes.data() + m_used;
    unsigned char* out = first;
    if (blanksLast) {
        *out++ = p == end ? kBlank : kNotBlank;
    }
    unsigned char* const body = out;
    out = sortType == GRID_SORT_NUMERIC_NOCASE ? PutNumNoCase(out, p, end) : PutBytes(out, p, end);
    if (descending) {
        // Mirrored bytes reverse the order of texts that differ; a text that
        // is the start of another now follows it, by the high separator.
        for (unsigned char* b = body; b != out; ++b) {
            *b = static_cast<unsigned char>(kLowest + kHighest - *b);
        }
        *out++ = kEndDescending;
    } else {
        *out++ = kEndAscending;
    }
    m_used += static_cast<size_t>(out - first);
}

std::vector<uint32_t> StableOrder(const SortKeys& keys, std::span<const uint32_t> keyOf) {
    const size_t n = keyOf.size();
    if (n == 0) {
        return {};
    }
    if (keys.Start(keys.Count()) > std::numeric_limits<uint32_t>::max()) {
        return StableOrderByComparing(keys, keyOf);
    }
    // Left uninitialised: every element is written before it is read, and
    // zeroing megabytes only to overwrite them costs a pass of its own.
    auto items = std::make_unique_for_overwrite<Item[]>(n);
    auto scratch = std::make_unique_for_overwrite<Item[]>(n);
    auto lengths = std::make_unique_for_overwrite<uint32_t[]>(n);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t key = keyOf[i];
        items[i].offset = static_cast<uint32_t>(keys.Start(key));
        items[i].position = static_cast<uint32_t>(i);
        lengths[i] = static_cast<uint32_t>(keys.Length(key));
    }
    ChunkSorter(keys.Data(), lengths.get()).Sort(items.get(), scratch.get(), n);
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i) {
        order[i] = items[i].position;
    }
    return order;
}

std::vector<uint32_t> StableOrder(const SortKeys& keys) {
    std::vector<uint32_t> keyOf(keys.Count());
    for (size_t i = 0; i < keyOf.size(); ++i) {
        keyOf[i] = static_cast<uint32_t>(i);
    }
    return StableOrder(keys, keyOf);
}

} // namespace grid_sort
