#pragma once
// CZuzOroriDB: the design's net-properties database ("ZuzOroriDB.npr").
// Load reads the whole SQLite file into memory and closes it; edits change
// memory only; Save writes a complete new file beside the target and renames
// it over the target, so the file is always the old or the new database.
// Look-ups by name, id and number are hash or tree look-ups.
#include "components/db/FormulaEngineRows.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "components/db/ZuzOroriDBStatus.h"
#include "platform/Files.h"
#include "zuzorori/FormulaDB.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ZdbData; // the loaded database (ZuzOroriDBData.h)

class CZuzOroriDB {
public:
    CZuzOroriDB();
    ~CZuzOroriDB();
    CZuzOroriDB(const CZuzOroriDB&) = delete;
    CZuzOroriDB& operator=(const CZuzOroriDB&) = delete;

    // Reads the database at `path`. On failure the object stays closed and
    // GetLastErrorText says why. Codes: kOk, kFileNotFound, kFileUnreadable,
    // kInvalidDatabase, kLoaderFailed.
    long Load(const char* path, int readOnly);
    // Starts an empty, writable database with base unit 0 (1 nm) or 1 (10 nm),
    // saved with Save(path).
    long NewDatabase(int baseUnit);
    // Writes the database to `path`, or to the file it was loaded from when
    // null. kReadOnly for a database loaded read-only or a file without write
    // permission (never replaced), kWriteFailed when the file could not be
    // written (the old file is then unchanged).
    long Save(const char* path = nullptr);
    void Close();

    // True when the file the database was loaded from is no longer the one
    // it read or last wrote (another program or editor replaced it): its
    // modification time at full resolution or its size differs, or it is gone.
    bool IsChangedOnDisk() const;

    bool IsOpen() const;
    bool IsReadOnly() const;
    const std::string& GetPath() const;
    // What went wrong in the last failed Load or Save.
    const std::string& GetLastErrorText() const;

    long GetNetCount() const;
    // Changes whenever a net name can have changed or nets came or went
    // (RenameNet, NewNet, Load, NewDatabase, Close), so that a copy of the
    // names knows when it is stale. Values are drawn from one counter for the
    // whole process: no two states of any databases share one.
    std::uint64_t GetNamesGeneration() const { return m_namesGeneration; }
    long GetZuzOroriDBBaseUnit(int& baseUnit) const;

    // ---- Nets
    // Iteration in database order: first = 1 starts over; 0 while a net is
    // delivered, kNotFound after the last.
    long GetNextNet(CZuzOroriDBNet& net, int first);
    long GetNetByPCBNetName(const std::string& name, CZuzOroriDBNet& net);
    long GetNetById(long netId, CZuzOroriDBNet& net);
    // Appends a net; kInvalidArg for an empty or existing name.
    long NewNet(CZuzOroriDBNet& net, const std::string& name,
                const std::string& className = "(Default)");
    // By net id. RenameNet refuses (kInvalidArg) a name another net has.
    long RenameNet(long netId, const std::string& newName);
    long GetNetClass(long netId, std::string& className) const;
    // Maximum length as the stored base-unit count with its design unit.
    long GetNetMaxTraceLength(long netId, std::int32_t& count, int& designUnit) const;
    long GetNetMaxDelay(long netId, double& seconds, int& unitCode) const;

    // ---- Differential pairs: numbered pairs of at most two nets of one class.
    // Puts the named nets into pair `number` (an empty second name for one
    // net), moving them out of other pairs, and removes their virtual pins.
    // kNotFound when the number already has two other nets, kFail when the
    // nets have different classes, kUnexpected when a named net does not
    // exist. Number 0 takes the named nets out of their pairs.
    long NewDiffPair(CZuzOroriDBDiffPair& pair, long number, const std::string& firstNet,
                     const std::string& secondNet, int reserved = 0);
    // The pair of a net: its number, the net's slot (1 or 2) and the other
    // net's id (0 when the slot is empty). kNotFound when not in a pair.
    long FindDiffPair(CZuzOroriDBDiffPair& pair, long& number, long& slot, long netId,
                      long& otherNetId);
    // The other net of the pair of `netId`; kNotFound when there is none.
    long FindDiffPairOtherNet(long netId, CZuzOroriDBNet& otherNet);
    // In number order. Names are empty for an empty slot.
    long GetNextDiffPair(CZuzOroriDBDiffPair& pair, long& number, std::string& firstNet,
                         std::string& secondNet, int first, int reserved = 0);
    // By pair number. Setting an id of 0 empties the slot; a pair whose two
    // slots are empty is deleted.
    long DeleteDiffPair(long number);
    long GetDiffPairFirstNetId(long number, long& netId) const;
    long GetDiffPairSecondNetId(long number, long& netId) const;
    long SetDiffPairFirstNetId(long number, long netId);
    long SetDiffPairSecondNetId(long number, long netId);

    // ---- Matched-net groups: numbered sets of nets with a length tolerance
    // (in a design unit) and a delay tolerance (seconds with a unit code).
    // Puts the first n named nets (all when n < 0) into group `number`,
    // creating it, moving them out of other groups and setting the group's
    // tolerances. Number 0 takes them out of their groups. kUnexpected when a
    // named net does not exist (nothing changes).
    long NewMatchedNet(CZuzOroriDBMatchedNet& group, long number, double lengthTolerance,
                       int lengthUnit, double delayTolerance, int delayUnit,
                       const std::vector<std::string>& netNames, int n = -1);
    // kNotFound for an unknown number. `index` receives the group's number.
    long FindMatchedNets(long& index, long number, double& lengthTolerance, int& lengthUnit,
                         double& delayTolerance, int& delayUnit, std::vector<long>& memberIds,
                         long& memberCount);
    long GetMatchedNetTolerances(long number, double& lengthTolerance, int& lengthUnit,
                                 double& delayTolerance, int& delayUnit) const;
    long SetMatchedNetTolerances(long number, double lengthTolerance, int lengthUnit,
                                 double delayTolerance, int delayUnit);
    // In number order.
    long GetNextMatchedNet(CZuzOroriDBMatchedNet& group, long& number, double& lengthTolerance,
                           int& lengthUnit, double& delayTolerance, int& delayUnit,
                           long& memberCount, int first);

    // ---- Accumulative parallelism rules, in the order they were added.
    long GetNextParallelRulesSameNet(CZuzOroriDBParallelRulesSameNet& rule, std::int32_t& gap,
                                     std::int32_t& length, int& designUnit, int first);
    long GetNextParallelRulesAdjacentNet(CZuzOroriDBParallelRulesAdjacentNet& rule,
                                         std::int32_t& gap, std::int32_t& length, int& designUnit,
                                         int first);
    long NewParallelRulesSameNet(CZuzOroriDBParallelRulesSameNet& rule, std::int32_t gap,
                                 std::int32_t length, int designUnit);
    long NewParallelRulesAdjacentNet(CZuzOroriDBParallelRulesAdjacentNet& rule, std::int32_t gap,
                                     std::int32_t length, int designUnit);
    long DeleteAllParallelRulesSameNet();
    long DeleteAllParallelRulesAdjacentNet();

    // ---- Delay-formula variables "A".."Z", in name order.
    long GetNextDelayFormulaVariable(CZuzOroriDBDelayFormulaVariable& variable, std::string& name,
                                     std::string& value, int first);
    // Creates or replaces the variable of that name.
    long NewDelayFormulaVariable(CZuzOroriDBDelayFormulaVariable& variable, const std::string& name,
                                 const std::string& value);
    // kNotFound when there is no such variable.
    long DeleteDelayFormulaVariable(const std::string& name);

    // ---- Default tolerances of the formula engine.
    // Time tolerance: a number with its time unit code (nanoseconds, code 9).
    long GetDelayFormulaToleranceDelay(double& value, int& unitCode) const;
    long SetDelayFormulaToleranceDelay(double value, int unitCode);
    // Distance tolerance: a count of base units.
    long GetDelayFormulaToleranceDistInUnits(std::int32_t& count) const;
    long SetDelayFormulaToleranceDistInUnits(std::int32_t count);

    // ---- Formula engine data.
    // Replaces the engine's whole state with the stored one: its net order,
    // every net's pin entries and cells, then the variables and the default
    // tolerances of their own records. A stored text that no longer parses is
    // put as it is (fdbSolve reports it). `cellCount` receives the number of
    // cells put, variables included. kInvalidArg for a null engine;
    // kInvalidDatabase when the engine refuses a stored row (the engine is then
    // cleared and GetLastErrorText says why).
    long LoadFdb(FormulaDB engine, int& cellCount);
    // Stores the engine's net order, pin entries and the cells that hold a text
    // (not its variables or tolerances, which the dialog writes to their
    // records). kInvalidArg when the engine's state cannot be stored
    // (GetLastErrorText says why; nothing changes).
    long SaveFdb(FormulaDB engine);
    // The stored engine state itself, for the design's JSON form.
    const CFormulaEngineRows& GetFormulaEngineRows() const;
    // kInvalidArg, with GetLastErrorText, for rows that break the stored rules
    // (zdbformula::CheckRows).
    long SetFormulaEngineRows(CFormulaEngineRows rows);

private:
    friend class CZuzOroriDBNet;
    friend class CZuzOroriDBPin;
    friend class CZuzOroriDBMatchedNet;

    void NamesChanged();

    std::unique_ptr<ZdbData> m_data;
    std::uint64_t m_generation = 1; // bumped by Load, NewDatabase and Close
    std::uint64_t m_namesGeneration;
    std::string m_lastError;
    std::string m_emptyPath;
    // The loaded file as Load read it or Save last wrote it.
    std::optional<platform::FileStamp> m_diskStamp;
    long m_netCursor = 0;
    long m_pairCursor = 0; // next pair number to look from
    long m_groupCursor = 0;
    std::size_t m_sameRuleCursor = 0;
    std::size_t m_adjacentRuleCursor = 0;
    std::string m_variableCursor;
    bool m_variableCursorStarted = false;
};
