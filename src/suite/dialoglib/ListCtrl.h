#pragma once
// CKtListCtrl: the suite's report-style list control. Rows of texts under
// column headings, each row with a selection state and a data value that
// move with it (insert, delete, swap, sort). A person clicks, Ctrl- or
// Shift-clicks, double-clicks and clicks headings; the control updates its
// selection as a list view does and then calls the page's callbacks and tells
// its parent (NM_CLICK, NM_DBLCLK).
#include <functional>
#include <string>
#include <vector>

#include "suite/dialoglib/Controls.h"

class CKtListCtrl : public CWnd {
public:
    struct Row {
        std::vector<std::string> texts; // one per column
        LPARAM data = 0;
        bool selected = false;
    };
    // Negative, zero or positive, as strcmp; the sort keeps equal rows in order.
    using CompareFunc = std::function<int(const Row& a, const Row& b)>;
    // (list, row or -1 when the click hit no row, mouse key-state flags)
    using ClickFunc = std::function<void(CKtListCtrl& list, int row, UINT keyFlags)>;
    using HeaderClickFunc = std::function<void(CKtListCtrl& list, int column)>;

    WndKind GetKind() const override { return WndKind::ListCtrl; }
    bool Create(UINT nID, CWnd* pParent, const CRect& rect = {}, DWORD style = 0);

    // Columns.
    int InsertColumn(int column, const std::string& heading, int width = 100);
    bool DeleteColumn(int column);
    int GetColumnCount() const { return static_cast<int>(m_headings.size()); }
    std::string GetColumnHeading(int column) const;
    bool SetColumnHeading(int column, const std::string& heading);
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);

    // Rows. Indexes count from 0; -1 is none.
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    // Inserts at index (past the end appends); returns the index, -1 on failure.
    int InsertItem(int index, const std::string& text, LPARAM data = 0);
    bool SetItemText(int index, int column, const std::string& text);
    std::string GetItemText(int index, int column) const;
    bool SetItemData(int index, LPARAM data);
    LPARAM GetItemData(int index) const;
    bool DeleteItem(int index);
    bool DeleteAllItems();
    bool SwapItems(int a, int b);
    // Stable sort of the rows (with their selection and data).
    void SortItems(const CompareFunc& compare);
    // Sort by one column's text with CStringEx::CompareNumNoCase.
    void SortByColumnText(int column, bool ascending = true);
    // First row from after `start` (-1: the top) whose column text equals text.
    int FindItem(int start, int column, const std::string& text) const;
    const Row* GetRow(int index) const;

    // Selection.
    bool IsSingleSelect() const { return (GetStyle() & LVS_SINGLESEL) != 0; }
    bool IsItemSelected(int index) const;
    bool SetItemSelected(int index, bool selected);
    void SelectAll(bool selected);
    int GetSelectedCount() const;
    int GetFirstSelectedItem() const { return GetNextSelectedItem(-1); }
    int GetNextSelectedItem(int after) const; // -1 when none follows
    int GetLastSelectedItem() const;
    std::vector<int> GetSelectedItems() const;
    int GetFocusItem() const { return m_focus; }

    // Painting: while the redraw is off, views are told only once it is on again.
    void SetRedraw(bool redraw);

    // Callbacks a page sets.
    void SetClickFunc(ClickFunc f) { m_onClick = std::move(f); }
    void SetDoubleClickFunc(ClickFunc f) { m_onDoubleClick = std::move(f); }
    void SetHeaderClickFunc(HeaderClickFunc f) { m_onHeaderClick = std::move(f); }

    // A person's clicks. Plain: that row alone; MK_CONTROL toggles it;
    // MK_SHIFT selects from the anchor to it; MK_RBUTTON selects it if it was
    // not selected. A row of -1 (below the last row) clears the selection.
    CUserActionResult Click(int row, UINT keyFlags = 0);
    CUserActionResult DoubleClick(int row);
    CUserActionResult ClickHeader(int column);

protected:
    void OnSetFocus(CWnd*) override { NotifyParent(NM_SETFOCUS); }
    void OnKillFocus(CWnd*) override { NotifyParent(NM_KILLFOCUS); }

private:
    bool ValidRow(int index) const { return index >= 0 && index < GetItemCount(); }
    void ContentChanged();
    void SelectionChanged();
    CUserActionResult CheckUsable();

    std::vector<std::string> m_headings;
    std::vector<int> m_widths;
    std::vector<Row> m_rows;
    int m_focus = -1;
    int m_anchor = -1;
    bool m_redraw = true;
    bool m_pendingContent = false;
    bool m_pendingSelection = false;
    ClickFunc m_onClick;
    ClickFunc m_onDoubleClick;
    HeaderClickFunc m_onHeaderClick;
};
