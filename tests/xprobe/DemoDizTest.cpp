// The demo design's generic.diz folder loads, and every alias it names in a
// selection text selects its flat net again.
#include "xprobe/DemoDiz.h"
#include "DizFixture.h"
#include "xprobe/CrossProbe.h"
#include "xprobe/SelectFromKTSW.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace xprobe {
namespace {

// The selection sink outlives a test, and the one set below holds references to that test's local
// variables, so TearDown replaces it with an empty one.
class DemoDizTest : public ::testing::Test {
protected:
    void SetUp() override { UnloadDiz(); }
    void TearDown() override {
        SetSelectionSink({});
        UnloadDiz();
    }
    testing_support::TempDir m_dir;
    testing_support::TempDir m_work;
    xprobe_test::CurrentFolder m_current{m_work.Path()};
};

TEST_F(DemoDizTest, EveryAliasTranslatesBack) {
    // CLK and clk differ only in case, which alias lookup ignores, so their aliases must be kept
    // apart in some other way. The rest bring in characters such as '/', '\', '#' and brackets.
    const std::vector<std::string> nets = {"CLK",  "clk",     "DATA/0", "D(3)", "A\\B",
                                           "RST#", "BUS[12]", "VCC",    "GND",  "N4"};
    std::vector<DemoAlias> aliases;
    ASSERT_TRUE(WriteDemoDiz(m_dir.Path(), nets, &aliases));
    ASSERT_EQ(InitforXProbe(m_dir.File("board.prj").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(m_work.File(kReportFileName)));

    std::map<std::string, int> perNet;
    std::vector<std::string> selected;
    // Remarks go into the same list as the nets, so an unexpected one makes the comparison below
    // fail and shows its text.
    SetSelectionSink({[&](const char* net) {
                          selected.push_back(net);
                          return 1;
                      },
                      [&](const std::string& text) { selected.push_back("remark: " + text); }});
    for (const DemoAlias& alias : aliases) {
        selected.clear();
        ZuzororiSelectFromKTSW((alias.selectionItem + "}").c_str());
        // Exactly one selection is accepted, and it must be the net the alias was written for.
        EXPECT_EQ(selected, std::vector<std::string>{alias.flatNet}) << alias.selectionItem;
        ++perNet[alias.flatNet];
    }
    for (const std::string& net : nets) {
        EXPECT_GE(perNet[net], 1) << net;
    }
    // At least half as many aliases again as nets: 10 + 5 = 15, so some nets have more than one.
    EXPECT_GE(aliases.size(), nets.size() + nets.size() / 2);
}

TEST_F(DemoDizTest, NamesTheTablesCannotHoldAreRefused) {
    // A tab would split a column and a newline would end a row of the table; the others are an
    // empty name, a leading space and 201 characters.
    for (const std::string& bad : {std::string("A\tB"), std::string("X\n"), std::string(""),
                                   std::string(" lead"), std::string(201, 'n')}) {
        // The good name comes first, so a missing folder afterwards proves that the names are
        // checked before anything is left on disk.
        auto status = WriteDemoDiz(m_dir.Path(), {"GOOD", bad});
        EXPECT_FALSE(status) << bad;
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("generic.diz"))) << bad;
    }
}

} // namespace
} // namespace xprobe
