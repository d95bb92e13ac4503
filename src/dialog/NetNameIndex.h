#pragma once
// The PCB net names of one grid's rows, side by side in one buffer in row
// order, so that a search over many rows reads memory in sequence instead of
// following each row to its record and the record to its database entry.
// The copy is current while the grid's rows (their order and user data) and
// the database's names are unchanged; Refresh rebuilds it otherwise.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CKtGridCtrl;
class CZuzOroriDB;
class CZuzOroriDBNet;

namespace dialog {

class CNetNameIndex {
public:
    // Makes the index hold the names of `grid`'s rows as they are now; the
    // records belong to `db` (null when no database is open). An index built
    // under the same names (`donor`, which may be this one) lends the names
    // of the records it has, so that rows only reordered or refilled cost no
    // trip to the database. Returns whether the index had to be rebuilt.
    bool Refresh(const CKtGridCtrl& grid, const CZuzOroriDB* db,
                 const CNetNameIndex* donor = nullptr);
    bool IsCurrent(const CKtGridCtrl& grid, const CZuzOroriDB* db) const;
    // Whether its names are those `db` holds now (the rows may be stale).
    bool HasNamesOf(const CZuzOroriDB* db) const;

    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Rows count from 1, as the grid's do.
    bool HasRecord(int row) const {
        return m_rows[static_cast<size_t>(row - 1)].length != kNoRecord;
    }
    std::string_view GetName(int row) const {
        const Span& s = m_rows[static_cast<size_t>(row - 1)];
        return s.length == kNoRecord ? std::string_view()
                                     : std::string_view(m_chars.data() + s.begin, s.length);
    }

private:
    static constexpr uint32_t kNoRecord = UINT32_MAX;
    struct Span {
        uint64_t begin = 0;
        uint32_t length = kNoRecord;
    };
    struct Key {
        const CKtGridCtrl* grid = nullptr;
        uint64_t rows = 0;
        const CZuzOroriDB* db = nullptr;
        uint64_t names = 0;
        bool operator==(const Key&) const = default;
    };
    // The donor's records by address, open addressing. A slot is taken only
    // when its stamp is the current build's, so no build clears the table.
    struct Slot {
        const CZuzOroriDBNet* record = nullptr;
        uint32_t row = 0; // from 0
        uint32_t stamp = 0;
    };
    static Key KeyOf(const CKtGridCtrl& grid, const CZuzOroriDB* db);
    // Moves the names with the rows when a sort of the grid is all that
    // changed since the index was made; false when it was not.
    bool FollowSort(const CKtGridCtrl& grid, const CZuzOroriDB* db);
    void Build(const CKtGridCtrl& grid, const CNetNameIndex* donor);
    // Fills m_views with the names of m_records from the donor's copy where
    // it has the record, else from the database.
    void LookUpNames(const CNetNameIndex& donor);
    void LookUpNames();

    Key m_key;
    std::vector<const CZuzOroriDBNet*> m_records; // row - 1 -> its record
    // The records' net ids when read: a donor's name is lent only to the
    // record at the same address that still denotes the same net.
    std::vector<long> m_ids;
    std::vector<Span> m_rows;
    std::string m_chars;
    // Scratch of Build, kept so that a rebuild allocates nothing once grown.
    std::vector<std::string_view> m_views;
    std::vector<Slot> m_slots;
    uint32_t m_stamp = 0;
    std::vector<const CZuzOroriDBNet*> m_oldRecords;
    std::vector<long> m_oldIds;
    std::vector<Span> m_oldRows;
    std::string m_oldChars;
};

// One index per grid a search ran on, kept while the dialog lives.
class CNetNameIndexes {
public:
    // The current index of `grid`, rebuilt when stale.
    const CNetNameIndex& For(const CKtGridCtrl& grid, const CZuzOroriDB* db);

private:
    struct Entry {
        const CKtGridCtrl* grid = nullptr;
        CNetNameIndex index;
    };
    std::vector<Entry> m_entries;
};

} // namespace dialog
