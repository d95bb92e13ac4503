// Selection, the current cell and vertical scrolling. Each row counts its
// selected cells, so whether a row is selected and how many rows are selected
// are answered without scanning. Selecting all rows or none is a new epoch:
// rows from before it hold what the epoch began with until they are next
// read or changed, so neither visits the cells of a large grid.
#include <algorithm>
#include <numeric>

#include "components/grid/GridCtrl.h"

// Keeps the selection in two forms, a flag per cell with a count per row, and an epoch that stands
// for the whole grid, and moves the current cell and the top row within the grid's bounds. Single
// changes go through SetCellSelected, which keeps m_selectedRowCount equal to the rows holding at
// least one selected cell; whole-grid changes go through StartSelectionEpoch, which sets that
// count outright. A row whose stamp differs from m_selectionEpoch must be read through
// SelectedCellsOf or brought up to date by SyncSelection. The public setters notify the views
// after the state is complete.
void CKtGridCtrl::StartSelectionEpoch(bool allSelected) {
    if (m_selectionEpoch == UINT32_MAX) {
        // Before the stamps wrap round, every row takes its selection in full.
        for (Row& r : m_rows) {
            SyncSelection(r);
            // Stamp 0 can't match the epoch that follows, which is 1, so each row counts as out of
            // date again.
            r.selectionEpoch = 0;
        }
        m_selectionEpoch = 0;
    }
    ++m_selectionEpoch;
    m_epochSelectsAll = allSelected;
    // Without columns no row can hold a selected cell, so the count stays 0 even when all is
    // selected.
    m_selectedRowCount = allSelected && GetColCount() > 0 ? GetRowCount() : 0;
}

void CKtGridCtrl::SyncSelection(const Row& r) const {
    if (r.selectionEpoch == m_selectionEpoch) {
        return;
    }
    for (int col = 1; col <= GetColCount(); ++col) {
        CellAt(r, col).selected = m_epochSelectsAll;
    }
    r.selectedCells = m_epochSelectsAll ? GetColCount() : 0;
    r.selectionEpoch = m_selectionEpoch;
}

// Answers for an out-of-date row from the epoch alone and leaves its cells and stamp untouched, so
// scanning rows costs no cell writes.
int CKtGridCtrl::SelectedCellsOf(const Row& r) const {
    if (r.selectionEpoch == m_selectionEpoch) {
        return r.selectedCells;
    }
    return m_epochSelectsAll ? GetColCount() : 0;
}

void CKtGridCtrl::SetCellSelected(Row& r, int col, bool on) {
    // Must come first: the flag and count of an out-of-date row belong to an earlier epoch. After
    // selecting all of a 5-column grid, clearing one cell syncs the count to 5 and lowers it to 4,
    // and the row still counts as selected.
    SyncSelection(r);
    CKtGridCell& cell = CellAt(r, col);
    if (cell.selected == on) {
        return;
    }
    cell.selected = on;
    if (on) {
        if (r.selectedCells++ == 0) {
            ++m_selectedRowCount;
        }
    } else {
        if (--r.selectedCells == 0) {
            --m_selectedRowCount;
        }
    }
}

void CKtGridCtrl::ClearSelection() {
    // The count covers partly selected rows too, so 0 means no cell is selected and no epoch need
    // be spent.
    if (m_selectedRowCount == 0) {
        return;
    }
    StartSelectionEpoch(false);
}

void CKtGridCtrl::SelectRowRange(int row1, int row2) {
    if (row1 > row2) {
        std::swap(row1, row2);
    }
    row1 = std::max(row1, 1);
    row2 = std::min(row2, GetRowCount());
    // In an empty grid the range becomes 1 to 0 and matches both ends; the last test keeps that
    // from starting an epoch.
    if (row1 == 1 && row2 == GetRowCount() && row1 <= row2) {
        StartSelectionEpoch(true);
        return;
    }
    for (int row = row1; row <= row2; ++row) {
        Row& r = RowAt(row);
        for (int col = 1; col <= GetColCount(); ++col) {
            SetCellSelected(r, col, true);
        }
    }
}

void CKtGridCtrl::SelectAllItems(int on) {
    if (on) {
        SelectRowRange(1, GetRowCount());
    } else {
        ClearSelection();
    }
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
}

void CKtGridCtrl::SetItemSelected(int row, int col, int on) {
    SetItemRangeSelected(row, col, row, col, on);
}

void CKtGridCtrl::SetItemRangeSelected(int row1, int col1, int row2, int col2, int on) {
    // A -1 at either end means all rows, and is tested before the swap and clamp, which would turn
    // it into row 1: -1 and 3 select every row, not 1 to 3.
    if (row1 == -1 || row2 == -1) {
        row1 = 1;
        row2 = GetRowCount();
    }
    if (col1 == -1 || col2 == -1) {
        col1 = 1;
        col2 = GetColCount();
    }
    if (row1 > row2) {
        std::swap(row1, row2);
    }
    if (col1 > col2) {
        std::swap(col1, col2);
    }
    row1 = std::max(row1, 1);
    col1 = std::max(col1, 1);
    row2 = std::min(row2, GetRowCount());
    col2 = std::min(col2, GetColCount());
    // A range wholly outside the grid changes nothing, so the views aren't told.
    if (row1 > row2 || col1 > col2) {
        return;
    }
    if (row1 == 1 && row2 == GetRowCount() && col1 == 1 && col2 == GetColCount()) {
        StartSelectionEpoch(on != 0);
        Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
        return;
    }
    for (int row = row1; row <= row2; ++row) {
        Row& r = RowAt(row);
        for (int col = col1; col <= col2; ++col) {
            SetCellSelected(r, col, on != 0);
        }
    }
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
}

bool CKtGridCtrl::IsItemSelected(int row, int col) const {
    if (row < 1 || row > GetRowCount()) {
        return false;
    }
    // Column -1 asks about the row as a whole: one selected cell is enough.
    if (col == -1) {
        return SelectedCellsOf(RowAt(row)) > 0;
    }
    const CKtGridCell* cell = GetItem(row, col);
    return cell && cell->selected;
}

int CKtGridCtrl::GetSelectedRows(std::vector<int>& rows, int anyCell, int replace) const {
    if (replace) {
        rows.clear();
    }
    // The number of selected cells a row needs to be listed; at least 1, so that a grid without
    // columns lists no rows.
    const int need = anyCell ? 1 : std::max(1, GetColCount());
    int found = 0;
    if (m_selectedRowCount == 0) {
        return 0;
    }
    rows.reserve(rows.size() + static_cast<size_t>(m_selectedRowCount));
    // A full count only proves one selected cell per row, which is enough for anyCell or a single
    // column; otherwise each row's own count must be checked.
    if (m_selectedRowCount == GetRowCount() && (anyCell || need == 1)) {
        // Every row is selected: no row needs a look.
        const size_t before = rows.size();
        rows.resize(before + static_cast<size_t>(GetRowCount()));
        std::iota(rows.begin() + static_cast<std::ptrdiff_t>(before), rows.end(), 1);
        return GetRowCount();
    }
    for (int row = 1; row <= GetRowCount(); ++row) {
        if (SelectedCellsOf(RowAt(row)) >= need) {
            rows.push_back(row);
            ++found;
            // Stopping early holds only for anyCell, since m_selectedRowCount includes partly
            // selected rows that a search for full rows passes over.
            if (anyCell && found == m_selectedRowCount) {
                break;
            }
        }
    }
    return found;
}

bool CKtGridCtrl::SetCurrentCell(int row, int col) {
    if (!ValidCell(row, col)) {
        return false;
    }
    GetCoveringCell(row, col);
    if (row == m_currentRow && col == m_currentCol) {
        return true;
    }
    m_currentRow = row;
    m_currentCol = col;
    Notify([&](IGridView& v) { v.OnCurrentCellChanged(*this); });
    return true;
}

bool CKtGridCtrl::GetCurrentCell(int& row, int& col) const {
    if (!ValidCell(m_currentRow, m_currentCol)) {
        row = col = 0;
        return false;
    }
    row = m_currentRow;
    col = m_currentCol;
    return true;
}

int CKtGridCtrl::MaxTopRow() const {
    // With 100 rows and 20 visible the last top row is 81, showing 81 to 100. With 5 rows the sum
    // is -14 and gives 1, which also keeps the upper bound of the clamps below from falling under
    // their lower one.
    return std::max(1, GetRowCount() - m_visibleRows + 1);
}

void CKtGridCtrl::ClampTopRow() {
    const int clamped = std::clamp(m_topRow, 1, MaxTopRow());
    if (clamped == m_topRow) {
        return;
    }
    m_topRow = clamped;
    Notify([&](IGridView& v) { v.OnTopRowChanged(*this); });
}

void CKtGridCtrl::SetTopRow(int row) {
    // Clamped before the comparison, so a request past the end while already at the end sends no
    // notification.
    const int top = std::clamp(row, 1, MaxTopRow());
    if (top == m_topRow) {
        return;
    }
    m_topRow = top;
    Notify([&](IGridView& v) { v.OnTopRowChanged(*this); });
}

void CKtGridCtrl::ScrollItemIntoView(int row, int /*col*/) {
    if (row < 1 || row > GetRowCount()) {
        return;
    }
    if (row < m_topRow) {
        SetTopRow(row);
    } else if (row >= m_topRow + m_visibleRows) {
        // Scrolls just far enough to make the row the last visible one: from top row 1 with 20
        // visible, row 25 gives top row 6.
        SetTopRow(row - m_visibleRows + 1);
    }
}

void CKtGridCtrl::SetVisibleRowCount(int rows) {
    m_visibleRows = std::max(1, rows);
    // More visible rows lower MaxTopRow, so the old top row may now lie past it.
    ClampTopRow();
}

void CKtGridCtrl::OnSize(int /*cx*/, int cy) {
    const int rows = cy / kRowHeight - (m_showHeadings ? 1 : 0);
    // A height with no room for a row keeps the previous count. The headings take the space of one
    // row.
    if (rows >= 1) {
        SetVisibleRowCount(rows);
    }
}

void CKtGridCtrl::ScrollByUser(int topRow) {
    const int before = m_topRow;
    SetTopRow(topRow);
    // Compared after SetTopRow has clamped, so the callback hears only of real moves, and gets the
    // row reached rather than the one asked for. SetTopRow itself never calls it.
    if (m_topRow != before && m_vScroll) {
        m_vScroll(*this, m_topRow);
    }
}

void CKtGridCtrl::UserScroll(int topRow) {
    ScrollByUser(topRow);
}
