// The project settings read at start-up, over real design folders.
#include "project/ProjectSettings.h"
#include "platform/MessageBox.h"
#include "project/DesignFolders.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace project;

namespace {

// A design folder: the project file, the design file beside it, and the
// folders the suite creates.
class DesignFixture : public ::testing::Test {
protected:
    // Builds d/design.prj from fragments that must be complete lines. designData goes inside
    // KTPCBDesignData, after the design path; extra follows the closed sections, so it has to hold
    // whole sections. A later call replaces the file, which lets a test change the project under a
    // live CProjectSettings.
    std::string WriteProject(const std::string& designData, const std::string& indicators,
                             const std::string& extra = {}) {
        std::string text = "SECTION KTPCBDesignData\nKEY KTPCBDesignPath \"board.pcb\"\n" +
                           designData + "ENDSECTION\n";
        // Empty indicators leave the section out altogether, which differs from a section lacking
        // one key: GetCadBackAnno answers the first with kSettingsBadProject and the second with
        // kSettingsNoAnnotationKey.
        if (!indicators.empty()) {
            text += "SECTION KTPCBIndicators\n" + indicators + "ENDSECTION\n";
        }
        text += extra;
        return m_dir.Write("d/design.prj", text);
    }
    // The path is relative to the folder of board.pcb, where LogicDbExists looks; the tests depend
    // on the file being there, not on its text.
    void AddLogicDb() { m_dir.Write("d/Work/Layout_Temp/LogicDB.lgc", "lgc"); }
    std::string Project() const { return m_dir.File("d/design.prj"); }
    // The settings hand out paths in the suite's backslash form while m_dir.File gives native
    // ones, so a result is converted before the two are compared.
    std::string Native(const std::string& suitePath) const {
        return platform::NativePath(suitePath);
    }

    // The message box log outlives a single test, so it is emptied first; otherwise the checks on
    // its size would count boxes from earlier tests.
    void SetUp() override { platform::HeadlessMessageBoxes().Clear(); }

    // GoogleTest builds a new fixture object for every test, so no test sees the files of another.
    testing_support::TempDir m_dir;
};

TEST_F(DesignFixture, ThePathsKindComesFromItsExtension) {
    WriteProject("", "");
    // The two project files name different designs, board.pcb and b.pcb, so the design path
    // returned below shows which of them was read.
    m_dir.Write("d/DESIGN.PRJ",
                "SECTION KTPCBDesignData\nKEY KTPCBDesignPath \"b.pcb\"\nENDSECTION\n");
    CProjectSettings upper(m_dir.File("d/DESIGN.PRJ"));
    EXPECT_EQ(upper.ProjectFilePath(), m_dir.File("d/DESIGN.PRJ"));
    std::string design;
    EXPECT_EQ(upper.GetDesignPath(design), kSettingsOk);
    EXPECT_EQ(Native(design), m_dir.File("d/b.pcb"));

    // A path with another extension is taken neither as project nor as design file. The object can
    // still be constructed, and the problem surfaces as a status at the first query.
    CProjectSettings other(m_dir.File("d/design.txt"));
    EXPECT_TRUE(other.ProjectFilePath().empty());
    EXPECT_TRUE(other.DesignFilePath().empty());
    EXPECT_EQ(other.GetDesignPath(design), kSettingsNoProject);
    CProjectSettings none;
    EXPECT_EQ(none.Open(), kSettingsNoProject);
}

TEST_F(DesignFixture, OpensFromADesignFileThroughItsRelativeProjectReference) {
    // This project names d/board.pcb as its design, while the test opens d/layout/board.pcb. The
    // difference lets the last check prove that the caller's design file is not replaced by the
    // project's.
    WriteProject("", "");
    // The reference counts from the folder of the design file: d/layout plus "..\design.prj" gives
    // d/design.prj.
    const std::string pcb =
        m_dir.Write("d/layout/board.pcb",
                    "SECTION Integration\nKEY ProjectFile \"..\\design.prj\"\nENDSECTION\n");
    CProjectSettings settings(pcb);
    ASSERT_EQ(settings.Open(), kSettingsOk);
    EXPECT_EQ(Native(settings.ProjectFilePath()), Project());
    EXPECT_EQ(settings.DesignFilePath(), pcb); // a design file given is kept
}

// The rows follow Open along its chain: the design file exists, it parses, it names a project,
// that project exists, and it parses too. Each failing row breaks one link and expects the status
// belonging to that link.
TEST_F(DesignFixture, OpenStatuses) {
    struct Case {
        const char* name;
        std::string designFile; // empty: none written
        std::string projectFile;
        int status;
    };
    // "SECTION Integration" without its ENDSECTION is a syntax error, which is how the second row
    // gets an existing design file that cannot be loaded.
    const Case cases[] = {
        {"design file missing", "", "", kSettingsNoDesignFile},
        {"design file unreadable", "SECTION Integration\n", "", kSettingsDesignUnreadable},
        {"no project reference", "SECTION Integration\nENDSECTION\n", "",
         kSettingsNoProjectReference},
        {"project file missing", "SECTION Integration\nKEY ProjectFile \"gone.prj\"\nENDSECTION\n",
         "", kSettingsNoProject},
        {"project syntax error", "SECTION Integration\nKEY ProjectFile \"p.prj\"\nENDSECTION\n",
         "SECTION X\nKEY a\n", kSettingsBadProject},
        {"project readable", "SECTION Integration\nKEY ProjectFile \"p.prj\"\nENDSECTION\n",
         "SECTION X\nENDSECTION\n", kSettingsOk},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A folder per row, case0/, case1/ and so on, keeps the p.prj of one row from satisfying
        // the reference of another.
        const std::string folder = "case" + std::to_string(n++) + "/";
        if (!c.designFile.empty()) {
            m_dir.Write(folder + "b.pcb", c.designFile);
        }
        if (!c.projectFile.empty()) {
            m_dir.Write(folder + "p.prj", c.projectFile);
        }
        CProjectSettings settings(m_dir.File(folder + "b.pcb"));
        EXPECT_EQ(settings.Open(), c.status) << c.name;
        int type = -1;
        // Every query passes a failing Open on.
        if (c.status != kSettingsOk) {
            EXPECT_EQ(settings.GetNetlistType(type), c.status) << c.name;
            EXPECT_EQ(settings.IsBypassed(), c.status) << c.name;
        }
    }
}

// designData and extra are passed to WriteProject as they are. An empty netlist demands an empty
// result, while nullptr skips the comparison, as for "-UDB", which is not a file path below the
// design folder.
struct NetlistCase {
    const char* name;
    std::string designData;
    std::string extra;
    int type;
    const char* netlist; // relative to the design folder; nullptr: as written
};

void PrintTo(const NetlistCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds the parameter without a second ::testing::Test base, which DesignFixture
// already brings.
class NetlistTypeTest : public DesignFixture, public ::testing::WithParamInterface<NetlistCase> {};

TEST_P(NetlistTypeTest, TypeAndResolvedNetlist) {
    const NetlistCase& c = GetParam();
    WriteProject(c.designData, "", c.extra);
    CProjectSettings settings(Project());
    int type = -1;
    ASSERT_EQ(settings.GetNetlistType(type), kSettingsOk);
    EXPECT_EQ(type, c.type);
    std::string netlist;
    // The status is left unchecked because rows without a netlist key have no netlist to return;
    // for them the empty string is what counts.
    settings.GetForeignNetlist(netlist, true);
    if (c.netlist && *c.netlist) {
        EXPECT_EQ(Native(netlist), m_dir.File(std::string("d/") + c.netlist));
    } else if (c.netlist) {
        EXPECT_EQ(netlist, "");
    }
    // A query that opened the project without closing it would leave the depth above zero, and the
    // next query would then no longer be an outermost one that reads the file again.
    EXPECT_EQ(settings.NestingDepth(), 0);
}

// With this section a project without a foreign netlist has type kNetlistCdbFolder. A netlist with
// a known extension goes first: "k.kyn" together with this section still gives kNetlistKeyin.
const std::string kCdbDir = "SECTION VaelElecDesignInfo\nKEY CDBDir \"../sch/cdb\"\nENDSECTION\n";

// For the Vandrel and Tessmark formats the written folder and extension are both dropped:
// "..\sch\top.v" becomes Logic/top.diz below the design folder. Without a format, "top" has no
// extension to judge by, so the type falls back to the CDB folder while the netlist still resolves
// to d/top.
INSTANTIATE_TEST_SUITE_P(
    Netlists, NetlistTypeTest,
    ::testing::Values(
        NetlistCase{"none", "", "", kNetlistNone, ""},
        NetlistCase{"none but a CDB folder", "", kCdbDir, kNetlistCdbFolder, ""},
        NetlistCase{"empty CDB folder", "",
                    "SECTION VaelElecDesignInfo\nKEY CDBDir \"\"\nENDSECTION\n", kNetlistNone, ""},
        NetlistCase{"CAE", "KEY KTPCBForeignNetlist \"n/x.cae\"\n", "", kNetlistCae, "n/x.cae"},
        NetlistCase{"CDB in capitals", "KEY KTPCBForeignNetlist \"x.CDB\"\n", "", kNetlistCdb,
                    "x.CDB"},
        NetlistCase{"keyin", "KEY KTPCBForeignNetlist \"k.kyn\"\n", kCdbDir, kNetlistKeyin,
                    "k.kyn"},
        NetlistCase{"foreign", "KEY KTPCBForeignNetlist \"x.edf\"\n", "", kNetlistForeign, "x.edf"},
        NetlistCase{"Vandrel goes to the design's Logic folder",
                    "KEY KTPCBForeignNetlist \"..\\sch\\top.v\"\nKEY KTPCBForeignNetlistFormat "
                    "\"Vandrel\"\n",
                    "", kNetlistVandrel, "Logic/top.diz"},
        NetlistCase{
            "Tessmark",
            "KEY KTPCBForeignNetlist \"top.net\"\nKEY KTPCBForeignNetlistFormat \"Tessmark\"\n", "",
            kNetlistTessmark, "Logic/top.diz"},
        NetlistCase{"Vandrel without extension",
                    "KEY KTPCBForeignNetlist \"top\"\nKEY KTPCBForeignNetlistFormat \"Vandrel\"\n",
                    "", kNetlistVandrel, "Logic/top.diz"},
        NetlistCase{"no extension, no format", "KEY KTPCBForeignNetlist \"top\"\n", kCdbDir,
                    kNetlistCdbFolder, "top"},
        NetlistCase{"-UDB in capitals", "KEY KTPCBForeignNetlist \"-UDB\"\n", "", kNetlistUdb,
                    nullptr}));

TEST_F(DesignFixture, NetlistStatuses) {
    // KTPCBDesignData is present here but holds just the design path, so the netlist getters
    // report a missing optional key. In e/p.prj below the section itself is missing, and the same
    // getters report a bad project.
    WriteProject("", "");
    CProjectSettings settings(Project());
    std::string value;
    EXPECT_EQ(settings.GetForeignNetlist(value, false), kSettingsNoOptionalKey);
    EXPECT_EQ(settings.GetForeignNetlistFormat(value), kSettingsNoOptionalKey);
    EXPECT_EQ(settings.GetCdbFolder(value), kSettingsBadProject); // no VaelElecDesignInfo

    m_dir.Write("e/p.prj", "SECTION Other\nENDSECTION\n");
    CProjectSettings bare(m_dir.File("e/p.prj"));
    EXPECT_EQ(bare.GetDesignPath(value), kSettingsBadProject);
    EXPECT_EQ(bare.GetForeignNetlist(value, false), kSettingsBadProject);
    EXPECT_EQ(bare.GetForeignNetlistFormat(value), kSettingsBadProject);
    int type = -1;
    EXPECT_EQ(bare.GetNetlistType(type), kSettingsBadProject);
    Indicators indicators;
    EXPECT_EQ(bare.GetIndicators(indicators), kSettingsBadProject);
    bool flag = true;
    EXPECT_EQ(bare.GetCadBackAnno(flag), kSettingsBadProject);
    EXPECT_EQ(bare.GetDisableBackAnnoChanges(flag), kSettingsBadProject);
    // A missing indicator section means "not bypassed" here, unlike in the getters above, which
    // turn it into an error status.
    EXPECT_EQ(bare.IsBypassed(), 0);
}

TEST_F(DesignFixture, IndicatorsDefaultTo99) {
    // Two indicators are written, so the 99 checked below can come from nowhere but the default.
    // FwdAnnoCleanBuildFlag fills entry 14, which ties the position in the array to the key name.
    WriteProject("", "KEY SchematicDesignStatus \"2\"\nKEY FwdAnnoCleanBuildFlag \"1\"\n");
    CProjectSettings settings(Project());
    Indicators indicators;
    ASSERT_EQ(settings.GetIndicators(indicators), kSettingsOk);
    EXPECT_EQ(indicators[0], "2");
    EXPECT_EQ(indicators[kIndicatorFlatNetNames], "99"); // net names stay read-only
    EXPECT_EQ(indicators[14], "1");
}

TEST_F(DesignFixture, AnnotationFlags) {
    WriteProject(
        "",
        "KEY CADBackAnno \"\"\nKEY KTPCBForwardAnno \"2\"\nKEY SchematicDesignBackAnno \"1\"\n");
    CProjectSettings settings(Project());
    // The flag starts as the opposite of the first expected answer, so a getter that returns
    // kSettingsOk without storing anything fails the test.
    bool flag = true;
    EXPECT_EQ(settings.GetCadBackAnno(flag), kSettingsOk);
    EXPECT_FALSE(flag); // empty counts as off
    // The key holds "2", not "1", so a value other than "1" can also switch the flag on.
    EXPECT_EQ(settings.GetForwardAnno(flag), kSettingsOk);
    EXPECT_TRUE(flag);
    EXPECT_EQ(settings.GetSchematicBackAnno(flag), kSettingsOk);
    EXPECT_FALSE(flag); // only "0" lets the schematic side back-annotate
    EXPECT_EQ(settings.GetDisableBackAnnoChanges(flag), kSettingsOk);
    EXPECT_FALSE(flag); // missing counts as "0"

    // The same settings object is queried again after the file has changed; nothing reopens it
    // explicitly.
    WriteProject("", "KEY DisableBackAnnoChanges \"1\"\n");
    // Both keys are gone now, yet the two getters disagree on the status: a missing CADBackAnno is
    // kSettingsNoAnnotationKey, a missing SchematicDesignBackAnno is kSettingsBadProject. Callers
    // that tell these statuses apart rely on the difference.
    EXPECT_EQ(settings.GetCadBackAnno(flag), kSettingsNoAnnotationKey);
    EXPECT_EQ(settings.GetSchematicBackAnno(flag), kSettingsBadProject);
    EXPECT_EQ(settings.GetDisableBackAnnoChanges(flag), kSettingsOk); // re-read at the query
    EXPECT_TRUE(flag);
}

// logicDb decides whether the logic database is created before the check. The message is compared
// in full, so a change of wording, even of the double spaces, has to be made here as well.
struct BackAnnoCase {
    const char* name;
    std::string designData;
    std::string indicators;
    bool logicDb;
    bool mayRun;
    const char* message;
};

void PrintTo(const BackAnnoCase& c, std::ostream* os) {
    *os << c.name;
}

class BackAnnotationTest : public DesignFixture,
                           public ::testing::WithParamInterface<BackAnnoCase> {};

TEST_P(BackAnnotationTest, DecidesAndExplains) {
    const BackAnnoCase& c = GetParam();
    // The CDB folder is present in all rows, so a row with empty designData is one of type
    // kNetlistCdbFolder, and kCdbNetlist turns a row into a CDB file.
    WriteProject(c.designData, c.indicators, kCdbDir);
    if (c.logicDb) {
        AddLogicDb();
    }
    CProjectSettings settings(Project());
    // Both outputs start with wrong values, the flag inverted and the message stale, so the check
    // has to write them both, even where the message is expected to be empty.
    bool mayRun = !c.mayRun;
    std::string message = "stale";
    ASSERT_EQ(settings.CheckBackAnnotation(mayRun, message), kSettingsOk);
    EXPECT_EQ(mayRun, c.mayRun);
    EXPECT_EQ(message, c.message);
}

const std::string kCdbNetlist = "KEY KTPCBForeignNetlist \"x.cdb\"\n";
// Forward annotation is not pending and the schematic side permits back annotation, so whatever
// else a row sets up decides its outcome.
const std::string kQuiet = "KEY KTPCBForwardAnno \"0\"\nKEY SchematicDesignBackAnno \"0\"\n";

// The order of the checks shows in the rows. The bypass row has no logic database and still may
// run, so bypass is looked at before the database; its value "0" shows that the presence of the
// key counts, not what it says.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackAnnotationTest,
    ::testing::Values(
        BackAnnoCase{"bypass even when 0", kCdbNetlist, "KEY Bypass \"0\"\n", false, true, ""},
        BackAnnoCase{"logic database missing", kCdbNetlist, kQuiet, false, false,
                     "Cannot run Back Annotation.  The logic database does not exist.  Run Forward "
                     "Annotation to create the logic database."},
        BackAnnoCase{
            "disabled", kCdbNetlist, kQuiet + "KEY DisableBackAnnoChanges \"1\"\n", true, false,
            "Cannot run Back Annotation.  The Disable Back Annotation option has been set in "
            "the Project Integration dialog."},
        BackAnnoCase{"CDB netlist", kCdbNetlist, kQuiet, true, true, ""},
        BackAnnoCase{"CDB folder, forward annotation pending", "", "KEY KTPCBForwardAnno \"1\"\n",
                     true, false,
                     "Cannot run Back Annotation.  The CDB is newer than the logic database.  Run "
                     "Forward Annotation to synchronize them."},
        BackAnnoCase{"CDB folder, schematic allows", "", kQuiet, true, true,
                     "Cannot run Back Annotation.  The option to prevent Back Annotation is set in "
                     "Sketchwell."},
        BackAnnoCase{"CDB folder, schematic prevents", "",
                     "KEY KTPCBForwardAnno \"0\"\nKEY SchematicDesignBackAnno \"1\"\n", true, false,
                     "Cannot run Back Annotation.  The option to prevent Back Annotation is set in "
                     "Sketchwell."}));

TEST_F(DesignFixture, NoNetlistAtAllCannotBackAnnotate) {
    // An empty CDBDir counts as no CDB folder, so no netlist source is left.
    WriteProject("", kQuiet, "SECTION VaelElecDesignInfo\nKEY CDBDir \"\"\nENDSECTION\n");
    // Without the logic database the refusal would come from its absence, and the message about
    // the netlist would not be reached.
    AddLogicDb();
    CProjectSettings settings(Project());
    bool mayRun = true;
    std::string message;
    ASSERT_EQ(settings.CheckBackAnnotation(mayRun, message), kSettingsOk);
    EXPECT_FALSE(mayRun);
    EXPECT_EQ(message, "Cannot run Back Annotation.  No CDB or Foreign netlist is referenced in "
                       "the project file, or the referenced file is the wrong type.");
}

TEST_F(DesignFixture, ForwardAnnotationIsPendingOnlyForVandrelAndCdbFolders) {
    // The flag is "1" here and in the next project as well; they differ in the netlist alone, a
    // CDB file against a CDB folder, so that is what turns pending from false to true.
    WriteProject(kCdbNetlist, "KEY KTPCBForwardAnno \"1\"\n");
    CProjectSettings cdbFile(Project());
    bool pending = true;
    ASSERT_EQ(cdbFile.CheckForwardAnnotation(pending), kSettingsOk);
    EXPECT_FALSE(pending);

    WriteProject("", "KEY KTPCBForwardAnno \"1\"\n", kCdbDir);
    CProjectSettings cdbFolder(Project());
    ASSERT_EQ(cdbFolder.CheckForwardAnnotation(pending), kSettingsOk);
    EXPECT_TRUE(pending);

    // Some other key keeps the indicator section in the file, so it is the missing annotation key
    // that gets reported and not a missing section.
    WriteProject("", "KEY Other \"1\"\n", kCdbDir);
    CProjectSettings noKey(Project());
    EXPECT_EQ(noKey.CheckForwardAnnotation(pending), kSettingsNoAnnotationKey);
}

TEST_F(DesignFixture, ComputeSyncFromTheTwoAnnotationFlags) {
    struct Case {
        const char* cad;
        const char* forward;
        const char* state;
    };
    // The four rows are the whole truth table. Equal flags give "Sync", the CAD flag alone gives
    // "CAD" and the forward flag alone gives "CAE".
    for (const Case& c : {Case{"1", "1", "Sync"}, Case{"1", "0", "CAD"}, Case{"0", "1", "CAE"},
                          Case{"0", "0", "Sync"}}) {
        WriteProject("", std::string("KEY CADBackAnno \"") + c.cad + "\"\nKEY KTPCBForwardAnno \"" +
                             c.forward + "\"\n");
        CProjectSettings settings(Project());
        std::string state;
        // The first argument is the key the state is stored under. The file is read back below to
        // show that the state was saved and not just returned.
        ASSERT_EQ(settings.ComputeSync("UpdateNetClassDB", state), kSettingsOk);
        EXPECT_EQ(state, c.state) << c.cad << c.forward;
        EXPECT_NE(m_dir.Read("d/design.prj").find(std::string("KEY UpdateNetClassDB \"") + c.state),
                  std::string::npos);
    }
}

TEST_F(DesignFixture, NetClassSyncIsWrittenOnceThenRead) {
    // KTPCBForwardAnno is absent and counts as off, so "CAD" is computed from the one flag that is
    // set.
    WriteProject("", "KEY CADBackAnno \"1\"\n", kCdbDir);
    {
        CProjectSettings settings(Project());
        std::string state;
        ASSERT_EQ(settings.GetNetClassDbSync(state), kSettingsOk);
        EXPECT_EQ(state, "CAD");
    }
    const std::string saved = m_dir.Read("d/design.prj");
    EXPECT_NE(saved.find("KEY UpdateNetClassDB \"CAD\""), std::string::npos);
    EXPECT_NE(saved.find("SECTION VaelElecDesignInfo"), std::string::npos); // the rest survives

    // The saved state is changed while CADBackAnno stays "1". Computing again would give "CAD", so
    // the "CAE" expected below can come from the stored key alone. The 5 is the length of CAD with
    // its two quotes.
    m_dir.Write("d/design.prj", [&] {
        std::string s = saved;
        s.replace(s.find("\"CAD\""), 5, "\"CAE\"");
        return s;
    }());
    CProjectSettings again(Project());
    std::string state;
    ASSERT_EQ(again.GetNetClassDbSync(state), kSettingsOk);
    EXPECT_EQ(state, "CAE");
}

TEST_F(DesignFixture, NetClassSyncIsWrittenBackOnlyInsideTheDesignsTree) {
    // The design file d/board.pcb names its project; the state is computed
    // and used wherever that lies, and written only below d/.
    const std::string project = "SECTION KTPCBDesignData\nKEY KTPCBDesignPath \"board.pcb\"\n"
                                "ENDSECTION\nSECTION KTPCBIndicators\nKEY CADBackAnno \"1\"\n"
                                "ENDSECTION\n" +
                                kCdbDir;
    // The folder d has to exist before a link can be made in it. The target of the link may still
    // be missing; it comes into being when the third row writes shared/common.prj.
    std::filesystem::create_directories(m_dir.File("d"));
    std::filesystem::create_symlink(m_dir.File("shared"), m_dir.File("d/linked"));
    struct Case {
        const char* reference; // Integration/ProjectFile, relative to d/
        const char* file;      // where the project file is, below the test folder
        bool written;
    };
    for (const Case& c : {Case{"design.prj", "d/design.prj", true},
                          Case{"sub\\design.prj", "d/sub/design.prj", true},
                          Case{"..\\shared\\common.prj", "shared/common.prj", false},
                          Case{"sub/../../shared/common.prj", "shared/common.prj", false},
                          // Inside by its name, outside by where the link leads.
                          Case{"linked/common.prj", "shared/common.prj", false}}) {
        SCOPED_TRACE(c.reference);
        // The project is written anew for each row. Three rows share shared/common.prj, and a
        // state saved by one of them would otherwise be read back by the next.
        m_dir.Write(c.file, project);
        const std::string pcb =
            m_dir.Write("d/board.pcb", std::string("SECTION Integration\nKEY ProjectFile \"") +
                                           c.reference + "\"\nENDSECTION\n");
        CProjectSettings settings(pcb);
        std::string state;
        // Not being allowed to write is no failure: the status stays kSettingsOk, the state is
        // still computed, and the store error stays empty. MayWriteProject is what tells the two
        // outcomes apart.
        ASSERT_EQ(settings.GetNetClassDbSync(state), kSettingsOk);
        EXPECT_EQ(state, "CAD");
        EXPECT_EQ(settings.MayWriteProject(), c.written);
        EXPECT_TRUE(settings.GetStoreError().empty());
        // Any difference from the text written above counts as a write, so this also catches a
        // changed layout without a new key.
        EXPECT_EQ(m_dir.Read(c.file) != project, c.written);
    }
    // Named by the caller, a project file anywhere is written.
    CProjectSettings named(m_dir.File("shared/common.prj"));
    std::string state;
    // The last row left this file unwritten, so the key found below must come from this call. The
    // file is the same one refused in the loop; what differs is that the caller names it instead
    // of a design file.
    ASSERT_EQ(named.GetNetClassDbSync(state), kSettingsOk);
    EXPECT_NE(m_dir.Read("shared/common.prj").find("KEY UpdateNetClassDB \"CAD\""),
              std::string::npos);
}

TEST_F(DesignFixture, NetClassSyncAddsTheIndicatorSectionWhenMissing) {
    // Without the section both flags count as off, which gives "Sync", and saving the state has to
    // append a section that holds the key.
    WriteProject("", "", kCdbDir);
    CProjectSettings settings(Project());
    std::string state;
    ASSERT_EQ(settings.GetNetClassDbSync(state), kSettingsOk);
    EXPECT_EQ(state, "Sync");
    EXPECT_NE(
        m_dir.Read("d/design.prj").find("SECTION KTPCBIndicators\nKEY UpdateNetClassDB \"Sync\"\n"),
        std::string::npos);
}

TEST_F(DesignFixture, CaeNetlistsAreTrackedOnlyWithTheirNetlistDatabase) {
    // The forward flag alone would give "CAE". The netlist lies in sch/ beside d/, and its
    // database is expected next to it, in sch/cae_netlist_db/Layout.
    WriteProject("KEY KTPCBForeignNetlist \"../sch/top.cae\"\n", "KEY KTPCBForwardAnno \"1\"\n");
    const std::string before = m_dir.Read("d/design.prj");
    {
        CProjectSettings settings(Project());
        EXPECT_EQ(settings.HasCaeNetlistDb(), 0);
        std::string state;
        ASSERT_EQ(settings.GetNetClassDbSync(state), kSettingsOk);
        EXPECT_EQ(state, "Sync");
    }
    EXPECT_EQ(m_dir.Read("d/design.prj"), before); // nothing written

    // An empty folder is enough for the database to count as present, and the same project then
    // gives the state that its flags describe.
    std::filesystem::create_directories(m_dir.File("sch/cae_netlist_db/Layout"));
    CProjectSettings settings(Project());
    EXPECT_EQ(settings.HasCaeNetlistDb(), 1);
    std::string state;
    ASSERT_EQ(settings.GetNetClassDbSync(state), kSettingsOk);
    EXPECT_EQ(state, "CAE");
    // A netlist is named in this project, so a missing database is answered with 0 and no message
    // box; the next test covers the case with a box.
    EXPECT_TRUE(platform::HeadlessMessageBoxes().Log().empty());
}

TEST_F(DesignFixture, NoCaeNetlistShowsTheError) {
    WriteProject("", "");
    CProjectSettings settings(Project());
    EXPECT_EQ(settings.HasCaeNetlistDb(), 0);
    const auto& log = platform::HeadlessMessageBoxes().Log();
    // Stops the test here if the count is off, because log[0] below needs an entry.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].request.text, "There were errors getting the CAE Netlist.\n");
    EXPECT_EQ(log[0].request.icon, platform::MbIcon::Error);
}

TEST_F(DesignFixture, EachOutermostQueryReadsTheFileAgain) {
    WriteProject("KEY KTPCBForeignNetlist \"x.cdb\"\n", "");
    CProjectSettings settings(Project());
    int type = -1;
    ASSERT_EQ(settings.GetNetlistType(type), kSettingsOk);
    EXPECT_EQ(type, kNetlistCdb);
    // The object is kept and the file replaced, so the second answer would still be kNetlistCdb if
    // the first reading were remembered.
    WriteProject("KEY KTPCBForeignNetlist \"x.cae\"\n", "");
    ASSERT_EQ(settings.GetNetlistType(type), kSettingsOk);
    EXPECT_EQ(type, kNetlistCae);
}

TEST_F(DesignFixture, LogicDatabaseBesideTheDesign) {
    // The project names board.pcb, but no such file is written: the search needs the folder of the
    // design, not the design itself.
    WriteProject("", "");
    CProjectSettings settings(Project());
    bool exists = true;
    ASSERT_EQ(settings.LogicDbExists(exists), kSettingsOk);
    EXPECT_FALSE(exists);
    AddLogicDb();
    ASSERT_EQ(settings.LogicDbExists(exists), kSettingsOk);
    EXPECT_TRUE(exists);
}

TEST_F(DesignFixture, ABareDesignFileNameIsInTheCurrentFolder) {
    // A host may pass "board.pcb" with no folder: its logic database is then
    // looked for under the current folder, as for any relative path.
    m_dir.Write("d/board.pcb", "SECTION Integration\nKEY ProjectFile \"design.prj\"\nENDSECTION\n");
    WriteProject("", "");
    testing_support::CurrentFolder current(m_dir.File("d"));
    // The two names reach the folder in different ways, board.pcb as the design given and
    // design.prj through the design path inside it, and both must end in the current folder.
    for (const char* path : {"board.pcb", "design.prj"}) {
        SCOPED_TRACE(path);
        CProjectSettings settings(path);
        bool exists = true;
        ASSERT_EQ(settings.LogicDbExists(exists), kSettingsOk);
        EXPECT_FALSE(exists);
    }
    AddLogicDb();
    for (const char* path : {"board.pcb", "design.prj"}) {
        SCOPED_TRACE(path);
        CProjectSettings settings(path);
        bool exists = false;
        ASSERT_EQ(settings.LogicDbExists(exists), kSettingsOk);
        EXPECT_TRUE(exists);
    }
}

TEST_F(DesignFixture, DesignFoldersAndFiles) {
    // The design file is empty because the lookup does not read a project out of it, but it must
    // exist: d/missing.pcb fails below although d/Config is there.
    const std::string pcb = m_dir.Write("d/board.pcb", "");
    m_dir.Write("d/Config/ParallelRules.txt", "rules");
    // Of the Output subfolders just NCDrill is created, so index 1 succeeds and index 0 fails for
    // want of a folder on disk. Index -1 asks for the Output folder itself.
    std::filesystem::create_directories(m_dir.File("d/Output/NCDrill"));
    std::filesystem::create_directories(m_dir.File("d/Work/KT98TransFiles"));

    auto folder = GetDesignFolder(pcb, kFolderConfig, 7); // index ignored for Config
    // The result is dereferenced on the next line, so an empty one has to end the test here.
    ASSERT_TRUE(folder);
    EXPECT_EQ(Native(*folder), m_dir.File("d/Config"));
    folder = GetDesignFolder(pcb, kFolderOutput, 1);
    ASSERT_TRUE(folder);
    EXPECT_EQ(Native(*folder), m_dir.File("d/Output/NCDrill"));
    EXPECT_TRUE(GetDesignFolder(pcb, kFolderOutput, -1));
    EXPECT_TRUE(GetDesignFolder(pcb, kFolderWork, 1));
    EXPECT_FALSE(GetDesignFolder(pcb, kFolderOutput, 0)); // Gerber not there
    EXPECT_FALSE(GetDesignFolder(pcb, kFolderOutput, 3)); // no such subfolder
    EXPECT_FALSE(GetDesignFolder(pcb, kFolderLayout, 0)); // Layout has none
    EXPECT_FALSE(GetDesignFolder(pcb, 10, -1));
    EXPECT_FALSE(GetDesignFolder(pcb, -1, -1));
    EXPECT_FALSE(GetDesignFolder(m_dir.File("d/missing.pcb"), kFolderConfig, -1));
    EXPECT_FALSE(GetDesignFolder("", kFolderConfig, -1));

    auto file = FindDesignFile("ParallelRules.txt", pcb, kFolderConfig, -1);
    ASSERT_TRUE(file);
    EXPECT_EQ(Native(*file), m_dir.File("d/Config/ParallelRules.txt"));
    EXPECT_FALSE(FindDesignFile("Other.txt", pcb, kFolderConfig, -1));
    // An empty name must not match, although joining it to the folder would give a path that
    // exists.
    EXPECT_FALSE(FindDesignFile("", pcb, kFolderConfig, -1));
}

} // namespace
