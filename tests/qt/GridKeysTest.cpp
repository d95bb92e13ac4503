// The grid's keys, mouse buttons, clipboard and context menu in the real
// widgets: each goes through the grid's user operations, so the selection,
// the status line and the rows an edit reaches are those of the headless
// driver.
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "QtFixture.h"
#include "components/grid/GridCtrl.h"

namespace qt_test {
namespace {

constexpr unsigned kNetOrderGrid = 186;
constexpr unsigned kStatus = 183;
constexpr unsigned kApply = 3;
constexpr int kNetOrderPage = 0;

std::vector<int> SelectedRows(const CKtGridCtrl& grid) {
    std::vector<int> rows;
    grid.GetSelectedRows(rows);
    return rows;
}

QMenu* ShownMenu() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
            return menu;
        }
    }
    return nullptr;
}

class GridKeys : public QtTest {};

TEST_F(GridKeys, KeysButtonsClipboardAndContextMenu) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    ASSERT_NE(view, nullptr);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    auto* status = Find<QLineEdit>(kStatus);
    ASSERT_NE(status, nullptr);

    // Shift+Down extends from the clicked row; the status line counts it.
    ClickCell(view, 3, 2);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(status->text().toStdString(), "3 nets selected...");

    // Right and middle clicks, on a heading and on a cell, change nothing.
    const std::string firstName = grid.GetItemString(1, 2);
    QHeaderView* header = view->horizontalHeader();
    const QPoint heading(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::RightButton, {}, heading);
    QTest::mouseClick(header->viewport(), Qt::MiddleButton, {}, heading);
    const QRect cell = view->visualRect(view->model()->index(7, 0));
    QTest::mouseClick(view->viewport(), Qt::MiddleButton, {}, cell.center());
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::ControlModifier, cell.center());
    Settle();
    if (QMenu* menu = ShownMenu()) {
        menu->close();
    }
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(grid.GetItemString(1, 2), firstName) << "no sort";
    EXPECT_FALSE(Find<QPushButton>(kApply)->isEnabled()) << "not changed";

    // Ctrl+C: the headings, then the selected rows as shown.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const std::string copied = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_EQ(copied.substr(0, copied.find('\n')), "Net Class\tNet Name\tTopology\tOrdered");
    EXPECT_NE(copied.find(grid.GetItemString(3, 1) + "\t" + grid.GetItemString(3, 2) + "\t"),
              std::string::npos)
        << copied;

    // Ctrl+A and End.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(grid.GetSelectedRowCount(), grid.GetRowCount());
    QTest::keyClick(view, Qt::Key_End);
    Settle();
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{grid.GetRowCount()}));

    // The context menu on row 3: its class's nets, with the count shown.
    const QRect row3 = view->visualRect(view->model()->index(2, 1));
    QContextMenuEvent event(QContextMenuEvent::Mouse, row3.center(),
                            view->viewport()->mapToGlobal(row3.center()));
    QApplication::sendEvent(view->viewport(), &event);
    Settle();
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> entries;
    QAction* sameClass = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        entries.push_back(action->text().toStdString());
        if (action->text() == "Select nets of this class") {
            sameClass = action;
        }
    }
    EXPECT_EQ(entries, (std::vector<std::string>{"Copy", "Paste", "Select All",
                                                 "Select nets of this class"}));
    ASSERT_NE(sameClass, nullptr);
    sameClass->trigger();
    menu->close();
    Settle();
    const std::string className = grid.GetItemString(3, 1);
    std::vector<int> expected;
    for (int r = 1; r <= grid.GetRowCount(); ++r) {
        if (grid.GetItemString(r, 1) == className) {
            expected.push_back(r);
        }
    }
    EXPECT_EQ(SelectedRows(grid), expected);
    EXPECT_EQ(status->text().toStdString(), std::to_string(expected.size()) +
                                                (expected.size() == 1 ? " net" : " nets") +
                                                " selected...");

    // A click on a combo cell's arrow opens its list at once; elsewhere in
    // the cell it only selects.
    const QRect classCell = view->visualRect(view->model()->index(4, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, classCell.center() - QPoint(20, 0));
    Settle();
    EXPECT_FALSE(grid.IsComboListOpen());
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{5}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(classCell.right() - 4, classCell.center().y()));
    Settle();
    EXPECT_TRUE(grid.IsComboListOpen());
    grid.UserCancelEdit();
    Settle();
}

TEST_F(GridKeys, ResizedColumnsComeBackOnReopen) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    ASSERT_NE(view, nullptr);
    const int room = view->viewport()->width();
    // The person drags the border of the name heading to half the grid.
    view->horizontalHeader()->resizeSection(1, room / 2);
    Settle();
    EXPECT_NEAR(Grid(kNetOrderPage).GetColumnWidthPercentages()[1], 50, 1);
    PressButton(8); // Close
    ASSERT_EQ(DialogWidget(), nullptr);
    m_app.reset();

    ASSERT_TRUE(Open());
    view = GridView(kNetOrderGrid);
    ASSERT_NE(view, nullptr);
    Settle();
    // The template gives the column 30 percent; the person's half comes back.
    EXPECT_EQ(Grid(kNetOrderPage).GetColumnWidthPercentages()[1], 50);
    EXPECT_NEAR(view->columnWidth(1), view->viewport()->width() / 2,
                view->viewport()->width() / 20);
}

} // namespace
} // namespace qt_test
