// Load and Save of a 100,000-net design with 400,000 pins, next to the raw
// SQLite work on the same rows: plain SELECTs, and one transaction of
// prepared INSERTs into a new file.
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBSchema.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Build names its nets NET0 to NET99999 from this count and BM_GetNetByName wraps at it, so every
// name looked up was created.
constexpr int kNets = 100000;
// Build indexes kTypes with the pin number, so a value above 4 needs more entries in that table.
constexpr int kPinsPerNet = 4;

std::string Folder() {
    // Created on the first call and shared by the benchmarks of this run. mkdtemp replaces the X's
    // in tmpl and returns a pointer into that local array, so the path is copied into a string
    // before the lambda ends. If it fails, the files go straight into /tmp.
    static const std::string folder = [] {
        char tmpl[] = "/tmp/bench_netdb.XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        return std::string(made ? made : "/tmp");
    }();
    return folder;
}

void Build(CZuzOroriDB& db) {
    db.NewDatabase(0);
    CZuzOroriDBNet net;
    CZuzOroriDBPin pin;
    static const char* kTypes[] = {"S", "L", "L", "T"};
    // Net 0 gets "(Default)", nets 1 and 2 get "DDR", and so on by threes. On each net pin 1 is
    // the "S" pin with from 0 and no formula; pins 2 to 4 each name the pin before them as from,
    // so p = 3 gives type "T", order 4, from 3.
    for (int i = 0; i < kNets; ++i) {
        db.NewNet(net, "NET" + std::to_string(i), i % 3 == 0 ? "(Default)" : "DDR");
        for (int p = 0; p < kPinsPerNet; ++p) {
            net.NewPin(pin, "U" + std::to_string(i % 977), std::to_string(p + 1), kTypes[p], p + 1,
                       p, p == 0 ? "" : "@prev+0.1ns");
        }
        // One net in five carries limits, 20,000 in all.
        if (i % 5 == 0) {
            net.SetMaxTraceLength(10, 3);
            net.SetMaxDelay(1.5e-9, 9);
        }
    }
}

const std::string& DesignFile() {
    // Built and saved once, on the first call. The benchmarks call this ahead of their timed
    // loops, so the set-up stays out of the figures. A failed save aborts the run, as there would
    // be no input to measure.
    static const std::string path = [] {
        CZuzOroriDB db;
        Build(db);
        std::string p = Folder() + "/ZuzOroriDB.npr";
        if (db.Save(p.c_str()) != zdb::kOk) {
            std::fprintf(stderr, "setup: %s\n", db.GetLastErrorText().c_str());
            std::abort();
        }
        return p;
    }();
    return path;
}

void BM_Load(benchmark::State& state) {
    const std::string& path = DesignFile();
    for (auto _ : state) {
        CZuzOroriDB db;
        if (db.Load(path.c_str(), 1) != zdb::kOk) {
            state.SkipWithError(db.GetLastErrorText().c_str());
            break;
        }
        benchmark::DoNotOptimize(db.GetNetCount());
    }
}

// Steps through every net and pin row and touches each column.
void BM_RawSelect(benchmark::State& state) {
    const std::string& path = DesignFile();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
        // One read transaction spans both SELECTs, so SQLite does not start and end one for each.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        long long sum = 0;
        for (const char* sql : {zdbschema::kSelectNets, zdbschema::kSelectPins}) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            const int cols = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < cols; ++c) {
                    // The type is asked before the value is read, because a converting read can
                    // change what SQLite reports. Columns other than text are read as integers:
                    // NULL adds 0 and a real such as 0.7 is cut to 0. The sum only keeps the reads
                    // from being optimized away.
                    if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                        sum += sqlite3_column_bytes(st, c);
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                    } else {
                        sum += sqlite3_column_int64(st, c);
                    }
                }
            }
            // sqlite3_close refuses to close a connection that still has unfinalized statements.
            sqlite3_finalize(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Save(benchmark::State& state) {
    CZuzOroriDB db;
    if (db.Load(DesignFile().c_str(), 0) != zdb::kOk) {
        state.SkipWithError("load failed");
        return;
    }
    // A separate file, so that the design the other benchmarks load is left as it was.
    const std::string target = Folder() + "/Saved.npr";
    for (auto _ : state) {
        if (db.Save(target.c_str()) != zdb::kOk) {
            state.SkipWithError(db.GetLastErrorText().c_str());
            break;
        }
    }
}

// The rows Save writes, taken out of the database beforehand so that the raw
// figure is SQLite's work alone.
struct RawNet {
    long id;
    std::string name, cls;
    int orderType, ordered, lengthUnit, delayUnit;
    std::int32_t length;
    double delay;
};
struct RawPin {
    long netId;
    std::string ref, num, type, formula;
    long order, from;
};

void Extract(CZuzOroriDB& source, std::vector<RawNet>& nets, std::vector<RawPin>& pins) {
    CZuzOroriDBNet rec;
    // The flag is 1 for the first call and 0 afterwards, which moves on from the net before; the
    // first result other than kOk ends the walk.
    for (int first = 1; source.GetNextNet(rec, first) == zdb::kOk; first = 0) {
        RawNet n{rec.GetId(),
                 rec.GetPCBNetName(),
                 rec.GetNetClass(),
                 static_cast<int>(rec.GetOrderType()),
                 rec.IsOrderTypeOrdered(),
                 0,
                 0,
                 0,
                 0.0};
        source.GetNetMaxTraceLength(n.id, n.length, n.lengthUnit);
        source.GetNetMaxDelay(n.id, n.delay, n.delayUnit);
        nets.push_back(std::move(n));
        CZuzOroriDBPin p;
        // One record serves all pins of the net: netId is set once, GetNextPin fills in the rest,
        // and push_back stores a copy.
        RawPin r{rec.GetId(), {}, {}, {}, {}, 0, 0};
        for (int fp = 1;
             rec.GetNextPin(p, r.ref, r.num, r.type, r.order, r.from, r.formula, fp) == 0; fp = 0) {
            pins.push_back(r);
        }
    }
}

void BindText(sqlite3_stmt* st, int col, const std::string& s) {
    // SQLITE_STATIC makes SQLite keep the pointer instead of copying, so the string must stay
    // alive and unchanged until the statement has run. The rows in nets and pins do, as neither
    // vector changes after Extract. An empty string is bound as empty text, not NULL.
    sqlite3_bind_text(st, col, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
}

void BM_RawInsert(benchmark::State& state) {
    CZuzOroriDB source;
    if (source.Load(DesignFile().c_str(), 1) != zdb::kOk) {
        state.SkipWithError("load failed");
        return;
    }
    std::vector<RawNet> nets;
    std::vector<RawPin> pins;
    Extract(source, nets, pins);
    const std::string target = Folder() + "/Raw.npr";
    for (auto _ : state) {
        ::unlink(target.c_str());
        sqlite3* db = nullptr;
        sqlite3_open(target.c_str(), &db);
        // The tables must exist before the INSERTs are prepared, since preparing against a missing
        // table fails.
        sqlite3_exec(db, zdbschema::kCreateTables, nullptr, nullptr, nullptr);
        // Without this each of the 500,000 INSERTs would be a transaction of its own, with its own
        // commit to disk.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* net = nullptr;
        sqlite3_stmt* pin = nullptr;
        sqlite3_prepare_v2(db, zdbschema::kInsertNet, -1, &net, nullptr);
        sqlite3_prepare_v2(db, zdbschema::kInsertPin, -1, &pin, nullptr);
        for (const RawNet& n : nets) {
            sqlite3_bind_int64(net, 1, n.id);
            BindText(net, 2, n.name);
            BindText(net, 3, n.cls);
            sqlite3_bind_int(net, 4, n.orderType);
            sqlite3_bind_int(net, 5, n.ordered);
            sqlite3_bind_int64(net, 6, n.length);
            sqlite3_bind_int(net, 7, n.lengthUnit);
            sqlite3_bind_double(net, 8, n.delay);
            sqlite3_bind_int(net, 9, n.delayUnit);
            // RawNet holds nothing for these ten parameters; unbound they would be NULL.
            for (int c = 10; c <= 19; ++c) {
                sqlite3_bind_int(net, c, 0);
            }
            sqlite3_step(net);
            // A statement must be reset before new values can be bound to it for the next row.
            sqlite3_reset(net);
        }
        for (const RawPin& p : pins) {
            sqlite3_bind_int64(pin, 1, p.netId);
            BindText(pin, 2, p.ref);
            BindText(pin, 3, p.num);
            BindText(pin, 4, p.type);
            sqlite3_bind_int64(pin, 5, p.order);
            sqlite3_bind_int64(pin, 6, p.from);
            BindText(pin, 7, p.formula);
            sqlite3_step(pin);
            sqlite3_reset(pin);
        }
        sqlite3_finalize(net);
        sqlite3_finalize(pin);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

// A page looks nets up by name once per row: each look-up must not depend on
// the number of nets.
void BM_GetNetByName(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // statics load the design only once.
    static CZuzOroriDB db;
    static const bool loaded = db.Load(DesignFile().c_str(), 1) == zdb::kOk;
    if (!loaded) {
        state.SkipWithError("load failed");
        return;
    }
    CZuzOroriDBNet net;
    long i = 0;
    for (auto _ : state) {
        const std::string name = "NET" + std::to_string(i++ % kNets);
        benchmark::DoNotOptimize(db.GetNetByPCBNetName(name, net));
        benchmark::DoNotOptimize(net.GetPinCount());
    }
}

// Each round of these four handles the whole design, so two seconds are asked for to average over
// more rounds.
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawSelect)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_GetNetByName);

} // namespace
