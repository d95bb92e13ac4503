// The formula engine's state through a real database file: LoadFdb and SaveFdb
// with the real engine, version-1 files, and the content checksum that refuses
// files whose values changed on the disk.
#include "NetDbFixture.h"

#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDBData.h"
#include "components/db/ZuzOroriDBSchema.h"
#include "platform/Files.h"

#include <sqlite3.h>

#include <cstring>
#include <random>
#include <sstream>

using namespace netdb_test;
using testing_support::TempDir;

namespace {

std::string Bytes(const std::string& path) {
    std::string s;
    platform::ReadFile(path, s);
    return s;
}

// Runs one query on an SQLite file directly; the rows' columns joined by "|",
// rows by newlines.
std::string Query(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* o, int n, char** values, char**) {
                auto& text = *static_cast<std::string*>(o);
                for (int i = 0; i < n; ++i) {
                    text += (i ? "|" : "") + std::string(values[i] ? values[i] : "NULL");
                }
                text += "\n";
                return 0;
            },
            &out, nullptr);
    }
    sqlite3_close(db);
    return out;
}

// Runs `sql` on an SQLite file directly; with `reseal`, the content checksum
// is then made to match again, as other code writing the file would.
void Patch(const std::string& path, const std::string& sql, bool reseal = false) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    if (reseal) {
        const std::string seal =
            "UPDATE content_checksum SET value='" + zdbfile::ContentChecksum(db) + "'";
        ASSERT_EQ(sqlite3_exec(db, seal.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
    }
    sqlite3_close(db);
}

// Everything the engine holds, read through its persistence calls.
std::string EngineDump(FormulaDB engine) {
    std::ostringstream out;
    char text[FDB_TEXT_SIZE];
    out << "order of " << fdbGetOrderCount(engine) << ":";
    for (int first = 1; fdbGetNextNet(engine, first, text); first = 0) {
        out << " " << fdbGetNetNumber(engine, text) << "=" << text;
    }
    out << "\n";
    for (long i = 0; fdbGetKnownNet(engine, i, text); ++i) {
        const std::string name = text;
        const long entries = fdbGetPinEntryCount(engine, name.c_str());
        out << name << ":";
        for (long e = 0; e < entries; ++e) {
            fdbGetPinEntry(engine, name.c_str(), e, text);
            out << " [" << text << "]";
        }
        for (long column = 1; column <= std::max(entries, 8L); ++column) {
            if (fdbGetStoredText(engine, name.c_str(), column, text) && *text) {
                out << " " << column << "=" << text;
            }
        }
        out << "\n";
    }
    for (long column = 1; column <= 26; ++column) {
        if (fdbGetStoredText(engine, "", column, text) && *text) {
            out << "variable " << text << "\n";
        }
    }
    return out.str();
}

const char* const kClkEntries[] = {"S:\\U1\\-\\3\\", "L:\\R1\\-\\1\\", "|B| S:\\U1\\-\\3\\",
                                   "T:\\R2\\-\\1\\"};

// The small design with a formula state: CLK custom with a branch, A0 listed
// with one pin order, A1 left out of the order but keeping its cells, one text
// that no longer parses, variables A and B (A in the records too), both
// tolerances.
void FillEngine(CZuzOroriDB& db, FormulaDB engine) {
    const char* const order[] = {"CLK", "A0", nullptr};
    ASSERT_TRUE(fdbNetOrder(engine, 2, order));
    ASSERT_TRUE(fdbPinOrder(engine, 1, 4, kClkEntries));
    const char* const a0[] = {"S:\\U1\\-\\10\\", "L:\\U2\\-\\20\\"};
    ASSERT_TRUE(fdbPinOrder(engine, 2, 2, a0));
    const char* const a1[] = {"S:\\U1\\-\\11\\", "L:\\U2\\-\\21\\"};
    ASSERT_TRUE(fdbSetPinEntries(engine, "A1", 2, a1));
    ASSERT_TRUE(fdbPutFormula(engine, 2, 1, "A + 0.1ns")) << fdbErrMessage(engine);
    ASSERT_TRUE(fdbPutFormula(engine, 4, 1, "=\\U2\\-\\20\\ +/- 10ps")) << fdbErrMessage(engine);
    ASSERT_TRUE(fdbPutFormula(engine, 2, 2, "<2ns")) << fdbErrMessage(engine);
    ASSERT_TRUE(fdbPutStoredText(engine, "A1", 2, "@U1-3+0.1ns"));
    ASSERT_TRUE(fdbPutFormula(engine, 1, 0, "A = 0.15ns")) << fdbErrMessage(engine);
    ASSERT_TRUE(fdbPutFormula(engine, 2, 0, "B = 2*A")) << fdbErrMessage(engine);
    CZuzOroriDBDelayFormulaVariable var;
    db.NewDelayFormulaVariable(var, "A", "0.15ns");
    db.SetDelayFormulaToleranceDelay(0.2, 9);
    db.SetDelayFormulaToleranceDistInUnits(12700);
}

} // namespace

TEST(NetDbFormulaEngine, EngineStateGoesThroughAFileAndBack) {
    TempDir dir;
    CZuzOroriDB db;
    BuildSmallDesign(db);
    FormulaEnginePtr engine = NewFormulaEngine();
    FillEngine(db, engine.get());
    EXPECT_EQ(db.SaveFdb(nullptr), zdb::kInvalidArg);
    ASSERT_EQ(db.SaveFdb(engine.get()), zdb::kOk) << db.GetLastErrorText();
    const std::string path = dir.File("ZuzOroriDB.npr");
    ASSERT_EQ(db.Save(path.c_str()), zdb::kOk) << db.GetLastErrorText();
    EXPECT_EQ(Query(path, "PRAGMA user_version"), "2\n");
    EXPECT_EQ(Query(path, "SELECT * FROM fdb_net_order"), "1|CLK\n2|A0\n");
    EXPECT_EQ(Query(path, "SELECT net,col,text FROM formula_cells"),
              "A0|2|<2ns\nA1|2|@U1-3+0.1ns\nCLK|2|A + 0.1ns\nCLK|4|=\\U2\\-\\20\\ +/- 10ps\n")
        << "the variables are not cells of the file";

    CZuzOroriDB loaded;
    ASSERT_EQ(loaded.Load(path.c_str(), 1), zdb::kOk) << loaded.GetLastErrorText();
    FormulaEnginePtr back = NewFormulaEngine();
    // Whatever the engine held before goes.
    ASSERT_TRUE(fdbPutStoredText(back.get(), "OTHER", 1, "1ns"));
    int cells = 0;
    EXPECT_EQ(loaded.LoadFdb(nullptr, cells), zdb::kInvalidArg);
    ASSERT_EQ(loaded.LoadFdb(back.get(), cells), zdb::kOk) << loaded.GetLastErrorText();
    EXPECT_EQ(cells, 5) << "four cells and the one variable of the records";

    // The variable B was never stored as a record (the page clears variables
    // without telling the engine), so it does not come back.
    std::string expected = EngineDump(engine.get());
    const std::string variableB = "variable B = 2*A\n";
    ASSERT_NE(expected.find(variableB), std::string::npos) << expected;
    expected.erase(expected.find(variableB), variableB.size());
    EXPECT_EQ(EngineDump(back.get()), expected);
    EXPECT_EQ(EngineDump(back.get()),
              "order of 2: 1=CLK 2=A0\n"
              "A0: [S:\\U1\\-\\10\\] [L:\\U2\\-\\20\\] 2=<2ns\n"
              "A1: [S:\\U1\\-\\11\\] [L:\\U2\\-\\21\\] 2=@U1-3+0.1ns\n"
              "CLK: [S:\\U1\\-\\3\\] [L:\\R1\\-\\1\\] [|B| S:\\U1\\-\\3\\] [T:\\R2\\-\\1\\] "
              "2=A + 0.1ns 4==\\U2\\-\\20\\ +/- 10ps\n"
              "variable A = 0.15ns\n");
    // A host reads only the engine's rows and gets the same engine.
    FormulaEnginePtr host = NewFormulaEngine();
    std::string error;
    ASSERT_TRUE(LoadFormulaEngine(path, host.get(), error)) << error;
    EXPECT_EQ(EngineDump(host.get()), EngineDump(back.get()));

    // Saved again from the reloaded engine, the file holds the same rows.
    CZuzOroriDB again;
    ASSERT_EQ(again.Load(path.c_str(), 0), zdb::kOk);
    ASSERT_EQ(again.SaveFdb(back.get()), zdb::kOk);
    EXPECT_EQ(again.GetFormulaEngineRows(), loaded.GetFormulaEngineRows());
    EXPECT_EQ(Dump(again), Dump(loaded));
}

TEST(NetDbFormulaEngine, EngineRefusingStoredRowsFailsTheLoadAndLeavesItEmpty) {
    TempDir dir;
    CZuzOroriDB db;
    BuildSmallDesign(db);
    ASSERT_EQ(db.SetFormulaEngineRows({{"CLK"}, {{"CLK", {"no pin entry"}, {}}}}), zdb::kOk);
    const std::string path = dir.File("ZuzOroriDB.npr");
    ASSERT_EQ(db.Save(path.c_str()), zdb::kOk) << db.GetLastErrorText();
    CZuzOroriDB loaded;
    ASSERT_EQ(loaded.Load(path.c_str(), 1), zdb::kOk) << loaded.GetLastErrorText();
    FormulaEnginePtr engine = NewFormulaEngine();
    int cells = 0;
    EXPECT_EQ(loaded.LoadFdb(engine.get(), cells), zdb::kInvalidDatabase);
    EXPECT_NE(loaded.GetLastErrorText().find("'CLK'"), std::string::npos)
        << loaded.GetLastErrorText();
    EXPECT_EQ(EngineDump(engine.get()), "order of 0:\n");
    std::string error;
    EXPECT_FALSE(LoadFormulaEngine(path, engine.get(), error));
    EXPECT_NE(error.find("ZuzOroriDB.npr"), std::string::npos) << error;
}

TEST(NetDbFormulaEngine, RowsTheEngineCouldNotHoldAreRefused) {
    CZuzOroriDB db;
    BuildSmallDesign(db);
    const std::string longText(FDB_TEXT_SIZE, 'x');
    struct Case {
        const char* name;
        CFormulaEngineRows rows;
        const char* why;
    } cases[] = {
        {"order twice", {{"CLK", "CLK"}, {}}, "listed twice"},
        {"empty order name", {{""}, {}}, "is empty"},
        {"nets out of order", {{}, {{"B", {"e"}, {}}, {"A", {"e"}, {}}}}, "out of name order"},
        {"cells out of order", {{}, {{"A", {}, {{2, "1ns"}, {1, "1ns"}}}}}, "column order"},
        {"column 0", {{}, {{"A", {}, {{0, "1ns"}}}}}, "outside the columns"},
        {"empty cell", {{}, {{"A", {}, {{1, ""}}}}}, "is empty"},
        {"long text", {{}, {{"A", {}, {{1, longText}}}}}, "longer than 255"},
        {"long entry", {{}, {{"A", {longText}, {}}}}, "longer than 255"},
        {"NUL in a name", {{}, {{std::string("A\0B", 3), {"e"}, {}}}}, "NUL"},
        {"net with nothing", {{}, {{"A", {}, {}}}}, "neither pin entries nor cells"},
        {"cell past the pins", {{}, {{"A", {"e"}, {{2, "1ns"}}}}}, "past the net's 1 pin columns"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(db.SetFormulaEngineRows(c.rows), zdb::kInvalidArg);
        EXPECT_NE(db.GetLastErrorText().find(c.why), std::string::npos) << db.GetLastErrorText();
        EXPECT_TRUE(db.GetFormulaEngineRows().Empty());
    }
}

// A file written by the version-1 code (tests/netdb/data/v1-formulas.npr):
// CLK0 custom with a branch from its source, CLK1 custom, DATA0 not ordered;
// formula cells by net name and grid column, the variables row under "" with
// a variable C that has no record, a cell of the net GONE that the design no
// longer has, and the old text "@U1-3+0.1ns" that no longer parses.
TEST(NetDbFormulaEngine, VersionOneFileBecomesTheEnginesCells) {
    TempDir dir;
    const std::string original =
        Bytes(testing_support::SourceDir() + "/tests/netdb/data/v1-formulas.npr");
    ASSERT_FALSE(original.empty());
    const std::string path = dir.Write("ZuzOroriDB.npr", original);
    EXPECT_EQ(Query(path, "PRAGMA user_version"), "1\n");
    // A cell past the two pin columns of CLK1 had lost its pin: it goes.
    Patch(path, "INSERT INTO formula_cells VALUES('CLK1', 3, '9ns')");
    const std::string patched = Bytes(path);

    CZuzOroriDB db;
    ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk) << db.GetLastErrorText();
    CZuzOroriDBNet net;
    ASSERT_EQ(db.GetNetByPCBNetName("CLK0", net), zdb::kOk);
    double seconds = 0;
    int unit = 0;
    ASSERT_EQ(net.GetMaxDelay(seconds, unit), zdb::kOk);
    EXPECT_EQ(seconds, 5.61e-10);
    FormulaEnginePtr engine = NewFormulaEngine();
    int cells = 0;
    ASSERT_EQ(db.LoadFdb(engine.get(), cells), zdb::kOk) << db.GetLastErrorText();
    const std::string expected =
        "order of 2: 1=CLK0 2=CLK1\n"
        "CLK0: [S:\\X\\-\\1\\] [L:\\U2\\-\\1\\] [|B| S:\\X\\-\\1\\] [L:\\U3\\-\\1\\] "
        "[T:\\R1\\-\\1\\] 1=(Source Pin) 2=A+0.05 3=(Branch Pin) 4=0.2ns 5=@U1-3+0.1ns\n"
        "CLK1: [S:\\U1\\-\\2\\] [L:\\U2\\-\\2\\] 2=0.3ns\n"
        "GONE: 1=1ns\n"
        "variable A = 0.15\n"
        "variable B = 1.6in\n";
    EXPECT_EQ(EngineDump(engine.get()), expected);
    FormulaEnginePtr host = NewFormulaEngine();
    std::string error;
    ASSERT_TRUE(LoadFormulaEngine(path, host.get(), error)) << error;
    EXPECT_EQ(EngineDump(host.get()), expected);
    EXPECT_EQ(Bytes(path), patched) << "reading leaves the file alone";

    // Saved, it is a version-2 file with the same state.
    ASSERT_EQ(db.Save(), zdb::kOk) << db.GetLastErrorText();
    EXPECT_EQ(Query(path, "PRAGMA user_version"), "2\n");
    CZuzOroriDB again;
    ASSERT_EQ(again.Load(path.c_str(), 1), zdb::kOk) << again.GetLastErrorText();
    EXPECT_EQ(Dump(again), Dump(db));
    FormulaEnginePtr reloaded = NewFormulaEngine();
    ASSERT_EQ(again.LoadFdb(reloaded.get(), cells), zdb::kOk);
    EXPECT_EQ(EngineDump(reloaded.get()), expected);
}

TEST(NetDbFormulaEngine, VersionOneFileWithLaterTablesIsRefused) {
    TempDir dir;
    const std::string path =
        dir.Write("ZuzOroriDB.npr",
                  Bytes(testing_support::SourceDir() + "/tests/netdb/data/v1-formulas.npr"));
    Patch(path, "CREATE TABLE content_checksum(algorithm TEXT NOT NULL, value TEXT NOT NULL);");
    CZuzOroriDB db;
    EXPECT_EQ(db.Load(path.c_str(), 0), zdb::kInvalidDatabase);
    EXPECT_NE(db.GetLastErrorText().find("later version"), std::string::npos)
        << db.GetLastErrorText();
}

namespace {

// A version-2 file whose values are easy to find in its bytes.
std::string SaveMarkedDesign(const TempDir& dir) {
    CZuzOroriDB db;
    EXPECT_EQ(db.NewDatabase(0), zdb::kOk);
    CZuzOroriDBNet net;
    CZuzOroriDBPin pin;
    db.NewNet(net, "CLK0", "CLK");
    net.NewPin(pin, "U7", "1", "S", 1, 0, "");
    net.NewPin(pin, "U8", "1", "L", 2, 1, "0.35ns");
    net.SetOrderTypeForce();
    net.SetOrderTypeOrdered(1);
    net.SetMaxDelay(5.61e-10, 9);
    db.NewNet(net, "DATA0", "DATA");
    net.NewPin(pin, "U9", "1", "S");
    net.SetMaxTraceLength(1234567, 4);
    CZuzOroriDBDelayFormulaVariable var;
    db.NewDelayFormulaVariable(var, "B", "1.6in");
    db.SetDelayFormulaToleranceDistInUnits(0x2468ACE);
    EXPECT_EQ(
        db.SetFormulaEngineRows({{"ZNET"},
                                 {{"CLK0", {"S:\\U7\\-\\1\\", "L:\\U8\\-\\1\\"}, {{2, "+7ps"}}},
                                  {"QCLK", {"S:\\W4\\-\\1\\"}, {}}}}),
        zdb::kOk);
    const std::string path = dir.File("ZuzOroriDB.npr");
    EXPECT_EQ(db.Save(path.c_str()), zdb::kOk) << db.GetLastErrorText();
    return path;
}

std::string BigEndian(std::uint64_t v, int bytes) {
    std::string s(static_cast<std::size_t>(bytes), '\0');
    for (int i = bytes - 1; i >= 0; --i, v >>= 8) {
        s[static_cast<std::size_t>(i)] = static_cast<char>(v & 0xFF);
    }
    return s;
}

std::string DoubleBytes(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return BigEndian(bits, 8);
}

} // namespace

// Single flipped bits inside stored values: SQLite's own checks pass them and
// the version-1 loader gave the changed value (as the query shows); the
// checksum refuses each.
TEST(NetDbFormulaEngine, FlippedBitsThatUsedToLoadAreRefused) {
    TempDir dir;
    const std::string path = SaveMarkedDesign(dir);
    const std::string good = Bytes(path);
    {
        CZuzOroriDB db;
        ASSERT_EQ(db.Load(path.c_str(), 1), zdb::kOk) << db.GetLastErrorText();
    }
    struct Flip {
        const char* name;
        std::string pattern; // found once in the file
        std::size_t offset;  // of the byte within the pattern
        int bit;
        const char* query;
        std::string changed; // what the query gives afterwards
    } flips[] = {
        {"max delay", DoubleBytes(5.61e-10), 7, 0, "SELECT max_delay=5.61e-10 FROM nets WHERE id=1",
         "0\n"},
        {"net name", "DATA0", 4, 0, "SELECT name FROM nets WHERE id=2", "DATA1\n"},
        {"class", "CLK0CLK", 6, 1, "SELECT class FROM nets WHERE id=1", "CLI\n"},
        {"max length", BigEndian(1234567, 3), 2, 0, "SELECT max_length FROM nets WHERE id=2",
         "1234566\n"},
        {"pin formula", "0.35ns", 2, 0, "SELECT formula FROM pins WHERE rowid=2", "0.25ns\n"},
        {"variable", "1.6in", 2, 0, "SELECT value FROM variables", "1.7in\n"},
        {"tolerance", BigEndian(0x2468ACE, 4), 3, 1, "SELECT tolerance_distance FROM settings",
         std::to_string(0x2468ACE ^ 2) + "\n"},
        {"formula cell", "+7ps", 1, 0, "SELECT text FROM formula_cells", "+6ps\n"},
        {"pin entry", "\\W4\\", 2, 0, "SELECT entry FROM fdb_pin_entries WHERE net='QCLK'",
         "S:\\W5\\-\\1\\\n"},
        {"net order", "ZNET", 0, 1, "SELECT name FROM fdb_net_order", "XNET\n"},
    };
    for (const Flip& f : flips) {
        SCOPED_TRACE(f.name);
        const std::size_t at = good.find(f.pattern);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(good.find(f.pattern, at + 1), std::string::npos) << "the pattern is not unique";
        std::string damaged = good;
        damaged[at + f.offset] = static_cast<char>(damaged[at + f.offset] ^ (1 << f.bit));
        const std::string file = dir.Write(std::string(f.name) + ".npr", damaged);
        EXPECT_EQ(Query(file, "PRAGMA quick_check"), "ok\n");
        EXPECT_EQ(Query(file, f.query), f.changed);
        CZuzOroriDB db;
        EXPECT_EQ(db.Load(file.c_str(), 0), zdb::kInvalidDatabase);
        EXPECT_NE(db.GetLastErrorText().find("does not match its checksum"), std::string::npos)
            << db.GetLastErrorText();
        EXPECT_FALSE(db.IsOpen());
    }
}

// 1 to 3 random flipped bits: the file is refused or loads with exactly the
// values it was saved with, never with changed ones.
TEST(NetDbFormulaEngine, RandomBitFlipsNeverLoadChangedValues) {
    TempDir dir;
    const std::string path = SaveMarkedDesign(dir);
    const std::string good = Bytes(path);
    CZuzOroriDB original;
    ASSERT_EQ(original.Load(path.c_str(), 1), zdb::kOk);
    const std::string expected = Dump(original);
    std::mt19937 rng(20261218);
    int refused = 0, unchanged = 0;
    for (int trial = 0; trial < 500; ++trial) {
        std::string damaged = good;
        const int flips = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < flips; ++i) {
            const std::size_t at = rng() % damaged.size();
            damaged[at] = static_cast<char>(damaged[at] ^ (1 << (rng() % 8)));
        }
        const std::string file = dir.Write("flipped.npr", damaged);
        CZuzOroriDB db;
        const long status = db.Load(file.c_str(), 1);
        if (status != zdb::kOk) {
            EXPECT_EQ(status, zdb::kInvalidDatabase) << db.GetLastErrorText();
            ++refused;
            continue;
        }
        ASSERT_EQ(Dump(db), expected) << "trial " << trial << " loaded changed values";
        ++unchanged;
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(unchanged, 0) << "flips in unused space change nothing";
}

TEST(NetDbFormulaEngine, DamagedEngineRowsAndChecksumsAreRefused) {
    TempDir dir;
    const std::string good = Bytes(SaveMarkedDesign(dir));
    struct Case {
        const char* name;
        const char* sql;
        const char* why;
    } cases[] = {
        {"no checksum", "DELETE FROM content_checksum", "0 content checksums"},
        {"two checksums", "INSERT INTO content_checksum SELECT * FROM content_checksum",
         "2 content checksums"},
        {"other algorithm", "UPDATE content_checksum SET algorithm='md5'", "unknown kind 'md5'"},
        {"changed checksum", "UPDATE content_checksum SET value='0000000000000000'",
         "does not match its checksum"},
        {"order gap", "UPDATE fdb_net_order SET number=2", "not numbered 1, 2"},
        {"entry gap", "UPDATE fdb_pin_entries SET position=3 WHERE net='QCLK'", "not numbered"},
        {"entries split", "INSERT INTO fdb_pin_entries VALUES('CLK0',3,'T:\\R1\\-\\1\\')",
         "out of name order or split"},
        {"cell column 0", "UPDATE formula_cells SET col=0", "outside the columns"},
        {"cell twice", "INSERT INTO formula_cells SELECT * FROM formula_cells", "stored twice"},
        {"variables row cell", "UPDATE formula_cells SET net=''", "is empty"},
        {"missing table", "DROP TABLE fdb_net_order", "tables are not those"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.Write(std::string(c.name) + ".npr", good);
        // Rows that break the rules are refused for that, checksum or not.
        const bool rowRule = std::string(c.sql).find("content_checksum") == std::string::npos;
        Patch(file, c.sql, rowRule);
        CZuzOroriDB db;
        EXPECT_EQ(db.Load(file.c_str(), 0), zdb::kInvalidDatabase);
        EXPECT_NE(db.GetLastErrorText().find(c.why), std::string::npos) << db.GetLastErrorText();
    }

    // A change made with the checksum made to match loads: the checksum
    // guards against damage, not against a deliberate edit.
    const std::string edited = dir.Write("edited.npr", good);
    Patch(edited, "UPDATE formula_cells SET text='+8ps'", true);
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(edited.c_str(), 0), zdb::kOk) << db.GetLastErrorText();
    EXPECT_EQ(db.GetFormulaEngineRows().nets[0].cells[0].text, "+8ps");
}
