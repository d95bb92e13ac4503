// A demo design carries the schematic's cross-probe tables: every demo net,
// picked on the schematic, reaches the dialog under its own flat name.
#include "interchange/DemoDesign.h"
#include "support/TempDir.h"
#include "xprobe/CrossProbe.h"
#include "xprobe/DemoDiz.h"
#include "xprobe/SelectFromKTSW.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoDesign, EveryNetCanBePickedOnTheSchematic) {
    testing_support::TempDir dir;
    std::string error;
    ASSERT_EQ(interchange::WriteDemo(dir.Path(), 60, 1, error), interchange::DesignResult::Ok)
        << error;

    // The aliases the writer gives these nets, written aside to learn their
    // selection items.
    const interchange::CDesign design = interchange::MakeDemoDesign(60, 1);
    std::vector<std::string> names;
    for (const auto& net : design.nets) {
        names.push_back(net.name);
    }
    testing_support::TempDir aside;
    std::vector<xprobe::DemoAlias> aliases;
    ASSERT_TRUE(xprobe::WriteDemoDiz(aside.Path(), names, &aliases).ok());
    ASSERT_FALSE(aliases.empty());

    ASSERT_EQ(xprobe::InitforXProbe((dir.Path() + "/Demo.prj").c_str()), 0);
    std::vector<std::string> selected;
    xprobe::SetSelectionSink({[&](const char* net) {
                                  selected.push_back(net);
                                  return 1;
                              },
                              {}});
    for (const auto& alias : aliases) {
        selected.clear();
        xprobe::ZuzororiSelectFromKTSW(alias.selectionItem.c_str());
        EXPECT_EQ(selected, std::vector<std::string>{alias.flatNet}) << alias.selectionItem;
    }
    xprobe::SetSelectionSink({});
    xprobe::ExitXProbe();
}

} // namespace
