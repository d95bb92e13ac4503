// Import then export gives back the same design: the rich fixture uses every
// member of the format, the demo every kind of net the generator makes.
#include "FolderSnapshot.h"
#include "interchange/DemoDesign.h"
#include "interchange/DesignDatabases.h"
#include "interchange/DesignFiles.h"
#include "interchange/DesignJson.h"

#include "components/db/HostFormulaEngine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace interchange;
using interchange_test::Fixture;
using interchange_test::Snapshot;
using testing_support::TempDir;

namespace {

// Designs are sent through the databases and back, then compared as text or as CDesign values. The
// rich fixture must already be laid out exactly as the exporter writes it, so a change in member
// order, spacing or number format breaks the byte comparisons until the fixture follows. Several
// tests also address its nets and cells by position. The demo tests rely on MakeDemoDesign giving
// the same design for the same net count and seed, which lets them compare a written demo with one
// generated separately.
TEST(DesignRoundTrip, RichDesignExportsByteForByte) {
    const std::string json = Fixture("rich-design.json");
    TempDir dir;
    std::string error;
    ASSERT_EQ(ImportDesignJson(json, dir.Path(), error), DesignResult::Ok) << error;
    // The fixture has reference designators, so the logic database is expected along with the
    // other three.
    for (const char* file : {kZuzOroriDbFile, kNetClassDbFile, kJobPrefsDbFile, kLogicDbFile}) {
        EXPECT_TRUE(std::filesystem::exists(dir.File(file))) << file;
    }
    std::string exported;
    ASSERT_EQ(ExportDesignJson(dir.File(kZuzOroriDbFile), exported, error), DesignResult::Ok)
        << error;
    EXPECT_EQ(exported, json);

    // Importing the export again changes nothing either.
    TempDir again;
    // A second, empty folder is used so that nothing left by the first import can help this one.
    ASSERT_EQ(ImportDesignJson(exported, again.Path(), error), DesignResult::Ok) << error;
    std::string second;
    ASSERT_EQ(ExportDesignJson(again.File(kZuzOroriDbFile), second, error), DesignResult::Ok);
    EXPECT_EQ(second, json);
}

// Takes the path without files: parse, build the databases in memory, and dump them straight back
// to JSON.
TEST(DesignRoundTrip, OpenDatabasesDumpWithTheirEdits) {
    CDesign design;
    std::string error;
    ASSERT_TRUE(ParseDesignJson(Fixture("rich-design.json"), design, error)) << error;
    CDesignDatabases databases;
    ASSERT_TRUE(BuildDatabases(design, databases, error)) << error;
    std::string json;
    ASSERT_TRUE(DatabasesToJson(databases.zuzOroriDb, &databases.netClassDb, &databases.jobPrefsDb,
                                &databases.logicDb, json, error));
    EXPECT_EQ(json, Fixture("rich-design.json"));

    CZuzOroriDBNet net;
    // The vias limit is set through net, yet the dump of the database shows it, so net refers to
    // the database's own entry and is not a detached copy.
    ASSERT_EQ(databases.zuzOroriDb.GetNetByPCBNetName("A1", net), 0);
    net.SetMaxNumVias(7);
    // Null stands for a side database that is not at hand; its part of the design then reads back
    // empty and the dump still succeeds.
    ASSERT_TRUE(DatabasesToJson(databases.zuzOroriDb, nullptr, nullptr, nullptr, json, error));
    CDesign dumped;
    ASSERT_TRUE(ParseDesignJson(json, dumped, error)) << error;
    // A1 is the fifth net of the fixture, so this index depends on the order of nets there.
    EXPECT_EQ(dumped.nets[4].maxVias, 7);
    EXPECT_TRUE(dumped.netClasses.empty() && dumped.planeNets.empty() &&
                dumped.referenceDesignators.empty());
}

// A byte-exact round trip could hide a member that is read into the wrong place and written back
// from it, so this test looks at the parsed values themselves.
TEST(DesignRoundTrip, RichDesignReadsIntoEveryMember) {
    CDesign design;
    std::string error;
    ASSERT_TRUE(ParseDesignJson(Fixture("rich-design.json"), design, error)) << error;
    ASSERT_EQ(design.nets.size(), 10u);
    const CDesignNet& clk = design.nets[0];
    EXPECT_EQ(clk.topology, DesignTopology::Custom);
    EXPECT_TRUE(clk.ordered);
    ASSERT_EQ(clk.pins.size(), 5u);
    EXPECT_EQ(clk.pins[2].ref, "VP1"); // a virtual pin survives the pairing and grouping
    EXPECT_EQ(clk.pins[3].from, 1);    // a branch off the source
    EXPECT_EQ(clk.maxDelay, (CDesignDelay{1.5e-9, 9}));
    EXPECT_EQ(clk.maxStub, (CDesignLength{0.25, 1}));
    EXPECT_EQ(clk.maxVias, 0);
    // A supply voltage may be negative; zero is what the format rejects.
    EXPECT_EQ(clk.supplyVoltage, (CDesignVoltage{-5.2, 3}));
    EXPECT_FALSE(clk.jumpers);
    EXPECT_EQ(design.nets[5].name, "TOP\\SHEET1\\N$12");
    // The literal is split because a hex escape takes as many hex digits as follow: joined up, the
    // 1 would become part of \xA9. The two escaped bytes are one accented letter in UTF-8.
    EXPECT_EQ(design.nets[5].pins[0].ref, "U\xC3\xA9"
                                          "1");
    EXPECT_EQ(design.netClasses.size(), 3u);
    EXPECT_EQ(design.netClasses[1].name, "Fast"); // schemes keep their order
    EXPECT_EQ(design.tolerances.distanceBaseUnits, 1270);
    const CFormulaEngineRows& engine = design.formulaEngine;
    // The order and the rows are separate lists: OLD, checked below, has a cell but no place in
    // this order.
    EXPECT_EQ(engine.netOrder, (std::vector<std::string>{"CLK0", "GONE"}));
    ASSERT_EQ(engine.nets.size(), 2u);
    EXPECT_EQ(engine.nets[0].pinEntries.size(), 6u);
    EXPECT_EQ(engine.nets[0].pinEntries[3], "|B| S:\\X\\-\\1\\");
    // Column 6 is the last one allowed here, since columns count from 1 and the net has six pin
    // entries.
    EXPECT_EQ(engine.nets[0].cells[2], (CFormulaEngineCell{6, "@U1-3+0.1ns"}));
    // Without pin entries there is no such upper limit taken from them, so a lone cell in column 3
    // is accepted.
    EXPECT_EQ(engine.nets[1], (CFormulaEngineNet{"OLD", {}, {{3, "=\\U2\\-\\7\\ + 10ps"}}}));
}

// The defaults are checked after a trip through the database files, so they must survive storage
// as well as parsing.
TEST(DesignRoundTrip, AbsentMembersTakeTheirDefaults) {
    const std::string json = R"({"format": "netprops-design", "version": 1,
        "nets": [{"name": "N1", "pins": [{"ref": "U1", "pin": "1", "type": "S"}]}]})";
    TempDir dir;
    std::string error;
    ASSERT_EQ(ImportDesignJson(json, dir.Path(), error), DesignResult::Ok) << error;
    CDesign design;
    ASSERT_EQ(ExportDesign(dir.File(kZuzOroriDbFile), design, error), DesignResult::Ok) << error;
    ASSERT_EQ(design.nets.size(), 1u);
    const CDesignNet& net = design.nets[0];
    EXPECT_EQ(net.className, "(Default)");
    EXPECT_EQ(net.topology, DesignTopology::MST);
    EXPECT_FALSE(net.ordered);
    EXPECT_TRUE(net.jumpers);
    // The zeros and the empty text are what a pin gets when its order, its origin and its formula
    // are left out.
    EXPECT_EQ(net.pins[0], (CDesignPin{"U1", "1", "S", 0, 0, ""}));
    // One combined check that no limit was invented for a net that gave none; zero or an empty
    // value must not turn into a limit on the way.
    EXPECT_FALSE(net.maxDelay || net.maxLength || net.percentManhattan || net.maxCrosstalk ||
                 net.parallelFactor || net.maxStub || net.maxVias || net.supplyVoltage);
    EXPECT_EQ(design.tolerances, CDesignTolerances{});
    EXPECT_TRUE(design.formulaEngine.Empty());
    // No reference designators: no logic database.
    EXPECT_FALSE(std::filesystem::exists(dir.File(kLogicDbFile)));
    EXPECT_TRUE(design.referenceDesignators.empty());
}

// The folder and the comparison design come from separate calls with the same count and seed, so
// equality covers both the storing and the repeatability of the generator.
TEST(DesignRoundTrip, DemoDatabaseHoldsExactlyTheGeneratedDesign) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(WriteDemo(dir.Path(), kDemoDefaultNets, 7, error), DesignResult::Ok) << error;
    CDesign exported;
    ASSERT_EQ(ExportDesign(dir.File(kZuzOroriDbFile), exported, error), DesignResult::Ok) << error;
    const CDesign generated = MakeDemoDesign(kDemoDefaultNets, 7);
    EXPECT_TRUE(exported == generated);
    // Spot checks that the demo is the design it claims to be.
    EXPECT_EQ(generated.nets.size(), 60u);
    EXPECT_GE(generated.diffPairs.size(), 4u);
    // Both kinds of tolerance have to occur, each in a group of its own, because a single group
    // may not have both.
    bool lengthGroup = false;
    bool delayGroup = false;
    for (const auto& group : generated.matchedGroups) {
        lengthGroup = lengthGroup || group.lengthTolerance.has_value();
        delayGroup = delayGroup || group.delayTolerance.has_value();
    }
    EXPECT_TRUE(lengthGroup && delayGroup);
    EXPECT_FALSE(generated.planeNets.empty());
    bool branch = false;
    for (const auto& net : generated.nets) {
        for (const auto& pin : net.pins) {
            // In a plain chain each pin comes from the one before it, so order 4 has from 3. Order
            // 4 with from 1 is a branch. The pin of order 1 has no predecessor and is left out.
            branch = branch || (pin.order > 1 && pin.from != pin.order - 1);
        }
    }
    EXPECT_TRUE(branch);

    // And the JSON of the demo survives a second import unchanged.
    std::string json;
    // The text is made from the generated design and not from the export, so it has not been
    // through a database before.
    ASSERT_TRUE(WriteDesignJson(generated, json, error));
    TempDir again;
    ASSERT_EQ(ImportDesignJson(json, again.Path(), error), DesignResult::Ok) << error;
    std::string second;
    ASSERT_EQ(ExportDesignJson(again.File(kZuzOroriDbFile), second, error), DesignResult::Ok);
    EXPECT_EQ(second, json);
}

// Snapshots hold relative paths and bytes, so the two folders compare equal despite their
// different locations, and a time stamp or a folder path inside a file would make them differ.
TEST(DemoDesign, SameSeedSameBytesOtherSeedOtherDesign) {
    TempDir a;
    TempDir b;
    TempDir c;
    std::string error;
    ASSERT_EQ(WriteDemo(a.Path(), 200, 42, error), DesignResult::Ok) << error;
    ASSERT_EQ(WriteDemo(b.Path(), 200, 42, error), DesignResult::Ok) << error;
    ASSERT_EQ(WriteDemo(c.Path(), 200, 43, error), DesignResult::Ok) << error;
    const auto snapshotA = Snapshot(a.Path());
    EXPECT_EQ(snapshotA, Snapshot(b.Path()));
    // Only the main database has to differ between seeds; the other files may well agree.
    EXPECT_NE(snapshotA.at(kZuzOroriDbFile), Snapshot(c.Path()).at(kZuzOroriDbFile));
    // A name with a trailing slash is how Snapshot records a folder, so these entries also show
    // that the folders exist.
    for (const char* file : {"Demo.prj", "Demo.pcb", "Config/", "Layout/", "Work/Layout_Temp/",
                             kLogicDbFile, kNetClassDbFile, kJobPrefsDbFile}) {
        EXPECT_EQ(snapshotA.count(file), 1u) << file;
    }
    EXPECT_EQ(MakeDemoDesign(200, 42).nets.size(), 200u);
}

// The demo's formulas: every form of the language, canonical as the engine
// prints them, the same in the pins and the engine's cells, solved without a
// problem; variables A to E, both tolerances and a reference to another net.
TEST(DemoDesign, FormulasUseEveryFormAndSolve) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(WriteDemo(dir.Path(), 60, kDemoDefaultSeed, error), DesignResult::Ok) << error;
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(dir.File(kZuzOroriDbFile).c_str(), 1), zdb::kOk);
    FormulaEnginePtr engine = NewFormulaEngine();
    int cells = 0;
    // The engine starts empty and takes its cells from the loaded database, so this has to come
    // before solving and before any formula is asked for.
    ASSERT_EQ(db.LoadFdb(engine.get(), cells), zdb::kOk) << db.GetLastErrorText();
    EXPECT_TRUE(fdbSolve(engine.get())) << fdbErrMessage(engine.get());

    // Generated with the count and seed of the written demo, so its texts can be held against the
    // engine's.
    const CDesign design = MakeDemoDesign(60, kDemoDefaultSeed);
    std::string all;
    std::map<std::string, std::string> netOfPin;
    for (const CDesignNet& net : design.nets) {
        for (const CDesignPin& pin : net.pins) {
            // Builds the form in which formulas name a pin: U1 and 3 give \U1\-\3\. The
            // backslashes close off each part, so a search for U1 cannot match inside U11.
            netOfPin["\\" + pin.ref + "\\-\\" + pin.pin + "\\"] = net.name;
        }
    }
    int crossNet = 0;
    ASSERT_EQ(design.formulaEngine.netOrder.size(), 10u);
    for (const CFormulaEngineNet& net : design.formulaEngine.nets) {
        const long number = fdbGetNetNumber(engine.get(), net.name.c_str());
        ASSERT_GT(number, 0) << net.name;
        for (const CFormulaEngineCell& cell : net.cells) {
            SCOPED_TRACE(net.name + " " + cell.text);
            // The line break marks where a formula ends, which lets forms such as "1.5\n" below
            // match only at the end of one.
            all += cell.text + "\n";
            char canonical[FDB_TEXT_SIZE];
            // Sets the mode before the text is fetched, since the comparison is with the canonical
            // form; the column comes first in the call that follows, then the net number.
            ASSERT_TRUE(fdbSetOutputMode(engine.get(), FDB_OUTPUT_CANONICAL));
            ASSERT_TRUE(fdbGetFormula(engine.get(), cell.column, number, canonical));
            EXPECT_EQ(cell.text, canonical);
            for (const auto& [ref, owner] : netOfPin) {
                // Adds 1 for each pin of another net that this cell names, so a cell that named
                // two such pins would count twice.
                crossNet += cell.text.find(ref) != std::string::npos && owner != net.name;
            }
        }
        // The pins hold the cells' texts.
        const auto designNet =
            std::find_if(design.nets.begin(), design.nets.end(),
                         [&](const CDesignNet& n) { return n.name == net.name; });
        // Fatal, because the iterator is dereferenced right after.
        ASSERT_NE(designNet, design.nets.end());
        size_t withFormula = 0;
        for (const CDesignPin& pin : designNet->pins) {
            withFormula += !pin.formula.empty();
        }
        // Each engine cell has its counterpart in a pin, so a net with three cells needs three
        // pins with a formula.
        EXPECT_EQ(withFormula, net.cells.size()) << net.name;
    }
    // The demo has exactly one reference across nets; on failure the collected formulas are
    // printed to find the others.
    EXPECT_EQ(crossNet, 1) << all;
    for (const char* form :
         {"ns\n", "2*A + ", "+0.3ns", "=\\", "@\\", "<2ns", ">1ns <3ns", "<=", ">=", " +/- ", "/4",
          "(A + C)*2", "in", "th", "1.5\n", "D - C", "+E", "<+0.5ns"}) {
        EXPECT_NE(all.find(form), std::string::npos) << form << " in\n" << all;
    }
    // Names are single letters, so joining them checks the count, the order and the absence of
    // duplicates in one comparison.
    std::string letters;
    for (const CDesignVariable& v : design.variables) {
        letters += v.name;
    }
    EXPECT_EQ(letters, "ABCDE");
    EXPECT_TRUE(design.tolerances.timeNs && design.tolerances.distanceBaseUnits);
}

// Covers a lone net with no partner for a pair, counts just below and above the default 60, and
// one past twice that. Nothing is written; CheckDesign judges the design in memory.
TEST(DemoDesign, SmallAndOddSizesAreStillValidDesigns) {
    for (long nets : {1L, 2L, 5L, 59L, 61L, 131L}) {
        SCOPED_TRACE(nets);
        const CDesign design = MakeDemoDesign(nets, 1);
        EXPECT_EQ(static_cast<long>(design.nets.size()), nets);
        std::string error;
        EXPECT_TRUE(CheckDesign(design, error)) << error;
    }
}

TEST(DemoDesign, ProjectFileNamesTheDesignAndItsStandardSections) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(WriteDemo(dir.Path(), 20, 1, error), DesignResult::Ok) << error;
    const std::string project = dir.Read(kDemoProjectFile);
    // The design section has to open the file, while the lines that follow may stand anywhere in
    // it.
    EXPECT_EQ(project.rfind("SECTION KTPCBDesignData\n", 0), 0u);
    for (const char* line :
         {"KEY KTPCBDesignPath \"Demo.pcb\"\n", "SECTION KTPCBIndicators\n",
          "KEY FLATNETNAMEs \"1\"\n", "KEY FwdAnnoCleanBuildFlag \"0\"\n", "ENDSECTION\n"}) {
        EXPECT_NE(project.find(line), std::string::npos) << line;
    }
    // Compared whole, not by search. It names the project file, just as the project file names the
    // design, so renaming either means changing both.
    EXPECT_EQ(dir.Read(kDemoDesignFile),
              "SECTION Integration\nKEY ProjectFile \"Demo.prj\"\nENDSECTION\n");
}

} // namespace
