/*
 * Checks how SplitScriptLine cuts a script line into arguments and how QuoteScriptArgument
 * prepares text for it. The splitter returns whether the line was well formed, fills the argument
 * list, and puts the reason for a refusal in the error string. Two tables cover good and broken
 * lines, and a last test sends texts through quoting and splitting to get the same text back.
 */
#include "frontends/script/ScriptLexer.h"

#include <gtest/gtest.h>

using namespace script;

namespace {

// A # starts a comment only outside quotes. Within quotes \n becomes a line break, while \\n gives
// a backslash followed by the letter n.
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

// Quotes may open only at the start of an argument and close only at its end, so "a"b and a"b are
// errors and not joined into one word.
TEST(ScriptLexer, RefusesBrokenQuoting) {
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {R"(type 1 "open)", "unterminated quoted argument"},
        {R"(type 1 "bad \q")", R"(unknown escape \q)"},
        {R"(type 1 "a"b)", "a quoted argument must be followed by a space"},
        {R"(type a"b)", "a quote inside a word: quote the whole argument"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        std::string error;
        EXPECT_FALSE(SplitScriptLine(c.line, args, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(ScriptLexer, QuotingReadsBack) {
    // Most of these would be lost or changed if written bare: the space would split, the empty
    // text would vanish, and #hash would be taken as a comment.
    for (std::string text :
         {"plain", "two words", "", "say \"x\"", "back\\slash", "a\nb", "#hash"}) {
        std::vector<std::string> args;
        std::string error;
        ASSERT_TRUE(SplitScriptLine("cmd " + QuoteScriptArgument(text), args, error)) << text;
        ASSERT_EQ(args.size(), 2u) << text;
        EXPECT_EQ(args[1], text);
    }
}

} // namespace
