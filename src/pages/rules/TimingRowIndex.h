#pragma once
// Indexes over the Timing grid's rows that keep its fills and edits linear on
// large designs: the row of each net, and the rows of each match-set number
// (column 4). Both follow the grid: they are rebuilt in one pass when its rows
// were added, removed, reordered or refilled since they were made, and the
// match-set index is told of each column-4 text the page writes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CKtGridCtrl;

namespace pages {

class CTimingRowIndex {
public:
    explicit CTimingRowIndex(CKtGridCtrl& grid) : m_grid(grid) {}

    // The first row whose record is the net with this id; 0 when none.
    int RowOfNet(long netId);

    // Writes a column-4 text, keeping the match-set index in step.
    void SetMatchSetText(int row, const std::string& text);
    // Appends the rows whose column 4 holds exactly `text` (not empty).
    void AppendRowsOfMatchSet(const std::string& text, std::vector<int>& rows);

    // Forgets both indexes (the page wrote column 4 without telling).
    void Invalidate();

private:
    void EnsureNets();
    void EnsureMatchSets();

    CKtGridCtrl& m_grid;
    static constexpr std::uint64_t kStale = ~std::uint64_t{0};
    std::uint64_t m_netsGeneration = kStale;
    std::vector<int> m_rowOfNet; // net id -> row, 0 for none
    std::uint64_t m_setsGeneration = kStale;
    // Rows that held the text when added; a row whose text changed since is
    // dropped when the list is next read, so a write costs one append.
    std::unordered_map<std::string, std::vector<int>> m_rowsOfSet;
    std::vector<std::uint32_t> m_seen; // per row: the read that took it last
    std::uint32_t m_read = 0;
};

} // namespace pages
