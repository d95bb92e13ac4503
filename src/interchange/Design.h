#pragma once
// A whole design as the JSON interchange sees it: the net-properties database
// with the side databases beside it (net classes, plane nets, reference
// designators). Plain values, no files: the JSON reader fills it, the
// database writer and the demo generator read it. An empty optional is a
// value that is not set.
#include "components/db/FormulaEngineRows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace interchange {

// A length in a design unit: 0 "in", 1 "mm", 2 "um", 3 "th".
struct CDesignLength {
    double value = 0.0;
    int unit = 3;
    bool operator==(const CDesignLength&) const = default;
};

// A time in seconds with the measure-string unit code it is shown in
// (9 = nanoseconds).
struct CDesignDelay {
    double seconds = 0.0;
    int unit = 9;
    bool operator==(const CDesignDelay&) const = default;
};

// A voltage with the measure-string notation code it is shown in.
struct CDesignVoltage {
    double volts = 0.0;
    int notation = 6;
    bool operator==(const CDesignVoltage&) const = default;
};

enum class DesignTopology { MST, Chained, Custom };

struct CDesignPin {
    std::string ref;
    std::string pin;
    std::string type = "S"; // "S" source, "L" load, "T" terminator
    long order = 0;         // 1..n in a custom order, 0 unordered
    long from = 0;          // order of the pin this one is reached from
    std::string formula;
    bool operator==(const CDesignPin&) const = default;
};

struct CDesignNet {
    std::string name;
    std::string className = "(Default)";
    DesignTopology topology = DesignTopology::MST;
    bool ordered = false;
    std::vector<CDesignPin> pins;
    std::optional<CDesignDelay> maxDelay;
    std::optional<CDesignLength> maxLength;
    std::optional<double> percentManhattan;
    std::optional<CDesignVoltage> maxCrosstalk;
    std::optional<double> parallelFactor;
    std::optional<CDesignLength> maxStub;
    std::optional<long> maxVias;
    std::optional<CDesignVoltage> supplyVoltage;
    bool jumpers = true;
    bool operator==(const CDesignNet&) const = default;
};

struct CDesignDiffPair {
    long number = 0;
    std::vector<std::string> nets; // one or two
    bool operator==(const CDesignDiffPair&) const = default;
};

struct CDesignMatchedGroup {
    long number = 0;
    std::optional<CDesignLength> lengthTolerance;
    std::optional<CDesignDelay> delayTolerance;
    std::vector<std::string> nets;
    bool operator==(const CDesignMatchedGroup&) const = default;
};

// An accumulative parallelism rule. The database keeps one design unit per
// rule, the length's.
struct CDesignParallelRule {
    CDesignLength gap;
    CDesignLength length;
    bool operator==(const CDesignParallelRule&) const = default;
};

struct CDesignVariable {
    std::string name; // "A".."Z"
    std::string value;
    bool operator==(const CDesignVariable&) const = default;
};

struct CDesignTolerances {
    std::optional<double> timeNs;
    std::optional<std::int32_t> distanceBaseUnits;
    bool operator==(const CDesignTolerances&) const = default;
};

struct CDesignNetClassScheme {
    std::string name;
    std::vector<std::string> classes;
    bool operator==(const CDesignNetClassScheme&) const = default;
};

struct CDesign {
    int baseUnit = 0; // 0 = 1 nm, 1 = 10 nm
    std::vector<CDesignNet> nets;
    std::vector<CDesignDiffPair> diffPairs;
    std::vector<CDesignMatchedGroup> matchedGroups;
    std::vector<CDesignParallelRule> sameLayerRules;
    std::vector<CDesignParallelRule> adjacentLayerRules;
    std::vector<CDesignVariable> variables;
    CDesignTolerances tolerances;
    // The formula engine's stored state: its net order and, per net in name
    // order, the pin entries and the cells that hold a text.
    CFormulaEngineRows formulaEngine;
    std::vector<CDesignNetClassScheme> netClasses;
    std::vector<std::string> planeNets;
    std::vector<std::string> referenceDesignators;
    bool operator==(const CDesign&) const = default;
};

// JSON names of the design units, indexed by unit code.
inline constexpr const char* kDesignUnitNames[] = {"in", "mm", "um", "th"};

const char* TopologyName(DesignTopology topology);

} // namespace interchange
