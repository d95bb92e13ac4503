// Bad designs fail with the JSON path of the fault, exit code 2 from the
// tool, and leave the design folder exactly as it was.
#include "FolderSnapshot.h"
#include "interchange/DesignFiles.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace interchange;
using interchange_test::Snapshot;
using testing_support::RunCommand;
using testing_support::TempDir;
using Json = nlohmann::ordered_json;

namespace {

// Each row of kCases becomes one faulty design text through CaseText, either the row's own text or
// this base with a single value patched in. The importer gets that text twice, for a folder that
// holds a design and for one that does not exist, and must reject it both times with a message
// that starts with the fault's path. The rows lean on details here: A and B share class X while C
// has Y, D carries a crosstalk limit, and group 1 a delay tolerance. The base itself must import
// cleanly, or a patched row would fail for the wrong reason.
const char* kBase = R"json({
  "format": "netprops-design", "version": 1, "base_unit": 0,
  "nets": [
    { "name": "A", "class": "X", "pins": [ { "ref": "U1", "pin": "1", "type": "S", "order": 1 } ] },
    { "name": "B", "class": "X" },
    { "name": "C", "class": "Y" },
    { "name": "D", "max_length": { "value": 10, "unit": "th" },
      "max_crosstalk": { "volts": 0.1, "notation": 6 } } ],
  "diff_pairs": [ { "number": 1, "nets": ["A", "B"] } ],
  "matched_groups": [ { "number": 1, "delay_tolerance": { "seconds": 1e-11, "unit": 9 },
                        "nets": ["C", "D"] } ],
  "parallel_rules": { "same_layer": [], "adjacent_layer": [] },
  "variables": [ { "name": "A", "value": "1" } ],
  "tolerances": {},
  "net_classes": { "(Master)": ["X", "Y"] },
  "plane_nets": ["D"],
  "reference_designators": ["U1"] })json";

// One fault: a JSON pointer set to a JSON value, or (pointer empty) a whole
// replacement text.
struct BadCase {
    // Array positions count from 0, so /nets/3 is net D. A position one past the end appends:
    // /diff_pairs/1 gives the base a second pair.
    const char* pointer;
    // With a pointer this must be valid JSON on its own, so a string carries its quotes inside the
    // raw literal. Without a pointer it is passed on unparsed and may be malformed.
    const char* value;
    const char* message; // the start of the expected message
};

// Faults that a parsed document cannot hold need a whole text: broken syntax, a member given
// twice, or a number such as 1e400 that overflows a double. The first row is 11 characters long,
// so its error falls on column 12, where the text ends. The tool test below takes its row by
// position, index 10, so a row added or removed before that one shifts it.
const BadCase kCases[] = {
    {"", "{\"format\": ", "invalid JSON: parse error at line 1, column 12"},
    {"", "[]", "expected an object, found an array"},
    {"", R"({"format": "netprops-design", "version": 1, "version": 1})",
     "version: member appears twice"},
    {"",
     R"({"format": "netprops-design", "version": 1, "nets": [{"name": "A", "pins": [{"ref": "U", "ref": "V"}]}]})",
     "nets[0].pins[0].ref: member appears twice"},
    {"",
     R"({"format": "netprops-design", "version": 1, "nets": [{"name": "A", "max_delay": {"seconds": 1e400, "unit": 9}}]})",
     "nets[0].max_delay.seconds: 1e400 is out of range"},
    {"/format", R"("other")", "format: expected \"netprops-design\""},
    {"/version", "2", "version: unsupported version 2"},
    {"/base_unit", "2", "base_unit: 2 is out of range (0 to 1)"},
    {"/colour", R"("red")", "colour: unknown member"},
    {"/nets/1/colour", "1", "nets[1].colour: unknown member"},
    {"/nets/3/max_length/unit", R"("thh")", "nets[3].max_length.unit: unknown unit \"thh\""},
    {"/nets/3/max_length/value", R"("10")",
     "nets[3].max_length.value: expected a number, found a string"},
    {"/nets/3/max_length/value", "1e12", "nets[3].max_length.value: too large for the database"},
    {"/nets/3/max_length/value", "0", "nets[3].max_length.value: must be greater than 0"},
    {"/nets/3/max_length/value", "1e-9", "nets[3].max_length.value: too small"},
    {"/nets/0/name", "5", "nets[0].name: expected a string, found a number"},
    {"/nets/0/name", R"("")", "nets[0].name: must not be empty"},
    {"/nets/0/name", R"("A\u0000B")", "nets[0].name: a NUL character is not allowed"},
    {"/nets/2/name", R"("B")", "nets[2].name: duplicate net name \"B\""},
    {"/nets/0/topology", R"("Star")", "nets[0].topology: unknown topology \"Star\""},
    {"/nets/0/ordered", "1", "nets[0].ordered: expected true or false, found a number"},
    {"/nets/0/pins/0/order", R"("1")",
     "nets[0].pins[0].order: expected a whole number, found a string"},
    {"/nets/0/pins/0/order", "1.5", "nets[0].pins[0].order: expected a whole number, found 1.5"},
    {"/nets/0/pins/0/from", "-1", "nets[0].pins[0].from: must not be negative"},
    {"/nets/0/pins/0/type", R"("Q")", "nets[0].pins[0].type: unknown pin type \"Q\""},
    {"/nets/0/pins/0/ref", "null", "nets[0].pins[0].ref: expected a string, found null"},
    {"/nets/0/pins/1", R"({"ref": "U1", "pin": "1", "type": "L"})",
     "nets[0].pins[1]: duplicate pin \"U1-1\""},
    {"/nets/0/pins/0/pin", "{}", "nets[0].pins[0].pin: expected a string, found an object"},
    {"/nets/0/max_delay", R"({"seconds": 0, "unit": 9})",
     "nets[0].max_delay.seconds: must be greater than 0"},
    {"/nets/0/max_delay", R"({"seconds": 1e-9})", "nets[0].max_delay.unit: missing member"},
    {"/nets/0/max_vias", "-1", "nets[0].max_vias: must not be negative"},
    {"/nets/0/supply_voltage", R"({"volts": 0, "notation": 6})",
     "nets[0].supply_voltage.volts: must not be 0"},
    {"/nets/3/parallel_factor", "1.5",
     "nets[3]: a net has a maximum crosstalk or a parallel factor, not both"},
    {"/diff_pairs/0/nets/1", R"("ZZ")", "diff_pairs[0].nets[1]: unknown net \"ZZ\""},
    {"/diff_pairs/0/nets/1", R"("C")",
     "diff_pairs[0].nets: the nets \"A\" and \"C\" have different classes"},
    {"/diff_pairs/1", R"({"number": 2, "nets": ["B"]})",
     "diff_pairs[1].nets[0]: net \"B\" is already in pair 1"},
    {"/diff_pairs/1", R"({"number": 1, "nets": ["C"]})",
     "diff_pairs[1].number: duplicate pair number 1"},
    {"/diff_pairs/0/nets", "[]", "diff_pairs[0].nets: a pair has one or two nets"},
    {"/diff_pairs/0/number", "0", "diff_pairs[0].number: must be 1 or more"},
    {"/matched_groups/0/nets/0", R"("Q")", "matched_groups[0].nets[0]: unknown net \"Q\""},
    {"/matched_groups/0/length_tolerance", R"({"value": 5, "unit": "th"})",
     "matched_groups[0]: a group has a length or a delay tolerance, not both"},
    {"/matched_groups/1", R"({"number": 2, "nets": ["D"]})",
     "matched_groups[1].nets[0]: net \"D\" is already in group 1"},
    {"/parallel_rules/same_layer/0", R"({"gap": {"value": 5, "unit": "th"}})",
     "parallel_rules.same_layer[0].length: missing member"},
    {"/parallel_rules/adjacent_layer/0",
     R"({"gap": {"value": -5, "unit": "th"}, "length": {"value": 5, "unit": "th"}})",
     "parallel_rules.adjacent_layer[0].gap.value: must not be negative"},
    {"/variables/0/name", R"("AA")", "variables[0].name: a variable is named by one letter"},
    {"/variables/1", R"({"name": "A", "value": "2"})",
     "variables[1].name: duplicate variable \"A\""},
    {"/tolerances/distance_base_units", "-3", "tolerances.distance_base_units: -3 is out of range"},
    {"/tolerances/time_ns", "0", "tolerances.time_ns: must be greater than 0"},
    {"/formula_engine", R"({"net_order": ["A", "A"]})",
     "formula_engine.net_order[1]: duplicate net \"A\""},
    {"/formula_engine", R"({"nets": [{"name": "A", "cells": [{"column": 0, "text": "1ns"}]}]})",
     "formula_engine.nets[0].cells[0].column: 0 is out of range (1 to 10000)"},
    {"/formula_engine",
     R"({"nets": [{"name": "A", "cells": [{"column": 2, "text": "1ns"}, {"column": 2, "text": "A"}]}]})",
     "formula_engine.nets[0].cells[1].column: duplicate column 2"},
    {"/formula_engine", R"({"nets": [{"name": "A", "cells": [{"column": 1, "text": ""}]}]})",
     "formula_engine.nets[0].cells[0].text: must not be empty"},
    {"/formula_engine",
     R"({"nets": [{"name": "A", "pin_entries": ["S:\\U1\\-\\1\\"], "cells": [{"column": 2, "text": "1ns"}]}]})",
     "formula_engine.nets[0].cells[0].column: column 2 lies past the net's 1 pin entries"},
    {"/formula_engine", R"({"nets": [{"name": "A"}]})",
     "formula_engine.nets[0]: a net needs pin entries or cells"},
    {"/formula_engine",
     R"({"nets": [{"name": "A", "pin_entries": ["S:\\U1\\-\\1\\"]}, {"name": "A", "pin_entries": [""]}]})",
     "formula_engine.nets[1].name: duplicate net \"A\""},
    {"/formula_engine", R"({"nets": [], "order": []})", "formula_engine.order: unknown member"},
    {"/net_classes/(Master)/2", R"("X")", "net_classes[\"(Master)\"][2]: duplicate class \"X\""},
    {"/net_classes/Fast", R"("X")", "net_classes[\"Fast\"]: expected an array, found a string"},
    {"/plane_nets/1", R"("D")", "plane_nets[1]: duplicate plane net \"D\""},
    {"/reference_designators/1", R"("two\nlines")",
     "reference_designators[1]: must not contain a line break"},
    {"", R"({"format": "netprops-design", "version": 1, "plane_nets": ["A", -1e999]})",
     "plane_nets[1]: -1e999 is out of range"},
};

// Builds the text to import for one row. A patched value that does not parse throws here, before
// the importer is reached, so a syntax fault can only be given as a whole text.
std::string CaseText(const BadCase& c) {
    if (*c.pointer == '\0') {
        return c.value;
    }
    // Parsed afresh for each row, so that one row's fault does not linger in the next one's
    // design.
    Json design = Json::parse(kBase);
    // The non-const operator[] creates what is absent, which is how /colour and /formula_engine
    // add members that the base lacks, and how /parallel_rules/same_layer/0 fills an empty array.
    design[Json::json_pointer(c.pointer)] = Json::parse(c.value);
    // The text is written out again from the parsed form, so its layout differs from the base; the
    // expected messages therefore give paths, not line numbers.
    return design.dump();
}

// Guards the premise of the patched rows: when this fails, their results below mean little.
TEST(DesignBadInput, TheBaseDesignIsGood) {
    TempDir dir;
    std::string error;
    EXPECT_EQ(ImportDesignJson(kBase, dir.Path(), error), DesignResult::Ok) << error;
}

// One folder serves the whole table. Because a rejected import must leave no trace, the rows can
// run one after another without setting the folder up again.
TEST(DesignBadInput, EachFaultNamesItsPathAndChangesNoFile) {
    TempDir dir;
    std::string error;
    // A complete design goes in first, so there are old database files that a half-done import
    // could damage.
    ASSERT_EQ(ImportDesignJson(kBase, dir.Path(), error), DesignResult::Ok) << error;
    // A file the importer knows nothing about has to survive as well.
    dir.Write("notes.txt", "kept");
    const auto before = Snapshot(dir.Path());
    // This path lies inside the test folder but is not created, so the loop can check that a
    // rejected import does not even make its target.
    const std::string fresh = dir.File("fresh");
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value);
        const std::string text = CaseText(c);
        // Emptied so that a message left by the row before cannot satisfy the check.
        error.clear();
        EXPECT_EQ(ImportDesignJson(text, dir.Path(), error), DesignResult::BadInput);
        // rfind with position 0 can only match at the very start, so this is a prefix test: 0 on a
        // match, npos otherwise. Text after the prefix, such as the JSON parser's own wording, is
        // free to vary.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "message: " << error;
        EXPECT_EQ(ImportDesignJson(text, fresh, error), DesignResult::BadInput);
        EXPECT_FALSE(std::filesystem::exists(fresh));
    }
    // Compared once, after the last row, so a difference here does not tell which row caused it.
    // Bytes, added files and added folders all count.
    EXPECT_EQ(Snapshot(dir.Path()), before);
}

// Runs the same kind of fault through the command-line tool, where the result shows as an exit
// code and printed text instead of a DesignResult.
TEST(DesignBadInput, ToolExitsWithTwoAndPrintsThePath) {
    TempDir dir;
    const std::string tool = NETPROPS_TOOL;
    const std::string good = dir.Write("good.json", kBase);
    ASSERT_EQ(RunCommand(tool + " import " + good + " " + dir.File("design")), 0);
    // Only the design folder is recorded, since bad.json is written beside it afterwards.
    const auto before = Snapshot(dir.File("design"));
    const BadCase& unit = kCases[10];
    // Stops the test if the table has shifted, because the message looked for further down belongs
    // to this row alone.
    ASSERT_STREQ(unit.pointer, "/nets/3/max_length/unit");
    const std::string bad = dir.Write("bad.json", CaseText(unit));
    std::string out;
    // Standard error is folded into standard output, so the message is found whichever stream the
    // tool prints it to.
    EXPECT_EQ(RunCommand(tool + " import " + bad + " " + dir.File("design") + " 2>&1", &out), 2);
    EXPECT_NE(out.find("nets[3].max_length.unit: unknown unit \"thh\""), std::string::npos) << out;
    EXPECT_EQ(Snapshot(dir.File("design")), before);

    // Cleared so that the first run's output cannot pass for the second's.
    out.clear();
    // An input file that cannot be found gives the same exit code as a faulty design, and the
    // message names the file.
    EXPECT_EQ(
        RunCommand(tool + " import " + dir.File("missing.json") + " " + dir.File("x") + " 2>&1",
                   &out),
        2);
    EXPECT_NE(out.find("missing.json"), std::string::npos) << out;
    // The target folder must not be made before the input has been read.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x")));
}

} // namespace
