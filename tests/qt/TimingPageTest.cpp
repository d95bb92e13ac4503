// The Timing page in the Qt widgets: the match-set cell's spin arrows and
// the mouse wheel step through the page's spin check (1 to 5000), Enter
// commits the number into the database, and a typed negative number reaches
// the column's own check.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>

#include "QtFixture.h"
#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "dialogs/NetPropertiesIds.h"
#include "pages/rules/TimingPage.h"

namespace qt_test {
namespace {

// Drives the spin editor of a table cell with synthetic mouse, wheel and key events, and reads
// each result back from the CKtGridCtrl behind the view. ShowTiming has to run first, because it
// switches the sheet to the tab that holds the grid. SpinEditor then opens the editor that
// ClickArrow and Wheel act on. The stepped number stays edit text until Return, after which the
// test looks for it in the cell and in the database record.
constexpr int kTimingPage = 1;

class TimingPage : public QtTest {
protected:
    // Gives null when the sheet or its second tab is absent, so the caller's ASSERT_NE stops the
    // test before a click on a tab that does not exist.
    QTableView* ShowTiming() {
        QWidget* sheet = Find<QWidget>(ids::IDC_RULES_SHEET);
        if (!sheet) {
            return nullptr;
        }
        auto* bar = sheet->findChild<QTabBar*>();
        if (!bar || bar->count() < 2) {
            return nullptr;
        }
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(kTimingPage).center());
        Settle();
        return GridView(ids::IDC_TIMING_GRID);
    }
    // Row and column count from 1 as in the grid, the model's from 0: grid cell (3, 2) is index(2,
    // 1). Scrolling comes first, since a double click at the rectangle of a row out of view would
    // miss the viewport. The result is null if the cell's editor is no spin box.
    QAbstractSpinBox* SpinEditor(QTableView* view, int row, int col) {
        const QModelIndex index = view->model()->index(row - 1, col - 1);
        view->scrollTo(index);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        Settle();
        return dynamic_cast<QAbstractSpinBox*>(view->indexWidget(index));
    }
    // The style is asked where the arrow lies, so the click lands on it under whichever style is
    // running.
    void ClickArrow(QAbstractSpinBox* spin, QStyle::SubControl arrow) {
        QStyleOptionSpinBox option;
        option.initFrom(spin);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
        option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        const QRect r = spin->style()->subControlRect(QStyle::CC_SpinBox, &option, arrow, spin);
        QTest::mouseClick(spin, Qt::LeftButton, {}, r.center());
        Settle();
    }
    // All steps travel in one event, positive meaning up.
    void Wheel(QAbstractSpinBox* spin, int steps) {
        const QPointF at(spin->rect().center());
        QWheelEvent wheel(at, spin->mapToGlobal(at), QPoint(),
                          QPoint(0, steps * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &wheel);
        Settle();
    }
};

TEST_F(TimingPage, SpinArrowsAndTheWheelGoThroughTheSpinCheck) {
    ASSERT_TRUE(Open());
    QTableView* view = ShowTiming();
    ASSERT_NE(view, nullptr);
    CKtGridCtrl& grid = Grid(kTimingPage);
    // A net in no match set.
    int row = 0;
    // Rows start at 1, so 0 can stand for "none found".
    for (int r = 1; r <= grid.GetRowCount() && row == 0; ++r) {
        if (grid.GetItemString(r, pages::CTimingPage::kMatchSet).empty()) {
            row = r;
        }
    }
    ASSERT_NE(row, 0);
    const std::string net = grid.GetItemString(row, pages::CTimingPage::kName);
    ClickCell(view, row, pages::CTimingPage::kName);

    QAbstractSpinBox* spin = SpinEditor(view, row, pages::CTimingPage::kMatchSet);
    ASSERT_NE(spin, nullptr) << "the match-set cell has a spin editor";
    ClickArrow(spin, QStyle::SC_SpinBoxUp);
    EXPECT_EQ(grid.GetEditText(), "1");
    Wheel(spin, -3);
    EXPECT_EQ(grid.GetEditText(), "1") << "the spin check holds the number at 1";
    Wheel(spin, 4000);
    EXPECT_EQ(grid.GetEditText(), "4001");
    // 4001 + 2000 would be 6001; the step is cut to the limit, not refused.
    Wheel(spin, 2000);
    EXPECT_EQ(grid.GetEditText(), "5000") << "and at 5000";
    ClickArrow(spin, QStyle::SC_SpinBoxDown);
    EXPECT_EQ(grid.GetEditText(), "4999");
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemString(row, pages::CTimingPage::kMatchSet), "4999");
    CZuzOroriDBNet record;
    ASSERT_EQ(app::HostState().ZuzOroriDb->GetNetByPCBNetName(net, record), 0);
    EXPECT_EQ(record.GetMatchedNetNumber(), 4999);

    // Typed text is not spin-checked: -3 reaches the column's own check.
    AnswerNextBox(QStringLiteral("OK"));
    // The answer is arranged before typing, because the box comes up during this call.
    TypeIntoCell(view, row, pages::CTimingPage::kMatchSet, QStringLiteral("-3"));
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_EQ(m_boxTexts[0], "Invalid Match Net value");
}

} // namespace
} // namespace qt_test
