// Dialog templates: the embedded files, both languages, the loader, and the
// messages for bad template text.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/DialogTemplate.h"
#include "suite/dialoglib/ListCtrl.h"
#include "suite/dialoglib/TabCtrl.h"

namespace {

using platform::Language;

// The check for an empty list is needed because a loop over no problems would pass. Each problem
// is reported as a failure of its own, so one run lists them all.
TEST(DialogTemplates, EveryEnglishTemplateHasAMatchingJapaneseOne) {
    std::vector<const CDialogTemplate*> all;
    for (const auto& t : DialogTemplates()) {
        all.push_back(&t);
    }
    ASSERT_FALSE(all.empty());
    for (const auto& problem : CheckDialogTranslations(all)) {
        ADD_FAILURE() << problem;
    }
}

TEST(DialogTemplates, TranslationCheckNamesWhatDiffers) {
    const char* text = "dialog 7801 en\nsize 10 10\ncontrol 1 button \"OK\" 0 0 5 5\nend\n"
                       "dialog 7801 ja\nsize 10 10\ncontrol 1 button \"OK\" 0 0 5 6\nend\n"
                       "dialog 7802 en\nsize 10 10\nend\n"
                       "dialog 7803 en\nsize 10 10\ncontrol 1 edit \"\" 0 0 5 5\nend\n"
                       "dialog 7803 ja\nsize 10 10\nend\n";
    std::vector<CDialogTemplate> parsed;
    CDialogTemplateError error;
    ASSERT_TRUE(ParseDialogTemplates(text, "pairs.dlg", parsed, &error)) << error.ToString();
    // The pointers are taken after parsing has finished, because a vector that still grows could
    // move its elements and leave them dangling.
    std::vector<const CDialogTemplate*> all;
    for (const auto& t : parsed) {
        all.push_back(&t);
    }
    std::vector<std::string> expected = {
        "pairs.dlg:1: dialog 7801: control 1 (line 3) differs in Japanese (line 7)",
        "pairs.dlg:9: dialog 7802: no Japanese template",
        "pairs.dlg:12: dialog 7803: the Japanese template has 0 controls, not 1"};
    EXPECT_EQ(expected, CheckDialogTranslations(all));
}

TEST(DialogTemplates, BuildsTheControlsInEitherLanguage) {
    struct Case {
        Language language;
        const char* caption;
        const char* apply;
        const char* fontName;
    } cases[] = {{Language::English, "Test Dialog", "&Apply", "MS Shell Dlg"},
                 {Language::Japanese, "テスト ダイアログ", "適用(&A)", "MS UI Gothic"}};
    // The language is a setting of the whole process, so it is saved here and put back after the
    // loop for the tests that follow.
    Language saved = platform::CurrentLanguage();
    for (const auto& c : cases) {
        // Must come before the dialog is created, since the caption, control texts and font are
        // taken from the template of the current language. FindDialogTemplate without a language
        // argument follows the same setting.
        platform::SetLanguage(c.language);
        CKTDialog dlg(9000);
        ASSERT_TRUE(dlg.Create());
        EXPECT_EQ(c.caption, dlg.GetWindowText());
        auto* apply = dlg.GetDlgItemAs<CButton>(3);
        ASSERT_NE(nullptr, apply);
        EXPECT_EQ(c.apply, apply->GetWindowText());
        EXPECT_TRUE(apply->IsDefault());
        EXPECT_EQ(c.fontName, FindDialogTemplate(9000)->fontName);

        // The checks from here to the end of the loop have the same expected values in both
        // languages, because a translation changes texts and font but not how a control behaves.
        auto* units = dlg.GetDlgItemAs<CComboBox>(9182);
        ASSERT_NE(nullptr, units);
        EXPECT_EQ(WndKind::DropDownList, units->GetKind());
        EXPECT_EQ(4, units->GetCount());
        EXPECT_EQ("um", units->GetLBText(2));
        EXPECT_EQ(4u, units->GetLimitText());
        auto* status = dlg.GetDlgItemAs<CEdit>(183);
        ASSERT_NE(nullptr, status);
        EXPECT_TRUE(status->IsReadOnly());
        EXPECT_EQ(1, dlg.GetDlgItemAs<CCheckBox>(9190)->GetCheck());
        EXPECT_FALSE(dlg.GetDlgItem(8)->GetShowState()) << "Close starts hidden";
        auto* help = dlg.GetDlgItemAs<CButton>(9180);
        EXPECT_EQ(166u, help->GetIcon());
        EXPECT_EQ(21, help->GetIconWidth());
        // The tab control is a slot for the sheet the code creates.
        EXPECT_EQ(nullptr, dlg.GetDlgItem(9181));
        dlg.DestroyWindow();
    }
    platform::SetLanguage(saved);
}

TEST(DialogTemplates, DialogUnitsBecomePixelsWithTheFont) {
    const CDialogTemplate* t = FindDialogTemplate(9000, Language::English);
    ASSERT_NE(nullptr, t);
    // 8-point font: 6 by 13 pixel base units; x = dlu * 6 / 4, y = dlu * 13 / 8.
    EXPECT_EQ((CRect{6, 13, 606, 1300}), t->ToPixels(CRect{4, 8, 404, 800}));
    CKTDialog dlg(9000);
    ASSERT_TRUE(dlg.Create());
    EXPECT_EQ(600, dlg.GetWindowRect().Width());
    // Heights round to the nearest pixel, and adding 4 before dividing by 8 does this in integers:
    // 260 * 13 is 3380, an exact 422.5 pixels, and 3384 / 8 gives 423. The width needs no
    // rounding, as 400 * 6 / 4 is 600.
    EXPECT_EQ((260 * 13 + 4) / 8, dlg.GetWindowRect().Height());
    dlg.DestroyWindow();
}

// The template lists 9181, but the loader creates no window for it, so GetDlgItem finds nothing
// until the sheet is created with that ID. The sheet then takes the template's rectangle and its
// place in the child order, although the other controls were created earlier. With the slot
// filled, there are as many children as template controls.
TEST(DialogTemplates, ControlCreatedIntoASlotTakesItsRectangleAndPlace) {
    CKTDialog dlg(9000);
    ASSERT_TRUE(dlg.Create());
    ASSERT_EQ(nullptr, dlg.GetDlgItem(9181));
    const CDialogTemplate* t = FindDialogTemplate(9000);
    CKtNVTabCtrlSheet sheet;
    ASSERT_TRUE(sheet.Create(9181, &dlg));
    EXPECT_EQ(t->ToPixels(t->FindControl(9181)->rect), sheet.GetWindowRect());
    ASSERT_FALSE(dlg.GetChildren().empty());
    EXPECT_EQ(&sheet, dlg.GetChildren().front()) << "first in the template, first in order";
    EXPECT_EQ(t->controls.size(), dlg.GetChildren().size());
    CKtNVTabCtrlSheet second;
    EXPECT_FALSE(second.Create(9181, &dlg)) << "the slot is taken";
    dlg.DestroyWindow();
    EXPECT_FALSE(sheet.IsWindow());
}

TEST(DialogTemplates, ListColumnsComeFromTheTemplate) {
    // The page template is opened as a plain dialog here, so its list can be tested without a tab
    // sheet around it.
    CKTDialog page(9004);
    ASSERT_TRUE(page.Create());
    auto* ordered = page.GetDlgItemAs<CKtListCtrl>(9311);
    ASSERT_NE(nullptr, ordered);
    ASSERT_EQ(2, ordered->GetColumnCount());
    EXPECT_EQ("Ordered Pins", ordered->GetColumnHeading(1));
    EXPECT_TRUE(ordered->IsSingleSelect());
    EXPECT_FALSE(page.GetDlgItem(9023)->IsWindowEnabled());
    page.DestroyWindow();
}

// Each text has one fault, and both the reported line and part of the message are checked. What is
// missing is noticed late: a dialog without a size is reported at its "end" line, and a missing
// "end" at the last line of the text. A duplicate is reported where the second one stands.
TEST(DialogTemplates, BadTextIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    } cases[] = {
        {"control 1 button \"OK\" 1 1 1 1\n", 1, "outside a dialog"},
        {"dialog 77 fr\n", 1, "language"},
        {"dialog 77 en\nsize 10 10\n", 2, "no \"end\""},
        {"dialog 77 en\nend\n", 2, "no size"},
        {"dialog 77 en\nsize 10 10\ncontrol 1 slider \"\" 0 0 1 1\nend\n", 3,
         "unknown control kind"},
        {"dialog 77 en\nsize 10 10\ncontrol 1 button \"OK 0 0 1 1\nend\n", 3, "unterminated"},
        {"dialog 77 en\nsize 10 10\ncontrol 1 button \"OK\" 0 0 x 1\nend\n", 3, "bad width"},
        {"dialog 77 en\nsize 10 10\ncontrol 1 button \"A\" 0 0 1 1\ncontrol 1 edit \"\" 0 0 1 "
         "1\nend\n",
         4, "used twice"},
        {"dialog 77 en\nsize 10 10\ncontrol 1 edit \"\" 0 0 1 1 limit=0\nend\n", 3, "bad value"},
        {"dialog 77 en\nsize 10 10\ncontrol 1 list \"\" 0 0 1 1 columns=\"A\"\nend\n", 3,
         "bad column"},
        {"dialog 77 en\nsize 10 10\nstyle floating\nend\n", 3, "unknown dialog style"},
        {"dialog 77 en\nsize 10 10\nend\ndialog 77 en\nsize 10 10\nend\n", 4, "defined twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<CDialogTemplate> out;
        CDialogTemplateError error;
        EXPECT_FALSE(ParseDialogTemplates(c.text, "bad.dlg", out, &error));
        // Parsing is all or nothing. In the last case the first dialog is complete, yet the output
        // stays empty because the second one is refused.
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(c.line, error.line);
        EXPECT_NE(std::string::npos, error.message.find(c.message)) << error.message;
    }
}

// The text passes through two rounds of escaping, first in the C++ literal and then in the
// template parser. Four backslashes in the source become two in the template text and one in the
// label.
TEST(DialogTemplates, EscapesCommentsAndTemplatesAddedAtRunTime) {
    const char* text = "# a comment line\n"
                       "dialog 7701 en   # trailing comment\n"
                       "caption \"Say \\\"hi\\\"\\tnow\"\n"
                       "size 100 50\n"
                       "control 5 label \"a \\\\ b\" 1 2 30 10\n"
                       "end\n";
    CDialogTemplateError error;
    ASSERT_TRUE(AddDialogTemplates(text, "runtime.dlg", &error)) << error.ToString();
    // Only an English template was added, so asking for the Japanese one shows the fallback.
    const CDialogTemplate* t = FindDialogTemplate(7701, Language::Japanese);
    ASSERT_NE(nullptr, t) << "falls back to English";
    EXPECT_EQ("Say \"hi\"\tnow", t->caption);
    ASSERT_EQ(1u, t->controls.size());
    EXPECT_EQ("a \\ b", t->controls[0].text);
    // The template gives position and size while CRect holds edges: 1 2 30 10 becomes right 1 + 30
    // = 31 and bottom 2 + 10 = 12.
    EXPECT_EQ((CRect{1, 2, 31, 12}), t->controls[0].rect);
    EXPECT_EQ(nullptr, FindDialogTemplate(7702, Language::English));
    // Constructing a dialog with an unknown template ID is allowed; the failure shows up in
    // DoModal, which returns -1 instead of waiting for a dialog that cannot open.
    CKTDialog missing(7702);
    EXPECT_EQ(-1, missing.DoModal());
}

} // namespace
