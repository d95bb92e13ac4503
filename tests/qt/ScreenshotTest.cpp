// Pictures of the dialog for people to look at: English and Japanese, every
// page, and the dialog made larger to show the grids growing with it. What a
// picture shows that can be measured is checked on each: every control lies
// inside its parent, and no text is wider than its control.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTest>
#include <cstdlib>
#include <filesystem>

#include "QtFixture.h"
#include "components/db/HostFormulaEngine.h"
#include "components/grid/GridCtrl.h"
#include "dialog/ZuzOroriDlg.h"
#include "platform/Resources.h"
#include "suite/dialoglib/TabCtrl.h"

namespace qt_test {
namespace {

QString ShotFolder() {
    const char* env = std::getenv("NETPROPS_SCREENSHOTS");
    QString dir = env && *env
                      ? QString::fromLocal8Bit(env)
                      : QString::fromStdString(testing_support::SourceDir() + "/build/screenshots");
    QDir().mkpath(dir);
    return dir;
}

// A control as a failure names it.
std::string Describe(const QWidget& w) {
    return w.objectName().toStdString() + " (" + w.metaObject()->className() + " \"" +
           w.property("text").toString().toStdString() + "\")";
}

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The width the widest line of a text needs in the widget's font.
int TextWidth(const QWidget& w, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        widest = std::max(widest, w.fontMetrics().horizontalAdvance(line));
    }
    return widest;
}

// The room a control has for its text, and the width its text takes; 0 and 0
// for a control without a text of its own.
std::pair<int, int> TextRoomAndWidth(const QWidget& w) {
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (label->text().isEmpty()) {
            return {0, 0};
        }
        if (label->wordWrap()) {
            // Wrapped at spaces: the widest line is the one the words leave.
            const QRect room = label->contentsRect();
            const QRect need = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                                 Qt::TextWordWrap, label->text());
            return {room.width(), need.width()};
        }
        return {label->contentsRect().width(), TextWidth(w, label->text())};
    }
    if (auto* button = qobject_cast<const QPushButton*>(&w)) {
        if (button->text().isEmpty()) {
            return {0, 0};
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        const QRect room = w.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &w);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        return {room.width(), icon + TextWidth(w, QString(button->text()).remove('&'))};
    }
    const bool check = qobject_cast<const QCheckBox*>(&w) != nullptr;
    if (check || qobject_cast<const QRadioButton*>(&w)) {
        auto* button = static_cast<const QAbstractButton*>(&w);
        if (button->text().isEmpty()) {
            return {0, 0};
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = w.style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, &w);
        return {room.width(), TextWidth(w, QString(button->text()).remove('&'))};
    }
    if (auto* group = qobject_cast<const QGroupBox*>(&w)) {
        if (group->title().isEmpty()) {
            return {0, 0};
        }
        return {group->width() - 2 * w.fontMetrics().averageCharWidth(),
                TextWidth(w, group->title())};
    }
    return {0, 0};
}

class Screenshots : public QtTest {
protected:
    // What can be measured on the picture: each control shown lies inside its
    // parent, and its text fits it.
    void ExpectLaidOut(const QString& name) {
        QWidget* top = DialogWidget();
        ASSERT_NE(top, nullptr);
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->objectName().startsWith(QLatin1String("wnd"))) {
                continue;
            }
            const QWidget* parent = w->parentWidget();
            EXPECT_TRUE(parent->rect().contains(w->geometry()))
                << name.toStdString() << ": " << Describe(*w) << " at " << Describe(w->geometry())
                << " reaches outside its parent " << Describe(*parent) << " of "
                << Describe(parent->rect());
            const auto [room, width] = TextRoomAndWidth(*w);
            EXPECT_LE(width, room) << name.toStdString() << ": the text of " << Describe(*w)
                                   << " is wider than its control";
        }
    }
    void Shoot(const QString& name) {
        Settle();
        QWidget* top = DialogWidget();
        ASSERT_NE(top, nullptr);
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            top->raise();
        }
        QTest::qWait(50);
        Settle();
        const QPixmap shot = top->grab();
        ASSERT_FALSE(shot.isNull());
        const QString file = ShotFolder() + "/" + name + ".png";
        ASSERT_TRUE(shot.save(file)) << file.toStdString();
        ExpectLaidOut(name);
    }
    void ShootEveryPage(const QString& lang) {
        auto* dlg = dynamic_cast<dialog::CZuzOroriDlg*>(m_dlg);
        ASSERT_NE(dlg, nullptr);
        // A net with a custom pin order selected, so that the pin lists show it.
        ClickCell(GridView(186), 4, 2);
        Shoot(lang + "-1-net-order");
        CKtNVTabCtrlSheet& inner = dlg->GetNetRulesPage().GetInnerSheet();
        const char* names[] = {"net-order", "timing", "crosstalk", "other"};
        for (int i = 1; i < inner.GetPageCount(); ++i) {
            ASSERT_TRUE(inner.ClickTab(i).ok);
            Shoot(lang + "-" + QString::number(i + 1) + "-" + names[i]);
        }
        // Without a formula engine the Delay Formulas tab says so and stays
        // closed: a picture of that message box.
        AnswerNextBox(QStringLiteral("OK"), [lang](QWidget& box) {
            box.grab().save(ShotFolder() + "/" + lang + "-5-no-formula-data.png");
        });
        dlg->GetSheet().ClickTab(1);
        Settle();
        ASSERT_EQ(m_boxTexts.size(), 1u);
        ASSERT_TRUE(dlg->GetSheet().ClickTab(0).ok);
        ASSERT_TRUE(inner.ClickTab(0).ok);

        // Larger: the page tabs take the new room, the status line and the
        // buttons move down with the bottom edge.
        QWidget* top = DialogWidget();
        QWidget* tabs = Find<QWidget>(181);
        QWidget* status = Find<QWidget>(183);
        ASSERT_NE(tabs, nullptr);
        ASSERT_NE(status, nullptr);
        const QRect tabsBefore = tabs->geometry();
        const QRect statusBefore = status->geometry();
        top->resize(top->width() + 300, top->height() + 200);
        Settle();
        EXPECT_NEAR(tabs->width(), tabsBefore.width() + 300, 2);
        EXPECT_NEAR(tabs->height(), tabsBefore.height() + 200, 2);
        EXPECT_NEAR(status->y(), statusBefore.y() + 200, 2);
        EXPECT_NEAR(status->width(), statusBefore.width() + 300, 2);
        Shoot(lang + "-6-larger");
    }
};

// With a formula engine the Delay Formulas tab opens.
TEST_F(Screenshots, DelayFormulas) {
    FormulaEnginePtr engine = NewFormulaEngine();
    for (const auto& [language, name] : {std::pair{platform::Language::English, "en"},
                                         std::pair{platform::Language::Japanese, "ja"}}) {
        platform::SetLanguage(language);
        ASSERT_TRUE(Open("-KTPCB", 60, engine.get()));
        auto* dlg = dynamic_cast<dialog::CZuzOroriDlg*>(m_dlg);
        ASSERT_NE(dlg, nullptr);
        ASSERT_TRUE(dlg->GetSheet().ClickTab(1).ok);
        Settle();
        EXPECT_EQ(dlg->GetSheet().GetActiveIndex(), 1);
        Shoot(QString::fromLatin1(name) + "-7-delay-formulas");
        m_app->DestroyWindow();
        Settle();
        // Each language opens at its own template size, not where the other
        // one was left.
        std::filesystem::remove_all(m_dir.File("config"));
    }
}

TEST_F(Screenshots, English) {
    platform::SetLanguage(platform::Language::English);
    ASSERT_TRUE(Open());
    ShootEveryPage("en");
}

TEST_F(Screenshots, Japanese) {
    platform::SetLanguage(platform::Language::Japanese);
    ASSERT_TRUE(Open());
    // A CJK font from the system draws it.
    const QString family = QFontInfo(DialogWidget()->font()).family();
    EXPECT_TRUE(family.contains(QStringLiteral("CJK")) || family.contains(QStringLiteral("Gothic")))
        << family.toStdString();
    ShootEveryPage("ja");
}

} // namespace
} // namespace qt_test
