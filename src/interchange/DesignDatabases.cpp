/*
 * Carries a design between the CDesign model and four in-memory databases, one direction for
 * import and one for export. BuildDatabases walks the design in a fixed order of passes, because
 * later steps in the net-properties database depend on earlier ones, and stops at the first
 * refusal with a message that names the JSON path. ReadDatabases runs the other way: it takes the
 * base unit first, since lengths are converted with it, then drains each table with calls that
 * return 0 while a row was delivered. DatabasesToJson chains that read with the JSON writer.
 * Values the design leaves out are either not set at all or stored as zero, and the reading side
 * turns both back into absent values.
 */
#include "interchange/DesignDatabases.h"

#include "interchange/DesignJson.h"
#include "units/UConvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace interchange {

namespace {

// Builds an indexed JSON path with a zero-based index: At("nets", 3) gives "nets[3]".
std::string At(const char* array, size_t i) {
    return std::string(array) + "[" + std::to_string(i) + "]";
}

// The mask keeps the low 32 bits, so a negative status prints as eight digits even where long has
// 64 bits: -1 becomes 0xFFFFFFFF.
std::string Status(long status) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%lX", static_cast<unsigned long>(status) & 0xFFFFFFFFul);
    return text;
}

// Returns false in every case, so that a caller can set the message and leave with a single return
// statement.
bool Refused(std::string& error, const std::string& path, const char* what, long status) {
    error = path + ": the database refused " + what + " (status " + Status(status) + ")";
    return false;
}

// Converts a length in its own unit to a whole number of base units. The result comes back through
// the count argument, which starts at 0 so that it is defined even if the conversion writes
// nothing.
std::int32_t ToCount(const CDesignLength& length, int baseUnit) {
    std::int32_t count = 0;
    units::ToBase(length.value, length.unit, count, baseUnit);
    return count;
}

// A stored length back in a unit the JSON can name: base-unit counts (unit 4)
// come out in thousandths of an inch.
CDesignLength FromCount(std::int32_t count, int unit, int baseUnit) {
    // Codes 0 to 3 are kept and any other code is replaced by 3. The returned length carries the
    // code that was really used for the conversion, so value and unit stay consistent: a count
    // stored with unit 4 is returned with unit 3.
    if (unit < 0 || unit > 3) {
        unit = 3;
    }
    return CDesignLength{units::FromBase(count, unit, baseUnit), unit};
}

// Sets the order type of a net that NewNet has just created. It is kept apart from BuildNetValues
// because all topologies must be in place before the first pair is made, and pins may only follow
// after that.
bool BuildNet(const CDesignNet& net, CZuzOroriDBNet& record, const std::string& path,
              std::string& error) {
    // Stays 0, which means success, unless one of the setters below reports otherwise.
    long status = 0;
    switch (net.topology) {
    case DesignTopology::MST:
        status = record.SetOrderTypeFree();
        break;
    case DesignTopology::Chained:
        status = record.SetOrderTypeChain();
        break;
    case DesignTopology::Custom:
        status = record.SetOrderTypeForce();
        break;
    }
    if (status != 0) {
        return Refused(error, path + ".topology", "the topology", status);
    }
    record.SetOrderTypeOrdered(net.ordered ? 1 : 0);
    return true;
}

// Adds the pins and then the optional limits of one net. A refused pin ends the function before
// any limit is set; a refused limit is reported only after all the setters have run.
bool BuildNetValues(const CDesignNet& net, CZuzOroriDBNet& record, const std::string& path,
                    std::string& error) {
    for (size_t i = 0; i < net.pins.size(); ++i) {
        const CDesignPin& pin = net.pins[i];
        CZuzOroriDBPin pinRecord;
        if (long st = record.NewPin(pinRecord, pin.ref, pin.pin, pin.type, pin.order, pin.from,
                                    pin.formula);
            st != 0) {
            return Refused(error, path + ".pins[" + std::to_string(i) + "]", "the pin", st);
        }
    }
    // The outcome of one setter, kept so that the calls can be listed in a table and checked in
    // one loop. The member is the JSON key that ends the error path, as in "nets[2].max_vias".
    struct Step {
        bool present;
        const char* member;
        long status;
    };
    // Each setter runs only for a value that is set; absent values keep the
    // database's "not set" defaults.
    const Step steps[] = {
        {net.maxDelay.has_value(), "max_delay",
         net.maxDelay ? record.SetMaxDelay(net.maxDelay->seconds, net.maxDelay->unit) : 0},
        {net.maxLength.has_value(), "max_length",
         net.maxLength ? record.SetMaxTraceLength(net.maxLength->value, net.maxLength->unit) : 0},
        {net.percentManhattan.has_value(), "percent_manhattan",
         net.percentManhattan ? record.SetPercentManhattan(*net.percentManhattan) : 0},
        {net.maxCrosstalk.has_value(), "max_crosstalk",
         net.maxCrosstalk
             ? record.SetMaxCrosstalk(net.maxCrosstalk->volts, net.maxCrosstalk->notation)
             : 0},
        {net.parallelFactor.has_value(), "parallel_factor",
         net.parallelFactor ? record.SetParallelRulesFactor(*net.parallelFactor) : 0},
        {net.maxStub.has_value(), "max_stub",
         net.maxStub ? record.SetMaxStubLength(net.maxStub->value, net.maxStub->unit) : 0},
        {net.maxVias.has_value(), "max_vias", net.maxVias ? record.SetMaxNumVias(*net.maxVias) : 0},
        {net.supplyVoltage.has_value(), "supply_voltage",
         net.supplyVoltage
             ? record.SetSupplyVoltage(net.supplyVoltage->volts, net.supplyVoltage->notation)
             : 0},
        {true, "jumpers", record.AllowJumpers(net.jumpers ? 1 : 0)},
    };
    // The setters already ran, in table order, while the array was being initialized. This loop
    // only looks for the first failure, so when two values are refused the one higher in the table
    // is named.
    for (const auto& step : steps) {
        if (step.present && step.status != 0) {
            return Refused(error, path + "." + step.member, "the value", step.status);
        }
    }
    return true;
}

} // namespace

// Expects empty databases and a design that has passed CheckDesign. On false the databases stay
// partly filled, because nothing added before the refusal is taken out again, so the caller should
// drop them.
bool BuildDatabases(const CDesign& design, CDesignDatabases& databases, std::string& error) {
    CZuzOroriDB& db = databases.zuzOroriDb;
    // The base unit has to be settled before anything else, since the rule passes below convert
    // their lengths to counts of it.
    if (long st = db.NewDatabase(design.baseUnit); st != 0) {
        return Refused(error, "base_unit", "the base unit", st);
    }
    // Topologies first, then pairs, then pins: pairing and leaving a custom
    // order remove virtual pins, which an imported design must keep.
    std::vector<CZuzOroriDBNet> records(design.nets.size());
    for (size_t i = 0; i < design.nets.size(); ++i) {
        const CDesignNet& net = design.nets[i];
        const std::string path = At("nets", i);
        if (long st = db.NewNet(records[i], net.name, net.className); st != 0) {
            return Refused(error, path + ".name", "the net", st);
        }
        if (!BuildNet(net, records[i], path, error)) {
            return false;
        }
    }
    for (size_t i = 0; i < design.diffPairs.size(); ++i) {
        const CDesignDiffPair& pair = design.diffPairs[i];
        CZuzOroriDBDiffPair record;
        // A pair may name just one net; the second name is then passed as an empty string, which
        // ReadDatabases leaves out again. The first name is mandatory, as at(0) throws on an empty
        // list.
        const std::string second = pair.nets.size() > 1 ? pair.nets[1] : std::string();
        if (long st = db.NewDiffPair(record, pair.number, pair.nets.at(0), second); st != 0) {
            return Refused(error, At("diff_pairs", i), "the pair", st);
        }
    }
    for (size_t i = 0; i < design.matchedGroups.size(); ++i) {
        const CDesignMatchedGroup& group = design.matchedGroups[i];
        CZuzOroriDBMatchedNet record;
        // The call takes both tolerances unconditionally, so a missing one is passed as 0.
        // ReadDatabases treats a tolerance of 0 as absent, which makes the round trip come out
        // even.
        const double length = group.lengthTolerance ? group.lengthTolerance->value : 0.0;
        const int lengthUnit = group.lengthTolerance ? group.lengthTolerance->unit : 4;
        const double delay = group.delayTolerance ? group.delayTolerance->seconds : 0.0;
        const int delayUnit = group.delayTolerance ? group.delayTolerance->unit : 0;
        if (long st = db.NewMatchedNet(record, group.number, length, lengthUnit, delay, delayUnit,
                                       group.nets);
            st != 0) {
            return Refused(error, At("matched_groups", i), "the group", st);
        }
    }
    // Second pass over the nets, run only once the pairs and groups exist, for the reason given at
    // the top of the function.
    for (size_t i = 0; i < design.nets.size(); ++i) {
        if (!BuildNetValues(design.nets[i], records[i], At("nets", i), error)) {
            return false;
        }
    }
    for (size_t i = 0; i < design.sameLayerRules.size(); ++i) {
        const CDesignParallelRule& rule = design.sameLayerRules[i];
        CZuzOroriDBParallelRulesSameNet record;
        // Gap and length are both stored as base-unit counts, together with a single unit code,
        // that of the length. A gap given in unit 1 beside a length in unit 3 is therefore read
        // back in unit 3.
        if (long st =
                db.NewParallelRulesSameNet(record, ToCount(rule.gap, design.baseUnit),
                                           ToCount(rule.length, design.baseUnit), rule.length.unit);
            st != 0) {
            return Refused(error, At("parallel_rules.same_layer", i), "the rule", st);
        }
    }
    for (size_t i = 0; i < design.adjacentLayerRules.size(); ++i) {
        const CDesignParallelRule& rule = design.adjacentLayerRules[i];
        CZuzOroriDBParallelRulesAdjacentNet record;
        // Same storage as for the same-layer rules: two counts and the unit code of the length.
        if (long st = db.NewParallelRulesAdjacentNet(record, ToCount(rule.gap, design.baseUnit),
                                                     ToCount(rule.length, design.baseUnit),
                                                     rule.length.unit);
            st != 0) {
            return Refused(error, At("parallel_rules.adjacent_layer", i), "the rule", st);
        }
    }
    for (size_t i = 0; i < design.variables.size(); ++i) {
        CZuzOroriDBDelayFormulaVariable record;
        if (long st = db.NewDelayFormulaVariable(record, design.variables[i].name,
                                                 design.variables[i].value);
            st != 0) {
            return Refused(error, At("variables", i), "the variable", st);
        }
    }
    // Tolerances are written only when the design gives them. One that is skipped keeps what the
    // new database holds, and the reading side takes 0 there as not set.
    if (design.tolerances.timeNs) {
        if (long st = db.SetDelayFormulaToleranceDelay(*design.tolerances.timeNs, 9); st != 0) {
            return Refused(error, "tolerances.time_ns", "the tolerance", st);
        }
    }
    if (design.tolerances.distanceBaseUnits) {
        if (long st = db.SetDelayFormulaToleranceDistInUnits(*design.tolerances.distanceBaseUnits);
            st != 0) {
            return Refused(error, "tolerances.distance_base_units", "the tolerance", st);
        }
    }
    // The database keeps the engine's nets in name order, cells in column order.
    CFormulaEngineRows engine = design.formulaEngine;
    std::sort(
        engine.nets.begin(), engine.nets.end(),
        [](const CFormulaEngineNet& a, const CFormulaEngineNet& b) { return a.name < b.name; });
    // The cells are ordered within each net separately, by column number, after the nets
    // themselves have been ordered.
    for (CFormulaEngineNet& net : engine.nets) {
        std::sort(net.cells.begin(), net.cells.end(),
                  [](const CFormulaEngineCell& a, const CFormulaEngineCell& b) {
                      return a.column < b.column;
                  });
    }
    if (long st = db.SetFormulaEngineRows(std::move(engine)); st != 0) {
        // This message uses the database's own error text instead of a status code, so it does not
        // go through Refused.
        error = "formula_engine: " + db.GetLastErrorText();
        return false;
    }

    for (const auto& scheme : design.netClasses) {
        CNetClassScheme* record = databases.netClassDb.NewScheme(scheme.name);
        // Schemes are addressed by name and their classes by index, so the third class of a scheme
        // called A is reported as net_classes["A"][2].
        const std::string path = "net_classes[\"" + scheme.name + "\"]";
        // A null pointer carries no status of its own, so the general failure status stands in for
        // it in the message.
        if (!record) {
            return Refused(error, path, "the scheme", CNetClassDB::kStatusFail);
        }
        for (size_t i = 0; i < scheme.classes.size(); ++i) {
            if (long st = databases.netClassDb.NewNetClass(*record, scheme.classes[i]); st != 0) {
                return Refused(error, path + "[" + std::to_string(i) + "]", "the class", st);
            }
        }
    }
    for (size_t i = 0; i < design.planeNets.size(); ++i) {
        // This call and AddRefDes below answer with a plain yes or no, hence the fixed failure
        // status in their messages.
        if (!databases.jobPrefsDb.AddPlaneNet(design.planeNets[i])) {
            return Refused(error, At("plane_nets", i), "the plane net", CJobPrefsDB::kStatusFail);
        }
    }
    for (size_t i = 0; i < design.referenceDesignators.size(); ++i) {
        if (!databases.logicDb.AddRefDes(design.referenceDesignators[i])) {
            return Refused(error, At("reference_designators", i), "the reference designator",
                           CLogicDB::kStatusFail);
        }
    }
    // ImportDesign relies on this flag to choose between writing a logic database and removing one
    // that is already in the folder.
    databases.hasLogicDb = !design.referenceDesignators.empty();
    return true;
}

namespace {

// The reverse of the switch in BuildNet. Free, and any order type without a case here, reads as
// MST.
DesignTopology TopologyOf(const CZuzOroriDBNet& net) {
    switch (net.GetOrderType()) {
    case ZdbOrderType::Chain:
        return DesignTopology::Chained;
    case ZdbOrderType::Force:
        return DesignTopology::Custom;
    case ZdbOrderType::Free:
        break;
    }
    return DesignTopology::MST;
}

// Copies one net record into the model. The getters for optional values return 0 when there is a
// value to read; with any other status the matching member stays empty, which keeps "not set"
// apart from a real zero.
void ReadNet(CZuzOroriDB& db, CZuzOroriDBNet& record, int baseUnit, CDesignNet& net) {
    net.name = record.GetPCBNetName();
    net.className = record.GetNetClass();
    net.topology = TopologyOf(record);
    net.ordered = record.IsOrderTypeOrdered();
    CZuzOroriDBPin pinRecord;
    CDesignPin pin;
    // The last argument steers the enumeration: 1 starts at the first pin and 0 asks for the
    // following one. The loop ends at the first nonzero status, and one pin object can serve all
    // rounds because push_back copies it.
    for (int first = 1; record.GetNextPin(pinRecord, pin.ref, pin.pin, pin.type, pin.order,
                                          pin.from, pin.formula, first) == 0;
         first = 0) {
        net.pins.push_back(pin);
    }
    double seconds = 0.0;
    int code = 0;
    if (record.GetMaxDelay(seconds, code) == 0) {
        net.maxDelay = CDesignDelay{seconds, code};
    }
    std::int32_t count = 0;
    double length = 0.0;
    // The first call only tells whether a limit is set, and its length is not used. The second
    // supplies the limit as a whole count of base units, and the conversion starts from that count
    // and the unit code as it stands after both calls.
    if (record.GetMaxTraceLength(length, code) == 0 &&
        db.GetNetMaxTraceLength(record.GetId(), count, code) == 0) {
        net.maxLength = FromCount(count, code, baseUnit);
    }
    double value = 0.0;
    if (record.GetPercentManhattan(value) == 0) {
        net.percentManhattan = value;
    }
    if (record.GetMaxCrosstalk(value, code) == 0) {
        net.maxCrosstalk = CDesignVoltage{value, code};
    }
    if (record.GetParallelRulesFactor(value) == 0) {
        net.parallelFactor = value;
    }
    if (record.GetMaxStubLength(value, code) == 0) {
        // Units 0 to 3 can be named in the JSON, so the value is taken over unchanged. With any
        // other code the value is handled as a base-unit count and FromCount expresses it in unit
        // 3.
        if (code >= 0 && code <= 3) {
            net.maxStub = CDesignLength{value, code};
        } else {
            net.maxStub = FromCount(static_cast<std::int32_t>(value), code, baseUnit);
        }
    }
    long vias = 0;
    if (record.GetMaxNumVias(vias) == 0) {
        net.maxVias = vias;
    }
    if (record.GetSupplyVoltage(value, code) == 0) {
        net.supplyVoltage = CDesignVoltage{value, code};
    }
    net.jumpers = record.JumpersAllowed();
}

// Drains one of the two rule tables. The tables have different record types, so the caller passes
// a function that hides the type, fills gap, length and unit, and returns 0 as long as it
// delivered a rule. The single unit code applies to both lengths.
void ReadRules(std::vector<CDesignParallelRule>& rules, int baseUnit, auto&& next) {
    std::int32_t gap = 0;
    std::int32_t length = 0;
    int unit = 0;
    for (int first = 1; next(gap, length, unit, first) == 0; first = 0) {
        rules.push_back(
            CDesignParallelRule{FromCount(gap, unit, baseUnit), FromCount(length, unit, baseUnit)});
    }
}

} // namespace

bool ReadDatabases(CZuzOroriDB& db, const CNetClassDB& netClassDb, const CJobPrefsDB& jobPrefsDb,
                   const CLogicDB& logicDb, CDesign& design, std::string& error) {
    // Clears whatever the caller's design held, since the loops below append to its lists.
    design = CDesign{};
    if (long st = db.GetZuzOroriDBBaseUnit(design.baseUnit); st != 0) {
        error = "cannot read the database's base unit (status " + Status(st) + ")";
        return false;
    }
    CZuzOroriDBNet record;
    // A negative count would turn into a huge size_t and make reserve throw, so it is raised to 0.
    // The number only sizes the allocation; the loop below decides how many nets are read.
    design.nets.reserve(static_cast<size_t>(std::max(0L, db.GetNetCount())));
    for (int first = 1; db.GetNextNet(record, first) == 0; first = 0) {
        design.nets.emplace_back();
        ReadNet(db, record, design.baseUnit, design.nets.back());
    }

    CZuzOroriDBDiffPair pair;
    long number = 0;
    std::string firstNet;
    std::string secondNet;
    for (int first = 1; db.GetNextDiffPair(pair, number, firstNet, secondNet, first) == 0;
         first = 0) {
        CDesignDiffPair out{number, {}};
        // Skips empty names, so a pair stored with one net gets a list of one entry and not a
        // blank second one.
        for (const auto* name : {&firstNet, &secondNet}) {
            if (!name->empty()) {
                out.nets.push_back(*name);
            }
        }
        design.diffPairs.push_back(std::move(out));
    }

    CZuzOroriDBMatchedNet group;
    double lengthTolerance = 0.0;
    double delayTolerance = 0.0;
    int lengthUnit = 0;
    int delayUnit = 0;
    long members = 0;
    for (int first = 1; db.GetNextMatchedNet(group, number, lengthTolerance, lengthUnit,
                                             delayTolerance, delayUnit, members, first) == 0;
         first = 0) {
        CDesignMatchedGroup out;
        out.number = number;
        if (lengthTolerance != 0.0) {
            // A tolerance in units 0 to 3 is passed on as it is. Otherwise it is a base-unit count
            // held in a double, and it is rounded to the nearest whole count before conversion:
            // 1000.6 becomes 1001.
            out.lengthTolerance =
                lengthUnit >= 0 && lengthUnit <= 3
                    ? CDesignLength{lengthTolerance, lengthUnit}
                    : FromCount(static_cast<std::int32_t>(std::lround(lengthTolerance)), lengthUnit,
                                design.baseUnit);
        }
        if (delayTolerance != 0.0) {
            out.delayTolerance = CDesignDelay{delayTolerance, delayUnit};
        }
        group.GetNets(out.nets);
        design.matchedGroups.push_back(std::move(out));
    }

    ReadRules(design.sameLayerRules, design.baseUnit,
              [&](auto& gap, auto& length, int& unit, int first) {
                  CZuzOroriDBParallelRulesSameNet rule;
                  return db.GetNextParallelRulesSameNet(rule, gap, length, unit, first);
              });
    ReadRules(design.adjacentLayerRules, design.baseUnit,
              [&](auto& gap, auto& length, int& unit, int first) {
                  CZuzOroriDBParallelRulesAdjacentNet rule;
                  return db.GetNextParallelRulesAdjacentNet(rule, gap, length, unit, first);
              });

    CZuzOroriDBDelayFormulaVariable variable;
    CDesignVariable out;
    // The same variable object is filled again in each round and copied into the list.
    for (int first = 1; db.GetNextDelayFormulaVariable(variable, out.name, out.value, first) == 0;
         first = 0) {
        design.variables.push_back(out);
    }

    double timeTolerance = 0.0;
    int timeUnit = 0;
    // A tolerance of 0 is one that was never set.
    if (db.GetDelayFormulaToleranceDelay(timeTolerance, timeUnit) == 0 && timeTolerance != 0.0) {
        design.tolerances.timeNs = timeTolerance;
    }
    std::int32_t distance = 0;
    if (db.GetDelayFormulaToleranceDistInUnits(distance) == 0 && distance != 0) {
        design.tolerances.distanceBaseUnits = distance;
    }
    design.formulaEngine = db.GetFormulaEngineRows();

    for (int i = 0; i < netClassDb.GetSchemeCount(); ++i) {
        const CNetClassScheme* scheme = netClassDb.GetScheme(i);
        CDesignNetClassScheme outScheme{scheme->GetStaticName(), {}};
        for (int k = 0; k < scheme->GetNetClassCount(); ++k) {
            outScheme.classes.push_back(scheme->GetNetClass(k)->GetBaseName());
        }
        design.netClasses.push_back(std::move(outScheme));
    }
    design.planeNets = jobPrefsDb.GetPlaneNets();
    design.referenceDesignators = logicDb.GetRefDes();
    return true;
}

// Reads and writes in one expression: if the read fails, the JSON writer is not called and the
// error text is that of the read.
bool DatabasesToJson(CZuzOroriDB& zuzOroriDb, const CNetClassDB* netClassDb,
                     const CJobPrefsDB* jobPrefsDb, const CLogicDB* logicDb, std::string& json,
                     std::string& error) {
    const CNetClassDB noNetClasses;
    const CJobPrefsDB noJobPrefs;
    const CLogicDB noLogic;
    CDesign design;
    return ReadDatabases(zuzOroriDb, netClassDb ? *netClassDb : noNetClasses,
                         jobPrefsDb ? *jobPrefsDb : noJobPrefs, logicDb ? *logicDb : noLogic,
                         design, error) &&
           WriteDesignJson(design, json, error);
}

} // namespace interchange
