#pragma once
// CKtGridCtrl: the grid of every page table. Rows and columns count from 1;
// row 0 holds the headings; row or column -1 means all of them.
//
// The control holds all behaviour and no drawing. Pages set it up and fill it
// through the programmatic operations; a front end (or the headless driver)
// feeds it what the user does through the User* operations, which run the
// page's callbacks in the order a real control runs them, and shows it through
// an IGridView that reads cells directly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "components/grid/GridTypes.h"
#include "suite/dialoglib/Wnd.h"

// How one cell is edited. Every cell carries its own copy; a setting for all
// rows of a column also becomes the column's default for rows added later.
struct CKtGridCellFormat {
    GridCellKind kind = GridCellKind::Edit;
    bool readOnly = false;
    bool ellipsis = false;
    bool comboTyping = true; // a combo cell also takes typed text
    int comboFill = 0;       // 1-based index of the list-fill function, 0 none
    int spinCheck = 0;       // 1-based index of the spin check, 0 none
};

struct CKtGridCell {
    std::string text;
    CKtGridCellFormat format;
    // Brought up to date when the grid hands the cell out (selecting all rows
    // or none touches no cell; see CKtGridCtrl::SyncSelection).
    mutable bool selected = false;
};

struct CKtGridColumn {
    std::string heading;
    int widthPixels = 0;  // 0: not set
    int widthPercent = 0; // 0: not set; a front end sizes by percent when set
    CKtGridCellFormat format;
};

// A joined block of cells, shown as its top-left cell.
struct CKtGridCover {
    int row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    bool Contains(int row, int col) const {
        return row >= row1 && row <= row2 && col >= col1 && col <= col2;
    }
};

// What committing the open editor came to.
enum class GridCommitResult {
    Accepted, // the text is in the cell and the editor is closed
    Refused,  // the validation refused; the editor stays open with the text
    Ignored,  // nothing was committed: no editor, or validation is suspended
};

namespace grid_sort {
class SortKeys;
}

class CKtGridCtrl : public CWnd {
public:
    CKtGridCtrl();
    ~CKtGridCtrl() override;

    WndKind GetKind() const override { return WndKind::GridCtrl; }

    // --- Set-up -----------------------------------------------------------
    // Creates the grid as control nID of pParent (in the rectangle its
    // template reserved). The last argument asks for a border; it is kept for
    // front ends only.
    bool Create(UINT nID, CWnd* pParent, int border = 1);
    CWnd* GetCWnd() { return this; }
    // Appends `count` columns headed by the string IDs firstStringId,
    // firstStringId + 1, ... in the current language.
    void InsertColumns(int count, unsigned firstStringId);
    // Appends a column; returns its number.
    int AddColumn(const std::string& heading, int widthPixels = 0);
    // Removes column `first` and every column after it, with their cells,
    // joined blocks and selection (a page that rebuilds its columns).
    void DeleteColumnsFrom(int first);
    void SetColumnHeading(int col, const std::string& heading);
    void SetColumnWidth(int col, int widthPixels);
    // One percentage per column, from column 1; extra columns keep theirs.
    void SetAllColumnWidthPercentages(const std::vector<int>& percents, int redraw = 1);
    // The person dragged a heading border: every column's width as a
    // percentage of the grid's width (each at least 1), kept from then on.
    // No view notice: the view that reports it shows it already.
    void UserSetColumnWidthPercentages(const std::vector<int>& percents);
    bool ColumnWidthsSetByUser() const { return m_userColumnWidths; }
    std::vector<int> GetColumnWidthPercentages() const;
    void AdjustColumnWidths();
    void NoColumnHeadings();
    bool HasColumnHeadings() const { return m_showHeadings; }
    void SetSingleSelectMode(int on = 1);
    bool IsSingleSelectMode() const { return m_singleSelect; }
    // The first `cols` columns stay in view when scrolling sideways (and the
    // first `rows` rows, not counting the heading row); the separator line's
    // width and colour are for front ends.
    void SetFrozenCols(int cols, int rows = 0, int lineWidth = 0, int lineColour = 0);
    int GetFrozenCols() const { return m_frozenCols; }
    int GetFrozenRows() const { return m_frozenRows; }
    // Joins the block of cells into one, shown and clicked as its top-left
    // cell. Refused (false) for a block outside the grid or overlapping a
    // block joined before; a single cell removes the block it starts.
    bool SetCoveredCellsRowCol(int row1, int col1, int row2, int col2);
    // The top-left cell of the block holding (row, col), or the cell itself.
    void GetCoveringCell(int& row, int& col) const;
    bool IsCoveredCell(int row, int col) const; // part of a block, not its top-left
    const std::vector<CKtGridCover>& GetCovers() const { return m_covers; }

    // --- Cell kinds ------------------------------------------------------
    void ItemEditReadOnly(int row, int col, int on = 1);
    void ItemEditStaticControl(int row, int col, int on = 1);
    void ItemEditControl(int row, int col);
    void ItemEditSpinControl(GridSpinCheckFunc check, int row, int col);
    // typing: 1 lets the user type any text, 0 allows only a choice from the list.
    void ItemEditComboBox(GridComboFillFunc fill, int row, int col, int typing);
    void SetEllipsisCells(int row, int col, int on = 1);
    // The cell's format (a default one outside the grid).
    const CKtGridCellFormat& GetCellFormat(int row, int col) const;
    // Whether the user may type into / choose in the cell.
    bool IsCellEditable(int row, int col) const;

    // --- Content ----------------------------------------------------------
    // Inserts an empty row before `row` (-1 or past the last: appends);
    // returns its number.
    int AddRow(int row = -1);
    // Deletes rows first..last (-1, -1: all); the delete-user-data callback
    // runs for each row that has data. Returns the number deleted.
    int DeleteRows(int first, int last);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    // Makes room for `rows` rows without adding any, so that a fill which
    // appends its rows as it goes neither copies the grid nor passes over
    // every cell twice (once to create it, once to set it).
    void ReserveRowStorage(int rows);
    int GetColCount() const { return static_cast<int>(m_columns.size()); }
    // Sets the text of a cell (row 0: the heading). -1 appends a row; a row
    // past the last adds rows up to it. Returns the row, or -1 when the cell
    // cannot exist (a column outside the grid, a row below -1).
    int SetItem(const std::string& text, int row, int col);
    // The cell, or null outside the grid (row 0 has no cells: see headings).
    const CKtGridCell* GetItem(int row, int col) const;
    // The stored text; row 0 gives the heading; empty outside the grid.
    const std::string& GetItemString(int row, int col) const;
    // The text of the open editor when it is on that cell, else empty.
    std::string GetItemEditString(int row, int col) const;
    // The first row after startAfterRow whose cell in `col` (-1: any column)
    // holds `text`: whole text unless `partial` (then the text only has to
    // begin with it), with case unless matchCase is 0. -1 when absent.
    int FindString(const std::string& text, int col, int startAfterRow = 0, int partial = 0,
                   int matchCase = 1) const;
    bool SetItemUserData(int row, void* data);
    void* GetItemUserData(int row) const;
    // Asks the processor for the row's cells ahead of a pass that writes
    // every row (a refill): once rows are sorted their cells lie anywhere.
    void PrefetchRowCells(int row) const;
    // A number that moves whenever the row's cells change: a text set to
    // another, a format, a joined block, a column added or removed, its user
    // data. No two rows of the grid ever share one, so a page that kept a
    // row's stamp knows the row is the one it filled and as it left it.
    // 0 outside the grid.
    uint64_t GetRowStamp(int row) const {
        return row < 1 || row > GetRowCount() ? 0 : RowAt(row).stamp;
    }
    // Changes whenever rows are added, removed or reordered or a row's user
    // data is set, so that an index built over the rows knows when it is stale.
    uint64_t GetRowsGeneration() const { return m_rowsGeneration; }
    // When the last change to the rows was a sort, the order it left them
    // in (row order[k] + 1 became row k + 1; the generation before it was one
    // less), so that an index over the rows can follow it without looking
    // at them again. Null once anything else changed the rows.
    const std::vector<uint32_t>* GetLastSortOrder() const {
        return m_rowsGeneration == m_lastSortGeneration ? &m_lastSortOrder : nullptr;
    }

    // --- Selection, current cell, scrolling -------------------------------
    void SelectAllItems(int on = 1);
    // col -1 selects the whole row; row -1 every row.
    void SetItemSelected(int row, int col, int on = 1);
    void SetItemRangeSelected(int row1, int col1, int row2, int col2, int on = 1);
    // col -1: whether any cell of the row is selected.
    bool IsItemSelected(int row, int col) const;
    // Fills `rows` with the selected rows in ascending order and returns their
    // count. anyCell 1: a row counts when any of its cells is selected, 0: only
    // when all are. replace 0 appends to what `rows` held.
    int GetSelectedRows(std::vector<int>& rows, int anyCell = 1, int replace = 1) const;
    int GetSelectedRowCount() const { return m_selectedRowCount; }
    bool SetCurrentCell(int row, int col);
    // False (and 0, 0) when no cell is current.
    bool GetCurrentCell(int& row, int& col) const;
    int GetTopRow() const { return m_topRow; }
    void SetTopRow(int row);
    void ScrollItemIntoView(int row, int col = -1);
    // Rows a page of the grid shows. It follows the window's height (rows of
    // kRowHeight pixels below the heading row); a front end that lays rows
    // out differently sets it from what it shows.
    static constexpr int kRowHeight = 20;
    void SetVisibleRowCount(int rows);
    int GetVisibleRowCount() const { return m_visibleRows; }
    // First scrollable column shown beside the frozen ones.
    int GetLeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);

    // --- Painting ----------------------------------------------------------
    // 1 stops views from following changes until it is called with 0 (or
    // with the state it returned); returns the previous state.
    int LockUpdate(int on);
    bool IsUpdateLocked() const { return m_updateLocked; }
    // The grid lock is on in normal use; pages switch it off while they refill
    // the grid and on again afterwards. While it is off views are not told.
    void SetGridLock(int on);
    bool GetGridLock() const { return m_gridLock; }
    void Redraw();
    void RedrawRowCol(int row, int col);

    // --- Sorting ----------------------------------------------------------
    void ClearSortInfoArray() { m_sortKeys.clear(); }
    // Adds a key after those set before. blanksLast 1 puts rows whose key
    // text is empty after all others, whatever the order.
    void SetSortInfoArrayKey(int col, int sortType, int order, int blanksLast = 0);
    // Stable sort of all rows by the keys; rows take their texts, formats,
    // selection and user data along, and the current cell follows its row.
    void MultiKeySortItems();
    // Puts the rows in the order given, as a sort would (row order[k] + 1
    // becomes row k + 1), for a page that orders rows by what their user data
    // holds. An order that is no arrangement of all rows is ignored.
    void ReorderRows(std::vector<uint32_t> order);
    // The first key of the last sort (a front end's sort arrow); false
    // before any sort.
    bool GetSortedColumn(int& col, int& order) const {
        col = m_sortedColumn;
        order = m_sortedOrder;
        return m_sortedColumn > 0 && m_sortedColumn <= GetColCount();
    }

    // While on, committing an editor neither validates nor commits. Pages
    // bracket message boxes shown from callbacks with it.
    void IgnoreValidation(int on);
    bool IsIgnoringValidation() const { return m_ignoreValidation; }

    // --- Callbacks -------------------------------------------------------
    void SetValidationFunc(GridValidationFunc f) { m_validate = std::move(f); }
    void SetComboSelectionFunc(GridComboSelectionFunc f) { m_comboSelection = std::move(f); }
    // enable 0 keeps the function but stops calling it.
    void SetNavigationFunc(GridNavigationFunc f, int enable = 1);
    // Called after every key move and key selection, once the grid has moved:
    // the place for a page to count the selection the move left.
    void SetKeyDoneFunc(GridKeyDoneFunc f) { m_keyDone = std::move(f); }
    // Called when a paste has ended, with what it did.
    void SetPasteDoneFunc(GridPasteDoneFunc f) { m_pasteDone = std::move(f); }
    // Called when UserBeginEdit is refused because the cell takes no typing.
    void SetEditRefusedFunc(GridEditRefusedFunc f) { m_editRefused = std::move(f); }
    void SetLButtonDownFunc(GridLButtonFunc f) { m_lButtonDown = std::move(f); }
    void SetLButtonClickedFunc(GridLButtonFunc f) { m_lButtonClicked = std::move(f); }
    void SetLButtonHitFunc(GridLButtonHitFunc f) { m_lButtonHit = std::move(f); }
    void SetVScrollFunc(GridVScrollFunc f) { m_vScroll = std::move(f); }
    void SetOnKillFocusFunc(GridKillFocusFunc f) { m_killFocus = std::move(f); }
    void SetDeleteUserDataFunc(GridDeleteUserDataFunc f) { m_deleteUserData = std::move(f); }
    void SetToolTipFunc(GridToolTipFunc f) { m_toolTip = std::move(f); }
    // The cell's tool tip from the tool-tip function; empty without one.
    std::string GetItemToolTip(int row, int col) const {
        return m_toolTip && ValidCell(row, col) ? m_toolTip(*this, row, col) : std::string();
    }

    // --- The in-cell editor -------------------------------------------------
    bool IsEditing() const { return m_editor.open; }
    bool GetEditCell(int& row, int& col) const;
    const std::string& GetEditText() const { return m_editor.text; }
    // Replaces the open editor's text (a page completing what the user types).
    bool SetItemEditString(const std::string& text);
    bool IsComboListOpen() const { return m_editor.open && m_editor.listOpen; }
    const CKtGridComboList& GetComboList() const { return m_editor.list; }

    // --- What the user does -------------------------------------------------
    // A left click (or, with MK_RBUTTON in keyFlags, a right click) on a cell;
    // row 0 is the heading. Runs left-button down, commits an editor open on
    // another cell, left-button hit, the grid's own selection, left-button
    // clicked; a callback answering 0 ends the click there. Returns whether
    // the click went through to the end.
    bool UserClick(int row, int col, UINT keyFlags);
    // A press on one cell and a release on another: selects the rows between.
    bool UserDrag(int row1, int col1, int row2, int col2, UINT keyFlags);
    // Opens the editor on the cell (making it current, selection unchanged),
    // after committing an editor open elsewhere. False when the cell takes no
    // typing or the other editor's commit was refused.
    bool UserBeginEdit(int row, int col);
    // Replaces the editor's text, as typing over a selected text would.
    bool UserTypeText(const std::string& text);
    // Runs the validation and, when it accepts, stores the (possibly
    // rewritten) text.
    GridCommitResult UserCommitEdit();
    // Closes the editor without validation; the cell keeps its stored text.
    void UserCancelEdit();
    // Steps the spin editor's number by delta and runs the spin check; the
    // editor shows the text as the check leaves it. Returns the check's answer.
    int UserSpin(int delta);
    // Opens the cell's drop-down list (filled by its list-fill function).
    bool UserOpenComboList(int row, int col);
    // Chooses entry `index` of the open list: the combo-selection callback
    // decides; accepted, the cell takes the entry's text. The list and editor
    // close either way. Returns whether it was accepted.
    bool UserChooseComboItem(int index);
    // A key press: Escape abandons an open editor; Enter, Tab, the arrows,
    // Page Up/Down and Home/End (first and last row) commit it first, then
    // ask the navigation callback and move the current cell, selecting its
    // row alone, or with MK_SHIFT in keyFlags the rows from the anchor to it
    // (Up, Down, the page keys, Home, End). The key-done callback follows.
    // Returns whether the current cell moved.
    bool UserKey(UINT virtualKey, UINT keyFlags = 0);
    // Ctrl+A: commits an open editor and selects every row (not in
    // single-select mode); the key-done callback follows with the key 'A'.
    bool UserSelectAll();
    // "Select nets of this class" of the context menu: selects every row whose
    // cell in `col` holds the text of that cell in `row` (not in single-select
    // mode); the key-done callback follows with the key 'K'.
    bool UserSelectMatchingRows(int row, int col);
    // Scrolls so that `topRow` is first and tells the vertical-scroll callback.
    void UserScroll(int topRow);

    // --- Clipboard (GridClipboard.cpp) ----------------------------------------
    // Ctrl+C: the selected rows' cells as shown, a line per row with tabs
    // between the cells; when whole rows are selected the headings (without
    // their edge blanks) come first. Empty when nothing is selected.
    std::string CopySelectionText() const;
    // Ctrl+V: tab-separated text typed into the cells from the current cell
    // on, each cell committed through the validation exactly as if typed, in
    // row order; a refusal stops there and what was taken before stays. One
    // value is one edit (the page applies it to its selection); a block
    // selects each of its target rows alone for that row's cells (the
    // key-done callback hears 'V' for each), then restores the selection.
    // A heading line as copied is passed over. Cells that take no typing are
    // skipped. The paste-done callback follows.
    CGridPasteResult UserPaste(const std::string& text);

    // Where a cell is drawn, in the grid's own pixels (for the point passed
    // with clicks).
    CPoint CellPoint(int row, int col) const;

    // --- Views ------------------------------------------------------------
    void AddGridView(IGridView* view);
    void RemoveGridView(IGridView* view);
    const std::vector<CKtGridColumn>& GetColumns() const { return m_columns; }

protected:
    void OnKillFocus(CWnd* pNewWnd) override;
    void OnSize(int cx, int cy) override;

private:
    // A row's cells live in the column stores at the row's slot; rows move
    // (sorts, inserts) by moving this small record, never their cells.
    struct Row {
        uint32_t slot = 0;
        void* userData = nullptr;
        uint64_t stamp = 0; // see GetRowStamp
        // The selection epoch the row's cells were last brought up to; an
        // older row has the selection the current epoch began with.
        mutable uint32_t selectionEpoch = 0;
        mutable int selectedCells = 0;
    };
    struct SortKey {
        int col = 0;
        int type = 0;
        int order = 0;
        bool blanksLast = false;
    };
    struct Editor {
        bool open = false;
        int row = 0, col = 0;
        std::string text;
        bool listOpen = false;
        CKtGridComboList list;
    };

    bool ValidCell(int row, int col) const;
    // The user's action gives the grid the focus; false when that destroyed it.
    bool TakeFocus();
    Row& RowAt(int row) { return m_rows[static_cast<size_t>(row - 1)]; }
    const Row& RowAt(int row) const { return m_rows[static_cast<size_t>(row - 1)]; }
    // A row with a slot of empty cells in the columns' formats.
    Row NewRow();
    void TouchRow(Row& r) { r.stamp = ++m_lastRowStamp; }
    void TouchRows(int first, int last);
    void ReleaseSlot(uint32_t slot);
    CKtGridCell& CellAt(const Row& r, int col) {
        return m_cellColumns[static_cast<size_t>(col - 1)][r.slot];
    }
    const CKtGridCell& CellAt(const Row& r, int col) const {
        return m_cellColumns[static_cast<size_t>(col - 1)][r.slot];
    }
    // Puts the rows in the order given: row order[k] + 1 becomes row k + 1.
    void PermuteRows(const std::vector<uint32_t>& order);
    void EnsureRows(int count);
    // Selecting all rows or none starts a new selection epoch instead of
    // visiting every cell; a row catches up when it is next read or changed.
    void StartSelectionEpoch(bool allSelected);
    void SyncSelection(const Row& r) const;
    int SelectedCellsOf(const Row& r) const;
    void SetCellSelected(Row& r, int col, bool on);
    void ClearSelection();
    void SelectRowRange(int row1, int row2);
    void ForCells(int row, int col, const std::function<void(CKtGridCellFormat&)>& change);
    void ClampTopRow();
    int MaxTopRow() const;
    // Moves the top row for a user action and tells the scroll callback.
    void ScrollByUser(int topRow);
    void ShiftForInsert(int row);
    void ShiftForDelete(int first, int last);
    void CloseEditor();
    bool CommitEditorElsewhere(int row, int col);
    bool MoveTarget(UINT vk, int& row, int& col) const;
    // An editor open when a key acts is committed (an open list closes);
    // false when the commit was refused.
    bool CommitEditorForKey();
    // Types one pasted value into a cell: 1 taken, 0 skipped, -1 refused.
    int PasteCell(int row, int col, const std::string& text);
    // Makes the rows the selection (the current cell on `row`, `col`) and
    // lets the key-done callback count it.
    void SelectForPaste(const std::vector<int>& rows, int row, int col);
    void UserSelectRows(int row1, int row2, UINT keyFlags);

    // Notices to views, held back while updates are locked.
    bool Suppressed() const { return m_updateLocked || !m_gridLock; }
    // Cheap when nobody would hear: filling a large grid with no view, or
    // with views held off, builds no notice at all.
    template <class Notice> void Notify(Notice&& notice) {
        if (m_views.empty()) {
            return;
        }
        if (Suppressed()) {
            m_missedChanges = true;
            return;
        }
        TellViews(notice);
    }
    void TellViews(const std::function<void(IGridView&)>& notice);
    void NotifyCells(int row1, int col1, int row2, int col2);
    void EndSuppression();

    std::vector<CKtGridColumn> m_columns;
    std::vector<Row> m_rows;
    // Cells column by column, each column indexed by slot: a pass over the
    // cells in slot order (the sort keys) reads contiguous blocks whatever
    // order sorts have put the rows in, and a sort moves no cell at all.
    std::vector<std::vector<CKtGridCell>> m_cellColumns;
    std::vector<uint32_t> m_freeSlots;                   // slots of deleted rows, for reuse
    uint32_t m_slotCount = 0;                            // slots each column store holds
    std::vector<uint32_t> m_sortSlots;                   // the rows' slots, for each sort
    std::vector<Row> m_spareRows;                        // likewise
    std::unique_ptr<grid_sort::SortKeys> m_sortKeyBytes; // kept from sort to sort
    std::vector<CKtGridCover> m_covers;
    // The blocks of each row as a chain of links (row - 1 -> first link, -1
    // for none), so that the cover of a cell is found among its row's few
    // blocks, in arrays walked in row order as fills and paints go; rebuilt
    // on first use after blocks moved or went away.
    struct CoverLink {
        std::uint32_t cover;
        std::int32_t next;
    };
    mutable std::vector<std::int32_t> m_coverHeadOfRow;
    mutable std::vector<CoverLink> m_coverLinks;
    mutable bool m_coverIndexStale = false;
    const CKtGridCover* FindCover(int row, int col) const;
    void IndexCover(std::uint32_t index) const;
    std::vector<GridComboFillFunc> m_comboFills;
    std::vector<GridSpinCheckFunc> m_spinChecks;
    std::vector<SortKey> m_sortKeys;
    bool m_userColumnWidths = false;
    int m_sortedColumn = 0;
    int m_sortedOrder = 0;
    std::vector<IGridView*> m_views;
    Editor m_editor;

    bool m_showHeadings = true;
    bool m_singleSelect = false;
    int m_frozenCols = 0;
    int m_frozenRows = 0;
    int m_selectedRowCount = 0; // rows with at least one selected cell
    uint32_t m_selectionEpoch = 0;
    uint64_t m_rowsGeneration = 1;
    uint64_t m_lastRowStamp = 0;
    uint64_t m_lastSortGeneration = 0; // the rows generation the last sort made
    std::vector<uint32_t> m_lastSortOrder;
    bool m_epochSelectsAll = false; // what rows from before the epoch have
    int m_currentRow = 0, m_currentCol = 0;
    int m_anchorRow = 0; // where a Shift-click range starts
    int m_topRow = 1;
    int m_leftCol = 1;
    int m_visibleRows = 20;
    bool m_updateLocked = false;
    bool m_gridLock = true;
    bool m_missedChanges = false;
    bool m_ignoreValidation = false;
    bool m_inValidation = false;
    bool m_navigationEnabled = true;

    GridValidationFunc m_validate;
    GridComboSelectionFunc m_comboSelection;
    GridNavigationFunc m_navigate;
    GridKeyDoneFunc m_keyDone;
    GridPasteDoneFunc m_pasteDone;
    GridEditRefusedFunc m_editRefused;
    GridLButtonFunc m_lButtonDown;
    GridLButtonFunc m_lButtonClicked;
    GridLButtonHitFunc m_lButtonHit;
    GridVScrollFunc m_vScroll;
    GridKillFocusFunc m_killFocus;
    GridDeleteUserDataFunc m_deleteUserData;
    GridToolTipFunc m_toolTip;
};
