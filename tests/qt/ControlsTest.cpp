// The dialog library's own sample dialog in the Qt front end: nested tab
// sheets clicked on their tab bars, list views with their selection, buttons,
// a modal loop, message boxes with their buttons and icons, help, and the
// wait cursor.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <fstream>
#include <sstream>

#include "QtFixture.h"
#include "dialog/ZuzOroriDlg.h"
#include "frontends/headless/SampleDialog.h"
#include "frontends/qt/QtLook.h"
#include "frontends/qt/QtServices.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "suite/dialoglib/WaitCursor.h"

namespace qt_test {
namespace {

// Works the Qt front end as a user would: finds widgets by their object names, sends them mouse
// clicks, lets pending events settle, and compares what the widgets show with the dialog's own
// state. Some tests use the sample dialog, modeless or modal, and others the main dialog opened by
// Open(). Anything that blocks, such as a modal loop or a message box, needs its answer queued
// before the call, since the test cannot act until the call returns. The last test starts the
// front end as a separate process.
class Controls : public QtTest {
protected:
    void TearDown() override {
        // A failed assertion can leave the modeless sample dialog open. It is destroyed before the
        // base class takes down its own part.
        if (headless::CSampleDialog* open = headless::CSampleDialog::Open()) {
            open->DestroyWindow();
        }
        QtTest::TearDown();
    }
    // Recognises the dialog by the property netpropsKind and skips hidden windows. It returns null
    // when no dialog is shown, which the modal test uses to see that the dialog has gone.
    QWidget* SampleWidget() const {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() &&
                w->property("netpropsKind").toString() == QLatin1String("dialog")) {
                return w;
            }
        }
        return nullptr;
    }
    // Controls are named "wnd" plus their id, so id 180 is looked up as "wnd180", at any depth
    // below top. Hidden widgets are skipped, so a control on a tab page that is not in front gives
    // null.
    template <class T> T* In(QWidget* top, unsigned id) const {
        for (T* w : top->findChildren<T*>(QStringLiteral("wnd%1").arg(id))) {
            if (w->isVisible()) {
                return w;
            }
        }
        return nullptr;
    }
    void ClickRow(QTreeWidget* list, int row, Qt::KeyboardModifiers mods = {}, bool twice = false) {
        // The rectangle is in viewport coordinates, which is why the clicks below go to the
        // viewport and not to the list itself. Rows count from 0.
        const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
        if (twice) {
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, mods, at);
        } else {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, at);
        }
        Settle();
    }
    static QStringList Column(QTreeWidget* list, int col) {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            out << list->topLevelItem(r)->text(col);
        }
        return out;
    }
};

TEST_F(Controls, NestedTabsListsAndButtons) {
    headless::CSampleDialog* dlg = headless::CSampleDialog::CreateModeless();
    ASSERT_NE(dlg, nullptr);
    Settle();
    QWidget* top = SampleWidget();
    ASSERT_NE(top, nullptr);
    QWidget* inner = In<QWidget>(top, headless::kSampleInnerTabs);
    ASSERT_NE(inner, nullptr);
    auto* bar = inner->findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->count(), 2);
    // Brings the second tab to the front. The lists are looked up only after this, because In
    // passes over hidden widgets.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    Settle();

    auto* source = In<QTreeWidget>(top, headless::kSampleSourceList);
    auto* ordered = In<QTreeWidget>(top, headless::kSampleOrderList);
    ASSERT_NE(source, nullptr) << "the Pins page is shown";
    ASSERT_NE(ordered, nullptr);
    EXPECT_EQ(Column(source, 0), (QStringList{"U1-1", "U2-1", "U3-1"}));
    EXPECT_EQ(source->headerItem()->text(0), QStringLiteral("Source Pins"));

    ClickRow(source, 0);
    // Ctrl adds row 2 to the selection and leaves row 1 between them unselected.
    ClickRow(source, 2, Qt::ControlModifier);
    const CKtListCtrl* model = dlg->m_outer.m_pinsPage.Source();
    ASSERT_NE(model, nullptr);
    // The selection is checked on both sides, first in the list control's model and then in the Qt
    // items, since a click must reach both.
    EXPECT_EQ(model->GetSelectedItems(), (std::vector<int>{0, 2}));
    EXPECT_TRUE(source->topLevelItem(2)->isSelected());
    EXPECT_FALSE(source->topLevelItem(1)->isSelected());

    auto* left = In<QPushButton>(top, headless::kSampleMoveLeft);
    ASSERT_NE(left, nullptr);
    // The ordered list is still empty, so there is nothing to move back. The button becomes
    // enabled once pins have moved over.
    EXPECT_FALSE(left->isEnabled());
    QTest::mouseClick(In<QPushButton>(top, headless::kSampleMoveRight), Qt::LeftButton);
    Settle();
    // The two selected pins move in list order and the unselected U2-1 stays behind. The ordered
    // list shows the pin name in column 1, the source list in column 0.
    EXPECT_EQ(Column(ordered, 1), (QStringList{"U1-1", "U3-1"}));
    EXPECT_EQ(Column(source, 0), (QStringList{"U2-1"}));
    EXPECT_TRUE(left->isEnabled());

    // A double click moves the pin too; the heading click sorts (the page's
    // callback).
    ClickRow(source, 0, {}, true);
    EXPECT_EQ(source->topLevelItemCount(), 0);
    // U2-1 was the only source row left, and it is appended behind the pins that moved earlier.
    EXPECT_EQ(Column(ordered, 1), (QStringList{"U1-1", "U3-1", "U2-1"}));
}

TEST_F(Controls, ModalDialogRunsUntilClosed) {
    headless::CSampleDialog dialog;
    bool sawIt = false;
    bool modal = false;
    // Queued before DoModal, which does not return until the dialog ends, so this runs inside the
    // modal loop. The results go into locals and are checked afterwards.
    QTimer::singleShot(50, qApp, [&] {
        QWidget* top = SampleWidget();
        sawIt = top != nullptr;
        modal = top && top->windowModality() == Qt::ApplicationModal;
        if (top) {
            if (auto* close = In<QPushButton>(top, headless::kSampleClose)) {
                QTest::mouseClick(close, Qt::LeftButton);
            }
        }
    });
    // A stuck loop would fail the test on its timeout; this bounds it.
    QTimer::singleShot(5000, qApp, [&] {
        if (dialog.IsWindow()) {
            dialog.EndDialog(-7);
        }
    });
    const int result = dialog.DoModal();
    // Tells a dialog that never appeared from one that appeared but was not modal.
    EXPECT_TRUE(sawIt);
    EXPECT_TRUE(modal);
    // -7 is the mark set by the fallback timer, so any other result means that the loop did not
    // have to be broken off.
    EXPECT_NE(result, -7) << "the Close button ended the loop";
    EXPECT_NE(result, -1);
    // The modal loop must also have been unwound; a depth above 0 would mean that the session
    // still believes it is in one.
    EXPECT_EQ(m_session->Loop().ModalDepth(), 0);
    Settle();
    EXPECT_EQ(SampleWidget(), nullptr);
}

TEST_F(Controls, MessageBoxesHaveTheButtonsAndIconsAsked) {
    using platform::MbButtons;
    using platform::MbIcon;
    using platform::MbResult;
    struct Case {
        MbButtons buttons;
        MbIcon icon;
        // The name of the button to press, handed to AnswerNextBox.
        QString press;
        MbResult expected;
        QStringList names;
        QMessageBox::Icon shown;
    };
    const Case cases[] = {
        {MbButtons::OK, MbIcon::None, "OK", MbResult::OK, {"OK"}, QMessageBox::NoIcon},
        {MbButtons::OKCancel,
         MbIcon::Warning,
         "Cancel",
         MbResult::Cancel,
         {"OK", "Cancel"},
         QMessageBox::Warning},
        {MbButtons::YesNo,
         MbIcon::Question,
         "No",
         MbResult::No,
         {"Yes", "No"},
         QMessageBox::Question},
        {MbButtons::YesNo,
         MbIcon::Error,
         "Yes",
         MbResult::Yes,
         {"Yes", "No"},
         QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        QStringList names;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Set up before the call below, since MessageBox blocks until it is answered. The callback
        // looks at the box while it is still open and copies out what the checks need.
        AnswerNextBox(c.press, [&](QWidget& w) {
            // The cast is unchecked, so the box that answers must be a QMessageBox.
            auto& box = static_cast<QMessageBox&>(w);
            for (QAbstractButton* b : box.buttons()) {
                names << b->objectName();
            }
            icon = box.icon();
        });
        EXPECT_EQ(platform::MessageBox("Go on?", c.buttons, c.icon), c.expected);
        // Both lists are sorted, because the order of buttons in a box depends on the platform's
        // style and only the set of them matters here.
        names.sort();
        QStringList want = c.names;
        want.sort();
        EXPECT_EQ(names, want);
        EXPECT_EQ(icon, c.shown);
    }
    // One text is recorded for each box, so four cases leave four equal entries and no extra box
    // has appeared.
    EXPECT_EQ(m_boxTexts, std::vector<std::string>(4, "Go on?"));
}

TEST_F(Controls, HelpButtonOpensOurHtmlAtTheDialogsContext) {
    ASSERT_TRUE(Open());
    // No browser on the offscreen platform: the box says where the help is.
    AnswerNextBox(QStringLiteral("OK"));
    PressButton(180);
    ASSERT_EQ(m_session->Help().Log().size(), 1u);
    const platform::HelpRequest& request = m_session->Help().Log()[0];
    // 0x20066 is 131174 in decimal, the same number that the box text must give below as
    // "context-131174".
    EXPECT_EQ(request.value, 0x20066u);
    ASSERT_EQ(m_boxTexts.size(), 1u);
    EXPECT_NE(m_boxTexts[0].find("frontends/qt/help/zuzorori.html"), std::string::npos)
        << m_boxTexts[0];
    EXPECT_NE(m_boxTexts[0].find("context-131174"), std::string::npos) << m_boxTexts[0];
    // The prefix is seven characters long, so the help address must point to a local file.
    EXPECT_EQ(qtfrontend::CQtHelp::UrlFor(request).substr(0, 7), "file://");
}

TEST_F(Controls, EveryHelpFileHasTheTopicsTheDialogOpens) {
    for (const char* name : {"zuzorori.hlp", "zuzorori_nava.hlp", "zuzorori_orma.hlp"}) {
        // The dialog asks for .hlp names; HtmlFileFor turns each into the HTML file that is read
        // here from the build directory.
        const std::string html = qtfrontend::CQtHelp::HtmlFileFor(testing_support::BinaryDir() +
                                                                  "/frontends/qt/help/" + name);
        std::ifstream in(html);
        ASSERT_TRUE(in.good()) << html;
        std::stringstream text;
        text << in.rdbuf();
        // The closing quote is part of the search, so a longer id that merely begins with the same
        // digits does not match.
        EXPECT_NE(text.str().find("id=\"context-131174\""), std::string::npos) << html;
        EXPECT_NE(text.str().find("id=\"topic-131204\""), std::string::npos) << html;
    }
}

TEST_F(Controls, WaitCursorFollowsTheModel) {
    headless::CSampleDialog* dlg = headless::CSampleDialog::CreateModeless();
    ASSERT_NE(dlg, nullptr);
    Settle();
    {
        // The wait lasts as long as this object. The block ends it, so the cursor can be checked
        // both during the wait and after it.
        CWaitCursor wait;
        dlg->SetWindowText("Working");
        // Fatal, because the next line dereferences the cursor.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    dlg->SetWindowText("Done");
    // No override cursor may be left over, or the application would go on showing the wait shape.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(SampleWidget()->windowTitle(), QStringLiteral("Done"));
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

TEST_F(Controls, EveryHostFamilyHasItsDialogIconAndTheButtonsTheirs) {
    // Goes through the host switches one by one, so a failure names the host and the icon number
    // it was given.
    for (const char* host : {"-KTPCB", "-KTSW", "-NAVA", "-NAVAPLUS", "-ORMA", "-REPLAN"}) {
        const UINT icon = dialog::IconForHost(host);
        EXPECT_TRUE(qtfrontend::HasIcon(icon)) << host << " icon " << icon;
    }
    for (UINT button : {165u, 166u, 1021u, 1023u, 1024u, 1026u, 1027u, 1029u, 1058u, 1059u, 1060u,
                        1061u, 1062u, 1063u}) {
        EXPECT_FALSE(qtfrontend::IconById(button).isNull()) << button;
    }
    ASSERT_TRUE(Open());
    // The loops above prove only that the icons can be loaded. From here on the open dialog is
    // checked for really using them.
    EXPECT_FALSE(DialogWidget()->windowIcon().isNull());
    auto* help = Find<QPushButton>(180);
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->icon().isNull());
    EXPECT_EQ(help->toolTip(), QStringLiteral("Help"));
}

} // namespace
} // namespace qt_test

namespace qt_test {
namespace {

TEST(NetpropsQt, WithoutADisplayItSaysSoAndOpensNothing) {
    const std::string program = testing_support::BinaryDir() + "/frontends/qt/netprops-qt";
    std::string out;
    // QT_QPA_PLATFORM is unset along with the two display variables, as an offscreen platform
    // would let the program start without a display. 2>&1 puts the error output into the text
    // being checked.
    const int code =
        testing_support::RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                        program + " /nowhere/ZuzOroriDB.npr -KTPCB 2>&1",
                                    &out);
    // The database path plays no part in the expected result: the exit code and the message are
    // about the display alone.
    EXPECT_EQ(code, 2) << out;
    EXPECT_NE(out.find("netprops-qt: no display (DISPLAY and WAYLAND_DISPLAY are unset); use "
                       "netprops script to run a session headless\n"),
              std::string::npos)
        << out;
}

} // namespace
} // namespace qt_test
