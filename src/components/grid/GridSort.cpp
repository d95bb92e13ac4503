// The multi-key sort and the text search of the grid.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>

#include "components/grid/GridCtrl.h"
#include "suite/stringex/StringEx.h"

void CKtGridCtrl::SetSortInfoArrayKey(int col, int sortType, int order, int blanksLast) {
    m_sortKeys.push_back(SortKey{col, sortType, order, blanksLast != 0});
}

void CKtGridCtrl::MultiKeySortItems() {
    std::vector<SortKey> keys;
    for (const SortKey& key : m_sortKeys) {
        if (key.col >= 1 && key.col <= GetColCount())
            keys.push_back(key);
    }
    const int n = GetRowCount();
    if (keys.empty() || n < 2)
        return;

    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // The key texts copied side by side into one buffer per key, each ending
    // in NUL as the comparison wants: comparisons then stay in a compact
    // block of memory instead of visiting every row's cells.
    struct KeyTexts {
        std::string chars;
        std::vector<size_t> start; // per row; the text runs to its NUL
    };
    std::vector<KeyTexts> texts(keys.size());
    for (size_t k = 0; k < keys.size(); ++k) {
        texts[k].start.reserve(static_cast<size_t>(n));
        for (const Row& r : m_rows) {
            texts[k].start.push_back(texts[k].chars.size());
            texts[k].chars += r.cells[static_cast<size_t>(keys[k].col - 1)].text;
            texts[k].chars += '\0';
        }
    }
    auto compare = [&](int a, int b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const SortKey& key = keys[k];
            const char* ta = texts[k].chars.data() + texts[k].start[static_cast<size_t>(a)];
            const char* tb = texts[k].chars.data() + texts[k].start[static_cast<size_t>(b)];
            if (key.blanksLast && (*ta == 0) != (*tb == 0))
                return *tb == 0;
            int c = key.type == GRID_SORT_NUMERIC_NOCASE ? CStringEx::CompareNumNoCase(ta, tb)
                                                         : std::strcmp(ta, tb);
            if (key.order == GRID_SORT_DESCENDING)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    // Stable: rows equal in every key keep the order they had.
    std::stable_sort(order.begin(), order.end(), compare);

    std::vector<int> newRowOf(static_cast<size_t>(n) + 1, 0);
    std::vector<Row> sorted;
    sorted.reserve(static_cast<size_t>(n));
    bool moved = false;
    for (int k = 0; k < n; ++k) {
        const int from = order[static_cast<size_t>(k)];
        newRowOf[static_cast<size_t>(from) + 1] = k + 1;
        moved = moved || from != k;
        sorted.push_back(std::move(m_rows[static_cast<size_t>(from)]));
    }
    m_rows = std::move(sorted);
    if (!moved)
        return;
    auto follow = [&](int& row) {
        if (row >= 1 && row <= n)
            row = newRowOf[static_cast<size_t>(row)];
    };
    const int oldCurrent = m_currentRow;
    follow(m_currentRow);
    follow(m_anchorRow);
    if (m_editor.open)
        follow(m_editor.row);
    Notify([&](IGridView& v) { v.OnRowsMoved(*this, newRowOf); });
    if (oldCurrent != m_currentRow)
        Notify([&](IGridView& v) { v.OnCurrentCellChanged(*this); });
}

namespace {
bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool Matches(const std::string& cell, const std::string& text, bool partial, bool matchCase) {
    if (partial) {
        if (cell.size() < text.size())
            return false;
        const std::string_view head(cell.data(), text.size());
        return matchCase ? head == text : EqualNoCase(head, text);
    }
    return matchCase ? cell == text : EqualNoCase(cell, text);
}
} // namespace

int CKtGridCtrl::FindString(const std::string& text, int col, int startAfterRow, int partial,
                            int matchCase) const {
    if (col != -1 && (col < 1 || col > GetColCount()))
        return -1;
    const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? GetColCount() : col;
    for (int row = std::max(startAfterRow, 0) + 1; row <= GetRowCount(); ++row) {
        const Row& r = RowAt(row);
        for (int c = c1; c <= c2; ++c) {
            if (Matches(r.cells[static_cast<size_t>(c - 1)].text, text, partial != 0,
                        matchCase != 0))
                return row;
        }
    }
    return -1;
}
