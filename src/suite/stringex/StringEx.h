#pragma once
// CStringEx: the suite's measure string. Reads and writes lengths, times and
// voltages with their units, plain numbers, and compares texts numerically.
#include <string>

class CStringEx : public std::string {
public:
    CStringEx() = default;
    CStringEx(const char* s) : std::string(s ? s : "") {}
    CStringEx(std::string s) : std::string(std::move(s)) {}

    // Case-insensitive comparison in which runs of digits compare by value,
    // so "NET2" sorts before "NET10". Negative, zero or positive.
    static int CompareNumNoCase(const char* a, const char* b);
};
