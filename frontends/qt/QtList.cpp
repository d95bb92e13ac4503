// CKtListCtrl as a report-style list view. The list keeps the rows and the
// selection; the view shows them and hands clicks back, so a Ctrl- or
// Shift-click selects exactly as the list control defines it.
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTreeWidget>

#include <algorithm>

#include "frontends/qt/QtBinding.h"
#include "suite/dialoglib/ListCtrl.h"

namespace qtfrontend {

namespace {

class CListWidget : public QTreeWidget {
public:
    CListWidget(QWidget* parent, HWND hwnd) : QTreeWidget(parent), m_hwnd(hwnd) {
        setRootIsDecorated(false);
        setUniformRowHeights(true);
        setAllColumnsShowFocus(true);
        setSelectionMode(QAbstractItemView::MultiSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        header()->setSectionsClickable(true);
        header()->setSectionsMovable(false);
        header()->setStretchLastSection(true);
        header()->setMinimumSectionSize(12);
        header()->setTextElideMode(Qt::ElideRight);
    }

protected:
    // The list decides the selection: Qt's own handling of the press is left
    // out and the view shows what the list then holds.
    void mousePressEvent(QMouseEvent* event) override {
        auto* list = dynamic_cast<CKtListCtrl*>(FromHandle(m_hwnd));
        if (!list) {
            return;
        }
        setFocus(Qt::MouseFocusReason);
        const QModelIndex index = indexAt(event->position().toPoint());
        list->Click(index.isValid() ? index.row() : -1,
                    KeyFlagsOf(event->modifiers(), event->button()));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        auto* list = dynamic_cast<CKtListCtrl*>(FromHandle(m_hwnd));
        const QModelIndex index = indexAt(event->position().toPoint());
        if (list && index.isValid()) {
            list->DoubleClick(index.row());
        }
    }
    // The arrow keys, Home and End select as a click on the row they reach
    // would (Shift extends from the anchor); Space toggles the focus row as a
    // Ctrl-click does; Enter double-clicks it.
    void keyPressEvent(QKeyEvent* event) override {
        auto* list = dynamic_cast<CKtListCtrl*>(FromHandle(m_hwnd));
        if (!list || list->GetItemCount() == 0) {
            QTreeWidget::keyPressEvent(event);
            return;
        }
        const int focus = list->GetFocusItem();
        int target = -1;
        switch (event->key()) {
        case Qt::Key_Up:
            target = std::max(focus - 1, 0);
            break;
        case Qt::Key_Down:
            target = std::min(focus + 1, list->GetItemCount() - 1);
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = list->GetItemCount() - 1;
            break;
        case Qt::Key_Space:
            list->Click(std::max(focus, 0), MK_CONTROL);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focus >= 0) {
                list->DoubleClick(focus);
            }
            return;
        default:
            QTreeWidget::keyPressEvent(event);
            return;
        }
        const UINT flags = (event->modifiers() & Qt::ShiftModifier) ? MK_SHIFT : 0;
        list->Click(target, flags);
    }
    void mouseMoveEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    HWND m_hwnd;
};

class CListBinding : public CBinding {
public:
    CListBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* view = new CListWidget(parent, wnd.GetSafeHwnd());
        SetWidget(view);
        QObject::connect(view->header(), &QHeaderView::sectionClicked, view, [this](int column) {
            if (auto* list = dynamic_cast<CKtListCtrl*>(Wnd())) {
                list->ClickHeader(column);
            }
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* view = static_cast<CListWidget*>(Widget());
        auto& list = static_cast<CKtListCtrl&>(wnd);
        if (!view) {
            return;
        }
        CShowingScope showing(m_showing);
        if (change == WndChange::Content) {
            ShowColumns(list, *view);
            ShowRows(list, *view);
        }
        if (change == WndChange::Content || change == WndChange::Selection) {
            ShowSelection(list, *view);
        }
    }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        if (auto* view = static_cast<CListWidget*>(Widget())) {
            ShowColumns(static_cast<CKtListCtrl&>(wnd), *view);
        }
    }

private:
    void ShowColumns(CKtListCtrl& list, CListWidget& view) {
        QStringList headings;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            headings << QString::fromStdString(list.GetColumnHeading(c));
        }
        if (view.columnCount() != list.GetColumnCount()) {
            view.setColumnCount(list.GetColumnCount());
        }
        view.setHeaderLabels(headings);
        // The last column takes the rest of the list's width, so that columns
        // sized in percent of the list fill it without a scroll bar.
        int total = 0;
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            total += list.GetColumnWidth(c);
        }
        for (int c = 0; c + 1 < list.GetColumnCount(); ++c) {
            view.setColumnWidth(c, Scale().ToScreenX(list.GetColumnWidth(c)));
        }
        // Columns that fit the list need no scroll bar (the frame and the
        // vertical bar take a few pixels the percentages do not know of).
        const bool fits = total <= list.GetWindowRect().Width() + 2;
        view.setHorizontalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    }
    void ShowRows(CKtListCtrl& list, CListWidget& view) {
        view.setUpdatesEnabled(false);
        while (view.topLevelItemCount() > list.GetItemCount()) {
            delete view.takeTopLevelItem(view.topLevelItemCount() - 1);
        }
        for (int r = 0; r < list.GetItemCount(); ++r) {
            QTreeWidgetItem* item = view.topLevelItem(r);
            if (!item) {
                item = new QTreeWidgetItem();
                view.addTopLevelItem(item);
            }
            for (int c = 0; c < list.GetColumnCount(); ++c) {
                item->setText(c, QString::fromStdString(list.GetItemText(r, c)));
            }
        }
        view.setUpdatesEnabled(true);
    }
    void ShowSelection(CKtListCtrl& list, CListWidget& view) {
        for (int r = 0; r < view.topLevelItemCount() && r < list.GetItemCount(); ++r) {
            view.topLevelItem(r)->setSelected(list.IsItemSelected(r));
        }
        if (list.GetFocusItem() >= 0 && list.GetFocusItem() < view.topLevelItemCount()) {
            view.setCurrentItem(view.topLevelItem(list.GetFocusItem()), 0,
                                QItemSelectionModel::NoUpdate);
        }
    }
};

} // namespace

std::unique_ptr<CBinding> MakeListBinding(CWnd& list, QWidget* parent, const CScale& scale) {
    return std::make_unique<CListBinding>(list, parent, scale);
}

} // namespace qtfrontend
