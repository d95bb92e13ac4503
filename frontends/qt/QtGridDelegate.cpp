// The grid's delegate: how each cell kind is drawn and edited.
#include <cstdlib>

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

#include "frontends/qt/QtGridParts.h"

namespace qtfrontend {

namespace {

// --- Editors -------------------------------------------------------------------

// The spin editor: its buttons step through the grid's spin check, which
// decides the text the editor then shows.
class CSpinEditor : public QAbstractSpinBox {
public:
    CSpinEditor(QWidget* parent, HWND hwnd) : QAbstractSpinBox(parent), m_hwnd(hwnd) {
        setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        setKeyboardTracking(true);
        // The cell's own lines already outline the editor, so it draws no frame of its own.
        setFrame(false);
    }
    QLineEdit* Line() const { return lineEdit(); }
    // Arrows, the wheel and Page Up/Down all come here; each step goes
    // through the spin check on its own, as a press of the button would.
    void stepBy(int steps) override {
        // A call with steps = -3 makes three UserSpin(-1) calls, and 0 makes none. The grid is
        // looked up and checked again before each one, so a step that ends the edit also stops the
        // steps left over.
        for (int i = 0; i < std::abs(steps); ++i) {
            CKtGridCtrl* g = GridOf(m_hwnd);
            if (!g || !g->IsEditing()) {
                return;
            }
            g->UserSpin(steps > 0 ? 1 : -1);
        }
    }

protected:
    // Both directions stay enabled whatever the text is, because this widget holds no range;
    // UserSpin gets every step.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
    // No text is refused here. What the user types reaches the grid through the textEdited
    // connection made in createEditor.
    QValidator::State validate(QString&, int&) const override { return QValidator::Acceptable; }

private:
    // Kept as a handle and resolved through GridOf at each use, so a lookup that finds no grid is
    // handled as null instead of leaving a stale pointer.
    HWND m_hwnd;
};

// The combo editor: the grid fills the list when it opens and decides on the
// entry chosen.
class CComboEditor : public QComboBox {
public:
    CComboEditor(QWidget* parent, HWND hwnd, int row, int col)
        : QComboBox(parent), m_hwnd(hwnd), m_row(row), m_col(col) {}
    // The grid must have its list open before Fill reads it, so UserOpenComboList comes first. If
    // it refuses, no popup appears. A list that is already open is only refilled.
    void showPopup() override {
        CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            return;
        }
        if (!g->IsComboListOpen() && !g->UserOpenComboList(m_row, m_col)) {
            return;
        }
        Fill(*g);
        QComboBox::showPopup();
    }
    // The list closed without a pick: a choice-only cell has nothing else
    // to edit, so its editor goes too (a pick, reported right after this,
    // has closed it already).
    void hidePopup() override {
        QComboBox::hidePopup();
        if (isEditable()) {
            return;
        }
        const HWND hwnd = m_hwnd;
        // The lambda runs from the event loop, when this editor may already be gone, so it
        // captures a copy of the handle and not `this`. If the list is no longer open by then,
        // there is nothing to cancel.
        QTimer::singleShot(0, [hwnd] {
            if (CKtGridCtrl* g = GridOf(hwnd); g && g->IsComboListOpen()) {
                g->UserCancelEdit();
            }
        });
    }
    // Rebuilds the entries in the grid's order, so an entry's index here is the index
    // UserChooseComboItem receives. Signals are blocked so that the rebuild does not look like a
    // change by the user.
    void Fill(const CKtGridCtrl& g) {
        const QSignalBlocker block(this);
        const QString text = currentText();
        clear();
        for (const std::string& item : g.GetComboList().Items()) {
            addItem(QString::fromStdString(item));
        }
        // The match ignores case; text that is not in the list gives -1, meaning no entry is
        // selected. Selecting an entry also rewrites the edit line, so for a typing combo the text
        // saved above is put back afterwards.
        setCurrentIndex(findText(text, Qt::MatchFixedString));
        if (isEditable()) {
            setEditText(text);
        }
    }

private:
    HWND m_hwnd;
    // Row and column are the grid's 1-based numbers, as createEditor passes them.
    int m_row;
    int m_col;
};

// --- The delegate ----------------------------------------------------------------

class CGridDelegate : public QStyledItemDelegate {
public:
    CGridDelegate(HWND hwnd, QObject* parent) : QStyledItemDelegate(parent), m_hwnd(hwnd) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            return;
        }
        // Model indexes count from 0 and grid cells from 1, so index (0, 0) is cell (1, 1).
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        const CKtGridCell* cell = g->GetItem(row, col);
        if (!cell) {
            return;
        }
        const CKtGridCellFormat& f = cell->format;
        const QPalette& pal = option.palette;
        const QRect r = option.rect;
        painter->save();
        QColor back = pal.color(QPalette::Base);
        if (f.kind == GridCellKind::Static) {
            back = pal.color(QPalette::Window);
        } else if (f.readOnly) {
            back = pal.color(QPalette::AlternateBase);
        }
        // Selection is tested last so that it overrides the static and read-only backgrounds.
        if (cell->selected) {
            back = pal.color(QPalette::Highlight);
        }
        painter->fillRect(r, back);

        // The drop-down arrow of a combo cell and the buttons of a spin cell.
        QRect textRect = r.adjusted(3, 0, -3, 0);
        const bool editable = !f.readOnly && f.kind != GridCellKind::Static;
        if (editable && (f.kind == GridCellKind::Combo || f.kind == GridCellKind::Spin)) {
            // For a cell 100 wide and 20 high starting at x = 0, r.right() is 99 and w is 14, so
            // the mark covers x = 85 to 98 and leaves column 99 to the grid line. The text then
            // ends at 83.
            const int w = std::min(r.height(), 14);
            const QRect mark(r.right() - w, r.top(), w, r.height());
            painter->setPen(cell->selected ? pal.color(QPalette::HighlightedText)
                                           : pal.color(QPalette::Mid));
            const QPoint c = mark.center();
            QPolygon arrow;
            if (f.kind == GridCellKind::Combo) {
                arrow << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1)
                      << QPoint(c.x(), c.y() + 2);
                painter->setBrush(painter->pen().color());
                painter->drawPolygon(arrow);
            } else {
                painter->drawText(mark, Qt::AlignCenter, QStringLiteral("±"));
            }
            textRect.setRight(mark.left() - 2);
        }
        QColor fore = pal.color(QPalette::Text);
        if (cell->selected) {
            fore = pal.color(QPalette::HighlightedText);
        } else if (f.readOnly && f.kind != GridCellKind::Static) {
            fore = pal.color(QPalette::PlaceholderText);
        }
        painter->setPen(fore);
        const QString text = QString::fromStdString(cell->text);
        // A text too long for its cell (a hierarchical net name) keeps both
        // ends; the tool tip shows it whole.
        const QString shown =
            option.fontMetrics.elidedText(text, Qt::ElideMiddle, textRect.width());
        painter->setClipRect(textRect);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        // The lines below run along the cell's edges, outside textRect, so the text clip has to be
        // off before they are drawn.
        painter->setClipping(false);

        // Grid lines, the frozen columns' separator and the current cell.
        painter->setPen(pal.color(QPalette::Midlight));
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        int curRow = 0, curCol = 0;
        int lastCol = col;
        int lastRow = row;
        // A cell that starts a cover stands for the whole block. With a cover from (2, 1) to (2,
        // 3), painting (2, 1) gives lastCol = 3, so the separator appears when three columns are
        // frozen, and the dotted frame appears even if the current cell is (2, 3). Without a
        // cover, the block is the cell itself.
        for (const CKtGridCover& cover : g->GetCovers()) {
            if (cover.row1 == row && cover.col1 == col) {
                lastCol = cover.col2, lastRow = cover.row2;
            }
        }
        if (g->GetFrozenCols() > 0 && lastCol == g->GetFrozenCols()) {
            painter->setPen(QPen(pal.color(QPalette::Dark), 2));
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        if (g->GetCurrentCell(curRow, curCol) && curRow >= row && curRow <= lastRow &&
            curCol >= col && curCol <= lastCol) {
            painter->setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
            // The combo arrow leaves a solid brush set, which would make drawRect fill the cell
            // over its text.
            painter->setBrush(Qt::NoBrush);
            // An outline drawn with a thin pen reaches one pixel past the rectangle's width. In a
            // cell spanning x = 0 to 99 the frame runs from 1 to 98, clear of the grid line at 99.
            painter->drawRect(r.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

    // Builds the widget for the cell's kind and wires it to the grid; the text comes later, in
    // setEditorData. `line` is the part the user types into and stays null for a choice-only
    // combo, which then gets no typing connection.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            return nullptr;
        }
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        const CKtGridCellFormat& f = g->GetCellFormat(row, col);
        const HWND hwnd = m_hwnd;
        QWidget* editor = nullptr;
        QLineEdit* line = nullptr;
        switch (f.kind) {
        case GridCellKind::Spin: {
            auto* spin = new CSpinEditor(parent, hwnd);
            line = spin->Line();
            editor = spin;
            break;
        }
        case GridCellKind::Combo: {
            auto* combo = new CComboEditor(parent, hwnd, row, col);
            combo->setEditable(f.comboTyping);
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setFrame(false);
            // Fires only for a pick by the user, not for setCurrentIndex calls. A pick made while
            // the grid's list is closed is ignored.
            QObject::connect(combo, &QComboBox::activated, combo, [hwnd](int i) {
                if (CKtGridCtrl* grid = GridOf(hwnd); grid && grid->IsComboListOpen()) {
                    grid->UserChooseComboItem(i);
                }
            });
            if (f.comboTyping) {
                line = combo->lineEdit();
            }
            editor = combo;
            break;
        }
        case GridCellKind::Edit:
        case GridCellKind::Static:
            line = new QLineEdit(parent);
            line->setFrame(false);
            editor = line;
            break;
        }
        if (line) {
            // textEdited reports only the user's typing, so the setText in setEditorData is not
            // echoed back to the grid as a new keystroke.
            QObject::connect(line, &QLineEdit::textEdited, line, [hwnd](const QString& text) {
                if (CKtGridCtrl* grid = GridOf(hwnd)) {
                    grid->UserTypeText(text.toStdString());
                }
            });
            // In a spin or typing combo the inner line edit receives the keys, so it needs the
            // filter as well. A plain line edit is itself the editor, which the view already
            // filters through this delegate.
            if (line != editor) {
                line->installEventFilter(const_cast<CGridDelegate*>(this));
            }
        }
        editor->setProperty("netpropsGridEditor", true);
        return editor;
    }

    // Copies the grid's edit text into the widget. It is written only where it differs, because
    // setting it again would move the cursor to the end while the user is typing in the middle.
    void setEditorData(QWidget* editor, const QModelIndex&) const override {
        const CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            return;
        }
        const QString text = QString::fromStdString(g->GetEditText());
        if (auto* combo = dynamic_cast<CComboEditor*>(editor)) {
            const QSignalBlocker block(combo);
            if (g->IsComboListOpen()) {
                combo->Fill(*g);
            }
            if (combo->isEditable()) {
                if (combo->currentText() != text) {
                    combo->setEditText(text);
                }
            } else {
                combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
                // A choice-only combo can show only its own entries, so text missing from the list
                // is appended as an extra one. Fill clears it again before the popup opens.
                if (combo->currentIndex() < 0 && !text.isEmpty()) {
                    combo->addItem(text);
                    combo->setCurrentIndex(combo->count() - 1);
                }
            }
            return;
        }
        QLineEdit* line = nullptr;
        if (auto* spin = dynamic_cast<CSpinEditor*>(editor)) {
            line = spin->Line();
        } else {
            line = dynamic_cast<QLineEdit*>(editor);
        }
        if (line && line->text() != text) {
            const QSignalBlocker block(line);
            line->setText(text);
        }
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {
        // The grid already holds every keystroke; committing is its business.
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        // The editor takes the full cell rectangle, covering the arrow or ± mark that paint puts
        // at the right.
        editor->setGeometry(option.rect);
    }

protected:
    // Keys in an open editor go to the grid: Enter, Tab and the arrows commit
    // and move, Escape abandons. Leaving the editor is the grid's focus
    // business, not the delegate's.
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            return false;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
            return false;
        }
        auto* key = static_cast<QKeyEvent*>(event);
        CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g) {
            return false;
        }
        // The filter may see the combo itself or the line edit inside it, so the parent is checked
        // too. In both cases Up and Down are left to the combo, to move through its entries.
        const bool combo = dynamic_cast<QComboBox*>(object) != nullptr ||
                           dynamic_cast<QComboBox*>(static_cast<QWidget*>(object)->parentWidget());
        UINT vk = 0;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            vk = VK_RETURN;
            break;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            vk = VK_TAB;
            break;
        case Qt::Key_Escape:
            vk = VK_ESCAPE;
            break;
        case Qt::Key_Up:
            vk = combo ? 0 : VK_UP;
            break;
        case Qt::Key_Down:
            vk = combo ? 0 : VK_DOWN;
            break;
        default:
            break;
        }
        // Zero marks a key the grid does not take; returning false lets the editor handle it as
        // usual.
        if (vk == 0) {
            return false;
        }
        // One press of Enter can pass here twice: first as ShortcutOverride, which is only
        // accepted, then as KeyPress, which reaches UserKey. Acting on both would handle the key
        // twice.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept(); // keep Enter and Escape from the dialog's buttons
            return true;
        }
        QWidget* table = static_cast<QWidget*>(parent());
        g->UserKey(vk);
        // If the key ended the edit, focus goes back to the table so that the next keys reach it.
        // If the grid is still editing, focus stays in the editor.
        if (table && !g->IsEditing()) {
            table->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }

private:
    HWND m_hwnd;
};

} // namespace

// A non-null parent owns the delegate and deletes it. The parent must be a QWidget, since
// eventFilter casts it to one without a check to give it the focus.
QStyledItemDelegate* NewGridDelegate(HWND grid, QObject* parent) {
    return new CGridDelegate(grid, parent);
}

} // namespace qtfrontend
