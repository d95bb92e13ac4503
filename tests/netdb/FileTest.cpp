// Load and Save on real files: round trip, bad files, read-only refusal,
// kept permissions and injected failures.
#include "NetDbFixture.h"

#include "components/db/ZuzOroriDBSchema.h"
#include "platform/Files.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

using namespace netdb_test;
using testing_support::TempDir;

namespace {

// A failed ASSERT leaves only this function, so Patch still goes on to close its handle.
void Exec(sqlite3* db, const std::string& sql) {
    char* err = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
}

// Opens an SQLite file directly and runs `sql` on it.
void Patch(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a file that does not exist, which the cases that pass a fresh name to
    // Patch rely on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    Exec(db, sql);
    sqlite3_close(db);
}

std::string Bytes(const std::string& path) {
    std::string s;
    platform::ReadFile(path, s);
    return s;
}

// The hook is shared by the whole process, and a step for which it returns true fails. The
// destructor sets no hook rather than the earlier one, so two of these must not overlap. Tests
// close the scope before they load or save normally again.
struct ScopedFaultHook {
    explicit ScopedFaultHook(platform::FaultHook hook) { platform::SetFaultHook(std::move(hook)); }
    ~ScopedFaultHook() { platform::SetFaultHook(nullptr); }
};

} // namespace

TEST(NetDbFile, SaveThenLoadKeepsEverything) {
    TempDir dir;
    CZuzOroriDB db;
    BuildSmallDesign(db);
    CZuzOroriDBNet net;
    // `net` works as a handle: the setters below change the database it was fetched from, so they
    // are part of what Save writes.
    db.GetNetByPCBNetName("A0", net);
    net.SetMaxTraceLength(5, 3);
    net.SetMaxCrosstalk(0.2, 6);
    net.SetMaxStubLength(5, 3);
    net.SetMaxNumVias(3);
    net.SetSupplyVoltage(3.3, 6);
    net.AllowJumpers(0);
    net.SetPercentManhattan(120);
    CZuzOroriDBDiffPair pair;
    ASSERT_EQ(db.NewDiffPair(pair, 7, "D+", "D-"), zdb::kOk);
    CZuzOroriDBMatchedNet group;
    ASSERT_EQ(db.NewMatchedNet(group, 1, 5, 3, 0, 0, {"A0", "A1"}), zdb::kOk);
    CZuzOroriDBParallelRulesSameNet same;
    db.NewParallelRulesSameNet(same, 127000, 2540000, 3);
    CZuzOroriDBParallelRulesAdjacentNet adj;
    db.NewParallelRulesAdjacentNet(adj, 1000, 2000, 1);
    CZuzOroriDBDelayFormulaVariable var;
    db.NewDelayFormulaVariable(var, "A", "1.6in");
    db.SetDelayFormulaToleranceDelay(0.2, 9);
    db.SetDelayFormulaToleranceDistInUnits(12700);
    // Nets are given in name order, CLK before OLD. The cell in column 2 fits CLK's two pin
    // entries; OLD has no entries, so its column 4 has no pin count to exceed. OLD is also absent
    // from the net order, and such a row must survive the round trip too.
    ASSERT_EQ(db.SetFormulaEngineRows(
                  {{"CLK"},
                   {{"CLK", {"S:\\U1\\-\\3\\", "L:\\R1\\-\\1\\"}, {{2, "@U1-3+0.1ns"}}},
                    {"OLD", {}, {{4, "1ns"}}}}}),
              zdb::kOk);
    const std::string path = dir.File("ZuzOroriDB.npr");
    ASSERT_EQ(db.Save(path.c_str()), zdb::kOk) << db.GetLastErrorText();
    const std::string before = Dump(db);

    CZuzOroriDB loaded;
    ASSERT_EQ(loaded.Load(path.c_str(), 0), zdb::kOk) << loaded.GetLastErrorText();
    EXPECT_EQ(Dump(loaded), before);
    EXPECT_EQ(loaded.GetPath(), path);
    EXPECT_EQ(CountTempFilesBeside(path), 0);

    // Edits stay in memory until Save, which with no name writes the file it
    // came from.
    const std::string saved = Bytes(path);
    // This points `net` at `loaded`; until here it referred to `db`, and the edit below would have
    // gone there.
    loaded.GetNetByPCBNetName("A1", net);
    net.SetMaxNumVias(9);
    EXPECT_EQ(Bytes(path), saved);
    ASSERT_EQ(loaded.Save(), zdb::kOk);
    CZuzOroriDB again;
    ASSERT_EQ(again.Load(path.c_str(), 1), zdb::kOk);
    // The first comparison shows that the file holds the edit. The second shows that the edit
    // alters the dump at all, without which the first would prove nothing about it.
    EXPECT_EQ(Dump(again), Dump(loaded));
    EXPECT_NE(Dump(again), before);
}

TEST(NetDbFile, WindowsStylePathsWork) {
    TempDir dir;
    const std::string path = SaveSmallDesign(dir);
    std::string windows = path;
    // Each separator is turned, the leading one included. To a POSIX system a backslash is an
    // ordinary character in a name, so the file is found only if Load converts the path, and the
    // Save without a name depends on the same conversion.
    for (char& c : windows) {
        if (c == '/') {
            c = '\\';
        }
    }
    CZuzOroriDB db;
    EXPECT_EQ(db.Load(windows.c_str(), 0), zdb::kOk) << db.GetLastErrorText();
    EXPECT_EQ(db.Save(), zdb::kOk) << db.GetLastErrorText();
}

TEST(NetDbFile, MissingAndUnreadableFiles) {
    TempDir dir;
    CZuzOroriDB db;
    EXPECT_EQ(db.Load(dir.File("nothing.npr").c_str(), 0), zdb::kFileNotFound);
    EXPECT_NE(db.GetLastErrorText().find("nothing.npr"), std::string::npos);
    // A missing parent folder counts as a missing file, and so does the empty name below. A folder
    // given as the file does exist, so it is unreadable instead.
    EXPECT_EQ(db.Load(dir.File("no/such/folder.npr").c_str(), 0), zdb::kFileNotFound);
    EXPECT_EQ(db.Load(dir.Path().c_str(), 0), zdb::kFileUnreadable) << "a folder";
    EXPECT_EQ(db.Load("", 0), zdb::kFileNotFound);
    const std::string path = SaveSmallDesign(dir);
    if (::geteuid() != 0) { // root reads everything: the fault hook below stands in
        ::chmod(path.c_str(), 0);
        EXPECT_EQ(db.Load(path.c_str(), 0), zdb::kFileUnreadable);
        ::chmod(path.c_str(), 0600);
    }
    {
        // The mode is back to 0600 by now, so the hook alone causes this refusal, and it works for
        // root as well.
        ScopedFaultHook refuse([](platform::FileStep step, const std::string&) {
            return step == platform::FileStep::Read;
        });
        EXPECT_EQ(db.Load(path.c_str(), 0), zdb::kFileUnreadable);
    }
    EXPECT_FALSE(db.IsOpen());
}

TEST(NetDbFile, SavesThroughALinkAndRefusesAReadOnlyFile) {
    TempDir dir;
    const std::string real = SaveSmallDesign(dir, "real.npr");
    const std::string link = dir.File("ZuzOroriDB.npr");
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(link.c_str(), 0), zdb::kOk);
    CZuzOroriDBNet net;
    ASSERT_EQ(db.NewNet(net, "ADDED"), zdb::kOk);
    ASSERT_EQ(db.Save(), zdb::kOk) << db.GetLastErrorText();
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it and report the regular file.
    // Renaming a new file onto the link's own path would replace the link, so Save has to resolve
    // it first.
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
    CZuzOroriDB target;
    ASSERT_EQ(target.Load(real.c_str(), 1), zdb::kOk);
    EXPECT_EQ(target.GetNetByPCBNetName("ADDED", net), zdb::kOk) << "the target has the save";

    const std::string before = Bytes(real);
    // Replacing a file by rename needs write permission on the folder, not on the file, so the
    // rename alone would not stop at mode 0444. The database was loaded as writable, so kReadOnly
    // comes from the target's state here and not from the load flag.
    ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
    ASSERT_EQ(db.NewNet(net, "MORE"), zdb::kOk);
    EXPECT_EQ(db.Save(), zdb::kReadOnly);
    EXPECT_NE(db.GetLastErrorText().find("read-only"), std::string::npos) << db.GetLastErrorText();
    EXPECT_EQ(Bytes(real), before);
}

TEST(NetDbFile, BadFilesAreNotOurs) {
    TempDir dir;
    const std::string good = Bytes(SaveSmallDesign(dir, "good.npr"));
    // The fixed seed gives the same noise in each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::string random(good.size(), '\0');
    for (char& c : random) {
        c = static_cast<char>(rng());
    }
    // An SQLite file starts with a 100-byte header. Keeping it gets this file past the signature
    // check, so the refusal has to come from the pages behind it.
    std::string headerThenNoise = good.substr(0, 100) + random.substr(100);
    std::string damaged = good;
    // With 4096-byte pages this overwrites bytes 8 to 199 of page 2, file offsets 4104 to 4295.
    // The first 8 bytes, the length of a leaf page's header, stay, so the damage is left for the
    // integrity check to find. The size test keeps the loop inside the string.
    for (std::size_t i = 4096 + 8; i < 4096 + 200 && i < damaged.size(); ++i) {
        damaged[i] = static_cast<char>(0xA5);
    }

    // All cases end in the same status code, so `why` is what ties a refusal to the check meant to
    // make it. `make` runs inside the loop, under the trace with the case's name.
    struct Case {
        const char* name;
        std::function<std::string()> make; // returns the file's path
        const char* why;                   // part of the message
    } cases[] = {
        {"empty", [&] { return dir.Write("empty.npr", ""); }, "not an SQLite file"},
        {"truncated", [&] { return dir.Write("half.npr", good.substr(0, good.size() / 2)); },
         "disk image is malformed"},
        {"header only", [&] { return dir.Write("head.npr", good.substr(0, 100)); },
         "disk image is malformed"},
        {"random bytes", [&] { return dir.Write("random.npr", random); }, "not an SQLite file"},
        {"header then noise", [&] { return dir.Write("noise.npr", headerThenNoise); },
         "disk image is malformed"},
        {"damaged page", [&] { return dir.Write("damaged.npr", damaged); },
         "failed its integrity check"},
        {"text", [&] { return dir.Write("text.npr", std::string(200, 'x')); }, "not an SQLite"},
        {"other application",
         [&] {
             std::string p = dir.File("other.db");
             // This is a sound SQLite file that never sets an application_id.
             Patch(p, "CREATE TABLE t(a); INSERT INTO t VALUES(1);");
             return p;
         },
         "another application"},
        {"newer schema",
         [&] {
             std::string p = dir.Write("newer.npr", good);
             Patch(p, "PRAGMA user_version=3;");
             return p;
         },
         "schema version 3 is not known"},
        {"our id, no tables",
         [&] {
             std::string p = dir.File("bare.npr");
             // The right id and a known version get the file past both of those checks, so the
             // table check is reached.
             Patch(p, "PRAGMA application_id=" + std::to_string(zdbschema::kApplicationId) +
                          "; PRAGMA user_version=1; CREATE TABLE x(a);");
             return p;
         },
         "tables"},
        {"duplicate net name",
         [&] {
             std::string p = dir.Write("dup.npr", good);
             // Patch leaves the stored content checksum as it was, yet the message expected is
             // about the rows. The row rules therefore have to be checked before the checksum,
             // here and in the next two cases.
             Patch(p, "UPDATE nets SET name='A0' WHERE id=2;");
             return p;
         },
         "occurs twice"},
        {"pin of unknown net",
         [&] {
             std::string p = dir.Write("pin.npr", good);
             Patch(p, "UPDATE pins SET net_id=99 WHERE rowid=1;");
             return p;
         },
         "unknown net"},
        {"net in two pairs",
         [&] {
             std::string p = dir.Write("pairs.npr", good);
             // The pairs hold nets 1 and 2 and nets 2 and 3, so net 2 is in both. Each row is
             // valid alone; the clash shows only when the pairs are compared.
             Patch(p, "INSERT INTO diff_pairs VALUES(1,1,2); INSERT INTO diff_pairs "
                      "VALUES(2,2,3);");
             return p;
         },
         "two differential pairs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.make();
        const std::string before = Bytes(path);
        CZuzOroriDB db;
        EXPECT_EQ(db.Load(path.c_str(), 0), zdb::kInvalidDatabase) << db.GetLastErrorText();
        EXPECT_NE(db.GetLastErrorText().find(c.why), std::string::npos) << db.GetLastErrorText();
        EXPECT_FALSE(db.IsOpen());
        // Rows read before the failure must not remain: a closed database counts no nets.
        EXPECT_EQ(db.GetNetCount(), 0);
        EXPECT_EQ(Bytes(path), before) << "a failed load leaves the file alone";
    }
}

TEST(NetDbFile, ReadOnlyDatabaseRefusesSave) {
    TempDir dir;
    const std::string path = SaveSmallDesign(dir);
    const std::string before = Bytes(path);
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(path.c_str(), 1), zdb::kOk);
    EXPECT_TRUE(db.IsReadOnly());
    CZuzOroriDBNet net;
    db.GetNetByPCBNetName("A0", net);
    net.SetMaxNumVias(4); // edits stay in memory
    EXPECT_EQ(db.Save(), zdb::kReadOnly);
    EXPECT_FALSE(db.GetLastErrorText().empty());
    const std::string other = dir.File("Other.npr");
    // A new name does not help, because the refusal belongs to the open database and not to the
    // path.
    EXPECT_EQ(db.Save(other.c_str()), zdb::kReadOnly);
    EXPECT_FALSE(platform::FileExists(other));
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(CountTempFilesBeside(path), 0);
}

TEST(NetDbFile, SaveKeepsTheTargetsPermissions) {
    TempDir dir;
    const std::string path = SaveSmallDesign(dir);
    // Save puts a new file in the old one's place, so the mode has to be carried over. 0640
    // differs from the usual defaults for new files, 0600 and 0644, and would not come about by
    // chance.
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk);
    ASSERT_EQ(db.Save(), zdb::kOk);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permission bits, so 0100640 becomes 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(NetDbFile, InjectedFailuresLeaveTheOriginal) {
    using platform::FileStep;
    // These are the steps up to and including the rename, where a failure must leave the old file.
    // SyncFolder comes after the rename and has a different outcome, tested separately below.
    for (FileStep step :
         {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Close, FileStep::Rename}) {
        SCOPED_TRACE(platform::FileStepName(step));
        TempDir dir;
        const std::string path = SaveSmallDesign(dir);
        const std::string before = Bytes(path);
        CZuzOroriDB db;
        ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk);
        CZuzOroriDBNet net;
        db.GetNetByPCBNetName("A0", net);
        net.SetMaxNumVias(4);
        int calls = 0;
        {
            // The hook fails the chosen step and lets the others through. `calls` counts the hits,
            // so the check below proves that Save really reached that step.
            ScopedFaultHook hook([&](FileStep s, const std::string&) {
                calls += s == step;
                return s == step;
            });
            EXPECT_EQ(db.Save(), zdb::kWriteFailed);
        }
        EXPECT_GT(calls, 0);
        EXPECT_NE(db.GetLastErrorText().find("Could not"), std::string::npos)
            << db.GetLastErrorText();
        EXPECT_EQ(Bytes(path), before);
        EXPECT_EQ(CountTempFilesBeside(path), 0);
        // The open database is unharmed and saves once the fault is gone.
        EXPECT_EQ(db.Save(), zdb::kOk);
        CZuzOroriDB back;
        ASSERT_EQ(back.Load(path.c_str(), 1), zdb::kOk);
        EXPECT_EQ(Dump(back), Dump(db));
    }
}

TEST(NetDbFile, FolderSyncFailureAfterTheRenameIsReported) {
    TempDir dir;
    const std::string path = SaveSmallDesign(dir);
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk);
    CZuzOroriDBNet net;
    db.GetNetByPCBNetName("A0", net);
    net.SetMaxNumVias(4);
    {
        ScopedFaultHook hook([](platform::FileStep s, const std::string&) {
            return s == platform::FileStep::SyncFolder;
        });
        // kWriteFailed does not by itself mean that the old file is still there: at this step the
        // new content is already in place, and what failed is syncing the folder entry.
        EXPECT_EQ(db.Save(), zdb::kWriteFailed);
    }
    // The rename has happened: the file is the complete new database.
    CZuzOroriDB back;
    ASSERT_EQ(back.Load(path.c_str(), 1), zdb::kOk);
    EXPECT_EQ(Dump(back), Dump(db));
    EXPECT_EQ(CountTempFilesBeside(path), 0);
}

TEST(NetDbFile, FuzzSeedsAreValidDatabases) {
    for (const char* name : {"small.npr", "nets-only.npr"}) {
        const std::string path =
            testing_support::SourceDir() + "/fuzz/corpus/fuzz_netdb_load/" + name;
        CZuzOroriDB db;
        // The seeds are opened read-only because they are used in place in the source tree, not
        // copied to a temporary folder.
        EXPECT_EQ(db.Load(path.c_str(), 1), zdb::kOk) << db.GetLastErrorText();
    }
}

TEST(NetDbFile, LifecycleAndClosedDatabase) {
    TempDir dir;
    CZuzOroriDB db;
    CZuzOroriDBNet net;
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.GetNextNet(net, 1), zdb::kUnexpected);
    // With no database open, even a Save that names its file is refused.
    EXPECT_EQ(db.Save(dir.File("x.npr").c_str()), zdb::kUnexpected);
    EXPECT_EQ(db.NewDatabase(2), zdb::kInvalidArg);
    ASSERT_EQ(db.NewDatabase(1), zdb::kOk);
    EXPECT_EQ(db.Save(), zdb::kInvalidArg) << "a new database has no file yet";
    const std::string path = dir.File("New.npr");
    ASSERT_EQ(db.Save(path.c_str()), zdb::kOk);
    // The first named Save gives the database its path.
    EXPECT_EQ(db.GetPath(), path);

    // A failed Load leaves the object closed, even when it held a database.
    BuildSmallDesign(db);
    // The design was built after the save, so New.npr still holds the empty database. That is why
    // the count at the end is 0.
    EXPECT_EQ(db.Load(dir.Write("bad.npr", "nonsense").c_str(), 0), zdb::kInvalidDatabase);
    EXPECT_FALSE(db.IsOpen());
    ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk);
    // Starting from -1 shows that the getter wrote a value; the 1 is the argument of NewDatabase,
    // brought back through the file.
    int base = -1;
    db.GetZuzOroriDBBaseUnit(base);
    EXPECT_EQ(base, 1);
    EXPECT_EQ(db.GetNetCount(), 0);
}
