// A person at the desktop: the demo design opened in the real widgets, rows
// picked with clicks, Ctrl- and Shift-clicks, a new class typed into a cell,
// the message box answered, OK pressed; the files on disk hold the change.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "QtFixture.h"
#include "components/db/ZuzOroriDB.h"
#include "components/grid/GridCtrl.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/stringex/StringEx.h"

namespace qt_test {
namespace {

constexpr unsigned kNetOrderGrid = 186;
constexpr int kNetOrderPage = 0;

std::vector<int> SelectedRows(const CKtGridCtrl& grid) {
    std::vector<int> rows;
    grid.GetSelectedRows(rows);
    return rows;
}

std::string ClassOnDisk(const std::string& dbPath, const std::string& net) {
    CZuzOroriDB db;
    EXPECT_EQ(db.Load(dbPath.c_str(), 1), 0) << db.GetLastErrorText();
    CZuzOroriDBNet record;
    if (db.GetNetByPCBNetName(net, record) != 0) {
        return "(no such net)";
    }
    return record.GetNetClass();
}

class UserFlow : public QtTest {};

TEST_F(UserFlow, SelectTypeANewClassAnswerAndSave) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    ASSERT_NE(view, nullptr);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    ASSERT_GE(grid.GetRowCount(), 16);
    // The view reads the grid's own cells.
    EXPECT_EQ(view->model()->rowCount(), grid.GetRowCount());
    EXPECT_EQ(view->model()->index(13, 1).data().toString().toStdString(),
              grid.GetItemString(14, 2));

    // Click, Shift-click, then Ctrl-clicks: 14-16, less 15, plus 2.
    ClickCell(view, 14, 2);
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{14}));
    ClickCell(view, 16, 2, Qt::ShiftModifier);
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{14, 15, 16}));
    ClickCell(view, 15, 2, Qt::ControlModifier);
    ClickCell(view, 2, 2, Qt::ControlModifier);
    ASSERT_EQ(SelectedRows(grid), (std::vector<int>{2, 14, 16}));
    auto* status = Find<QLineEdit>(183);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text().toStdString(), "3 nets selected...");

    const std::vector<std::string> nets = {grid.GetItemString(2, 2), grid.GetItemString(14, 2),
                                           grid.GetItemString(16, 2)};
    const std::string untouched = grid.GetItemString(15, 2);
    const std::string untouchedClass = grid.GetItemString(15, 1);

    // A class the design does not have yet: the dialog says it adds it.
    AnswerNextBox(QStringLiteral("OK"));
    TypeIntoCell(view, 14, 1, QStringLiteral("FASTBUS"));
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], "Adding new net class...");
    for (int row : {2, 14, 16}) {
        EXPECT_EQ(grid.GetItemString(row, 1), "FASTBUS") << "row " << row;
        EXPECT_EQ(view->model()->index(row - 1, 0).data().toString(), QStringLiteral("FASTBUS"));
    }
    EXPECT_EQ(grid.GetItemString(15, 1), untouchedClass);
    EXPECT_FALSE(grid.IsEditing());

    // OK saves and closes.
    auto* ok = Find<QPushButton>(1);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isEnabled());
    PressButton(1);
    EXPECT_EQ(DialogWidget(), nullptr) << "the dialog closed";
    for (const std::string& net : nets) {
        EXPECT_EQ(ClassOnDisk(m_dbPath, net), "FASTBUS") << net;
    }
    EXPECT_EQ(ClassOnDisk(m_dbPath, untouched), untouchedClass);
    CNetClassDB classes;
    long error = 0;
    ASSERT_EQ(classes.Load(error, m_dir.File("NetClassDB.ncl").c_str()), 0);
    const CNetClassScheme* master = classes.FindSchemeByStaticName(CNetClassDB::kMasterScheme);
    ASSERT_NE(master, nullptr);
    EXPECT_NE(master->FindNetClass("FASTBUS"), nullptr);
}

TEST_F(UserFlow, CancelLeavesTheFileAsItWas) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    const std::string net = grid.GetItemString(3, 2);
    const std::string before = ClassOnDisk(m_dbPath, net);
    ClickCell(view, 3, 2);
    AnswerNextBox(QStringLiteral("OK"));
    TypeIntoCell(view, 3, 1, QStringLiteral("NEWCLASS"));
    ASSERT_EQ(grid.GetItemString(3, 1), "NEWCLASS");
    // After a change the Close button reads "Cancel", and leaves unsaved.
    auto* close = Find<QPushButton>(8);
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_EQ(close->text().toStdString(), "Cancel");
    PressButton(8);
    Settle();
    EXPECT_EQ(DialogWidget(), nullptr);
    EXPECT_EQ(ClassOnDisk(m_dbPath, net), before);
}

TEST_F(UserFlow, HeadingClickSortsAndTheViewFollows) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    ClickCell(view, 0, 2); // the Net Name heading
    const int rows = grid.GetRowCount();
    bool ordered = true;
    for (int r = 2; r <= rows; ++r) {
        ordered = ordered && CStringEx::CompareNumNoCase(grid.GetItemString(r - 1, 2).c_str(),
                                                         grid.GetItemString(r, 2).c_str()) <= 0;
    }
    EXPECT_TRUE(ordered) << "rows sorted by net name";
    for (int r : {1, rows / 2, rows}) {
        EXPECT_EQ(view->model()->index(r - 1, 1).data().toString().toStdString(),
                  grid.GetItemString(r, 2));
    }
}

TEST_F(UserFlow, KeysMoveTheCurrentCellAndTypingOpensTheEditor) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    ClickCell(view, 4, 2);
    QTest::keyClick(view, Qt::Key_Down);
    Settle();
    int row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 5);
    EXPECT_EQ(SelectedRows(grid), (std::vector<int>{5}));

    // Typing on the class cell opens its editor with the key typed; Escape
    // abandons it and the cell keeps its text.
    QTest::keyClick(view, Qt::Key_Left);
    Settle();
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    ASSERT_EQ(col, 1);
    const std::string before = grid.GetItemString(5, 1);
    QTest::keyClicks(view, QStringLiteral("Z"));
    Settle();
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditText(), "Z");
    QWidget* editor = view->indexWidget(view->model()->index(4, 0));
    ASSERT_NE(editor, nullptr);
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemString(5, 1), before);
    EXPECT_NE(DialogWidget(), nullptr) << "Escape in the editor does not cancel the dialog";
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

// Where the person left the window is where it opens next time: the moves
// reach the dialog, which keeps its placement in the registry.
TEST_F(UserFlow, TheDialogReopensWhereItWasLeft) {
    ASSERT_TRUE(Open());
    QWidget* top = DialogWidget();
    top->move(140, 90);
    top->resize(top->width() + 120, top->height() + 60);
    Settle();
    const QRect left = top->geometry();
    PressButton(8); // Close: nothing changed
    ASSERT_EQ(DialogWidget(), nullptr);
    m_app.reset();

    ASSERT_TRUE(Open());
    const QRect again = DialogWidget()->geometry();
    EXPECT_NEAR(again.x(), left.x(), 2);
    EXPECT_NEAR(again.y(), left.y(), 2);
    EXPECT_NEAR(again.width(), left.width(), 2);
    EXPECT_NEAR(again.height(), left.height(), 2);
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

TEST_F(UserFlow, FindSelectsTheNetTyped) {
    ASSERT_TRUE(Open());
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    const int target = grid.GetRowCount() - 2;
    const std::string name = grid.GetItemString(target, 2);
    auto* edit = Find<QLineEdit>(1033);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QString::fromStdString(name));
    Settle();
    PressButton(1078);
    std::vector<int> rows;
    grid.GetSelectedRows(rows);
    EXPECT_EQ(rows, (std::vector<int>{target}));
    // The view shows the row found.
    QTableView* view = GridView(kNetOrderGrid);
    const QRect found = view->visualRect(view->model()->index(target - 1, 1));
    EXPECT_TRUE(view->viewport()->rect().intersects(found));
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

TEST_F(UserFlow, TheTopRowKeepsInStepBothWays) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 20);
    bar->setValue(20); // the person drags the scroll bar
    Settle();
    EXPECT_EQ(grid.GetTopRow(), 21);
    grid.SetTopRow(5); // the program scrolls
    Settle();
    EXPECT_EQ(bar->value(), 4);
    EXPECT_EQ(view->rowAt(0), 4);
    // The grid knows how many rows a page shows: the rows the view shows whole.
    int shownWhole = 0;
    for (int r = view->rowAt(0);
         r >= 0 && r < view->model()->rowCount() &&
         view->visualRect(view->model()->index(r, 1)).bottom() < view->viewport()->height();
         ++r) {
        ++shownWhole;
    }
    EXPECT_GT(shownWhole, 1);
    EXPECT_EQ(grid.GetVisibleRowCount(), shownWhole);
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

// The Net Order pin lists with the real widgets: a custom net's pins moved
// back with a button, two pins picked in Load Pins with the mouse and the
// keyboard, and Move right takes them from that list although the focus
// went to the button; the icon buttons carry their descriptions as tips.
TEST_F(UserFlow, PinListsFollowMouseKeyboardAndTheLastFocusedList) {
    ASSERT_TRUE(Open());
    QTableView* view = GridView(kNetOrderGrid);
    CKtGridCtrl& grid = Grid(kNetOrderPage);
    int custom = 0;
    for (int r = 1; r <= grid.GetRowCount() && !custom; ++r) {
        if (grid.GetItemString(r, 3) == "Custom" && grid.GetItemString(r, 4) == "Yes") {
            custom = r;
        }
    }
    ASSERT_GT(custom, 0) << "the demo has an ordered custom net";
    ClickCell(view, custom, 2);
    auto* force = Find<QTreeWidget>(1014);
    auto* loads = Find<QTreeWidget>(1012);
    ASSERT_NE(force, nullptr);
    ASSERT_NE(loads, nullptr);
    const int pins = force->topLevelItemCount();
    ASSERT_GT(pins, 0);
    EXPECT_EQ(Find<QPushButton>(1021)->toolTip(), "Move right");
    EXPECT_EQ(Find<QPushButton>(1024)->toolTip(), "Move all left");
    PressButton(1024); // Move all left
    Settle();
    EXPECT_EQ(force->topLevelItemCount(), 0);
    EXPECT_EQ(grid.GetItemString(custom, 4), "No");
    ASSERT_GE(loads->topLevelItemCount(), 2);
    const QString first = loads->topLevelItem(0)->text(0);
    const QString second = loads->topLevelItem(1)->text(0);
    QTest::mouseClick(loads->viewport(), Qt::LeftButton, {},
                      loads->visualItemRect(loads->topLevelItem(0)).center());
    QTest::keyClick(loads, Qt::Key_Down, Qt::ShiftModifier);
    Settle();
    EXPECT_TRUE(loads->topLevelItem(1)->isSelected());
    PressButton(1021); // Move right
    Settle();
    ASSERT_EQ(force->topLevelItemCount(), 2);
    EXPECT_EQ(force->topLevelItem(0)->text(1), first);
    EXPECT_EQ(force->topLevelItem(1)->text(1), second);
    EXPECT_EQ(force->topLevelItem(0)->text(0), "L");
}

} // namespace
} // namespace qt_test
