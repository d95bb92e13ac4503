/*
 * Keeps a list's rows, columns and selection as plain data and tells views and the parent window
 * about changes. Editing methods update m_rows, then report through ContentChanged and
 * SelectionChanged, which hold the report back while redraw is off. The focus and the anchor are
 * row indexes, so inserting, deleting, swapping or sorting rows has to adjust them too. Clicks
 * check that the window is usable, change the selection, run the page's callback and last notify
 * the parent. Callbacks and focus changes can destroy the window, so the click methods look its
 * handle up again before going on.
 */
#include "suite/dialoglib/ListCtrl.h"

#include <algorithm>

#include "suite/stringex/StringEx.h"

// The disabled state is kept out of the style given to CreateChild and applied with EnableWindow
// once the window exists.
bool CKtListCtrl::Create(UINT nID, CWnd* pParent, const CRect& rect, DWORD style) {
    if (!CreateChild(nID, pParent, rect, style & ~WS_DISABLED)) {
        return false;
    }
    if (style & WS_DISABLED) {
        EnableWindow(false);
    }
    return true;
}

// With redraw off, any number of changes collapse into one flag, so filling a list of 1000 rows
// causes one report when SetRedraw(true) runs.
void CKtListCtrl::ContentChanged() {
    if (m_redraw) {
        Changed(WndChange::Content);
    } else {
        m_pendingContent = true;
    }
}

void CKtListCtrl::SelectionChanged() {
    if (m_redraw) {
        Changed(WndChange::Selection);
    } else {
        m_pendingSelection = true;
    }
}

// This is a switch, not a counter: one SetRedraw(true) ends any number of SetRedraw(false) calls.
// Turning it on when nothing is pending reports nothing. Content is reported before selection, so
// views learn of new rows before being told which are selected.
void CKtListCtrl::SetRedraw(bool redraw) {
    m_redraw = redraw;
    if (!redraw) {
        return;
    }
    if (m_pendingContent) {
        Changed(WndChange::Content);
    }
    if (m_pendingSelection) {
        Changed(WndChange::Selection);
    }
    m_pendingContent = m_pendingSelection = false;
}

// An out-of-range position appends, and the return value says where the column went. A row's texts
// may be shorter than the column count; GetItemText reads the missing ones as empty. So only rows
// reaching past the new column need a gap: texts A, B with a column inserted at 1 become A, empty,
// B, while an insert at 2 leaves them alone.
int CKtListCtrl::InsertColumn(int column, const std::string& heading, int width) {
    if (column < 0 || column > GetColumnCount()) {
        column = GetColumnCount();
    }
    m_headings.insert(m_headings.begin() + column, heading);
    m_widths.insert(m_widths.begin() + column, width);
    for (auto& row : m_rows) {
        if (static_cast<int>(row.texts.size()) > column) {
            row.texts.insert(row.texts.begin() + column, std::string());
        }
    }
    ContentChanged();
    return column;
}

bool CKtListCtrl::DeleteColumn(int column) {
    if (column < 0 || column >= GetColumnCount()) {
        return false;
    }
    m_headings.erase(m_headings.begin() + column);
    m_widths.erase(m_widths.begin() + column);
    for (auto& row : m_rows) {
        // A row too short to have a text in this column has nothing to remove.
        if (static_cast<int>(row.texts.size()) > column) {
            row.texts.erase(row.texts.begin() + column);
        }
    }
    ContentChanged();
    return true;
}

std::string CKtListCtrl::GetColumnHeading(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_headings[column] : std::string();
}

bool CKtListCtrl::SetColumnHeading(int column, const std::string& heading) {
    if (column < 0 || column >= GetColumnCount()) {
        return false;
    }
    m_headings[column] = heading;
    ContentChanged();
    return true;
}

int CKtListCtrl::GetColumnWidth(int column) const {
    return column >= 0 && column < GetColumnCount() ? m_widths[column] : 0;
}

bool CKtListCtrl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= GetColumnCount() || width < 0) {
        return false;
    }
    m_widths[column] = width;
    ContentChanged();
    return true;
}

// A negative index fails, while one past the end is clamped to append. The new row starts
// unselected.
int CKtListCtrl::InsertItem(int index, const std::string& text, LPARAM data) {
    if (index < 0) {
        return -1;
    }
    index = std::min(index, GetItemCount());
    Row row;
    // At least one text is allocated, so the row's own text has a place even before any column
    // exists.
    row.texts.assign(std::max(1, GetColumnCount()), std::string());
    row.texts[0] = text;
    row.data = data;
    m_rows.insert(m_rows.begin() + index, std::move(row));
    // Focus and anchor stay on their rows: with the focus on row 2, an insert at 2 moves it to 3
    // and an insert at 3 leaves it. A value of -1 is below every valid index and stays as it is.
    if (m_focus >= index) {
        ++m_focus;
    }
    if (m_anchor >= index) {
        ++m_anchor;
    }
    ContentChanged();
    return index;
}

bool CKtListCtrl::SetItemText(int index, int column, const std::string& text) {
    // Column 0 is accepted even when the list has no columns, matching the one text InsertItem
    // allocates.
    if (!ValidRow(index) || column < 0 || column >= std::max(1, GetColumnCount())) {
        return false;
    }
    auto& texts = m_rows[index].texts;
    // Columns added after the row may have left its texts short, so they grow on first write.
    if (static_cast<int>(texts.size()) <= column) {
        texts.resize(column + 1);
    }
    texts[column] = text;
    ContentChanged();
    return true;
}

std::string CKtListCtrl::GetItemText(int index, int column) const {
    if (!ValidRow(index) || column < 0 || column >= static_cast<int>(m_rows[index].texts.size())) {
        return {};
    }
    return m_rows[index].texts[column];
}

// The data value isn't displayed, so no change is reported.
bool CKtListCtrl::SetItemData(int index, LPARAM data) {
    if (!ValidRow(index)) {
        return false;
    }
    m_rows[index].data = data;
    return true;
}

LPARAM CKtListCtrl::GetItemData(int index) const {
    return ValidRow(index) ? m_rows[index].data : 0;
}

// The pointer goes straight into m_rows; inserting, deleting or sorting rows can invalidate it, so
// don't keep it across such calls.
const CKtListCtrl::Row* CKtListCtrl::GetRow(int index) const {
    return ValidRow(index) ? &m_rows[index] : nullptr;
}

bool CKtListCtrl::DeleteItem(int index) {
    if (!ValidRow(index)) {
        return false;
    }
    // Read before the erase, since the selection changes only if the removed row was part of it.
    bool wasSelected = m_rows[index].selected;
    m_rows.erase(m_rows.begin() + index);
    // Deleting row 2 turns an index of 2 into -1 and 4 into 3, and leaves 1 alone.
    auto shift = [&](int& i) {
        if (i == index) {
            i = -1;
        } else if (i > index) {
            --i;
        }
    };
    shift(m_focus);
    shift(m_anchor);
    ContentChanged();
    if (wasSelected) {
        SelectionChanged();
    }
    return true;
}

bool CKtListCtrl::DeleteAllItems() {
    bool hadSelection = GetSelectedCount() > 0;
    m_rows.clear();
    m_focus = m_anchor = -1;
    ContentChanged();
    if (hadSelection) {
        SelectionChanged();
    }
    return true;
}

// The selected flag travels inside the row, as does the data. Only a content change is reported,
// even though the selected indexes may differ afterwards.
bool CKtListCtrl::SwapItems(int a, int b) {
    if (!ValidRow(a) || !ValidRow(b)) {
        return false;
    }
    if (a == b) {
        return true;
    }
    std::swap(m_rows[a], m_rows[b]);
    auto follow = [&](int& i) {
        if (i == a) {
            i = b;
        } else if (i == b) {
            i = a;
        }
    };
    follow(m_focus);
    follow(m_anchor);
    ContentChanged();
    return true;
}

// Each row is paired with its old index, sorted, and moved back; the row whose tag equals the old
// focus or anchor gives the new one. Tags start at 0, so a value of -1 matches nothing and stays
// -1. During the sort the rows have been moved out of m_rows, so compare must judge by its two
// arguments and not read the list. It must also give a consistent ordering, as std::stable_sort
// requires.
void CKtListCtrl::SortItems(const CompareFunc& compare) {
    if (!compare) {
        return;
    }
    // The focus and anchor follow their rows: mark them through the sort.
    std::vector<std::pair<Row, int>> tagged;
    tagged.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        tagged.emplace_back(std::move(m_rows[i]), static_cast<int>(i));
    }
    std::stable_sort(tagged.begin(), tagged.end(),
                     [&](const auto& x, const auto& y) { return compare(x.first, y.first) < 0; });
    m_rows.clear();
    int focus = -1, anchor = -1;
    for (size_t i = 0; i < tagged.size(); ++i) {
        if (tagged[i].second == m_focus) {
            focus = static_cast<int>(i);
        }
        if (tagged[i].second == m_anchor) {
            anchor = static_cast<int>(i);
        }
        m_rows.push_back(std::move(tagged[i].first));
    }
    m_focus = focus;
    m_anchor = anchor;
    ContentChanged();
}

void CKtListCtrl::SortByColumnText(int column, bool ascending) {
    SortItems([column, ascending](const Row& a, const Row& b) {
        const char* ta = column < static_cast<int>(a.texts.size()) ? a.texts[column].c_str() : "";
        const char* tb = column < static_cast<int>(b.texts.size()) ? b.texts[column].c_str() : "";
        int c = CStringEx::CompareNumNoCase(ta, tb);
        // Descending order negates the result instead of reversing the rows, so equal rows keep
        // their relative order in both directions.
        return ascending ? c : -c;
    });
}

// The match is exact, including case. A row without a text in that column counts as empty, so
// searching for an empty string finds it.
int CKtListCtrl::FindItem(int start, int column, const std::string& text) const {
    for (int i = std::max(0, start + 1); i < GetItemCount(); ++i) {
        if (GetItemText(i, column) == text) {
            return i;
        }
    }
    return -1;
}

bool CKtListCtrl::IsItemSelected(int index) const {
    return ValidRow(index) && m_rows[index].selected;
}

// Selecting a row also moves the focus to it, even if it was selected already, but sets the anchor
// only when there is none. Deselecting leaves both alone. In a single-select list the other rows
// are cleared first, so two are never selected at once.
bool CKtListCtrl::SetItemSelected(int index, bool selected) {
    if (!ValidRow(index)) {
        return false;
    }
    if (selected && IsSingleSelect()) {
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != index && m_rows[i].selected) {
                m_rows[i].selected = false;
                SelectionChanged();
            }
        }
    }
    if (m_rows[index].selected != selected) {
        m_rows[index].selected = selected;
        SelectionChanged();
    }
    if (selected) {
        m_focus = index;
        if (m_anchor < 0) {
            m_anchor = index;
        }
    }
    return true;
}

void CKtListCtrl::SelectAll(bool selected) {
    bool changed = false;
    for (int i = 0; i < GetItemCount(); ++i) {
        // A single-select list can't hold them all, so selecting all picks just row 0 there.
        bool want = selected && (!IsSingleSelect() || i == 0);
        if (m_rows[i].selected != want) {
            m_rows[i].selected = want;
            changed = true;
        }
    }
    if (changed) {
        SelectionChanged();
    }
}

int CKtListCtrl::GetSelectedCount() const {
    return static_cast<int>(
        std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.selected; }));
}

// Passing back the last result walks the selection in row order until -1.
int CKtListCtrl::GetNextSelectedItem(int after) const {
    for (int i = std::max(0, after + 1); i < GetItemCount(); ++i) {
        if (m_rows[i].selected) {
            return i;
        }
    }
    return -1;
}

int CKtListCtrl::GetLastSelectedItem() const {
    for (int i = GetItemCount() - 1; i >= 0; --i) {
        if (m_rows[i].selected) {
            return i;
        }
    }
    return -1;
}

std::vector<int> CKtListCtrl::GetSelectedItems() const {
    std::vector<int> out;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (m_rows[i].selected) {
            out.push_back(i);
        }
    }
    return out;
}

CUserActionResult CKtListCtrl::CheckUsable() {
    std::string name = "list " + std::to_string(GetDlgCtrlID());
    if (!IsWindow()) {
        return CUserActionResult::Fail(name + " does not exist");
    }
    if (!IsWindowVisible()) {
        return CUserActionResult::Fail(name + " is hidden");
    }
    if (!IsWindowEnabled()) {
        return CUserActionResult::Fail(name + " is disabled");
    }
    return {};
}

// A result of Fail means the click could not be made at all. Ctrl and Shift are ignored in a
// single-select list, and -1 is a valid row meaning empty space.
CUserActionResult CKtListCtrl::Click(int row, UINT keyFlags) {
    if (auto usable = CheckUsable(); !usable) {
        return usable;
    }
    if (row < -1 || row >= GetItemCount()) {
        return CUserActionResult::Fail("list " + std::to_string(GetDlgCtrlID()) + " has no row " +
                                       std::to_string(row));
    }
    HWND self = GetSafeHwnd();
    SetFocus();
    // Taking the focus notifies the parent, whose handler may destroy this list.
    if (!FromHandle(self)) {
        return {};
    }
    bool ctrl = (keyFlags & MK_CONTROL) != 0 && !IsSingleSelect();
    bool shift = (keyFlags & MK_SHIFT) != 0 && !IsSingleSelect();
    bool right = (keyFlags & MK_RBUTTON) != 0;
    if (row < 0) {
        if (!ctrl && !shift) {
            SelectAll(false);
        }
    } else if (right && m_rows[row].selected) {
        m_focus = row; // a right click on the selection keeps it
    } else if (ctrl && !shift) {
        SetItemSelected(row, !m_rows[row].selected);
        m_focus = m_anchor = row;
    } else if (shift && m_anchor >= 0) {
        // The range runs from the anchor in either direction, and the anchor stays put for the
        // next Shift-click: with anchor 2, row 5 selects 2 to 5, then row 0 selects 0 to 2. Adding
        // Ctrl keeps rows selected outside the range.
        int lo = std::min(m_anchor, row), hi = std::max(m_anchor, row);
        for (int i = 0; i < GetItemCount(); ++i) {
            bool want = (i >= lo && i <= hi) || (ctrl && m_rows[i].selected);
            if (m_rows[i].selected != want) {
                m_rows[i].selected = want;
                SelectionChanged();
            }
        }
        m_focus = row;
    } else {
        // Also reached by a Shift-click with no anchor yet, which then acts as a plain click and
        // sets one.
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != row && m_rows[i].selected) {
                m_rows[i].selected = false;
                SelectionChanged();
            }
        }
        SetItemSelected(row, true);
        m_focus = m_anchor = row;
    }
    // A copy is called, so the function stays alive if the callback replaces it or destroys the
    // list.
    ClickFunc callback = m_onClick;
    if (callback) {
        callback(*this, row, keyFlags);
    }
    if (FromHandle(self)) {
        NotifyParent(right ? NM_RCLICK : NM_CLICK);
    }
    return {};
}

// Click runs in full first, so its callback and NM_CLICK come before the double-click's own.
CUserActionResult CKtListCtrl::DoubleClick(int row) {
    // The first click of the pair selects as a click does.
    if (auto first = Click(row, 0); !first) {
        return first;
    }
    HWND self = GetSafeHwnd();
    // Click also reports success when its handlers destroyed the list, so the handle is checked
    // again.
    if (!FromHandle(self)) {
        return {};
    }
    ClickFunc callback = m_onDoubleClick;
    if (callback) {
        callback(*this, row, 0);
    }
    if (FromHandle(self)) {
        NotifyParent(NM_DBLCLK);
    }
    return {};
}

// Only the callback runs; sorting is up to the page.
CUserActionResult CKtListCtrl::ClickHeader(int column) {
    if (auto usable = CheckUsable(); !usable) {
        return usable;
    }
    if (column < 0 || column >= GetColumnCount()) {
        return CUserActionResult::Fail("list " + std::to_string(GetDlgCtrlID()) +
                                       " has no column " + std::to_string(column));
    }
    HeaderClickFunc callback = m_onHeaderClick;
    if (callback) {
        callback(*this, column);
    }
    return {};
}
