// The multi-key sort and the text search of the grid.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "components/grid/GridCtrl.h"
#include "components/grid/GridSortKey.h"

void CKtGridCtrl::SetSortInfoArrayKey(int col, int sortType, int order, int blanksLast) {
    m_sortKeys.push_back(SortKey{col, sortType, order, blanksLast != 0});
}

void CKtGridCtrl::MultiKeySortItems() {
    std::vector<SortKey> keys;
    for (const SortKey& key : m_sortKeys) {
        if (key.col >= 1 && key.col <= GetColCount()) {
            keys.push_back(key);
        }
    }
    const int n = GetRowCount();
    if (!keys.empty()) {
        m_sortedColumn = keys.front().col;
        m_sortedOrder = keys.front().order;
    }
    if (keys.empty() || n < 2) {
        return;
    }

    // Each row's key texts become one byte string, once per sort, that orders
    // as the comparison of every key in turn would; the radix sort then never
    // compares texts, so large grids sort in time linear in their keys.
    if (!m_sortKeyBytes) {
        m_sortKeyBytes = std::make_unique<grid_sort::SortKeys>();
    }
    grid_sort::SortKeys& sortKeys = *m_sortKeyBytes;
    sortKeys.Clear();
    sortKeys.Reserve(static_cast<size_t>(n), static_cast<size_t>(n) * 12 * keys.size());
    // Keys are built slot by slot, each key column read as one contiguous
    // block, and the sort then takes each row's key by its slot.
    for (uint32_t slot = 0; slot < m_slotCount; ++slot) {
        for (const SortKey& key : keys) {
            sortKeys.Append(m_cellColumns[static_cast<size_t>(key.col - 1)][slot].text, key.type,
                            key.order == GRID_SORT_DESCENDING, key.blanksLast);
        }
        sortKeys.EndRow();
    }
    m_sortSlots.resize(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_sortSlots[i] = m_rows[i].slot;
    }
    // Stable: rows equal in every key keep the order they had.
    std::vector<uint32_t> order = grid_sort::StableOrder(sortKeys, m_sortSlots);
    ReorderRows(std::move(order));
}

void CKtGridCtrl::ReorderRows(std::vector<uint32_t> order) {
    const int n = GetRowCount();
    if (order.size() != static_cast<size_t>(n)) {
        return;
    }
    std::vector<int> newRowOf(static_cast<size_t>(n) + 1, 0);
    bool moved = false;
    for (int k = 0; k < n; ++k) {
        const uint32_t from32 = order[static_cast<size_t>(k)];
        if (from32 >= static_cast<uint32_t>(n) || newRowOf[from32 + 1] != 0) {
            return; // not an arrangement of the rows
        }
        const int from = static_cast<int>(from32);
        newRowOf[static_cast<size_t>(from) + 1] = k + 1;
        moved = moved || from != k;
    }
    if (!moved) {
        return;
    }
    PermuteRows(order);
    m_lastSortGeneration = ++m_rowsGeneration;
    m_lastSortOrder = std::move(order);
    auto follow = [&](int& row) {
        if (row >= 1 && row <= n) {
            row = newRowOf[static_cast<size_t>(row)];
        }
    };
    const int oldCurrent = m_currentRow;
    follow(m_currentRow);
    follow(m_anchorRow);
    if (m_editor.open) {
        follow(m_editor.row);
    }
    Notify([&](IGridView& v) { v.OnRowsMoved(*this, newRowOf); });
    if (oldCurrent != m_currentRow) {
        Notify([&](IGridView& v) { v.OnCurrentCellChanged(*this); });
    }
}

void CKtGridCtrl::PermuteRows(const std::vector<uint32_t>& order) {
    const size_t n = order.size();
    m_spareRows.resize(n);
    for (size_t k = 0; k < n; ++k) {
        m_spareRows[k] = m_rows[order[k]];
    }
    m_rows.swap(m_spareRows);
}

namespace {
unsigned char Lower(unsigned char c) {
    return static_cast<unsigned char>(std::tolower(c));
}

// Whether `cell` holds `text` (or begins with it); without case, `text` comes
// already in lower case, so each row costs one pass over its cell at most.
bool Matches(const std::string& cell, const std::string& text, bool partial, bool matchCase) {
    const size_t size = text.size();
    if (partial ? cell.size() < size : cell.size() != size) {
        return false;
    }
    if (matchCase) {
        return std::memcmp(cell.data(), text.data(), size) == 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(cell.data());
    const auto* q = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < size; ++i) {
        if (Lower(p[i]) != q[i]) {
            return false;
        }
    }
    return true;
}
} // namespace

int CKtGridCtrl::FindString(const std::string& text, int col, int startAfterRow, int partial,
                            int matchCase) const {
    if (GetColCount() == 0 || (col != -1 && (col < 1 || col > GetColCount()))) {
        return -1;
    }
    std::string wanted = text;
    if (!matchCase) {
        std::transform(wanted.begin(), wanted.end(), wanted.begin(), [](char c) {
            return static_cast<char>(Lower(static_cast<unsigned char>(c)));
        });
    }
    const size_t c1 = col == -1 ? 0 : static_cast<size_t>(col - 1);
    const size_t c2 = col == -1 ? m_columns.size() : static_cast<size_t>(col);
    constexpr size_t kAhead = 32; // rows' slots lie anywhere once rows are sorted
    for (size_t i = static_cast<size_t>(std::max(startAfterRow, 0)); i < m_rows.size(); ++i) {
        if (i + kAhead < m_rows.size()) {
            __builtin_prefetch(&m_cellColumns[c1][m_rows[i + kAhead].slot]);
        }
        const uint32_t slot = m_rows[i].slot;
        for (size_t c = c1; c < c2; ++c) {
            if (Matches(m_cellColumns[c][slot].text, wanted, partial != 0, matchCase != 0)) {
                return static_cast<int>(i) + 1;
            }
        }
    }
    return -1;
}
