// Resolution of paths written in project files.
#include "project/SetupFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace project;

namespace {

// A row of the table: path is resolved against base. A null result stands for failure, and message
// is separate because some rows fail silently, such as the one with two empty strings.
struct PathCase {
    const char* base;
    const char* path;
    const char* result;   // nullptr: fails
    bool message = false; // "directory structure is incorrect" on standard error
};

// GoogleTest finds this overload by argument-dependent lookup and names a failing row by its two
// inputs, so it must stay in the namespace of PathCase.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.base << "\" + \"" << c.path << '"';
}

class PathResolveTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PathResolveTest, Resolves) {
    const PathCase& c = GetParam();
    // The old text shows that a failure clears out instead of leaving it untouched.
    std::string out = "stale";
    ::testing::internal::CaptureStderr();
    const int status = path_resolve(c.base, c.path, out);
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (c.result) {
        EXPECT_EQ(status, kSetupOk);
        EXPECT_EQ(out, c.result);
    } else {
        EXPECT_EQ(status, kSetupFailed);
        EXPECT_EQ(out, "");
    }
    // Compared on success too, so a row that resolves must also leave standard error empty.
    EXPECT_EQ(err, c.message ? "Error: directory structure is incorrect.\n" : "");
}

// "C:\x" with "..\..\q" expects "C:\..\q": the first ".." removes x, and the second, with no
// folder left to remove, stays in the text.
INSTANTIATE_TEST_SUITE_P(
    AgainstTheFolderOfAProject, PathResolveTest,
    ::testing::Values(
        PathCase{"C:\\x\\y", "..\\z", "C:\\x\\z"}, PathCase{"C:\\x\\y", "a/b", "C:\\x\\y\\a\\b"},
        PathCase{"C:\\x\\y", "\\q", "C:\\q"}, PathCase{"C:\\x\\y", "D:\\q", "D:\\q"},
        PathCase{"C:\\x\\y", "${PRJ}\\lib", "${PRJ}\\lib"},
        PathCase{"C:\\x\\y", ".\\a\\.\\b", "C:\\x\\y\\a\\b"},
        // Beyond the table.
        PathCase{"C:\\x\\y", "", "C:\\x\\y"}, PathCase{"", "a/b", "a\\b"},
        PathCase{"C:/x/y", "/q", "C:\\q"}, PathCase{"C:\\x", "..", "C:\\"},
        PathCase{"C:\\x", "..\\..\\q", "C:\\..\\q"},
        PathCase{"C:\\x", "$abc\\lib", "C:\\$abc\\lib"},
        PathCase{"\\\\srv\\share", "x", "\\\\srv\\share\\x"},
        PathCase{"\\\\srv\\share", "\\q", "\\\\q"}, PathCase{"C:\\x\\y", "//srv/s", "\\\\srv\\s"},
        PathCase{"C:\\x\\y", "C:rel", "C:rel"}, PathCase{"", ".", ".\\"},
        PathCase{"", ".\\..\\x", "..\\x"}, PathCase{"", "..\\..", "..\\.."},
        PathCase{"/home/u", "sub/./f.prj", "\\home\\u\\sub\\f.prj"},
        PathCase{"/home/u", "/etc/p.prj", "\\etc\\p.prj"}, PathCase{"", "a\\..", nullptr, true},
        PathCase{"x", "..", nullptr, true}, PathCase{"", "", nullptr},
        PathCase{"", "\\/\\", nullptr}, PathCase{"C:\\x", "\\\\", "C:\\"}));

TEST(PathResolveLimitTest, RefusesResultsLongerThanTheSuitesBuffers) {
    std::string out;
    // "C:\" plus 251 characters is 254 and fits; "C:\x" needs a separator as well, so 4 + 1 + 251
    // = 256 is refused.
    const std::string word(251, 'w');
    EXPECT_EQ(path_resolve("C:\\", word, out), kSetupOk);
    EXPECT_EQ(out.size(), 254u);
    EXPECT_EQ(path_resolve("C:\\x", word, out), kSetupFailed);
    EXPECT_EQ(out, "");
}

TEST(SetupResolveRelativeTest, ResolvesAgainstTheFilesFolder) {
    testing_support::TempDir dir;
    // The project lies in d/, so "..\board.pcb" must land in the test folder itself.
    const std::string file = dir.Write("d/p.prj", "");
    _SetupFile* tree = nullptr;
    ASSERT_EQ(setup_load(file, &tree), kSetupOk);
    std::string out;
    ASSERT_EQ(setup_resolve_relative("..\\board.pcb", out, tree), kSetupOk);
    EXPECT_EQ(platform::NativePath(out), dir.File("board.pcb"));
    EXPECT_EQ(setup_resolve_relative("x", out, nullptr), kSetupNoHandle);
    // A stored path without a folder leaves nothing to resolve against, and out must then come
    // back empty.
    tree->path = "nofolder.prj";
    EXPECT_EQ(setup_resolve_relative("x", out, tree), kSetupFailed);
    EXPECT_EQ(out, "");
    setup_free(&tree);
}

} // namespace
