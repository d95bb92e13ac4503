#pragma once
// The formula engine's data as the database keeps it. Until the engine has its
// own store, LoadFdb and SaveFdb exchange this shape: one text cell per pin
// column of each listed net, addressed by the net's PCB name (empty for the
// variables row) and the 1-based pin column, plus the default tolerances the
// engine was given.
#include <string>
#include <vector>

struct CFormulaCell {
    std::string net; // PCB net name; "" is the variables row (engine net 0)
    long column = 0; // 1-based pin column
    std::string text;
    bool operator==(const CFormulaCell&) const = default;
};

struct CFormulaCells {
    std::vector<CFormulaCell> cells;
    bool operator==(const CFormulaCells&) const = default;
};

// The handle the host passes for its formula engine.
using FormulaDB = CFormulaCells*;
