#pragma once
// The vocabulary of the grid control: cell kinds, the codes passed to its
// callbacks, the callback types, the combo list handed to a list-fill function
// and the view interface through which a front end follows the grid.
#include <functional>
#include <string>
#include <vector>

#include "suite/dialoglib/WinTypes.h"

class CKtGridCtrl;
class CWnd;

// How a cell is edited. Read-only is a separate flag on top of the kind, so a
// combo cell made read-only is still drawn as a combo.
enum class GridCellKind : unsigned char {
    Edit,   // a text editor opens on the cell
    Static, // display only: no editor at all
    Spin,   // an editor with up and down buttons, checked by the spin check
    Combo,  // a drop-down list, filled when it opens; typing only when allowed
};

// Hit-state codes passed to the left-button-hit callback. A click in the body
// passes GRID_HIT_CELL, a click on a heading GRID_HIT_HEADER; a press and a
// release on different cells (a drag) add GRID_HIT_DRAG.
inline constexpr UINT GRID_HIT_HEADER = 0x04;
inline constexpr UINT GRID_HIT_CELL = 0x10;
inline constexpr UINT GRID_HIT_DRAG = 0x20;

// A navigation callback's answer when it moved the current cell itself: the
// key is taken, and the grid makes no move of its own.
inline constexpr int GRID_NAVIGATION_DONE = 2;

// Sort types of SetSortInfoArrayKey. Type 0 compares the texts byte by byte;
// type 1 compares them with CStringEx::CompareNumNoCase (digits by value,
// letters without case).
inline constexpr int GRID_SORT_TEXT = 0;
inline constexpr int GRID_SORT_NUMERIC_NOCASE = 1;
// Sort orders: 0 ascending (A before B, 2 before 10), 1 descending.
inline constexpr int GRID_SORT_ASCENDING = 0;
inline constexpr int GRID_SORT_DESCENDING = 1;

// The entries of a cell's drop-down list while it is open.
class CKtGridComboList {
public:
    // Appends an entry; returns its index.
    int AddString(const std::string& text);
    // The first entry at or after `start` that begins with `prefix`, ignoring
    // case (the prefix search of a list box); -1 when none.
    int FindString(const std::string& prefix, int start = 0) const;
    // The entry equal to `text`, ignoring case; -1 when none.
    int FindStringExact(const std::string& text, int start = 0) const;
    int GetCount() const { return static_cast<int>(m_items.size()); }
    const std::string& GetText(int index) const;
    void ResetContent() { m_items.clear(); }
    const std::vector<std::string>& Items() const { return m_items; }

private:
    std::vector<std::string> m_items;
};

// Callbacks. The grid comes first; results follow the grid's convention of
// nonzero to accept and 0 to refuse.
using GridValidationFunc = std::function<int(CKtGridCtrl&, int row, int col, std::string& text)>;
using GridSpinCheckFunc = GridValidationFunc;
using GridComboFillFunc =
    std::function<void(CKtGridCtrl&, int row, int col, CKtGridComboList& list)>;
using GridComboSelectionFunc =
    std::function<int(CKtGridCtrl&, int row, int col, int index, const std::string& text)>;
using GridNavigationFunc = std::function<int(CKtGridCtrl&, UINT virtualKey, int row, int col)>;
// After a key has moved the current cell (row and column are the new ones)
// or changed the selection (Ctrl+A): the grid's selection is final here.
using GridKeyDoneFunc = std::function<void(CKtGridCtrl&, UINT virtualKey, int row, int col)>;
using GridLButtonFunc = std::function<int(CKtGridCtrl&, int row, int col, UINT keyFlags, CPoint)>;
using GridLButtonHitFunc = std::function<int(CKtGridCtrl&, int row, int col, int row2, int col2,
                                             CPoint, UINT keyFlags, UINT hitState)>;
using GridVScrollFunc = std::function<int(CKtGridCtrl&, int newTopRow)>;
using GridKillFocusFunc = std::function<void(CKtGridCtrl&, CWnd* newFocus)>;
using GridDeleteUserDataFunc = std::function<void(CKtGridCtrl&, int row, void* userData)>;
// The tool tip of a cell, asked when a front end shows it; empty for none.
using GridToolTipFunc = std::function<std::string(const CKtGridCtrl&, int row, int col)>;

// What a paste (UserPaste) did: the cells whose typed text the validation
// accepted, the cells that take no typing and were passed over, and where a
// refusal stopped it (row 0: it ran to the end).
struct CGridPasteResult {
    int cellsTaken = 0;
    int cellsSkipped = 0;
    int refusedRow = 0;
    int refusedCol = 0;
    bool Stopped() const { return refusedRow != 0; }
};
// A person tried to type into a cell that takes no typing.
using GridEditRefusedFunc = std::function<void(CKtGridCtrl&, int row, int col)>;
using GridPasteDoneFunc = std::function<void(CKtGridCtrl&, const CGridPasteResult&)>;

// A front end's view of one grid. Every notice comes after the change, so a
// view keeps its own row and column counts and updates them here; cells are
// read from the grid directly. While the grid's updates are locked no notices
// arrive; when the lock ends a view that missed changes gets OnGridReset.
class IGridView {
public:
    virtual ~IGridView() = default;
    // Anything may have changed: rows, columns, cells, selection, scrolling.
    virtual void OnGridReset(CKtGridCtrl&) {}
    // Texts or cell kinds in the rectangle changed (row 0 is the heading row).
    virtual void OnCellsChanged(CKtGridCtrl&, int /*row1*/, int /*col1*/, int /*row2*/,
                                int /*col2*/) {}
    virtual void OnRowsInserted(CKtGridCtrl&, int /*first*/, int /*count*/) {}
    virtual void OnRowsRemoved(CKtGridCtrl&, int /*first*/, int /*count*/) {}
    virtual void OnColumnsInserted(CKtGridCtrl&, int /*first*/, int /*count*/) {}
    // Rows were reordered: the row that was at r (1-based) is now at
    // newRowOf[r]; newRowOf[0] is 0.
    virtual void OnRowsMoved(CKtGridCtrl&, const std::vector<int>& /*newRowOf*/) {}
    virtual void OnSelectionChanged(CKtGridCtrl&) {}
    virtual void OnCurrentCellChanged(CKtGridCtrl&) {}
    virtual void OnTopRowChanged(CKtGridCtrl&) {}
    // The in-cell editor opened, closed or its text changed.
    virtual void OnEditorChanged(CKtGridCtrl&) {}
    // Column widths, headings shown, frozen or covered cells changed.
    virtual void OnLayoutChanged(CKtGridCtrl&) {}
};
