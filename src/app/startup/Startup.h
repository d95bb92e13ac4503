#pragma once
// The start-up every opening of the "Net Properties" dialog runs: check the
// arguments, read what the project says about annotation and net names, open
// the databases in their fixed order with a message at the first failure,
// and run the dialog modal or create it modeless.
#include <string>

#include "suite/dialoglib/Dialog.h"
#include "zuzorori/FormulaDB.h"

namespace app {

// The host's callbacks as plain functions (null: not registered).
struct CHostFunctions {
    void (*ok)() = nullptr;
    void (*apply)() = nullptr;
    void (*close)() = nullptr;
    void (*netClassChanged)() = nullptr;
    int (*saveDesignData)(std::string&) = nullptr;
};

struct CStartArgs {
    const char* databaseFile = nullptr;
    const char* switches = nullptr;
    FormulaDB formulaEngine = nullptr;
    const char* projectPath = nullptr;
    bool readOnly = false;
};

// Results of the modal start-up besides the dialog's own (1 OK, 2 Cancel).
inline constexpr int kStartRefused = 0;    // arguments refused, or no nets
inline constexpr int kStartLoadFailed = 1; // a database failed to load

// The whole modal road; returns kStartRefused, kStartLoadFailed or the
// dialog's result.
int RunModal(const CHostFunctions& host, const CStartArgs& args);
// The modeless start-up: the dialog (also stored in *mainDialog until its
// window is gone), or null after a refusal or a failed load.
CKTDialog* RunModeless(const CHostFunctions& host, const CStartArgs& args, CWnd* pParent,
                       CKTDialog** mainDialog);

// Closes and deletes the open databases and the logic-database link, and
// removes the working copy: what is left of a dialog a host destroyed.
void ReleaseHostDatabases();

// The message of a failed net-properties load and of a net-class error code.
unsigned LoadFailureMessageId(long status);
std::string NetClassFailureMessage(long errorCode);

} // namespace app
