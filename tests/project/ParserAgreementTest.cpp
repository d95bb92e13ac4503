// Our project-file parser against the flex/bison parser of the same grammar:
// on suite-style files and on random token soups, mostly wrong, both give the
// same status, the same error line and the same tree. Any disagreement fails.
#include "GeneratedParser.h"
#include "project/SetupTree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <random>
#include <string>

namespace {

// What one parser made of a text. The tree stays empty unless the status is 0, so two failed
// parses are compared by status and line alone.
struct Parsed {
    int status = 0;
    int line = 0;
    std::string tree;
};

// Works with any callable that takes the text, the file and a line to fill in, and returns a
// status. Each run gets its own new file, so neither parser sees the other's tree, and the file is
// deleted after a failure as well.
template <typename Parse> Parsed ParseWith(Parse parse, const std::string& text) {
    project::_SetupFile* file = project::setup_new_file();
    Parsed out;
    out.status = parse(text, file, out.line);
    if (out.status == 0) {
        out.tree = project::setup_write_text(file);
    }
    project::setup_delete_file(file);
    return out;
}

// A failed ASSERT returns only from this helper, so a caller that loops has to ask
// HasFatalFailure() itself. PrintToString shows line ends as escapes.
void ExpectAgreement(const std::string& text) {
    const Parsed ours = ParseWith(project::setup_parse_text, text);
    const Parsed theirs = ParseWith(generated_setup_parse, text);
    ASSERT_EQ(ours.status, theirs.status) << "on: " << testing::PrintToString(text);
    ASSERT_EQ(ours.line, theirs.line) << "on: " << testing::PrintToString(text);
    ASSERT_EQ(ours.tree, theirs.tree) << "on: " << testing::PrintToString(text);
}

TEST(ParserAgreement, SuiteStyleFilesWithCommentsBlankLinesAndCarriageReturns) {
    std::string text;
    char line[256];
    for (int s = 0; s < 40; ++s) {
        std::snprintf(line, sizeof line, "# section %d\nSECTION Design_%d\n", s, s);
        text += line;
        for (int k = 0; k < 30; ++k) {
            std::snprintf(line, sizeof line, "KEY Key%d \"C:\\designs\\board_%d\\file_%d.pcb\"%s\n",
                          k, s, k, k % 3 == 0 ? " # path" : "");
            text += line;
        }
        for (int l = 0; l < 3; ++l) {
            std::snprintf(line, sizeof line, "\r\nLIST Files%d\n\n", l);
            text += line;
            for (int v = 0; v < 5; ++v) {
                std::snprintf(line, sizeof line, "VALUE \"layer %d of \"stack\" %d\"\r\n", v, s);
                text += line;
            }
            // The name differs from the one that opened the list, such as Files0, so both parsers
            // must treat unequal names alike.
            text += "ENDLIST Files\n";
        }
        text += "KEY Status \"1\"\nENDSECTION Design\n\n";
    }
    ExpectAgreement(text);
}

TEST(ParserAgreement, RandomTokenSoups) {
    static const char* const kPieces[] = {"SECTION", "ENDSECTION", "KEY",   "LIST",     "VALUE",
                                          "ENDLIST", "a",          "\"v\"", "\"x\"y\"", "#c",
                                          "\n",      "\n",         "\n",    "SECTIONX", " ",
                                          "\r",      "\"",         "\t",    "#\"q\"",   "\n"};
    // The fixed seed gives the same soups in every run, so a disagreement can be repeated.
    std::mt19937 rng(42);
    for (int round = 0; round < 50000; ++round) {
        std::string text;
        for (int n = static_cast<int>(rng() % 30); n > 0; --n) {
            text += kPieces[rng() % std::size(kPieces)];
            // Without the space, neighbouring pieces run together: "KEY" and "a" become the single
            // word "KEYa".
            if (rng() % 2) {
                text += ' ';
            }
        }
        ExpectAgreement(text);
        // Stops at the first disagreement instead of reporting thousands.
        if (HasFatalFailure()) {
            return;
        }
    }
}

} // namespace
