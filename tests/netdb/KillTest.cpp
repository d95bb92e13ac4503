// A writer killed at any point of Save leaves the old or the new database,
// complete and sound.
#include "NetDbFixture.h"

#include "platform/Files.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <optional>
#include <thread>

using namespace netdb_test;
using testing_support::TempDir;

namespace {

// The variant changes the class, pin numbers, formulas and via limit of each N net but not its
// name, so the two databases differ throughout and a mixture of them matches neither dump.
void BuildLarge(CZuzOroriDB& db, int nets, int variant) {
    BuildSmallDesign(db);
    CZuzOroriDBNet net;
    CZuzOroriDBPin pin;
    for (int i = 0; i < nets; ++i) {
        db.NewNet(net, "N" + std::to_string(i), variant ? "DDR" : "(Default)");
        for (int p = 0; p < 4; ++p) {
            net.NewPin(pin, "U" + std::to_string(i % 97), std::to_string(p + variant), "L", p, 0,
                       variant ? "@x+1ns" : "");
        }
        net.SetMaxNumVias(variant + i % 7);
    }
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            // Copied into the string before sqlite3_finalize, because the column text belongs to
            // the statement.
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    // SQLite usually hands back a connection even when opening fails, so both paths close it. The
    // statement has to be finalized first.
    sqlite3_close(db);
    return verdict;
}

void RemoveTempFilesBeside(const std::string& path) {
    const std::string folder = platform::DirName(path);
    const std::string base = platform::BaseName(path);
    if (DIR* d = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            // Anything whose name starts with the database's name goes, except the database
            // itself.
            if (n != base && n.compare(0, base.size(), base) == 0) {
                ::unlink((folder + n).c_str());
            }
        }
        ::closedir(d);
    }
}

struct KillPoint {
    std::optional<platform::FileStep> step; // kill itself on reaching this step
    std::chrono::microseconds delay{0};     // or be killed this long after starting Save
};

} // namespace

TEST(NetDbKill, KilledWriterLeavesTheOldOrTheNewDatabase) {
    TempDir dir;
    const std::string path = dir.File("ZuzOroriDB.npr");
    CZuzOroriDB oldDb, newDb;
    BuildLarge(oldDb, 800, 0);
    BuildLarge(newDb, 800, 1);
    ASSERT_EQ(oldDb.Save(path.c_str()), zdb::kOk);
    std::string oldBytes;
    ASSERT_TRUE(platform::ReadFile(path, oldBytes));
    const std::string oldDump = Dump(oldDb);
    const std::string newDump = Dump(newDb);

    // How long a Save takes here, so that the kills spread over all of it.
    auto longest = std::chrono::microseconds(0);
    const std::string scratch = dir.File("scratch.npr");
    for (int i = 0; i < 3; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        ASSERT_EQ(newDb.Save(scratch.c_str()), zdb::kOk);
        longest = std::max(longest, std::chrono::duration_cast<std::chrono::microseconds>(
                                        std::chrono::steady_clock::now() - t0));
    }

    std::vector<KillPoint> points;
    using platform::FileStep;
    for (FileStep step : {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Close,
                          FileStep::Rename, FileStep::SyncFolder}) {
        points.push_back({step, {}});
    }
    constexpr int kTimedKills = 60;
    for (int i = 0; i < kTimedKills; ++i) {
        // Delays run from 0 to 1.2 times the longest Save in equal steps, so the last ones leave
        // it time to finish. With longest at 5900 microseconds, i = 1 gives 120 and i = 59 gives
        // 7080. Multiplying before dividing keeps the rounding small.
        points.push_back({std::nullopt, longest * 12 * i / (10 * (kTimedKills - 1))});
    }
    ASSERT_GE(points.size(), 50u);

    int sawOld = 0, sawNew = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        SCOPED_TRACE("kill point " + std::to_string(k));
        // An earlier round may have left the new database here, so the old one is put back before
        // each fork.
        ASSERT_TRUE(platform::WriteFileAtomic(path, oldBytes));
        // The child sends one byte just before Save, so the delay counts from there and not from
        // the fork.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const KillPoint point = points[k];
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            // Set in the child only, so the parent's own WriteFileAtomic calls do not run into the
            // hook.
            if (point.step) {
                platform::SetFaultHook([step = *point.step](FileStep s, const std::string&) {
                    if (s == step) {
                        ::raise(SIGKILL);
                    }
                    return false;
                });
            }
            (void)!::write(ready[1], "r", 1);
            // A child that gets through Save ends with _exit, which runs no destructors or exit
            // handlers belonging to the test.
            newDb.Save(path.c_str());
            ::_exit(0);
        }
        ::close(ready[1]);
        // The parent has closed its write end, so the read returns at end of file if the child
        // dies before sending.
        char c = 0;
        (void)!::read(ready[0], &c, 1);
        ::close(ready[0]);
        if (!point.step) {
            // The child may have finished by the end of the sleep. It is not reaped until waitpid,
            // so its pid cannot have passed to another process.
            std::this_thread::sleep_for(point.delay);
            ::kill(pid, SIGKILL);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);

        CZuzOroriDB back;
        ASSERT_EQ(back.Load(path.c_str(), 1), zdb::kOk) << back.GetLastErrorText();
        EXPECT_EQ(IntegrityCheck(path), "ok");
        const std::string dump = Dump(back);
        EXPECT_TRUE(dump == oldDump || dump == newDump) << "a mix of old and new";
        sawOld += dump == oldDump;
        sawNew += dump == newDump;
        RemoveTempFilesBeside(path); // a killed writer cannot clean up
    }
    // Both outcomes must turn up; otherwise all kills fell on one side of the switch and the test
    // showed little.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("old %d new %d of %zu\n", sawOld, sawNew, points.size());
    RecordProperty("old", sawOld);
    RecordProperty("new", sawNew);
}
