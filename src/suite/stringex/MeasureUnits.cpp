/*
 * Looks units up in one constant table, by label when reading and by code or magnitude when
 * writing. Each search returns the first row that matches, so the order of the rows is part of the
 * logic. Returned pointers and references lead into that table and stay valid.
 */
#include "suite/stringex/MeasureUnits.h"

#include "suite/stringex/StringEx.h"

#include <array>

namespace stringex {

namespace {

using K = EMeasureKind;

// Written forms first; "mil" only reads.
constexpr std::array<SMeasureUnit, 13> kUnits = {{
    {"in", K::Length, 0, 0},
    {"mm", K::Length, 1, 0},
    {"um", K::Length, 2, 0},
    {"th", K::Length, 3, 0},
    {"mil", K::Length, 3, 0},
    {"s", K::Time, CStringEx::kNotationPlain, 0},
    {"ms", K::Time, CStringEx::kNotationMilli, -3},
    {"us", K::Time, CStringEx::kNotationMicro, -6},
    {"ns", K::Time, CStringEx::kNotationNano, -9},
    {"ps", K::Time, CStringEx::kNotationPico, -12},
    {"kV", K::Voltage, CStringEx::kNotationKilo, 3},
    {"V", K::Voltage, CStringEx::kNotationPlain, 0},
    {"mV", K::Voltage, CStringEx::kNotationMilli, -3},
}};

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Folds ASCII letters only; other bytes must match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

const SMeasureUnit* FindUnit(std::string_view text) {
    for (const auto& unit : kUnits) {
        if (EqualNoCase(unit.label, text)) {
            return &unit;
        }
    }
    return nullptr;
}

// "th" and "mil" share a code, and the earlier row wins, so lengths are written with "th".
const SMeasureUnit* UnitForCode(EMeasureKind kind, int code) {
    for (const auto& unit : kUnits) {
        if (unit.kind == kind && unit.code == code) {
            return &unit;
        }
    }
    return nullptr;
}

// For 2.5e-8 s, leading is -8: s, ms and us are passed over and ns fits, giving 25 ns.
const SMeasureUnit& FittingUnit(EMeasureKind kind, long long leading) {
    // The table lists each kind from its largest unit down.
    const SMeasureUnit* smallest = nullptr;
    for (const auto& unit : kUnits) {
        if (unit.kind != kind) {
            continue;
        }
        if (leading >= unit.exponent) {
            return unit;
        }
        smallest = &unit;
    }
    // Reached when the value is below the kind's smallest unit, such as 1e-14 s, which is then
    // written in ps.
    return *smallest;
}

const SMeasureUnit& ZeroUnit(EMeasureKind kind) {
    // The lookup is dereferenced unchecked, so the table must keep the ns and V rows.
    return *UnitForCode(kind, kind == EMeasureKind::Time ? CStringEx::kNotationNano
                                                         : CStringEx::kNotationPlain);
}

} // namespace stringex
