/*
 * Checks file helpers against real files in temporary folders: path splitting, atomic replacement,
 * copy, move, delete and bounded reads. Writing goes to a temporary beside the target that is then
 * renamed over it, so the tests look at old contents, permissions and leftover temporaries as well
 * as the new text. SetFaultHook makes a chosen step fail; the hook stays in place until it is set
 * to nullptr, so tests clear it before checking results. Writes, copies and moves onto a symbolic
 * link go through to the real file.
 */
#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace platform;
using testing_support::TempDir;

namespace {

TEST(Paths, BackslashesBecomeSlashesOnlyInFilePaths) {
    EXPECT_EQ(NativePath("C:\\d\\x.npr"), "C:/d/x.npr");
    // DirName keeps the separators as written and the trailing one, so putting BaseName after it
    // gives the path back; a bare name has an empty folder part.
    EXPECT_EQ(DirName("C:\\d\\x.npr"), "C:\\d\\");
    EXPECT_EQ(DirName("/tmp/a/x.npr"), "/tmp/a/");
    EXPECT_EQ(DirName("x.npr"), "");
    EXPECT_EQ(BaseName("C:\\d/x.npr"), "x.npr");
}

TEST(WriteFileAtomic, ReplacesContentsAndKeepsPermissions) {
    TempDir dir;
    std::string path = dir.Write("a.txt", "old");
    ::chmod(path.c_str(), 0640);
    // The rename brings in a new file with its own mode, so 0640 is lost unless the writer carries
    // the old permissions over.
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
        // Returning true makes that step fail. The hook is cleared before the checks so that they
        // do not run into it.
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

TEST(WriteFileAtomic, StepsPastTemporariesLeftByAnEarlierProcess) {
    TempDir dir;
    std::string path = dir.Write("a.txt", "old");
    // The next names this process would pick are already taken.
    std::string probe = UniqueTempNameBeside(path); // ".<pid>.<n>.tmp"
    // For a probe ending in a.txt.123.7.tmp, size - 5 is the index of the 7, the search back from
    // there finds the dot before it, and stem ends in a.txt.123. with that dot kept. stoul then
    // reads 7 and stops at .tmp, so the numbers 8, 9 and 10 get occupied.
    std::string stem = probe.substr(0, probe.rfind('.', probe.size() - 5) + 1);
    unsigned n = static_cast<unsigned>(std::stoul(probe.substr(stem.size())));
    for (unsigned i = 1; i <= 3; ++i) {
        std::ofstream(stem + std::to_string(n + i) + ".tmp") << "stale";
    }
    ASSERT_TRUE(WriteFileAtomic(path, "new").ok());
    EXPECT_EQ(dir.Read("a.txt"), "new");
    // The stale files carry this running process's id, so the save must neither reuse nor delete
    // them.
    for (unsigned i = 1; i <= 3; ++i) {
        EXPECT_EQ(dir.Read(BaseName(stem) + std::to_string(n + i) + ".tmp"), "stale");
    }
}

TEST(FileOperations, ANewCopyTakesTheSourcesPermissionsAReplacedOneKeepsItsOwn) {
    TempDir dir;
    std::string source = dir.Write("db.npr", "data");
    ::chmod(source.c_str(), 0440);
    std::string existing = dir.Write("existing", "x");
    ::chmod(existing.c_str(), 0644);
    ASSERT_TRUE(CopyFileReplace(source, dir.File("new")).ok());
    ASSERT_TRUE(CopyFileReplace(source, existing).ok());
    struct stat st {};
    ::stat(dir.File("new").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0440u);
    ::stat(existing.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(dir.Read("existing"), "data");
}

TEST(FileOperations, MoveAcrossFileSystemsCopiesThenDeletes) {
    struct stat tmp {
    }, shm{};
    if (::stat("/dev/shm", &shm) != 0 || !S_ISDIR(shm.st_mode)) {
        GTEST_SKIP() << "no /dev/shm";
    }
    TempDir dir;
    ::stat(dir.Path().c_str(), &tmp);
    // On one file system a plain rename would do and the copy-then-delete path would go untested.
    if (tmp.st_dev == shm.st_dev) {
        GTEST_SKIP() << "/dev/shm is on the same file system as " << dir.Path();
    }
    std::string from = dir.Write("a.npr", "contents");
    // The temporary folder's own name sets this one apart, since /dev/shm is shared by the whole
    // machine.
    std::string to = "/dev/shm/" + BaseName(dir.Path()) + ".npr";
    FileStatus st = MoveFileReplace(from, to);
    std::string moved;
    // The result is taken and the target unlinked before the ASSERT below, which on failure would
    // return and leave the file behind, outside the TempDir.
    bool read = ReadFile(to, moved).ok();
    ::unlink(to.c_str());
    ASSERT_TRUE(st.ok()) << st.error;
    EXPECT_TRUE(read);
    EXPECT_EQ(moved, "contents");
    EXPECT_FALSE(FileExists(from));
}

TEST(FileOperations, FailuresNameTheFileAndLeaveTheTargetAlone) {
    TempDir dir;
    std::string target = dir.Write("target", "keep");
    FileStatus st = MoveFileReplace(dir.File("missing"), target);
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.error.find("target"), std::string::npos) << st.error;
    EXPECT_EQ(dir.Read("target"), "keep");
    st = CopyFileReplace(dir.File("missing"), target);
    EXPECT_NE(st.error.find("missing"), std::string::npos) << st.error;
    EXPECT_EQ(dir.Read("target"), "keep");
    std::string contents;
    EXPECT_FALSE(ReadFile(dir.Path(), contents).ok()) << "a folder read as a file";
}

TEST(Paths, WindowsFormPathsReachTheFileSystem) {
    TempDir dir;
    // A backslash is an ordinary character in a POSIX file name, so without conversion this would
    // name one odd file instead of x.npr inside sub.
    std::string windowsForm = dir.Path() + "\\sub\\x.npr";
    std::filesystem::create_directories(dir.File("sub"));
    ASSERT_TRUE(WriteFileAtomic(windowsForm, "w").ok());
    EXPECT_EQ(dir.Read("sub/x.npr"), "w");
    EXPECT_TRUE(FileExists(windowsForm));
    EXPECT_TRUE(GetFileStamp(windowsForm).has_value());
    ASSERT_TRUE(DeleteFile(windowsForm).ok());
    EXPECT_FALSE(FileExists(dir.File("sub/x.npr")));
}

} // namespace

namespace {

TEST(WriteFileAtomic, WritesThroughSymbolicLinksAndKeepsThemLinks) {
    TempDir dir;
    const std::string real = dir.Write("store/real.npr", "old");
    ::chmod(real.c_str(), 0640);
    // A relative link, and an absolute link to that link.
    ASSERT_EQ(0, ::symlink("store/real.npr", dir.File("relative.npr").c_str()));
    ASSERT_EQ(0, ::symlink(dir.File("relative.npr").c_str(), dir.File("chain.npr").c_str()));
    for (const char* name : {"relative.npr", "chain.npr"}) {
        SCOPED_TRACE(name);
        const std::string contents = std::string("new through ") + name;
        // Renaming over the link itself would replace it, so the writer has to resolve the chain
        // and rename onto real.npr. lstat then looks at the link and stat at the file behind it.
        ASSERT_TRUE(WriteFileAtomic(dir.File(name), contents).ok());
        struct stat st {};
        ASSERT_EQ(0, ::lstat(dir.File(name).c_str(), &st));
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced by a plain file";
        EXPECT_EQ(dir.Read("store/real.npr"), contents);
        ASSERT_EQ(0, ::stat(real.c_str(), &st));
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
    // Copies and moves over a link reach its target too.
    const std::string source = dir.Write("source", "moved");
    ASSERT_TRUE(MoveFileReplace(source, dir.File("chain.npr")).ok());
    EXPECT_EQ(dir.Read("store/real.npr"), "moved");
    ASSERT_TRUE(CopyFileReplace(dir.File("store/real.npr"), dir.File("relative.npr")).ok());
    struct stat st {};
    ASSERT_EQ(0, ::lstat(dir.File("relative.npr").c_str(), &st));
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    // No temporary left in either folder.
    for (const auto& folder : {dir.Path(), dir.File("store")}) {
        for (auto& e : std::filesystem::directory_iterator(folder)) {
            EXPECT_NE(e.path().extension(), ".tmp") << e.path();
        }
    }
}

TEST(WriteFileAtomic, AReadOnlyFileIsRefusedAndKept) {
    TempDir dir;
    const std::string path = dir.Write("a.npr", "old");
    ASSERT_EQ(0, ::chmod(path.c_str(), 0444)); // refused for root as well
    EXPECT_TRUE(IsReadOnlyFile(path));
    // Rename needs write permission on the folder and not on the file, so the system alone would
    // let a 0444 file be replaced; the refusal has to come from an explicit check.
    FileStatus st = WriteFileAtomic(path, "new");
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.errorNumber, EACCES);
    EXPECT_NE(st.error.find("read-only"), std::string::npos) << st.error;
    EXPECT_EQ(dir.Read("a.npr"), "old");
    EXPECT_FALSE(IsReadOnlyFile(dir.File("missing")));
}

TEST(WriteFileAtomic, TemporariesOfGoneWritersAreRemovedByTheNextSave) {
    TempDir dir;
    const std::string path = dir.Write("a.npr", "old");
    // A process id that cannot be running: the largest pid is far below.
    const std::string gone = dir.Write("a.npr.99999999.3.tmp", "killed save");
    // Cleanup goes by name: the saved file's name, a process id, a number and .tmp. It removes
    // those whose process is gone, including a temporary of a temporary, and keeps those with no
    // id, a live id or another file's name.
    const std::string goneStage = dir.Write("a.npr.99999999.4.tmp.99999999.0.tmp", "its own temp");
    const std::string ours =
        dir.Write("a.npr." + std::to_string(::getpid()) + ".777.tmp", "this process");
    const std::string alive = dir.Write("a.npr.1.0.tmp", "init is alive");
    const std::string other = dir.Write("a.npr.tmp", "the working copy is no temporary");
    const std::string notOurs = dir.Write("b.npr.99999999.3.tmp", "another file's");
    ASSERT_TRUE(WriteFileAtomic(path, "new").ok());
    EXPECT_FALSE(FileExists(gone));
    EXPECT_FALSE(FileExists(goneStage));
    EXPECT_TRUE(FileExists(ours));
    EXPECT_TRUE(FileExists(alive));
    EXPECT_TRUE(FileExists(other));
    EXPECT_TRUE(FileExists(notOurs));
}

TEST(ReadFile, OnlyRegularFilesAreReadAndLimitsStopEndlessInput) {
    TempDir dir;
    const std::string fifo = dir.File("fifo");
    // Opening a FIFO for reading normally waits for a writer and /dev/zero has no end, so the file
    // type has to be settled before reading.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, ::symlink("/dev/zero", dir.File("zero").c_str()));
    std::string text;
    for (const std::string& path : {fifo, dir.File("zero"), dir.Path()}) {
        FileStatus st = ReadFile(path, text); // returns at once: no hang
        EXPECT_FALSE(st.ok()) << path;
        EXPECT_NE(st.error.find(path), std::string::npos) << st.error;
    }
    const std::string big =
        dir.Write("big", std::string(100, 'x') + "\nshort\n" + std::string(50, 'y'));
    EXPECT_TRUE(ReadFile(big, text, {1000, 100}).ok());
    FileStatus st = ReadFile(big, text, {1000, 99});
    EXPECT_FALSE(st.ok());
    EXPECT_EQ(st.errorNumber, EFBIG);
    EXPECT_NE(st.error.find("line 1 is longer than 99 bytes"), std::string::npos) << st.error;
    // A failed read empties the output, so the text from the successful read above cannot be
    // mistaken for this one.
    EXPECT_TRUE(text.empty());
    st = ReadFile(big, text, {150, 0});
    EXPECT_NE(st.error.find("larger than 150 bytes"), std::string::npos) << st.error;
    // As root the permission bits do not stop a read; the fault hook does.
    SetFaultHook([&](FileStep s, const std::string& p) { return s == FileStep::Read && p == big; });
    st = ReadFile(big, text);
    SetFaultHook(nullptr);
    EXPECT_EQ(st.errorNumber, EACCES);
}

} // namespace
