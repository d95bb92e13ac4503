// The reader on files larger than its read block: lines are cut as a line
// buffer of the line size takes them (pieces of long lines, zero bytes
// ending a line, the feed after a full buffer), wherever a block ends. Each
// case is checked against lines taken with fgets into such a buffer.
#include "support/TempDir.h"
#include "xprobe/TableReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace xprobe {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Blanks, control characters and DEL count as trimmed. The parameter is unsigned so that bytes
// from 0x80 up stay in the field; as negative char values they would pass the first comparison.
bool Trimmed(unsigned char c) {
    return c <= 0x20 || c == 0x7f;
}

// A field of nothing but trimmed bytes ends with b equal to e and gives an empty string.
std::string Trim(std::string field) {
    std::size_t b = 0, e = field.size();
    while (b < e && Trimmed(static_cast<unsigned char>(field[b]))) {
        ++b;
    }
    while (e > b && Trimmed(static_cast<unsigned char>(field[e - 1]))) {
        --e;
    }
    return field.substr(b, e - b);
}

// The rows after the header as fgets into a buffer of `lineSize` gives them.
Rows ExpectedRows(const std::string& path, int lineSize) {
    Rows rows;
    std::FILE* file = std::fopen(path.c_str(), "r");
    std::vector<char> buffer(std::size_t(lineSize), '\0');
    bool previousFilled = false;
    bool header = true;
    while (std::fgets(buffer.data(), lineSize, file)) {
        // Building the string up to strlen drops whatever fgets took after a zero byte, the line
        // feed included.
        std::string line(buffer.data(), std::strlen(buffer.data()));
        // When a line fills the buffer exactly, its feed arrives alone on the next call and is no
        // row. With line size 7, "abcdef" and a feed come as two pieces, and the second is
        // skipped.
        bool skip = line == "\n" && previousFilled;
        // Worked out after skip, which needs the state of the piece before. It is also updated for
        // a skipped feed, so a second feed right after it counts as an empty row.
        previousFilled = !line.empty() && line.back() != '\n' && int(line.size()) == lineSize - 1;
        if (skip) {
            continue;
        }
        line = line.substr(0, line.find('\n'));
        // The header is one piece, not one line of the file. With line size 7 the header piece is
        // "Index" and its tab, and "Name", a tab and "M" already form the first row.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> fields;
        std::size_t start = 0;
        // The loop ends after the field that has no tab behind it, so an empty line still gives
        // one empty field.
        for (;;) {
            std::size_t tab = line.find('\t', start);
            fields.push_back(
                Trim(line.substr(start, tab == std::string::npos ? tab : tab - start)));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
        rows.push_back(fields);
    }
    std::fclose(file);
    return rows;
}

// Text of many lines of every kind, well over one read block.
std::string MixedText(unsigned seed) {
    // The standard fixes the output of mt19937 for a given seed, and plain remainders are used
    // below, so a failing text can be made again.
    std::mt19937 random(seed);
    std::string text = "Index\tName\tMore\n";
    const char pieces[] = "ab \t\t xy\\z\r\x01";
    while (text.size() < 300 * 1024) {
        int kind = int(random() % 10);
        // Lengths gather around the 256-byte line size: exactly 255, 254 to 257, or 256 to 855,
        // which needs several pieces. The other seven kinds in ten give 0 to 39 characters.
        std::size_t length = kind == 0   ? 255
                             : kind == 1 ? 254 + random() % 4
                             : kind == 2 ? 256 + random() % 600
                                         : random() % 40;
        std::string line;
        for (std::size_t i = 0; i < length; ++i) {
            // The terminator of pieces is left out of the draw, so zero bytes come only from the
            // step below.
            line += pieces[random() % (sizeof pieces - 1)];
        }
        if (random() % 50 == 0 && !line.empty()) {
            line[random() % line.size()] = '\0';
        }
        text += line;
        // About one line in 200 gets no feed and runs into the next.
        if (random() % 200 != 0) {
            text += '\n';
        }
    }
    return text + "last\tline without feed";
}

TEST(TableReaderBlocks, LinesAcrossBlocksAreCutAsByALineBuffer) {
    testing_support::TempDir dir;
    std::string base = dir.File("generic");
    {
        unsigned seed = 1;
        std::string path = dir.Write("generic.tst", MixedText(seed));
        // Size 7 cuts even short lines into pieces, 256 meets the generated lengths head on, and
        // 301 moves the cuts elsewhere.
        for (int lineSize : {7, 256, 301}) {
            CRecordPool pool;
            int errors = 0;
            std::ostringstream report;
            ASSERT_EQ(TableReaderInit(&pool, lineSize, base.c_str(), &errors, &report), 1);
            Rows rows;
            auto handler = [&] {
                // The row is added before any field is read, so the number of rows equals the
                // number of handler calls.
                rows.emplace_back();
                char* text = nullptr;
                while (ReadString(&text)) {
                    rows.back().emplace_back(text);
                }
                return 1;
            };
            ASSERT_EQ(ReadTable("TTest", "tst", nullptr, handler), 1);
            Rows expected = ExpectedRows(path, lineSize);
            ASSERT_EQ(rows.size(), expected.size()) << "seed " << seed << " line size " << lineSize;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                ASSERT_EQ(rows[i], expected[i]) << "row " << i << " line size " << lineSize;
            }
            // Each row's missing field past its last one is the only error.
            EXPECT_EQ(errors, int(rows.size()));
        }
    }
}

TEST(TableReaderBlocks, ManyRowsAcrossBlocksKeepEveryRecord) {
    testing_support::TempDir dir;
    std::string text = "Index\tName\n";
    for (int i = 1; i <= 60000; ++i) {
        text += std::to_string(i) + "\tnet_" + std::to_string(i * 7) + "\n";
    }
    dir.Write("generic.tfn", text);
    CRecordPool pool;
    int errors = 0;
    std::string base = dir.File("generic");
    ASSERT_EQ(TableReaderInit(&pool, 256, base.c_str(), &errors, nullptr), 1);
    DizTable* table = nullptr;
    auto handler = [] {
        std::int32_t index;
        void** slot;
        char* name;
        // The slot and name are used only when both reads succeed. The stored pointer is read
        // again after the whole table is done, so the text must outlive the line it came from.
        if (ReadIndex(&index, &slot) && ReadString(&name)) {
            *slot = name;
        }
        return 1;
    };
    ASSERT_EQ(ReadTable("TFlat_Nets", "tfn", &table, handler), 1);
    EXPECT_EQ(errors, 0);
    ASSERT_EQ(table->highestIndex, 60000);
    for (int i = 1; i <= 60000; ++i) {
        void* record = nullptr;
        ASSERT_EQ(FindRow(table, i, &record), 1);
        // The name is derived from the index, so a record under the wrong index is noticed: row
        // 60000 must hold net_420000.
        ASSERT_STREQ(static_cast<const char*>(record), ("net_" + std::to_string(i * 7)).c_str());
    }
}

} // namespace
} // namespace xprobe
