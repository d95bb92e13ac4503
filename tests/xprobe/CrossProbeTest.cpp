// Loading a design's generic.diz folder and translating aliases to flat nets.
#include "xprobe/CrossProbe.h"
#include "DizFixture.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace xprobe {
namespace {

using xprobe_test::CurrentFolder;
using xprobe_test::DizFiles;
using xprobe_test::WriteDiz;

// The loaded tables and the message box log live outside the fixture, so each test starts and ends
// unloaded. m_current is built from m_work's path and has to be declared after it; members go in
// reverse order, so it is also destroyed first.
class CrossProbeTest : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadDiz();
        platform::HeadlessMessageBoxes().Clear();
    }
    void TearDown() override { UnloadDiz(); }

    // Gives the flat net, or the status in angle brackets such as "<2>", so one comparison covers
    // both the name and the failure.
    std::string Translate(const char* alias, const char* path, const char* sheet,
                          int* status = nullptr) {
        std::string flat;
        int result = TranslateNet(alias, path, sheet, &flat);
        if (status) {
            *status = result;
        }
        return result == 0 ? flat : "<" + std::to_string(result) + ">";
    }
    // m_work is the current folder during a test, so a report written under its bare name is found
    // here.
    bool ReportKept() const { return std::filesystem::exists(m_work.File(kReportFileName)); }
    const std::vector<platform::CHeadlessMessageBoxes::Shown>& Boxes() {
        return platform::HeadlessMessageBoxes().Log();
    }

    testing_support::TempDir m_dir;
    testing_support::TempDir m_work; // current folder: where the report goes
    CurrentFolder m_current{m_work.Path()};
};

// -99 stands for nothing loaded, in the translation's status as well as in the state.
TEST_F(CrossProbeTest, NothingLoadedTranslatesToMinus99) {
    int status = 0;
    Translate("CLK", "top", "top(01)", &status);
    EXPECT_EQ(status, -99);
    EXPECT_EQ(CrossProbeState(), -99);
}

TEST_F(CrossProbeTest, LoadsAndTranslates) {
    std::string folder = WriteDiz(m_dir, DizFiles{});
    // Only the folder part of the project path matters for finding the tables, which lie in
    // generic.diz below it.
    ASSERT_EQ(InitforXProbe((folder + "board.prj").c_str()), 0);
    EXPECT_EQ(CrossProbeState(), -1);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(ReportKept()); // a good load leaves no report

    EXPECT_EQ(Translate("CLK", "top", "top(01)"), "CLK");
    // The same flat net has another alias on another sheet, so path and sheet belong to the key.
    EXPECT_EQ(Translate("CLK_IN", "blk", "blk(02)"), "CLK");
    // Case and "[" against "(" make no difference; the flat name keeps its '/'.
    EXPECT_EQ(Translate("d(3)", "blk", "blk(02)"), "DATA/0");
    EXPECT_EQ(Translate("D[3]", "blk", "blk(02)"), "DATA/0");
    // An alias stored with no path and no sheet is found with none given.
    EXPECT_EQ(Translate("RST", nullptr, nullptr), "RESET");
    // Empty strings and null pointers both mean that no path or sheet is given.
    EXPECT_EQ(Translate("RST", "", ""), "RESET");

    // The wrong sheet, an unknown path or name: no alias. An unknown path
    // does not fall back to the aliases that have none.
    EXPECT_EQ(Translate("CLK", "top", "blk(02)"), "<2>");
    // Status 2 means that tables are loaded but hold no such alias, unlike -99.
    EXPECT_EQ(Translate("CLK", "nowhere", "top(01)"), "<2>");
    EXPECT_EQ(Translate("RST", "nowhere", nullptr), "<2>");
    EXPECT_EQ(Translate("D4", "blk", "blk(02)"), "<2>");
    ExitXProbe();
    EXPECT_EQ(Translate("CLK", "top", "top(01)"), "CLK"); // data stay after ExitXProbe
}

TEST_F(CrossProbeTest, WindowsProjectPathLeadsToTheTableFiles) {
    // A relative Windows path: d\board.prj reads d\generic.diz\generic.tpa...
    WriteDiz(m_work, DizFiles{}, "d/");
    // The backslash must count as a folder separator here, even though the file system of this
    // test uses '/'.
    ASSERT_EQ(InitforXProbe("d\\board.prj"), 0);
    EXPECT_EQ(Translate("CLK", "top", "top(01)"), "CLK");

    std::filesystem::remove(m_work.File("d/generic.diz/generic.tna"));
    // Only the alias table is gone, so the report shows the flat nets being read first and then
    // the failure. It quotes the paths with the backslashes of the project path.
    ASSERT_EQ(InitforXProbe("d\\board.prj"), 1);
    std::string report = m_work.Read(kReportFileName);
    EXPECT_NE(
        report.find("     Creating table TFlat_Nets from file d\\generic.diz\\generic.tfn.\n"),
        std::string::npos);
    EXPECT_NE(report.find("     ERROR:  Unable to open d\\generic.diz\\generic.tna for reading of "
                          "table TAliases.\n"),
              std::string::npos);
}

TEST_F(CrossProbeTest, ProjectPathWithoutFolderReadsTheCurrentFolder) {
    WriteDiz(m_work, DizFiles{}, "");
    // A separator in front of the name does not lead to the root folder: all three forms read
    // generic.diz in the current one.
    for (const char* path : {"board.prj", "\\board.prj", "/board.prj"}) {
        // Without this, data from the previous round could answer for a load that read nothing.
        UnloadDiz();
        ASSERT_EQ(InitforXProbe(path), 0) << path;
        EXPECT_EQ(Translate("CLK", "top", "top(01)"), "CLK");
    }
}

TEST_F(CrossProbeTest, BadRowFailsTheLoadAndKeepsTheReport) {
    DizFiles files;
    files.aliases += "5\t0\t1\t1\tORPHAN\n"; // flat net index 0
    std::string folder = WriteDiz(m_dir, files);
    ASSERT_EQ(InitforXProbe((folder + "board.prj").c_str()), 1);
    // One bad row discards the whole load: even CLK, whose own row is good, is no longer
    // translated.
    EXPECT_EQ(CrossProbeState(), -99);
    int status = 0;
    Translate("CLK", "top", "top(01)", &status);
    EXPECT_EQ(status, -99);

    // The user sees a single box for the failed load, whatever the report lists.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].request.text, "Unable to find DIZ data.  (Have you run the Packager?)\n"
                                       "Net selection from the schematic will not be possible.");
    EXPECT_EQ(Boxes()[0].request.buttons, platform::MbButtons::OK);
    EXPECT_EQ(Boxes()[0].request.icon, platform::MbIcon::None);

    ASSERT_TRUE(ReportKept());
    std::string report = m_work.Read(kReportFileName);
    // rfind with position 0 matches only at the start, so the report has to begin with an empty
    // line.
    EXPECT_EQ(report.rfind("\n", 0), 0u);
    EXPECT_NE(report.find("DIZ Based Cross Probing\n"), std::string::npos);
    EXPECT_NE(report.find("Job Name: " + folder + "\n"), std::string::npos);
    EXPECT_NE(report.find("     Line<    6> File<" + folder +
                          "generic.diz/generic.tna> Table<TAliases>  ERROR:  Invalid Flat Net of "
                          "0 in TFlat_Nets.\n"),
              std::string::npos);
    const std::string closing =
        "\n     Failed to read net data from DIZ\n     Have you successfully ran the Packager?\n";
    // Guards the subtraction below, which would wrap around for a report shorter than the closing
    // text.
    ASSERT_GE(report.size(), closing.size());
    EXPECT_EQ(report.substr(report.size() - closing.size()), closing);
}

TEST_F(CrossProbeTest, FirstFailingTableStopsTheLoad) {
    DizFiles files;
    // The tables are read in the order TPaths, TSheets, TFlat_Nets, TAliases. A failure in the
    // first must keep the second from being started, so its "Creating table" line is absent.
    files.paths += "2\tagain\n"; // index 2 twice
    std::string folder = WriteDiz(m_dir, files);
    ASSERT_EQ(LoadDiz(folder), 1);
    std::string report = m_work.Read(kReportFileName);
    EXPECT_NE(report.find("Table<TPaths>  ERROR:  Index of 2 is not unique."), std::string::npos);
    EXPECT_EQ(report.find("Creating table TSheets"), std::string::npos);

    std::filesystem::remove(m_dir.File("design/generic.diz/generic.tsh"));
    // Puts the good path table back, so the empty sheet table written next is the first one to
    // fail.
    WriteDiz(m_dir, DizFiles{});
    m_dir.Write("design/generic.diz/generic.tsh", "");
    ASSERT_EQ(LoadDiz(folder), 1);
    report = m_work.Read(kReportFileName);
    EXPECT_NE(report.find("generic.tsh is an empty file."), std::string::npos);
    EXPECT_EQ(report.find("Creating table TFlat_Nets"), std::string::npos);
}

TEST_F(CrossProbeTest, SecondLoadReplacesTheFirst) {
    std::string first = WriteDiz(m_dir, DizFiles{}, "one/");
    DizFiles other;
    other.flatNets = "Index\tFlat Net\n1\tOTHER\n";
    // Row 1 ties alias X1 to flat net 1, path 1 and sheet 1; flat net 1 is OTHER in this set.
    other.aliases = "Index\tF\tP\tS\tA\n1\t1\t1\t1\tX1\n";
    std::string second = WriteDiz(m_dir, other, "two/");
    ASSERT_EQ(InitforXProbe((first + "a.prj").c_str()), 0);
    ASSERT_EQ(InitforXProbe((second + "b.prj").c_str()), 0);
    // The path and sheet are still known, so <2> shows that the old aliases are gone and not
    // merged with the new ones.
    EXPECT_EQ(Translate("CLK", "top", "top(01)"), "<2>");
    EXPECT_EQ(Translate("x1", "top", "top(01)"), "OTHER");

    // A failed load leaves nothing loaded, not the previous data.
    std::filesystem::remove_all(m_dir.File("one"));
    // The folder was just removed, so this load fails while the second design is still in memory.
    ASSERT_EQ(InitforXProbe((first + "a.prj").c_str()), 1);
    int status = 0;
    Translate("x1", "top", "top(01)", &status);
    EXPECT_EQ(status, -99);
}

TEST_F(CrossProbeTest, SameAliasTwiceKeepsTheFirst) {
    DizFiles files;
    // Row 5 points to flat net 3 (RESET), yet CLK must still give CLK: the row read first wins,
    // and a repeat is no error.
    files.aliases += "5\t3\t1\t1\tclk\n" // same as alias 1 (CLK) on top(01)
                     "6\t3\t1\t1\tBUS(10)\n"
                     "7\t2\t1\t1\tbus[9]\n";
    std::string folder = WriteDiz(m_dir, files);
    ASSERT_EQ(LoadDiz(folder), 0);
    EXPECT_EQ(Translate("CLK", "top", "top(01)"), "CLK");
    // The bracket style may differ between table and query, but the number has to match: BUS(10)
    // and bus[9] stay apart, and BUS(1) does not match as the start of BUS(10).
    EXPECT_EQ(Translate("bus[10]", "top", "top(01)"), "RESET");
    EXPECT_EQ(Translate("BUS(9)", "top", "top(01)"), "DATA/0");
    EXPECT_EQ(Translate("BUS(1)", "top", "top(01)"), "<2>");
}

} // namespace
} // namespace xprobe
