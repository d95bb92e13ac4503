// The schematic tool's selection text: splitting, taking items apart, and the
// translation that ends in net selection.
#include "DizFixture.h"
#include "xprobe/CrossProbe.h"
#include "xprobe/SelectFromKTSW.h"
#include "xprobe/SelectionText.h"

#include <gtest/gtest.h>

#include <vector>

namespace xprobe {
namespace {

// Takes selection text through the stages that turn it into net selections: cutting it into items,
// taking an item apart into key, prefix, local name and page, deriving path and sheet names, and
// looking up the flat net in the loaded tables. NextSelectionItem gets the text on the first call
// and null afterwards, so it keeps its place between calls and one text must be finished before
// another is begun. The last stage reports through a selection sink, which the fixture replaces
// with a recorder.
std::vector<std::string> Split(const char* text) {
    std::vector<std::string> items;
    std::string item;
    for (bool more = NextSelectionItem(text, &item); more;
         more = NextSelectionItem(nullptr, &item)) {
        items.push_back(item);
    }
    return items;
}

TEST(SelectionSplit, ItemsOfEveryKey) {
    EXPECT_EQ(Split("{net=\\top\\blk\\N1(page=2,highlight=1)}"),
              std::vector<std::string>{"net=\\top\\blk\\N1(page=2,highlight=1)"});
    // The comma in A,B stays in the item because no key follows it, while a comma before a key
    // ends the item. The text before the first key is dropped, and so is the closing parenthesis
    // at the very end.
    EXPECT_EQ(Split("sel: inst=\\top\\U1(page=1,color=2),net=\\top\\A,B,portinst=\\top\\U1\\P3,"
                    "design=\\top\\blk(page=2),port=\\top\\IN,waveform=W1,path=\\p\\q)"),
              (std::vector<std::string>{"inst=\\top\\U1(page=1,color=2)", "net=\\top\\A,B",
                                        "portinst=\\top\\U1\\P3", "design=\\top\\blk(page=2)",
                                        "port=\\top\\IN", "waveform=W1", "path=\\p\\q"}));
    // No key: nothing; a key inside a name still starts an item where it stands.
    EXPECT_TRUE(Split("nothing selected").empty());
    EXPECT_TRUE(Split("").empty());
    // The last character of the text, here the semicolon, does not become part of the item.
    EXPECT_EQ(Split("xnet=N1;"), std::vector<std::string>{"net=N1"});
    // An item may have nothing after its equals sign; it is still returned.
    EXPECT_EQ(Split("net=)"), std::vector<std::string>{"net="});
}

TEST(SelectionParse, ItemsTakenApart) {
    struct Case {
        const char* item;
        const char* key;
        int kind;
        const char* prefix;
        const char* local; // null: none
        const char* page;
    };
    // The page depends on the parentheses: none gives "1", a list without a page gives "01",
    // page=2 is padded to "02", and an empty page stays empty. The parenthesis in [D(3)] counts
    // too, hence "01" there. A portinst keeps its last two parts as the local name, so \top\U1\A
    // becomes prefix \top and name U1\A. A design keeps its whole text as the prefix and repeats
    // the last part as the name.
    const Case cases[] = {
        {"net=\\top\\blk\\N1(page=2,highlight=1)", "net", 1, "\\top\\blk", "N1", "02"},
        {"net=\\top\\N1", "net", 1, "\\top", "N1", "1"},
        {"net=\\top\\N1(highlight=1)", "net", 1, "\\top", "N1", "01"},
        {"net=\\top\\[D(3)](page=12)", "net", 1, "\\top", "D(3)", "12"},
        {"net=\\top\\[D(3)]", "net", 1, "\\top", "D(3)", "01"},
        {"net=N1/2", "net", 1, "", "N1/2", "1"},
        {"inst=\\top\\U1(page=3)", "inst", 0, "\\top", "U1", "03"},
        {"portinst=\\top\\U1\\A(page=1)", "portinst", 2, "\\top", "U1\\A", "01"},
        {"portinst=U1\\[B(1)]", "portinst", 2, "", "U1\\[B", "01"},
        {"portinst=\\top\\U1\\[B]", "portinst", 2, "\\top", "U1\\[B]", "1"},
        {"design=\\top\\blk(page=2)", "design", 3, "\\top\\blk", "blk", "02"},
        {"design=top", "design", 3, "top", nullptr, "1"},
        {"port=\\top\\IN", "port", 99, "\\top", "IN", "1"},
        {"waveform=W1", "waveform", 99, "", "W1", "1"},
        {"path=\\a\\b(page=)", "path", 99, "\\a", "b", ""},
    };
    for (const Case& c : cases) {
        SelectionItem item = ParseSelectionItem(c.item);
        EXPECT_EQ(item.key, c.key) << c.item;
        EXPECT_EQ(item.kind, c.kind) << c.item;
        EXPECT_EQ(item.hierPrefix, c.prefix) << c.item;
        // A missing local name differs from an empty one, so presence is compared before the value
        // is read.
        EXPECT_EQ(item.localName.has_value(), c.local != nullptr) << c.item;
        if (c.local && item.localName) {
            EXPECT_EQ(*item.localName, c.local) << c.item;
        }
        EXPECT_EQ(item.page, c.page) << c.item;
    }
}

TEST(SelectionParse, PathAndSheetNames) {
    struct Case {
        const char* prefix;
        const char* page;
        const char* path;  // null: none
        const char* sheet; // null: none
    };
    // The path name is the last part of the prefix without its extension, which matches how the
    // path table lists blk. The sheet name adds the page in parentheses, as in blk(02), and needs
    // a backslash in the prefix: plain top has a path but no sheet. A prefix whose last part is
    // empty or only dots has neither.
    const Case cases[] = {
        {"\\top\\blk", "02", "blk", "blk(02)"},
        {"", "1", "", nullptr},
        {"top", "1", "top", nullptr},
        {"\\top\\blk.sch", "01", "blk", "blk(01)"},
        {"\\top\\..blk.v2", "01", "blk", nullptr}, // the sheet part stops at the first dot
        {"\\top\\...", "01", nullptr, nullptr},
        {"\\top\\", "01", nullptr, nullptr},
        {"\\lib!cell\\blk", "1", "blk!cell\\blk", "blk(1)"},
    };
    for (const Case& c : cases) {
        auto path = HierPath(c.prefix);
        auto sheet = SheetName(c.prefix, c.page);
        EXPECT_EQ(path.has_value(), c.path != nullptr) << c.prefix;
        if (path && c.path) {
            EXPECT_EQ(*path, c.path) << c.prefix;
        }
        EXPECT_EQ(sheet.has_value(), c.sheet != nullptr) << c.prefix;
        if (sheet && c.sheet) {
            EXPECT_EQ(*sheet, c.sheet) << c.prefix;
        }
    }
}

TEST(SelectionParse, LongPrefixIsCutToTheTransformBuffer) {
    char buffer[kTransformBufferSize];
    std::string longPath = "\\" + std::string(3000, 'a') + "\\b";
    KernelPathTransform(longPath.c_str(), buffer);
    // One byte of the buffer goes to the terminating zero, so kTransformBufferSize - 1 characters
    // remain.
    EXPECT_EQ(std::string(buffer), longPath.substr(0, kTransformBufferSize - 1));
    // The cut drops the last part, so the sheet comes from the part inside the buffer.
    EXPECT_EQ(SheetName(longPath, "01"), std::string(kTransformBufferSize - 2, 'a') + "(01)");
    // HierPath still finds the b behind the 3000 letters, so its result is not bound by the buffer
    // that limits SheetName.
    EXPECT_EQ(HierPath(longPath), "b");
}

// Records what the translation sends out, in order: a selected net as "select " plus its name, a
// message as its bare text. The loaded tables and the sink outlive a single test, so both are
// reset before and after each one.
class SelectFromSchematic : public ::testing::Test {
protected:
    void SetUp() override {
        UnloadDiz();
        SetSelectionSink({[this](const char* net) {
                              m_events.push_back(std::string("select ") + net);
                              return 1;
                          },
                          [this](const std::string& text) { m_events.push_back(text); }});
    }
    void TearDown() override {
        // The recording callbacks hold a pointer to this fixture, so they must be removed before
        // it is destroyed.
        SetSelectionSink({});
        UnloadDiz();
    }
    void Load() {
        // The loader writes its report into the current folder, so m_work is made current for the
        // load.
        xprobe_test::CurrentFolder current(m_work.Path());
        ASSERT_EQ(LoadDiz(xprobe_test::WriteDiz(m_dir, xprobe_test::DizFiles{})), 0);
    }

    testing_support::TempDir m_dir;
    testing_support::TempDir m_work;
    std::vector<std::string> m_events;
};

TEST_F(SelectFromSchematic, TranslatesNetsLastItemFirst) {
    Load();
    // Items are handled from the last to the first, so the expected list below reads backwards.
    // For [d(3)] on page 2, path blk and sheet blk(02) are both index 2, and alias row 3, D[3],
    // leads to flat net 2, DATA/0; letter case and bracket style do not matter in the match. RST
    // is found through a row whose path and sheet are 0. A net that is not found gives the Wire
    // message, and the other kinds give the Item message.
    ZuzororiSelectFromKTSW("inst=\\top\\U1(page=1),net=\\top\\CLK(page=1,highlight=1),"
                           "portinst=\\top\\U1\\A,net=\\top\\blk\\clk_in(page=2),"
                           "net=\\top\\blk\\[d(3)](page=2),net=\\top\\blk\\NOPE(page=2),"
                           "design=\\top\\blk(page=2),port=\\top\\IN,waveform=W,path=\\a\\b,"
                           "net=RST)");
    EXPECT_EQ(m_events, (std::vector<std::string>{
                            "select RESET",                          // net=RST: no path, no sheet
                            "No flat translation for Item Selected", // path
                            "No flat translation for Item Selected", // waveform
                            "No flat translation for Item Selected", // port
                            "No flat translation for Item Selected", // design
                            "No flat translation for Wire Selected", // NOPE
                            "select DATA/0",                         // [d(3)]: page 02
                            "select CLK",                            // clk_in
                            "No flat translation for Item Selected", // portinst
                            "select CLK",
                            "No flat translation for Item Selected", // inst
                        }));
}

TEST_F(SelectFromSchematic, NothingLoadedOrNothingSelected) {
    ZuzororiSelectFromKTSW("net=\\top\\CLK(page=1))");
    // Without tables the net item is still parsed and answered with the failure message.
    EXPECT_EQ(m_events, std::vector<std::string>{"No flat translation for Wire Selected"});
    m_events.clear();
    ZuzororiSelectFromKTSW("no keys here");
    ZuzororiSelectFromKTSW("");
    ZuzororiSelectFromKTSW(nullptr);
    // Text without items, empty text and null cause neither a selection nor a message.
    EXPECT_TRUE(m_events.empty());
}

TEST_F(SelectFromSchematic, DefaultSinkReachesNothing) {
    Load();
    SetSelectionSink({});
    ZuzororiSelectFromKTSW("net=\\top\\CLK(page=1),inst=U1)"); // no crash, nothing recorded
    EXPECT_TRUE(m_events.empty());
    // The sink is kept with its callback unset, so code that uses it has to allow for a missing
    // one.
    EXPECT_FALSE(GetSelectionSink().selectNet);
}

} // namespace
} // namespace xprobe
