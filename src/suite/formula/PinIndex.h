#pragma once
// CPinIndex: which net and column hold each pin of the ordered nets. An
// open-addressing table over views of the nets' own pin texts, rebuilt
// whenever a pin order or the net order changes, so the views stay valid.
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
    void InsertAll(const std::vector<CEntry>& entries);
    const CEntry* Find(std::string_view pin) const;
    std::size_t Size() const { return m_size; }

private:
    static std::size_t Hash(std::string_view text);
    std::vector<CEntry> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace formula
