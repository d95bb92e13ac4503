/*
 * Brings the Qt front end up for one test, feeds it mouse and key events, and takes it down again.
 * SetUp prepares the environment and the session; Open then writes the demo design into the
 * temporary folder and starts the modeless dialog on it, where the lookups find their widgets. The
 * clicking and typing helpers end in Settle, so posted messages and Qt events are handled before
 * the test looks at the result. AnswerNextBox works the other way round: it is armed before the
 * action that opens the box.
 */
#include "QtFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "app/HostState.h"
#include "components/grid/GridCtrl.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/DemoDesign.h"
#include "platform/Desktop.h"
#include "platform/Resources.h"
#include "suite/dialoglib/EventLoop.h"
#include "zuzorori/Zuzorori.h"

namespace qt_test {

void QtTest::SetUp() {
    // Qt reads this variable when the application object is made, so it is set before the session
    // starts. A value already in the environment is kept, which lets the tests run on a real
    // screen.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    setenv("NETPROPS_CONFIG_HOME", m_dir.File("config").c_str(), 1);
    // Our help, where the dialog looks for it.
    platform::SetLibraryFolderOverride(testing_support::BinaryDir() + "/frontends/qt/help/");
    m_session = std::make_unique<qtfrontend::CQtSession>();
}

// Undoes SetUp in reverse: the window goes first, Settle delivers what its closing posted, then
// the application object and last the session. A test that never called Open has no m_app, and the
// window step is skipped.
void QtTest::TearDown() {
    if (CZuzororiApp::m_pMainDlg && m_app) {
        m_app->DestroyWindow();
    }
    Settle();
    m_app.reset();
    m_session.reset();
    platform::SetLibraryFolderOverride("");
    platform::ClearLanguageSetting();
    unsetenv("NETPROPS_CONFIG_HOME");
}

std::string QtTest::WriteDemo(long nets) {
    std::string error;
    // Uses the same seed on each run. A failed write is recorded as a test failure, but the path
    // is still returned.
    const auto result =
        interchange::WriteDemo(m_dir.Path(), nets, interchange::kDemoDefaultSeed, error);
    EXPECT_EQ(result, interchange::DesignResult::Ok) << error;
    m_dbPath = m_dir.File("ZuzOroriDB.npr");
    return m_dbPath;
}

bool QtTest::Open(const std::string& switches, long nets, FormulaDB formulas) {
    WriteDemo(nets);
    m_app = std::make_unique<CZuzororiApp>(nullptr);
    const std::string project = m_dir.File(interchange::kDemoProjectFile);
    m_dlg = m_app->Create(m_dbPath.c_str(), switches.c_str(), formulas, project.c_str(), 0);
    Settle();
    // Both conditions are needed: a dialog object may exist without a visible window. DialogWidget
    // skips hidden widgets, so it is asked only after Settle.
    return m_dlg != nullptr && DialogWidget() != nullptr;
}

void QtTest::Settle() {
    // One round is not enough, because a delivered message can cause Qt events whose handling
    // posts further messages. Three rounds follow such chains without looping forever; no time is
    // waited for.
    for (int i = 0; i < 3; ++i) {
        EventLoop().DeliverPosted();
        QApplication::processEvents();
    }
}

QWidget* QtTest::DialogWidget() const {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("wnd0") && w->isVisible() &&
            w->property("netpropsKind").toString() == QLatin1String("dialog")) {
            return w;
        }
    }
    return nullptr;
}

CKtGridCtrl& QtTest::Grid(int page) const {
    auto* dlg = dynamic_cast<dialog::CZuzOroriDlg*>(m_dlg);
    CKtGridCtrl* grid =
        dlg ? dlg->GetGridState().GetGrid(static_cast<dialog::NetPage>(page)) : nullptr;
    if (!grid) {
        // A reference cannot be null, so a missing grid has to throw, which googletest reports as
        // a failure. A dialog that was never opened ends here too, since dynamic_cast of null
        // gives null.
        throw std::runtime_error("no grid");
    }
    return *grid;
}

void QtTest::ClickCell(QTableView* view, int row, int col, Qt::KeyboardModifiers mods) {
    ASSERT_NE(view, nullptr);
    if (row == 0) {
        QHeaderView* header = view->horizontalHeader();
        const int x = header->sectionViewportPosition(col - 1) + header->sectionSize(col - 1) / 2;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, mods,
                          QPoint(x, header->height() / 2));
    } else {
        const QModelIndex index = view->model()->index(row - 1, col - 1);
        // Scrolling comes before visualRect, because the rectangle depends on the scroll position.
        // The check below catches cells without a valid rectangle, such as those in a hidden
        // column.
        view->scrollTo(index);
        const QRect r = view->visualRect(index);
        ASSERT_TRUE(r.isValid()) << "row " << row << " col " << col;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, mods, r.center());
    }
    Settle();
}

// Does not scroll, so the cell must already be in view. Whether the text was accepted is left to
// the caller to check.
void QtTest::TypeIntoCell(QTableView* view, int row, int col, const QString& text) {
    ASSERT_NE(view, nullptr);
    const QModelIndex index = view->model()->index(row - 1, col - 1);
    const QRect r = view->visualRect(index);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, r.center());
    Settle();
    QWidget* editor = view->indexWidget(index);
    ASSERT_NE(editor, nullptr) << "no editor opened";
    // The editor may be a line edit itself or, like a spin box or an editable combo box, contain
    // one.
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) {
        line = editor->findChild<QLineEdit*>();
    }
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    Settle();
}

// If the click opens a modal box, mouseClick does not return until the box is closed, so
// AnswerNextBox has to be called first.
void QtTest::PressButton(unsigned controlId) {
    auto* button = Find<QPushButton>(controlId);
    ASSERT_NE(button, nullptr) << "button " << controlId;
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
}

void QtTest::AnswerNextBox(const QString& button, std::function<void(QWidget&)> look) {
    // The box is modal: it is answered from inside its own loop.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [this, timer, button, look] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        // Stopped before anything else, since `look` and the click may run events, and a second
        // timeout would then answer the same box again.
        timer->stop();
        timer->deleteLater();
        m_boxTexts.push_back(box->text().toStdString());
        if (look) {
            look(*box);
        }
        // Buttons are matched by object name, not by their label.
        for (QAbstractButton* b : box->buttons()) {
            if (b->objectName() == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no button " << button.toStdString();
        // Without a matching button the box is still closed; otherwise its loop would go on and
        // the test would hang.
        box->reject();
    });
    timer->start();
}

} // namespace qt_test

// Fontconfig, D-Bus and the X libraries keep caches for the life of the
// process; those are no leaks of ours, and every other leak is still reported.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // LeakSanitizer looks this function up by its exact name, hence the C linkage and default
    // visibility. Each line holds one pattern, and a leak is dropped when the pattern matches a
    // frame of its stack.
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libX11.so\nleak:libxcb.so\n"
           "leak:libglib-2.0.so\n";
}
