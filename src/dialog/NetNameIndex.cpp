#include "dialog/NetNameIndex.h"

#include <algorithm>
#include <bit>

#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "components/grid/GridCtrl.h"

namespace dialog {

namespace {

// Sorted rows point at records, and records at database entries, all over
// the heap. A build asks for them some rows ahead, so that their cache
// misses overlap instead of queueing.
constexpr size_t kAhead = 16;

// Grids hold one index each; a dialog has at most a handful of grids, so an
// older index gives way only to grids that came and went.
constexpr size_t kMaxIndexes = 8;

size_t SlotOf(const CZuzOroriDBNet* record, size_t mask) {
    const auto bits = reinterpret_cast<uintptr_t>(record);
    return static_cast<size_t>(((bits >> 4) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

} // namespace

CNetNameIndex::Key CNetNameIndex::KeyOf(const CKtGridCtrl& grid, const CZuzOroriDB* db) {
    return Key{&grid, grid.GetRowsGeneration(), db, db ? db->GetNamesGeneration() : 0};
}

bool CNetNameIndex::IsCurrent(const CKtGridCtrl& grid, const CZuzOroriDB* db) const {
    return m_key == KeyOf(grid, db);
}

bool CNetNameIndex::HasNamesOf(const CZuzOroriDB* db) const {
    return m_key.grid != nullptr && m_key.db == db &&
           m_key.names == (db ? db->GetNamesGeneration() : 0);
}

bool CNetNameIndex::Refresh(const CKtGridCtrl& grid, const CZuzOroriDB* db,
                            const CNetNameIndex* donor) {
    if (IsCurrent(grid, db)) {
        return false;
    }
    if (FollowSort(grid, db)) {
        m_key = KeyOf(grid, db);
        return true;
    }
    Build(grid, donor && donor->HasNamesOf(db) ? donor : nullptr);
    m_key = KeyOf(grid, db);
    return true;
}

bool CNetNameIndex::FollowSort(const CKtGridCtrl& grid, const CZuzOroriDB* db) {
    // Only a sort of this grid since the build, under the same names: every
    // name moves with its row, and no record needs a look.
    const std::vector<uint32_t>* order = grid.GetLastSortOrder();
    if (!order || m_key.grid != &grid || !HasNamesOf(db) ||
        m_key.rows + 1 != grid.GetRowsGeneration() || order->size() != m_records.size()) {
        return false;
    }
    const size_t rows = order->size();
    m_oldRecords.resize(rows);
    m_oldIds.resize(rows);
    m_oldRows.resize(rows);
    for (size_t k = 0; k < rows; ++k) {
        const uint32_t from = (*order)[k];
        m_oldRecords[k] = m_records[from];
        m_oldIds[k] = m_ids[from];
        m_oldRows[k] = m_rows[from];
    }
    m_records.swap(m_oldRecords);
    m_ids.swap(m_oldIds);
    m_rows.swap(m_oldRows);
    return true;
}

void CNetNameIndex::Build(const CKtGridCtrl& grid, const CNetNameIndex* donor) {
    // A sort on this grid: the old copy lends its names while the new one
    // is made, its buffers kept for the next build.
    CNetNameIndex old;
    if (donor == this) {
        old.m_records.swap(m_records);
        old.m_ids.swap(m_ids);
        old.m_rows.swap(m_rows);
        old.m_chars.swap(m_chars);
        m_records.swap(m_oldRecords);
        m_ids.swap(m_oldIds);
        m_rows.swap(m_oldRows);
        m_chars.swap(m_oldChars);
        donor = &old;
    }

    // The grid's rows in sequence: their records.
    const size_t rows = static_cast<size_t>(std::max(grid.GetRowCount(), 0));
    m_records.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        m_records[i] =
            static_cast<const CZuzOroriDBNet*>(grid.GetItemUserData(static_cast<int>(i + 1)));
    }
    m_views.resize(rows);
    m_ids.resize(rows);
    if (donor) {
        LookUpNames(*donor);
    } else {
        LookUpNames();
    }

    // The names side by side, each asked for a few rows before it is copied.
    m_rows.assign(rows, Span{});
    m_chars.clear();
    for (size_t i = 0; i < rows; ++i) {
        if (i + kAhead < rows) {
            __builtin_prefetch(m_views[i + kAhead].data());
        }
        if (m_records[i]) {
            m_rows[i] = Span{m_chars.size(), static_cast<uint32_t>(m_views[i].size())};
            m_chars.append(m_views[i]);
        }
    }

    if (donor == &old) {
        m_oldRecords.swap(old.m_records);
        m_oldIds.swap(old.m_ids);
        m_oldRows.swap(old.m_rows);
        m_oldChars.swap(old.m_chars);
    }
}

void CNetNameIndex::LookUpNames() {
    // A tight loop of look-ups that do not depend on one another, so that
    // the processor has several database misses in flight.
    const size_t rows = m_records.size();
    for (size_t i = 0; i < rows; ++i) {
        if (i + kAhead < rows && m_records[i + kAhead]) {
            __builtin_prefetch(m_records[i + kAhead]);
        }
        m_ids[i] = m_records[i] ? m_records[i]->GetId() : 0;
        m_views[i] = m_records[i] ? m_records[i]->GetPCBNetNameView() : std::string_view();
    }
}

void CNetNameIndex::LookUpNames(const CNetNameIndex& donor) {
    // The donor's records by address. The table's slots are computed from
    // the addresses alone, so they can be asked for ahead like the records.
    const size_t donorRows = donor.m_records.size();
    const size_t size = std::bit_ceil(std::max<size_t>(2 * donorRows, 16));
    const size_t mask = size - 1;
    if (m_slots.size() != size || ++m_stamp == 0) {
        m_slots.assign(size, Slot{});
        m_stamp = 1;
    }
    const uint32_t stamp = m_stamp;
    for (size_t j = 0; j < donorRows; ++j) {
        if (j + kAhead < donorRows) {
            __builtin_prefetch(&m_slots[SlotOf(donor.m_records[j + kAhead], mask)], 1);
        }
        const CZuzOroriDBNet* record = donor.m_records[j];
        if (!record) {
            continue;
        }
        for (size_t s = SlotOf(record, mask);; s = (s + 1) & mask) {
            if (m_slots[s].stamp != stamp) {
                m_slots[s] = Slot{record, static_cast<uint32_t>(j), stamp};
                break;
            }
            if (m_slots[s].record == record) {
                break;
            }
        }
    }

    const size_t rows = m_records.size();
    for (size_t i = 0; i < rows; ++i) {
        if (i + kAhead < rows && m_records[i + kAhead]) {
            __builtin_prefetch(m_records[i + kAhead]);
            __builtin_prefetch(&m_slots[SlotOf(m_records[i + kAhead], mask)]);
        }
        const CZuzOroriDBNet* record = m_records[i];
        if (!record) {
            m_ids[i] = 0;
            m_views[i] = std::string_view();
            continue;
        }
        m_ids[i] = record->GetId();
        size_t s = SlotOf(record, mask);
        while (m_slots[s].stamp == stamp && m_slots[s].record != record) {
            s = (s + 1) & mask;
        }
        if (m_slots[s].stamp == stamp && donor.m_ids[m_slots[s].row] == m_ids[i]) {
            const Span& span = donor.m_rows[m_slots[s].row];
            m_views[i] = std::string_view(donor.m_chars.data() + span.begin, span.length);
        } else {
            // A record the donor did not list, or one now denoting another
            // net: from the database.
            m_views[i] = record->GetPCBNetNameView();
        }
    }
}

const CNetNameIndex& CNetNameIndexes::For(const CKtGridCtrl& grid, const CZuzOroriDB* db) {
    int own = -1;
    for (size_t k = 0; k < m_entries.size(); ++k) {
        if (m_entries[k].grid == &grid) {
            own = static_cast<int>(k);
        }
    }
    if (own >= 0 && m_entries[static_cast<size_t>(own)].index.IsCurrent(grid, db)) {
        return m_entries[static_cast<size_t>(own)].index;
    }
    // A copy made under the names the database holds now lends its names:
    // the grid's own one after a sort, another grid's after a refill.
    int donor = -1;
    if (own >= 0 && m_entries[static_cast<size_t>(own)].index.HasNamesOf(db)) {
        donor = own;
    } else {
        for (size_t k = 0; k < m_entries.size(); ++k) {
            if (m_entries[k].index.HasNamesOf(db)) {
                donor = static_cast<int>(k);
            }
        }
    }
    if (own < 0) {
        if (m_entries.size() >= kMaxIndexes) {
            m_entries.erase(m_entries.begin());
            donor = donor > 0 ? donor - 1 : -1;
        }
        m_entries.push_back(Entry{&grid, {}});
        own = static_cast<int>(m_entries.size() - 1);
    }
    CNetNameIndex& index = m_entries[static_cast<size_t>(own)].index;
    index.Refresh(grid, db, donor >= 0 ? &m_entries[static_cast<size_t>(donor)].index : nullptr);
    return index;
}

} // namespace dialog
