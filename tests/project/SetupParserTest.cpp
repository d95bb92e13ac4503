// Loading project files: what the format accepts, what it refuses, and the
// line a syntax error is reported at.
#include "project/SetupFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using namespace project;

namespace {

// line is compared for syntax errors alone; rows that load carry 0 there.
struct LoadCase {
    const char* name;
    std::string text;
    int status;
    int line; // for syntax errors
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class SetupParserTest : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SetupParserTest, AcceptsOrNamesTheLine) {
    const LoadCase& c = GetParam();
    testing_support::TempDir dir;
    const std::string file = dir.Write("case.prj", c.text);
    // Any non-null address serves, since the test does not dereference it; on success it is
    // replaced by the loaded tree.
    _SetupFile* tree = reinterpret_cast<_SetupFile*>(&dir); // must be nulled on failure
    const int status = setup_load(file, &tree);
    ASSERT_EQ(status, c.status) << c.name << ": " << setup_error_text();
    if (status == kSetupOk) {
        ASSERT_NE(tree, nullptr);
        setup_free(&tree);
    } else {
        EXPECT_EQ(tree, nullptr);
        // The failing branch knows just one text, so the table can hold syntax errors but no file
        // errors; those are tested separately below.
        EXPECT_EQ(std::string(setup_error_text()),
                  "Syntax error at line number " + std::to_string(c.line) + ".\n")
            << c.name;
    }
}

// Exactly the longest name accepted; one more character makes it fail. The quotes of a string
// count as well, so the longest value has kSetupMaxToken - 2 characters.
const std::string kLongName(kSetupMaxToken, 'n');

INSTANTIATE_TEST_SUITE_P(
    Grammar, SetupParserTest,
    ::testing::Values(
        LoadCase{"empty file", "", kSetupOk, 0},
        LoadCase{"blank and comment lines", "\n# c\n  \t\n#x \"q\"\n", kSetupOk, 0},
        LoadCase{"ENDSECTION without final line feed", "SECTION A\nENDSECTION", kSetupSyntaxError,
                 2},
        LoadCase{"ENDSECTION name without final line feed", "SECTION A\nENDSECTION A", kSetupOk, 0},
        LoadCase{"ENDSECTION with a comment", "SECTION A\nENDSECTION # done\n", kSetupOk, 0},
        LoadCase{"missing value, reported after the read-ahead", "SECTION A\nKEY a\nENDSECTION\n",
                 kSetupSyntaxError, 3},
        LoadCase{"unquoted value", "SECTION A\nKEY a b\nENDSECTION\n", kSetupSyntaxError, 2},
        LoadCase{"quoted section name", "SECTION \"A\"\nENDSECTION\n", kSetupSyntaxError, 1},
        LoadCase{"quoted key name", "SECTION A\nKEY \"a\" \"b\"\nENDSECTION\n", kSetupSyntaxError,
                 2},
        LoadCase{"lower-case keyword", "section A\nENDSECTION\n", kSetupSyntaxError, 1},
        LoadCase{"SECTIONX is a name", "SECTIONX A\n", kSetupSyntaxError, 1},
        LoadCase{"key outside a section", "KEY a \"b\"\n", kSetupSyntaxError, 1},
        LoadCase{"nested section", "SECTION A\nSECTION B\n", kSetupSyntaxError, 2},
        LoadCase{"unterminated section", "SECTION A\nKEY a \"b\"\n", kSetupSyntaxError, 3},
        LoadCase{"blank line between values",
                 "SECTION A\nLIST L\nVALUE \"1\"\n\nVALUE \"2\"\nENDLIST\nENDSECTION\n",
                 kSetupSyntaxError, 5},
        LoadCase{"blank line after the last value",
                 "SECTION A\nLIST L\nVALUE \"1\"\n\nENDLIST\nENDSECTION\n", kSetupSyntaxError, 5},
        LoadCase{"one blank line after LIST",
                 "SECTION A\nLIST L\n\nVALUE \"1\"\nENDLIST\nENDSECTION\n", kSetupOk, 0},
        LoadCase{"one comment line after LIST",
                 "SECTION A\nLIST L\n# c\nVALUE \"1\"\nENDLIST L\nENDSECTION\n", kSetupOk, 0},
        LoadCase{"two blank lines after LIST",
                 "SECTION A\nLIST L\n\n\nVALUE \"1\"\nENDLIST\nENDSECTION\n", kSetupSyntaxError, 5},
        LoadCase{"carriage returns",
                 "SECTION A\r\nKEY a \"b\"\r\nLIST L\r\nVALUE \"v\" \r\nENDLIST\r\nENDSECTION\r\n",
                 kSetupOk, 0},
        LoadCase{"closers on one line", "SECTION A\nENDSECTION A SECTION B\nENDSECTION B\n",
                 kSetupOk, 0},
        LoadCase{"lone quote skipped", "SECTION A \" \nENDSECTION\n", kSetupOk, 0},
        LoadCase{"NUL ends the input", std::string("SECTION A\nENDSECTION\n") + '\0' + "garbage",
                 kSetupOk, 0},
        LoadCase{"comment without final line feed", "SECTION A\nENDSECTION\n# end",
                 kSetupSyntaxError, 3},
        LoadCase{"longest name", "SECTION " + kLongName + "\nENDSECTION\n", kSetupOk, 0},
        LoadCase{"name over the token buffer", "\n\nSECTION " + kLongName + "n\nENDSECTION\n",
                 kSetupSyntaxError, 3},
        LoadCase{"longest string",
                 "SECTION A\nKEY a \"" + std::string(kSetupMaxToken - 2, 'v') + "\"\nENDSECTION\n",
                 kSetupOk, 0},
        LoadCase{"string over the token buffer",
                 "SECTION A\nKEY a \"" + std::string(kSetupMaxToken - 1, 'v') + "\"\nENDSECTION\n",
                 kSetupSyntaxError, 2},
        LoadCase{"huge string",
                 "SECTION A\nKEY a \"" + std::string(1 << 20, 'v') + "\"\nENDSECTION\n",
                 kSetupSyntaxError, 2}),
    [](const ::testing::TestParamInfo<LoadCase>& param) {
        // GoogleTest accepts letters, digits and underscores in these names and requires them to
        // be unique, so two row names that differ in punctuation alone would clash: "lower-case
        // keyword" becomes "lower_case_keyword".
        std::string n = param.param.name;
        for (char& ch : n) {
            // isalnum is undefined for negative values, which a plain char can hold, hence the
            // cast.
            if (!isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return n;
    });

TEST(SetupLoadTest, MissingFileIsStatus10WithItsText) {
    testing_support::TempDir dir;
    _SetupFile* tree = nullptr;
    EXPECT_EQ(setup_load(dir.File("none.prj"), &tree), kSetupCannotRead);
    EXPECT_EQ(tree, nullptr);
    EXPECT_STREQ(setup_error_text(), "Error opening file.\n");
    // The path exists but is no readable file, and it gives the same status as a missing one.
    EXPECT_EQ(setup_load(dir.Path(), &tree), kSetupCannotRead); // a folder
}

TEST(SetupLoadTest, BuildsTheTreeInFileOrder) {
    testing_support::TempDir dir;
    // The text packs several rules into one file: a repeated key, a value with inner quotes, a
    // list between keys, and two sections of the same name.
    const std::string file = dir.Write(
        "p.prj",
        "# head\nSECTION A\nKEY k \"first\" # note\nKEY k \"second\"\nKEY q \"a \"b\" c\" # \"x\"\n"
        "LIST L\nVALUE \"1\"\nVALUE \"2\"\nENDLIST\nKEY x=y \"#1\"\nENDSECTION\n"
        "SECTION A\nKEY k \"later\"\nENDSECTION\n");
    _SetupFile* tree = nullptr;
    ASSERT_EQ(setup_load(file, &tree), kSetupOk);
    ASSERT_NE(tree->firstSection, nullptr);
    // Together with the back link this shows that the second section A was added as a node of its
    // own and not merged into the first.
    EXPECT_EQ(tree->firstSection->next, tree->lastSection);
    EXPECT_EQ(tree->lastSection->prev, tree->firstSection);
    // The index finds the later of two sections of one name.
    EXPECT_EQ(setup_find_section(tree, "A"), tree->lastSection);
    // Reached through firstSection because a lookup by name would return the later section, whose
    // single key is "later".
    const SetupSection* first = tree->firstSection;
    const SetupKey* k = first->firstKey;
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->value, "first");
    // A repeated key does not replace the earlier one; both stay in the chain in file order.
    EXPECT_EQ(k->next->value, "second");
    // A quote inside the comment pulls the comment into the value.
    EXPECT_EQ(k->next->next->value, "a \"b\" c\" # \"x");
    // The equals sign belongs to the key name, and a "#" inside quotes starts no comment.
    EXPECT_EQ(setup_find_key(first, "x=y")->value, "#1");
    const SetupList* list = setup_find_list(first, "L");
    ASSERT_NE(list, nullptr);
    // Stops the test before values[0] and values[1] are read from a shorter list.
    ASSERT_EQ(list->count, 2u);
    EXPECT_EQ(list->values[0], "1");
    EXPECT_EQ(list->values[1], "2");
    EXPECT_EQ(first->flags, 0u);
    // The stored path is absolute, in the suite's backslash form.
    EXPECT_EQ(platform::NativePath(tree->path), file);
    setup_free(&tree);
}

TEST(SetupLoadTest, ListCapacityGrowsTenfold) {
    testing_support::TempDir dir;
    std::string text = "SECTION A\nLIST L\n";
    // Growing by a factor of ten, a list goes from 100 places to 1000. The 101st value is the
    // first that no longer fits into 100, so this is the smallest count that ends at 1000.
    for (int i = 0; i < 101; ++i) {
        text += "VALUE \"" + std::to_string(i) + "\"\n";
    }
    text += "ENDLIST\nENDSECTION\n";
    _SetupFile* tree = nullptr;
    ASSERT_EQ(setup_load(dir.Write("p.prj", text), &tree), kSetupOk);
    const SetupList* list = tree->firstSection->firstList;
    EXPECT_EQ(list->count, 101u);
    EXPECT_EQ(list->capacity, 1000u);
    EXPECT_EQ(list->values[100], "100");
    setup_free(&tree);
}

TEST(SetupLoadTest, ErrorTextIsOverwrittenByLaterLoads) {
    testing_support::TempDir dir;
    _SetupFile* tree = nullptr;
    // The statuses are ignored here because the text is the subject. It belongs to the latest
    // load, so a caller that needs it later has to copy it before loading again.
    setup_load(dir.Write("a.prj", "x\n"), &tree);
    EXPECT_STREQ(setup_error_text(), "Syntax error at line number 1.\n");
    setup_load(dir.File("missing.prj"), &tree);
    EXPECT_STREQ(setup_error_text(), "Error opening file.\n");
}

} // namespace
