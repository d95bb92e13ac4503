// Key and section operations on a loaded tree, the section index, and the
// written form.
#include "project/SetupTree.h"
#include "project/SetupFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace project;

namespace {

// Loads short texts into a tree and checks the statuses, values, flags and written form that the
// key and section operations leave behind. The tests on this fixture call Load once, before they
// touch m_tree, and TearDown frees the tree. The bucket test needs no tree: it checks the byte sum
// that the section index is built on, and the test after it uses two names with equal sums to show
// that a collision loses neither.
class SetupTreeTest : public ::testing::Test {
protected:
    void Load(const std::string& text) {
        m_file = m_dir.Write("p.prj", text);
        ASSERT_EQ(setup_load(m_file, &m_tree), kSetupOk) << setup_error_text();
    }
    void TearDown() override { setup_free(&m_tree); }

    testing_support::TempDir m_dir;
    std::string m_file;
    _SetupFile* m_tree = nullptr;
};

TEST(SetupIndexTest, BucketIsTheSignedByteSumModulo337) {
    EXPECT_EQ(setup_bucket_of(""), 0u);
    EXPECT_EQ(setup_bucket_of("A"), 65u);
    // The bytes add up to 1412, which is 4 * 337 + 64, so the modulo takes effect and the bucket
    // is 64.
    EXPECT_EQ(setup_bucket_of("KTPCBIndicators"), setup_name_sum("KTPCBIndicators") % 337);
    // Bytes above 127 count negative: 0xFF is -1, and the sum wraps.
    EXPECT_EQ(setup_name_sum("\xff"), 0xFFFFFFFFu);
    // The modulo works on the unsigned sum: 4294967295 % 337 is 25, where a signed -1 would give a
    // negative index.
    EXPECT_EQ(setup_bucket_of("\xff"), 0xFFFFFFFFu % 337);
    // -1 and 1 cancel out, so the sum is back at 0.
    EXPECT_EQ(setup_bucket_of("\xff\x01"), 0u);
    // Letter case matters.
    EXPECT_NE(setup_bucket_of("a"), setup_bucket_of("A"));
}

TEST_F(SetupTreeTest, SectionsSharingABucketAreAllFound) {
    // "AB" and "BA" have the same byte sum.
    Load("SECTION AB\nKEY k \"1\"\nENDSECTION\nSECTION BA\nKEY k \"2\"\nENDSECTION\n");
    // Checks the premise, 65 + 66 for either name. If the hash changed so that they no longer
    // collide, the test would prove nothing.
    ASSERT_EQ(setup_bucket_of("AB"), setup_bucket_of("BA"));
    const char* v = nullptr;
    ASSERT_EQ(setup_inq_key("AB", "k", &v, m_tree), kSetupOk);
    EXPECT_STREQ(v, "1");
    ASSERT_EQ(setup_inq_key("BA", "k", &v, m_tree), kSetupOk);
    EXPECT_STREQ(v, "2");
    // Section names are matched by exact letter case.
    EXPECT_EQ(setup_inq_key("ab", "k", &v, m_tree), kSetupNoSection);
}

TEST_F(SetupTreeTest, StatusesOfTheKeyOperations) {
    Load("SECTION A\nKEY k \"first\"\nKEY k \"second\"\nENDSECTION\n");
    const char* v = nullptr;
    EXPECT_EQ(setup_inq_key("A", "k", &v, m_tree), kSetupOk);
    // With two keys of the same name in a section, the lookup gives the first.
    EXPECT_STREQ(v, "first");
    EXPECT_EQ(setup_inq_key("B", "k", &v, m_tree), kSetupNoSection);
    EXPECT_EQ(setup_inq_key("A", "K", &v, m_tree), kSetupNoKey);
    EXPECT_EQ(setup_inq_key("A", "k", &v, nullptr), kSetupNoHandle);

    EXPECT_EQ(m_tree->firstSection->flags, 0u);
    EXPECT_EQ(setup_set_key("A", "k", "new", m_tree), kSetupOk);
    // Tests only the modified bit; setting a key marks the section that holds it.
    EXPECT_EQ(m_tree->firstSection->flags & kSectionModified, kSectionModified);
    EXPECT_EQ(setup_set_key("B", "k", "x", m_tree), kSetupNoSection);
    EXPECT_EQ(setup_set_key("A", "z", "x", m_tree), kSetupNoKey);
    EXPECT_EQ(setup_set_key("A", "k", "x", nullptr), kSetupNoHandle);

    // A loaded file may hold the same key twice, but adding a name that is already there is
    // refused.
    EXPECT_EQ(setup_add_key("k", "dup", "A", m_tree), kSetupExists);
    EXPECT_EQ(setup_add_key("z", "zz", "B", m_tree), kSetupNoSection);
    EXPECT_EQ(setup_add_key("z", "zz", "A", m_tree), kSetupOk);
    EXPECT_EQ(setup_add_key("z", "zz", "A", nullptr), kSetupNoHandle);

    EXPECT_EQ(setup_add_section("A", m_tree), kSetupExists);
    EXPECT_EQ(setup_add_section("B", m_tree), kSetupOk);
    // A new section goes to the end of the chain and counts as modified from the start.
    EXPECT_EQ(m_tree->lastSection->name, "B");
    EXPECT_EQ(m_tree->lastSection->flags, kSectionModified);
    EXPECT_EQ(setup_add_section("C", nullptr), kSetupNoHandle);

    EXPECT_EQ(setup_set_auto_refresh(0, m_tree), kSetupOk);
    EXPECT_EQ(m_tree->autoRefresh, 0);
    EXPECT_EQ(setup_set_auto_refresh(0, nullptr), kSetupNoHandle);

    // Reads back after the refused calls: the rejected "dup" must not have replaced "new".
    ASSERT_EQ(setup_inq_key("A", "k", &v, m_tree), kSetupOk);
    EXPECT_STREQ(v, "new");
    ASSERT_EQ(setup_inq_key("A", "z", &v, m_tree), kSetupOk);
    EXPECT_STREQ(v, "zz");
}

TEST_F(SetupTreeTest, FreeNullsTheHandle) {
    Load("SECTION A\nENDSECTION\n");
    EXPECT_EQ(setup_free(&m_tree), kSetupOk);
    EXPECT_EQ(m_tree, nullptr);
    // A handle that is already null gives a status and no crash. TearDown relies on this after
    // this test, as it frees m_tree once more.
    EXPECT_EQ(setup_free(&m_tree), kSetupNoHandle);
    EXPECT_EQ(setup_free(nullptr), kSetupNoHandle);
}

TEST_F(SetupTreeTest, SaveWritesListsBeforeKeysWithoutComments) {
    Load("# top\nSECTION A\nKEY k \"first\"\n\nLIST L\nVALUE \"1\"\nVALUE \"q\"x\"\"\nENDLIST L\n"
         "KEY k \"second\" # c\nENDSECTION A\nSECTION B\nENDSECTION\n");
    ASSERT_EQ(setup_save(m_tree), kSetupOk);
    // Comments, blank lines and the names after ENDLIST and ENDSECTION are dropped, and the list
    // moves ahead of the first key. The keys keep their order among themselves.
    EXPECT_EQ(m_dir.Read("p.prj"), "SECTION A\nLIST L\nVALUE \"1\"\nVALUE \"q\"x\"\"\nENDLIST\n"
                                   "KEY k \"first\"\nKEY k \"second\"\nENDSECTION\n"
                                   "SECTION B\nENDSECTION\n");
    // What was written reads back the same.
    _SetupFile* again = nullptr;
    ASSERT_EQ(setup_load(m_file, &again), kSetupOk);
    EXPECT_EQ(setup_write_text(again), setup_write_text(m_tree));
    // The outermost quotes delimit the value and the inner ones belong to it, so "q"x"" reads as
    // q"x" without any escaping.
    EXPECT_EQ(setup_find_list(again->firstSection, "L")->values[1], "q\"x\"");
    // TearDown frees only m_tree, so the second tree has to be freed here.
    setup_free(&again);
}

TEST_F(SetupTreeTest, SaveClearsTheModifiedFlags) {
    Load("SECTION A\nKEY k \"1\"\nENDSECTION\n");
    setup_set_key("A", "k", "2", m_tree);
    ASSERT_EQ(setup_save(m_tree), kSetupOk);
    // A cleared flag also lets the next refresh take the file's version of this section.
    EXPECT_EQ(m_tree->firstSection->flags, 0u);
}

} // namespace
