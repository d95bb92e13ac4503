#include "frontends/script/ScriptLexer.h"

#include <gtest/gtest.h>

using namespace script;

namespace {

TEST(ScriptLexer, SplitsWordsQuotesEscapesAndComments) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"", {}},
        {"   # only a comment", {}},
        {"press OK", {"press", "OK"}},
        {"  press\tOK  # trailing comment", {"press", "OK"}},
        {R"(page "Timing & Differential Pairs")", {"page", "Timing & Differential Pairs"}},
        {R"(edit "Net Order" 1 3 "say \"hi\"\\n")",
         {"edit", "Net Order", "1", "3", "say \"hi\"\\n"}},
        {R"(type 1 "a\nb\tc")", {"type", "1", "a\nb\tc"}},
        {R"(expect status "")", {"expect", "status", ""}},
        {R"(type x "# not a comment")", {"type", "x", "# not a comment"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        std::string error;
        ASSERT_TRUE(SplitScriptLine(c.line, args, error)) << c.line << ": " << error;
        EXPECT_EQ(args, c.args) << c.line;
    }
}

TEST(ScriptLexer, RefusesBrokenQuoting) {
    for (const char* line :
         {R"(type 1 "open)", R"(type 1 "bad \q")", R"(type 1 "a"b)", R"(type a"b)"}) {
        std::vector<std::string> args;
        std::string error;
        EXPECT_FALSE(SplitScriptLine(line, args, error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

TEST(ScriptLexer, QuotingReadsBack) {
    for (std::string text :
         {"plain", "two words", "", "say \"x\"", "back\\slash", "a\nb", "#hash"}) {
        std::vector<std::string> args;
        std::string error;
        ASSERT_TRUE(SplitScriptLine("cmd " + QuoteScriptArgument(text), args, error)) << text;
        ASSERT_EQ(args.size(), 2u) << text;
        EXPECT_EQ(args[1], text);
    }
}

TEST(RowList, ParsesSinglesListsRangesAndMixes) {
    struct Case {
        const char* text;
        std::vector<int> rows;
    };
    const Case cases[] = {{"3", {3}},
                          {"1,4,7", {1, 4, 7}},
                          {"2-5", {2, 3, 4, 5}},
                          {"9,1-3,2", {1, 2, 3, 9}},
                          {"none", {}}};
    for (const auto& c : cases) {
        std::vector<int> rows;
        ASSERT_TRUE(ParseRowList(c.text, rows)) << c.text;
        EXPECT_EQ(rows, c.rows) << c.text;
    }
    for (const char* bad : {"", "0", "-1", "a", "1,", ",1", "5-2", "1-", "1--3", "1.5", "3 4"}) {
        std::vector<int> rows;
        EXPECT_FALSE(ParseRowList(bad, rows)) << bad;
    }
    EXPECT_EQ(FormatRowList({1, 2, 3, 5, 7, 8}), "1-3,5,7,8");
    EXPECT_EQ(FormatRowList({}), "none");
}

} // namespace
