// The design model to its canonical JSON text.
#include "interchange/DesignJson.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace interchange {

namespace {

using Json = nlohmann::ordered_json;

// Whole numbers are written without a fraction ("10", not "10.0"); every
// other double in the shortest form that reads back to the same bits.
Json Number(double value) {
    // Below this bound a double holds each whole number exactly and the cast to a 64-bit integer
    // loses nothing. Larger values stay doubles. NaN fails the trunc test and infinity the range
    // test, so neither reaches the cast; nlohmann writes both as null.
    constexpr double kExactIntegers = 9007199254740992.0; // 2^53
    // Negative zero is kept out of the integer path because an integer has no signed zero: the
    // cast would drop the sign and the text would no longer read back to the same bits.
    if (std::trunc(value) == value && std::fabs(value) < kExactIntegers &&
        !(value == 0.0 && std::signbit(value))) {
        return Json(static_cast<std::int64_t>(value));
    }
    return Json(value);
}

// ordered_json keeps keys in the order they were first assigned, so the order of the statements in
// this and the following builders is the order of the members in the text. Moving a line changes
// the output.
Json Length(const CDesignLength& length) {
    Json j = Json::object();
    j["value"] = Number(length.value);
    // The unit indexes kDesignUnitNames, so the range test must come before the read. A value
    // outside 0 to 3 is written as "th".
    j["unit"] = length.unit >= 0 && length.unit <= 3 ? kDesignUnitNames[length.unit] : "th";
    return j;
}

Json Delay(const CDesignDelay& delay) {
    Json j = Json::object();
    j["seconds"] = Number(delay.seconds);
    j["unit"] = delay.unit;
    return j;
}

Json Voltage(const CDesignVoltage& voltage) {
    Json j = Json::object();
    j["volts"] = Number(voltage.volts);
    j["notation"] = voltage.notation;
    return j;
}

Json Pin(const CDesignPin& pin) {
    Json j = Json::object();
    j["ref"] = pin.ref;
    j["pin"] = pin.pin;
    j["type"] = pin.type;
    j["order"] = pin.order;
    j["from"] = pin.from;
    j["formula"] = pin.formula;
    return j;
}

// Each cell and net is completed first and then moved into its parent, so a finished subtree is
// handed over, not copied. A moved-from object must not be touched again in the same pass.
Json FormulaEngine(const CFormulaEngineRows& engine) {
    Json j = Json::object();
    j["net_order"] = engine.netOrder;
    Json nets = Json::array();
    for (const CFormulaEngineNet& net : engine.nets) {
        Json n = Json::object();
        n["name"] = net.name;
        n["pin_entries"] = net.pinEntries;
        Json cells = Json::array();
        for (const CFormulaEngineCell& cell : net.cells) {
            Json c = Json::object();
            c["column"] = cell.column;
            c["text"] = cell.text;
            cells.push_back(std::move(c));
        }
        n["cells"] = std::move(cells);
        nets.push_back(std::move(n));
    }
    j["nets"] = std::move(nets);
    return j;
}

Json Net(const CDesignNet& net) {
    Json j = Json::object();
    j["name"] = net.name;
    j["class"] = net.className;
    j["topology"] = TopologyName(net.topology);
    j["ordered"] = net.ordered;
    Json pins = Json::array();
    for (const auto& pin : net.pins) {
        pins.push_back(Pin(pin));
    }
    j["pins"] = std::move(pins);
    // From here on a limit gets a key only when it is set, so a missing key means that there is no
    // limit. A limit set to 0 is still written, unlike the zero tolerances of matched groups in
    // ToJson.
    if (net.maxDelay) {
        j["max_delay"] = Delay(*net.maxDelay);
    }
    if (net.maxLength) {
        j["max_length"] = Length(*net.maxLength);
    }
    if (net.percentManhattan) {
        j["percent_manhattan"] = Number(*net.percentManhattan);
    }
    if (net.maxCrosstalk) {
        j["max_crosstalk"] = Voltage(*net.maxCrosstalk);
    }
    if (net.parallelFactor) {
        j["parallel_factor"] = Number(*net.parallelFactor);
    }
    if (net.maxStub) {
        j["max_stub"] = Length(*net.maxStub);
    }
    if (net.maxVias) {
        j["max_vias"] = *net.maxVias;
    }
    if (net.supplyVoltage) {
        j["supply_voltage"] = Voltage(*net.supplyVoltage);
    }
    j["jumpers"] = net.jumpers;
    return j;
}

// An empty list gives an empty array, so both layer keys are present in the text even for a design
// without rules.
Json Rules(const std::vector<CDesignParallelRule>& rules) {
    Json j = Json::array();
    for (const auto& rule : rules) {
        Json r = Json::object();
        r["gap"] = Length(rule.gap);
        r["length"] = Length(rule.length);
        j.push_back(std::move(r));
    }
    return j;
}

Json ToJson(const CDesign& design) {
    Json root = Json::object();
    root["format"] = "netprops-design";
    root["version"] = 1;
    root["base_unit"] = design.baseUnit;
    // The empty array reserves the place of the key between base_unit and diff_pairs.
    // WriteDesignJson walks the members in order and puts the real nets here; with no nets the
    // array itself is printed as [].
    root["nets"] = Json::array(); // written net by net, see WriteDesignJson
    Json pairs = Json::array();
    for (const auto& pair : design.diffPairs) {
        Json p = Json::object();
        p["number"] = pair.number;
        p["nets"] = pair.nets;
        pairs.push_back(std::move(p));
    }
    root["diff_pairs"] = std::move(pairs);
    Json groups = Json::array();
    for (const auto& group : design.matchedGroups) {
        Json g = Json::object();
        g["number"] = group.number;
        // A tolerance of zero counts as not set: a group with 0 gets no length_tolerance key, one
        // with 5 gets the value and its unit. The pointer-like test comes first because the value
        // may be absent.
        if (group.lengthTolerance && group.lengthTolerance->value != 0.0) {
            g["length_tolerance"] = Length(*group.lengthTolerance);
        }
        if (group.delayTolerance && group.delayTolerance->seconds != 0.0) {
            g["delay_tolerance"] = Delay(*group.delayTolerance);
        }
        g["nets"] = group.nets;
        groups.push_back(std::move(g));
    }
    root["matched_groups"] = std::move(groups);
    Json rules = Json::object();
    rules["same_layer"] = Rules(design.sameLayerRules);
    rules["adjacent_layer"] = Rules(design.adjacentLayerRules);
    root["parallel_rules"] = std::move(rules);
    Json variables = Json::array();
    for (const auto& variable : design.variables) {
        Json v = Json::object();
        v["name"] = variable.name;
        v["value"] = variable.value;
        variables.push_back(std::move(v));
    }
    root["variables"] = std::move(variables);
    Json tolerances = Json::object();
    if (design.tolerances.timeNs) {
        tolerances["time_ns"] = Number(*design.tolerances.timeNs);
    }
    if (design.tolerances.distanceBaseUnits) {
        tolerances["distance_base_units"] = *design.tolerances.distanceBaseUnits;
    }
    root["tolerances"] = std::move(tolerances);
    if (!design.formulaEngine.Empty()) {
        root["formula_engine"] = FormulaEngine(design.formulaEngine);
    }
    Json classes = Json::object();
    for (const auto& scheme : design.netClasses) {
        // The scheme name is the key, so names have to be unique: a second scheme of the same name
        // would replace the classes of the first.
        classes[scheme.name] = scheme.classes;
    }
    root["net_classes"] = std::move(classes);
    root["plane_nets"] = design.planeNets;
    root["reference_designators"] = design.referenceDesignators;
    return root;
}

// Layout: one member a line down to the nets, short objects and arrays (a
// pin, a measure, a pair) on one line each, so that a design reads well on
// screen and in a diff.
constexpr size_t kInlineWidth = 100;

// Writes a value on one line whatever its width; Pretty measures the result and decides whether to
// use it. Empty objects and arrays go to the last branch and come out as {} or [].
void Inline(const Json& v, std::string& out) {
    if (v.is_object() && !v.empty()) {
        out += "{ ";
        bool first = true;
        for (const auto& item : v.items()) {
            out += first ? "" : ", ";
            first = false;
            // Wrapping the key in a Json string lets dump add the quotes and escape special
            // characters. It also makes a key that is not UTF-8 throw, as a value would.
            out += Json(item.key()).dump();
            out += ": ";
            Inline(item.value(), out);
        }
        out += " }";
    } else if (v.is_array() && !v.empty()) {
        out += "[";
        bool first = true;
        for (const auto& element : v) {
            out += first ? "" : ", ";
            first = false;
            Inline(element, out);
        }
        out += "]";
    } else {
        out += v.dump();
    }
}

// The caller has already written the indent and key before the value, and adds the comma and
// newline after it. The depth is the level of the closing bracket: at depth 1 the children are
// indented by 4 spaces and the bracket by 2.
void Pretty(const Json& v, int depth, bool mayInline, std::string& out) {
    if (!v.is_structured() || v.empty()) {
        out += v.dump();
        return;
    }
    if (mayInline) {
        std::string line;
        Inline(v, line);
        // Only the value is measured, in bytes, without its indent, key or comma, so a finished
        // line can be longer than kInlineWidth. A value of exactly 100 bytes still goes on one
        // line.
        if (line.size() <= kInlineWidth) {
            out += line;
            return;
        }
    }
    const std::string indent(static_cast<size_t>(2 * (depth + 1)), ' ');
    const int childDepth = depth + 1;
    if (v.is_object()) {
        out += "{\n";
        size_t left = v.size();
        for (const auto& item : v.items()) {
            out += indent;
            out += Json(item.key()).dump();
            out += ": ";
            Pretty(item.value(), childDepth, !(depth == 0 && item.key() == "nets"), out);
            // The counter falls to zero at the last member, which gets no comma, as JSON allows no
            // trailing one.
            out += --left ? ",\n" : "\n";
        }
    } else {
        out += "[\n";
        size_t left = v.size();
        for (const auto& element : v) {
            out += indent;
            // The nets themselves always take several lines.
            const bool netObject = depth == 1 && element.is_object() && element.contains("pins");
            Pretty(element, childDepth, childDepth >= 2 && !netObject, out);
            out += --left ? ",\n" : "\n";
        }
    }
    out += std::string(static_cast<size_t>(2 * depth), ' ');
    out += v.is_object() ? "}" : "]";
}

} // namespace

// Returns false with the reason in error when the JSON library throws. The text is appended to as
// the work goes on, so after a failure it can hold a part of the design; use it only when true
// comes back.
bool WriteDesignJson(const CDesign& design, std::string& text, std::string& error) {
    try {
        // The nets are built and written one at a time: a large design never
        // exists twice in memory.
        text.clear();
        const Json root = ToJson(design);
        text += "{\n";
        size_t left = root.size();
        for (const auto& item : root.items()) {
            text += "  ";
            text += Json(item.key()).dump();
            text += ": ";
            if (item.key() == "nets" && !design.nets.empty()) {
                text += "[\n";
                for (size_t i = 0; i < design.nets.size(); ++i) {
                    text += "    ";
                    // Depth 2 puts the net's closing brace at 4 spaces and its members at 6.
                    // Passing false keeps even a tiny net on several lines, while its members may
                    // still be inlined: a long pin list breaks into one pin a line. The temporary
                    // Json is gone before the next net is built.
                    Pretty(Net(design.nets[i]), 2, false, text);
                    text += i + 1 < design.nets.size() ? ",\n" : "\n";
                }
                text += "  ]";
            } else {
                Pretty(item.value(), 1, true, text);
            }
            text += --left ? ",\n" : "\n";
        }
        text += "}\n";
    } catch (const Json::exception& e) {
        // Only texts that are not UTF-8 fail here (names typed into a database).
        error = std::string("cannot write the design as JSON: ") + e.what();
        return false;
    }
    return true;
}

} // namespace interchange
