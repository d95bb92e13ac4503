// CKtGridCtrl through Qt's model/view: a QAbstractTableModel that reads the
// grid's cells where they are (no copy; data() is one lookup, QtGridParts.h),
// a QTableView that hands every click, key and scroll to the grid's user
// operations (so the page's callbacks run in the grid's own order, as under
// the headless driver), and a delegate that draws each cell kind and builds
// its editor (QtGridDelegate.cpp).
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include "frontends/qt/QtBinding.h"
#include "frontends/qt/QtGridParts.h"
#include "platform/Resources.h"

namespace qtfrontend {

namespace {

// The context menu's entries (string table).
constexpr UINT kIdsMenuCopy = 10227;
constexpr UINT kIdsMenuPaste = 10228;
constexpr UINT kIdsMenuSelectAll = 10229;
constexpr UINT kIdsMenuSelectClass = 10230;

QString Text(UINT id) {
    return QString::fromStdString(platform::LoadString(id));
}

void CopyToClipboard(const CKtGridCtrl& g) {
    const std::string text = g.CopySelectionText();
    // With nothing to copy, the clipboard keeps what it held.
    if (!text.empty()) {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
}

void PasteFromClipboard(CKtGridCtrl& g) {
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard without text, such as one holding an image, gives an empty string and the grid
    // is not asked.
    if (!text.isEmpty()) {
        g.UserPaste(text.toStdString());
    }
}

// --- The view ------------------------------------------------------------------------

class CGridTable : public QTableView {
public:
    // Qt's own selection, editing, Tab navigation and automatic scrolling are switched off. The
    // grid holds that state, and a second copy in the view would drift from it.
    CGridTable(QWidget* parent, HWND hwnd) : QTableView(parent), m_hwnd(hwnd) {
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Scrolling by item makes the vertical bar's value a row index; the binding relies on this
        // when it turns the value into the grid's top row by adding 1.
        setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
        setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        setAutoScroll(false);
        setTabKeyNavigation(false);
        setWordWrap(false);
        setShowGrid(false);
        setCornerButtonEnabled(false);
        setFocusPolicy(Qt::StrongFocus);
        // Rows keep one common height, which OnResized divides by to count the visible rows.
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        horizontalHeader()->setHighlightSections(false);
        horizontalHeader()->setSectionsClickable(true);
        horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        horizontalHeader()->setStretchLastSection(false);
        horizontalHeader()->setMinimumSectionSize(12);
        horizontalHeader()->setTextElideMode(Qt::ElideRight);
    }
    // Set by OnTopRowChanged around its setValue(), so that the bar's signal is not taken for
    // scrolling by the user.
    bool m_scrolling = false; // the program moves the scroll bar

    // (row, col) of the grid at a point of the viewport; false outside cells.
    bool CellAt(const QPoint& pos, int& row, int& col) const {
        const QModelIndex index = indexAt(pos);
        if (!index.isValid()) {
            return false;
        }
        // The model counts from 0 and the grid from 1, with row 0 for the headings: model row 4 is
        // grid row 5.
        row = index.row() + 1;
        col = index.column() + 1;
        if (const CKtGridCtrl* g = GridOf(m_hwnd)) {
            // Inside a merged area the position is replaced by that of the covering cell, so a
            // click on any part of it addresses one cell.
            g->GetCoveringCell(row, col);
        }
        return true;
    }

protected:
    // The press is only remembered. Whether it is a click or a drag is known on release, and the
    // grid is told then. The base class is not called, so Qt starts no action of its own.
    void mousePressEvent(QMouseEvent* event) override {
        setFocus(Qt::MouseFocusReason);
        m_pressed = CellAt(event->position().toPoint(), m_pressRow, m_pressCol);
    }
    // Left empty so that Qt does not act on the movement; a drag is worked out from the press and
    // release cells.
    void mouseMoveEvent(QMouseEvent*) override {}
    // The right button's click has reached the grid already (changing
    // nothing); the menu acts through the grid's user operations.
    void contextMenuEvent(QContextMenuEvent* event) override {
        CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            return;
        }
        int row = 0, col = 0;
        // The scroll area hands the viewport's event on in viewport coordinates.
        const bool onCell = CellAt(event->pos(), row, col);
        QMenu* menu = BuildContextMenu(*g, onCell ? row : 0);
        menu->popup(event->globalPos());
    }

public:
    // The menu for a click on `row` (0: no row); deleted when it closes. The
    // actions check the grid again, which may have gone meanwhile.
    QMenu* BuildContextMenu(CKtGridCtrl& g, int row) {
        auto* menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const HWND hwnd = m_hwnd;
        QAction* copy = menu->addAction(Text(kIdsMenuCopy), [hwnd] {
            if (CKtGridCtrl* grid = GridOf(hwnd)) {
                CopyToClipboard(*grid);
            }
        });
        // Whether an entry is enabled is settled when the menu is built; the grid itself is looked
        // up again when the entry is chosen.
        copy->setEnabled(g.GetSelectedRowCount() > 0);
        QAction* paste = menu->addAction(Text(kIdsMenuPaste), [hwnd] {
            if (CKtGridCtrl* grid = GridOf(hwnd)) {
                PasteFromClipboard(*grid);
            }
        });
        int current = 0, currentCol = 0;
        paste->setEnabled(g.GetCurrentCell(current, currentCol) &&
                          !QGuiApplication::clipboard()->text().isEmpty());
        menu->addSeparator();
        QAction* all = menu->addAction(Text(kIdsMenuSelectAll), [hwnd] {
            if (CKtGridCtrl* grid = GridOf(hwnd)) {
                grid->UserSelectAll();
            }
        });
        all->setEnabled(!g.IsSingleSelectMode() && g.GetRowCount() > 0);
        QAction* sameClass = menu->addAction(Text(kIdsMenuSelectClass), [hwnd, row] {
            if (CKtGridCtrl* grid = GridOf(hwnd)) {
                grid->UserSelectMatchingRows(row, 1);
            }
        });
        // Needs a cell's row to compare with, so a click outside the cells, passed as 0, disables
        // it, as does a grid that allows a single selected row.
        sameClass->setEnabled(row > 0 && !g.IsSingleSelectMode());
        return menu;
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        CKtGridCtrl* g = GridOf(m_hwnd);
        // m_pressed is false when the press missed the cells and after a double click, so the
        // second release of a double click is not reported as another click.
        if (!g || !m_pressed) {
            return;
        }
        m_pressed = false;
        int row = 0, col = 0;
        const UINT flags = KeyFlagsOf(event->modifiers(), event->button());
        const QPoint at = event->position().toPoint();
        // A release on another cell is a drag. A release outside the cells fails CellAt and falls
        // through, counting as a click on the pressed cell.
        if (CellAt(at, row, col) && (row != m_pressRow || col != m_pressCol)) {
            g->UserDrag(m_pressRow, m_pressCol, row, col, flags);
            return;
        }
        const HWND self = m_hwnd;
        // UserClick may run page code that destroys the grid, and this widget with it. The handle
        // is therefore copied beforehand and checked before g is used again. A refused click, or
        // one with a modifier, also stops here.
        if (!g->UserClick(m_pressRow, m_pressCol, flags) || flags != 0 || !GridOf(self)) {
            return;
        }
        // A plain click on a combo cell's arrow opens its list at once.
        if (m_pressRow > 0 && OnComboArrow(*g, m_pressRow, m_pressCol, at)) {
            g->UserOpenComboList(m_pressRow, m_pressCol);
        }
    }
    // Where the delegate draws the arrow: the cell's right end, a square at
    // most 14 pixels wide.
    bool OnComboArrow(const CKtGridCtrl& g, int row, int col, const QPoint& at) const {
        const CKtGridCellFormat& format = g.GetCellFormat(row, col);
        if (format.kind != GridCellKind::Combo || !g.IsCellEditable(row, col)) {
            return false;
        }
        const QRect r = visualRect(model()->index(row - 1, col - 1));
        const int w = std::min(r.height(), 14);
        // For a cell 20 pixels high whose right edge is at x = 199, the width is 14 and the arrow
        // takes x from 186 to 199.
        return at.x() > r.right() - w && r.contains(at);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // The first press and release were the click; this one opens the editor.
        m_pressed = false;
        CKtGridCtrl* g = GridOf(m_hwnd);
        int row = 0, col = 0;
        if (!g || !CellAt(event->position().toPoint(), row, col)) {
            return;
        }
        // A cell that takes no typing refuses in the grid, which tells the page.
        BeginEdit(*g, row, col, {});
    }
    // Tab has to be caught here: QWidget::event() uses it to move the focus to another widget
    // before keyPressEvent would see it.
    bool event(QEvent* event) override {
        // Tab moves between cells while the grid has the focus.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                if (CKtGridCtrl* g = GridOf(m_hwnd)) {
                    g->UserKey(VK_TAB);
                }
                // The key counts as handled even when the grid is gone, so the focus stays put.
                return true;
            }
        }
        return QTableView::event(event);
    }
    // The order matters: navigation keys first, then the clipboard shortcuts, then F2, and typing
    // last, so that a key with a meaning of its own does not start an edit.
    void keyPressEvent(QKeyEvent* event) override {
        CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            event->ignore();
            return;
        }
        // Stays 0 for a key that is not in the list below, which sends it on to the later tests.
        UINT vk = 0;
        switch (event->key()) {
        case Qt::Key_Up:
            vk = VK_UP;
            break;
        case Qt::Key_Down:
            vk = VK_DOWN;
            break;
        case Qt::Key_Left:
            vk = VK_LEFT;
            break;
        case Qt::Key_Right:
            vk = VK_RIGHT;
            break;
        case Qt::Key_PageUp:
            vk = VK_PRIOR;
            break;
        case Qt::Key_PageDown:
            vk = VK_NEXT;
            break;
        case Qt::Key_Home:
            vk = VK_HOME;
            break;
        case Qt::Key_End:
            vk = VK_END;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            vk = VK_RETURN;
            break;
        case Qt::Key_Delete:
            vk = VK_DELETE;
            break;
        default:
            break;
        }
        if (vk) {
            // Of the modifiers, Shift alone is passed on, for extending the selection; Ctrl does
            // not reach the grid with these keys.
            g->UserKey(vk, KeyFlagsOf(event->modifiers()) & MK_SHIFT);
            return;
        }
        if (event->matches(QKeySequence::SelectAll)) {
            g->UserSelectAll();
            return;
        }
        if (event->matches(QKeySequence::Copy)) {
            CopyToClipboard(*g);
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            PasteFromClipboard(*g);
            return;
        }
        int row = 0, col = 0;
        // F2 opens the editor on the existing content, hence the empty typed text.
        if (event->key() == Qt::Key_F2 && g->GetCurrentCell(row, col) &&
            g->IsCellEditable(row, col)) {
            BeginEdit(*g, row, col, {});
            return;
        }
        // Typing on the current cell starts editing it with what was typed.
        const QString text = event->text();
        // isPrint() rules out keys such as Backspace, whose text is a control character. Ctrl and
        // Alt combinations are left for shortcuts.
        if (!text.isEmpty() && text.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
            g->GetCurrentCell(row, col) && g->IsCellEditable(row, col)) {
            BeginEdit(*g, row, col, text);
            return;
        }
        event->ignore(); // Escape and the rest go to the dialog
    }
    void resizeEvent(QResizeEvent* event) override {
        QTableView::resizeEvent(event);
        // Placing the bar can shrink the viewport, so it comes before the callback, which counts
        // rows and sizes columns from the final viewport.
        PlaceColumnBar();
        if (m_onResize) {
            m_onResize();
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        // Sideways (or Shift with the wheel) moves the columns beside the
        // frozen ones a column at a time.
        const QPoint delta = event->angleDelta();
        const int sideways = delta.x() != 0                             ? delta.x()
                             : (event->modifiers() & Qt::ShiftModifier) ? delta.y()
                                                                        : 0;
        if (m_columnBar && m_columnBar->isVisible() && sideways != 0) {
            // One wheel event moves one column whatever its size: a delta of 120 lowers the value
            // by 1, and -120 raises it by 1. The bar's signal then sets the grid's left column.
            m_columnBar->setValue(m_columnBar->value() + (sideways > 0 ? -1 : 1));
            return;
        }
        QTableView::wheelEvent(event);
    }

public:
    // Set by the binding after construction; the view can be resized before that, hence the test
    // in resizeEvent.
    std::function<void()> m_onResize;

    // With frozen columns the view scrolls sideways by whole columns: this bar
    // names the first column shown beside the frozen ones (the grid's left
    // column); the columns before it are hidden.
    QScrollBar* ColumnBar() {
        // Made on first use, so a grid that never froze a column has none. Its parent is the table
        // and not the viewport, because it lies in the margin below the viewport.
        if (!m_columnBar) {
            m_columnBar = new QScrollBar(Qt::Horizontal, this);
            m_columnBar->hide();
        }
        return m_columnBar;
    }
    void PlaceColumnBar() {
        if (!m_columnBar) {
            return;
        }
        const int h = m_columnBar->sizeHint().height();
        // A range of one value means there is nothing to scroll; the bar is then hidden and its
        // margin given back.
        const bool shown = m_columnBar->maximum() > m_columnBar->minimum();
        // Must come before the viewport's geometry is read, as the margin changes it. A viewport
        // 300 pixels high with a bar of 16 becomes 284 high, and the bar fills the strip beneath.
        setViewportMargins(0, 0, 0, shown ? h : 0);
        const QRect area = viewport()->geometry();
        m_columnBar->setGeometry(area.left(), area.bottom() + 1, area.width(), h);
        m_columnBar->setVisible(shown);
    }

    // Opens the editor at the cell and then types the text that started the edit, if there is any.
    // Double click, F2 and plain typing all come through here; the first two pass no text.
    void BeginEdit(CKtGridCtrl& g, int row, int col, const QString& typed) {
        const HWND self = m_hwnd;
        const CKtGridCellFormat& format = g.GetCellFormat(row, col);
        if (format.kind == GridCellKind::Combo && !format.comboTyping) {
            // A choice-only cell opens its list; there is nothing to type.
            g.UserOpenComboList(row, col);
            return;
        }
        // The grid may refuse the edit; the typed text is then dropped.
        if (!g.UserBeginEdit(row, col)) {
            return;
        }
        // The handle is checked and the format read again because starting an edit can run page
        // code that closes the grid or changes the cell. Text goes to ordinary cells and to combo
        // cells that allow typing.
        if (!typed.isEmpty() && GridOf(self) &&
            g.GetCellFormat(row, col).kind != GridCellKind::Combo) {
            g.UserTypeText(typed.toStdString());
        } else if (!typed.isEmpty() && GridOf(self) && g.GetCellFormat(row, col).comboTyping) {
            g.UserTypeText(typed.toStdString());
        }
    }

private:
    HWND m_hwnd;
    QScrollBar* m_columnBar = nullptr;
    // The press position below is meaningful only while this is set.
    bool m_pressed = false;
    int m_pressRow = 0;
    int m_pressCol = 0;
};

// --- The binding -----------------------------------------------------------------------

class CGridBinding : public CBinding, public IGridView {
public:
    CGridBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        // The model and the delegate are given the table as parent and are deleted with it, so the
        // raw pointers to them are good for as long as m_table is set.
        m_table = new CGridTable(parent, wnd.GetSafeHwnd());
        m_model = new CGridModel(wnd.GetSafeHwnd(), m_table);
        m_delegate = NewGridDelegate(wnd.GetSafeHwnd(), m_table);
        m_table->setModel(m_model);
        m_table->setItemDelegate(m_delegate);
        SetWidget(m_table);
        // The font's height plus 6 pixels: a 15-pixel font gives rows of 21. The minimum is set to
        // the same value so that the style's own minimum does not interfere.
        const int rowHeight = m_table->fontMetrics().height() + 6;
        m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
        m_table->verticalHeader()->setMinimumSectionSize(rowHeight);
        m_table->m_onResize = [this] { OnResized(); };
        QObject::connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, m_table,
                         [this](int value) {
                             CKtGridCtrl* g = Grid();
                             // The bar counts from 0 and the top row from 1, so value 9 stands for
                             // row 10. A value that matches the grid's top row already needs no
                             // scroll.
                             if (!g || m_table->m_scrolling || value + 1 == g->GetTopRow()) {
                                 return;
                             }
                             g->UserScroll(value + 1);
                         });
        QObject::connect(m_table->horizontalHeader(), &QHeaderView::sectionClicked, m_table,
                         [this](int section) {
                             if (CKtGridCtrl* g = Grid()) {
                                 // Row 0 is the heading row. The signal carries no modifiers, so
                                 // they are read from the application, for example for a Shift
                                 // click.
                                 g->UserClick(0, section + 1,
                                              KeyFlagsOf(QApplication::keyboardModifiers()));
                             }
                         });
        // A heading border dragged by the person: the grid keeps the widths
        // as percentages, and the dialog stores them when it closes.
        QObject::connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table,
                         [this](int, int, int) {
                             CKtGridCtrl* g = Grid();
                             // ShowWidths resizes sections too; storing those widths would turn a
                             // size fitted to the window or a heading into one chosen by the user.
                             if (!g || m_applyingWidths) {
                                 return;
                             }
                             // The floor keeps the division below from meeting 0 when the view has
                             // no size yet.
                             const int room = std::max(40, m_table->viewport()->width());
                             std::vector<int> percents;
                             for (int c = 0; c < m_model->columnCount(); ++c) {
                                 // Rounded to the nearest percent: 127 pixels of 400 give (12700 +
                                 // 200) / 400 = 32. The least is 1, because ShowWidths takes 0 to
                                 // mean that no percentage is set.
                                 percents.push_back(std::max(
                                     1, (m_table->columnWidth(c) * 100 + room / 2) / room));
                             }
                             g->UserSetColumnWidthPercentages(percents);
                         });
        // Registration comes last, when the table, model and delegate that the callbacks use are
        // in place.
        static_cast<CKtGridCtrl&>(wnd).AddGridView(this);
        m_attached = true;
    }
    ~CGridBinding() override { Detach(); }
    // Can be called more than once: the flag limits the removal to the first call, and a grid that
    // is already gone is skipped. The destructor relies on this.
    void Detach() override {
        if (m_attached) {
            if (CKtGridCtrl* g = Grid()) {
                g->RemoveGridView(this);
            }
        }
        m_attached = false;
    }

    void Show(CWnd&, WndChange change) override {
        if (CKtGridCtrl* g = Grid();
            g && (change == WndChange::Content || change == WndChange::Style)) {
            OnGridReset(*g);
        }
    }
    void ShowAll(CWnd& wnd) override { OnGridReset(static_cast<CKtGridCtrl&>(wnd)); }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        // Runs even when the table kept its size, so the row count and widths follow a change that
        // brought no resize event.
        OnResized();
    }

    // IGridView
    void OnGridReset(CKtGridCtrl& g) override {
        if (!m_table) {
            return;
        }
        // Forgotten before the reset, which makes the old index invalid. The steps then depend on
        // each other: the layout needs the new columns, the scroll position the new row range, and
        // the editor an index in the new model.
        m_editorIndex = QPersistentModelIndex();
        m_model->Reset();
        OnLayoutChanged(g);
        OnTopRowChanged(g);
        SyncEditor(g);
    }
    void OnCellsChanged(CKtGridCtrl& g, int row1, int col1, int row2, int col2) override {
        if (!m_table) {
            return;
        }
        m_model->CellsChanged(row1, col1, row2, col2);
        // Row 0 holds the headings, and their texts can change the header's font and the column
        // widths, so the layout is worked out again.
        if (row1 <= 0) {
            OnLayoutChanged(g);
        }
    }
    void OnRowsInserted(CKtGridCtrl&, int first, int count) override {
        if (!m_table) {
            return;
        }
        m_model->RowsInserted(first, count);
    }
    void OnRowsRemoved(CKtGridCtrl&, int first, int count) override {
        if (!m_table) {
            return;
        }
        m_model->RowsRemoved(first, count);
    }
    void OnColumnsInserted(CKtGridCtrl& g, int first, int count) override {
        if (!m_table) {
            return;
        }
        m_model->ColumnsInserted(first, count);
        // New columns shift the widths, the frozen part and the merged areas, which all go by
        // column number.
        OnLayoutChanged(g);
    }
    void OnRowsMoved(CKtGridCtrl& g, const std::vector<int>&) override {
        if (!m_table) {
            return;
        }
        m_model->RowsMoved();
        // Spans are stored by position in Qt, so they are rebuilt from the grid after the rows
        // have changed places.
        ShowSpans(g);
        ShowSortArrow(g);
    }
    // The arrow of the order last used on the column sorted by.
    void ShowSortArrow(const CKtGridCtrl& g) {
        int col = 0, order = 0;
        QHeaderView* header = m_table->horizontalHeader();
        if (!g.GetSortedColumn(col, order)) {
            header->setSortIndicatorShown(false);
            return;
        }
        header->setSortIndicatorShown(true);
        // The grid has sorted already. Sorting is not enabled on the view, so this draws the arrow
        // and moves no rows; order 0 is ascending.
        header->setSortIndicator(col - 1, order == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    void OnSelectionChanged(CKtGridCtrl&) override {
        if (m_table) {
            // Qt's own selection is off, so it does not know what changed; the whole viewport is
            // repainted from the grid's state.
            m_table->viewport()->update();
        }
    }
    void OnCurrentCellChanged(CKtGridCtrl&) override {
        if (m_table) {
            m_table->viewport()->update();
        }
    }
    void OnTopRowChanged(CKtGridCtrl& g) override {
        if (!m_table) {
            return;
        }
        m_table->m_scrolling = true;
        // Top row 10 becomes value 9; max() covers a grid that reports 0.
        m_table->verticalScrollBar()->setValue(std::max(0, g.GetTopRow() - 1));
        m_table->m_scrolling = false;
    }
    void OnEditorChanged(CKtGridCtrl& g) override { SyncEditor(g); }
    void OnLayoutChanged(CKtGridCtrl& g) override {
        if (!m_table) {
            return;
        }
        m_table->horizontalHeader()->setVisible(g.HasColumnHeadings());
        // Widths come first because ShowFrozen adds up m_widths to find the range of its scroll
        // bar.
        ShowWidths(g);
        ShowFrozen(g);
        ShowSpans(g);
        m_table->viewport()->update();
    }

private:
    CKtGridCtrl* Grid() const { return GridOf(Handle()); }

    void OnResized() {
        if (!m_table) {
            return;
        }
        CKtGridCtrl* g = Grid();
        if (!g) {
            return;
        }
        const int rowHeight = std::max(1, m_table->verticalHeader()->defaultSectionSize());
        // Whole rows are counted: a viewport of 205 pixels with rows of 20 gives 10. The grid is
        // told at least 1, even when the view is lower than a row.
        g->SetVisibleRowCount(std::max(1, m_table->viewport()->height() / rowHeight));
        ShowWidths(*g);
        ShowFrozen(*g);
    }
    // Percentages are of the space beside the row numbers; pixel widths are
    // the library's pixels.
    void ShowWidths(CKtGridCtrl& g) {
        const auto& columns = g.GetColumns();
        const int room = std::max(40, m_table->viewport()->width());
        // Sized to the smaller of the grid's and the model's column counts, so an index into
        // m_widths is valid in both.
        m_widths.assign(static_cast<size_t>(std::min<int>(static_cast<int>(columns.size()),
                                                          m_model->columnCount())),
                        0);
        for (int c = 0; c < static_cast<int>(columns.size()) && c < m_model->columnCount(); ++c) {
            const CKtGridColumn& column = columns[static_cast<size_t>(c)];
            int width = 100;
            // A percentage wins over a pixel width: 25 percent of a room of 600 is 150 pixels. A
            // column with neither gets 100 screen pixels.
            if (column.widthPercent > 0) {
                width = room * column.widthPercent / 100;
            } else if (column.widthPixels > 0) {
                width = Scale().ToScreenX(column.widthPixels);
            }
            m_widths[static_cast<size_t>(c)] = width;
        }
        // Must run before the widths are applied, as it may widen some of them.
        FitHeadings(g);
        // setColumnWidth() emits sectionResized; the flag keeps the handler from storing these
        // widths as the user's.
        m_applyingWidths = true;
        for (int c = 0; c < static_cast<int>(m_widths.size()); ++c) {
            if (m_table->columnWidth(c) != m_widths[static_cast<size_t>(c)]) {
                m_table->setColumnWidth(c, m_widths[static_cast<size_t>(c)]);
            }
        }
        m_applyingWidths = false;
    }
    // Headings run wider in Japanese than the template's sizes allow: the
    // header takes the largest font, down to two points below the grid's, in
    // which every heading is whole; a heading that still does not fit widens
    // its column, so that no column is narrower than its heading.
    void FitHeadings(const CKtGridCtrl& g) {
        QHeaderView* header = m_table->horizontalHeader();
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        // The style's margin on both sides plus 4 spare pixels: a margin of 4 makes 12.
        const int extra = 2 * margin + 4;
        auto needed = [&](const QFontMetrics& metrics, int c) {
            const QString text = QString::fromStdString(g.GetItemString(0, c + 1)).trimmed();
            return metrics.horizontalAdvance(text) + extra;
        };
        const QFont base = m_table->font();
        QFont font = base;
        // pointSizeF() is -1 for a font sized in pixels, in which case 8 points is assumed.
        const double largest = base.pointSizeF() > 0 ? base.pointSizeF() : 8.0;
        const double smallest = std::max(6.0, largest - 2.0);
        // A 9-point font is tried at 9, 8.5, 8, 7.5 and 7; the 0.01 absorbs rounding in the
        // comparison. The floor is 6 points, and a base font already below it skips the loop and
        // is kept.
        for (double size = largest; size >= smallest - 0.01; size -= 0.5) {
            font.setPointSizeF(size);
            const QFontMetrics metrics(font);
            bool fits = true;
            for (int c = 0; c < static_cast<int>(m_widths.size()) && fits; ++c) {
                fits = needed(metrics, c) <= m_widths[static_cast<size_t>(c)];
            }
            // Leaves font at the first size that fits. When none does, it ends at the smallest
            // size tried, and the columns are widened below.
            if (fits) {
                break;
            }
        }
        // Setting a font makes the header lay itself out again, so an unchanged one is not set.
        if (header->font() != font) {
            header->setFont(font);
        }
        const QFontMetrics metrics(font);
        for (int c = 0; c < static_cast<int>(m_widths.size()); ++c) {
            m_widths[static_cast<size_t>(c)] =
                std::max(m_widths[static_cast<size_t>(c)], needed(metrics, c));
        }
    }
    // Frozen columns stay; the columns scrolled past are hidden.
    void ShowFrozen(CKtGridCtrl& g) {
        const int frozen = g.GetFrozenCols();
        // With frozen columns Qt's bar would scroll them away too, so it is turned off and
        // ColumnBar() takes its place.
        m_table->setHorizontalScrollBarPolicy(frozen > 0 ? Qt::ScrollBarAlwaysOff
                                                         : Qt::ScrollBarAsNeeded);
        for (int c = 1; c <= m_model->columnCount(); ++c) {
            // With 2 frozen columns and left column 5, columns 3 and 4 are hidden while 1, 2 and
            // everything from 5 on stay visible.
            const bool hidden = frozen > 0 && c > frozen && c < g.GetLeftCol();
            if (m_table->isColumnHidden(c - 1) != hidden) {
                m_table->setColumnHidden(c - 1, hidden);
            }
        }
        // Once the bar has been made, its range has to be kept up to date even after the frozen
        // columns are gone, so this exit is for grids that never had any.
        if (frozen <= 0 && !m_columnBarMade) {
            return;
        }
        m_columnBarMade = true;
        QScrollBar* bar = m_table->ColumnBar();
        // The largest left column that still fills the room beside the
        // frozen columns.
        const int cols = static_cast<int>(m_widths.size());
        int room = m_table->viewport()->width();
        for (int c = 1; c <= frozen && c <= cols; ++c) {
            room -= m_widths[static_cast<size_t>(c - 1)];
        }
        int maxLeft = frozen + 1;
        int width = 0;
        // Adds widths from the last column backwards until they exceed the room. With 6 columns of
        // 100, one frozen, and a viewport of 350, the room is 250; column 4 brings the sum to 300,
        // so maxLeft is 5.
        for (int c = cols; c > frozen; --c) {
            width += m_widths[static_cast<size_t>(c - 1)];
            if (width > room) {
                // min() covers a last column that is wider than the room by itself: it can still
                // be reached. If the loop ends without a break, maxLeft stays frozen + 1 and the
                // bar is hidden.
                maxLeft = std::min(cols, c + 1);
                break;
            }
        }
        // Without this, setRange() and setValue() would send their values to SetLeftCol as if the
        // user had scrolled.
        const QSignalBlocker block(bar);
        bar->setRange(frozen + 1, std::max(frozen + 1, maxLeft));
        bar->setPageStep(1);
        bar->setValue(g.GetLeftCol());
        // ShowFrozen runs on every layout change and resize; connecting each time would call
        // SetLeftCol several times for one movement.
        if (!m_columnBarWired) {
            m_columnBarWired = true;
            QObject::connect(bar, &QScrollBar::valueChanged, m_table, [this](int col) {
                if (CKtGridCtrl* grid = Grid()) {
                    grid->SetLeftCol(col);
                }
            });
        }
        // Comes last because the bar's visibility and the viewport margin depend on the range just
        // set.
        m_table->PlaceColumnBar();
    }
    void ShowSpans(CKtGridCtrl& g) {
        m_table->clearSpans();
        for (const CKtGridCover& cover : g.GetCovers()) {
            // Covers in the heading row or reaching past the model are skipped: the view's spans
            // exist for body cells only.
            if (cover.row1 < 1 || cover.col1 < 1 || cover.row2 > m_model->rowCount() ||
                cover.col2 > m_model->columnCount()) {
                continue;
            }
            const int rows = cover.row2 - cover.row1 + 1;
            const int cols = cover.col2 - cover.col1 + 1;
            if (rows > 1 || cols > 1) {
                // A cover of rows 3 to 5 in column 2 becomes setSpan(2, 1, 3, 1). A cover of a
                // single cell needs no span.
                m_table->setSpan(cover.row1 - 1, cover.col1 - 1, rows, cols);
            }
        }
    }
    // Brings the view's one open editor into line with the grid: it closes an editor on another
    // cell, opens one where the grid is editing, or refreshes the one already there.
    void SyncEditor(CKtGridCtrl& g) {
        if (!m_table) {
            return;
        }
        int row = 0, col = 0;
        // Stays invalid when the grid is not editing or its edit cell lies outside the model; that
        // means no editor is wanted.
        QModelIndex want;
        if (g.IsEditing() && g.GetEditCell(row, col) && row >= 1 && col >= 1 &&
            row <= m_model->rowCount() && col <= m_model->columnCount()) {
            want = m_model->index(row - 1, col - 1);
        }
        if (m_editorIndex.isValid() && m_editorIndex != want) {
            // The member is cleared before the editor closes, because closing moves the focus and
            // may lead back into this method, which must not find the old index again.
            const QModelIndex old = m_editorIndex;
            m_editorIndex = QPersistentModelIndex();
            // Read before closing, as the focused widget may be the editor itself. The table takes
            // the focus back only if no other editor follows.
            const bool hadFocus = m_table->isAncestorOf(QApplication::focusWidget());
            m_table->closePersistentEditor(old);
            if (hadFocus && !want.isValid()) {
                m_table->setFocus(Qt::OtherFocusReason);
            }
        }
        if (!want.isValid()) {
            return;
        }
        if (!m_editorIndex.isValid()) {
            // Recorded before opening, so a nested call sees the editor as present and does not
            // open another.
            m_editorIndex = want;
            m_table->openPersistentEditor(want);
            if (QWidget* editor = m_table->indexWidget(want)) {
                m_delegate->setEditorData(editor, want);
                editor->setFocus(Qt::OtherFocusReason);
                if (auto* line = dynamic_cast<QLineEdit*>(editor)) {
                    // Puts the caret at the end without selecting, so the next characters are
                    // added and do not replace the text.
                    line->end(false);
                }
                // A list opened by the person drops down at once.
                if (auto* combo = qobject_cast<QComboBox*>(editor); combo && g.IsComboListOpen()) {
                    QPointer<QComboBox> guard(combo);
                    // Put off until control returns to the event loop, when the new editor has
                    // been laid out. It may have closed by then, hence the guard.
                    QTimer::singleShot(0, combo, [guard] {
                        if (guard && guard->isVisible()) {
                            guard->showPopup();
                        }
                    });
                }
            }
            return;
        }
        if (QWidget* editor = m_table->indexWidget(want)) {
            // The editor is on the right cell already, so it takes the grid's present text and
            // keeps its focus.
            m_delegate->setEditorData(editor, want);
        }
    }

    // The parent widget may delete the table before this binding goes; the pointer then turns
    // null, and the grid's callbacks test it.
    QPointer<CGridTable> m_table;
    CGridModel* m_model = nullptr;
    QStyledItemDelegate* m_delegate = nullptr;
    // A persistent index moves along when rows or columns are inserted before the edited cell.
    QPersistentModelIndex m_editorIndex;
    bool m_attached = false;
    bool m_columnBarMade = false;
    std::vector<int> m_widths;     // of every column, hidden ones too
    bool m_applyingWidths = false; // the binding sizes the sections itself
    bool m_columnBarWired = false;
};

} // namespace

// The window must be a CKtGridCtrl; the constructor casts without checking.
std::unique_ptr<CBinding> MakeGridBinding(CWnd& grid, QWidget* parent, const CScale& scale) {
    return std::make_unique<CGridBinding>(grid, parent, scale);
}

} // namespace qtfrontend
