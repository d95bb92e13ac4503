// The net-class database on real files: load, classes in scheme order, new
// classes, save and the load error codes the start-up shows.
#include "suite/db/NetClassDB.h"
#include "platform/Files.h"

#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using testing_support::TempDir;

namespace {

// Collects the names by index in the order of the scheme, so a test can compare contents and order
// in one step. The scheme must not be null.
std::vector<std::string> ClassNames(const CNetClassScheme* scheme) {
    std::vector<std::string> names;
    for (int i = 0; i < scheme->GetNetClassCount(); ++i) {
        names.push_back(scheme->GetNetClass(i)->GetBaseName());
    }
    return names;
}

TEST(NetClassDB, LoadsSchemesAndClassesInFileOrder) {
    TempDir dir;
    // The rows cover what the reader has to cope with: a comment, an empty row, a Windows line end
    // that must not become part of "(Master)", a class name with a space, and DDR in two schemes,
    // since a class name need only be unique within its scheme.
    const std::string path = dir.Write("NetClassDB.ncl", "netclassdb 1\n"
                                                         "# comment\n"
                                                         "\n"
                                                         "scheme (Master)\r\n"
                                                         "class DDR\n"
                                                         "class (Default)\n"
                                                         "class Clock Nets\n"
                                                         "scheme Fast\n"
                                                         "class DDR\n");
    CNetClassDB db;
    // Starting at -1 proves that Load writes 0 into code on success and does not just leave it
    // alone.
    long code = -1;
    ASSERT_EQ(db.Load(code, path.c_str(), 0, 0), 0) << db.GetLastError();
    EXPECT_EQ(code, 0);
    const CNetClassScheme* master = db.FindSchemeByStaticName("(Master)");
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(ClassNames(master), (std::vector<std::string>{"DDR", "(Default)", "Clock Nets"}));
    ASSERT_NE(db.FindSchemeByStaticName("Fast"), nullptr);
    // Scheme names are matched with case, so "fast" does not find "Fast".
    EXPECT_EQ(db.FindSchemeByStaticName("fast"), nullptr);
    EXPECT_EQ(db.GetSchemeCount(), 2);
}

TEST(NetClassDB, NewNetClassAddsToMasterAndSaveKeepsIt) {
    TempDir dir;
    // The file has no "(Master)", so the first new class has to create that scheme, and "Other"
    // must come through unchanged.
    const std::string path = dir.Write("NetClassDB.ncl", "netclassdb 1\nscheme Other\nclass A\n");
    CNetClassDB db;
    long code = 0;
    ASSERT_EQ(db.Load(code, path.c_str()), 0);
    EXPECT_EQ(db.NewNetClass("CLK"), 0); // creates "(Master)"
    EXPECT_EQ(db.NewNetClass("CLK"), CNetClassDB::kStatusExists);
    EXPECT_EQ(db.NewNetClass("DDR"), 0);
    EXPECT_EQ(db.NewNetClass(""), CNetClassDB::kStatusFail);
    // The file keeps one record per row, so a line break inside a name would split it into two
    // rows and spoil the file for the next load.
    EXPECT_EQ(db.NewNetClass("two\nlines"), CNetClassDB::kStatusFail);
    // Without a path, Save writes to the file that was loaded, which is the one read back below.
    ASSERT_EQ(db.Save(), 0) << db.GetLastError();

    CNetClassDB again;
    ASSERT_EQ(again.Load(code, path.c_str()), 0) << again.GetLastError();
    EXPECT_EQ(ClassNames(again.FindSchemeByStaticName("(Master)")),
              (std::vector<std::string>{"CLK", "DDR"}));
    EXPECT_EQ(ClassNames(again.FindSchemeByStaticName("Other")), (std::vector<std::string>{"A"}));
    // Comparing the whole serialized text also catches a changed order of the schemes, which the
    // two lookups by name would miss.
    EXPECT_EQ(again.Serialize(), db.Serialize());
}

TEST(NetClassDB, SaveKeepsPermissionsAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string path = dir.Write("NetClassDB.ncl", "netclassdb 1\n");
    // Saving through a new file that replaces the old one would normally give it default
    // permissions, so the mode has to be carried over.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CNetClassDB db;
    long code = 0;
    ASSERT_EQ(db.Load(code, path.c_str()), 0);
    db.NewNetClass("X");
    ASSERT_EQ(db.Save(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits, which st_mode holds together with the permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    std::string out;
    // The -A option lists names that start with a dot as well, so a hidden leftover would show up
    // too.
    testing_support::RunCommand("ls -A " + dir.Path(), &out);
    EXPECT_EQ(out, "NetClassDB.ncl\n");
}

// One file that must not load. The contents are a std::string because one of them holds NUL
// characters, and exists is false where no file is to be written at all. The code is what Load
// puts into its out parameter, apart from its return value.
struct BadFile {
    const char* name;
    bool exists;
    std::string contents;
    long code;
    const char* message;
};

TEST(NetClassDB, BadFilesGiveTheirErrorCodeAndAClearMessage) {
    // The binary text needs its length spelled out: 15 characters and three NULs make 18. In the
    // duplicate class case the header is row 1, the scheme 2 and the first class A 3, so the
    // message points to 4.
    const BadFile cases[] = {
        {"missing", false, "", CNetClassDB::kErrorMissing, "no such file"},
        {"empty", true, "", CNetClassDB::kErrorUnreadable, "empty file"},
        {"other kind", true, "jobprefsdb 1\n", CNetClassDB::kErrorUnreadable,
         "not a netclassdb file"},
        {"binary", true, std::string("SQLite format 3\0\0\0", 18), CNetClassDB::kErrorUnreadable,
         "not a"},
        {"newer", true, "netclassdb 2\n", CNetClassDB::kErrorUnreadable, "newer than this program"},
        {"bad version", true, "netclassdb x\n", CNetClassDB::kErrorUnreadable, "bad version"},
        {"class first", true, "netclassdb 1\nclass A\n", CNetClassDB::kErrorUnreadable,
         ":2: class \"A\" before any scheme"},
        {"unknown record", true, "netclassdb 1\nscheme S\nlayer 3\n", CNetClassDB::kErrorUnreadable,
         ":3: unknown record \"layer\""},
        {"no value", true, "netclassdb 1\nscheme\n", CNetClassDB::kErrorUnreadable, ":2: expected"},
        {"duplicate class", true, "netclassdb 1\nscheme S\nclass A\nclass A\n",
         CNetClassDB::kErrorUnreadable, ":4: class \"A\" appears twice"},
        {"duplicate scheme", true, "netclassdb 1\nscheme S\nscheme S\n",
         CNetClassDB::kErrorUnreadable, "scheme \"S\" appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, so none can meet a file written for another.
        TempDir dir;
        std::string path = dir.File("NetClassDB.ncl");
        if (c.exists) {
            dir.Write("NetClassDB.ncl", c.contents);
        }
        CNetClassDB db;
        long code = 0;
        EXPECT_NE(db.Load(code, path.c_str(), 0, 0), 0);
        EXPECT_EQ(code, c.code);
        EXPECT_NE(db.GetLastError().find(c.message), std::string::npos) << db.GetLastError();
        // In several cases scheme S was read before the bad row came. A failed load must not leave
        // it behind.
        EXPECT_EQ(db.FindSchemeByStaticName("S"), nullptr);
    }
}

TEST(NetClassDB, UnreadableFileGivesCodeThree) {
    TempDir dir;
    const std::string path = dir.Write("NetClassDB.ncl", "netclassdb 1\n");
    CNetClassDB db;
    long code = 0;
    if (::geteuid() != 0) { // root reads every file: the fault hook stands in below
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        EXPECT_NE(db.Load(code, path.c_str()), 0);
        EXPECT_EQ(code, CNetClassDB::kErrorUnreadable);
        // Access is given back before the second part. With mode 0 that load would fail for lack
        // of permission and prove nothing about the hook.
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    }
    // The hook answers true for the read step only, and that answer makes the step fail, so the
    // error path is reached by root as well.
    platform::SetFaultHook([](platform::FileStep step, const std::string&) {
        return step == platform::FileStep::Read;
    });
    // The first part may have left kErrorUnreadable here, which would let the last check pass
    // without Load writing anything.
    code = 0;
    const long status = db.Load(code, path.c_str());
    // The hook applies to the whole process, so it is removed as soon as the status is stored,
    // before the checks and the tests that follow.
    platform::SetFaultHook(nullptr);
    EXPECT_NE(status, 0);
    EXPECT_EQ(code, CNetClassDB::kErrorUnreadable);
}

TEST(NetClassDB, FailedSaveReportsAndKeepsTheFile) {
    TempDir dir;
    const std::string path = dir.Write("NetClassDB.ncl", "netclassdb 1\n");
    CNetClassDB db;
    long code = 0;
    ASSERT_EQ(db.Load(code, path.c_str()), 0);
    db.NewNetClass("X");
    // The folder does not exist, so the new file cannot be created. The message is matched at both
    // ends because the name it gives goes on after "NetClassDB.ncl." with a part the test leaves
    // open.
    EXPECT_NE(db.Save((dir.Path() + "/no/such/folder/NetClassDB.ncl").c_str()), 0);
    // The message names the file it could not create and why.
    EXPECT_THAT(db.GetLastError(),
                testing::AllOf(testing::StartsWith("Could not create \"" + dir.Path() +
                                                   "/no/such/folder/NetClassDB.ncl."),
                               testing::EndsWith("\": No such file or directory")));
    // Class X exists only in memory: the failed save elsewhere must leave the loaded file as it
    // was.
    EXPECT_EQ(dir.Read("NetClassDB.ncl"), "netclassdb 1\n");
}

} // namespace
