#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using namespace platform;
using testing_support::TempDir;

namespace {

TEST(Paths, BackslashesBecomeSlashesOnlyInFilePaths) {
    EXPECT_EQ(NativePath("C:\\d\\x.npr"), "C:/d/x.npr");
    EXPECT_EQ(DirName("C:\\d\\x.npr"), "C:\\d\\");
    EXPECT_EQ(DirName("/tmp/a/x.npr"), "/tmp/a/");
    EXPECT_EQ(DirName("x.npr"), "");
    EXPECT_EQ(BaseName("C:\\d/x.npr"), "x.npr");
}

TEST(WriteFileAtomic, ReplacesContentsAndKeepsPermissions) {
    TempDir dir;
    std::string path = dir.Write("a.txt", "old");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteFileAtomic(path, "new contents").ok());
    EXPECT_EQ(dir.Read("a.txt"), "new contents");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(WriteFileAtomic, EveryInjectedFaultLeavesTheOldFileAndNoTemporary) {
    for (FileStep step :
         {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Close, FileStep::Rename}) {
        TempDir dir;
        std::string path = dir.Write("a.txt", "old");
        SetFaultHook([step](FileStep s, const std::string&) { return s == step; });
        FileStatus st = WriteFileAtomic(path, "new");
        SetFaultHook(nullptr);
        EXPECT_FALSE(st.ok()) << FileStepName(step);
        EXPECT_EQ(dir.Read("a.txt"), "old") << FileStepName(step);
        int entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.Path())) {
            ++entries;
        }
        EXPECT_EQ(entries, 1) << "temporary left behind after " << FileStepName(step);
    }
}

TEST(FileOperations, CopyMoveDeleteAndStamps) {
    TempDir dir;
    std::string a = dir.Write("a", "A");
    ASSERT_TRUE(CopyFileReplace(a, dir.File("b")).ok());
    EXPECT_EQ(dir.Read("b"), "A");
    ASSERT_TRUE(MoveFileReplace(dir.File("b"), dir.File("c")).ok());
    EXPECT_FALSE(FileExists(dir.File("b")));
    EXPECT_TRUE(FileExists(dir.File("c")));
    auto s1 = GetFileStamp(a);
    ASSERT_TRUE(s1.has_value());
    EXPECT_EQ(s1->size, 1);
    ASSERT_TRUE(DeleteFile(a).ok());
    EXPECT_FALSE(GetFileStamp(a).has_value());
    EXPECT_FALSE(DeleteFile(a).ok());
    EXPECT_FALSE(CopyFileReplace(a, dir.File("d")).ok());
}

} // namespace
