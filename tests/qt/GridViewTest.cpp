// The grid view on a grid with every cell kind: the editor each kind gets,
// covered cells and frozen columns, and the page callbacks heard in the same
// order whether a person acts through the Qt widgets or the headless driver.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "QtFixture.h"
#include "components/grid/GridCtrl.h"
#include "frontends/headless/GridDriver.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/DialogTemplate.h"

namespace qt_test {
namespace {

// Both numbers appear again as literals in the template text below, and ViewOf builds the widget
// name "wnd9601" from kKindsGrid. A changed number has to change in the template too.
constexpr UINT kKindsDialog = 9600;
constexpr UINT kKindsGrid = 9601;
// Grid columns count from 1, while Qt's model counts from 0. That is why a Col handed to a Qt call
// has 1 taken off: Spin is grid column 3 and model column 2.
enum Col { Label = 1, Text, Spin, Typed, Choice, Fixed };

const char* const kTemplate = R"(
dialog 9600 en
caption "Cell kinds"
size 330 160
font "MS Shell Dlg" 8
style popup caption resizable visible
control 9601 grid "" 2 2 326 156
end
)";

// A page-like owner of one grid that writes down every callback it hears.
class CKindsDialog : public CKTDialog {
public:
    CKindsDialog() : CKTDialog(kKindsDialog) {}
    CKtGridCtrl m_grid;
    // One line per callback, in the order they came and with the arguments as text, so two dialogs
    // can be compared with a single vector comparison.
    std::vector<std::string> m_heard;

protected:
    // Builds the grid in dependent steps: columns first, then the texts, then the editor kind of
    // each column, and the callbacks last. Because the recording callbacks are set after the fill,
    // the SetItem calls here leave nothing in m_heard.
    bool OnInitDialog() override {
        m_grid.Create(kKindsGrid, this);
        for (const char* h : {"Label", "Text", "Spin", "Typed", "Choice", "Fixed"}) {
            m_grid.AddColumn(h);
        }
        m_grid.SetAllColumnWidthPercentages({15, 17, 17, 17, 17, 17});
        // No row is added beforehand; the eight rows come from SetItem writing to rows 1 to 8.
        // ViewOf later compares this row count with the Qt model's.
        for (int r = 1; r <= 8; ++r) {
            for (int c = Label; c <= Fixed; ++c) {
                // Spin cells start at "1" because their check reads the text as a number. Other
                // cells name their own place, so row 2 of Text holds "r2c2".
                m_grid.SetItem(c == Spin ? "1" : "r" + std::to_string(r) + "c" + std::to_string(c),
                               r, c);
            }
        }
        // Holds a bare pointer to the dialog, and each callback below keeps its own copy of this
        // lambda. The dialog must therefore still exist whenever the grid calls back.
        auto say = [this](std::string what) { m_heard.push_back(std::move(what)); };
        auto fill = [](CKtGridCtrl&, int, int, CKtGridComboList& list) {
            for (const char* item : {"ALPHA", "BETA", "GAMMA"}) {
                list.AddString(item);
            }
        };
        // Row -1 gives the kind to the whole column instead of one cell, which is why the tests
        // can open editors in rows 2, 3 and 4 alike.
        m_grid.ItemEditStaticControl(-1, Label);
        m_grid.ItemEditSpinControl(
            [](CKtGridCtrl&, int, int, std::string& text) {
                // Returning 0 goes with a replaced text. A step from "3" arrives as "4", is above
                // the limit and becomes "3"; a step from "1" arrives as "2" and passes unchanged
                // with 1.
                if (std::atoi(text.c_str()) > 3) {
                    text = "3";
                    return 0;
                }
                return 1;
            },
            -1, Spin);
        // The last argument decides whether the user may type: 1 gives the editable combo box of
        // Typed, 0 the pick-only one of Choice. Both share the same fill function.
        m_grid.ItemEditComboBox(fill, -1, Typed, 1);
        m_grid.ItemEditComboBox(fill, -1, Choice, 0);
        m_grid.ItemEditReadOnly(-1, Fixed);
        // Joins rows 7 and 8 of the Label column into one cell whose top-left is row 7.
        m_grid.SetCoveredCellsRowCol(7, Label, 8, Label);
        // The text is recorded before it is judged, so a refused entry shows up in m_heard too.
        // Only the exact text "bad" is refused.
        m_grid.SetValidationFunc([say](CKtGridCtrl&, int r, int c, std::string& text) {
            say("validate " + std::to_string(r) + "," + std::to_string(c) + " " + text);
            return text == "bad" ? 0 : 1;
        });
        // The flags are part of the recorded line, so a click that loses its Ctrl or Shift on the
        // way from Qt to the grid makes the comparison fail even when the cell is right.
        m_grid.SetLButtonDownFunc([say](CKtGridCtrl&, int r, int c, UINT flags, CPoint) {
            say("down " + std::to_string(r) + "," + std::to_string(c) + " " +
                std::to_string(flags));
            return 1;
        });
        // Records both corners of the cell range as well as the hit code; a range reported the
        // other way round would count as a difference.
        m_grid.SetLButtonHitFunc([say](CKtGridCtrl&, int r, int c, int r2, int c2, CPoint,
                                       UINT flags, UINT hit) {
            say("hit " + std::to_string(r) + "," + std::to_string(c) + "-" + std::to_string(r2) +
                "," + std::to_string(c2) + " " + std::to_string(flags) + " " + std::to_string(hit));
            return 1;
        });
        m_grid.SetLButtonClickedFunc([say](CKtGridCtrl&, int r, int c, UINT flags, CPoint) {
            say("clicked " + std::to_string(r) + "," + std::to_string(c) + " " +
                std::to_string(flags));
            return 1;
        });
        // Returning 1 accepts the pick. The editor test relies on this when it expects "BETA" in
        // the cell after the click in the list.
        m_grid.SetComboSelectionFunc(
            [say](CKtGridCtrl&, int r, int c, int i, const std::string& t) {
                say("choose " + std::to_string(r) + "," + std::to_string(c) + " " +
                    std::to_string(i) + " " + t);
                return 1;
            });
        m_grid.SetNavigationFunc([say](CKtGridCtrl&, UINT vk, int r, int c) {
            say("navigate " + std::to_string(vk) + " " + std::to_string(r) + "," +
                std::to_string(c));
            return 1;
        });
        // Scrolling is recorded as well, so a scroll that happens on one side only would break the
        // match between the Qt and the headless run.
        m_grid.SetVScrollFunc([say](CKtGridCtrl&, int top) {
            say("scroll " + std::to_string(top));
            return 1;
        });
        return true;
    }
};

class GridView : public QtTest {
protected:
    // The base class goes first, since it starts the Qt session. The template is added once per
    // process, because the static flag outlasts the fixture, and the flag is set only after
    // success, so a failed attempt is tried again by the next test.
    void SetUp() override {
        QtTest::SetUp();
        static bool added = false;
        if (!added) {
            CDialogTemplateError error;
            ASSERT_TRUE(AddDialogTemplates(kTemplate, "grid-view-test", &error))
                << error.ToString();
            added = true;
        }
    }
    // The fixture owns the dialog and the caller gets a borrowed pointer, valid until TearDown.
    // The result is not null even when Create fails; that shows as a test failure. Several dialogs
    // may be open at once.
    CKindsDialog* OpenKinds() {
        auto* dlg = new CKindsDialog;
        m_kinds.emplace_back(dlg);
        EXPECT_TRUE(dlg->Create());
        Settle();
        return dlg;
    }
    // The order matters: windows are destroyed while the Qt session still runs, Settle handles
    // what that posted, and only then are the dialog objects freed. The base class comes last
    // because it ends the session.
    void TearDown() override {
        for (auto& dlg : m_kinds) {
            if (dlg->IsWindow()) {
                dlg->DestroyWindow();
            }
        }
        Settle();
        m_kinds.clear();
        QtTest::TearDown();
    }
    // Every kinds dialog uses the same template, so their views share one object name and, with
    // eight rows each, the row count cannot tell them apart. Call this once per dialog, right
    // after opening it: a view is claimed when found, and a second call for the same dialog would
    // pass it over.
    QTableView* ViewOf(CKindsDialog* dlg) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible()) {
                for (QTableView* v :
                     top->findChildren<QTableView*>(QStringLiteral("wnd%1").arg(kKindsGrid))) {
                    if (v->model()->rowCount() == dlg->m_grid.GetRowCount() && !Claimed(v)) {
                        return Claim(v, dlg);
                    }
                }
            }
        }
        return nullptr;
    }
    // Takes grid coordinates and returns the widget Qt placed on the cell, or null when no editor
    // opened. For (2, Fixed) it looks at model index (1, 5). Settle comes before the lookup so
    // that an editor opened through posted messages is there.
    QWidget* EditorAfterDoubleClick(QTableView* view, int row, int col) {
        const QRect r = view->visualRect(view->model()->index(row - 1, col - 1));
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
        Settle();
        return view->indexWidget(view->model()->index(row - 1, col - 1));
    }

    std::vector<std::unique_ptr<CKindsDialog>> m_kinds;

private:
    bool Claimed(QTableView* v) const {
        for (auto& [view, dlg] : m_claims) {
            if (view == v) {
                return true;
            }
        }
        return false;
    }
    QTableView* Claim(QTableView* v, CKindsDialog* dlg) {
        m_claims.emplace_back(v, dlg);
        return v;
    }
    // googletest makes a new fixture object for each test, so the claims start empty every time.
    std::vector<std::pair<QTableView*, CKindsDialog*>> m_claims;
};

TEST_F(GridView, EachCellKindGetsItsEditor) {
    CKindsDialog* dlg = OpenKinds();
    QTableView* view = ViewOf(dlg);
    ASSERT_NE(view, nullptr);
    CKtGridCtrl& grid = dlg->m_grid;

    // Asking for an editor is the same double-click in each case; a null result here means the
    // grid declined it, which IsEditing confirms below.
    EXPECT_EQ(EditorAfterDoubleClick(view, 2, Label), nullptr) << "static: no editor";
    EXPECT_EQ(EditorAfterDoubleClick(view, 2, Fixed), nullptr) << "read-only: no editor";
    EXPECT_FALSE(grid.IsEditing());

    auto* line = qobject_cast<QLineEdit*>(EditorAfterDoubleClick(view, 2, Text));
    ASSERT_NE(line, nullptr);
    // Escape ends this edit so that the next double-click starts from a grid that is not editing.
    QTest::keyClick(line, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(grid.IsEditing());

    // Spin: the up button steps through the spin check, which stops at 3.
    auto* spin = dynamic_cast<QAbstractSpinBox*>(EditorAfterDoubleClick(view, 2, Spin));
    ASSERT_NE(spin, nullptr);
    // Starting at "1", the four steps ask for 2, 3, 4 and 4 again; the check turns both 4s back
    // into 3. Stepping past the limit twice shows that it holds and is not passed on a second try.
    for (int i = 0; i < 4; ++i) {
        spin->stepUp();
        Settle();
    }
    // GetEditText reads the text of the edit in progress. The cell itself is checked only after
    // Return has committed it.
    EXPECT_EQ(grid.GetEditText(), "3");
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemString(2, Spin), "3");

    // The up arrow under the mouse and the wheel step the same way, each step
    // through the spin check; a typed text is left to the validation.
    spin = dynamic_cast<QAbstractSpinBox*>(EditorAfterDoubleClick(view, 4, Spin));
    ASSERT_NE(spin, nullptr);
    // The option is filled by hand because QAbstractSpinBox::initStyleOption is protected. The
    // style needs the widget's rectangle, the button symbols and the enabled steps to work out
    // where the up arrow lies.
    QStyleOptionSpinBox option;
    option.initFrom(spin);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QRect up =
        spin->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, spin);
    // The rectangle from the style is in the spin box's own coordinates, so the click goes to the
    // spin box and not to its line edit. One click takes row 4 from "1" to "2".
    QTest::mouseClick(spin, Qt::LeftButton, {}, up.center());
    Settle();
    EXPECT_EQ(grid.GetEditText(), "2");
    // The angle delta is 3 times 120, or 360, which makes three steps in one event. From "2" they
    // ask for 3, 4 and 4, so only the first one raises the value.
    QWheelEvent wheel(QPointF(spin->rect().center()), spin->mapToGlobal(spin->rect().center()),
                      QPoint(), QPoint(0, 3 * QWheelEvent::DefaultDeltasPerStep), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(spin, &wheel);
    Settle();
    EXPECT_EQ(grid.GetEditText(), "3") << "three wheel steps, held at 3 by the spin check";
    QTest::keyClick(spin->findChild<QLineEdit*>(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemString(4, Spin), "3");

    auto* typed = qobject_cast<QComboBox*>(EditorAfterDoubleClick(view, 3, Typed));
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(typed->isEditable());
    // An editable combo box takes its typing in an inner line edit, so the Escape is sent there.
    QTest::keyClick(typed->lineEdit(), Qt::Key_Escape);
    Settle();

    // Choice only: the list the grid fills when it opens; a pick is the
    // page's to accept.
    auto* choice = qobject_cast<QComboBox*>(EditorAfterDoubleClick(view, 3, Choice));
    ASSERT_NE(choice, nullptr);
    EXPECT_FALSE(choice->isEditable());
    // The entries are counted only after the popup has opened and Settle has run, since the fill
    // function is called on opening.
    choice->showPopup();
    Settle();
    ASSERT_EQ(choice->count(), 3);
    EXPECT_TRUE(grid.IsComboListOpen());
    QAbstractItemView* popup = choice->view();
    // Item views take mouse events on their viewport. Model row 1 is the second entry, "BETA", and
    // the click alone commits it: no Return follows, and the edit is over.
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(popup->model()->index(1, 0)).center());
    Settle();
    EXPECT_EQ(grid.GetItemString(3, Choice), "BETA");
    EXPECT_FALSE(grid.IsEditing());
}

TEST_F(GridView, CoveredCellsSpanAndFrozenColumnsStay) {
    CKindsDialog* dlg = OpenKinds();
    QTableView* view = ViewOf(dlg);
    ASSERT_NE(view, nullptr);
    // Model cell (6, 0) is grid row 7 of Label, and the span of 2 covers rows 7 and 8.
    EXPECT_EQ(view->rowSpan(6, 0), 2);
    // A click on the lower half of the joined cell lands on its top-left cell.
    const QRect lower = view->visualRect(view->model()->index(7, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(lower.left() + 4, lower.bottom() - 3));
    Settle();
    int row = 0, col = 0;
    ASSERT_TRUE(dlg->m_grid.GetCurrentCell(row, col));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(col, Label);

    // With one frozen column and column 4 as the left one, Label stays, columns 2 and 3 are
    // hidden, and Typed is the first to follow the frozen column.
    dlg->m_grid.SetFrozenCols(1);
    dlg->m_grid.SetLeftCol(4);
    dlg->m_grid.Redraw();
    Settle();
    EXPECT_FALSE(view->isColumnHidden(Label - 1));
    EXPECT_TRUE(view->isColumnHidden(Text - 1));
    EXPECT_TRUE(view->isColumnHidden(Spin - 1));
    EXPECT_FALSE(view->isColumnHidden(Typed - 1));

    // Wider than the view: a bar scrolls the columns beside the frozen one.
    dlg->m_grid.SetLeftCol(2);
    // The widths add up to 15 + 5 * 40 = 215 percent, so the columns cannot fit and there is
    // something to scroll.
    dlg->m_grid.SetAllColumnWidthPercentages({15, 40, 40, 40, 40, 40});
    Settle();
    QScrollBar* columns = nullptr;
    // findChildren searches all levels and also returns the scroll bars Qt builds into the view
    // and its headers. Those sit inside containers of their own, so asking for the view as direct
    // parent leaves the grid's bar.
    for (QScrollBar* b : view->findChildren<QScrollBar*>()) {
        if (b->parentWidget() == view && b->orientation() == Qt::Horizontal && b->isVisible()) {
            columns = b;
        }
    }
    ASSERT_NE(columns, nullptr);
    // The bar's values are grid column numbers. It starts at 2, the first column after the frozen
    // one, and setting it to 3 makes Spin the left column and hides Text.
    EXPECT_EQ(columns->minimum(), 2);
    EXPECT_GT(columns->maximum(), 2);
    columns->setValue(3);
    Settle();
    EXPECT_EQ(dlg->m_grid.GetLeftCol(), 3);
    EXPECT_FALSE(view->isColumnHidden(Label - 1));
    EXPECT_TRUE(view->isColumnHidden(Text - 1));
    EXPECT_FALSE(view->isColumnHidden(Spin - 1));
}

// A grid's tool-tip function gives the cell's tip (the Delay Formulas page's
// resolved window); without one, or where it gives none, the tip is the text.
TEST_F(GridView, ToolTipsComeFromTheGridsToolTipFunction) {
    CKindsDialog* dlg = OpenKinds();
    QTableView* view = ViewOf(dlg);
    ASSERT_NE(view, nullptr);
    dlg->m_grid.SetItem("1ns", 1, Text);
    dlg->m_grid.SetItem("plain", 2, Text);
    Settle();
    // The indexes are taken after Settle, once the new texts have been handled, because a plain
    // QModelIndex should not be kept across changes to the model's layout.
    const QModelIndex first = view->model()->index(0, Text - 1);
    const QModelIndex second = view->model()->index(1, Text - 1);
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), "1ns");
    // Row 1 gets a tip of its own, and the empty string for other rows asks for the fallback to
    // the cell text. The tips are read with no Settle in between, so the model has to ask the
    // function when the role is requested.
    dlg->m_grid.SetToolTipFunc([](const CKtGridCtrl&, int row, int) {
        return row == 1 ? std::string("0.8ns..1.2ns") : std::string();
    });
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), "0.8ns..1.2ns");
    EXPECT_EQ(first.data(Qt::DisplayRole).toString(), "1ns");
    EXPECT_EQ(second.data(Qt::ToolTipRole).toString(), "plain");
}

// The same things done through the widgets and through the headless driver:
// the callbacks come in the same order with the same arguments.
TEST_F(GridView, CallbacksInTheHeadlessDriversOrder) {
    CKindsDialog* qt = OpenKinds();
    // The view is looked up before the second dialog opens, while only one view can match.
    QTableView* view = ViewOf(qt);
    ASSERT_NE(view, nullptr);
    auto click = [&](int r, int c, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods,
                          view->visualRect(view->model()->index(r - 1, c - 1)).center());
        Settle();
    };
    // Clicks the cell before pressing F2, so the edit brings the callbacks of a click with it; the
    // headless half repeats this with Click before Edit. The assertion inside leaves only this
    // lambda, not the test.
    auto type = [&](int r, int c, const QString& text) {
        click(r, c);
        QTest::keyClick(view, Qt::Key_F2);
        Settle();
        QWidget* editor = view->indexWidget(view->model()->index(r - 1, c - 1));
        auto* line = editor ? qobject_cast<QLineEdit*>(editor) : nullptr;
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        Settle();
        // "bad" is refused and leaves the editor open, so it must be closed before the next click.
        // "good" is accepted, and this block is skipped.
        if (qt->m_grid.IsEditing()) { // refused: Escape abandons it
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            Settle();
        }
    };
    click(2, Text);
    click(4, Text, Qt::ControlModifier);
    click(6, Text, Qt::ShiftModifier);
    {
        QHeaderView* header = view->horizontalHeader();
        // The heading is a widget of its own, with its own viewport and 0-based sections, so the
        // click cannot go through the view as cell clicks do.
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(Spin - 1) + 5, header->height() / 2));
        Settle();
    }
    type(3, Text, QStringLiteral("bad"));
    type(3, Text, QStringLiteral("good"));
    // A copy of everything heard so far, including what came during opening. It is compared with
    // the second dialog's list, which also starts at its opening.
    const std::vector<std::string> throughQt = qt->m_heard;

    // This dialog opens in the same Qt session as the first, but is driven only through the grid
    // object, without mouse or key events.
    CKindsDialog* headless = OpenKinds();
    headless::CGridDriver driver(headless->m_grid, "kinds");
    ASSERT_TRUE(driver.Click(2, Text));
    ASSERT_TRUE(driver.Click(4, Text, MK_CONTROL));
    ASSERT_TRUE(driver.Click(6, Text, MK_SHIFT));
    ASSERT_TRUE(driver.ClickHeader(Spin));
    ASSERT_TRUE(driver.Click(3, Text));
    // No Key("enter") follows here, unlike after "good": a refused Return in the Qt editor does
    // not move the current cell, so the driver must not move it either.
    ASSERT_TRUE(driver.Edit(3, Text, "bad"));
    ASSERT_TRUE(driver.Click(3, Text));
    ASSERT_TRUE(driver.Edit(3, Text, "good"));
    ASSERT_TRUE(driver.Key("enter")); // Enter in the Qt editor also moves on

    // The two opened the same way, so their start-up callbacks match too.
    EXPECT_EQ(throughQt, headless->m_heard);
    EXPECT_EQ(qt->m_grid.GetItemString(3, Text), "good");
}

} // namespace
} // namespace qt_test
