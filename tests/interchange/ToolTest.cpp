// netprops import, export and demo as a user runs them.
#include "FolderSnapshot.h"
#include "interchange/DesignFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using interchange_test::Fixture;
using interchange_test::Snapshot;
using testing_support::RunCommand;
using testing_support::TempDir;

namespace {

// The build must define NETPROPS_TOOL as a string literal. Arguments are appended to it directly,
// so each piece below starts with its own space.
const std::string kTool = NETPROPS_TOOL;

TEST(DesignTool, ImportThenExportPrintsTheSameJson) {
    TempDir dir;
    const std::string json = dir.Write("design.json", Fixture("rich-design.json"));
    ASSERT_EQ(RunCommand(kTool + " import " + json + " " + dir.File("d")), 0);
    std::string out;
    ASSERT_EQ(RunCommand(kTool + " export " + dir.File("d/ZuzOroriDB.npr"), &out), 0);
    // The texts are compared byte for byte, so the fixture has to be in the exact layout that
    // export prints.
    EXPECT_EQ(out, Fixture("rich-design.json"));
}

TEST(DesignTool, DemoWritesTheSameDesignForTheSameSeed) {
    TempDir dir;
    ASSERT_EQ(RunCommand(kTool + " demo " + dir.File("a")), 0);
    // These flags spell out what the run without flags uses, so equal folders pin the defaults to
    // 60 nets and seed 1.
    ASSERT_EQ(RunCommand(kTool + " demo " + dir.File("b") + " --nets 60 --seed 1"), 0);
    ASSERT_EQ(RunCommand(kTool + " demo " + dir.File("c") + " --nets 300 --seed 9"), 0);
    EXPECT_EQ(Snapshot(dir.File("a")), Snapshot(dir.File("b")));
    std::string out;
    ASSERT_EQ(RunCommand(kTool + " export " + dir.File("c/ZuzOroriDB.npr"), &out), 0);
    EXPECT_NE(out.find("\"B4_CLK0\""), std::string::npos);
    EXPECT_NE(out.find("{ \"ref\": \"X\", \"pin\": \"1\", \"type\": \"S\""), std::string::npos);
}

TEST(DesignTool, BadUsageAndBadFilesExitWithTwo) {
    TempDir dir;
    // Stdout is redirected first so that stderr follows it; the other way round, stderr would
    // still reach the terminal.
    const std::string quiet = " >/dev/null 2>&1";
    EXPECT_EQ(RunCommand(kTool + " demo " + dir.File("x") + " --nets 0" + quiet), 2);
    EXPECT_EQ(RunCommand(kTool + " demo " + dir.File("x") + " --nets many" + quiet), 2);
    // Both refused runs have to stop before they create the output folder.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
    EXPECT_EQ(RunCommand(kTool + " import " + dir.File("only-one-argument") + quiet), 2);
    EXPECT_EQ(RunCommand(kTool + " export" + quiet), 2);
    std::string out;
    // Stderr is joined to stdout here so that the message lands in `out`.
    EXPECT_EQ(RunCommand(kTool + " export " + dir.File("none/ZuzOroriDB.npr") + " 2>&1", &out), 2);
    EXPECT_NE(out.find("none/ZuzOroriDB.npr"), std::string::npos) << out;
    const std::string text = dir.Write("ZuzOroriDB.npr", "not a database");
    EXPECT_EQ(RunCommand(kTool + " export " + text + quiet), 2);
}

} // namespace
