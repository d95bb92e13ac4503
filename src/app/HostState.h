#pragma once
// The state the library keeps once per process for the one dialog that can be
// open at a time: set by the start-up, read by the dialog and its pages.
// DefaultUnits and DbBaseUnit carry over from one dialog to the next.
#include <memory>
#include <optional>
#include <string>

#include "platform/Files.h"
#include "zuzorori/FormulaDB.h"

class CZuzOroriDB;
class CJobPrefsDB;
class CNetClassDB;
namespace platform {
class CFileLock;
}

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
    // The design's lock while this process has a writable dialog open on it.
    std::unique_ptr<platform::CFileLock> DesignLock;
    // Another editor holds the design: this dialog is read-only and leaves
    // the working copy, which is that editor's, alone.
    bool LockedByOther = false;
    // The working copy as the opening or the last Apply left it; none when
    // there is no copy to trust (its write failed, or it did not hold the
    // database as opened), so that a restore never moves a stale copy over
    // a newer database.
    std::optional<platform::FileStamp> WorkingCopyStamp;
    // The database file as it was when the working copy was taken or adopted
    // (for a modal dialog without a copy to trust: as it was opened). While the
    // file still has this stamp nothing was written that a restore would undo.
    std::optional<platform::FileStamp> DatabaseStampAtCopy;
    // The last modal start-up ended before its dialog ran (a refusal or a
    // failed load), which DoModal's result does not tell from OK.
    bool StartFailed = false;
    // The formula engine the host passed; null turns the delay-formula
    // features off.
    FormulaDB FormulaEngine = nullptr;
    // The open databases: the start-up creates them, the dialog's release
    // closes and deletes them.
    std::unique_ptr<CZuzOroriDB> ZuzOroriDb;
    std::unique_ptr<CJobPrefsDB> JobPrefsDb;
    std::unique_ptr<CNetClassDB> NetClassDb;
    // Folder of the library's own file, ending in a separator; set by every
    // construction of the dialog (the help files live there).
    std::string LibraryFolder;

    CHostState();
    ~CHostState();
    CHostState(const CHostState&) = delete;
    CHostState& operator=(const CHostState&) = delete;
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
