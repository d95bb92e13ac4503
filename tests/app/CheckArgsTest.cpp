/*
 * Checks how the two strings a host passes at start-up, a database file name and its switches,
 * become the process-wide host state. The switch lookup is tested by its return value; CheckArgs
 * is tested through HostState(), which keeps its values from one call to the next, so a refused
 * call can be shown to leave the last accepted one in place.
 */
#include "app/CheckArgs.h"
#include "app/HostState.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

using namespace app;

namespace {

TEST(HostSwitches, SearchedInUpperCaseLongestFirst) {
    // "-navaplus" also contains "-NAVA", so a shorter switch tried first would give the wrong
    // edition. A string with no known switch falls back to "-KTPCB".
    const std::pair<const char*, const char*> cases[] = {
        {"", "-KTPCB"},
        {"-whatever", "-KTPCB"},
        {"-navaplus", "-NAVAPLUS"},
        {"-NAVA", "-NAVA"},
        {"x -ktsw y", "-KTSW"},
        {"-ormaplus", "-ORMAPLUS"},
        {"-Orma", "-ORMA"},
        {"-tvr_nlorder", "-TVR_NLORDER"},
        {"-TVRA", "-TVR"},
        {"-tvrb", "-TVR"},
        {"-TVRC", "-TVR"},
        {"-TVR", "-KTPCB"}, // the bare switch is not one of the editions
        {"-GENDB", "-GENDB"},
        {"-replan", "-REPLAN"},
        {"-PEEK -KTSW", "-KTSW"}, // the table's order decides, not the string's
        {"-KTPCB", "-KTPCB"},
    };
    for (auto [switches, mode] : cases) {
        EXPECT_EQ(HostModeFromSwitches(switches), mode) << switches;
    }
    EXPECT_TRUE(HostModeIsTvr("-TVR_NLORDER"));
    EXPECT_TRUE(HostModeIsTvr("-TVR"));
    EXPECT_FALSE(HostModeIsTvr("-KTPCB"));
}

TEST(CheckArgs, DerivesTheFileNamesBesideTheDatabase) {
    struct Case {
        const char* file;
        const char* db;
        const char* jobPrefs;
        const char* netClass;
    };
    // A quoted name keeps its quotes in the database path, while the sibling paths are formed
    // without them. An empty name stands for ZuzOroriDB.npr in "./".
    const Case cases[] = {
        {"C:\\d\\ZuzOroriDB.npr", "C:\\d\\ZuzOroriDB.npr", "C:\\d\\JobPrefsDB.jpf",
         "C:\\d\\NetClassDB.ncl"},
        {"\"C:\\d\\ZuzOroriDB.npr\"", "\"C:\\d\\ZuzOroriDB.npr\"", "C:\\d\\JobPrefsDB.jpf",
         "C:\\d\\NetClassDB.ncl"},
        {"ZuzOroriDB.npr", "ZuzOroriDB.npr", "JobPrefsDB.jpf", "NetClassDB.ncl"},
        {"/home/u/design/x.npr", "/home/u/design/x.npr", "/home/u/design/JobPrefsDB.jpf",
         "/home/u/design/NetClassDB.ncl"},
        {"", "./ZuzOroriDB.npr", "./JobPrefsDB.jpf", "./NetClassDB.ncl"},
    };
    for (const auto& c : cases) {
        // Fatal on failure, since the checks below would otherwise read the paths left by the
        // previous case.
        ASSERT_EQ(CheckArgs(c.file, "-KTPCB"), 1) << c.file;
        EXPECT_EQ(HostState().ZuzOroriDbPath, c.db);
        EXPECT_EQ(HostState().WorkingCopyPath, std::string(c.db) + ".tmp");
        EXPECT_EQ(HostState().JobPrefsDbPath, c.jobPrefs);
        EXPECT_EQ(HostState().NetClassDbPath, c.netClass);
    }
}

TEST(CheckArgs, RefusesAFileThatIsNoDatabaseWithTheUsageMessage) {
    // The message log outlives a test, so it is emptied for the count of one below.
    platform::HeadlessMessageBoxes().Clear();
    ASSERT_EQ(CheckArgs("C:\\d\\design.npr", "-KTSW"), 1);
    EXPECT_EQ(CheckArgs("C:\\d\\design.pcb", "-PEEK"), 0);
    ASSERT_EQ(platform::HeadlessMessageBoxes().Log().size(), 1u);
    EXPECT_EQ(platform::HeadlessMessageBoxes().Log()[0].request.text,
              "Usage:\n    Zuzorori <\"*.npr\"> -KTPCB\n    Zuzorori <\"*.npr\"> -KTSW\n"
              "    Zuzorori <\"*.npr\"> -PEEK\n");
    // Nothing changed by the refused call.
    EXPECT_EQ(HostState().HostMode, "-KTSW");
    EXPECT_EQ(HostState().ZuzOroriDbPath, "C:\\d\\design.npr");
    EXPECT_EQ(CheckArgs("c:\\d\\lower.npr", ""), 1);
}

} // namespace
