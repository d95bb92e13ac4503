// Selection, the current cell and vertical scrolling. Each row counts its
// selected cells, so whether a row is selected and how many rows are selected
// are answered without scanning.
#include <algorithm>

#include "components/grid/GridCtrl.h"

void CKtGridCtrl::SetCellSelected(Row& r, int col, bool on) {
    CKtGridCell& cell = r.cells[static_cast<size_t>(col - 1)];
    if (cell.selected == on)
        return;
    cell.selected = on;
    if (on) {
        if (r.selectedCells++ == 0)
            ++m_selectedRowCount;
    } else {
        if (--r.selectedCells == 0)
            --m_selectedRowCount;
    }
}

void CKtGridCtrl::ClearSelection() {
    if (m_selectedRowCount == 0)
        return;
    for (Row& r : m_rows) {
        if (r.selectedCells == 0)
            continue;
        for (CKtGridCell& cell : r.cells)
            cell.selected = false;
        r.selectedCells = 0;
    }
    m_selectedRowCount = 0;
}

void CKtGridCtrl::SelectRowRange(int row1, int row2) {
    if (row1 > row2)
        std::swap(row1, row2);
    row1 = std::max(row1, 1);
    row2 = std::min(row2, GetRowCount());
    for (int row = row1; row <= row2; ++row) {
        Row& r = RowAt(row);
        for (int col = 1; col <= GetColCount(); ++col)
            SetCellSelected(r, col, true);
    }
}

void CKtGridCtrl::SelectAllItems(int on) {
    if (on)
        SelectRowRange(1, GetRowCount());
    else
        ClearSelection();
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
}

void CKtGridCtrl::SetItemSelected(int row, int col, int on) {
    SetItemRangeSelected(row, col, row, col, on);
}

void CKtGridCtrl::SetItemRangeSelected(int row1, int col1, int row2, int col2, int on) {
    if (row1 == -1 || row2 == -1) {
        row1 = 1;
        row2 = GetRowCount();
    }
    if (col1 == -1 || col2 == -1) {
        col1 = 1;
        col2 = GetColCount();
    }
    if (row1 > row2)
        std::swap(row1, row2);
    if (col1 > col2)
        std::swap(col1, col2);
    row1 = std::max(row1, 1);
    col1 = std::max(col1, 1);
    row2 = std::min(row2, GetRowCount());
    col2 = std::min(col2, GetColCount());
    if (row1 > row2 || col1 > col2)
        return;
    for (int row = row1; row <= row2; ++row) {
        Row& r = RowAt(row);
        for (int col = col1; col <= col2; ++col)
            SetCellSelected(r, col, on != 0);
    }
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
}

bool CKtGridCtrl::IsItemSelected(int row, int col) const {
    if (row < 1 || row > GetRowCount())
        return false;
    if (col == -1)
        return RowAt(row).selectedCells > 0;
    const CKtGridCell* cell = GetItem(row, col);
    return cell && cell->selected;
}

int CKtGridCtrl::GetSelectedRows(std::vector<int>& rows, int anyCell, int replace) const {
    if (replace)
        rows.clear();
    const int need = anyCell ? 1 : std::max(1, GetColCount());
    int found = 0;
    if (m_selectedRowCount == 0)
        return 0;
    rows.reserve(rows.size() + static_cast<size_t>(m_selectedRowCount));
    for (int row = 1; row <= GetRowCount(); ++row) {
        if (RowAt(row).selectedCells >= need) {
            rows.push_back(row);
            ++found;
            if (anyCell && found == m_selectedRowCount)
                break;
        }
    }
    return found;
}

bool CKtGridCtrl::SetCurrentCell(int row, int col) {
    if (!ValidCell(row, col))
        return false;
    GetCoveringCell(row, col);
    if (row == m_currentRow && col == m_currentCol)
        return true;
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
    return std::max(1, GetRowCount() - m_visibleRows + 1);
}

void CKtGridCtrl::ClampTopRow() {
    const int clamped = std::clamp(m_topRow, 1, MaxTopRow());
    if (clamped == m_topRow)
        return;
    m_topRow = clamped;
    Notify([&](IGridView& v) { v.OnTopRowChanged(*this); });
}

void CKtGridCtrl::SetTopRow(int row) {
    const int top = std::clamp(row, 1, MaxTopRow());
    if (top == m_topRow)
        return;
    m_topRow = top;
    Notify([&](IGridView& v) { v.OnTopRowChanged(*this); });
}

void CKtGridCtrl::ScrollItemIntoView(int row, int /*col*/) {
    if (row < 1 || row > GetRowCount())
        return;
    if (row < m_topRow)
        SetTopRow(row);
    else if (row >= m_topRow + m_visibleRows)
        SetTopRow(row - m_visibleRows + 1);
}

void CKtGridCtrl::SetVisibleRowCount(int rows) {
    m_visibleRows = std::max(1, rows);
    ClampTopRow();
}

void CKtGridCtrl::OnSize(int /*cx*/, int cy) {
    const int rows = cy / kRowHeight - (m_showHeadings ? 1 : 0);
    if (rows >= 1)
        SetVisibleRowCount(rows);
}

void CKtGridCtrl::ScrollByUser(int topRow) {
    const int before = m_topRow;
    SetTopRow(topRow);
    if (m_topRow != before && m_vScroll)
        m_vScroll(*this, m_topRow);
}

void CKtGridCtrl::UserScroll(int topRow) {
    ScrollByUser(topRow);
}
