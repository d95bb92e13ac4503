// Set-up, content and the update locks of the grid.
#include "components/grid/GridCtrl.h"
#include "components/grid/GridSortKey.h"

#include <algorithm>

#include "platform/Resources.h"

namespace {
// A named object with static storage, since GetItemString returns a reference and a temporary
// would be gone before the caller read it.
const std::string kEmpty;
const CKtGridCellFormat kDefaultFormat;
} // namespace

CKtGridCtrl::CKtGridCtrl() = default;

CKtGridCtrl::~CKtGridCtrl() {
    // Rows still holding data hand it back, as when they are deleted.
    if (m_deleteUserData) {
        auto release = std::move(m_deleteUserData);
        for (int row = 1; row <= GetRowCount(); ++row) {
            if (void* data = RowAt(row).userData) {
                // The pointer is cleared before the callback runs, so a callback that asks for
                // this row's user data finds null and not data already being given up.
                RowAt(row).userData = nullptr;
                release(*this, row, data);
            }
        }
    }
}

bool CKtGridCtrl::Create(UINT nID, CWnd* pParent, int /*border*/) {
    if (!CreateChild(nID, pParent)) {
        return false;
    }
    OnSize(GetWindowRect().Width(), GetWindowRect().Height());
    return true;
}

// --- Views and locks ---------------------------------------------------------

void CKtGridCtrl::AddGridView(IGridView* view) {
    // Null and a view already listed are passed over, so a view added twice hears each notice once
    // and a single RemoveGridView takes it out.
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void CKtGridCtrl::RemoveGridView(IGridView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CKtGridCtrl::TellViews(const std::function<void(IGridView&)>& notice) {
    // A view may remove itself while being told.
    const auto views = m_views;
    for (IGridView* view : views) {
        // The loop walks the copy but asks the live list each time. A view taken out by one told
        // earlier in the round is skipped, as it may no longer exist; a view added during the
        // round waits for the next notice.
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) {
            notice(*view);
        }
    }
}

void CKtGridCtrl::NotifyCells(int row1, int col1, int row2, int col2) {
    Notify([&](IGridView& v) { v.OnCellsChanged(*this, row1, col1, row2, col2); });
}

// Both locks must be released and a notice must have been held back before anything goes out.
// After LockUpdate(1), SetGridLock(0) and a SetItem, LockUpdate(0) still sends nothing;
// SetGridLock(1) then sends one reset in place of the missed notices.
void CKtGridCtrl::EndSuppression() {
    if (Suppressed() || !m_missedChanges) {
        return;
    }
    // Cleared before the views are told: if a view's handler locks the grid and changes it, the
    // flag it sets must survive this call.
    m_missedChanges = false;
    Notify([&](IGridView& v) { v.OnGridReset(*this); });
}

// The lock is a flag and not a count, so nested users have to hand back the value returned here.
// Passing a plain 0 would also end an outer caller's lock.
int CKtGridCtrl::LockUpdate(int on) {
    const int previous = m_updateLocked ? 1 : 0;
    m_updateLocked = on != 0;
    EndSuppression();
    return previous;
}

// The sense is the reverse of LockUpdate: 0 holds the notices back and any other value lets them
// through.
void CKtGridCtrl::SetGridLock(int on) {
    m_gridLock = on != 0;
    EndSuppression();
}

void CKtGridCtrl::Redraw() {
    NotifyCells(0, 1, GetRowCount(), GetColCount());
}

void CKtGridCtrl::RedrawRowCol(int row, int col) {
    // A negative row takes in the heading row as well as the data rows. In a grid of 10 rows, (-1,
    // 3) tells the views of rows 0 to 10 in column 3.
    const int r1 = row < 0 ? 0 : row, r2 = row < 0 ? GetRowCount() : row;
    const int c1 = col < 0 ? 1 : col, c2 = col < 0 ? GetColCount() : col;
    NotifyCells(r1, c1, r2, c2);
}

// --- Columns and layout ------------------------------------------------------

void CKtGridCtrl::InsertColumns(int count, unsigned firstStringId) {
    for (int i = 0; i < count; ++i) {
        AddColumn(platform::LoadString(firstStringId + static_cast<unsigned>(i)));
    }
}

int CKtGridCtrl::AddColumn(const std::string& heading, int widthPixels) {
    CKtGridColumn column;
    column.heading = heading;
    column.widthPixels = widthPixels;
    // The rows take the epoch's selection before the new, unselected cell
    // joins them.
    for (Row& r : m_rows) {
        SyncSelection(r);
        TouchRow(r);
    }
    m_columns.push_back(column);
    // The new store gets a cell for each slot, not for each row, because cells are found by slot.
    // With 10 rows and 2 released slots it holds 12 cells; sized by rows, the highest slots would
    // fall outside it.
    m_cellColumns.emplace_back(m_slotCount, CKtGridCell{{}, column.format, false});
    const int col = GetColCount();
    Notify([&](IGridView& v) { v.OnColumnsInserted(*this, col, 1); });
    return col;
}

void CKtGridCtrl::DeleteColumnsFrom(int first) {
    if (first < 1 || first > GetColCount()) {
        return;
    }
    // The editor and the selection are dealt with while the cells they refer to still exist; the
    // stores shrink just below.
    CloseEditor();
    ClearSelection();
    m_columns.resize(static_cast<size_t>(first - 1));
    m_cellColumns.resize(static_cast<size_t>(first - 1));
    for (Row& r : m_rows) {
        TouchRow(r);
    }
    // A block goes as soon as its right edge reaches a removed column, even if it starts further
    // left: with first = 3, a block over columns 2 to 4 is dissolved.
    std::erase_if(m_covers, [first](const CKtGridCover& c) { return c.col2 >= first; });
    m_coverIndexStale = true;
    if (m_currentCol >= first) {
        m_currentRow = m_currentCol = 0;
    }
    if (m_leftCol >= first) {
        m_leftCol = 1;
    }
    Notify([&](IGridView& v) { v.OnGridReset(*this); });
}

void CKtGridCtrl::SetColumnHeading(int col, const std::string& heading) {
    if (col < 1 || col > GetColCount()) {
        return;
    }
    m_columns[static_cast<size_t>(col - 1)].heading = heading;
    NotifyCells(0, col, 0, col);
}

void CKtGridCtrl::SetColumnWidth(int col, int widthPixels) {
    if (col < 1 || col > GetColCount()) {
        return;
    }
    // A negative width is stored as 0, which stands for "not set".
    m_columns[static_cast<size_t>(col - 1)].widthPixels = std::max(0, widthPixels);
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
}

void CKtGridCtrl::SetAllColumnWidthPercentages(const std::vector<int>& percents, int /*redraw*/) {
    // The shorter list decides, so percentages beyond the last column are dropped and columns
    // without one keep theirs.
    const size_t n = std::min(percents.size(), m_columns.size());
    for (size_t i = 0; i < n; ++i) {
        m_columns[i].widthPercent = std::clamp(percents[i], 0, 100);
    }
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
}

void CKtGridCtrl::UserSetColumnWidthPercentages(const std::vector<int>& percents) {
    const size_t n = std::min(percents.size(), m_columns.size());
    for (size_t i = 0; i < n; ++i) {
        // The lower limit is 1 because 0 would mean "not set", and the column would lose the width
        // the user gave it.
        m_columns[i].widthPercent = std::clamp(percents[i], 1, 100);
    }
    // An empty list, or a grid without columns, turns the mark off again.
    m_userColumnWidths = n > 0;
}

std::vector<int> CKtGridCtrl::GetColumnWidthPercentages() const {
    std::vector<int> percents;
    for (const CKtGridColumn& column : m_columns) {
        percents.push_back(column.widthPercent);
    }
    return percents;
}

void CKtGridCtrl::AdjustColumnWidths() {
    // No width changes here; the call only has the views lay the columns out again.
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
}

void CKtGridCtrl::NoColumnHeadings() {
    m_showHeadings = false;
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
}

void CKtGridCtrl::SetSingleSelectMode(int on) {
    // Only the flag changes. A selection of several rows made earlier stays as it is.
    m_singleSelect = on != 0;
}

void CKtGridCtrl::SetFrozenCols(int cols, int rows, int /*lineWidth*/, int /*lineColour*/) {
    m_frozenCols = std::max(0, cols);
    m_frozenRows = std::max(0, rows);
    // This can only move the left column to the right: freezing 2 columns turns 1 into 3, and
    // unfreezing them later leaves it at 3.
    m_leftCol = std::max(m_leftCol, m_frozenCols + 1);
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
}

void CKtGridCtrl::SetLeftCol(int col) {
    const int lowest = m_frozenCols + 1;
    // std::clamp needs its lower limit not to exceed its upper one. With 3 columns, all frozen,
    // lowest is 4, so highest has to be raised from 3 to 4.
    const int highest = std::max(lowest, GetColCount());
    m_leftCol = std::clamp(col, lowest, highest);
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
}

// Adds one link per row of the block, in front of the row's chain. Block 0 on rows 2 to 3 makes
// links 0 and 1; block 1 on row 3 then makes link 2, whose next is 1. Looking up row 3 visits
// block 1, then block 0, and stops at -1.
void CKtGridCtrl::IndexCover(std::uint32_t index) const {
    const CKtGridCover& c = m_covers[index];
    if (m_coverHeadOfRow.size() < static_cast<size_t>(c.row2)) {
        m_coverHeadOfRow.resize(static_cast<size_t>(c.row2), -1);
    }
    for (int r = c.row1; r <= c.row2; ++r) {
        std::int32_t& head = m_coverHeadOfRow[static_cast<size_t>(r - 1)];
        m_coverLinks.push_back({index, head});
        head = static_cast<std::int32_t>(m_coverLinks.size() - 1);
    }
}

const CKtGridCover* CKtGridCtrl::FindCover(int row, int col) const {
    if (m_covers.empty()) {
        return nullptr;
    }
    if (m_coverIndexStale) {
        // Every head goes back to -1 before the links are dropped, as a head left over would point
        // into the emptied link array. The array keeps its size for the rebuild.
        m_coverHeadOfRow.assign(m_coverHeadOfRow.size(), -1);
        m_coverLinks.clear();
        for (std::uint32_t i = 0; i < m_covers.size(); ++i) {
            IndexCover(i);
        }
        m_coverIndexStale = false;
    }
    // The heads reach only as far as the lowest row a block has covered, so a row beyond them has
    // no block.
    if (row < 1 || static_cast<size_t>(row) > m_coverHeadOfRow.size()) {
        return nullptr;
    }
    for (std::int32_t link = m_coverHeadOfRow[static_cast<size_t>(row - 1)]; link >= 0;
         link = m_coverLinks[static_cast<size_t>(link)].next) {
        const CKtGridCover& cover = m_covers[m_coverLinks[static_cast<size_t>(link)].cover];
        if (cover.Contains(row, col)) {
            // The pointer leads into m_covers and holds only until that list next changes.
            return &cover;
        }
    }
    return nullptr;
}

bool CKtGridCtrl::SetCoveredCellsRowCol(int row1, int col1, int row2, int col2) {
    // The corners may come in any order; from here on the first is the top-left one, which the
    // comparisons below and Contains rely on.
    if (row1 > row2) {
        std::swap(row1, row2);
    }
    if (col1 > col2) {
        std::swap(col1, col2);
    }
    if (!ValidCell(row1, col1) || !ValidCell(row2, col2)) {
        return false;
    }
    const CKtGridCover cover{row1, col1, row2, col2};
    if (row1 == row2 && col1 == col2) {
        // Only a block starting at this very cell goes. For a cell elsewhere in a block, or in
        // none, the list stays as it was and the call still returns true.
        std::erase_if(m_covers,
                      [&](const CKtGridCover& c) { return c.row1 == row1 && c.col1 == col1; });
        m_coverIndexStale = true;
    } else {
        // The whole area is tested before anything is stored, so a refused block leaves the grid
        // unchanged.
        for (int r = row1; r <= row2; ++r) {
            for (int c = col1; c <= col2; ++c) {
                if (FindCover(r, c)) {
                    return false;
                }
            }
        }
        m_covers.push_back(cover);
        // With no blocks yet, FindCover returns before it rebuilds, so the index may still be
        // stale here. The next lookup then indexes this block with the rest; adding it now would
        // be wasted.
        if (!m_coverIndexStale) {
            IndexCover(static_cast<std::uint32_t>(m_covers.size() - 1));
        }
    }
    TouchRows(row1, row2);
    Notify([&](IGridView& v) { v.OnLayoutChanged(*this); });
    return true;
}

void CKtGridCtrl::GetCoveringCell(int& row, int& col) const {
    // Without a block at the position, row and col keep the values the caller passed in.
    if (const CKtGridCover* c = FindCover(row, col)) {
        row = c->row1;
        col = c->col1;
    }
}

bool CKtGridCtrl::IsCoveredCell(int row, int col) const {
    int r = row, c = col;
    GetCoveringCell(r, c);
    return r != row || c != col;
}

// Rows inserted or deleted move the blocks below them; a block losing one of
// its rows is dissolved.
void CKtGridCtrl::ShiftForInsert(int row) {
    m_coverIndexStale = true;
    for (CKtGridCover& c : m_covers) {
        // A block at or below the new row moves down, and one the row falls inside grows. For a
        // block on rows 3 to 5, inserting at 3 gives 4 to 6, inserting at 4 gives 3 to 6, and
        // inserting at 6 changes nothing.
        if (c.row1 >= row) {
            ++c.row1;
            ++c.row2;
        } else if (c.row2 >= row) {
            ++c.row2;
        }
    }
}

void CKtGridCtrl::ShiftForDelete(int first, int last) {
    m_coverIndexStale = true;
    const int n = last - first + 1;
    // Blocks touching the deleted rows go first, so those left lie wholly above or wholly below.
    // Deleting rows 4 to 6 dissolves a block on rows 6 to 8 and moves one on rows 8 to 9 to 5 to
    // 6.
    std::erase_if(m_covers,
                  [&](const CKtGridCover& c) { return c.row1 <= last && first <= c.row2; });
    for (CKtGridCover& c : m_covers) {
        if (c.row1 > last) {
            c.row1 -= n;
            c.row2 -= n;
        }
    }
}

// --- Cell kinds ----------------------------------------------------------------

void CKtGridCtrl::ForCells(int row, int col,
                           const std::function<void(CKtGridCellFormat&)>& change) {
    if (col != -1 && (col < 1 || col > GetColCount())) {
        return;
    }
    // Row 0 is refused along with rows outside the grid: headings have no cell format.
    if (row != -1 && (row < 1 || row > GetRowCount())) {
        return;
    }
    const int c1 = col == -1 ? 1 : col, c2 = col == -1 ? GetColCount() : col;
    const int r1 = row == -1 ? 1 : row, r2 = row == -1 ? GetRowCount() : row;
    for (int c = c1; c <= c2; ++c) {
        if (row == -1) {
            change(m_columns[static_cast<size_t>(c - 1)].format);
        }
        for (int r = r1; r <= r2; ++r) {
            change(CellAt(RowAt(r), c).format);
        }
    }
    if (c1 <= c2) {
        TouchRows(r1, r2);
    }
    // In a grid without rows r1 is 1 and r2 is 0. A call for all rows then changes only the
    // columns' formats, and no notice is due.
    if (r1 <= r2 && c1 <= c2) {
        NotifyCells(r1, c1, r2, c2);
    }
}

void CKtGridCtrl::ItemEditReadOnly(int row, int col, int on) {
    ForCells(row, col, [on](CKtGridCellFormat& f) { f.readOnly = on != 0; });
}

void CKtGridCtrl::ItemEditStaticControl(int row, int col, int on) {
    ForCells(row, col, [on](CKtGridCellFormat& f) {
        if (on) {
            f.kind = GridCellKind::Static;
        } else if (f.kind == GridCellKind::Static) {
            // Switching off touches static cells only, so a spin or combo cell keeps its kind. The
            // kind a cell had before it became static is not kept; it comes back as a plain edit
            // cell.
            f.kind = GridCellKind::Edit;
        }
    });
}

void CKtGridCtrl::ItemEditControl(int row, int col) {
    ForCells(row, col, [](CKtGridCellFormat& f) { f.kind = GridCellKind::Edit; });
}

void CKtGridCtrl::ItemEditSpinControl(GridSpinCheckFunc check, int row, int col) {
    int index = 0;
    if (check) {
        // Cells hold the function's position in this list, so entries must stay where they are;
        // taking one out would point later cells at the wrong check. The index is the size after
        // adding, which leaves 0 free for "no check".
        m_spinChecks.push_back(std::move(check));
        index = static_cast<int>(m_spinChecks.size());
    }
    ForCells(row, col, [index](CKtGridCellFormat& f) {
        f.kind = GridCellKind::Spin;
        f.spinCheck = index;
    });
}

void CKtGridCtrl::ItemEditComboBox(GridComboFillFunc fill, int row, int col, int typing) {
    int index = 0;
    if (fill) {
        // Stored like the spin checks: one function shared by all cells of the call, reached
        // through a 1-based index.
        m_comboFills.push_back(std::move(fill));
        index = static_cast<int>(m_comboFills.size());
    }
    ForCells(row, col, [index, typing](CKtGridCellFormat& f) {
        f.kind = GridCellKind::Combo;
        f.comboFill = index;
        f.comboTyping = typing != 0;
    });
}

void CKtGridCtrl::SetEllipsisCells(int row, int col, int on) {
    ForCells(row, col, [on](CKtGridCellFormat& f) { f.ellipsis = on != 0; });
}

// The format and the text of a cell do not depend on the selection: reading
// them leaves the row's lazily kept selection flags alone (bringing those up
// to date writes every cell of the row).
const CKtGridCellFormat& CKtGridCtrl::GetCellFormat(int row, int col) const {
    return ValidCell(row, col) ? CellAt(RowAt(row), col).format : kDefaultFormat;
}

bool CKtGridCtrl::IsCellEditable(int row, int col) const {
    if (!ValidCell(row, col)) {
        return false;
    }
    const CKtGridCellFormat& format = CellAt(RowAt(row), col).format;
    return !format.readOnly && format.kind != GridCellKind::Static;
}

// --- Content -----------------------------------------------------------------

bool CKtGridCtrl::ValidCell(int row, int col) const {
    return row >= 1 && row <= GetRowCount() && col >= 1 && col <= GetColCount();
}

CKtGridCtrl::Row CKtGridCtrl::NewRow() {
    Row r;
    r.selectionEpoch = m_selectionEpoch; // unselected whatever the epoch holds
    TouchRow(r);
    if (!m_freeSlots.empty()) {
        // A released slot's cells were reset to the columns' formats then.
        r.slot = m_freeSlots.back();
        m_freeSlots.pop_back();
        return r;
    }
    // The new slot's number is the index of the cell each column store appends next. Every store
    // has to grow here, or its size would no longer match m_slotCount and later slots would miss
    // their cells.
    r.slot = m_slotCount++;
    for (size_t c = 0; c < m_columns.size(); ++c) {
        m_cellColumns[c].push_back(CKtGridCell{{}, m_columns[c].format, false});
    }
    return r;
}

void CKtGridCtrl::ReleaseSlot(uint32_t slot) {
    for (size_t c = 0; c < m_columns.size(); ++c) {
        // The old text, format and selected flag must go now, because NewRow hands a reused slot
        // out without resetting it.
        m_cellColumns[c][slot] = CKtGridCell{{}, m_columns[c].format, false};
    }
    m_freeSlots.push_back(slot);
}

void CKtGridCtrl::ReserveRowStorage(int rows) {
    if (rows <= 0) {
        return;
    }
    // Each store on its own: columns added since the last reservation hold
    // only the slots there were then.
    m_rows.reserve(static_cast<size_t>(rows));
    for (auto& cells : m_cellColumns) {
        cells.reserve(static_cast<size_t>(rows));
    }
}

void CKtGridCtrl::TouchRows(int first, int last) {
    // Rows outside the grid are cut off here, and a range with last below first does nothing.
    for (int row = std::max(first, 1); row <= std::min(last, GetRowCount()); ++row) {
        TouchRow(RowAt(row));
    }
}

void CKtGridCtrl::EnsureRows(int count) {
    const int first = GetRowCount() + 1;
    if (count < first) {
        return;
    }
    // Grow geometrically: filling row after row must not copy the grid each time.
    if (static_cast<size_t>(count) > m_rows.capacity()) {
        // When row 1001 no longer fits into a capacity of 1000, room for 2000 is asked for, in
        // m_rows and in each column store alike.
        ReserveRowStorage(
            static_cast<int>(std::max(static_cast<size_t>(count), m_rows.capacity() * 2)));
    }
    while (GetRowCount() < count) {
        m_rows.push_back(NewRow());
    }
    // However many rows were added, the generation moves once and the views get one notice:
    // growing from 5 rows to 8 reports 3 rows from row 6.
    ++m_rowsGeneration;
    Notify([&](IGridView& v) { v.OnRowsInserted(*this, first, count - first + 1); });
}

int CKtGridCtrl::AddRow(int row) {
    // Row 0 appends too, as does any number that is not an existing row.
    if (row < 1 || row > GetRowCount()) {
        EnsureRows(GetRowCount() + 1);
        return GetRowCount();
    }
    m_rows.insert(m_rows.begin() + (row - 1), NewRow());
    ++m_rowsGeneration;
    ShiftForInsert(row);
    // The current row, the anchor and the open editor are kept as row numbers, so each moves down
    // to stay with its row. A value of 0 (none) is below any valid row and stays.
    if (m_currentRow >= row) {
        ++m_currentRow;
    }
    if (m_anchorRow >= row) {
        ++m_anchorRow;
    }
    if (m_editor.open && m_editor.row >= row) {
        ++m_editor.row;
    }
    Notify([&](IGridView& v) { v.OnRowsInserted(*this, row, 1); });
    return row;
}

int CKtGridCtrl::DeleteRows(int first, int last) {
    if (first == -1 && last == -1) {
        first = 1;
        last = GetRowCount();
    }
    // (3, -1) deletes from row 3 to the end. A first row below 1 is raised to 1 further down, so
    // (-1, 5) deletes rows 1 to 5.
    if (last == -1 || last > GetRowCount()) {
        last = GetRowCount();
    }
    first = std::max(first, 1);
    if (first > last) {
        return 0;
    }
    // Closed while its row is still in the grid; once the rows are gone the editor's row number
    // would name a different row.
    if (m_editor.open && m_editor.row >= first && m_editor.row <= last) {
        CloseEditor();
    }
    // The rows leave the grid first, so that a delete-user-data callback that
    // looks at the grid sees it without them.
    std::vector<Row> removed(std::make_move_iterator(m_rows.begin() + (first - 1)),
                             std::make_move_iterator(m_rows.begin() + last));
    m_rows.erase(m_rows.begin() + (first - 1), m_rows.begin() + last);
    ++m_rowsGeneration;
    const int n = last - first + 1;
    for (const Row& r : removed) {
        // The count covers rows with at least one selected cell, so each such row leaving the grid
        // lowers it by one.
        if (SelectedCellsOf(r) > 0) {
            --m_selectedRowCount;
        }
    }
    if (m_rows.empty()) {
        // An emptied grid starts its slots afresh, so a refill lies in order.
        for (auto& cells : m_cellColumns) {
            cells.clear();
        }
        // Stores, free slots and slot count have to start over together: the next row takes slot 0
        // and appends cell 0 to each column, while a leftover free slot would index an empty
        // store.
        m_freeSlots.clear();
        m_slotCount = 0;
    } else {
        for (const Row& r : removed) {
            ReleaseSlot(r.slot);
        }
    }
    ShiftForDelete(first, last);
    // Carries a remembered row number over the deletion. With rows 3 to 5 deleted, 7 becomes 4, 4
    // becomes 0 (its row is gone) and 2 stays.
    auto shift = [&](int& row) {
        if (row > last) {
            row -= n;
        } else if (row >= first) {
            row = 0;
        }
    };
    const int oldCurrent = m_currentRow;
    shift(m_currentRow);
    if (m_currentRow == 0) {
        m_currentCol = 0;
    }
    shift(m_anchorRow);
    if (m_editor.open) {
        shift(m_editor.row);
    }
    ClampTopRow();
    Notify([&](IGridView& v) { v.OnRowsRemoved(*this, first, n); });
    // Row numbers are compared, so the views hear of it both when the current row was deleted and
    // when it only moved up.
    if (oldCurrent != m_currentRow) {
        Notify([&](IGridView& v) { v.OnCurrentCellChanged(*this); });
    }
    if (m_deleteUserData) {
        for (int i = 0; i < n; ++i) {
            if (void* data = removed[static_cast<size_t>(i)].userData) {
                // The number passed is the one the row had before the deletion; by now it belongs
                // to another row or to none. The data comes from the local list, as the grid no
                // longer holds the row.
                m_deleteUserData(*this, first + i, data);
            }
        }
    }
    return n;
}

int CKtGridCtrl::SetItem(const std::string& text, int row, int col) {
    if (col < 1 || col > GetColCount() || row < -1) {
        return -1;
    }
    if (row == 0) {
        SetColumnHeading(col, text);
        return 0;
    }
    if (row == -1) {
        row = GetRowCount() + 1;
    }
    if (row > GetRowCount()) {
        // A row well past the end also creates the empty rows between: with 3 rows, setting row 6
        // adds rows 4, 5 and 6.
        EnsureRows(row);
    }
    // The same text again leaves the cell's memory alone: a refill of many
    // rows mostly writes what is there.
    Row& r = RowAt(row);
    std::string& cellText = CellAt(r, col).text;
    if (cellText != text) {
        cellText = text;
        TouchRow(r);
    }
    // Sent even when the text was the same, unlike the row stamp, which moves only on a real
    // change.
    NotifyCells(row, col, row, col);
    return row;
}

const CKtGridCell* CKtGridCtrl::GetItem(int row, int col) const {
    if (!ValidCell(row, col)) {
        return nullptr;
    }
    const Row& r = RowAt(row);
    // The caller can read the selected flag from the cell it gets, so the row is brought up to the
    // current selection first.
    SyncSelection(r);
    return &CellAt(r, col);
}

const std::string& CKtGridCtrl::GetItemString(int row, int col) const {
    if (row == 0 && col >= 1 && col <= GetColCount()) {
        return m_columns[static_cast<size_t>(col - 1)].heading;
    }
    return ValidCell(row, col) ? CellAt(RowAt(row), col).text : kEmpty;
}

std::string CKtGridCtrl::GetItemEditString(int row, int col) const {
    if (m_editor.open && m_editor.row == row && m_editor.col == col) {
        return m_editor.text;
    }
    return {};
}

bool CKtGridCtrl::SetItemUserData(int row, void* data) {
    if (row < 1 || row > GetRowCount()) {
        return false;
    }
    Row& r = RowAt(row);
    if (r.userData != data) {
        r.userData = data;
        TouchRow(r);
    }
    // The generation moves even when the same pointer is set again; the row's stamp does not.
    ++m_rowsGeneration;
    return true;
}

void* CKtGridCtrl::GetItemUserData(int row) const {
    if (row < 1 || row > GetRowCount()) {
        return nullptr;
    }
    return RowAt(row).userData;
}

void CKtGridCtrl::PrefetchRowCells(int row) const {
    if (row < 1 || row > GetRowCount()) {
        return;
    }
    const uint32_t slot = RowAt(row).slot;
    for (const auto& cells : m_cellColumns) {
        // The second argument asks for the memory with a write in mind. Only the cell itself is
        // fetched, not text its string keeps elsewhere.
        __builtin_prefetch(&cells[slot], 1);
    }
}

void CKtGridCtrl::IgnoreValidation(int on) {
    m_ignoreValidation = on != 0;
}

void CKtGridCtrl::SetNavigationFunc(GridNavigationFunc f, int enable) {
    m_navigate = std::move(f);
    m_navigationEnabled = enable != 0;
}
