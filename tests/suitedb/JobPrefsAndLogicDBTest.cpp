// The job-preferences database (plane nets) and the logic database
// (reference designators) on real files.
#include "suite/db/JobPrefsDB.h"
#include "suite/db/LogicDB.h"
#include "suite/stringex/StringEx.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>
#include <unistd.h>

using testing_support::TempDir;

namespace {

// Net names match whole and with case. Everything after "plane " belongs to the name, so "VCC 3V3"
// is one net with a space in it.
TEST(JobPrefsDB, FindsPlaneNetsExactly) {
    TempDir dir;
    const std::string path =
        dir.Write("JobPrefsDB.jpf", "jobprefsdb 1\nplane GND\nplane VCC 3V3\n");
    CJobPrefsDB db;
    ASSERT_EQ(db.Load(path.c_str(), 0), 0) << db.GetLastError();
    EXPECT_EQ(db.FindPlaneNet("GND"), 0);
    EXPECT_EQ(db.FindPlaneNet("VCC 3V3"), 0);
    EXPECT_NE(db.FindPlaneNet("gnd"), 0);
    EXPECT_NE(db.FindPlaneNet("CLK"), 0);
    EXPECT_NE(db.FindPlaneNet(nullptr), 0);
    db.Close();
    // Close drops the nets, so a name found before it is no longer there.
    EXPECT_NE(db.FindPlaneNet("GND"), 0);
}

TEST(JobPrefsDB, SaveAndReloadKeepsOrder) {
    TempDir dir;
    CJobPrefsDB db;
    // Nets can be added without loading a file first. A duplicate or an empty name is refused and
    // must not reach the saved file.
    EXPECT_TRUE(db.AddPlaneNet("VCC"));
    EXPECT_TRUE(db.AddPlaneNet("GND"));
    EXPECT_FALSE(db.AddPlaneNet("GND"));
    EXPECT_FALSE(db.AddPlaneNet(""));
    const std::string path = dir.File("JobPrefsDB.jpf");
    ASSERT_EQ(db.Save(path.c_str()), 0) << db.GetLastError();
    CJobPrefsDB again;
    ASSERT_EQ(again.Load(path.c_str()), 0);
    // VCC was added first and stays first; a sorted list would begin with GND.
    EXPECT_EQ(again.GetPlaneNets(), (std::vector<std::string>{"VCC", "GND"}));
}

TEST(JobPrefsDB, BadFilesFailClearly) {
    TempDir dir;
    CJobPrefsDB db;
    EXPECT_EQ(db.Load(dir.File("none.jpf").c_str()), CJobPrefsDB::kStatusMissing);
    // Each message is a fragment to look for in the error text. The number in it is the row of the
    // file, with the header as 1, so the repeated plane A is reported at 3.
    const std::pair<const char*, const char*> cases[] = {
        {"", "empty file"},
        {"netclassdb 1\n", "not a jobprefsdb file"},
        {"jobprefsdb 1\nplane A\nplane A\n", ":3: plane net \"A\" appears twice"},
        {"jobprefsdb 1\nnet A\n", ":2: unknown record \"net\""},
        {"jobprefsdb 9\n", "newer"},
    };
    for (const auto& [contents, message] : cases) {
        SCOPED_TRACE(contents);
        const std::string path = dir.Write("JobPrefsDB.jpf", contents);
        EXPECT_EQ(db.Load(path.c_str()), CJobPrefsDB::kStatusFail);
        EXPECT_NE(db.GetLastError().find(message), std::string::npos) << db.GetLastError();
        EXPECT_FALSE(db.IsLoaded());
        // In the duplicate case the first plane A was valid when it was reached, but a failed load
        // must keep nothing of the file. One db serves all cases, so this also covers loading
        // again after a failure.
        EXPECT_NE(db.FindPlaneNet("A"), 0);
    }
}

TEST(LogicDB, RefDesTreeGivesNamesInMeasureStringOrder) {
    TempDir dir;
    const std::string path = dir.Write(
        "LogicDB.lgc", "logicdb 1\nrefdes U10\nrefdes R1\nrefdes U2\nrefdes B\nrefdes u2\n");
    CLogicDB db;
    ASSERT_EQ(db.Open(path.c_str(), nullptr, 1, 0), 0) << db.GetLastError();
    // Opening does not build the name tree; the first GetRefDesNames does. GetRefDes keeps the
    // order of the file whether or not the tree exists.
    EXPECT_FALSE(db.IsRefDesTreeBuilt());
    const std::vector<std::string> names = db.GetRefDesNames();
    ASSERT_EQ(names.size(), 5u);
    for (size_t i = 1; i < names.size(); ++i) {
        // Neighbours are compared with the same function that defines the order. U2 and u2 differ
        // only in case, so plain string order has to settle them, and it puts U2 first.
        const int order = CStringEx::CompareNumNoCase(names[i - 1].c_str(), names[i].c_str());
        // Names equal to the comparison still come in a fixed order.
        EXPECT_TRUE(order < 0 || (order == 0 && names[i - 1] < names[i]))
            << names[i - 1] << " before " << names[i];
    }
    EXPECT_TRUE(db.IsRefDesTreeBuilt());
    EXPECT_EQ(db.GetRefDes(), (std::vector<std::string>{"U10", "R1", "U2", "B", "u2"}));
    db.CloseRefDesTree();
    EXPECT_FALSE(db.IsRefDesTreeBuilt());
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    // After Close the names are empty, not left over from the tree built earlier.
    EXPECT_TRUE(db.GetRefDesNames().empty());
}

TEST(LogicDB, OpensWindowsStylePathAndSavesRoundTrip) {
    TempDir dir;
    CLogicDB db;
    ASSERT_TRUE(db.AddRefDes("U1"));
    ASSERT_TRUE(db.AddRefDes("A"));
    EXPECT_FALSE(db.AddRefDes("A"));
    const std::string path = dir.Path() + "/LogicDB.lgc";
    ASSERT_EQ(db.Save(path.c_str()), 0);
    std::string windowsPath = path;
    // Every slash is turned round, the leading one too. On a POSIX system a backslash is an
    // ordinary character in a file name, so Open has to convert the path to find the file.
    for (auto& c : windowsPath) {
        if (c == '/') {
            c = '\\';
        }
    }
    CLogicDB again;
    ASSERT_EQ(again.Open(windowsPath.c_str()), 0) << again.GetLastError();
    EXPECT_EQ(again.GetRefDes(), (std::vector<std::string>{"U1", "A"}));
}

TEST(LogicDB, NullPathOpensTheLayoutsFileInTheCurrentFolder) {
    TempDir dir;
    // A null path is looked up relative to the current folder, so the file is laid out under the
    // folder the test changes into.
    dir.Write("Work/Layout_Temp/LogicDB.lgc", "logicdb 1\nrefdes Q1\n");
    char previous[4096];
    ASSERT_NE(::getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
    CLogicDB db;
    // The status is only stored here and checked after changing back. The current folder belongs
    // to the whole process, and a failing ASSERT at this point would leave later tests in the
    // wrong one.
    const long status = db.Open(nullptr);
    ASSERT_EQ(::chdir(previous), 0);
    ASSERT_EQ(status, 0) << db.GetLastError();
    EXPECT_EQ(db.GetRefDesNames(), (std::vector<std::string>{"Q1"}));
}

TEST(LogicDB, BadFileFailsAndWritesToTheLog) {
    TempDir dir;
    // Both failed opens write to this one log, which is why the checks at the end search it for
    // two messages.
    std::ostringstream log;
    CLogicDB db;
    EXPECT_EQ(db.Open(dir.File("missing.lgc").c_str(), &log), CLogicDB::kStatusMissing);
    // The record word is there but no name follows, so the second row is refused and the database
    // stays closed.
    const std::string path = dir.Write("LogicDB.lgc", "logicdb 1\nrefdes \n");
    EXPECT_EQ(db.Open(path.c_str(), &log), CLogicDB::kStatusFail);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_NE(log.str().find("no such file"), std::string::npos);
    EXPECT_NE(log.str().find(":2: expected"), std::string::npos) << log.str();
}

} // namespace
