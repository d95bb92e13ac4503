#pragma once
// In-memory form of a loaded net-properties database. Private to np_netdb.
#include "components/db/FormulaEngineRows.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "zuzorori/FormulaDB.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

struct ZdbPin {
    std::string ref;
    std::string pin;
    std::string type;
    std::string formula;
    long order = 0;
    long fromOrder = 0;
};

// A stamp no net has had before, for a net's data that has just changed.
inline std::uint64_t NewNetChangeStamp() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

struct ZdbNet {
    // Moves with every change of the net's data (see
    // CZuzOroriDBNet::GetChangeStamp); a copy keeps it with the data.
    std::uint64_t changeStamp = NewNetChangeStamp();
    std::string name;
    std::string className = "(Default)";
    ZdbOrderType orderType = ZdbOrderType::Free;
    bool ordered = false;
    std::vector<ZdbPin> pins;
    std::int32_t maxLength = 0; // base units
    int maxLengthUnit = 4;
    double maxDelay = 0.0; // seconds
    int maxDelayUnit = 13;
    double percentManhattan = 0.0;
    double maxCrosstalk = -1.0;
    int crosstalkNotation = 13;
    double parallelFactor = 0.0;
    std::int32_t maxStub = -1; // base units, negative for none
    int maxStubUnit = 4;
    long maxVias = -1;
    double supplyVoltage = 0.0;
    int supplyNotation = 13;
    bool jumpers = true;
    long pairNumber = 0;  // 0: in no pair
    long groupNumber = 0; // 0: in no group
};

struct ZdbPair {
    long net1 = 0; // net ids, 0 for an empty slot
    long net2 = 0;
};

struct ZdbGroup {
    double lengthTolerance = 0.0;
    int lengthUnit = 4;
    double delayTolerance = 0.0;
    int delayUnit = 0;
    std::vector<long> members; // net ids in joining order
};

struct ZdbData {
    std::string path;
    bool readOnly = false;
    int baseUnit = 0;
    std::vector<ZdbNet> nets; // net id = index + 1
    std::unordered_map<std::string, long> idByName;
    std::map<long, ZdbPair> pairs;
    std::map<long, ZdbGroup> groups;
    std::vector<CZuzOroriDBParallelRule> sameLayerRules;
    std::vector<CZuzOroriDBParallelRule> adjacentLayerRules;
    std::map<std::string, std::string> variables;
    double toleranceTime = 0.0; // nanoseconds with toleranceTimeUnit 9
    int toleranceTimeUnit = 9;
    std::int32_t toleranceDistance = 0; // base units
    CFormulaEngineRows formulaEngine;   // what SaveFdb took from the engine

    ZdbNet* Net(long id) {
        return id >= 1 && static_cast<std::size_t>(id) <= nets.size() ? &nets[id - 1] : nullptr;
    }
    // The net, about to be changed: it takes a new change stamp.
    ZdbNet* ChangingNet(long id) {
        ZdbNet* n = Net(id);
        if (n != nullptr) {
            n->changeStamp = NewNetChangeStamp();
        }
        return n;
    }
    const ZdbNet* Net(long id) const {
        return id >= 1 && static_cast<std::size_t>(id) <= nets.size() ? &nets[id - 1] : nullptr;
    }
    long IdOf(const std::string& name) const {
        auto it = idByName.find(name);
        return it == idByName.end() ? 0 : it->second;
    }
};

// A virtual pin's reference designator contains "VP". Nets that leave the
// forced order, and differential-pair nets, lose them.
inline bool IsVirtualRef(const std::string& ref) {
    return ref.find("VP") != std::string::npos;
}
inline void RemoveVirtualPins(ZdbNet& net) {
    std::erase_if(net.pins, [](const ZdbPin& p) { return IsVirtualRef(p.ref); });
}

// File layer (ZuzOroriDBFile.cpp).
namespace zdbfile {
// Reads `path` into `data`; on failure returns the status and fills `error`.
// `formulasOnly` reads only the settings, the variables and the formula
// engine's rows (a host's engine), without the integrity check and the
// checksum: the dialog's own Load of the same file applies them.
long Read(const std::string& path, ZdbData& data, std::string& error, bool formulasOnly = false);
// The same for a file's bytes already in memory; `error` then starts with the
// words that follow the file's name (" is not ...").
long Decode(std::string& bytes, ZdbData& data, std::string& error, bool formulasOnly = false);
// Writes `data` atomically to `path`.
long Write(const std::string& path, const ZdbData& data, std::string& error);
// The bytes of the database file Write would write.
long Encode(const ZdbData& data, std::string& bytes, std::string& error);
// Fills an engine from loaded data: CZuzOroriDB::LoadFdb.
long PutFormulaData(const ZdbData& data, FormulaDB engine, int& cellCount, std::string& error);
// The content checksum of an open database of our schema, computed as Load
// computes it (for tools that repair or build files, and the fuzz target).
std::string ContentChecksum(sqlite3* db);
} // namespace zdbfile
