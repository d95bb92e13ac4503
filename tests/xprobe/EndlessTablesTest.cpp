// Tables that never end: a table file that is a link to /dev/zero or a FIFO
// is refused at once instead of hanging the open, and a table with endless
// bad rows stops the report at its fixed size with a final line saying so.
#include "DizFixture.h"
#include "platform/MessageBox.h"
#include "xprobe/CrossProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace xprobe {
namespace {

using xprobe_test::CurrentFolder;
using xprobe_test::DizFiles;
using xprobe_test::WriteDiz;

class EndlessTables : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadDiz();
        platform::HeadlessMessageBoxes().Clear();
    }
    void TearDown() override { UnloadDiz(); }
    std::string Report() const { return m_work.Read(kReportFileName); }

    testing_support::TempDir m_dir;
    testing_support::TempDir m_work;
    CurrentFolder m_current{m_work.Path()};
};

TEST_F(EndlessTables, ALinkToDevZeroOrAFifoIsRefusedWithoutHanging) {
    for (const char* kind : {"zero", "fifo"}) {
        SCOPED_TRACE(kind);
        const std::string folder = WriteDiz(m_dir, DizFiles{}, std::string(kind) + "/");
        const std::string table = folder + "generic.diz/generic.tna";
        ASSERT_EQ(::unlink(table.c_str()), 0);
        if (std::string(kind) == "zero") {
            ASSERT_EQ(::symlink("/dev/zero", table.c_str()), 0);
        } else {
            ASSERT_EQ(::mkfifo(table.c_str(), 0600), 0);
        }
        EXPECT_NE(InitforXProbe((folder + "board.prj").c_str()), 0);
        EXPECT_NE(CrossProbeState(), -1);
        const std::string report = Report();
        EXPECT_NE(report.find("Unable to open"), std::string::npos) << report;
        EXPECT_LT(report.size(), 10000u);
    }
}

TEST_F(EndlessTables, TheReportStopsAtItsSizeWithAFinalLine) {
    DizFiles files;
    // Every row names a flat net that does not exist: one report line each.
    std::string rows = "Index\tFlat Net\tPath\tSheet\tAlias\n";
    for (int i = 1; i <= 200000; ++i) {
        rows += std::to_string(i) + "\t999\t1\t1\tA" + std::to_string(i) + "\n";
    }
    files.aliases = rows;
    const std::string folder = WriteDiz(m_dir, files);
    EXPECT_NE(InitforXProbe((folder + "board.prj").c_str()), 0);
    const std::string report = Report();
    EXPECT_LE(report.size(), kMaxReportBytes + 200);
    EXPECT_GT(report.size(), kMaxReportBytes / 2) << "the rows did fill the report";
    const std::string last =
        "     The report stops here: it reached " + std::to_string(kMaxReportBytes) + " bytes.\n";
    ASSERT_GE(report.size(), last.size());
    EXPECT_EQ(report.substr(report.size() - last.size()), last);
}

} // namespace
} // namespace xprobe
