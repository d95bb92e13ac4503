// Checks of a design model beyond its JSON shape. Paths name the JSON member
// of each fault: the model's vectors keep the order of the JSON arrays.
#include "interchange/DesignJson.h"

#include "units/UConvert.h"
#include "zuzorori/FormulaDB.h"

#include <cmath>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace interchange {

const char* TopologyName(DesignTopology topology) {
    switch (topology) {
    case DesignTopology::MST:
        return "MST";
    case DesignTopology::Chained:
        return "Chained";
    case DesignTopology::Custom:
        return "Custom";
    }
    return "MST";
}

namespace {

// A type of its own so that CheckDesign can turn rule faults into an error text while other
// exceptions, such as running out of memory, pass through.
struct CCheckError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the whole check at the first fault, so one fault is reported per run. Because it does not
// return, the code after a call can rely on the condition having been met; findNet counts on this
// when it uses its iterator.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw CCheckError(path + ": " + message);
}

std::string At(const char* array, size_t i) {
    return std::string(array) + "[" + std::to_string(i) + "]";
}

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// Names go into line-based files and C-string interfaces.
void CheckName(const std::string& name, const std::string& path) {
    if (name.empty()) {
        Fail(path, "must not be empty");
    }
    if (name.find_first_of("\r\n") != std::string::npos) {
        Fail(path, "must not contain a line break");
    }
}

// A name, pin entry or text the formula engine holds in its fixed buffers.
void CheckEngineText(const std::string& text, const std::string& path) {
    if (text.empty()) {
        Fail(path, "must not be empty");
    }
    // The limit leaves one place in the buffer for the terminating zero, so a text of exactly
    // FDB_TEXT_SIZE is already too long.
    if (text.size() >= FDB_TEXT_SIZE) {
        Fail(path, "longer than " + std::to_string(FDB_TEXT_SIZE - 1) +
                       " characters, the most the formula engine keeps");
    }
}

// The engine's state: any order of nets and cells (the database keeps them
// sorted), each net and each cell once.
void CheckFormulaEngine(const CFormulaEngineRows& engine) {
    // The order list and the net list are checked apart from each other: they need not hold the
    // same names, nor are the names looked up among the design's nets.
    std::unordered_set<std::string> ordered;
    for (size_t i = 0; i < engine.netOrder.size(); ++i) {
        const std::string path = At("formula_engine.net_order", i);
        CheckEngineText(engine.netOrder[i], path);
        if (!ordered.insert(engine.netOrder[i]).second) {
            Fail(path, "duplicate net " + Quoted(engine.netOrder[i]));
        }
    }
    std::unordered_set<std::string> names;
    for (size_t i = 0; i < engine.nets.size(); ++i) {
        const CFormulaEngineNet& net = engine.nets[i];
        const std::string path = At("formula_engine.nets", i);
        CheckEngineText(net.name, path + ".name");
        if (!names.insert(net.name).second) {
            Fail(path + ".name", "duplicate net " + Quoted(net.name));
        }
        if (net.pinEntries.empty() && net.cells.empty()) {
            Fail(path, "a net needs pin entries or cells");
        }
        if (net.pinEntries.size() > static_cast<size_t>(zdbformula::kMaxColumn)) {
            Fail(path + ".pin_entries",
                 "more than " + std::to_string(zdbformula::kMaxColumn) + " entries");
        }
        for (size_t k = 0; k < net.pinEntries.size(); ++k) {
            CheckEngineText(net.pinEntries[k], At((path + ".pin_entries").c_str(), k));
        }
        // One set per net, since different nets may use the same column.
        std::unordered_set<long> columns;
        for (size_t k = 0; k < net.cells.size(); ++k) {
            const std::string cellPath = At((path + ".cells").c_str(), k);
            // With three pin entries a cell may sit in column 3 but not 4. A net with cells and no
            // entries has no width to compare with, so this test is skipped. The cast to long
            // cannot overflow, as the entry count was held to kMaxColumn above.
            if (!net.pinEntries.empty() &&
                net.cells[k].column > static_cast<long>(net.pinEntries.size())) {
                Fail(cellPath + ".column",
                     "column " + std::to_string(net.cells[k].column) + " lies past the net's " +
                         std::to_string(net.pinEntries.size()) + " pin entries");
            }
            if (!columns.insert(net.cells[k].column).second) {
                Fail(cellPath + ".column",
                     "duplicate column " + std::to_string(net.cells[k].column));
            }
            CheckEngineText(net.cells[k].text, cellPath + ".text");
        }
    }
}

// The length must convert to the database's base unit; `positive` asks for a
// count above zero (a zero count would read back as "not set").
std::int32_t CheckLength(const CDesignLength& length, int baseUnit, const std::string& path,
                         bool positive) {
    if (length.value < 0.0) {
        Fail(path + ".value", "must not be negative");
    }
    std::int32_t count = 0;
    // At a base unit of 1 nm, 1 th becomes 25400 and the 32-bit count ends near 2147 mm; at 10 nm
    // the same count reaches ten times as far, so a length can pass for one base unit and fail for
    // the other.
    long status = units::ToBase(length.value, length.unit, count, baseUnit);
    if (status == units::kStatusOverflow) {
        Fail(path + ".value", "too large for the database");
    }
    if (status != units::kStatusOk) {
        // A value that rounds to no base units at all would be lost.
        Fail(path + ".value", "too small for the database's base unit");
    }
    // Catches a length of 0 for the maximum length; callers that accept 0, such as the one for the
    // maximum stub, pass false.
    if (positive && count <= 0) {
        Fail(path + ".value", "must be greater than 0 (leave the member out for none)");
    }
    return count;
}

void CheckPositive(double value, const std::string& path) {
    // Written as a negation so that NaN, which compares false with everything, is refused too.
    if (!(value > 0.0)) {
        Fail(path, "must be greater than 0 (leave the member out for none)");
    }
}

// Checks what can be judged from one net alone; duplicate net names, pairs and groups need the
// other nets and are left to CheckDesignOrThrow.
void CheckNet(const CDesignNet& net, int baseUnit, const std::string& path) {
    CheckName(net.name, path + ".name");
    CheckName(net.className, path + ".class");
    std::unordered_set<std::string> pinNames;
    for (size_t i = 0; i < net.pins.size(); ++i) {
        const CDesignPin& pin = net.pins[i];
        const std::string pinPath = path + ".pins[" + std::to_string(i) + "]";
        if (pin.type != "S" && pin.type != "L" && pin.type != "T") {
            Fail(pinPath + ".type", "unknown pin type " + Quoted(pin.type) + " (S, L or T)");
        }
        // 0 is accepted: it marks a pin outside a custom order, and as from it marks the source.
        if (pin.order < 0) {
            Fail(pinPath + ".order", "must not be negative");
        }
        if (pin.from < 0) {
            Fail(pinPath + ".from", "must not be negative");
        }
        // Goes through pointers so that the address tells which of the two members to name in the
        // path. Either may be empty.
        for (const auto* text : {&pin.ref, &pin.pin}) {
            if (text->find_first_of("\r\n") != std::string::npos) {
                Fail(pinPath + (text == &pin.ref ? ".ref" : ".pin"),
                     "must not contain a line break");
            }
        }
        // Part and pin together must be unique within the net: U2-7 and U2-8 may both appear, U2-7
        // twice may not.
        const std::string name = pin.ref + "-" + pin.pin;
        if (!pinNames.insert(name).second) {
            Fail(pinPath, "duplicate pin " + Quoted(name) + " in net " + Quoted(net.name));
        }
    }
    if (net.maxDelay) {
        CheckPositive(net.maxDelay->seconds, path + ".max_delay.seconds");
    }
    if (net.maxLength) {
        CheckLength(*net.maxLength, baseUnit, path + ".max_length", true);
    }
    if (net.percentManhattan) {
        CheckPositive(*net.percentManhattan, path + ".percent_manhattan");
    }
    // Here 0 is a valid limit, unlike the parallel factor below, where 0 means none.
    if (net.maxCrosstalk && net.maxCrosstalk->volts < 0.0) {
        Fail(path + ".max_crosstalk.volts", "must not be negative (leave the member out for none)");
    }
    if (net.parallelFactor && *net.parallelFactor == 0.0) {
        Fail(path + ".parallel_factor", "must not be 0 (leave the member out for none)");
    }
    if (net.maxCrosstalk && net.parallelFactor) {
        Fail(path, "a net has a maximum crosstalk or a parallel factor, not both");
    }
    if (net.maxStub) {
        CheckLength(*net.maxStub, baseUnit, path + ".max_stub", false);
    }
    if (net.maxVias && *net.maxVias < 0) {
        Fail(path + ".max_vias", "must not be negative (leave the member out for none)");
    }
    // A negative supply such as -5 V passes; 0 is refused because it would stand for no voltage
    // set.
    if (net.supplyVoltage && net.supplyVoltage->volts == 0.0) {
        Fail(path + ".supply_voltage.volts", "must not be 0 (leave the member out for none)");
    }
}

// Serves the flat name lists. The names are not looked up among the nets, so a plane net may be
// one the design does not hold.
void CheckUnique(const std::vector<std::string>& names, const char* array, const char* what) {
    std::unordered_set<std::string> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        CheckName(names[i], At(array, i));
        if (!seen.insert(names[i]).second) {
            Fail(At(array, i), std::string("duplicate ") + what + " " + Quoted(names[i]));
        }
    }
}

// Takes the nets first because pairs and groups are resolved through the index built from them. A
// new check that looks up nets belongs after that loop.
void CheckDesignOrThrow(const CDesign& design) {
    if (design.baseUnit != 0 && design.baseUnit != 1) {
        Fail("base_unit", "must be 0 (1 nm) or 1 (10 nm)");
    }
    std::unordered_map<std::string, size_t> netIndex;
    netIndex.reserve(design.nets.size());
    for (size_t i = 0; i < design.nets.size(); ++i) {
        const std::string path = At("nets", i);
        CheckNet(design.nets[i], design.baseUnit, path);
        if (!netIndex.emplace(design.nets[i].name, i).second) {
            Fail(path + ".name", "duplicate net name " + Quoted(design.nets[i].name));
        }
    }
    // Doubles as a check: it fails on an unknown name, and some callers use it for that alone and
    // drop the result. The reference points into the design, not to a copy.
    auto findNet = [&](const std::string& name, const std::string& path) -> const CDesignNet& {
        auto it = netIndex.find(name);
        if (it == netIndex.end()) {
            Fail(path, "unknown net " + Quoted(name));
        }
        return design.nets[it->second];
    };

    std::unordered_set<long> numbers;
    // Kept across all pairs, so a net belongs to one pair at most. It also catches a pair that
    // names the same net twice, which is then reported as already in its own number.
    std::unordered_map<std::string, long> pairOfNet;
    for (size_t i = 0; i < design.diffPairs.size(); ++i) {
        const CDesignDiffPair& pair = design.diffPairs[i];
        const std::string path = At("diff_pairs", i);
        if (pair.number < 1) {
            Fail(path + ".number", "must be 1 or more");
        }
        if (!numbers.insert(pair.number).second) {
            Fail(path + ".number", "duplicate pair number " + std::to_string(pair.number));
        }
        if (pair.nets.empty() || pair.nets.size() > 2) {
            Fail(path + ".nets", "a pair has one or two nets");
        }
        for (size_t k = 0; k < pair.nets.size(); ++k) {
            const std::string netPath = path + ".nets[" + std::to_string(k) + "]";
            findNet(pair.nets[k], netPath);
            auto [it, inserted] = pairOfNet.emplace(pair.nets[k], pair.number);
            if (!inserted) {
                Fail(netPath, "net " + Quoted(pair.nets[k]) + " is already in pair " +
                                  std::to_string(it->second));
            }
        }
        // A single-net pair has nothing to compare. Both lookups succeed here, as the loop above
        // has already resolved the names.
        if (pair.nets.size() == 2 &&
            findNet(pair.nets[0], path).className != findNet(pair.nets[1], path).className) {
            Fail(path + ".nets", "the nets " + Quoted(pair.nets[0]) + " and " +
                                     Quoted(pair.nets[1]) + " have different classes");
        }
    }

    // Pairs and groups are numbered separately: pair 1 and group 1 may exist together.
    numbers.clear();
    std::unordered_map<std::string, long> groupOfNet;
    for (size_t i = 0; i < design.matchedGroups.size(); ++i) {
        const CDesignMatchedGroup& group = design.matchedGroups[i];
        const std::string path = At("matched_groups", i);
        if (group.number < 1) {
            Fail(path + ".number", "must be 1 or more");
        }
        if (!numbers.insert(group.number).second) {
            Fail(path + ".number", "duplicate group number " + std::to_string(group.number));
        }
        if (group.lengthTolerance) {
            // Passing false lets a length of 0 through the conversion, and CheckPositive refuses
            // it on the next line.
            CheckLength(*group.lengthTolerance, design.baseUnit, path + ".length_tolerance", false);
            CheckPositive(group.lengthTolerance->value, path + ".length_tolerance.value");
        }
        if (group.delayTolerance) {
            CheckPositive(group.delayTolerance->seconds, path + ".delay_tolerance.seconds");
        }
        if (group.lengthTolerance && group.delayTolerance) {
            Fail(path, "a group has a length or a delay tolerance, not both");
        }
        if (group.nets.empty()) {
            Fail(path + ".nets", "a group has at least one net");
        }
        for (size_t k = 0; k < group.nets.size(); ++k) {
            const std::string netPath = path + ".nets[" + std::to_string(k) + "]";
            findNet(group.nets[k], netPath);
            auto [it, inserted] = groupOfNet.emplace(group.nets[k], group.number);
            if (!inserted) {
                Fail(netPath, "net " + Quoted(group.nets[k]) + " is already in group " +
                                  std::to_string(it->second));
            }
        }
    }

    // Pairs each table with its JSON path and points at the design's vectors, so both go through
    // one loop without copying the rules. A gap or length of 0 is accepted.
    const std::pair<const char*, const std::vector<CDesignParallelRule>*> ruleTables[] = {
        {"parallel_rules.same_layer", &design.sameLayerRules},
        {"parallel_rules.adjacent_layer", &design.adjacentLayerRules}};
    for (const auto& [name, rules] : ruleTables) {
        for (size_t i = 0; i < rules->size(); ++i) {
            const std::string path = At(name, i);
            CheckLength((*rules)[i].gap, design.baseUnit, path + ".gap", false);
            CheckLength((*rules)[i].length, design.baseUnit, path + ".length", false);
        }
    }

    std::unordered_set<std::string> variableNames;
    for (size_t i = 0; i < design.variables.size(); ++i) {
        const CDesignVariable& variable = design.variables[i];
        const std::string path = At("variables", i);
        // The length is tested first, so name[0] is the whole name by the time it is compared;
        // "AB", "a" and an empty name are refused.
        if (variable.name.size() != 1 || variable.name[0] < 'A' || variable.name[0] > 'Z') {
            Fail(path + ".name", "a variable is named by one letter \"A\" to \"Z\", found " +
                                     Quoted(variable.name));
        }
        if (!variableNames.insert(variable.name).second) {
            Fail(path + ".name", "duplicate variable " + Quoted(variable.name));
        }
        // The value is not parsed as a formula here; a line break is what is ruled out, and an
        // empty text passes.
        if (variable.value.find_first_of("\r\n") != std::string::npos) {
            Fail(path + ".value", "must not contain a line break");
        }
    }

    // The database keeps 0 for a tolerance that is not set.
    if (design.tolerances.timeNs) {
        CheckPositive(*design.tolerances.timeNs, "tolerances.time_ns");
    }
    if (design.tolerances.distanceBaseUnits && *design.tolerances.distanceBaseUnits <= 0) {
        Fail("tolerances.distance_base_units",
             "must be greater than 0 (leave the member out for none)");
    }

    CheckFormulaEngine(design.formulaEngine);

    std::unordered_set<std::string> schemes;
    for (const auto& scheme : design.netClasses) {
        // Schemes appear in the path by name in place of an index, as in
        // net_classes["(Master)"][2].
        const std::string path = "net_classes[" + Quoted(scheme.name) + "]";
        CheckName(scheme.name, path);
        if (!schemes.insert(scheme.name).second) {
            Fail(path, "duplicate scheme " + Quoted(scheme.name));
        }
        // Started afresh for each scheme, so two schemes may list the same class.
        std::unordered_set<std::string> classes;
        for (size_t i = 0; i < scheme.classes.size(); ++i) {
            const std::string classPath = path + "[" + std::to_string(i) + "]";
            CheckName(scheme.classes[i], classPath);
            if (!classes.insert(scheme.classes[i]).second) {
                Fail(classPath, "duplicate class " + Quoted(scheme.classes[i]));
            }
        }
    }
    CheckUnique(design.planeNets, "plane_nets", "plane net");
    CheckUnique(design.referenceDesignators, "reference_designators", "reference designator");
}

} // namespace

// Returns true and leaves error as it was when the design passes; otherwise error holds the path
// and message of the first fault.
bool CheckDesign(const CDesign& design, std::string& error) {
    try {
        CheckDesignOrThrow(design);
    } catch (const CCheckError& e) {
        error = e.what();
        return false;
    }
    return true;
}

} // namespace interchange
