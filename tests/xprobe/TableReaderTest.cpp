// The table reader on real files: tables, field readers and their report lines.
#include "xprobe/TableReader.h"
#include "support/TempDir.h"
#include "xprobe/ReportHeader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace xprobe {
namespace {

// Writes small table files, reads them through ReadTable and compares the stored rows, the error
// count and the exact report text. TableReaderInit must come first: it hands the reader the pool,
// line size, base path, error counter and report stream that later ReadTable calls use. ReadTable
// then calls the row handler for each row after the header, and the handler takes the fields from
// left to right with ReadIndex, ReadString, ReadInt and the reference readers. The counter and the
// report carry on from one table to the next within a test.
class TableReaderTest : public ::testing::Test {
protected:
    void SetUp() override { Init(&m_pool); }
    // May be called again inside a test to switch to another pool or line size; the counter and
    // report keep what they have.
    void Init(CRecordPool* pool, int lineSize = 256) {
        m_base = m_dir.File("generic");
        ASSERT_EQ(TableReaderInit(pool, lineSize, m_base.c_str(), &m_errors, &m_report), 1);
    }
    // Writes generic.<ext> and reads it as table `name`.
    int Read(const char* name, const char* ext, const std::string& text, DizTable** table,
             const RowHandler& handler) {
        m_dir.Write(std::string("generic.") + ext, text);
        return ReadTable(name, ext, table, handler);
    }
    std::string ErrorLine(int line, const char* ext, const char* table, const std::string& msg) {
        char head[64];
        std::snprintf(head, sizeof head, "     Line<%5d> File<", line);
        return head + m_base + "." + ext + "> Table<" + table + ">  ERROR:  " + msg + "\n";
    }

    testing_support::TempDir m_dir;
    CRecordPool m_pool;
    std::string m_base;
    int m_errors = 0;
    std::ostringstream m_report;
};

// Index then string, as the name tables are read.
RowHandler NameRows() {
    return [] {
        std::int32_t index;
        void** slot;
        char* text;
        // The slot is filled only when both fields are good. If the string is missing, the index
        // has been accepted but its slot stays empty, so the row is not found later.
        if (ReadIndex(&index, &slot) && ReadString(&text)) {
            *slot = text;
        }
        return 1;
    };
}

// Gives null when FindRow fails, which covers index 0, a gap between rows and an index above the
// highest one.
const char* Row(const DizTable* table, int index) {
    void* record = nullptr;
    return FindRow(table, index, &record) ? static_cast<const char*>(record) : nullptr;
}

TEST_F(TableReaderTest, HeaderOnlyFileMakesEmptyTable) {
    DizTable* table = nullptr;
    ASSERT_EQ(Read("TPaths", "tpa", "Index\tPath\n", &table, NameRows()), 1);
    ASSERT_NE(table, nullptr);
    EXPECT_STREQ(table->name, "TPaths");
    EXPECT_EQ(table->highestIndex, 0);
    // The slot array has its first 256 places before any row is read.
    EXPECT_EQ(table->capacity, 256);
    EXPECT_EQ(m_errors, 0);
    EXPECT_EQ(m_report.str(), "     \n     Creating table TPaths from file " + m_base + ".tpa.\n");
    EXPECT_EQ(Row(table, 0), nullptr);
    EXPECT_EQ(Row(table, 1), nullptr);
}

TEST_F(TableReaderTest, RowsAreStoredByIndexAndTrimmed) {
    DizTable* table = nullptr;
    ASSERT_EQ(
        Read("TPaths", "tpa", "Index\tPath\r\n  2 \t  blk\\sub  \r\n7\ttop\n", &table, NameRows()),
        1);
    // The carriage returns and the blanks around both fields are trimmed without an error.
    EXPECT_EQ(m_errors, 0);
    EXPECT_EQ(table->highestIndex, 7);
    EXPECT_STREQ(Row(table, 2), "blk\\sub");
    EXPECT_STREQ(Row(table, 7), "top");
    EXPECT_EQ(Row(table, 3), nullptr);
    EXPECT_EQ(Row(table, 8), nullptr);
}

TEST_F(TableReaderTest, BadRowsAreReportedAndSkipped) {
    DizTable* table = nullptr;
    std::string text = "Index\tPath\n"
                       "3\tfirst\n"
                       "3\tagain\n"
                       "0\tzero\n"
                       "-4\tnegative\n"
                       "5\n"
                       "\n"
                       "6\tlast\n";
    ASSERT_EQ(Read("TPaths", "tpa", text, &table, NameRows()), 1);
    // Seven rows follow the header and two are kept. The second 3 does not replace the first. Both
    // -4 and the empty line are reported as index 0, since neither begins with a digit.
    EXPECT_EQ(m_errors, 5);
    std::string expected = "     \n     Creating table TPaths from file " + m_base + ".tpa.\n" +
                           ErrorLine(3, "tpa", "TPaths", "Index of 3 is not unique.") +
                           ErrorLine(4, "tpa", "TPaths", "Invalid Index of 0.") +
                           ErrorLine(5, "tpa", "TPaths", "Invalid Index of 0.") +
                           ErrorLine(6, "tpa", "TPaths", "Missing Path string value.") +
                           ErrorLine(7, "tpa", "TPaths", "Invalid Index of 0.");
    EXPECT_EQ(m_report.str(), expected);
    EXPECT_STREQ(Row(table, 3), "first");
    EXPECT_EQ(Row(table, 5), nullptr); // its index was taken, its string missing
    EXPECT_STREQ(Row(table, 6), "last");
}

TEST_F(TableReaderTest, ReferencesAreChecked) {
    DizTable* nets = nullptr;
    ASSERT_EQ(Read("TFlat_Nets", "tfn", "Index\tName\n1\tA\n3\tC\n", &nets, NameRows()), 1);
    // Drops the lines of the first table so that the comparison below sees only those of TAliases.
    m_report.str("");
    std::vector<std::pair<int, int>> read; // (ref, optional ref) of accepted rows
    auto handler = [&] {
        // The -1 values cannot come from an accepted row, so the pair {1, 0} shows that the reader
        // wrote the optional 0 itself.
        std::int32_t index, ref = -1, optional = -1;
        void** slot;
        // Reading stops at the first bad field, so a row with a bad Net reports nothing about
        // Other.
        if (ReadIndex(&index, &slot) && ReadRef(nets, &ref) && ReadOptionalRef(nets, &optional)) {
            read.emplace_back(ref, optional);
        }
        return 1;
    };
    std::string text = "Index\tNet\tOther\n"
                       "1\t1\t0\n" // optional 0 is no reference
                       "2\t0\t1\n" // a required 0 is not
                       "3\t2\t1\n" // in range, empty slot: two errors
                       "4\t1\t4\n" // above the highest index
                       "5\t3\n";   // missing field
    ASSERT_EQ(Read("TAliases", "tna", text, nullptr, handler), 1);
    EXPECT_EQ(read, (std::vector<std::pair<int, int>>{{1, 0}}));
    // Four rows are bad, but the one that refers to the empty slot 2 counts twice: once for the
    // missing data and once for the invalid reference.
    EXPECT_EQ(m_errors, 5);
    std::string expected =
        "     \n     Creating table TAliases from file " + m_base + ".tna.\n" +
        ErrorLine(3, "tna", "TAliases", "Invalid Net of 0 in TFlat_Nets.") +
        ErrorLine(4, "tna", "TAliases", "No data at index 2 in table TFlat_Nets.") +
        ErrorLine(4, "tna", "TAliases", "Invalid Net of 2 in TFlat_Nets.") +
        ErrorLine(5, "tna", "TAliases", "Invalid Other of 4 in TFlat_Nets.") +
        ErrorLine(6, "tna", "TAliases", "Missing Other integer value.");
    EXPECT_EQ(m_report.str(), expected);
}

TEST_F(TableReaderTest, IntegersAndStrings) {
    std::vector<std::int32_t> values;
    auto handler = [&] {
        std::int32_t v;
        // Runs until a read fails. The row has four fields, so the fifth read ends the loop and
        // causes the single error.
        while (ReadInt(&v)) {
            values.push_back(v);
        }
        return 1;
    };
    ASSERT_EQ(Read("T", "tx", "A\tB\tC\tD\n12abc\t\t 7 \t99999999999\n", nullptr, handler), 1);
    // Leading digits only, empty is 0, and a value too large stays at the top.
    EXPECT_EQ(values, (std::vector<std::int32_t>{12, 0, 7, INT32_MAX}));
    EXPECT_EQ(m_errors, 1); // the read after the last field
    // There is no fifth column, so the name in the message is empty and two spaces stand side by
    // side.
    EXPECT_NE(m_report.str().find("ERROR:  Missing  integer value."), std::string::npos);
}

TEST_F(TableReaderTest, IndexGrowsTheSlotArray) {
    DizTable* table = nullptr;
    ASSERT_EQ(Read("TPaths", "tpa", "Index\tPath\n300\tfar\n10\tnear\n", &table, NameRows()), 1);
    // An index that does not fit grows the array to that index plus 256: 300 + 256 = 556. The
    // later row 10 fits without another change.
    EXPECT_EQ(table->capacity, 556);
    EXPECT_EQ(table->highestIndex, 300);
    EXPECT_STREQ(Row(table, 300), "far");
    EXPECT_STREQ(Row(table, 10), "near");
}

TEST_F(TableReaderTest, ManyRisingIndexesKeepEveryRow) {
    std::string text = "Index\tName\n";
    for (int i = 1; i <= 5000; ++i) {
        text += std::to_string(i) + "\tn" + std::to_string(i) + "\n";
    }
    DizTable* table = nullptr;
    ASSERT_EQ(Read("TFlat_Nets", "tfn", text, &table, NameRows()), 1);
    EXPECT_EQ(m_errors, 0);
    // Slots are numbered from 0, so index 256 is the first that does not fit into 256 places. The
    // last growth gives 4864 + 256 = 5120, enough for row 5000.
    EXPECT_EQ(table->capacity, 20 * 256); // grown by 256 at each of 256, 512, ... 4864
    for (int i = 1; i <= 5000; ++i) {
        ASSERT_STREQ(Row(table, i), ("n" + std::to_string(i)).c_str());
    }
}

TEST_F(TableReaderTest, PoolExhaustionIsReported) {
    CRecordPool small(1024 * 1024);
    // Points the reader at the 1 MiB pool in place of the one SetUp gave it.
    Init(&small);
    DizTable* table = nullptr;
    ASSERT_EQ(Read("TPaths", "tpa", "Index\tPath\n1\ta\n100000\tfar\n2000000000\tfarther\n", &table,
                   NameRows()),
              1);
    // Each of the two large indexes needs a bigger slot array than the pool grants, and each
    // failure is counted once. Reading goes on after the first.
    EXPECT_EQ(m_errors, 2);
    EXPECT_EQ(m_report.str(), "     \n     Creating table TPaths from file " + m_base +
                                  ".tpa.\n     ERROR:  Unable to reallocate memory for table "
                                  "TPaths.\n     ERROR:  Unable to reallocate memory for table "
                                  "TPaths.\n");
    // A failed growth leaves the old slot array in use, so the row stored earlier is still found
    // and the highest index does not move.
    EXPECT_STREQ(Row(table, 1), "a");
    EXPECT_EQ(table->highestIndex, 1);
}

TEST_F(TableReaderTest, UnreadableFilesFailTheTable) {
    // Starts from a pointer that is not null, so the check below proves that ReadTable resets it
    // even when the file cannot be opened.
    DizTable* table = reinterpret_cast<DizTable*>(1);
    EXPECT_EQ(ReadTable("TSheets", "tsh", &table, NameRows()), 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(m_report.str(),
              "     ERROR:  Unable to open " + m_base + ".tsh for reading of table TSheets.\n");
    EXPECT_EQ(m_errors, 1);

    m_report.str("");
    table = nullptr;
    // A file without any text fails the table, unlike one with just a header, which gives an empty
    // table.
    EXPECT_EQ(Read("TSheets", "tsh", "", &table, NameRows()), 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(m_report.str(), "     ERROR:  " + m_base + ".tsh is an empty file.\n");
    EXPECT_EQ(m_errors, 2);
}

TEST_F(TableReaderTest, HandlerCanStopTheTable) {
    DizTable* table = nullptr;
    int calls = 0;
    // Accepts the first row and returns 0 for the second, which ends the reading before the third.
    auto handler = [&] { return ++calls < 2 ? 1 : 0; };
    EXPECT_EQ(Read("TPaths", "tpa", "Index\tPath\n1\ta\n2\tb\n3\tc\n", &table, handler), 0);
    EXPECT_EQ(calls, 2);
    // The caller gets no partial table, although one row had been accepted.
    EXPECT_EQ(table, nullptr);
    EXPECT_NE(
        m_report.str().find("     Discontinuing reading of " + m_base + ".tpa for table TPaths.\n"),
        std::string::npos);
}

TEST_F(TableReaderTest, LongLinesAreReadInPieces) {
    std::vector<std::pair<int, std::string>> rows;
    auto handler = [&] {
        char* text;
        if (ReadString(&text)) {
            // The text is copied into a std::string together with the line number the reader holds
            // at that moment.
            rows.emplace_back(CurrentLineNumber(), text);
        }
        return 1;
    };
    std::string exact(255, 'x');  // fills the buffer exactly; its line feed is no row
    std::string longer(300, 'y'); // 255 characters, then the rest as the next row
    ASSERT_EQ(Read("T", "tx", "Name\n" + exact + "\n" + longer + "\nz\n", nullptr, handler), 1);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (std::pair<int, std::string>{2, exact}));
    EXPECT_EQ(rows[1], (std::pair<int, std::string>{3, std::string(255, 'y')}));
    EXPECT_EQ(rows[2], (std::pair<int, std::string>{4, std::string(45, 'y')}));
    // Line numbers count pieces, not lines of the file. The letter z stands on the fourth line but
    // is numbered 5, because the 300 characters before it took numbers 3 and 4; the feed left over
    // from the exact line took none.
    EXPECT_EQ(rows[3], (std::pair<int, std::string>{5, "z"}));
}

TEST_F(TableReaderTest, HeaderKeepsAtMost255ColumnNames) {
    // The header has 1391 characters, so with the usual 256 it would be cut into pieces and its
    // tail read as rows.
    Init(&m_pool, 8192);
    std::string header, row;
    for (int i = 1; i <= 300; ++i) {
        header += (i > 1 ? "\tC" : "C") + std::to_string(i);
        // Fields 255 and 256, on both sides of the limit for names, are left empty; the others
        // hold 1.
        row += (i > 1 ? "\t" : "") + std::string(i == 255 || i == 256 ? "" : "1");
    }
    auto handler = [&] {
        char* text;
        for (int i = 1; i <= 300; ++i) {
            std::int32_t v;
            if (i == 255 || i == 256) {
                ReadString(&text); // empty strings are fine
                continue;
            }
            ReadInt(&v);
        }
        std::int32_t v;
        ReadInt(&v); // field 301: missing, with no column name kept
        return 1;
    };
    ASSERT_EQ(Read("T", "tx", header + "\n" + row + "\n", nullptr, handler), 1);
    // Fields beyond the 255th are still read without error although their names were not kept; the
    // one error is for field 301.
    EXPECT_EQ(m_errors, 1);
    EXPECT_NE(m_report.str().find("ERROR:  Missing  integer value.\n"), std::string::npos);
}

TEST(ReportHeader, IsCentred) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so month 11 is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 18;
    when.tm_hour = 14;
    when.tm_min = 5;
    // A negative value leaves it to mktime to decide whether daylight saving time applies.
    when.tm_isdst = -1;
    std::ostringstream out;
    WriteReportHeader(out, "DIZ Based Cross Probing", "C:\\d\\", 80, std::mktime(&when));
    std::string stamp = "02:05 PM Friday, December 18, 2026";
    std::string job = "Job Name: C:\\d\\";
    // The title has 23 characters, and the underline shares its padding. The other two lines are
    // centred by their own lengths: 34 characters give (80 - 34 + 1) / 2 = 23 blanks, and 15 give
    // 33.
    std::string pad(29, ' '); // (80 - 23 + 1) / 2
    EXPECT_EQ(out.str(), "\n" + pad + "DIZ Based Cross Probing\n" + pad + std::string(23, '-') +
                             "\n\n" + std::string((80 - stamp.size() + 1) / 2, ' ') + stamp + "\n" +
                             std::string((80 - job.size() + 1) / 2, ' ') + job + "\n\n");

    std::ostringstream noJob;
    // A null job name is printed as empty text after the label.
    WriteReportHeader(noJob, "T", nullptr, 10, std::mktime(&when));
    EXPECT_NE(noJob.str().find("\nJob Name: \n\n"), std::string::npos); // (10 - 10 + 1) / 2 = 0
}

} // namespace
} // namespace xprobe
