#pragma once
// Byte-string sort keys for the grid's multi-key sort. Each row's key texts
// are turned, once per sort, into one string of bytes whose plain byte order
// (shorter first when one is the start of the other) is exactly the order of
// the grid's comparison: key by key, with the key's sort type, order and
// blanks rule. Rows are then ordered by a radix sort on those bytes, without
// a single text comparison, in time linear in the size of the keys.
//
// The bytes of a key never include 0, so a key padded with zero bytes still
// sorts where it did; each sort key ends with a separator below (ascending)
// or above (descending) every byte a text can give.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace grid_sort {

// The rows' keys side by side: row i's key is bytes[start[i], start[i + 1]).
class SortKeys {
public:
    // Appends the bytes of `text` (up to its first NUL) to the row being
    // built, as one sort key: sortType 0 compares bytes, 1 compares as
    // CStringEx::CompareNumNoCase does (letter case ignored, digit runs by
    // value, leading zeros ignored). blanksLast puts an empty text after
    // every other whatever the order.
    void Append(std::string_view text, int sortType, bool descending, bool blanksLast);
    // Ends the row being built; the next Append starts the next row.
    void EndRow() { m_start.push_back(m_used); }
    void Reserve(size_t rows, size_t bytes);
    // Forgets every key but keeps the memory, so that one SortKeys reused
    // for sort after sort neither allocates nor clears its buffers again.
    void Clear() {
        m_used = 0;
        m_start.assign(1, 0);
    }

    size_t Count() const { return m_start.size() - 1; }
    size_t Start(size_t row) const { return m_start[row]; }
    size_t Length(size_t row) const { return m_start[row + 1] - m_start[row]; }
    const unsigned char* Data() const { return m_bytes.data(); }
    std::string_view Key(size_t row) const {
        return {reinterpret_cast<const char*>(m_bytes.data()) + m_start[row], Length(row)};
    }

private:
    std::vector<unsigned char> m_bytes; // [0, m_used) in use
    size_t m_used = 0;
    std::vector<size_t> m_start{0};
};

// The row indexes in key order; rows with equal keys keep their order.
std::vector<uint32_t> StableOrder(const SortKeys& keys);
// The positions 0..keyOf.size()-1 in key order, where position i has the key
// keys.Key(keyOf[i]); positions with equal keys keep their order. Keys that no
// position names are ignored; every keyOf[i] must be below keys.Count().
std::vector<uint32_t> StableOrder(const SortKeys& keys, std::span<const uint32_t> keyOf);

} // namespace grid_sort
