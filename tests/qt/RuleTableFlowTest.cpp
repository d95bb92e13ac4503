// A person at the desktop on the Crosstalk page: the rule tables are
// ordinary grids, typed into and committed with the keys, their icon buttons
// described by tool tips.
#include <QPushButton>
#include <QTest>

#include "QtFixture.h"
#include "components/grid/GridCtrl.h"
#include "dialog/ZuzOroriDlg.h"
#include "pages/rules/CrosstalkPage.h"

namespace qt_test {
namespace {

class RuleTableFlow : public QtTest {};

TEST_F(RuleTableFlow, NewRuleTypedAndCommittedWithTheKeys) {
    ASSERT_TRUE(Open());
    auto* dlg = dynamic_cast<dialog::CZuzOroriDlg*>(m_dlg);
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(dlg->GetNetRulesPage().GetInnerSheet().ClickTab(2).ok);
    Settle();
    const struct {
        unsigned id;
        const char* tip;
    } buttons[] = {{1060, "New"}, {1059, "Undo Last Delete"}, {1058, "Delete"},
                   {1061, "New"}, {1062, "Undo Last Delete"}, {1063, "Delete"}};
    for (const auto& b : buttons) {
        auto* button = Find<QPushButton>(b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_FALSE(button->icon().isNull()) << b.id;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip)) << b.id;
    }

    CKtGridCtrl& rules = dlg->GetNetRulesPage().GetCrosstalkPage().GetSameLayerRules();
    QTableView* view = GridView(pages::IDC_SAME_LAYER_RULES);
    ASSERT_NE(view, nullptr);
    const int before = rules.GetRowCount();
    PressButton(1060);
    ASSERT_EQ(rules.GetRowCount(), before + 1);
    EXPECT_EQ(view->model()->rowCount(), before + 1);
    const int row = before + 1;
    TypeIntoCell(view, row, 1, QStringLiteral("1000"));
    TypeIntoCell(view, row, 2, QStringLiteral("5000"));
    QTest::keyClick(view, Qt::Key_Up);
    Settle();
    EXPECT_TRUE(m_boxTexts.empty());
    // Sorted into place by size, with the default unit shown.
    int found = 0;
    for (int r = 1; r <= rules.GetRowCount(); ++r) {
        if (rules.GetItemString(r, 1) == "1000 th") {
            found = r;
        }
    }
    ASSERT_GT(found, 0);
    EXPECT_EQ(view->model()->index(found - 1, 1).data().toString(), QStringLiteral("5000 th"));
    EXPECT_TRUE(Find<QPushButton>(1058)->isEnabled());
}

} // namespace
} // namespace qt_test
