#pragma once
// The design's JSON interchange form (docs/design-json.md): reading with full
// validation, and writing in the canonical form.
#include "interchange/Design.h"

#include <string>

namespace interchange {

// Reads a design from JSON text. On failure returns false with `error` naming
// the JSON path of the fault ("nets[3].max_length.unit: unknown unit \"thh\"").
// Checks shape, types, members, units and every value (CheckDesign included).
bool ParseDesignJson(const std::string& text, CDesign& design, std::string& error);

// Checks what the JSON shape cannot: value ranges, conversions to the base
// unit, unique names and numbers, pairs and groups naming existing nets.
bool CheckDesign(const CDesign& design, std::string& error);

// The canonical JSON text of a design, with a final newline. Fails only for
// texts that are not valid UTF-8 (names read from a database).
bool WriteDesignJson(const CDesign& design, std::string& text, std::string& error);

} // namespace interchange
