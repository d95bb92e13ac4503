// The Timing grid's rows of each match-set text.
#include "pages/rules/TimingRowIndex.h"

#include <algorithm>

#include "components/grid/GridCtrl.h"

namespace pages {

void CTimingRowIndex::Invalidate() {
    m_setsGeneration = kStale;
}

void CTimingRowIndex::EnsureMatchSets() {
    if (m_setsGeneration == m_grid.GetRowsGeneration()) {
        return;
    }
    m_rowsOfSet.clear();
    const int rows = m_grid.GetRowCount();
    if (m_grid.GetColCount() >= m_col) {
        for (int r = 1; r <= rows; ++r) {
            const std::string& text = m_grid.GetItemString(r, m_col);
            if (!text.empty()) {
                m_rowsOfSet[text].push_back(r);
            }
        }
    }
    m_seen.assign(static_cast<std::size_t>(rows) + 1, 0);
    m_read = 0;
    m_setsGeneration = m_grid.GetRowsGeneration();
}

void CTimingRowIndex::SetMatchSetText(int row, const std::string& text) {
    EnsureMatchSets();
    if (m_grid.GetItemString(row, m_col) == text) {
        return;
    }
    m_grid.SetItem(text, row, m_col);
    if (!text.empty()) {
        m_rowsOfSet[text].push_back(row);
    }
}

void CTimingRowIndex::NoteMatchSetText(int row, const std::string& text) {
    EnsureMatchSets();
    // A row listed before the grid holds the text is checked when read.
    if (!text.empty()) {
        m_rowsOfSet[text].push_back(row);
    }
}

void CTimingRowIndex::AppendRowsOfMatchSet(const std::string& text, std::vector<int>& rows) {
    if (text.empty()) {
        return;
    }
    EnsureMatchSets();
    auto it = m_rowsOfSet.find(text);
    if (it == m_rowsOfSet.end()) {
        return;
    }
    // Drop rows whose text changed and rows listed twice (a row that left
    // the set and came back), keeping the rest for the next read.
    if (++m_read == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_read = 1;
    }
    std::vector<int>& list = it->second;
    std::size_t kept = 0;
    for (int r : list) {
        if (r < 1 || r > m_grid.GetRowCount() || m_grid.GetItemString(r, m_col) != text ||
            m_seen[static_cast<std::size_t>(r)] == m_read) {
            continue;
        }
        m_seen[static_cast<std::size_t>(r)] = m_read;
        list[kept++] = r;
        rows.push_back(r);
    }
    list.resize(kept);
    if (list.empty()) {
        m_rowsOfSet.erase(it);
    }
}

} // namespace pages
