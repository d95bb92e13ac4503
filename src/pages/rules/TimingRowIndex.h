#pragma once
// The rows of each match-set number (column 4) of the Timing grid, so that an
// edit finds the other members of its groups without a pass over every row.
// It follows the grid: it is rebuilt in one pass when the rows were added,
// removed, reordered or refilled since it was made, and is told of each
// column-4 text the page writes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CKtGridCtrl;

namespace pages {

class CTimingRowIndex {
public:
    // `col` is the grid's match-set column.
    CTimingRowIndex(CKtGridCtrl& grid, int col) : m_grid(grid), m_col(col) {}

    // Writes a match-set text, keeping the index in step.
    void SetMatchSetText(int row, const std::string& text);
    // Notes a match-set text the grid itself is about to write into the row
    // (the edited cell of an accepted edit).
    void NoteMatchSetText(int row, const std::string& text);
    // Appends the rows whose match set is exactly `text` (not empty).
    void AppendRowsOfMatchSet(const std::string& text, std::vector<int>& rows);

    // Forgets the index (the page wrote column 4 without telling).
    void Invalidate();

private:
    void EnsureMatchSets();

    CKtGridCtrl& m_grid;
    int m_col;
    static constexpr std::uint64_t kStale = ~std::uint64_t{0};
    std::uint64_t m_setsGeneration = kStale;
    // Rows that held the text when added; a row whose text changed since is
    // dropped when the list is next read, so a write costs one append.
    std::unordered_map<std::string, std::vector<int>> m_rowsOfSet;
    std::vector<std::uint32_t> m_seen; // per row: the read that took it last
    std::uint32_t m_read = 0;
};

} // namespace pages
