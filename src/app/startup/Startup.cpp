#include "app/startup/Startup.h"

#include "app/CheckArgs.h"
#include "app/HostState.h"
#include "app/LogicDbLink.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/TextFormat.h"
#include "dialog/WorkingCopy.h"
#include "dialog/ZuzOroriDlg.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "project/DesignFolders.h"
#include "project/ProjectSettings.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "xprobe/CrossProbe.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

// How the database loads ended.
enum class LoadOutcome { Loaded, NoNets, Failed };

dialog::CHostCallbacks CallbacksFor(const CHostFunctions& host) {
    dialog::CHostCallbacks callbacks;
    if (host.ok) {
        callbacks.ok = host.ok;
    }
    if (host.apply) {
        callbacks.apply = host.apply;
    }
    if (host.close) {
        callbacks.close = host.close;
    }
    if (host.netClassChanged) {
        callbacks.netClassChanged = host.netClassChanged;
    }
    if (host.saveDesignData) {
        callbacks.saveDesignData = host.saveDesignData;
    }
    return callbacks;
}

void CallClose(const CHostFunctions& host) {
    if (host.close) {
        platform::CHostResourceScope hostResources;
        host.close();
    }
}

// Net names may be edited when the project says the design's nets are not
// flat ("FLATNETNAMEs" is "0").
void ApplyNetNameRule(project::CProjectSettings& settings) {
    project::Indicators indicators;
    if (settings.GetIndicators(indicators) == project::kSettingsOk &&
        indicators[project::kIndicatorFlatNetNames] == "0") {
        HostState().NetNamesEditable = true;
    }
}

// The layout's hosts open read-only when the project says back annotation
// may not run now; the project's reason is shown first.
void ApplyBackAnnotationRule(project::CProjectSettings& settings) {
    int type = project::kNetlistNone;
    settings.GetNetlistType(type);
    if (type == project::kNetlistCae || type == project::kNetlistKeyin) {
        return;
    }
    bool mayRun = true;
    std::string message;
    if (settings.CheckBackAnnotation(mayRun, message) == 0 && !mayRun) {
        HostState().ReadOnly = true;
        if (!message.empty()) {
            platform::MessageBox(message);
        }
    }
}

void SetCommonState(const CStartArgs& args) {
    CHostState& state = HostState();
    state.ReadOnly = args.readOnly;
    state.NetNamesEditable = false;
    state.ProjectPath = args.projectPath ? args.projectPath : "";
}

void HostRules(project::CProjectSettings& settings, bool modal) {
    const std::string& mode = HostState().HostMode;
    if (mode == "-KTSW") {
        xprobe::InitforXProbe(HostState().ProjectPath.c_str());
        ApplyNetNameRule(settings);
    } else if (mode == "-GENDB") {
        ApplyNetNameRule(settings);
    } else if (modal && !HostState().ProjectPath.empty()) {
        ApplyBackAnnotationRule(settings);
    }
}

std::vector<std::string> HolderValues(const platform::LockHolder& holder) {
    auto known = [](const std::string& text) { return text.empty() ? std::string("?") : text; };
    return {known(holder.user), known(holder.host),
            holder.pid > 0 ? std::to_string(holder.pid) : std::string("?"), known(holder.started)};
}

// A writable dialog takes the design's lock. When another editor holds it
// this dialog opens read-only and says who has the design; a lock left by a
// process that is gone is taken over, and the opening says so once.
void LockDesign() {
    CHostState& state = HostState();
    state.DesignLock.reset();
    state.LockedByOther = false;
    if (state.ReadOnly) {
        return;
    }
    auto lock = std::make_unique<platform::CFileLock>(state.ZuzOroriDbPath);
    switch (lock->Acquire()) {
    case platform::LockOutcome::Taken:
        break;
    case platform::LockOutcome::TakenOver:
        platform::MessageBox(dialog::FormatText(
            platform::LoadString(ids::IDS_STALE_LOCK_TAKEN_OVER), HolderValues(lock->GetFound())));
        break;
    case platform::LockOutcome::HeldByOther:
        platform::MessageBox(dialog::FormatText(platform::LoadString(ids::IDS_DESIGN_LOCKED),
                                                HolderValues(lock->GetFound())));
        state.ReadOnly = true;
        state.LockedByOther = true;
        return;
    case platform::LockOutcome::NotAvailable:
        // A folder we may not write to: there is no one to warn, and a save
        // will report why it cannot write.
        return;
    }
    state.DesignLock = std::move(lock);
}

void UnlockDesign() {
    HostState().DesignLock.reset();
}

void NewDatabaseObjects() {
    CHostState& state = HostState();
    state.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
    state.JobPrefsDb = std::make_unique<CJobPrefsDB>();
    state.NetClassDb = std::make_unique<CNetClassDB>();
    HostLogicDbLink() = std::make_unique<CLogicDbLink>();
}

void CloseDatabaseObjects() {
    CHostState& state = HostState();
    if (state.ZuzOroriDb) {
        state.ZuzOroriDb->Close();
        state.ZuzOroriDb.reset();
    }
    if (state.JobPrefsDb) {
        state.JobPrefsDb->Close();
        state.JobPrefsDb.reset();
    }
    if (state.NetClassDb) {
        state.NetClassDb->Close();
        state.NetClassDb.reset();
    }
    HostLogicDbLink().reset();
}

// The loads in their fixed order; the first failure shows its message and
// stops the rest.
LoadOutcome LoadDatabases() {
    CHostState& state = HostState();
    const long status = state.ZuzOroriDb->Load(state.ZuzOroriDbPath.c_str(), state.ReadOnly);
    if (status != zdb::kOk) {
        platform::MessageBox(LoadFailureMessageId(status));
        return LoadOutcome::Failed;
    }
    state.NetCount = state.ZuzOroriDb->GetNetCount();
    if (state.NetCount <= 0) {
        platform::MessageBox(platform::StringId(10015));
        return LoadOutcome::NoNets;
    }
    if (state.JobPrefsDb->Load(state.JobPrefsDbPath.c_str(), 0) != 0) {
        platform::MessageBox(platform::StringId(10016));
        return LoadOutcome::Failed;
    }
    state.NetClassDbLoaded = false;
    long errorCode = 0;
    if (state.NetClassDb->Load(errorCode, state.NetClassDbPath.c_str(), 0, 0) != 0) {
        platform::MessageBox(NetClassFailureMessage(errorCode));
        return LoadOutcome::Failed;
    }
    state.NetClassDbLoaded = true;
    return LoadOutcome::Loaded;
}

} // namespace

void ReleaseHostDatabases() {
    CloseDatabaseObjects();
    dialog::DeleteWorkingCopy();
    UnlockDesign();
}

unsigned LoadFailureMessageId(long status) {
    if (status == zdb::kLoaderFailed) {
        return platform::StringId(10012);
    }
    if (status == zdb::kInvalidDatabase) {
        return platform::StringId(10013);
    }
    return platform::StringId(10014);
}

std::string NetClassFailureMessage(long errorCode) {
    static constexpr unsigned kMessages[] = {
        0,
        platform::StringId(10019),
        platform::StringId(10018),
        platform::StringId(10020),
        platform::StringId(10021),
        platform::StringId(10017),
        platform::StringId(10022),
        platform::StringId(10023),
        platform::StringId(10024),
        platform::StringId(10025),
        platform::StringId(10026),
        platform::StringId(10027),
        platform::StringId(10014),
        platform::StringId(10029),
        platform::StringId(10030),
    };
    if (errorCode >= 1 && errorCode <= 14) {
        return platform::LoadString(kMessages[errorCode]);
    }
    // The table's text holds one %d for the code.
    const std::string format = platform::LoadString(10052);
    const std::string code = std::to_string(errorCode);
    const auto at = format.find("%d");
    if (at == std::string::npos) {
        return format + " " + code;
    }
    return format.substr(0, at) + code + format.substr(at + 2);
}

int RunModal(const CHostFunctions& host, const CStartArgs& args) {
    HostState().StartFailed = true;
    if (CheckArgs(args.databaseFile, args.switches) == 0) {
        return kStartRefused;
    }
    SetCommonState(args);
    HostState().FormulaEngine = args.formulaEngine;
    auto settings = std::make_unique<project::CProjectSettings>(HostState().ProjectPath);
    HostRules(*settings, true);

    auto dlg = std::make_unique<dialog::CZuzOroriDlg>();
    dlg->SetCallbacks(CallbacksFor(host));
    NewDatabaseObjects();
    LockDesign();

    const LoadOutcome outcome = LoadDatabases();
    if (outcome != LoadOutcome::Loaded) {
        // The failure tail: no dialog is open, the host hears of the close.
        CallClose(host);
        dlg.reset();
        settings.reset();
        CloseDatabaseObjects();
        UnlockDesign();
        return outcome == LoadOutcome::NoNets ? kStartRefused : kStartLoadFailed;
    }
    // The copy the last dialog left is this one's while it holds the
    // database as it is now.
    dialog::AdoptWorkingCopy();
    HostState().StartFailed = false;

    const int result = dlg->DoModal();
    // A dialog that ended without its own release (no input left) still
    // closes its databases here.
    dlg->ReleaseDialogData();
    HostLogicDbLink().reset();
    dialog::RenewWorkingCopy();
    UnlockDesign();
    dlg.reset();
    settings.reset();
    return result;
}

CKTDialog* RunModeless(const CHostFunctions& host, const CStartArgs& args, CWnd* pParent,
                       CKTDialog** mainDialog) {
    if (CheckArgs(args.databaseFile, args.switches) == 0) {
        return nullptr;
    }
    SetCommonState(args);
    CHostState& state = HostState();
    auto settings = std::make_unique<project::CProjectSettings>(state.ProjectPath);
    std::string designPath;
    settings->GetDesignPath(designPath);
    state.ParallelRulesFromFile =
        !designPath.empty() &&
        project::FindDesignFile("ParallelRules.txt", designPath, project::kFolderConfig, -1)
            .has_value();
    state.FormulaEngine = args.formulaEngine;
    HostRules(*settings, false);

    auto* dlg = new dialog::CZuzOroriDlg(pParent);
    *mainDialog = dlg;
    dlg->SetMainDialogSlot(mainDialog);
    dlg->SetCallbacks(CallbacksFor(host));
    NewDatabaseObjects();
    LockDesign();
    // A copy that could not be written is reported; the dialog still opens.
    dialog::RenewWorkingCopy();

    if (LoadDatabases() != LoadOutcome::Loaded) {
        CloseDatabaseObjects();
        dialog::DeleteWorkingCopy();
        UnlockDesign();
        *mainDialog = nullptr;
        delete dlg;
        CallClose(host);
        return nullptr;
    }

    dlg->SetModeless(true);
    if (!dlg->Create(pParent)) {
        // A dialog that ended while it initialised has released itself and
        // told the host; one that could not be built at all is still ours.
        if (*mainDialog == dlg) {
            *mainDialog = nullptr;
            if (!dlg->IsWindow()) {
                dlg->ReleaseDialogData();
                delete dlg;
                CallClose(host);
            }
        }
        UnlockDesign();
        HostLogicDbLink().reset();
        return nullptr;
    }
    return *mainDialog;
}

} // namespace app
