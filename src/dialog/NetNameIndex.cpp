#include "dialog/NetNameIndex.h"

#include <algorithm>
#include <array>

#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "components/grid/GridCtrl.h"

namespace dialog {

namespace {

// Sorted rows point at records, and records at database entries, all over
// the heap. A build asks for them some rows ahead, records further ahead
// than names, so that their cache misses overlap instead of queueing.
constexpr size_t kRecordsAhead = 16;
constexpr size_t kNamesAhead = 16;

// Grids hold one index each; a dialog has at most a handful of grids, so an
// older index gives way only to grids that came and went.
constexpr size_t kMaxIndexes = 8;

} // namespace

CNetNameIndex::Key CNetNameIndex::KeyOf(const CKtGridCtrl& grid, const CZuzOroriDB* db) {
    return Key{&grid, grid.GetRowsGeneration(), db, db ? db->GetNamesGeneration() : 0};
}

bool CNetNameIndex::IsCurrent(const CKtGridCtrl& grid, const CZuzOroriDB* db) const {
    return m_key == KeyOf(grid, db);
}

bool CNetNameIndex::Refresh(const CKtGridCtrl& grid, const CZuzOroriDB* db) {
    if (IsCurrent(grid, db)) {
        return false;
    }
    Build(grid);
    m_key = KeyOf(grid, db);
    return true;
}

void CNetNameIndex::Build(const CKtGridCtrl& grid) {
    const size_t rows = static_cast<size_t>(std::max(grid.GetRowCount(), 0));

    // The grid's rows in sequence: their records. The buffers are kept from
    // one build to the next, so a rebuild allocates nothing once grown.
    m_records.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        m_records[i] =
            static_cast<const CZuzOroriDBNet*>(grid.GetItemUserData(static_cast<int>(i + 1)));
    }

    // Their names: a tight loop of look-ups that do not depend on one
    // another, so that the processor has many database misses in flight.
    m_views.resize(rows);
    for (size_t i = 0; i < rows; ++i) {
        if (i + kRecordsAhead < rows && m_records[i + kRecordsAhead]) {
            __builtin_prefetch(m_records[i + kRecordsAhead]);
        }
        m_views[i] = m_records[i] ? m_records[i]->GetPCBNetNameView() : std::string_view();
    }

    // The names side by side, each asked for a few rows before it is copied.
    m_rows.assign(rows, Span{});
    m_chars.clear();
    for (size_t i = 0; i < rows; ++i) {
        if (i + kNamesAhead < rows) {
            __builtin_prefetch(m_views[i + kNamesAhead].data());
        }
        if (m_records[i]) {
            m_rows[i] = Span{m_chars.size(), static_cast<uint32_t>(m_views[i].size())};
            m_chars.append(m_views[i]);
        }
    }
}

const CNetNameIndex& CNetNameIndexes::For(const CKtGridCtrl& grid, const CZuzOroriDB* db) {
    for (Entry& e : m_entries) {
        if (e.grid == &grid) {
            e.index.Refresh(grid, db);
            return e.index;
        }
    }
    if (m_entries.size() >= kMaxIndexes) {
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back(Entry{&grid, {}});
    m_entries.back().index.Refresh(grid, db);
    return m_entries.back().index;
}

} // namespace dialog
