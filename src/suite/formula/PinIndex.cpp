// The pin index's table: linear probing at a load of at most one half.
#include "suite/formula/PinIndex.h"

namespace formula {

// Finds a pin's net and column by hashing its text to a home slot and stepping forward until the
// text matches or a free slot ends the walk. Insertion, lookup and erasure share that path, so no
// free slot may lie between an entry's home and its place. The load limit guarantees the free slot
// that stops a walk. Entries only point at the strings, which must stay unchanged while indexed.
std::size_t CPinIndex::Hash(std::string_view text) {
    std::size_t hash = 14695981039346656037ull; // FNV-1a
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    // Slots are picked by the low bits alone, so the high bits are folded into them.
    return hash ^ (hash >> 29);
}

void CPinIndex::Clear(std::size_t expected) {
    std::size_t capacity = 16;
    // The capacity stays a power of two so that m_mask can wrap indexes: 9 expected pins give 32
    // slots.
    while (capacity < 2 * expected) {
        capacity *= 2;
    }
    m_slots.assign(capacity, CEntry());
    m_mask = capacity - 1;
    m_size = 0;
}

bool CPinIndex::Insert(const std::string& pin, std::size_t net, long column) {
    if (pin.empty()) {
        return false;
    }
    // This also allocates the first 16 slots of a table never cleared.
    if (2 * (m_size + 1) > m_slots.size()) {
        std::vector<CEntry> old;
        old.swap(m_slots);
        Clear(2 * m_size + 8); // grows by doubling
        for (const CEntry& entry : old) {
            if (entry.pin) {
                Insert(*entry.pin, entry.net, entry.column);
            }
        }
    }
    for (std::size_t i = Hash(pin) & m_mask;; i = (i + 1) & m_mask) {
        CEntry& slot = m_slots[i];
        if (!slot.pin) {
            slot =
                CEntry{&pin, static_cast<std::uint32_t>(net), static_cast<std::uint32_t>(column)};
            ++m_size;
            return true;
        }
        if (*slot.pin == pin) {
            return false;
        }
    }
}

bool CPinIndex::Erase(const std::string& pin, std::size_t net) {
    if (m_slots.empty() || pin.empty()) {
        return false;
    }
    std::size_t i = Hash(pin) & m_mask;
    for (;; i = (i + 1) & m_mask) {
        if (!m_slots[i].pin) {
            return false;
        }
        if (*m_slots[i].pin == pin) {
            break;
        }
    }
    // A net whose duplicate was refused must not remove the holder's entry.
    if (m_slots[i].net != net) {
        return false;
    }
    // Backward-shift deletion: move later members of the probe run into the gap.
    for (std::size_t j = (i + 1) & m_mask; m_slots[j].pin; j = (j + 1) & m_mask) {
        const std::size_t home = Hash(*m_slots[j].pin) & m_mask;
        // An entry whose home lies after the gap, cyclically, must stay. With 16 slots, gap 14 and
        // j = 1, home 15 stays but home 14 moves.
        const bool between = i <= j ? (i < home && home <= j) : (i < home || home <= j);
        if (!between) {
            m_slots[i] = m_slots[j];
            i = j;
        }
    }
    m_slots[i] = CEntry();
    --m_size;
    return true;
}

std::size_t CPinIndex::InsertAll(const std::vector<CEntry>& entries) {
    std::size_t duplicates = 0;
    constexpr std::size_t kAhead = 16;
    std::vector<std::size_t> hashes(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Hashes are kept unmasked because the mask may still change below.
        hashes[i] = Hash(*entries[i].pin);
    }
    if (2 * (m_size + entries.size()) > m_slots.size()) {
        Clear(m_size + entries.size()); // only ever called on an empty index
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i + kAhead < entries.size()) {
            __builtin_prefetch(&m_slots[hashes[i + kAhead] & m_mask], 1);
        }
        const std::string& pin = *entries[i].pin;
        // Empty pins are skipped without counting as duplicates.
        if (pin.empty()) {
            continue;
        }
        for (std::size_t k = hashes[i] & m_mask;; k = (k + 1) & m_mask) {
            CEntry& slot = m_slots[k];
            if (!slot.pin) {
                slot = entries[i];
                ++m_size;
                break;
            }
            if (*slot.pin == pin) {
                ++duplicates;
                break;
            }
        }
    }
    return duplicates;
}

const CPinIndex::CEntry* CPinIndex::Find(std::string_view pin) const {
    if (m_slots.empty() || pin.empty()) {
        return nullptr;
    }
    for (std::size_t i = Hash(pin) & m_mask;; i = (i + 1) & m_mask) {
        const CEntry& slot = m_slots[i];
        if (!slot.pin) {
            return nullptr;
        }
        if (*slot.pin == pin) {
            // The pointer goes stale once the table is changed.
            return &slot;
        }
    }
}

} // namespace formula
