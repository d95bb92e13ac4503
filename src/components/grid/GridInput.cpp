// What the user does to the grid: clicks and drags, the in-cell editor, the
// drop-down list, the spin buttons, key moves and focus. Every step re-checks
// the grid after a callback, because callbacks may change rows or the editor.
#include <algorithm>
#include <cstdlib>

#include "components/grid/GridCtrl.h"

namespace {
// Width that CellPoint counts for a column whose widthPixels is 0; a percentage width is not
// looked at there.
constexpr int kDefaultColumnWidth = 80;

// Clears a flag when the scope ends, so a callback cannot leave it set.
class CFlagScope {
public:
    // The flag is held by reference, so it must outlive the scope. The destructor sets it to false
    // instead of restoring the former value, so two scopes on one flag must not nest: the inner
    // one would clear it early. UserCommitEdit keeps to this by turning back while m_inValidation
    // is set.
    explicit CFlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CFlagScope() { m_flag = false; }
    CFlagScope(const CFlagScope&) = delete;
    CFlagScope& operator=(const CFlagScope&) = delete;

private:
    bool& m_flag;
};

// The number the text starts with (after blanks), 0 when it starts with none.
int LeadingInteger(const std::string& text) {
    // "12 mm" gives 12 and "abc" gives 0, so a spin on text without a number starts from 0.
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}
} // namespace

CPoint CKtGridCtrl::CellPoint(int row, int col) const {
    CPoint pt;
    // Adds up the columns to the left: with widths 100 and 0 (not set), column 3 starts at 100 +
    // 80 = 180.
    for (int c = 1; c < col && c <= GetColCount(); ++c) {
        const int w = m_columns[static_cast<size_t>(c - 1)].widthPixels;
        pt.x += w > 0 ? w : kDefaultColumnWidth;
    }
    const int heading = m_showHeadings ? 1 : 0;
    // With the headings shown and row 5 on top, row 7 lies at (7 - 5 + 1) * 20 = 60. Rows scrolled
    // off further above get a negative y.
    pt.y = row <= 0 ? 0 : (row - m_topRow + heading) * kRowHeight;
    return pt;
}

bool CKtGridCtrl::TakeFocus() {
    // The handle is read first because the focus change may run page code that destroys the grid.
    // Afterwards only this local copy is used to look the window up; callers must return at once
    // on false, without touching a member. A grid with no window handle counts as alive.
    const HWND self = GetSafeHwnd();
    SetFocus();
    return self == 0 || FromHandle(self) != nullptr;
}

// --- Editor -----------------------------------------------------------------

bool CKtGridCtrl::GetEditCell(int& row, int& col) const {
    if (!m_editor.open) {
        row = col = 0;
        return false;
    }
    row = m_editor.row;
    col = m_editor.col;
    return true;
}

bool CKtGridCtrl::SetItemEditString(const std::string& text) {
    if (!m_editor.open) {
        return false;
    }
    m_editor.text = text;
    Notify([&](IGridView& v) { v.OnEditorChanged(*this); });
    return true;
}

void CKtGridCtrl::CloseEditor() {
    if (!m_editor.open) {
        return;
    }
    // Resetting the whole record also drops the list and sets the cell to 0, 0, so callers that
    // still need the cell or an entry copy them first.
    m_editor = Editor{};
    Notify([&](IGridView& v) { v.OnEditorChanged(*this); });
}

// An editor open on another cell is committed before the user acts elsewhere;
// false when it stays open (refused, or validation suspended).
bool CKtGridCtrl::CommitEditorElsewhere(int row, int col) {
    // An editor already on the target cell is left as it is, list included; the caller decides
    // what becomes of it.
    if (!m_editor.open || (m_editor.row == row && m_editor.col == col)) {
        return true;
    }
    if (m_editor.listOpen) {
        CloseEditor(); // an open list closes without a choice
        return true;
    }
    // Ignored counts as failure too: while validation is suspended or running, the user cannot act
    // on another cell and lose the open text.
    return UserCommitEdit() == GridCommitResult::Accepted;
}

bool CKtGridCtrl::UserBeginEdit(int row, int col) {
    if (!ValidCell(row, col)) {
        return false;
    }
    // Moves to the top-left cell of a joined block, whose text is the one shown.
    GetCoveringCell(row, col);
    // This reference is used only for the check below, before any callback can change the cells it
    // points into.
    const CKtGridCellFormat& format = GetCellFormat(row, col);
    // A combo that allows no typing is refused here although it is editable; its value changes
    // through UserOpenComboList and UserChooseComboItem.
    if (!IsCellEditable(row, col) || (format.kind == GridCellKind::Combo && !format.comboTyping)) {
        if (m_editRefused) {
            m_editRefused(*this, row, col);
        }
        return false;
    }
    if (!TakeFocus()) {
        return false;
    }
    // Beginning again on the same cell keeps what was typed so far. If that cell's list is open
    // instead, the code goes on and replaces it with a plain editor holding the stored text.
    if (m_editor.open && m_editor.row == row && m_editor.col == col && !m_editor.listOpen) {
        return true;
    }
    // The commit runs the page's validation, which may delete rows, so the target is checked once
    // more.
    if (!CommitEditorElsewhere(row, col) || !ValidCell(row, col)) {
        return false;
    }
    SetCurrentCell(row, col);
    m_editor = Editor{};
    m_editor.open = true;
    m_editor.row = row;
    m_editor.col = col;
    m_editor.text = GetItemString(row, col);
    Notify([&](IGridView& v) { v.OnEditorChanged(*this); });
    return true;
}

bool CKtGridCtrl::UserTypeText(const std::string& text) {
    if (!m_editor.open || m_editor.listOpen) {
        return false;
    }
    return SetItemEditString(text);
}

GridCommitResult CKtGridCtrl::UserCommitEdit() {
    if (!m_editor.open || m_editor.listOpen || m_ignoreValidation || m_inValidation) {
        return GridCommitResult::Ignored;
    }
    std::string text = m_editor.text;
    int accepted = 1;
    if (m_validate) {
        CFlagScope guard(m_inValidation);
        accepted = m_validate(*this, m_editor.row, m_editor.col, text);
    }
    if (!accepted) {
        return GridCommitResult::Refused;
    }
    // The validation may have moved the edited row (a sort) or removed it.
    if (!m_editor.open) {
        return GridCommitResult::Accepted;
    }
    const int row = m_editor.row, col = m_editor.col;
    CloseEditor();
    if (ValidCell(row, col)) {
        Row& r = RowAt(row);
        CellAt(r, col).text = text;
        TouchRow(r);
        NotifyCells(row, col, row, col);
    }
    return GridCommitResult::Accepted;
}

void CKtGridCtrl::UserCancelEdit() {
    CloseEditor();
}

int CKtGridCtrl::UserSpin(int delta) {
    if (!m_editor.open || m_editor.listOpen) {
        return 0;
    }
    const CKtGridCellFormat& format = GetCellFormat(m_editor.row, m_editor.col);
    if (format.kind != GridCellKind::Spin) {
        return 0;
    }
    // Whatever follows the number is dropped: "5 mm" stepped by 1 becomes "6", and an empty text
    // stepped by -1 becomes "-1".
    std::string text = std::to_string(LeadingInteger(m_editor.text) + delta);
    int accepted = 1;
    if (format.spinCheck > 0) {
        // Copy: the check may register further functions.
        GridSpinCheckFunc check = m_spinChecks[static_cast<size_t>(format.spinCheck - 1)];
        accepted = check(*this, m_editor.row, m_editor.col, text);
    }
    // The text is shown even when the check answers 0; the answer only goes back to the caller. If
    // the check closed the editor, this does nothing.
    SetItemEditString(text);
    return accepted;
}

bool CKtGridCtrl::UserOpenComboList(int row, int col) {
    if (!ValidCell(row, col)) {
        return false;
    }
    GetCoveringCell(row, col);
    // comboTyping plays no part here: a combo that allows only a choice opens its list like any
    // other.
    if (!IsCellEditable(row, col) || GetCellFormat(row, col).kind != GridCellKind::Combo) {
        return false;
    }
    if (!TakeFocus()) {
        return false;
    }
    // An editor on this same cell is not committed, so its unfinished text can be carried over
    // below.
    if (m_editor.open && !(m_editor.row == row && m_editor.col == col)) {
        if (!CommitEditorElsewhere(row, col) || !ValidCell(row, col)) {
            return false;
        }
    }
    SetCurrentCell(row, col);
    // If the cell holds "A" and the user has typed "B", the list opens with "B". It is copied
    // because the editor is reset on the next line.
    const std::string text = m_editor.open ? m_editor.text : std::string(GetItemString(row, col));
    m_editor = Editor{};
    // The editor is opened before the fill function runs, so that function can ask for the edited
    // cell, and closing the editor from inside it can be noticed afterwards.
    m_editor.open = true;
    m_editor.row = row;
    m_editor.col = col;
    m_editor.text = text;
    const int fill = GetCellFormat(row, col).comboFill;
    if (fill > 0) {
        // The index counts from 1, so 1 picks the first registered function. Both the function and
        // the list are local, so a fill that registers functions or changes the editor does not
        // disturb them while it runs.
        GridComboFillFunc filler = m_comboFills[static_cast<size_t>(fill - 1)];
        CKtGridComboList list;
        filler(*this, row, col, list);
        if (!m_editor.open) { // the fill function closed it
            return false;
        }
        m_editor.list = std::move(list);
    }
    // From here typing, spinning and committing are turned away until the list closes.
    m_editor.listOpen = true;
    Notify([&](IGridView& v) { v.OnEditorChanged(*this); });
    return true;
}

bool CKtGridCtrl::UserChooseComboItem(int index) {
    if (!IsComboListOpen() || index < 0 || index >= m_editor.list.GetCount()) {
        return false;
    }
    const std::string text = m_editor.list.GetText(index);
    const int row = m_editor.row, col = m_editor.col;
    CloseEditor();
    int accepted = 1;
    if (m_comboSelection) {
        accepted = m_comboSelection(*this, row, col, index, text);
    }
    if (accepted && ValidCell(row, col)) {
        Row& r = RowAt(row);
        CellAt(r, col).text = text;
        TouchRow(r);
        NotifyCells(row, col, row, col);
    }
    return accepted != 0;
}

// --- Mouse ---------------------------------------------------------------------

void CKtGridCtrl::UserSelectRows(int row1, int row2, UINT keyFlags) {
    // Ctrl and Shift mean nothing in single-select mode, where a drag from row 3 to row 7 selects
    // row 7 alone.
    const bool ctrl = (keyFlags & MK_CONTROL) != 0 && !m_singleSelect;
    const bool shift = (keyFlags & MK_SHIFT) != 0 && !m_singleSelect;
    if (m_singleSelect) {
        ClearSelection();
        SelectRowRange(row2, row2);
        m_anchorRow = row2;
    } else if (row1 != row2) { // a drag
        if (!ctrl) {
            ClearSelection();
        }
        SelectRowRange(row1, row2);
        m_anchorRow = row1;
    } else if (shift) {
        // The anchor stays put between Shift-clicks: with anchor 4, a click on 9 selects 4 to 9
        // and a following one on 6 selects 4 to 6. Without a usable anchor the clicked row serves
        // as one.
        const int anchor = m_anchorRow >= 1 && m_anchorRow <= GetRowCount() ? m_anchorRow : row2;
        if (!ctrl) {
            ClearSelection();
        }
        SelectRowRange(anchor, row2);
        m_anchorRow = anchor;
    } else if (ctrl) {
        // Ctrl toggles the row as a whole; a row with only some cells selected counts as selected
        // and is cleared.
        const bool on = SelectedCellsOf(RowAt(row2)) == 0;
        for (int col = 1; col <= GetColCount(); ++col) {
            SetCellSelected(RowAt(row2), col, on);
        }
        m_anchorRow = row2;
    } else {
        ClearSelection();
        SelectRowRange(row2, row2);
        m_anchorRow = row2;
    }
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
}

bool CKtGridCtrl::UserClick(int row, int col, UINT keyFlags) {
    // A click is a drag that ends where it began, so both run the same callbacks in the same
    // order.
    return UserDrag(row, col, row, col, keyFlags);
}

bool CKtGridCtrl::UserDrag(int row1, int col1, int row2, int col2, UINT keyFlags) {
    auto inGrid = [&](int row, int col) {
        return row >= 0 && row <= GetRowCount() && col >= 1 && col <= GetColCount();
    };
    // Press and release must both be on headings or both on cells.
    if (!inGrid(row1, col1) || !inGrid(row2, col2) || (row1 == 0) != (row2 == 0)) {
        return false;
    }
    if (row1 > 0) {
        // Both ends move to the top-left of their blocks, so a drag within one joined block
        // compares equal below and counts as a click.
        GetCoveringCell(row1, col1);
        GetCoveringCell(row2, col2);
    }
    if (!TakeFocus()) {
        return false;
    }
    const CPoint pt = CellPoint(row1, col1);
    // A right or middle click (whatever keys come with it) is no left click:
    // the hit callback hears of it, and nothing else changes: no selection,
    // no current cell, no clicked callback (which sorts or selects a class).
    // A front end opens its context menu after it.
    if ((keyFlags & (MK_RBUTTON | MK_MBUTTON)) != 0) {
        UINT hit = row1 == 0 ? GRID_HIT_HEADER : GRID_HIT_CELL;
        if (row1 != row2 || col1 != col2) {
            hit |= GRID_HIT_DRAG;
        }
        if (m_lButtonHit) {
            m_lButtonHit(*this, row1, col1, row2, col2, pt, keyFlags, hit);
        }
        return true;
    }
    // This runs before the editor commit, so an answer of 0 leaves an open editor untouched.
    if (m_lButtonDown && !m_lButtonDown(*this, row1, col1, keyFlags, pt)) {
        return false;
    }
    // Pressing elsewhere takes the focus from an open editor, which commits it.
    if (!CommitEditorElsewhere(row2, col2) || !inGrid(row1, col1) || !inGrid(row2, col2)) {
        return false;
    }
    UINT hit = row1 == 0 ? GRID_HIT_HEADER : GRID_HIT_CELL;
    if (row1 != row2 || col1 != col2) {
        hit |= GRID_HIT_DRAG;
    }
    if (m_lButtonHit && !m_lButtonHit(*this, row1, col1, row2, col2, pt, keyFlags, hit)) {
        return false;
    }
    // The hit callback may have removed rows or columns, and the selection below indexes rows
    // directly.
    if (!inGrid(row1, col1) || !inGrid(row2, col2)) {
        return false;
    }
    // A heading click changes neither selection nor current cell; what it does is up to the
    // callbacks.
    if (row2 > 0) {
        UserSelectRows(row1, row2, keyFlags);
        SetCurrentCell(row2, col2);
    }
    if (m_lButtonClicked) {
        // The point is worked out afresh, since the grid may have scrolled or changed its widths
        // since the press.
        return m_lButtonClicked(*this, row2, col2, keyFlags, CellPoint(row2, col2)) != 0;
    }
    return true;
}

// --- Keys and focus ------------------------------------------------------------

bool CKtGridCtrl::MoveTarget(UINT vk, int& row, int& col) const {
    // The page keys and Home/End jump to a row; a target inside a joined
    // block is its top-left cell.
    int jump = 0;
    switch (vk) {
    case VK_PRIOR:
        // A page keeps one row of overlap: with 20 visible rows, Page Up on row 30 goes to 30 - 19
        // = 11. The inner max makes a grid showing a single row still move by one.
        jump = std::max(1, row - std::max(1, m_visibleRows - 1));
        break;
    case VK_NEXT:
        jump = std::min(GetRowCount(), row + std::max(1, m_visibleRows - 1));
        break;
    case VK_HOME:
        jump = 1;
        break;
    case VK_END:
        // In an empty grid this is 0, which skips the jump; the loop below has no case for this
        // key and answers false.
        jump = GetRowCount();
        break;
    default:
        break;
    }
    if (jump != 0) {
        int tr = jump, tc = col;
        if (!ValidCell(tr, tc)) {
            return false;
        }
        // Landing where it started still counts: the row becomes the
        // selection, as Home on the first row does in any table.
        GetCoveringCell(tr, tc);
        row = tr;
        col = tc;
        return true;
    }
    // For a block over rows 2 to 4, Down from row 2 first meets rows 3 and 4, which lead back to
    // row 2, and lands on row 5. The step limit of rows plus columns only keeps the loop finite.
    const int startRow = row, startCol = col;
    int r = row, c = col;
    // Steps over joined blocks: a move lands on a cell outside the block it
    // started in.
    for (int step = 0; step <= GetColCount() + GetRowCount(); ++step) {
        switch (vk) {
        case VK_UP:
            --r;
            break;
        case VK_DOWN:
        case VK_RETURN:
            ++r;
            break;
        case VK_LEFT:
            --c;
            break;
        case VK_RIGHT:
            ++c;
            break;
        case VK_TAB:
            // Tab goes from the last column to column 1 of the next row. On the last row the
            // column stays past the end, and the check below ends the move.
            if (++c > GetColCount() && r < GetRowCount()) {
                c = 1;
                ++r;
            }
            break;
        default:
            return false;
        }
        if (!ValidCell(r, c)) {
            return false;
        }
        int tr = r, tc = c;
        GetCoveringCell(tr, tc);
        if (tr != startRow || tc != startCol) {
            row = tr;
            col = tc;
            return true;
        }
    }
    return false;
}

bool CKtGridCtrl::CommitEditorForKey() {
    if (!m_editor.open) {
        return true;
    }
    if (m_editor.listOpen) {
        CloseEditor();
        return true;
    }
    return UserCommitEdit() == GridCommitResult::Accepted;
}

bool CKtGridCtrl::UserKey(UINT virtualKey, UINT keyFlags) {
    // Answers false even when an editor was closed, because the current cell has not moved.
    if (virtualKey == VK_ESCAPE) {
        UserCancelEdit();
        return false;
    }
    bool extends = false;
    switch (virtualKey) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
        // Only the keys that move by rows extend a selection; Left, Right, Tab and Enter select
        // their row alone even with Shift.
        extends = (keyFlags & MK_SHIFT) != 0 && !m_singleSelect;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_TAB:
    case VK_RETURN:
        break;
    default:
        return false;
    }
    if (!TakeFocus()) {
        return false;
    }
    if (!CommitEditorForKey()) {
        return false;
    }
    int row = 0, col = 0;
    // Read after the commit, whose validation may have moved the current cell or removed its row.
    if (!GetCurrentCell(row, col)) {
        return false;
    }
    const int fromRow = row;
    if (m_navigate && m_navigationEnabled) {
        const int verdict = m_navigate(*this, virtualKey, row, col);
        if (verdict == 0) {
            return false;
        }
        // The callback has dealt with the key itself, so the grid's own move, selection, scrolling
        // and key-done call are all left out.
        if (verdict == GRID_NAVIGATION_DONE) {
            return true;
        }
    }
    if (!ValidCell(row, col) || !MoveTarget(virtualKey, row, col)) {
        return false;
    }
    // A selection made since by the program (a find) starts the range at
    // the row the key left.
    if (extends &&
        (m_anchorRow < 1 || m_anchorRow > GetRowCount() || !IsItemSelected(m_anchorRow, -1))) {
        // With anchor 2 and a find that selected only row 10, Shift+Down selects 10 to 11 instead
        // of 2 to 11.
        m_anchorRow = fromRow;
    }
    ClearSelection();
    if (extends) {
        SelectRowRange(m_anchorRow, row);
    } else {
        SelectRowRange(row, row);
        m_anchorRow = row;
    }
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
    SetCurrentCell(row, col);
    // Scrolls no further than needed: with top row 1 and 20 visible rows, moving to row 21 makes
    // row 2 the top and row 21 the last one shown.
    if (row < m_topRow) {
        ScrollByUser(row);
    } else if (row >= m_topRow + m_visibleRows) {
        ScrollByUser(row - m_visibleRows + 1);
    }
    // The callback may have removed rows or moved the cell: it reads the grid.
    if (m_keyDone && GetCurrentCell(row, col)) {
        m_keyDone(*this, virtualKey, row, col);
    }
    return true;
}

bool CKtGridCtrl::UserSelectAll() {
    // The commit comes last, so a refused edit leaves the selection as it was.
    if (m_singleSelect || GetRowCount() == 0 || !TakeFocus() || !CommitEditorForKey()) {
        return false;
    }
    SelectAllItems(1);
    int row = 0, col = 0;
    // With no current cell the callback receives 0, 0.
    GetCurrentCell(row, col);
    if (m_keyDone) {
        m_keyDone(*this, 'A', row, col);
    }
    return true;
}

bool CKtGridCtrl::UserSelectMatchingRows(int row, int col) {
    if (m_singleSelect || !ValidCell(row, col) || !TakeFocus() || !CommitEditorForKey() ||
        !ValidCell(row, col)) {
        return false;
    }
    // Taken after the commit, so a value just typed into this cell is the one matched. An empty
    // text matches every row whose cell is empty.
    const std::string text = GetItemString(row, col);
    ClearSelection();
    for (int r = 1; r <= GetRowCount(); ++r) {
        if (GetItemString(r, col) == text) {
            SelectRowRange(r, r);
        }
    }
    // A later Shift-click or Shift+arrow extends from the row the user chose, not from the first
    // match.
    m_anchorRow = row;
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
    SetCurrentCell(row, col);
    if (m_keyDone) {
        m_keyDone(*this, 'K', row, col);
    }
    return true;
}

void CKtGridCtrl::OnKillFocus(CWnd* pNewWnd) {
    if (m_editor.listOpen) {
        CloseEditor();
    } else if (m_editor.open) {
        // The result is not used: a refused text stays in the open editor although the focus has
        // gone.
        UserCommitEdit();
    }
    // Called after the commit, so the page reads the stored text if the edit was accepted.
    if (m_killFocus) {
        m_killFocus(*this, pNewWnd);
    }
}
