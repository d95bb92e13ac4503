#pragma once
// The grid view's parts shared between its files: the table model that reads
// a CKtGridCtrl's cells in place, and the delegate that draws each cell kind
// and builds its editor (QtGridDelegate.cpp).
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <algorithm>

#include "components/grid/GridCtrl.h"

namespace qtfrontend {

// The grid behind a handle, or null once it is gone.
inline CKtGridCtrl* GridOf(HWND hwnd) {
    return dynamic_cast<CKtGridCtrl*>(FromHandle(hwnd));
}

// --- The model ---------------------------------------------------------------

class CGridModel : public QAbstractTableModel {
public:
    CGridModel(HWND hwnd, QObject* parent) : QAbstractTableModel(parent), m_hwnd(hwnd) {
        if (CKtGridCtrl* g = GridOf(hwnd)) {
            m_rows = g->GetRowCount();
            m_cols = g->GetColCount();
        }
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : m_cols;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const CKtGridCtrl* g = GridOf(m_hwnd);
        if (!g || !index.isValid()) {
            return {};
        }
        const int row = index.row() + 1;
        const int col = index.column() + 1;
        switch (role) {
        case Qt::ToolTipRole:
            // A grid's own tip (a formula's resolved window) before the text.
            if (std::string tip = g->GetItemToolTip(row, col); !tip.empty()) {
                return QString::fromStdString(tip);
            }
            [[fallthrough]];
        case Qt::DisplayRole: {
            const CKtGridCell* cell = g->GetItem(row, col);
            if (!cell || cell->text.empty()) {
                return {};
            }
            return QString::fromStdString(cell->text);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const CKtGridCtrl* g = GridOf(m_hwnd);
        // A heading narrower than its text shows it whole as a tool tip.
        if (!g || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        if (orientation == Qt::Horizontal) {
            return QString::fromStdString(g->GetItemString(0, section + 1));
        }
        return section + 1;
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    // The grid's notices, with the counts the view had before them.
    void Reset() {
        beginResetModel();
        if (const CKtGridCtrl* g = GridOf(m_hwnd)) {
            m_rows = g->GetRowCount();
            m_cols = g->GetColCount();
        } else {
            m_rows = m_cols = 0;
        }
        endResetModel();
    }
    void CellsChanged(int row1, int col1, int row2, int col2) {
        if (row1 < 0 || row2 < 0) {
            row1 = 0, row2 = m_rows;
        }
        if (col1 < 0 || col2 < 0) {
            col1 = 1, col2 = m_cols;
        }
        if (row1 == 0) {
            emit headerDataChanged(Qt::Horizontal, std::max(0, col1 - 1),
                                   std::max(0, std::min(col2, m_cols) - 1));
        }
        const int r1 = std::max(row1, 1), r2 = std::min(row2, m_rows);
        const int c1 = std::max(col1, 1), c2 = std::min(col2, m_cols);
        if (r1 <= r2 && c1 <= c2) {
            emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
        }
    }
    void RowsInserted(int first, int count) {
        if (count <= 0 || first < 1 || first > m_rows + 1) {
            Reset();
            return;
        }
        beginInsertRows({}, first - 1, first + count - 2);
        m_rows += count;
        endInsertRows();
    }
    void RowsRemoved(int first, int count) {
        if (count <= 0 || first < 1 || first + count - 1 > m_rows) {
            Reset();
            return;
        }
        beginRemoveRows({}, first - 1, first + count - 2);
        m_rows -= count;
        endRemoveRows();
    }
    void ColumnsInserted(int first, int count) {
        if (count <= 0 || first < 1 || first > m_cols + 1) {
            Reset();
            return;
        }
        beginInsertColumns({}, first - 1, first + count - 2);
        m_cols += count;
        endInsertColumns();
    }
    void RowsMoved() {
        // Every visible cell reads its new row; the counts are unchanged.
        emit layoutAboutToBeChanged();
        emit layoutChanged();
    }

private:
    HWND m_hwnd;
    int m_rows = 0;
    int m_cols = 0;
};

// The delegate of the grid with that handle: paints every cell kind (the
// selection and the current cell as the grid holds them) and creates the
// editor of a cell's kind; keys in an open editor go to the grid.
QStyledItemDelegate* NewGridDelegate(HWND grid, QObject* parent);

} // namespace qtfrontend
