#pragma once
// CPinIndex: which net and column hold each pin of the nets with a pin order.
// An open-addressing table over pointers to the nets' own pin texts: a new pin
// order erases the net's old pins before they go and inserts the new ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace formula {

class CPinIndex {
public:
    struct CEntry {
        const std::string* pin = nullptr; // null = free slot
        std::uint32_t net = 0;
        std::uint32_t column = 0;
    };

    void Clear(std::size_t expected);
    // Keeps the first net that names a pin; false when the pin was there already.
    // The text must outlive the index (until the next Clear).
    bool Insert(const std::string& pin, std::size_t net, long column);
    // Insert for many pins at once, fetching their slots ahead (a large
    // table does not fit the caches).
    // Returns how many were there already.
    std::size_t InsertAll(const std::vector<CEntry>& entries);
    // Removes the pin when `net` holds it; false otherwise.
    bool Erase(const std::string& pin, std::size_t net);
    const CEntry* Find(std::string_view pin) const;
    std::size_t Size() const { return m_size; }

private:
    static std::size_t Hash(std::string_view text);
    std::vector<CEntry> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace formula
