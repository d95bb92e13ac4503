// Keeping the tree in step with a file that another program rewrites: the
// refresh, its merge, and the save that goes through it.
#include "project/SetupFile.h"
#include "project/SetupTree.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace project;

namespace {

// Loads a small two-section file into a tree, changes the file or the tree or both, and checks
// what a refresh, a read or a save makes of the two. A read through setup_inq_key picks up a
// rewritten file by itself unless auto refresh is off, and a save merges the file in before it
// writes. In that merge a section modified in memory wins over the file, and an unmodified one
// takes the file's text. Where a test depends on the file's time, it sets the time after the
// write, because writing changes it.
void SetMtime(const std::string& path, std::int64_t ns) {
    timespec times[2];
    // Splits the nanoseconds into whole seconds and the rest: 5000000200 gives 5 s and 200 ns. The
    // count must not be negative, or the remainder would be negative too.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(ns / 1000000000);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(ns % 1000000000);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

std::string Value(_SetupFile* tree, const char* section, const char* key) {
    const char* v = nullptr;
    return setup_inq_key(section, key, &v, tree) == kSetupOk ? v : "<none>";
}

class SetupRefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_file = m_dir.Write("p.prj", "SECTION A\nKEY a \"1\"\nENDSECTION\n"
                                      "SECTION B\nKEY b \"1\"\nENDSECTION\n");
        ASSERT_EQ(setup_load(m_file, &m_tree), kSetupOk);
    }
    // Clears the hook even when a failed assertion ended the test early, so that an injected fault
    // cannot reach the next test.
    void TearDown() override {
        platform::SetFaultHook(nullptr);
        setup_free(&m_tree);
    }
    // Another program of the suite rewrites the file.
    void OtherProgramWrites(const std::string& text) { m_dir.Write("p.prj", text); }

    testing_support::TempDir m_dir;
    std::string m_file;
    _SetupFile* m_tree = nullptr;
};

TEST_F(SetupRefreshTest, SaveKeepsTheOtherWritersSectionsAndOurEdits) {
    // The edits come before the rewrite, so the save meets every case at once: A changed on both
    // sides, D only in memory, B and C only in the file.
    ASSERT_EQ(setup_set_key("A", "a", "ours", m_tree), kSetupOk);
    ASSERT_EQ(setup_add_section("D", m_tree), kSetupOk);
    ASSERT_EQ(setup_add_key("d", "ours", "D", m_tree), kSetupOk);
    OtherProgramWrites("SECTION A\nKEY a \"theirs\"\nENDSECTION\n"
                       "SECTION B\nKEY b \"theirs\"\nKEY b2 \"new\"\nENDSECTION\n"
                       "SECTION C\nKEY c \"theirs\"\nENDSECTION\n");
    ASSERT_EQ(setup_save(m_tree), kSetupOk);

    // Sections taken from the file move behind the ones kept from memory.
    EXPECT_EQ(m_dir.Read("p.prj"), "SECTION A\nKEY a \"ours\"\nENDSECTION\n"
                                   "SECTION D\nKEY d \"ours\"\nENDSECTION\n"
                                   "SECTION B\nKEY b \"theirs\"\nKEY b2 \"new\"\nENDSECTION\n"
                                   "SECTION C\nKEY c \"theirs\"\nENDSECTION\n");
    EXPECT_EQ(Value(m_tree, "B", "b2"), "new");
    // C came in through the merge, so both the name index and the tail pointer must have been
    // brought up to date with it.
    EXPECT_EQ(setup_find_section(m_tree, "C"), m_tree->lastSection);
}

TEST_F(SetupRefreshTest, AfterASaveTheOtherWriterWinsUnmodifiedSections) {
    setup_set_key("A", "a", "ours", m_tree);
    // This save clears the modified flag on A. Without it A would still count as ours and the read
    // below would give "ours".
    ASSERT_EQ(setup_save(m_tree), kSetupOk);
    OtherProgramWrites("SECTION A\nKEY a \"theirs\"\nENDSECTION\n");
    EXPECT_EQ(Value(m_tree, "A", "a"), "theirs");
    EXPECT_EQ(Value(m_tree, "B", "b"), "1"); // not in their file: kept
}

TEST_F(SetupRefreshTest, SeesARewriteWithinTheSameSecond) {
    const auto before = platform::GetFileStamp(m_file);
    ASSERT_TRUE(before);
    // Integer division drops the part below a second: 5000000123 becomes 5000000000. The offsets
    // 100 and 200 then fall in the same second.
    const std::int64_t second = before->mtimeNs / 1000000000 * 1000000000;
    SetMtime(m_file, second + 100);
    // Our own stamp must match what is on disk before the other writer comes.
    setup_free(&m_tree);
    ASSERT_EQ(setup_load(m_file, &m_tree), kSetupOk);

    // Same size, same whole second, later nanoseconds.
    OtherProgramWrites("SECTION A\nKEY a \"2\"\nENDSECTION\nSECTION B\nKEY b \"2\"\nENDSECTION\n");
    SetMtime(m_file, second + 200);
    EXPECT_EQ(Value(m_tree, "A", "a"), "2");

    // Same time to the nanosecond, other size.
    OtherProgramWrites("SECTION A\nKEY a \"33\"\nENDSECTION\n");
    // The time now equals the one the tree last saw, so only the file's size can give the rewrite
    // away.
    SetMtime(m_file, second + 200);
    EXPECT_EQ(Value(m_tree, "A", "a"), "33");
}

TEST_F(SetupRefreshTest, AutoRefreshOffLeavesTheTreeAlone) {
    ASSERT_EQ(setup_set_auto_refresh(0, m_tree), kSetupOk);
    OtherProgramWrites("SECTION A\nKEY a \"changed\"\nENDSECTION\n");
    // The file already differs here, but with auto refresh off a lookup answers from the loaded
    // tree.
    EXPECT_EQ(Value(m_tree, "A", "a"), "1");
    // An explicit refresh reads the file whatever the auto refresh setting is.
    EXPECT_EQ(setup_refresh(m_tree), kSetupOk);
    EXPECT_EQ(Value(m_tree, "A", "a"), "changed");
}

TEST_F(SetupRefreshTest, AFailedReReadChangesNothingAndBlocksTheSave) {
    setup_set_key("A", "a", "ours", m_tree);
    // The key has no value and the section no end, so the text cannot be parsed.
    OtherProgramWrites("SECTION A\nKEY a\n");
    EXPECT_EQ(setup_refresh(m_tree), kSetupSyntaxError);
    // Auto refresh is on, so this lookup meets the broken file as well and still answers from the
    // old tree.
    EXPECT_EQ(Value(m_tree, "B", "b"), "1");
    // The save passes on the error of its own refresh and stops before writing, so the other
    // program's text is not overwritten.
    EXPECT_EQ(setup_save(m_tree), kSetupSyntaxError);
    EXPECT_EQ(m_dir.Read("p.prj"), "SECTION A\nKEY a\n"); // nothing written
    // The edit stays marked as unsaved, so a later save can still merge and write it.
    EXPECT_EQ(m_tree->firstSection->flags, kSectionModified);
}

TEST_F(SetupRefreshTest, AMissingFileIsNoChangeAndTheSaveWritesItAgain) {
    std::filesystem::remove(m_file);
    EXPECT_EQ(setup_refresh(m_tree), kSetupOk);
    EXPECT_EQ(Value(m_tree, "A", "a"), "1");
    // No section is modified here, yet the save writes the whole tree, which brings the file back.
    ASSERT_EQ(setup_save(m_tree), kSetupOk);
    EXPECT_EQ(m_dir.Read("p.prj"),
              "SECTION A\nKEY a \"1\"\nENDSECTION\nSECTION B\nKEY b \"1\"\nENDSECTION\n");
}

TEST_F(SetupRefreshTest, AFailedWriteLeavesTheFileWhole) {
    const std::string original = m_dir.Read("p.prj");
    setup_set_key("A", "a", "ours", m_tree);
    for (platform::FileStep step : {platform::FileStep::Create, platform::FileStep::Write,
                                    platform::FileStep::Sync, platform::FileStep::Rename}) {
        // The hook returns true for the one step that is to fail, so each round breaks the save at
        // a different point.
        platform::SetFaultHook(
            [step](platform::FileStep s, const std::string&) { return s == step; });
        EXPECT_EQ(setup_save(m_tree), kSetupFailed) << platform::FileStepName(step);
        EXPECT_EQ(m_dir.Read("p.prj"), original);
        // Only a save that succeeds may clear the flag. If a failed one did, the next refresh
        // could replace our edit with the file's text.
        EXPECT_EQ(m_tree->firstSection->flags, kSectionModified);
    }
    platform::SetFaultHook(nullptr);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u); // no temporary file left behind
    ASSERT_EQ(setup_save(m_tree), kSetupOk);
    EXPECT_NE(m_dir.Read("p.prj").find("\"ours\""), std::string::npos);
}

TEST_F(SetupRefreshTest, DuplicateSectionNamesMergeWithoutDanglingIndex) {
    // SetUp has already loaded a tree. It is freed first, because the load below stores a new one
    // in the same pointer.
    setup_free(&m_tree);
    m_dir.Write("p.prj",
                "SECTION A\nKEY n \"1\"\nENDSECTION\nSECTION A\nKEY n \"2\"\nENDSECTION\n");
    ASSERT_EQ(setup_load(m_file, &m_tree), kSetupOk);
    setup_set_key("A", "n", "mine", m_tree); // the later A, the one the index finds
    OtherProgramWrites("SECTION A\nKEY n \"3\"\nENDSECTION\nSECTION A\nKEY n \"4\"\nENDSECTION\n");
    ASSERT_EQ(setup_refresh(m_tree), kSetupOk);
    for (SetupSection* s = m_tree->firstSection; s; s = s->next) {
        EXPECT_EQ(s->name, "A");
    }
    // Every index entry points into the chain.
    const SetupSection* found = setup_find_section(m_tree, "A");
    bool inChain = false;
    for (SetupSection* s = m_tree->firstSection; s; s = s->next) {
        // Compares addresses, not names, since both sections are called A. A null result from the
        // index leaves inChain false and fails the test too.
        inChain = inChain || s == found;
    }
    EXPECT_TRUE(inChain);
}

} // namespace
