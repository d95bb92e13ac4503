// The string tables: both parse, hold the same IDs, keep every message the
// product shows with its exact English text, agree on printf placeholders,
// and cover every literal string ID written in the code.
#include "platform/Resources.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using testing_support::SourceDir;

namespace {

// The target that ParseFile fills through the parser's callback. The first text of an ID stays in
// the map, and each repeat adds its ID to the duplicates, so an ID found three times is listed
// there twice.
struct ParsedTable {
    std::map<unsigned, std::string> texts;
    std::vector<unsigned> duplicates;
};

// Reads the bytes unchanged, so that carriage returns reach whoever parses the text. A file that
// cannot be opened gives an empty string and no error: ParseFile turns that into a failure, while
// the scanners below would simply find nothing in it.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Parses a table file from the source tree; fails the test with the line of
// the first error.
ParsedTable ParseFile(const std::string& name) {
    ParsedTable table;
    std::string text = ReadText(SourceDir() + "/resources/strings/" + name);
    // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
    // function that returns a table.
    EXPECT_FALSE(text.empty()) << name << " is missing or empty";
    StringTableError error;
    bool ok = ParseStringTable(
        text,
        [](void* context, unsigned id, std::string value) {
            // The lambda captures nothing and gets its table through the context pointer, which is
            // the &table passed after it. The pointer is used only while the parser runs, so a
            // local table is enough.
            auto* t = static_cast<ParsedTable*>(context);
            // emplace leaves an existing entry alone and reports false, so a repeated ID cannot
            // overwrite the first text and is noted instead.
            if (!t->texts.emplace(id, std::move(value)).second) {
                t->duplicates.push_back(id);
            }
        },
        &table, &error);
    // The line and message in the error are printed only when parsing failed, which is when they
    // mean something.
    EXPECT_TRUE(ok) << name << " line " << error.line << ": " << error.message;
    return table;
}

// Every string the product shows from its table, with its exact English text.
const std::vector<std::pair<unsigned, std::string>> kExpectedEnglish = {
    {123, " Edge / Edge Gap"},
    {124, " Max Parallel Len"},
    {126, " Net Class"},
    {127, " Net Name"},
    {128, " Topology"},
    {129, " Ordered"},
    {130, " Net Class"},
    {131, " Net Name"},
    {132, " Max Length or Delay"},
    {133, " Match Set #"},
    {134, " Match Set +/- Tol."},
    {135, " Diff Pair #"},
    {136, " Net Class"},
    {137, " Net Name"},
    {138, " Max Crosstalk (V)"},
    {139, " Parallel Rules Factor"},
    {140, " Net Class"},
    {141, " Net Name"},
    {142, " Max Stub Length"},
    {143, " Max Vias"},
    {144, " # Pins on Net"},
    {145, " Supply Voltage (V)"},
    {146, " Jumpers"},
    {153, "Type"},
    {154, "Ordered Pins"},
    {155, "Source Pins"},
    {156, "Load Pins"},
    {157, "Terminators"},
    {147, "Invalid Maximum Crosstalk value"},
    {148, "Invalid Parallelism value"},
    {149, "The specified edge to edge gap value has already been defined."},
    {150, "The maximum parallel length value is invalid for the specified edge to edge gap value."},
    {151, "Specify crosstalk or parallelism rules, but not both."},
    {152, "Specify crosstalk or parallelism rules, but not both.\nCrosstalk and parallelism rules "
          "are not obeyed by the router.  They are used for DRC only."},
    {1021, "Move right"},
    {1023, "Move left"},
    {1024, "Move all left"},
    {1025, "NetLine Order Dialog"},
    {1026, "Move all right"},
    {1027, "Move up"},
    {1029, "Move down"},
    {1037, "Find Net"},
    {1058, "Delete"},
    {1059, "Undo Last Delete"},
    {1060, "New"},
    {1061, "New"},
    {1062, "Undo Last Delete"},
    {1063, "Delete"},
    {10000, "Invalid Value"},
    {10001, "No ZuzOroriDB Formula data was found!"},
    {10002, "Loading Delay Formulas..."},
    {10003, "Invalid delay formula."},
    {10004, "There are no %s Nets."},
    {10005, "Branching operation is incomplete!"},
    {10006, "You must select a pin from above the branch."},
    {10007, "Nets with more than 100 pins cannot be Ordered."},
    {10008, "Plane nets cannot be Ordered."},
    {10009, "Invalid Order type."},
    {10010, "Differential Pair nets must be a custom topology.\n\nSelect 'OK' to remove the "
            "differential pair setting from this net and its' complement."},
    {10011, "You didn't finish that branch!"},
    {10012, "ZuzOroriDB Loader failed."},
    {10013, "ZuzOroriDB is invalid."},
    {10014, "Could not Load the ZuzOroriDB."},
    {10015, "There are no nets in the ZuzOroriDB."},
    {10016, "Could not Load the JobPrefsDB."},
    {10017, "No JobPrefsDB."},
    {10018, "No NetClassDB."},
    {10019, "Bad NetClassDB Server."},
    {10020, "Failed to Load the NetClassDB."},
    {10021, "Bad JobPrefsDB Server."},
    {10022, "Failed to Load the JobPrefsDB."},
    {10023, "Too Many Layers."},
    {10024, "Too Few Layers."},
    {10025, "Via Span Not Found."},
    {10026, "Bad ZuzOroriDB Server."},
    {10027, "No ZuzOroriDB."},
    {10029, "Failed to Load the NetClassDB.\nLayer Remap Required."},
    {10030, "Failed to Load the NetClassDB.\nImpedance Recall Required."},
    {10031, "Invalid Maximum Stub Length value"},
    {10033, "Length value too large"},
    {10034, "Invalid Maximum Vias value"},
    {10035, "Invalid Supply Voltage value"},
    {10036, "MST"},
    {10037, "Chained"},
    {10038, "Custom"},
    {10039, "Invalid Delay value"},
    {10040, "You can't specify a delay value for group number %s with a length tolerance."},
    {10041, "Invalid Match Net value"},
    {10042, "You must assign nets to a group before assigning a Tolerance value"},
    {10043, "Invalid Tolerance value"},
    {10044, "Invalid Differential Pair value"},
    {10045, "Only 2 nets can have the same Differential Pair value"},
    {10046, "Error assigning group number"},
    {10047, "These nets are assigned to different classes and cannot be grouped"},
    {10048, "Group # %d is already assigned, last # = %d"},
    {10049, "You can't specify a 'Percent Manhattan Distance' delay for matched nets."},
    {10050, "You can't specify a delay value for group number %d with a length tolerance."},
    {10051, "You can't specify a length value for group number %d with a delay tolerance."},
    {10052, "Could not Load the NetClassDB. Error: %d"},
    {10053, "Net Properties dialog is currently ReadOnly!"},
    {10054,
     "Differential Pair nets will be set to an unordered, custom topology. \n\nThe order or the "
     "topology will be automatically generated if you select 'OK'. \n\nIf a specific order is "
     "desired, select 'Cancel' and manually order the \ntopology in the Net Order tab."},
    {10055, "There are Matched Net groups defined containing only 1 net."},
    {10056, "Error creating new Net Class: '%s'"},
    {10057, "Could not save the NetClassDb."},
    {10058, "Invalid Default Time Tolerance value"},
    {10059, "Error Setting Delay Formula Tolerance Delay value."},
    {10060, "Invalid Default Length Tolerance value"},
    {10061, "Error Setting Delay Formula Tolerance Distance value."},
    {10062, "Could not Reload the ZuzOroriDB."},
    {10063, "Could not Reload the ZuzOroriDB Formula data."},
    {10064, "Can't change the NetClass for %s and %s.\nThey are a Differential Pair."},
    {10065, "Adding new net class..."},
    {10066, "Can not add a new net class because:\nThe NetClassDB in Corvant PCB is newer than the "
            "one in Sketchwell"},
    {10067, "Can not add a new net class because:\nThe NetClassDB in Sketchwell is newer than the "
            "one in Corvant PCB"},
    {10068, "This net name already exists."},
    {10069, "net"},
    {10070, "nets"},
    {10071, "%d %s selected..."},
    {10072, "Selecting all nets of class..."},
    {10076, "Select a previously ordered pin to branch from."},
    {10077, "Saving data..."},
    {10078, "Data saved."},
    {10082, "Net '%s' contains virtual pins.\nChanging from custom order requires the deletion of "
            "these pins.\n\nContinue?"},
    {10083,
     "The selected net(s) contain virtual pins and virtual pins are not allowed on differential "
     "pair nets.\n\nIf you select 'OK' to continue, the virtual pins will be removed from the "
     "differential pair nets and the nets will be set to differential pair nets with an unordered, "
     "custom topology.  If a specific order is desired, manually order the topology in the Net "
     "Order tab before saving your Net Properties changes.\n\nIf you want to keep your virtual "
     "pins select 'Cancel' and the differential pair setting will be removed from the nets."},
};

// The printf conversions of a text in order ("%d", "%s", "%5.2f"...), without "%%".
std::vector<std::string> Placeholders(const std::string& text) {
    // The parts are flags, width, precision, length and conversion letter: "%5.2f" is width 5,
    // precision .2 and f. The closing set also holds the percent sign, so that "%%" is matched as
    // a unit. A space is a flag, as in printf, so "50% done" yields "% d".
    static const std::regex conversion(
        R"(%[-+ #0]*(\*|[0-9]+)?(\.(\*|[0-9]+))?(hh|h|ll|l|L|z|j|t)?[diouxXeEfFgGaAcspn%])");
    std::vector<std::string> found;
    // Each search goes on after the end of the last match. In "%%d" the pair is used up first and
    // the d is left as plain text, so no "%d" is found.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion);
         it != std::sregex_iterator(); ++it) {
        // The pair is dropped only after it has matched. Leaving it out of the pattern would let
        // its second sign start a false conversion with the text behind it.
        if (it->str() != "%%") {
            found.push_back(it->str());
        }
    }
    return found;
}

TEST(StringTables, BothParseWithoutDuplicatesAndHoldTheSameIds) {
    ParsedTable en = ParseFile("en.txt");
    ParsedTable ja = ParseFile("ja.txt");
    // The streamed message is evaluated only when the expectation fails, that is, when the list
    // has an element. That is why front() may stand here although the list is normally empty.
    EXPECT_TRUE(en.duplicates.empty()) << "en.txt repeats ID " << en.duplicates.front();
    EXPECT_TRUE(ja.duplicates.empty()) << "ja.txt repeats ID " << ja.duplicates.front();
    // This direction finds IDs that only English has; the loop after it finds those that only
    // Japanese has. Both are needed to show that the two sets are equal.
    for (const auto& [id, text] : en.texts) {
        EXPECT_TRUE(ja.texts.count(id)) << "ID " << id << " is in en.txt but not in ja.txt";
        EXPECT_FALSE(text.empty()) << "en.txt ID " << id << " is empty";
    }
    for (const auto& [id, text] : ja.texts) {
        EXPECT_TRUE(en.texts.count(id)) << "ID " << id << " is in ja.txt but not in en.txt";
        EXPECT_FALSE(text.empty()) << "ja.txt ID " << id << " is empty";
    }
}

TEST(StringTables, HoldEveryShownStringWithItsExactEnglishText) {
    ParsedTable ja = ParseFile("ja.txt");
    // The check runs from the list to the tables only. An ID that is in the tables but not in the
    // list does not fail here, so a newly shown string has to be added to the list to have its
    // wording held.
    for (const auto& [id, english] : kExpectedEnglish) {
        // LoadString reads the table the program carries, not en.txt, so this covers the text a
        // user would really get.
        EXPECT_EQ(LoadString(id, Language::English), english) << "ID " << id;
        EXPECT_TRUE(HasString(id, Language::Japanese)) << "ID " << id << " has no Japanese text";
        // The embedded table is the file the build read.
        EXPECT_EQ(LoadString(id, Language::Japanese), ja.texts[id]) << "ID " << id;
    }
}

TEST(StringTables, PlaceholdersAgreeBetweenLanguages) {
    ParsedTable en = ParseFile("en.txt");
    ParsedTable ja = ParseFile("ja.txt");
    // Walking the English IDs is enough, since only an ID found in both files has two texts to
    // compare.
    for (const auto& [id, text] : en.texts) {
        auto other = ja.texts.find(id);
        if (other == ja.texts.end()) {
            continue; // reported by the ID check
        }
        // The lists are compared in order, not as sets. printf takes its arguments by position, so
        // a translation that turns "%d %s" into "%s %d" would read each argument as the wrong
        // type.
        EXPECT_EQ(Placeholders(text), Placeholders(other->second)) << "ID " << id;
    }
}

TEST(StringTables, PlaceholderScannerSeesConversionsButNotPercentSigns) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Placeholders("%d %s selected..."), (V{"%d", "%s"}));
    // The text after "%%" is chosen well: if the pair were not consumed whole, its second sign,
    // the space and the o of "of" would pass as the conversion "% o".
    EXPECT_EQ(Placeholders("%g %% of %5.2f and %ld, %c"), (V{"%g", "%5.2f", "%ld", "%c"}));
    // A lone sign at the end of the text has no conversion letter behind it and matches nothing.
    EXPECT_EQ(Placeholders("at 120%"), V{});
}

// One entry for each place where an ID is written, so an ID used twice gives two entries, and a
// failure can name the file of each.
struct LiteralUse {
    std::string file; // relative to the scanned root's parent
    unsigned id;
};

// Literal string IDs in code under `root`, in the forms LoadString(<n>,
// MessageBox(<n> and StringId(<n>).
std::vector<LiteralUse> ScanLiteralIds(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    // Group 2 is the number. The word boundary in front keeps out longer names that merely end in
    // one of the three, yet allows a "platform::" prefix. The one behind the digits rejects a
    // number that runs into a letter, so 0x10 or 10u is not picked up as 0 or 10.
    static const std::regex use(R"(\b(LoadString|MessageBox|StringId)\s*\(\s*([0-9]+)\b)");
    std::vector<LiteralUse> uses;
    // The directory iterator throws for a folder that does not exist. Returning an empty list lets
    // callers name folders that a source tree may lack.
    if (!fs::is_directory(root)) {
        return uses;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) {
            continue;
        }
        const std::string code = ReadText(entry.path().string());
        // The file is searched as one text, so a call broken across lines is still found. Comments
        // and string literals are not told apart from code, and an ID written in one of them
        // counts as a use too.
        for (auto it = std::sregex_iterator(code.begin(), code.end(), use);
             it != std::sregex_iterator(); ++it) {
            // Taking the path relative to the root's parent keeps the root's own name: under a
            // root ending in "src", the file a/X.cpp is reported as "src/a/X.cpp".
            uses.push_back({fs::relative(entry.path(), root.parent_path()).string(),
                            static_cast<unsigned>(std::stoul((*it)[2].str()))});
        }
    }
    return uses;
}

TEST(StringTables, EveryLiteralIdInTheCodeExistsInBothLanguages) {
    // The scanner answers a missing folder with an empty list, so with a wrong source path this
    // test would pass without having checked anything. Only src is required; tools and frontends
    // may be absent.
    ASSERT_TRUE(std::filesystem::is_directory(SourceDir() + "/src")) << SourceDir();
    for (const char* folder : {"src", "tools", "frontends"}) {
        for (const LiteralUse& use : ScanLiteralIds(std::filesystem::path(SourceDir()) / folder)) {
            EXPECT_TRUE(HasString(use.id, Language::English))
                << use.file << " uses string ID " << use.id << ", missing in en.txt";
            EXPECT_TRUE(HasString(use.id, Language::Japanese))
                << use.file << " uses string ID " << use.id << ", missing in ja.txt";
        }
    }
}

TEST(StringTables, ScannerFindsEachFormOfLiteralId) {
    testing_support::TempDir dir;
    // These lines cover a qualified name, a space after the bracket, and a StringId nested in a
    // call whose own number, 6, must not be taken. The last line passes variables, which have no
    // digits to match.
    dir.Write("src/a/X.cpp", "x = platform::LoadString(10015);\n"
                             "platform::MessageBox( 10005, MbButtons::OK);\n"
                             "grid.InsertColumns(6, platform::StringId(130));\n"
                             "LoadString(id); MessageBox(text); // not literal\n");
    dir.Write("src/b/Y.h", "auto t = LoadString(77777);");
    // The text has the right form but the wrong extension, so 55555 must not turn up in the
    // result.
    dir.Write("src/b/notes.txt", "LoadString(55555)");
    // Directory iteration has no fixed order, so the uses are gathered in a set before they are
    // compared.
    std::set<std::pair<std::string, unsigned>> got;
    for (const LiteralUse& use : ScanLiteralIds(dir.File("src"))) {
        got.insert({use.file, use.id});
    }
    EXPECT_EQ(got, (std::set<std::pair<std::string, unsigned>>{{"src/a/X.cpp", 10015},
                                                               {"src/a/X.cpp", 10005},
                                                               {"src/a/X.cpp", 130},
                                                               {"src/b/Y.h", 77777}}));
}

// A mention that is not itself a definition. It keeps the name and not a number, because the
// definition may stand in a file that is scanned later.
struct NamedId {
    std::string file;
    std::string name;
};

// String IDs by name: the definitions `IDS_X = <n>` in the headers under
// `root`, and every other mention of an IDS_ name in code under it.
void ScanNamedIds(const std::filesystem::path& root, std::map<std::string, unsigned>& definitions,
                  std::vector<NamedId>& uses) {
    namespace fs = std::filesystem;
    // Only decimal digits straight after the equals sign make a definition. In "IDS_X == 5" the
    // second sign is no digit, so that is a mention. A name set from an expression is one as well,
    // and will be reported as undefined.
    static const std::regex definition(R"(\b(IDS_[A-Z0-9_]+)\s*=\s*([0-9]+)\b)");
    // This also matches the name inside each definition; the offsets collected below are what
    // sorts those out.
    static const std::regex mention(R"(\bIDS_[A-Z0-9_]+\b)");
    if (!fs::is_directory(root)) {
        return;
    }
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() ||
            (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc")) {
            continue;
        }
        const std::string code = ReadText(entry.path().string());
        // A plain search is much cheaper than two regex passes, and a file without the prefix
        // cannot match either pattern.
        if (code.find("IDS_") == std::string::npos) {
            continue;
        }
        const std::string file = fs::relative(entry.path(), root.parent_path()).string();
        // Holds the offsets at which defined names start. It is made anew for each file, because
        // an offset means nothing in another one.
        std::set<size_t> defined;
        for (auto it = std::sregex_iterator(code.begin(), code.end(), definition);
             it != std::sregex_iterator(); ++it) {
            // A name defined again replaces the earlier number, so only the last one scanned is
            // checked against the tables.
            definitions[(*it)[1].str()] = static_cast<unsigned>(std::stoul((*it)[2].str()));
            defined.insert(static_cast<size_t>(it->position(1)));
        }
        for (auto it = std::sregex_iterator(code.begin(), code.end(), mention);
             it != std::sregex_iterator(); ++it) {
            // A mention that starts where a definition's name starts is that definition and is
            // skipped. The same name elsewhere in the file has another offset and is kept as a
            // use.
            if (!defined.count(static_cast<size_t>(it->position()))) {
                uses.push_back({file, it->str()});
            }
        }
    }
}

TEST(StringTables, EveryNamedIdExistsInBothLanguagesAndEveryNameUsedIsDefined) {
    std::map<std::string, unsigned> definitions;
    std::vector<NamedId> uses;
    for (const char* folder : {"resources", "src", "tools", "frontends"}) {
        // Each call adds to the same map and list, and nothing is judged until all four folders
        // are read. A name used in src may thus be defined in any of them, whatever the scan
        // order.
        ScanNamedIds(std::filesystem::path(SourceDir()) / folder, definitions, uses);
    }
    // With no definitions the loop below would have nothing to check and would pass, so an empty
    // map ends the test here.
    ASSERT_FALSE(definitions.empty()) << "no IDS_ names found under " << SourceDir();
    for (const auto& [name, id] : definitions) {
        EXPECT_TRUE(HasString(id, Language::English))
            << name << " = " << id << ", missing in en.txt";
        EXPECT_TRUE(HasString(id, Language::Japanese))
            << name << " = " << id << ", missing in ja.txt";
    }
    for (const NamedId& use : uses) {
        EXPECT_TRUE(definitions.count(use.name))
            << use.file << " uses " << use.name << ", which no header defines";
    }
}

TEST(StringTables, NamedIdScannerTellsDefinitionsFromUses) {
    testing_support::TempDir dir;
    // One definition has spaces around the equals sign and the other has none; both must be read.
    dir.Write("resources/dialogs/XIds.h", "inline constexpr ResourceId IDS_ONE = 10015;\n"
                                          "inline constexpr ResourceId IDS_TWO=130;\n");
    // IDS_NONE is defined nowhere and must still be listed, since the test above depends on such
    // names to report a missing definition.
    dir.Write("src/a/X.cpp", "platform::MessageBox(ids::IDS_ONE);\n"
                             "LoadString(n == 1 ? ids::IDS_TWO : ids::IDS_NONE);\n");
    dir.Write("src/a/notes.txt", "IDS_THREE = 5");
    std::map<std::string, unsigned> definitions;
    std::vector<NamedId> uses;
    for (const char* folder : {"resources", "src"}) {
        ScanNamedIds(dir.File(folder), definitions, uses);
    }
    // An exact comparison also shows that IDS_THREE from notes.txt was not taken.
    EXPECT_EQ(definitions, (std::map<std::string, unsigned>{{"IDS_ONE", 10015}, {"IDS_TWO", 130}}));
    std::set<std::pair<std::string, std::string>> got;
    for (const NamedId& use : uses) {
        got.insert({use.file, use.name});
    }
    EXPECT_EQ(got, (std::set<std::pair<std::string, std::string>>{{"src/a/X.cpp", "IDS_ONE"},
                                                                  {"src/a/X.cpp", "IDS_TWO"},
                                                                  {"src/a/X.cpp", "IDS_NONE"}}));
}

TEST(StringTableParser, ReadsEscapesCommentsAndWindowsLineEnds) {
    std::map<unsigned, std::string> got;
    StringTableError error;
    // Once C++ has read the literal, the entry for 7 holds backslash pairs for a line break, a tab
    // and a backslash, and ends in a carriage return and line feed. ID 8 has a tab but no text,
    // and the last line has no line end.
    ASSERT_TRUE(ParseStringTable(
        "# comment\n\n7\ta\\nb\\tc\\\\d\r\n8\t\n9\t lead",
        [](void* c, unsigned id, std::string v) {
            (*static_cast<std::map<unsigned, std::string>*>(c))[id] = v;
        },
        &got, &error));
    // The carriage return is gone from the text of 7, 8 is kept with an empty text instead of
    // being dropped, and the space after the tab of 9 belongs to its text.
    EXPECT_EQ(got, (std::map<unsigned, std::string>{{7, "a\nb\tc\\d"}, {8, ""}, {9, " lead"}}));
}

TEST(StringTableParser, NamesTheLineOfEachKindOfError) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"1\tok\nno tab here\n", 2, "expected an ID, a tab and the text"},
        {"\tno id\n", 1, "expected an ID, a tab and the text"},
        {"12a\tx\n", 1, "the ID is not a number"},
        {"99999999999\tx\n", 1, "the ID is not a number"},
        {"# c\n5\tbad \\q escape\n", 2, "unknown escape \\q"},
        {"5\tends in \\", 1, "a backslash ends the line"},
    };
    for (const Case& c : cases) {
        // A new error for each case keeps the line and message of the case before from passing for
        // this one's.
        StringTableError error;
        // The callback ignores its arguments, so a null context is fine here.
        EXPECT_FALSE(ParseStringTable(
            c.text, [](void*, unsigned, std::string) {}, nullptr, &error))
            << c.text;
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.message, c.message) << c.text;
    }
}

} // namespace
