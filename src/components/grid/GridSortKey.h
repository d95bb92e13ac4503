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
#include <string>
#include <vector>

namespace grid_sort {

// Appends the bytes of `text` (up to its first NUL) as one sort key: sortType
// 0 compares bytes, 1 compares as CStringEx::CompareNumNoCase does (letter
// case ignored, digit runs by value, leading zeros ignored). blanksLast puts
// an empty text after every other whatever the order.
void AppendSortKey(std::string& key, const char* text, int sortType, bool descending,
                   bool blanksLast);

// The rows' keys side by side: row i's key is bytes[start[i], start[i + 1]).
struct SortKeys {
    std::string bytes;
    std::vector<size_t> start{0};
    size_t Count() const { return start.size() - 1; }
    void EndRow() { start.push_back(bytes.size()); }
};

// The row indexes in key order; rows with equal keys keep their order.
std::vector<uint32_t> StableOrder(const SortKeys& keys);

} // namespace grid_sort
