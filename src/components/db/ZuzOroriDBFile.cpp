// Reading and writing "ZuzOroriDB.npr". Load reads the file's bytes once and
// queries them through an in-memory SQLite connection, so the file is closed
// before any row is decoded. Save builds the new database in memory, closes
// that connection and hands the serialized bytes to the atomic file writer:
// the target is always the old or the new database.
#include "components/db/SqliteHandles.h"
#include "components/db/ZuzOroriDBChecksum.h"
#include "components/db/ZuzOroriDBData.h"
#include "components/db/ZuzOroriDBSchema.h"
#include "components/db/ZuzOroriDBStatus.h"
#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

// The length is passed because the literal holds a NUL: built from the pointer alone, the view
// would stop after 15 characters and leave the header's sixteenth byte, the NUL, uncompared.
constexpr std::string_view kSqliteMagic("SQLite format 3\0", 16);

// A status for an SQLite failure while reading: damage makes the file not
// ours; running out of memory is the loader's failure.
long ReadFailure(int rc) {
    // A missing table, a corrupt page and a statement that yields no row thus end in the same
    // status; the callers' message tells them apart.
    return rc == SQLITE_NOMEM ? zdb::kLoaderFailed : zdb::kInvalidDatabase;
}

// Reads one database into `data`. Run checks the header and then walks the tables, and the rows
// pass through Each, which hashes them before a callback checks and stores them. An object serves
// for one run, and `data` has to arrive empty: net ids are checked against the number of nets
// already held, and the checksum only accumulates. After a failure `data` keeps whatever was read
// up to that point, so the caller has to discard it.
class CReader {
public:
    // `formulasOnly`: only what a host's formula engine needs (settings,
    // variables, the engine's rows) is read, unchecked by SQLite's integrity
    // check and the checksum, which the dialog's own Load then applies.
    CReader(sqlite3* db, ZdbData& data, std::string& error, bool formulasOnly = false)
        : m_db(db), m_data(data), m_error(error), m_formulasOnly(formulasOnly) {}

    // The header is checked before the transaction starts, since nothing in the tables can be
    // interpreted until the application id and schema version are known.
    long Run() {
        if (long st = CheckHeader(); st != zdb::kOk) {
            return st;
        }
        // One transaction spans all the SELECTs that follow; without it each of them would open
        // and close a read transaction of its own.
        if (sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            return Fail(ReadFailure(sqlite3_errcode(m_db)), sqlite3_errmsg(m_db));
        }
        long st = ReadAll();
        // This only ends the read transaction, so its result is not consulted and the status of
        // ReadAll is what the caller gets, whether good or bad.
        sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        return st;
    }

private:
    // Stores the reason and hands the status back, so that a caller can fail in a single return
    // statement. m_error is written only here and stays untouched when the load succeeds.
    long Fail(long status, const std::string& why) {
        m_error = why;
        return status;
    }
    long Invalid(const std::string& why) { return Fail(zdb::kInvalidDatabase, why); }

    // Takes the first column of the first row. A query that yields no row is a failure too,
    // because SQLITE_DONE is not SQLITE_ROW; in that case `value` keeps what the caller put in it.
    long SingleInt(const char* sql, std::int64_t& value) {
        CSqliteStatement st(m_db, sql);
        if (!st.Ok()) {
            return Fail(ReadFailure(st.PrepareStatus()), sqlite3_errmsg(m_db));
        }
        int rc = st.Step();
        if (rc != SQLITE_ROW) {
            return Fail(ReadFailure(rc), sqlite3_errmsg(m_db));
        }
        value = st.Int(0);
        return zdb::kOk;
    }

    // The checks run from the cheap to the costly one. The application id comes before the
    // version, because a version number of another application's file says nothing about our
    // schema.
    long CheckHeader() {
        std::int64_t appId = 0, version = 0;
        if (long st = SingleInt("PRAGMA application_id", appId); st != zdb::kOk) {
            return st;
        }
        if (appId != zdbschema::kApplicationId) {
            return Invalid("The file is an SQLite database of another application.");
        }
        if (long st = SingleInt("PRAGMA user_version", version); st != zdb::kOk) {
            return st;
        }
        if (version < zdbschema::kOldestSchemaVersion || version > zdbschema::kSchemaVersion) {
            return Invalid("The file's schema version " + std::to_string(version) +
                           " is not known (this program reads versions " +
                           std::to_string(zdbschema::kOldestSchemaVersion) + " to " +
                           std::to_string(zdbschema::kSchemaVersion) + ").");
        }
        // Has to be set before the early return below: ReadAll and ReadFormulaData choose their
        // path by it in a formulas-only load as well. The range check above makes the narrowing
        // lossless.
        m_version = static_cast<int>(version);
        if (m_formulasOnly) {
            return zdb::kOk;
        }
        // quick_check verifies every page and record of the tables; the
        // schema carries no indexes, so it misses nothing integrity_check sees.
        CSqliteStatement check(m_db, "PRAGMA quick_check(1)");
        if (!check.Ok()) {
            return Fail(ReadFailure(check.PrepareStatus()), sqlite3_errmsg(m_db));
        }
        int rc = check.Step();
        if (rc != SQLITE_ROW) {
            return Fail(ReadFailure(rc), sqlite3_errmsg(m_db));
        }
        // SQLite answers with the single row "ok" when it finds nothing wrong, and otherwise with
        // a description of the problem. The argument 1 stops it at the first problem, so one row
        // is enough.
        if (std::string verdict = check.Text(0); verdict != "ok") {
            return Invalid("The database failed its integrity check: " + verdict);
        }
        return zdb::kOk;
    }

    // For statements that do not fit the file, such as one naming a table or column it lacks. The
    // status still goes through ReadFailure, so running out of memory while preparing is not
    // reported as a wrong file.
    long NotOurTables(int status, const std::string& why) {
        return Fail(ReadFailure(status),
                    "The file's tables are not those of a net-properties database: " + why);
    }

    // Runs `sql`, which selects every column of `table` in table order, and
    // calls `row` for each result row after adding its values to the table's
    // checksum; `row` returns an empty string to go on or the reason the file
    // is not valid.
    template <class Row> long Each(zdbchecksum::Table table, const char* sql, Row row) {
        CSqliteStatement st(m_db, sql);
        if (!st.Ok()) {
            return NotOurTables(st.PrepareStatus(), sqlite3_errmsg(m_db));
        }
        const std::string_view kinds = zdbchecksum::kColumnKinds[table];
        // HashRow reads as many columns as the kinds string has letters, so the two counts must
        // agree before the first row. SQLITE_ERROR is passed because no SQLite call failed here;
        // it maps to the invalid-database status.
        if (st.ColumnCount() != static_cast<int>(kinds.size())) {
            return NotOurTables(SQLITE_ERROR, "a table has other columns.");
        }
        zdbchecksum::CHash& hash = m_sum.Of(table);
        for (;;) {
            int rc = st.Step();
            if (rc == SQLITE_DONE) {
                return zdb::kOk;
            }
            if (rc != SQLITE_ROW) {
                return Fail(ReadFailure(rc), sqlite3_errmsg(m_db));
            }
            // The row is hashed before the callback sees it, so rows that a callback drops, such
            // as an empty differential pair, still count. The checksum describes what the file
            // stores, not what is kept in memory.
            zdbchecksum::HashRow(st, kinds, hash);
            // The first reason given ends the reading of the table; later rows are neither hashed
            // nor checked.
            if (std::string why = row(st); !why.empty()) {
                return Invalid(why);
            }
        }
    }

    static bool IsDesignUnit(std::int64_t u) { return u >= 0 && u <= 4; }

    // Settings come first in any load. The nets must precede the pins, pairs and groups, which
    // look their nets up by id, and the formula data comes last because the checksum comparison at
    // its end needs all the other tables hashed.
    long ReadAll() {
        int settingsRows = 0;
        long st = Each(zdbchecksum::kSettings,
                       "SELECT base_unit,tolerance_time,tolerance_time_unit,tolerance_distance "
                       "FROM settings",
                       [&](CSqliteStatement& s) -> std::string {
                           // The counter lives outside the lambda, so a second row is refused here
                           // while an empty table shows up only after the loop as a count of 0.
                           if (++settingsRows > 1) {
                               return "The settings table has more than one row.";
                           }
                           std::int64_t base = s.Int(0);
                           if (base != 0 && base != 1) {
                               return "Unknown base unit " + std::to_string(base) + ".";
                           }
                           m_data.baseUnit = static_cast<int>(base);
                           m_data.toleranceTime = s.Real(1);
                           m_data.toleranceTimeUnit = static_cast<int>(s.Int(2));
                           m_data.toleranceDistance = static_cast<std::int32_t>(s.Int(3));
                           return {};
                       });
        if (st != zdb::kOk) {
            return st;
        }
        if (settingsRows != 1) {
            return Invalid("The settings table is empty.");
        }
        // Version 1 gives the engine's pin entries from the nets' pins.
        if (m_formulasOnly && m_version >= 2) {
            // In this case the nets, pins, pairs, groups and rules of `data` stay empty; only the
            // settings, the variables and the engine's rows are filled.
            return ReadFormulaData();
        }
        // The chain stops at the first step that fails, and `st` then holds that step's status.
        // ReadPins, ReadPairs and ReadGroups work on the vector ReadNets filled; the rules depend
        // on none of the others.
        if ((st = ReadNets()) != zdb::kOk || (st = ReadPins()) != zdb::kOk ||
            (st = ReadPairs()) != zdb::kOk || (st = ReadGroups()) != zdb::kOk ||
            (st = ReadRules()) != zdb::kOk) {
            return st;
        }
        return ReadFormulaData();
    }

    long ReadNets() {
        // max(id) is a look-up at the end of the rowid tree, not a scan.
        std::int64_t highest = 0;
        // coalesce turns the NULL that max gives for an empty table into 0, which then reserves
        // nothing.
        if (long st = SingleInt("SELECT coalesce(max(id),0) FROM nets", highest); st != zdb::kOk) {
            return st;
        }
        // The highest id is a claim of the file, not yet a count of rows: a single row with a huge
        // id would otherwise ask for a huge allocation. Above 16777216 the containers simply grow
        // as rows arrive, and a gap in the numbering is refused row by row below.
        if (highest > 0 && highest <= (1 << 24)) {
            m_data.nets.reserve(static_cast<std::size_t>(highest));
            m_data.idByName.reserve(static_cast<std::size_t>(highest));
        }
        return Each(zdbchecksum::kNets, zdbschema::kSelectNets,
                    [&](CSqliteStatement& s) -> std::string {
                        // A net's id is its index plus 1, and ZdbData::Net relies on that. With
                        // the ids 1, 2, 4 the third row finds two nets stored, expects 3 and is
                        // refused. The rows must therefore come in ascending id.
                        const long expected = static_cast<long>(m_data.nets.size()) + 1;
                        if (s.Int(0) != expected) {
                            return "Net ids are not numbered 1, 2, ... (found " +
                                   std::to_string(s.Int(0)) + ").";
                        }
                        ZdbNet n;
                        n.name = s.Text(1);
                        if (n.name.empty()) {
                            return "Net " + std::to_string(expected) + " has no name.";
                        }
                        n.className = s.Text(2);
                        std::int64_t orderType = s.Int(3);
                        // The range is tested on the 64-bit value before the cast, so that no
                        // value outside 0 to 2 becomes a ZdbOrderType.
                        if (orderType < 0 || orderType > 2) {
                            return "Net '" + n.name + "' has an unknown order type.";
                        }
                        n.orderType = static_cast<ZdbOrderType>(orderType);
                        n.ordered = s.Int(4) != 0;
                        n.maxLength = static_cast<std::int32_t>(s.Int(5));
                        n.maxLengthUnit = static_cast<int>(s.Int(6));
                        n.maxDelay = s.Real(7);
                        n.maxDelayUnit = static_cast<int>(s.Int(8));
                        n.percentManhattan = s.Real(9);
                        n.maxCrosstalk = s.Real(10);
                        n.crosstalkNotation = static_cast<int>(s.Int(11));
                        n.parallelFactor = s.Real(12);
                        n.maxStub = static_cast<std::int32_t>(s.Int(13));
                        n.maxStubUnit = static_cast<int>(s.Int(14));
                        n.maxVias = static_cast<long>(s.Int(15));
                        n.supplyVoltage = s.Real(16);
                        n.supplyNotation = static_cast<int>(s.Int(17));
                        n.jumpers = s.Int(18) != 0;
                        if (!IsDesignUnit(n.maxLengthUnit) || !IsDesignUnit(n.maxStubUnit)) {
                            return "Net '" + n.name + "' has an unknown length unit.";
                        }
                        // This has to happen before the push_back moves the name out of `n`. The
                        // id recorded is the one the net gets by being appended next, and emplace
                        // reports a name that is already present instead of replacing its id.
                        if (!m_data.idByName.emplace(n.name, expected).second) {
                            return "The net name '" + n.name + "' occurs twice.";
                        }
                        m_data.nets.push_back(std::move(n));
                        return {};
                    });
    }

    // Pins are appended to their net in the order the rows arrive, and nothing sorts them later. A
    // net id outside 1 to the number of nets gives a null pointer and refuses the file.
    long ReadPins() {
        return Each(
            zdbchecksum::kPins, zdbschema::kSelectPins, [&](CSqliteStatement& s) -> std::string {
                ZdbNet* net = m_data.Net(static_cast<long>(s.Int(0)));
                if (net == nullptr) {
                    return "A pin belongs to the unknown net " + std::to_string(s.Int(0)) + ".";
                }
                // The formula is the last column of the table but the fourth field of ZdbPin,
                // hence column 6 ahead of 4 and 5.
                net->pins.push_back(ZdbPin{s.Text(1), s.Text(2), s.Text(3), s.Text(6),
                                           static_cast<long>(s.Int(4)),
                                           static_cast<long>(s.Int(5))});
                return {};
            });
    }

    // A member net id of a pair or group: 0 (pairs only) or a known net.
    std::string Member(std::int64_t id, long number, bool pair) {
        // Only a pair may have an empty slot. For a group the id 0 goes on to the look-up, which
        // finds no net, and the file is refused.
        if (id == 0 && pair) {
            return {};
        }
        ZdbNet* net = m_data.Net(static_cast<long>(id));
        const char* what = pair ? "Differential pair " : "Matched group ";
        if (net == nullptr) {
            return what + std::to_string(number) + " names the unknown net " + std::to_string(id) +
                   ".";
        }
        // The reference points into the net itself, so setting it both records the membership and
        // marks the net as taken. If pair 1 holds the nets 3 and 5 and pair 2 the nets 5 and 7,
        // net 5 already carries 1 when pair 2 is read, and the file is refused. A pair naming the
        // same net twice fails in the same way. This needs numbers above 0, which ReadPairs and
        // ReadGroups enforce.
        long& slot = pair ? net->pairNumber : net->groupNumber;
        if (slot != 0) {
            return "Net '" + net->name + "' belongs to two " +
                   (pair ? "differential pairs." : "matched groups.");
        }
        slot = number;
        return {};
    }

    long ReadPairs() {
        return Each(
            zdbchecksum::kDiffPairs, "SELECT number,net1,net2 FROM diff_pairs ORDER BY number",
            [&](CSqliteStatement& s) -> std::string {
                long number = static_cast<long>(s.Int(0));
                ZdbPair p{static_cast<long>(s.Int(1)), static_cast<long>(s.Int(2))};
                // The number 0 in ZdbNet::pairNumber means that the net is in no pair, so a pair
                // numbered 0 could not be told from none.
                if (number <= 0) {
                    return "A differential pair has the number " + std::to_string(number) + ".";
                }
                if (p.net1 == 0 && p.net2 == 0) {
                    return {}; // an empty pair means nothing; drop it
                }
                // A pair with one empty slot is kept: for the nets 6 and 0, only net 6 is marked
                // with the pair's number.
                for (std::int64_t id : {p.net1, p.net2}) {
                    if (std::string why = Member(id, number, true); !why.empty()) {
                        return why;
                    }
                }
                m_data.pairs.emplace(number, p);
                return {};
            });
    }

    // The groups are read before their members, so that a member row can be checked against the
    // groups that exist. ReadNets must have run, since the members are marked on the nets.
    long ReadGroups() {
        long st =
            Each(zdbchecksum::kMatchedGroups,
                 "SELECT number,length_tolerance,length_unit,delay_tolerance,delay_unit "
                 "FROM matched_groups ORDER BY number",
                 [&](CSqliteStatement& s) -> std::string {
                     long number = static_cast<long>(s.Int(0));
                     // As with pairs, 0 is the mark of a net without a group.
                     if (number <= 0) {
                         return "A matched group has the number " + std::to_string(number) + ".";
                     }
                     ZdbGroup g;
                     g.lengthTolerance = s.Real(1);
                     g.lengthUnit = static_cast<int>(s.Int(2));
                     g.delayTolerance = s.Real(3);
                     g.delayUnit = static_cast<int>(s.Int(4));
                     m_data.groups.emplace(number, std::move(g));
                     return {};
                 });
        if (st != zdb::kOk) {
            return st;
        }
        st = Each(zdbchecksum::kMatchedMembers,
                  "SELECT number,net_id FROM matched_members ORDER BY rowid",
                  [&](CSqliteStatement& s) -> std::string {
                      long number = static_cast<long>(s.Int(0));
                      auto it = m_data.groups.find(number);
                      if (it == m_data.groups.end()) {
                          return "A member of the unknown matched group " + std::to_string(number) +
                                 ".";
                      }
                      if (std::string why = Member(s.Int(1), number, false); !why.empty()) {
                          return why;
                      }
                      // The rows come by rowid, so the vector gets the members in the order in
                      // which they were inserted.
                      it->second.members.push_back(static_cast<long>(s.Int(1)));
                      return {};
                  });
        if (st != zdb::kOk) {
            return st;
        }
        // Which groups are empty is known only once all member rows are read. No net can carry the
        // number of a group erased here, because marking a net and adding it to the members go
        // together. The other groups keep their numbers.
        std::erase_if(m_data.groups, [](const auto& g) { return g.second.members.empty(); });
        return zdb::kOk;
    }

    // The table holds both kinds of rule, told apart by the layer column: 0 goes to the same-layer
    // list and 1 to the adjacent-layer list, each list keeping the file's order.
    long ReadRules() {
        return Each(zdbchecksum::kParallelRules,
                    "SELECT layer,gap,length,unit FROM parallel_rules ORDER BY rowid",
                    [&](CSqliteStatement& s) -> std::string {
                        CZuzOroriDBParallelRule r{static_cast<std::int32_t>(s.Int(1)),
                                                  static_cast<std::int32_t>(s.Int(2)),
                                                  static_cast<int>(s.Int(3))};
                        switch (s.Int(0)) {
                        case 0:
                            m_data.sameLayerRules.push_back(r);
                            return {};
                        case 1:
                            m_data.adjacentLayerRules.push_back(r);
                            return {};
                        default:
                            return "A parallelism rule has an unknown layer kind.";
                        }
                    });
    }

    // The variables, the engine's rows, and the checksum over everything.
    long ReadFormulaData() {
        long st = Each(zdbchecksum::kVariables, "SELECT name,value FROM variables ORDER BY rowid",
                       [&](CSqliteStatement& s) -> std::string {
                           std::string name = s.Text(0);
                           // The empty name is tested first, and emplace leaves an existing
                           // variable unchanged and reports it, so a duplicate refuses the file
                           // instead of silently replacing a value.
                           if (name.empty() || !m_data.variables.emplace(name, s.Text(1)).second) {
                               return "A formula variable is unnamed or named twice.";
                           }
                           return {};
                       });
        if (st != zdb::kOk) {
            return st;
        }
        // A version-1 file returns here without a checksum comparison: the function called refuses
        // such a file if it contains the checksum table at all.
        if (m_version == 1) {
            return ReadVersion1Cells();
        }
        if ((st = ReadFormulaEngine()) != zdb::kOk) {
            return st;
        }
        // A formulas-only load of version 2 has not hashed the nets, pins, pairs, groups and
        // rules, so its sum could not match the stored one.
        return m_formulasOnly ? zdb::kOk : CheckChecksum();
    }

    // Version 1 kept the dialog's formula cells by net name and grid column,
    // the variables row under the name "". The variables have records of
    // their own; the cells of the nets become the engine's, each custom,
    // ordered net getting the pin entries its pins give (in the order of the
    // database, as the Net Order grid lists them at first).
    long ReadVersion1Cells() {
        std::int64_t newTables = 0;
        // Without this test a version-2 file whose user_version reads 1 would be taken for an old
        // one, and its content would be loaded without the checksum comparison.
        if (long st = SingleInt("SELECT count(*) FROM sqlite_master WHERE name IN "
                                "('content_checksum','fdb_net_order','fdb_pin_entries')",
                                newTables);
            st != zdb::kOk) {
            return st;
        }
        if (newTables != 0) {
            return Invalid("A version-1 file holds tables of a later version.");
        }
        struct CV1Cell {
            std::string net;
            long column;
            std::string text;
        };
        // The conversion collects two lists, cells and pin entries, sorts both by net name and
        // then merges them into one engine net per name.
        std::vector<CV1Cell> cells;
        long st = Each(
            zdbchecksum::kFormulaCells, "SELECT net,col,text FROM formula_cells ORDER BY rowid",
            [&](CSqliteStatement& s) -> std::string {
                std::string net = s.Text(0);
                const std::int64_t column = s.Int(1);
                std::string text = s.Text(2);
                // What the engine cannot hold was never a cell of it.
                if (!net.empty() && column >= 1 && column <= zdbformula::kMaxColumn &&
                    zdbformula::CheckText("", net).empty() &&
                    zdbformula::CheckText("", text).empty()) {
                    // The tests above let through only columns from 1 to kMaxColumn, so the
                    // narrowing to long keeps the value.
                    cells.push_back({std::move(net), static_cast<long>(column), std::move(text)});
                }
                return {};
            });
        if (st != zdb::kOk) {
            return st;
        }
        // A later cell of the same place replaced an earlier one.
        std::stable_sort(cells.begin(), cells.end(), [](const CV1Cell& a, const CV1Cell& b) {
            // The text is left out of the comparison on purpose of stability: cells of the same
            // place compare equal and keep their rowid order. The rows (A,2,x), (A,1,y), (A,2,z)
            // become (A,1,y), (A,2,x), (A,2,z), and the merge below lets z win.
            return a.net != b.net ? a.net < b.net : a.column < b.column;
        });
        CFormulaEngineRows& rows = m_data.formulaEngine;
        // Kept apart from rows.netOrder, because the two need different orders: the net order
        // follows the net ids, while the entries are sorted by name for the merge.
        std::vector<std::pair<std::string, std::vector<std::string>>> entries;
        for (const ZdbNet& net : m_data.nets) {
            if (net.orderType != ZdbOrderType::Force || !net.ordered ||
                !zdbformula::CheckText("", net.name).empty()) {
                continue;
            }
            std::vector<zdbformula::COrderedPin> pins;
            pins.reserve(net.pins.size());
            for (const ZdbPin& p : net.pins) {
                // The fields are matched by position here, and their order is not that of ZdbPin:
                // the type comes first.
                pins.push_back({p.type, p.ref, p.pin, p.order, p.fromOrder});
            }
            std::vector<std::string> pinEntries = zdbformula::PinEntries(pins);
            // A net with no entries, too many entries or one the engine cannot hold is skipped as
            // a whole. It joins neither the net order nor the entries, so the two keep naming the
            // same nets; its cells may still be taken over below.
            if (pinEntries.empty() ||
                pinEntries.size() > static_cast<std::size_t>(zdbformula::kMaxColumn) ||
                std::any_of(pinEntries.begin(), pinEntries.end(), [](const std::string& e) {
                    return !zdbformula::CheckText("", e).empty();
                })) {
                continue;
            }
            rows.netOrder.push_back(net.name);
            entries.emplace_back(net.name, std::move(pinEntries));
        }
        // ReadNets refused duplicate names, so no two entries compare equal and an unstable sort
        // is enough.
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        auto cell = cells.begin();
        auto entry = entries.begin();
        // A merge of two lists sorted by name. With entries for B and C and cells for A and B, the
        // rounds give A with its cells, B with entries and cells, then C with entries only. The
        // output is again in name order.
        while (cell != cells.end() || entry != entries.end()) {
            CFormulaEngineNet net;
            // On equal names the entry is taken, and the inner loop then adds the cells of that
            // name, so the net comes out once. The end tests come first because neither iterator
            // may be read at its end.
            if (entry != entries.end() && (cell == cells.end() || entry->first <= cell->net)) {
                net.name = entry->first;
                net.pinEntries = std::move(entry->second);
                ++entry;
            } else {
                // The name is copied, not moved, since the inner loop still compares cell->net
                // with it.
                net.name = cell->net;
            }
            // A net's pin columns are the ones that exist; a cell past them
            // had lost its pin.
            const long columns = net.pinEntries.empty() ? zdbformula::kMaxColumn
                                                        : static_cast<long>(net.pinEntries.size());
            // This consumes all cells of the net, including those it drops; a cell left behind
            // would start a second net of the same name in the next round.
            for (; cell != cells.end() && cell->net == net.name; ++cell) {
                // For a net with three pin entries a cell in column 5 is dropped, while a net
                // without entries keeps its cells up to kMaxColumn.
                if (cell->column > columns) {
                    continue;
                }
                // After the sort, cells of the same place are neighbours, so comparing with the
                // last stored cell finds every duplicate. Overwriting its text leaves the latest
                // one in force.
                if (!net.cells.empty() && net.cells.back().column == cell->column) {
                    net.cells.back().text = std::move(cell->text);
                } else {
                    net.cells.push_back({cell->column, std::move(cell->text)});
                }
            }
            if (!net.pinEntries.empty() || !net.cells.empty()) {
                rows.nets.push_back(std::move(net));
            }
        }
        // What was made here keeps the rules a saved file is read with.
        if (std::string why = zdbformula::CheckRows(rows); !why.empty()) {
            return Invalid(why);
        }
        return zdb::kOk;
    }

    // The engine's rows of version 2: the net order, each net's pin entries
    // and the cells that hold a text, nets in byte order of their names.
    long ReadFormulaEngine() {
        CFormulaEngineRows& rows = m_data.formulaEngine;
        long st = Each(zdbchecksum::kFormulaNetOrder,
                       "SELECT number,name FROM fdb_net_order ORDER BY number",
                       [&](CSqliteStatement& s) -> std::string {
                           // The position in the vector is the number minus 1, and nothing else
                           // keeps the number, so a gap or a repeat has to be refused here. The
                           // numbers 1, 3 fail on the second row, which should be 2.
                           if (s.Int(0) != static_cast<std::int64_t>(rows.netOrder.size()) + 1) {
                               return "The formula net order is not numbered 1, 2, ... (found " +
                                      std::to_string(s.Int(0)) + ").";
                           }
                           rows.netOrder.push_back(s.Text(1));
                           return {};
                       });
        if (st != zdb::kOk) {
            return st;
        }
        // Entries and cells are collected separately, each list holding one element per net in
        // rising name order, and are merged at the end. The order is demanded from the file rather
        // than produced by sorting.
        std::vector<CFormulaEngineNet> withEntries;
        st = Each(zdbchecksum::kFormulaPinEntries,
                  "SELECT net,position,entry FROM fdb_pin_entries ORDER BY rowid",
                  [&](CSqliteStatement& s) -> std::string {
                      std::string net = s.Text(0);
                      const std::int64_t position = s.Int(1);
                      if (withEntries.empty() || withEntries.back().name != net) {
                          // A name that differs from the last one must be greater. For the rows A,
                          // B, A the third finds B as the last name, B is not less than A, and the
                          // file is refused; a net's rows therefore stand together.
                          if (!withEntries.empty() && !(withEntries.back().name < net)) {
                              return "The pin entries of the formula net '" + net +
                                     "' are out of name order or split.";
                          }
                          withEntries.push_back({std::move(net), {}, {}});
                      }
                      // From here on the name is read from the stored net, because `net` may have
                      // been moved from.
                      CFormulaEngineNet& n = withEntries.back();
                      // The numbering starts again at 1 for each net, as a newly added net has no
                      // entries yet.
                      if (position != static_cast<std::int64_t>(n.pinEntries.size()) + 1) {
                          return "The pin entries of the formula net '" + n.name +
                                 "' are not numbered 1, 2, ...";
                      }
                      n.pinEntries.push_back(s.Text(2));
                      return {};
                  });
        if (st != zdb::kOk) {
            return st;
        }
        std::vector<CFormulaEngineNet> withCells;
        st = Each(
            zdbchecksum::kFormulaCells, "SELECT net,col,text FROM formula_cells ORDER BY rowid",
            [&](CSqliteStatement& s) -> std::string {
                std::string net = s.Text(0);
                if (withCells.empty() || withCells.back().name != net) {
                    if (!withCells.empty() && !(withCells.back().name < net)) {
                        return "The cells of the formula net '" + net +
                               "' are out of name order or split.";
                    }
                    withCells.push_back({std::move(net), {}, {}});
                }
                // The clamp keeps a column that is out of range out of range: where long has 32
                // bits, 4294967297 would narrow to the valid-looking 1, whereas it becomes
                // kMaxColumn + 1 here. The column is not judged at this point; the rows go through
                // CheckRows once they are merged.
                withCells.back().cells.push_back({static_cast<long>(std::clamp<std::int64_t>(
                                                      s.Int(1), -1, zdbformula::kMaxColumn + 1)),
                                                  s.Text(2)});
                return {};
            });
        if (st != zdb::kOk) {
            return st;
        }
        auto a = withEntries.begin();
        auto b = withCells.begin();
        while (a != withEntries.end() || b != withCells.end()) {
            // If the cells are used up, the loop condition guarantees that an entry remains, so
            // reading `a` is allowed. With entries for A and C and cells for B and C the result is
            // A, B and one C that has both.
            if (b == withCells.end() || (a != withEntries.end() && a->name < b->name)) {
                rows.nets.push_back(std::move(*a++));
            } else if (a == withEntries.end() || b->name < a->name) {
                rows.nets.push_back(std::move(*b++));
            } else {
                // Equal names mean one net found in both tables: the cells move into the element
                // that already has the entries, and both iterators advance, so the name is stored
                // once.
                a->cells = std::move(b->cells);
                rows.nets.push_back(std::move(*a++));
                ++b;
            }
        }
        if (std::string why = zdbformula::CheckRows(rows); !why.empty()) {
            return Invalid(why);
        }
        return zdb::kOk;
    }

    // The checksum table is not among the tables the checksum covers, so it is read with a plain
    // statement instead of Each. All the other tables must have been read in full before this is
    // called.
    long CheckChecksum() {
        int found = 0;
        std::string algorithm, value;
        CSqliteStatement st(m_db, "SELECT algorithm,value FROM content_checksum");
        if (!st.Ok()) {
            return NotOurTables(st.PrepareStatus(), sqlite3_errmsg(m_db));
        }
        // The loop goes on to the end even after a row is found, because the number of rows is
        // itself checked afterwards.
        for (int rc; (rc = st.Step()) != SQLITE_DONE;) {
            if (rc != SQLITE_ROW) {
                return Fail(ReadFailure(rc), sqlite3_errmsg(m_db));
            }
            ++found;
            algorithm = st.Text(0);
            value = st.Text(1);
        }
        if (found != 1) {
            return Invalid("The file holds " + std::to_string(found) +
                           " content checksums instead of one.");
        }
        // Tested before the value, so that a checksum made by another algorithm is reported as
        // unknown and not as damage.
        if (algorithm != zdbchecksum::kAlgorithm) {
            return Invalid("The file's content checksum is of the unknown kind '" + algorithm +
                           "'.");
        }
        // Both sides are compared as text: 16 lowercase hexadecimal digits with leading zeros. The
        // same number written in another way would not match.
        if (value != m_sum.Text()) {
            return Invalid("The content does not match its checksum: the file is damaged.");
        }
        return zdb::kOk;
    }

    sqlite3* m_db;
    ZdbData& m_data;
    std::string& m_error;
    bool m_formulasOnly;
    // Stays 0 until CheckHeader has accepted the version.
    int m_version = 0;
    // Fed by Each, one hash per table, so the order in which the tables are read does not affect
    // the result.
    zdbchecksum::CContentChecksum m_sum;
};

// An INSERT whose bound values also go into its table's checksum, as Load
// will read them back. Values are bound in column order; each row ends with
// Done.
class CInsert {
public:
    // The object keeps a reference into `sum`, which must outlive it. Since each table has its own
    // hash, inserts into different tables may be interleaved freely, but the rows of one table
    // must be inserted in the order in which Load reads them.
    CInsert(sqlite3* db, const char* sql, zdbchecksum::CContentChecksum& sum,
            zdbchecksum::Table table)
        : m_st(db, sql), m_hash(sum.Of(table)), m_kinds(zdbchecksum::kColumnKinds[table]) {}

    bool Ok() const { return m_st.Ok(); }
    void Bind(int i, std::int64_t v) {
        m_st.Bind(i, v);
        // Load reads a column of kind R as a double, so an integer bound to it has to be hashed as
        // one: 3 counts as 3.0. Hashed as an integer it would give a different sum and the saved
        // file would be refused.
        if (Kind(i) == 'R') {
            m_hash.Real(static_cast<double>(v));
        } else {
            m_hash.Int(v);
        }
    }
    // Without this overload an int argument would be ambiguous, as it converts equally well to a
    // 64-bit integer, a bool and a double.
    void Bind(int i, int v) { Bind(i, static_cast<std::int64_t>(v)); }
    void Bind(int i, bool v) { Bind(i, static_cast<std::int64_t>(v ? 1 : 0)); }
    void Bind(int i, double v) {
        m_st.Bind(i, v);
        // Kind may set m_badBind itself. The right side of the assignment is evaluated before the
        // left is read, so that setting is not lost. The value is hashed even when the kind is
        // wrong; Done then reports the failure.
        m_badBind |= Kind(i) != 'R';
        m_hash.Real(v);
    }
    // Text has to be passed as a std::string_view: a bare const char* would select the bool
    // overload, because a built-in conversion is preferred to one through a class.
    void Bind(int i, std::string_view v) {
        m_st.Bind(i, v);
        m_badBind |= Kind(i) != 'T';
        m_hash.Text(v);
    }
    // Inserts the row; false when SQLite refused it or the values were not
    // bound one per column in column order (the checksum would not match).
    bool Done() {
        // The step comes first, so a badly bound row may be in the table although false is
        // returned, and the caller has to give up the whole database. For the four columns of the
        // settings m_next must have reached 5; a smaller number means that a column was left out.
        const bool ok = m_st.Step() == SQLITE_DONE && !m_badBind &&
                        m_next == static_cast<int>(m_kinds.size()) + 1;
        // The statement is reset so that it can be bound and stepped again for the next row; the
        // result of the step has been taken by then.
        m_st.Reset();
        m_hash.EndRow();
        m_next = 1;
        return ok;
    }

private:
    // Called once per bound value, it also keeps the count. Binding column 2 first finds m_next at
    // 1 and marks the insert as bad.
    char Kind(int i) {
        m_badBind |= i != m_next;
        ++m_next;
        // An index outside the table gives '?', which equals neither R nor T, instead of reading
        // past the end of the string.
        return i >= 1 && i <= static_cast<int>(m_kinds.size()) ? m_kinds[i - 1] : '?';
    }

    CSqliteStatement m_st;
    zdbchecksum::CHash& m_hash;
    std::string_view m_kinds;
    // The column expected next, counted from 1 as SQLite counts its parameters.
    int m_next = 1;
    // Never cleared: after one wrong binding Done returns false for all later rows of this insert
    // too.
    bool m_badBind = false;
};

// Builds the database for Encode. The tables are filled through CInsert, which adds each value to
// m_sum, and the checksum row is written last from that sum. An object serves for one run, because
// the sum is never reset.
class CWriter {
public:
    CWriter(sqlite3* db, const ZdbData& data) : m_db(db), m_data(data) {}

    // Fills the empty in-memory database; returns false with the reason.
    bool Run(std::string& error) {
        // The version written is the current one whatever version the data was read from, so
        // saving the data of a version-1 file turns it into the newer form. Without a journal a
        // failed build cannot be rolled back; Encode then returns without serializing it.
        const std::string pragmas =
            "PRAGMA journal_mode=OFF;PRAGMA application_id=" +
            std::to_string(zdbschema::kApplicationId) +
            ";PRAGMA user_version=" + std::to_string(zdbschema::kSchemaVersion) + ";";
        if (!Exec(pragmas.c_str()) || !Exec(zdbschema::kCreateTables) || !Exec("BEGIN") ||
            !WriteAll() || !Exec("COMMIT")) {
            error = "Could not build the database: " + std::string(sqlite3_errmsg(m_db));
            return false;
        }
        return true;
    }

private:
    bool Exec(const char* sql) {
        return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    CInsert Insert(zdbchecksum::Table table, const char* sql) {
        return CInsert(m_db, sql, m_sum, table);
    }

    // Within a table the rows must go in as Load reads them, since the row order enters the hash.
    // The order of the tables matters only for the checksum, which WriteRest leaves until last.
    bool WriteAll() {
        const ZdbData& d = m_data;
        {
            // The statement names no columns, so the values have to follow the column order of the
            // table, the same order in which ReadAll selects them.
            CInsert st = Insert(zdbchecksum::kSettings, "INSERT INTO settings VALUES(?,?,?,?)");
            if (!st.Ok()) {
                return false;
            }
            st.Bind(1, d.baseUnit);
            st.Bind(2, d.toleranceTime);
            st.Bind(3, d.toleranceTimeUnit);
            st.Bind(4, static_cast<std::int64_t>(d.toleranceDistance));
            if (!st.Done()) {
                return false;
            }
        }
        // Both statements are prepared once and used in turn: a net, then its pins, then the next
        // net. Their hashes are separate, so this does not disturb the checksum.
        CInsert net = Insert(zdbchecksum::kNets, zdbschema::kInsertNet);
        CInsert pin = Insert(zdbchecksum::kPins, zdbschema::kInsertPin);
        if (!net.Ok() || !pin.Ok()) {
            return false;
        }
        for (std::size_t i = 0; i < d.nets.size(); ++i) {
            const ZdbNet& n = d.nets[i];
            // The index plus 1 gives nets[0] the id 1. Load demands this numbering without gaps,
            // and the pairs and groups refer to nets by it.
            const auto id = static_cast<std::int64_t>(i + 1);
            net.Bind(1, id);
            net.Bind(2, std::string_view(n.name));
            net.Bind(3, std::string_view(n.className));
            net.Bind(4, static_cast<int>(n.orderType));
            net.Bind(5, n.ordered);
            net.Bind(6, static_cast<std::int64_t>(n.maxLength));
            net.Bind(7, n.maxLengthUnit);
            net.Bind(8, n.maxDelay);
            net.Bind(9, n.maxDelayUnit);
            net.Bind(10, n.percentManhattan);
            net.Bind(11, n.maxCrosstalk);
            net.Bind(12, n.crosstalkNotation);
            net.Bind(13, n.parallelFactor);
            net.Bind(14, static_cast<std::int64_t>(n.maxStub));
            net.Bind(15, n.maxStubUnit);
            net.Bind(16, n.maxVias);
            net.Bind(17, n.supplyVoltage);
            net.Bind(18, n.supplyNotation);
            net.Bind(19, n.jumpers);
            if (!net.Done()) {
                return false;
            }
            // The pins are inserted net by net and in vector order, so their rowids rise with the
            // net id and preserve the order within a net.
            for (const ZdbPin& p : n.pins) {
                pin.Bind(1, id);
                pin.Bind(2, std::string_view(p.ref));
                pin.Bind(3, std::string_view(p.pin));
                pin.Bind(4, std::string_view(p.type));
                pin.Bind(5, p.order);
                pin.Bind(6, p.fromOrder);
                pin.Bind(7, std::string_view(p.formula));
                if (!pin.Done()) {
                    return false;
                }
            }
        }
        return WritePairsAndGroups() && WriteRest();
    }

    bool WritePairsAndGroups() {
        CInsert pair = Insert(zdbchecksum::kDiffPairs, "INSERT INTO diff_pairs VALUES(?,?,?)");
        CInsert group =
            Insert(zdbchecksum::kMatchedGroups, "INSERT INTO matched_groups VALUES(?,?,?,?,?)");
        CInsert member =
            Insert(zdbchecksum::kMatchedMembers, "INSERT INTO matched_members VALUES(?,?)");
        if (!pair.Ok() || !group.Ok() || !member.Ok()) {
            return false;
        }
        // The map iterates by rising number, which is the order in which ReadPairs selects the
        // rows; the hash of the table depends on that agreement.
        for (const auto& [number, p] : m_data.pairs) {
            pair.Bind(1, number);
            pair.Bind(2, p.net1);
            pair.Bind(3, p.net2);
            if (!pair.Done()) {
                return false;
            }
        }
        for (const auto& [number, g] : m_data.groups) {
            group.Bind(1, number);
            group.Bind(2, g.lengthTolerance);
            group.Bind(3, g.lengthUnit);
            group.Bind(4, g.delayTolerance);
            group.Bind(5, g.delayUnit);
            if (!group.Done()) {
                return false;
            }
            // The members go in group by group: group 1 with the nets 4 and 2 and group 3 with the
            // net 7 give the rows (1,4), (1,2), (3,7). Reading them by rowid restores the joining
            // order. A group without members writes only its own row, and Load drops it.
            for (long id : g.members) {
                member.Bind(1, number);
                member.Bind(2, id);
                if (!member.Done()) {
                    return false;
                }
            }
        }
        return true;
    }

    bool WriteRest() {
        CInsert rule =
            Insert(zdbchecksum::kParallelRules, "INSERT INTO parallel_rules VALUES(?,?,?,?)");
        CInsert var = Insert(zdbchecksum::kVariables, "INSERT INTO variables VALUES(?,?)");
        CInsert cell =
            Insert(zdbchecksum::kFormulaCells, "INSERT INTO formula_cells VALUES(?,?,?)");
        if (!rule.Ok() || !var.Ok() || !cell.Ok()) {
            return false;
        }
        // The loop index is the layer value that ReadRules uses to tell the two lists apart, 0 for
        // the same layer and 1 for adjacent ones.
        for (int layer = 0; layer < 2; ++layer) {
            for (const auto& r : layer == 0 ? m_data.sameLayerRules : m_data.adjacentLayerRules) {
                rule.Bind(1, layer);
                rule.Bind(2, static_cast<std::int64_t>(r.gap));
                rule.Bind(3, static_cast<std::int64_t>(r.length));
                rule.Bind(4, r.designUnit);
                if (!rule.Done()) {
                    return false;
                }
            }
        }
        for (const auto& [name, value] : m_data.variables) {
            var.Bind(1, std::string_view(name));
            var.Bind(2, std::string_view(value));
            if (!var.Done()) {
                return false;
            }
        }
        const CFormulaEngineRows& engine = m_data.formulaEngine;
        // The nets of the engine must already be in rising byte order of their names, without
        // duplicates. Nothing is sorted here, and ReadFormulaEngine would refuse the saved file
        // otherwise. A net without cells gives no row in this table.
        for (const CFormulaEngineNet& n : engine.nets) {
            for (const CFormulaEngineCell& c : n.cells) {
                cell.Bind(1, std::string_view(n.name));
                cell.Bind(2, static_cast<std::int64_t>(c.column));
                cell.Bind(3, std::string_view(c.text));
                if (!cell.Done()) {
                    return false;
                }
            }
        }
        // The checksum has to follow the last insert, as a row added later would be missing from
        // it.
        return WriteFormulaEngine() && WriteChecksum();
    }

    bool WriteFormulaEngine() {
        const CFormulaEngineRows& engine = m_data.formulaEngine;
        CInsert order =
            Insert(zdbchecksum::kFormulaNetOrder, "INSERT INTO fdb_net_order VALUES(?,?)");
        CInsert entry =
            Insert(zdbchecksum::kFormulaPinEntries, "INSERT INTO fdb_pin_entries VALUES(?,?,?)");
        if (!order.Ok() || !entry.Ok()) {
            return false;
        }
        for (std::size_t i = 0; i < engine.netOrder.size(); ++i) {
            order.Bind(1, static_cast<std::int64_t>(i + 1));
            order.Bind(2, std::string_view(engine.netOrder[i]));
            if (!order.Done()) {
                return false;
            }
        }
        // As with the cells, the nets are taken in their given order. A net that has only cells
        // leaves no row here and comes back from the cells table alone; one with neither entries
        // nor cells is not stored.
        for (const CFormulaEngineNet& n : engine.nets) {
            for (std::size_t i = 0; i < n.pinEntries.size(); ++i) {
                entry.Bind(1, std::string_view(n.name));
                // The position begins at 1 for each net: the entries "a" and "b" are stored with
                // the positions 1 and 2, as ReadFormulaEngine expects.
                entry.Bind(2, static_cast<std::int64_t>(i + 1));
                entry.Bind(3, std::string_view(n.pinEntries[i]));
                if (!entry.Done()) {
                    return false;
                }
            }
        }
        return true;
    }

    // The checksum of everything written before it.
    bool WriteChecksum() {
        // A plain statement is used because the sum cannot include its own row.
        CSqliteStatement sum(m_db, "INSERT INTO content_checksum VALUES(?,?)");
        if (!sum.Ok()) {
            return false;
        }
        // Held in a named variable because only a view of it is bound; the text has to exist until
        // the statement has been stepped.
        const std::string text = m_sum.Text();
        sum.Bind(1, std::string_view(zdbchecksum::kAlgorithm));
        sum.Bind(2, std::string_view(text));
        return sum.Step() == SQLITE_DONE;
    }

    sqlite3* m_db;
    const ZdbData& m_data;
    // The CInsert objects hold references into this member, so it must stay in place while any of
    // them is in use.
    zdbchecksum::CContentChecksum m_sum;
};

} // namespace

namespace zdbfile {

// The file is examined first and read afterwards, so that a missing file gets a status of its own,
// apart from one that exists but cannot be read. Its bytes live in this function for as long as
// Decode works on them.
long Read(const std::string& path, ZdbData& data, std::string& error, bool formulasOnly) {
    const std::string native = platform::NativePath(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        // Saved at once, since building the message may itself change errno.
        int err = errno;
        error = "Could not open " + native + ": " + std::strerror(err);
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist there
        // either and counts as not found.
        return err == ENOENT || err == ENOTDIR ? zdb::kFileNotFound : zdb::kFileUnreadable;
    }
    // stat also succeeds for directories and devices, which would otherwise reach the read below.
    if (!S_ISREG(st.st_mode)) {
        error = native + " is not a file.";
        return zdb::kFileUnreadable;
    }
    std::string bytes;
    if (auto rs = platform::ReadFile(native, bytes); !rs) {
        error = rs.error;
        return zdb::kFileUnreadable;
    }
    if (long status = Decode(bytes, data, error, formulasOnly); status != zdb::kOk) {
        // Decode knows no file name, so its messages begin with a space or a colon and complete
        // the sentence when the path is put in front.
        error = native + error;
        return status;
    }
    return zdb::kOk;
}

// SQLite works directly on `bytes`, so the string must not be changed, moved or destroyed while
// the connection is open. It is not const because sqlite3_deserialize takes a pointer to writable
// memory.
long Decode(std::string& bytes, ZdbData& data, std::string& error, bool formulasOnly) {
    // An SQLite file begins with a header of 100 bytes, so anything shorter, an empty file
    // included, is refused before SQLite is started.
    if (bytes.size() < 100 ||
        std::string_view(bytes).substr(0, kSqliteMagic.size()) != kSqliteMagic) {
        error = " is not a net-properties database (not an SQLite file).";
        return zdb::kInvalidDatabase;
    }
    CSqliteDb db;
    if (db.OpenMemory() != SQLITE_OK) {
        error = ": the database loader could not start: " + db.Error();
        return zdb::kLoaderFailed;
    }
    // The buffer is lent, not given: the flag that would let SQLite free it is absent, and so is
    // the one that would let it grow, hence the same number for the size and the capacity.
    int rc =
        sqlite3_deserialize(db.Get(), "main", reinterpret_cast<unsigned char*>(bytes.data()),
                            static_cast<sqlite3_int64>(bytes.size()),
                            static_cast<sqlite3_int64>(bytes.size()), SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) {
        error = ": the database loader could not start: " + db.Error();
        return zdb::kLoaderFailed;
    }
    std::string why;
    long status = CReader(db.Get(), data, why, formulasOnly).Run();
    db.Close(); // before `bytes` goes
    if (status != zdb::kOk) {
        error = " is not a valid net-properties database: " + why;
    }
    return status;
}

// `bytes` is assigned only once everything has succeeded; on a failure it keeps its former
// content.
long Encode(const ZdbData& data, std::string& bytes, std::string& error) {
    CSqliteDb db;
    if (db.OpenMemory() != SQLITE_OK) {
        error = "Could not build the database: " + db.Error();
        return zdb::kWriteFailed;
    }
    if (!CWriter(db.Get(), data).Run(error)) {
        return zdb::kWriteFailed;
    }
    sqlite3_int64 size = 0;
    // With the flags 0 SQLite returns a copy in memory of its own, which the caller has to
    // release, or null when it could not allocate it.
    unsigned char* serialized = sqlite3_serialize(db.Get(), "main", &size, 0);
    if (serialized == nullptr) {
        error = "Could not build the database: out of memory.";
        return zdb::kWriteFailed;
    }
    bytes.assign(reinterpret_cast<const char*>(serialized), static_cast<std::size_t>(size));
    // The memory comes from SQLite's allocator and must go back through sqlite3_free, not free or
    // delete.
    sqlite3_free(serialized);
    return zdb::kOk;
}

// If Encode fails, the function returns before the target has been touched, so an existing file
// remains as it was.
long Write(const std::string& path, const ZdbData& data, std::string& error) {
    const std::string native = platform::NativePath(path);
    std::string bytes;
    // The connection is closed before the file is touched.
    if (long st = Encode(data, bytes, error); st != zdb::kOk) {
        return st;
    }
    if (auto st = platform::WriteFileAtomic(native, bytes); !st) {
        error = "Could not save " + native + ": " + st.error;
        return zdb::kWriteFailed;
    }
    return zdb::kOk;
}

// Reads the tables by rowid, while Load orders some of them by number. The two agree for a file
// built by CWriter, which inserts those rows in rising number.
std::string ContentChecksum(sqlite3* db) {
    zdbchecksum::CContentChecksum sum;
    for (int t = 0; t < zdbchecksum::kTableCount; ++t) {
        const auto table = static_cast<zdbchecksum::Table>(t);
        const std::string_view kinds = zdbchecksum::kColumnKinds[table];
        const std::string sql =
            std::string("SELECT * FROM ") + zdbchecksum::kTableNames[table] + " ORDER BY rowid";
        CSqliteStatement st(db, sql.c_str());
        // A table that cannot be read this way adds nothing, so it counts like an empty table with
        // 0 rows. The function has no way to report it: a result alone does not prove that all
        // tables were present.
        if (!st.Ok() || st.ColumnCount() != static_cast<int>(kinds.size())) {
            continue;
        }
        while (st.Step() == SQLITE_ROW) {
            zdbchecksum::HashRow(st, kinds, sum.Of(table));
        }
    }
    return sum.Text();
}

} // namespace zdbfile
