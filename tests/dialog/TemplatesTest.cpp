// The dialog's templates in both languages hold the controls the code looks
// up by ID: a template that loses one leaves a page without its grid.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "DialogFixture.h"
#include "suite/dialoglib/DialogTemplate.h"
#include "support/TempDir.h"

using namespace dialog_test;
using dialog::NetPage;

// Each entry gives a template's ID, its English caption and the control IDs it must hold. The
// controls are looked up in both languages, but the caption is compared only in English because
// the other one is translated.
TEST(NetPropertiesTemplates, EveryPageHasItsControlsInBothLanguages) {
    const struct {
        UINT id;
        const char* caption;
        std::vector<UINT> controls;
    } pages[] = {
        {102, "Net Properties", {181, 1071, 182, 183, 1, 2, 3, 180, 8}},
        {129, "Net Rules", {1033, 1078, 184}},
        {135,
         "Net Order",
         {186, 1010, 1011, 1012, 1013, 1014, 1015, 1021, 1026, 1023, 1024, 1027, 1029, 1022, 1025}},
        {136, "Timing & Differential Pairs", {188, 1025}},
        {114, "Crosstalk", {187, 1056, 1057, 1058, 1059, 1060, 1061, 1062, 1063}},
        {134, "Other", {189}},
        {132, "Delay Formulas", {1018, 195, 1037, 1038, 1064, 1065, 1067}},
    };
    for (const auto& page : pages) {
        for (auto language : {platform::Language::English, platform::Language::Japanese}) {
            const CDialogTemplate* t = FindDialogTemplate(page.id, language);
            // This has to stop the test, as the lines below use the pointer. The language check
            // after it catches a lookup that answers with the template of the other language.
            ASSERT_NE(t, nullptr) << page.id;
            EXPECT_EQ(t->language, language) << page.id;
            if (language == platform::Language::English) {
                EXPECT_EQ(t->caption, page.caption);
            }
            for (UINT id : page.controls) {
                EXPECT_NE(t->FindControl(id), nullptr) << page.id << " control " << id;
            }
        }
    }
    const CDialogTemplate* main = FindDialogTemplate(102, platform::Language::English);
    EXPECT_TRUE(main->HasStyle("resizable"));
    EXPECT_TRUE(main->HasStyle("appwindow"));
    EXPECT_EQ(main->FindControl(182)->limit, 4u);
    EXPECT_EQ(main->FindControl(182)->items, (std::vector<std::string>{"in", "mm", "um", "th"}));
}

TEST_F(DialogTest, ReadOnlyDialogShowsTimingAndOtherCellsAsDisplayOnly) {
    ASSERT_TRUE(Open(NumberedNets(2), "-KTPCB", true));
    // A grid exists only once its page has been shown, so both pages are visited before their
    // cells are asked about. Crosstalk is left out on purpose for the last check.
    ShowSubPage(1);
    ShowSubPage(3);
    for (int col = 1; col <= 6; ++col) {
        EXPECT_FALSE(Grid(NetPage::Timing).IsCellEditable(1, col)) << col;
        EXPECT_FALSE(Grid(NetPage::Other).IsCellEditable(1, col)) << col;
    }
    EXPECT_EQ(Grid(NetPage::Timing).GetItemString(0, 3), " Max Length or Delay");
    // A page not shown yet has no grid.
    EXPECT_EQ(m_dlg->GetGridState().GetGrid(NetPage::Crosstalk), nullptr);
}

// Every template and control named in the IDs header is in the templates of
// both languages, so a name never points at a control no page has.
TEST(NetPropertiesTemplates, EveryNamedTemplateAndControlExistsInBothLanguages) {
    // The names are read from the header's source text at run time, so a newly added ID is covered
    // without a change here.
    std::ifstream in(testing_support::SourceDir() + "/resources/dialogs/NetPropertiesIds.h");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string header = ss.str();
    ASSERT_FALSE(header.empty());
    // Only names with IDD_ or IDC_ and a plain decimal number match. From "IDC_X = 12" the first
    // group takes the name and the second 12; a hexadecimal value is passed over.
    static const std::regex named(R"(\b(ID[DC]_[A-Z0-9_]+)\s*=\s*([0-9]+)\b)");
    const UINT templates[] = {102, 129, 135, 136, 114, 134, 132};
    int names = 0;
    for (auto it = std::sregex_iterator(header.begin(), header.end(), named);
         it != std::sregex_iterator(); ++it, ++names) {
        const std::string name = (*it)[1].str();
        const auto id = static_cast<UINT>(std::stoul((*it)[2].str()));
        for (auto language : {platform::Language::English, platform::Language::Japanese}) {
            bool found = false;
            if (name.rfind("IDD_", 0) == 0) {
                found = FindDialogTemplate(id, language) != nullptr;
            } else {
                // A control may be on any one of the seven templates, since its name does not tell
                // which page it belongs to.
                for (UINT t : templates) {
                    const CDialogTemplate* dlg = FindDialogTemplate(t, language);
                    found = found || (dlg && dlg->FindControl(id));
                }
            }
            EXPECT_TRUE(found) << name << " = " << id << " in language "
                               << static_cast<int>(language);
        }
    }
    // Without this, a pattern that matched nothing would skip the loop and let the test pass.
    EXPECT_GT(names, 0);
}
