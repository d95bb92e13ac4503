// JSON text to the design model: shape, types and members. Value checks
// that need the whole design are in DesignCheck.cpp.
#include "interchange/DesignJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <set>
#include <stdexcept>
#include <string_view>

namespace interchange {

namespace {

using Json = nlohmann::ordered_json;

// Turns the JSON text of a design into a CDesign in three stages run by ParseDesignJson.
// CDocumentBuilder receives the parser's events and builds a Json tree, refusing repeated members;
// ReadDesign then walks that tree through one reader per shape; CheckDesign judges the filled
// design last. The readers get the path of their value along with the value, so a message can name
// the exact place. They report faults by throwing CJsonError, while the builder stores its message
// and returns false to stop the parser. Whichever stage fails, the caller gets an empty design and
// a text in error.
struct CJsonError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Leaves the reader at once by throwing; ParseDesignJson catches it and hands the text to its
// caller. Being [[noreturn]], it lets functions such as Length end on it without a return value.
// An empty path stands for the document root, where the message goes out without a prefix.
[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw CJsonError(path.empty() ? message : path + ": " + message);
}

// The root has an empty path, so its members come out as "nets" and not ".nets"; deeper ones join
// with a dot, as in "nets[3].max_length".
std::string Member(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

// Indexes in messages count from 0, so the first net is "nets[0]".
std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

const char* TypeName(const Json& v) {
    switch (v.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    // The library stores whole, unsigned and floating numbers as separate types; to the reader of
    // a message they are all one JSON type.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "an unknown value";
    }
}

// Gives messages such as "nets: expected an array, found null".
[[noreturn]] void WrongType(const Json& v, const std::string& path, const char* expected) {
    Fail(path, std::string("expected ") + expected + ", found " + TypeName(v));
}

// An object whose members are all among `allowed`.
const Json& Object(const Json& v, const std::string& path,
                   std::initializer_list<std::string_view> allowed) {
    // The shape is tested before the loop, so callers may use Find and Required on the value once
    // this has returned.
    if (!v.is_object()) {
        WrongType(v, path, "an object");
    }
    for (const auto& item : v.items()) {
        bool known = false;
        for (auto name : allowed) {
            known = known || item.key() == name;
        }
        // An unknown member is an error and not skipped, so a misspelt optional member such as
        // "max_lenght" cannot quietly leave its limit unset. Each new member of the format must
        // therefore be added to the list its reader passes here.
        if (!known) {
            Fail(Member(path, item.key()), "unknown member");
        }
    }
    return v;
}

// Returns null only when the member is absent. A member written as null is found, and then fails
// in its reader with a type error, so "class": null is not the same as leaving "class" out. The
// pointer leads into the tree and holds as long as the object is not changed.
const Json* Find(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The path given is that of the enclosing object; the missing key is added here, so the message
// names the member that should be there.
const Json& Required(const Json& object, const std::string& path, const char* key) {
    const Json* v = Find(object, key);
    if (!v) {
        Fail(Member(path, key), "missing member");
    }
    return *v;
}

const Json& Array(const Json& v, const std::string& path) {
    if (!v.is_array()) {
        WrongType(v, path, "an array");
    }
    return v;
}

std::string String(const Json& v, const std::string& path) {
    if (!v.is_string()) {
        WrongType(v, path, "a string");
    }
    const auto& s = v.get_ref<const std::string&>();
    if (s.find('\0') != std::string::npos) {
        Fail(path, "a NUL character is not allowed");
    }
    return s;
}

bool Bool(const Json& v, const std::string& path) {
    if (!v.is_boolean()) {
        WrongType(v, path, "true or false");
    }
    return v.get<bool>();
}

// Accepts whole numbers as well as fractions: 5 and 5.0 both give 5.0. Whole numbers beyond 2^53
// may be rounded by the conversion to double.
double Number(const Json& v, const std::string& path) {
    if (!v.is_number()) {
        WrongType(v, path, "a number");
    }
    double d = v.get<double>();
    if (!std::isfinite(d)) {
        Fail(path, "the number is out of range");
    }
    return d;
}

// Both bounds are inclusive. Callers pass the range of the type they store into, or a narrower
// one, so that their static_cast afterwards cannot change the value.
long long Integer(const Json& v, const std::string& path, long long min, long long max) {
    // Goes by how the library stored the number, not by its value: 2.0 and 1e3 are refused
    // although they are whole. Digits too long for 64 bits are also stored as floating, so
    // 100000000000000000000 ends here and not in the range message.
    if (v.is_number_float()) {
        Fail(path, "expected a whole number, found " + v.dump());
    }
    if (!v.is_number()) {
        WrongType(v, path, "a whole number");
    }
    // Must come before the conversion to long long. 9223372036854775808 is one above the largest
    // long long and would turn into a negative number, which could pass the lower bound when min
    // is as low as kLongMin.
    if (v.is_number_unsigned() &&
        v.get<unsigned long long>() >
            static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        Fail(path, v.dump() + " is out of range (" + std::to_string(min) + " to " +
                       std::to_string(max) + ")");
    }
    long long n = v.get<long long>();
    if (n < min || n > max) {
        Fail(path, std::to_string(n) + " is out of range (" + std::to_string(min) + " to " +
                       std::to_string(max) + ")");
    }
    return n;
}

// Kept as long long so they can be handed to Integer directly. The width of long differs between
// platforms, so the values accepted between kLongMin and kLongMax differ with it.
constexpr long long kIntMin = std::numeric_limits<int>::min();
constexpr long long kIntMax = std::numeric_limits<int>::max();
constexpr long long kLongMin = std::numeric_limits<long>::min();
constexpr long long kLongMax = std::numeric_limits<long>::max();

// Keeps the value in the unit it was written in; nothing is converted here. The unit is stored as
// its position in kDesignUnitNames, so the order of that table decides the number that goes into
// the model.
CDesignLength Length(const Json& v, const std::string& path) {
    Object(v, path, {"value", "unit"});
    CDesignLength length;
    length.value = Number(Required(v, path, "value"), Member(path, "value"));
    const std::string unitPath = Member(path, "unit");
    const std::string unit = String(Required(v, path, "unit"), unitPath);
    // The bound 4 and the unit list in the message below both have to follow kDesignUnitNames when
    // a unit is added. The comparison is exact, so "MM" is unknown.
    for (int i = 0; i < 4; ++i) {
        if (unit == kDesignUnitNames[i]) {
            length.unit = i;
            return length;
        }
    }
    Fail(unitPath, "unknown unit \"" + unit + "\" (in, mm, um or th)");
}

CDesignDelay Delay(const Json& v, const std::string& path) {
    Object(v, path, {"seconds", "unit"});
    CDesignDelay delay;
    delay.seconds = Number(Required(v, path, "seconds"), Member(path, "seconds"));
    // The unit of a delay is a plain number, unlike the named unit of a length. Any value that
    // fits an int passes at this point.
    delay.unit = static_cast<int>(
        Integer(Required(v, path, "unit"), Member(path, "unit"), kIntMin, kIntMax));
    return delay;
}

CDesignVoltage Voltage(const Json& v, const std::string& path) {
    Object(v, path, {"volts", "notation"});
    CDesignVoltage voltage;
    voltage.volts = Number(Required(v, path, "volts"), Member(path, "volts"));
    voltage.notation = static_cast<int>(
        Integer(Required(v, path, "notation"), Member(path, "notation"), kIntMin, kIntMax));
    return voltage;
}

// An empty array gives an empty vector. A wrong element is named by its index, for example
// "plane_nets[2]: expected a string, found a number".
std::vector<std::string> Strings(const Json& v, const std::string& path) {
    std::vector<std::string> out;
    const Json& array = Array(v, path);
    out.reserve(array.size());
    for (size_t i = 0; i < array.size(); ++i) {
        out.push_back(String(array[i], Index(path, i)));
    }
    return out;
}

CDesignPin Pin(const Json& v, const std::string& path) {
    Object(v, path, {"ref", "pin", "type", "order", "from", "formula"});
    CDesignPin pin;
    pin.ref = String(Required(v, path, "ref"), Member(path, "ref"));
    pin.pin = String(Required(v, path, "pin"), Member(path, "pin"));
    pin.type = String(Required(v, path, "type"), Member(path, "type"));
    // An absent optional member leaves the field as CDesignPin initialises it, so the defaults are
    // those of the model and are not repeated here. The other readers treat their optional members
    // the same way.
    if (const Json* m = Find(v, "order")) {
        pin.order = static_cast<long>(Integer(*m, Member(path, "order"), kLongMin, kLongMax));
    }
    if (const Json* m = Find(v, "from")) {
        pin.from = static_cast<long>(Integer(*m, Member(path, "from"), kLongMin, kLongMax));
    }
    if (const Json* m = Find(v, "formula")) {
        pin.formula = String(*m, Member(path, "formula"));
    }
    return pin;
}

// Only the name is required. Faults surface in the order of the reads below, after the check for
// unknown members, and the first one ends the whole read.
CDesignNet Net(const Json& v, const std::string& path) {
    Object(v, path,
           {"name", "class", "topology", "ordered", "pins", "max_delay", "max_length",
            "percent_manhattan", "max_crosstalk", "parallel_factor", "max_stub", "max_vias",
            "supply_voltage", "jumpers"});
    CDesignNet net;
    net.name = String(Required(v, path, "name"), Member(path, "name"));
    if (const Json* m = Find(v, "class")) {
        net.className = String(*m, Member(path, "class"));
    }
    if (const Json* m = Find(v, "topology")) {
        const std::string topologyPath = Member(path, "topology");
        const std::string topology = String(*m, topologyPath);
        // The three spellings are matched exactly, capitals included. Without the member, the
        // topology stays at the model's default.
        if (topology == "MST") {
            net.topology = DesignTopology::MST;
        } else if (topology == "Chained") {
            net.topology = DesignTopology::Chained;
        } else if (topology == "Custom") {
            net.topology = DesignTopology::Custom;
        } else {
            Fail(topologyPath, "unknown topology \"" + topology + "\" (MST, Chained or Custom)");
        }
    }
    if (const Json* m = Find(v, "ordered")) {
        net.ordered = Bool(*m, Member(path, "ordered"));
    }
    if (const Json* m = Find(v, "pins")) {
        const std::string pinsPath = Member(path, "pins");
        const Json& pins = Array(*m, pinsPath);
        net.pins.reserve(pins.size());
        for (size_t i = 0; i < pins.size(); ++i) {
            net.pins.push_back(Pin(pins[i], Index(pinsPath, i)));
        }
    }
    if (const Json* m = Find(v, "max_delay")) {
        net.maxDelay = Delay(*m, Member(path, "max_delay"));
    }
    if (const Json* m = Find(v, "max_length")) {
        net.maxLength = Length(*m, Member(path, "max_length"));
    }
    if (const Json* m = Find(v, "percent_manhattan")) {
        net.percentManhattan = Number(*m, Member(path, "percent_manhattan"));
    }
    if (const Json* m = Find(v, "max_crosstalk")) {
        net.maxCrosstalk = Voltage(*m, Member(path, "max_crosstalk"));
    }
    if (const Json* m = Find(v, "parallel_factor")) {
        net.parallelFactor = Number(*m, Member(path, "parallel_factor"));
    }
    if (const Json* m = Find(v, "max_stub")) {
        net.maxStub = Length(*m, Member(path, "max_stub"));
    }
    if (const Json* m = Find(v, "max_vias")) {
        net.maxVias = static_cast<long>(Integer(*m, Member(path, "max_vias"), kLongMin, kLongMax));
    }
    if (const Json* m = Find(v, "supply_voltage")) {
        net.supplyVoltage = Voltage(*m, Member(path, "supply_voltage"));
    }
    if (const Json* m = Find(v, "jumpers")) {
        net.jumpers = Bool(*m, Member(path, "jumpers"));
    }
    return net;
}

CDesignDiffPair DiffPair(const Json& v, const std::string& path) {
    Object(v, path, {"number", "nets"});
    CDesignDiffPair pair;
    pair.number = static_cast<long>(
        Integer(Required(v, path, "number"), Member(path, "number"), kLongMin, kLongMax));
    // The names are taken as they stand, in their order; neither their number nor whether such
    // nets exist is tested by this reader.
    pair.nets = Strings(Required(v, path, "nets"), Member(path, "nets"));
    return pair;
}

CDesignMatchedGroup MatchedGroup(const Json& v, const std::string& path) {
    Object(v, path, {"number", "length_tolerance", "delay_tolerance", "nets"});
    CDesignMatchedGroup group;
    group.number = static_cast<long>(
        Integer(Required(v, path, "number"), Member(path, "number"), kLongMin, kLongMax));
    // The two tolerances are independent: a group may give both, one or neither.
    if (const Json* m = Find(v, "length_tolerance")) {
        group.lengthTolerance = Length(*m, Member(path, "length_tolerance"));
    }
    if (const Json* m = Find(v, "delay_tolerance")) {
        group.delayTolerance = Delay(*m, Member(path, "delay_tolerance"));
    }
    group.nets = Strings(Required(v, path, "nets"), Member(path, "nets"));
    return group;
}

// Rules keep the order of the array. Each one needs both lengths, and the two may use different
// units, since every Length carries its own.
std::vector<CDesignParallelRule> Rules(const Json& v, const std::string& path) {
    std::vector<CDesignParallelRule> rules;
    const Json& array = Array(v, path);
    for (size_t i = 0; i < array.size(); ++i) {
        const std::string rulePath = Index(path, i);
        Object(array[i], rulePath, {"gap", "length"});
        CDesignParallelRule rule;
        rule.gap = Length(Required(array[i], rulePath, "gap"), Member(rulePath, "gap"));
        rule.length = Length(Required(array[i], rulePath, "length"), Member(rulePath, "length"));
        rules.push_back(rule);
    }
    return rules;
}

// Both members are optional, so an empty object is accepted and gives an engine without rows. The
// net order and the net entries are read apart and are not compared with each other here.
CFormulaEngineRows FormulaEngine(const Json& v, const std::string& path) {
    Object(v, path, {"net_order", "nets"});
    CFormulaEngineRows engine;
    if (const Json* m = Find(v, "net_order")) {
        engine.netOrder = Strings(*m, Member(path, "net_order"));
    }
    if (const Json* m = Find(v, "nets")) {
        const std::string netsPath = Member(path, "nets");
        const Json& nets = Array(*m, netsPath);
        for (size_t i = 0; i < nets.size(); ++i) {
            const std::string netPath = Index(netsPath, i);
            Object(nets[i], netPath, {"name", "pin_entries", "cells"});
            CFormulaEngineNet net;
            net.name = String(Required(nets[i], netPath, "name"), Member(netPath, "name"));
            if (const Json* e = Find(nets[i], "pin_entries")) {
                net.pinEntries = Strings(*e, Member(netPath, "pin_entries"));
            }
            if (const Json* c = Find(nets[i], "cells")) {
                const std::string cellsPath = Member(netPath, "cells");
                const Json& cells = Array(*c, cellsPath);
                for (size_t k = 0; k < cells.size(); ++k) {
                    const std::string cellPath = Index(cellsPath, k);
                    Object(cells[k], cellPath, {"column", "text"});
                    CFormulaEngineCell cell;
                    // Columns count from 1, so 0 is refused here, as is anything above
                    // zdbformula::kMaxColumn.
                    cell.column = static_cast<long>(Integer(Required(cells[k], cellPath, "column"),
                                                            Member(cellPath, "column"), 1,
                                                            zdbformula::kMaxColumn));
                    cell.text =
                        String(Required(cells[k], cellPath, "text"), Member(cellPath, "text"));
                    net.cells.push_back(std::move(cell));
                }
            }
            engine.nets.push_back(std::move(net));
        }
    }
    return engine;
}

// Fills the design member by member and may throw halfway, leaving it partly filled;
// ParseDesignJson clears it then. It also expects an empty design, because most lists are appended
// to.
void ReadDesign(const Json& root, CDesign& design) {
    Object(root, "",
           {"format", "version", "base_unit", "nets", "diff_pairs", "matched_groups",
            "parallel_rules", "variables", "tolerances", "formula_engine", "net_classes",
            "plane_nets", "reference_designators"});
    // Format and version are checked before any design data is read, so a document of another kind
    // is reported as such and not by some detail of its nets. Only the check for unknown root
    // members comes earlier.
    const std::string format = String(Required(root, "", "format"), "format");
    if (format != "netprops-design") {
        Fail("format", "expected \"netprops-design\", found \"" + format + "\"");
    }
    // Read with the full int range so that version 2 gets the message about unsupported versions
    // and not one about a range.
    const long long version = Integer(Required(root, "", "version"), "version", kIntMin, kIntMax);
    if (version != 1) {
        Fail("version",
             "unsupported version " + std::to_string(version) + " (this program reads 1)");
    }
    if (const Json* m = Find(root, "base_unit")) {
        design.baseUnit = static_cast<int>(Integer(*m, "base_unit", 0, 1));
    }
    if (const Json* m = Find(root, "nets")) {
        const Json& nets = Array(*m, "nets");
        design.nets.reserve(nets.size());
        for (size_t i = 0; i < nets.size(); ++i) {
            design.nets.push_back(Net(nets[i], Index("nets", i)));
        }
    }
    if (const Json* m = Find(root, "diff_pairs")) {
        const Json& pairs = Array(*m, "diff_pairs");
        for (size_t i = 0; i < pairs.size(); ++i) {
            design.diffPairs.push_back(DiffPair(pairs[i], Index("diff_pairs", i)));
        }
    }
    if (const Json* m = Find(root, "matched_groups")) {
        const Json& groups = Array(*m, "matched_groups");
        for (size_t i = 0; i < groups.size(); ++i) {
            design.matchedGroups.push_back(MatchedGroup(groups[i], Index("matched_groups", i)));
        }
    }
    if (const Json* m = Find(root, "parallel_rules")) {
        Object(*m, "parallel_rules", {"same_layer", "adjacent_layer"});
        if (const Json* r = Find(*m, "same_layer")) {
            design.sameLayerRules = Rules(*r, "parallel_rules.same_layer");
        }
        if (const Json* r = Find(*m, "adjacent_layer")) {
            design.adjacentLayerRules = Rules(*r, "parallel_rules.adjacent_layer");
        }
    }
    if (const Json* m = Find(root, "variables")) {
        const Json& variables = Array(*m, "variables");
        for (size_t i = 0; i < variables.size(); ++i) {
            const std::string path = Index("variables", i);
            Object(variables[i], path, {"name", "value"});
            CDesignVariable variable;
            variable.name = String(Required(variables[i], path, "name"), Member(path, "name"));
            variable.value = String(Required(variables[i], path, "value"), Member(path, "value"));
            design.variables.push_back(variable);
        }
    }
    if (const Json* m = Find(root, "tolerances")) {
        Object(*m, "tolerances", {"time_ns", "distance_base_units"});
        if (const Json* t = Find(*m, "time_ns")) {
            design.tolerances.timeNs = Number(*t, "tolerances.time_ns");
        }
        if (const Json* d = Find(*m, "distance_base_units")) {
            // The lower bound 0 refuses a negative distance, and the upper one keeps the value
            // within what the 32-bit field can take.
            design.tolerances.distanceBaseUnits = static_cast<std::int32_t>(
                Integer(*d, "tolerances.distance_base_units", 0, kIntMax));
        }
    }
    if (const Json* m = Find(root, "formula_engine")) {
        design.formulaEngine = FormulaEngine(*m, "formula_engine");
    }
    if (const Json* m = Find(root, "net_classes")) {
        // The member names here are the user's scheme names, so there is no fixed list to pass to
        // Object and only the type is tested.
        if (!m->is_object()) {
            WrongType(*m, "net_classes", "an object");
        }
        // Schemes arrive in the order of the text, because ordered_json keeps members as they were
        // inserted and does not sort them.
        for (const auto& item : m->items()) {
            // The scheme name is written as a quoted JSON string, since it may hold dots, brackets
            // or quotes that would blur the path. A scheme named A.B gives net_classes["A.B"], and
            // a bad first class in it gives net_classes["A.B"][0].
            const std::string path = "net_classes[" + Json(item.key()).dump() + "]";
            CDesignNetClassScheme scheme;
            scheme.name = item.key();
            scheme.classes = Strings(item.value(), path);
            design.netClasses.push_back(std::move(scheme));
        }
    }
    if (const Json* m = Find(root, "plane_nets")) {
        design.planeNets = Strings(*m, "plane_nets");
    }
    if (const Json* m = Find(root, "reference_designators")) {
        design.referenceDesignators = Strings(*m, "reference_designators");
    }
}

std::string WithoutExceptionPrefix(const char* what) {
    // "[json.exception.parse_error.101] parse error at line 1, ..."
    std::string_view text(what);
    if (!text.empty() && text.front() == '[') {
        size_t end = text.find("] ");
        if (end != std::string_view::npos) {
            text.remove_prefix(end + 2);
        }
    }
    return std::string(text);
}

// Builds the document like the JSON library's own reader, but stops at a
// member that appears twice in one object and names it: the library would
// otherwise keep the last one silently.
class CDocumentBuilder {
public:
    explicit CDocumentBuilder(Json& root) : m_root(root) {}

    // The value handlers wrap with parentheses on purpose: with braces, the library can take the
    // value for an initializer list and build a one-element array.
    bool null() { return Put(Json(nullptr)); }
    bool boolean(bool v) { return Put(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return Put(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Put(Json(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t&) { return Put(Json(v)); }
    // Takes over the parser's string buffer instead of copying it, which the library's SAX
    // interface allows.
    bool string(Json::string_t& v) { return Put(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return Fail("binary values are not JSON"); }

    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // The parser calls this before each member's value, so m_slot and the last entry of m_keys are
    // set by the time Place needs them.
    bool key(Json::string_t& name) {
        Json& object = *m_stack.back();
        if (object.contains(name)) {
            std::string path;
            // Walks the enclosing levels only; the object itself is left out because the repeated
            // name completes the path. In {"nets":[{"name":"A","name":"B"}]} the root gives
            // "nets", the array holds one element and gives "[0]", and the message starts with
            // "nets[0].name".
            for (size_t i = 0; i + 1 < m_stack.size(); ++i) {
                const Json& level = *m_stack[i];
                path = level.is_array() ? Index(path, level.size() - 1) : Member(path, m_keys[i]);
            }
            return Fail(Member(path, name) + ": member appears twice");
        }
        m_keys.back() = name;
        // Inserts the member with a null value that Place then overwrites. Inserting may move the
        // object's other members in memory, but none of them is open at this moment, so no pointer
        // in m_stack is affected.
        m_slot = &object[name];
        return true;
    }

    // The library calls this for syntax errors and for numbers it cannot represent. A number that
    // is the whole document has no place to name and takes the general message.
    bool parse_error(std::size_t, const std::string& token, const nlohmann::detail::exception& e) {
        // A number too large for a double (406) is a value in its place, and
        // is named by that place like every other refused value.
        if (e.id == 406 && !m_stack.empty()) {
            return Fail(PlaceOfNextValue() + ": " + token + " is out of range");
        }
        return Fail("invalid JSON: " + WithoutExceptionPrefix(e.what()));
    }

    const std::string& Error() const { return m_error; }

private:
    // The member or element the value being read belongs to.
    std::string PlaceOfNextValue() const {
        // In {"nets":[{"max_length":{"value":1e999}}]} the levels give "nets", "[0]", "max_length"
        // and "value", so the path is nets[0].max_length.value. In an array that already holds two
        // numbers, a refused third one is named by index 2.
        std::string path;
        for (size_t i = 0; i < m_stack.size(); ++i) {
            const Json& level = *m_stack[i];
            if (level.is_array()) {
                // An open child sits last; a new value comes after the last.
                path = Index(path, i + 1 < m_stack.size() ? level.size() - 1 : level.size());
            } else {
                path = Member(path, m_keys[i]);
            }
        }
        return path;
    }

    // Puts a value where it belongs and returns its address in the tree, which Open keeps for a
    // container. The address stays valid while that container is open: it is the newest element or
    // member of its parent, and the parent gets no further ones until it is closed.
    Json* Place(Json&& value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return &m_root;
        }
        Json& top = *m_stack.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        *m_slot = std::move(value);
        return m_slot;
    }

    bool Put(Json&& value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json&& container) {
        // Place runs before the push, while the parent is still on top of the stack; the new
        // container then becomes the parent of what follows.
        m_stack.push_back(Place(std::move(container)));
        // Arrays get an entry too, left empty, so that m_keys and m_stack have the same length and
        // one index serves both.
        m_keys.emplace_back();
        return true;
    }

    // m_slot may still point into the closed container, but it is not used again until the next
    // key sets it: after a close comes a new key, an array element or another close.
    bool Close() {
        m_stack.pop_back();
        m_keys.pop_back();
        return true;
    }

    // Hides the throwing Fail of the namespace inside this class. Returning false makes the parser
    // stop, and the first message is kept if another should follow.
    bool Fail(std::string message) {
        if (m_error.empty()) {
            m_error = std::move(message);
        }
        return false;
    }

    // Refers to the caller's tree, which must outlive the builder. After a failed parse it holds
    // whatever had been read up to then.
    Json& m_root;
    std::vector<Json*> m_stack;      // the open objects and arrays, outermost first
    std::vector<std::string> m_keys; // per open object: the member being read
    Json* m_slot = nullptr;          // where the next member value goes
    std::string m_error;
};

} // namespace

bool ParseDesignJson(const std::string& text, CDesign& design, std::string& error) {
    // Clears the result first, so a caller that reuses a design does not get old nets mixed in,
    // and a syntax error also leaves it empty.
    design = CDesign{};
    Json root;
    CDocumentBuilder builder(root);
    try {
        // By default the parser demands that the text ends after the one document, so "{} x" is
        // refused as invalid JSON.
        if (!Json::sax_parse(text, &builder)) {
            error = builder.Error().empty() ? "invalid JSON" : builder.Error();
            return false;
        }
    } catch (const Json::exception& e) {
        error = "invalid JSON: " + WithoutExceptionPrefix(e.what());
        return false;
    }
    try {
        // The first catch takes the faults found by the readers, whose texts already carry a path.
        // The second takes errors raised by the library itself while the tree is read, which need
        // their tag removed.
        ReadDesign(root, design);
    } catch (const CJsonError& e) {
        design = CDesign{};
        error = e.what();
        return false;
    } catch (const Json::exception& e) {
        design = CDesign{};
        error = "invalid design: " + WithoutExceptionPrefix(e.what());
        return false;
    }
    // Runs last because it compares parts of the design with each other and so needs all of them.
    // It writes the error text itself; here only the design is cleared.
    if (!CheckDesign(design, error)) {
        design = CDesign{};
        return false;
    }
    return true;
}

} // namespace interchange
