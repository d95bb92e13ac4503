#pragma once
// The state the library keeps once per process for the one dialog that can be
// open at a time: set by the start-up, read by the dialog and its pages.
// DefaultUnits and DbBaseUnit carry over from one dialog to the next.
#include <string>

namespace app {

struct CHostState {
    std::string HostMode = "-KTPCB";
    std::string ZuzOroriDbPath;
    std::string WorkingCopyPath;
    std::string JobPrefsDbPath;
    std::string NetClassDbPath;
    std::string ProjectPath;
    bool ReadOnly = false;
    bool NetNamesEditable = false;
    bool ParallelRulesFromFile = false;
    bool NetClassDbLoaded = false;
    long NetCount = 0;
    int DefaultUnits = 4; // index into UnitSuffixes; 4 = no default yet
    int DbBaseUnit = 2;   // 2 = not yet read from a database
    bool ClosePending = false;
};

CHostState& HostState();

// "in", "mm", "um", "th", "?": the default-unit choices and the length-unit
// codes 0 to 3 of the database; index 4 means none.
extern const char* const UnitSuffixes[5];
// UnitSuffixes[index], reading an index outside 0..3 as 4.
const char* UnitSuffix(int index);

// True for "-TVR" and "-TVR_NLORDER": the signal-integrity hosts.
bool HostModeIsTvr(const std::string& hostMode);

} // namespace app
