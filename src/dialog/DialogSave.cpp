// The save that OK and Apply share, the OK, Apply, Cancel and Close flows
// with the host callbacks they call, the release of the dialog's data and
// the restoring of the database file from its working copy.
#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/TextFormat.h"
#include "dialog/WindowPlacement.h"
#include "dialog/WorkingCopy.h"
#include "dialog/ZuzOroriDlg.h"
#include "platform/FileLock.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"

namespace dialog {

namespace {

// Pairs get a custom topology; asks once whether the order may be generated.
// False when the user answered Cancel.
bool CheckDiffPairs(CZuzOroriDB& db, CNetGridState& state) {
    bool asked = false;
    CZuzOroriDBDiffPair pair;
    long number = 0;
    std::string firstName;
    std::string secondName;
    for (int first = 1; db.GetNextDiffPair(pair, number, firstName, secondName, first) == zdb::kOk;
         first = 0) {
        if (firstName.empty() || secondName.empty()) {
            db.DeleteDiffPair(number);
            continue;
        }
        CZuzOroriDBNet net1;
        CZuzOroriDBNet net2;
        if (db.GetNetByPCBNetName(firstName, net1) != zdb::kOk ||
            db.GetNetByPCBNetName(secondName, net2) != zdb::kOk) {
            continue;
        }
        bool firstChanged = false;
        if (!net1.IsOrderTypeForce()) {
            net1.SetOrderTypeForce();
            firstChanged = true;
        } else if (!net1.IsOrderTypeOrdered()) {
            firstChanged = true;
        }
        if (!net2.IsOrderTypeForce()) {
            net2.SetOrderTypeForce();
        } else if (net2.IsOrderTypeOrdered() && !firstChanged) {
            continue;
        }
        state.ChangeFlags[DelayFormulasChanged] = true;
        if (!asked) {
            asked = true;
            if (platform::MessageBox(ids::IDS_PAIRS_BECOME_CUSTOM, platform::MbButtons::OKCancel) ==
                platform::MbResult::Cancel) {
                return false;
            }
            state.ResyncFlags[static_cast<int>(NetPage::NetOrder)] = true;
        }
    }
    return true;
}

bool CheckMatchedGroups(CZuzOroriDB& db) {
    CZuzOroriDBMatchedNet group;
    long number = 0;
    double lengthTolerance = 0;
    double delayTolerance = 0;
    int lengthUnit = 0;
    int delayUnit = 0;
    long members = 0;
    for (int first = 1; db.GetNextMatchedNet(group, number, lengthTolerance, lengthUnit,
                                             delayTolerance, delayUnit, members, first) == zdb::kOk;
         first = 0) {
        if (members < 2) {
            platform::MessageBox(ids::IDS_ONE_NET_GROUPS);
            return false;
        }
    }
    return true;
}

void CreateNewNetClasses(CNetGridState& state, const CHostCallbacks& callbacks,
                         const std::function<void(const std::function<void()>&)>& callHost) {
    auto& host = app::HostState();
    if (!host.NetClassDb) {
        return;
    }
    bool created = false;
    for (const std::string& name : state.NetClassNames) {
        const long result = host.NetClassDb->NewNetClass(name.c_str());
        if (result == 0) {
            created = true;
        } else if (result != CNetClassDB::kStatusExists && name != "(Default)") {
            platform::MessageBox(
                FormatText(platform::LoadString(ids::IDS_NEW_CLASS_FAILED), {name}));
        }
    }
    if (!created) {
        return;
    }
    if (host.NetClassDb->Save(nullptr) != CNetClassDB::kStatusOk) {
        // The reason goes below the message: a full disk and a read-only
        // file need different help.
        platform::MessageBox(platform::LoadString(ids::IDS_CLASS_DB_NOT_SAVED) + "\n" +
                             host.NetClassDb->GetLastError());
    } else {
        callHost(callbacks.netClassChanged);
    }
}

} // namespace

bool CZuzOroriDlg::Save() {
    auto& host = app::HostState();
    if (m_released || !host.ZuzOroriDb) {
        return false;
    }
    if (host.ReadOnly) {
        platform::MessageBox(ids::IDS_READ_ONLY);
        return true;
    }
    if (m_callbacks.saveDesignData) {
        std::string text;
        int answer = 0;
        {
            platform::CHostResourceScope hostResources;
            answer = m_callbacks.saveDesignData(text);
        }
        if (answer == 0) {
            platform::MessageBox(text, platform::MbButtons::OK, platform::MbIcon::Warning);
            return false;
        }
    }
    if (m_state.BranchInProgress) {
        platform::MessageBox(ids::IDS_BRANCH_INCOMPLETE);
        return false;
    }
    // A rule still being typed into a parallelism table is checked before
    // anything is written; a refused one keeps the dialog open and changed.
    if (!m_netRules.GetCrosstalkPage().CommitPendingRules()) {
        return false;
    }
    m_state.RefreshFormulaOrder();
    if (m_state.ChangeFlags[TimingChanged]) {
        if (!CheckDiffPairs(*host.ZuzOroriDb, m_state) || !CheckMatchedGroups(*host.ZuzOroriDb)) {
            return false;
        }
    }
    if (!m_state.AnyChangeFlag()) {
        CallHost(m_callbacks.close);
        return true;
    }
    // Another program or editor replaced the file since it was read: its
    // work is not overwritten without asking, and nothing is written on No.
    if (host.ZuzOroriDb->IsChangedOnDisk() &&
        platform::MessageBox(FormatText(platform::LoadString(ids::IDS_CHANGED_ON_DISK),
                                        {host.ZuzOroriDb->GetPath()}),
                             platform::MbButtons::YesNo,
                             platform::MbIcon::Warning) != platform::MbResult::Yes) {
        return false;
    }
    SetStatusText(platform::LoadString(ids::IDS_SAVING));
    if (m_state.ChangeFlags[ParallelRulesChanged]) {
        m_netRules.GetCrosstalkPage().SaveParallelRules();
    }
    if (m_state.ChangeFlags[DelayFormulasChanged]) {
        m_delayFormulas.SaveDefaultTolerances();
        if (host.FormulaEngine) {
            host.ZuzOroriDb->SaveFdb(host.FormulaEngine);
        }
    }
    SetStatusText(platform::LoadString(ids::IDS_SAVED));
    if (m_state.ChangeFlags[NetClassChanged]) {
        CreateNewNetClasses(m_state, m_callbacks,
                            [this](const std::function<void()>& f) { CallHost(f); });
    }
    // A database file that could not be written is no saved state: the
    // dialog stays open and changed, and the user learns why.
    if (const long saved = host.ZuzOroriDb->Save(nullptr); saved != zdb::kOk) {
        SetStatusText({});
        platform::MessageBox(FormatText(platform::LoadString(saved == zdb::kReadOnly
                                                                 ? ids::IDS_DATABASE_FILE_READ_ONLY
                                                                 : ids::IDS_DATABASE_NOT_SAVED),
                                        {host.ZuzOroriDb->GetLastErrorText()}));
        return false;
    }
    SetStatusText(platform::LoadString(ids::IDS_SAVED));
    ShowUnchanged();
    m_state.ClearChangeFlags();
    m_state.SelectedRowCount = 0;
    return true;
}

void CZuzOroriDlg::OnOK() {
    if (m_released || !Save()) {
        return;
    }
    const bool schematicHost = m_state.Host.schematicHost;
    if (schematicHost) {
        CallHost(m_callbacks.apply);
        CallHost(m_callbacks.close);
    } else {
        CallHost(m_callbacks.ok);
    }
    ReleaseDialogData();
    if (schematicHost) {
        StorePlacement();
    }
    if (m_modeless) {
        app::HostState().ClosePending = true;
        PostMessage(WM_CLOSE);
    } else {
        EndDialog(IDOK);
    }
}

void CZuzOroriDlg::Apply() {
    if (m_released || !Save()) {
        return;
    }
    // A failed refresh is reported and the old copy is no longer trusted, so
    // a later Cancel cannot move it over the database just saved.
    RenewWorkingCopy();
    ShowUnchanged();
    CallHost(m_callbacks.apply);
}

void CZuzOroriDlg::OnCancel() {
    if (m_released) {
        return;
    }
    auto& host = app::HostState();
    if (IsWindow() && m_state.Host.schematicHost) {
        StorePlacement();
    }
    if (m_state.ChangeFlags[DelayFormulasChanged]) {
        RestoreFromWorkingCopy();
    }
    m_state.SkipNextValidation = true;
    m_state.SelectedRowCount = 0;
    if (m_state.AnyChangeFlag()) {
        m_state.ClearChangeFlags();
        ShowUnchanged();
    }
    ReleaseDialogData();
    CallHost(m_callbacks.close);
    if (m_modeless) {
        host.ClosePending = true;
        PostMessage(WM_CLOSE);
    } else {
        EndDialog(IDCANCEL);
    }
}

void CZuzOroriDlg::Close() {
    auto& host = app::HostState();
    if (host.ClosePending) {
        host.ClosePending = false;
        DestroyWindow(); // a modeless dialog deletes itself here
        return;
    }
    OnCancel();
}

void CZuzOroriDlg::ReleaseDialogData() {
    auto& host = app::HostState();
    m_state.ReleaseRecords();
    if (IsWindow()) {
        ShowWindow(false);
    }
    if (host.JobPrefsDb) {
        host.JobPrefsDb->Close();
        host.JobPrefsDb.reset();
    }
    if (host.NetClassDb) {
        host.NetClassDb->Close();
        host.NetClassDb.reset();
    }
    if (host.ZuzOroriDb) {
        host.ZuzOroriDb->Close();
        host.ZuzOroriDb.reset();
    }
    DeleteWorkingCopy();
    // A modal dialog's start-up still writes the working copy after the
    // dialog ended and lets the lock go then.
    if (m_modeless) {
        host.DesignLock.reset();
    }
    m_released = true;
}

void CZuzOroriDlg::RestoreFromWorkingCopy() {
    auto& host = app::HostState();
    // A read-only dialog wrote nothing, so there is nothing to undo.
    if (!host.ZuzOroriDb || host.ReadOnly) {
        return;
    }
    // Nothing was written since the copy was taken (the formula edits live in
    // the engine only): the file already holds what a restore would put back,
    // and only the engine must forget the edits.
    if (IsDatabaseUnchangedSinceCopy()) {
        host.ZuzOroriDb->Close();
        if (!host.FormulaEngine) {
            return;
        }
        int cells = 0;
        if (host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0) != zdb::kOk) {
            platform::MessageBox(ids::IDS_RELOAD_FAILED);
        } else if (host.ZuzOroriDb->LoadFdb(host.FormulaEngine, cells) != zdb::kOk) {
            platform::MessageBox(ids::IDS_FORMULAS_NOT_RELOADED);
        }
        host.ZuzOroriDb->Close();
        return;
    }
    // Only the copy taken at the opening or the last Apply may replace the
    // database; any other (a failed refresh, another editor's) is stale.
    if (!IsWorkingCopyCurrent()) {
        platform::MessageBox(
            FormatText(platform::LoadString(ids::IDS_WORKING_COPY_STALE), {host.WorkingCopyPath}));
        return;
    }
    host.ZuzOroriDb->Close();
    if (auto moved = platform::MoveFileReplace(host.WorkingCopyPath, host.ZuzOroriDbPath); !moved) {
        platform::MessageBox(
            FormatText(platform::LoadString(ids::IDS_WORKING_COPY_NOT_RESTORED), {moved.error}));
        host.ZuzOroriDb.reset();
        return;
    }
    host.WorkingCopyStamp.reset();
    const long status = host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0);
    if (status != zdb::kOk) {
        platform::MessageBox(status == zdb::kLoaderFailed      ? ids::IDS_LOADER_FAILED
                             : status == zdb::kInvalidDatabase ? ids::IDS_DATABASE_INVALID
                                                               : ids::IDS_RELOAD_FAILED);
        host.ZuzOroriDb.reset();
        return;
    }
    if (host.FormulaEngine) {
        int cells = 0;
        if (host.ZuzOroriDb->LoadFdb(host.FormulaEngine, cells) != zdb::kOk) {
            platform::MessageBox(ids::IDS_FORMULAS_NOT_RELOADED);
            return;
        }
    }
    host.ZuzOroriDb->Save(nullptr);
    if (host.FormulaEngine) {
        host.ZuzOroriDb->SaveFdb(host.FormulaEngine);
    }
    host.ZuzOroriDb->Close();
}

} // namespace dialog
