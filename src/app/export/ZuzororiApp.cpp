// The exported application object: the host's way into the start-up.
#include "zuzorori/Zuzorori.h"

#include "app/CheckArgs.h"
#include "app/FormulaHolder.h"
#include "app/HostState.h"
#include "app/LogicDbLink.h"
#include "app/startup/Startup.h"
#include "platform/Resources.h"
#include "xprobe/CrossProbe.h"

// Static, so the exported selection functions reach the dialog without an application object.
// Create passes its address to RunModeless, which fills it before the databases load and clears it
// again when the load fails.
CKTDialog* CZuzororiApp::m_pMainDlg = nullptr;

// SelectNet.cpp: wires the schematic selection to ZuzororiSelectNet.
void InstallHostSelectionSink();

// A new object starts without callbacks and also resets the shared dialog slot.
CZuzororiApp::CZuzororiApp(CWnd* pParentWnd)
    : m_pOKFunc(nullptr), m_pApplyFunc(nullptr), m_pCloseFunc(nullptr),
      m_pNetClassDbChangedFunc(nullptr), m_pSaveDesignDataFunc(nullptr), m_pParentWnd(pParentWnd),
      m_pFormulaHolder(nullptr) {
    platform::CResourceGuard ownResources;
    m_pMainDlg = nullptr;
}

CZuzororiApp::~CZuzororiApp() {
    platform::CResourceGuard ownResources;
    // Only the holder is freed; the engine handle in HostState() keeps its value.
    delete m_pFormulaHolder;
}

void CZuzororiApp::SetOKFunc(HostFunc func) {
    platform::CResourceGuard ownResources;
    m_pOKFunc = func;
}

void CZuzororiApp::SetApplyFunc(HostFunc func) {
    platform::CResourceGuard ownResources;
    m_pApplyFunc = func;
}

void CZuzororiApp::SetCloseFunc(HostFunc func) {
    platform::CResourceGuard ownResources;
    m_pCloseFunc = func;
}

void CZuzororiApp::SetNetClassDbChangedFunc(HostFunc func) {
    platform::CResourceGuard ownResources;
    m_pNetClassDbChangedFunc = func;
}

void CZuzororiApp::SetSaveDesignDataFunc(SaveDesignDataFunc func) {
    platform::CResourceGuard ownResources;
    m_pSaveDesignDataFunc = func;
}

// Changes the process-wide handle but not the holder's copy. The next DoModal or Create replaces
// it with the engine passed there.
void CZuzororiApp::SetDlgFdb(FormulaDB formulaEngine) {
    platform::CResourceGuard ownResources;
    app::HostState().FormulaEngine = formulaEngine;
}

int CZuzororiApp::CheckArgs(const char* databaseFile, const char* switches) {
    platform::CResourceGuard ownResources;
    return app::CheckArgs(databaseFile, switches);
}

namespace {

// The pointers are copied at start-up, so the setters have to be called before DoModal or Create;
// a later change does not reach a dialog already open.
app::CHostFunctions FunctionsOf(CZuzororiApp::HostFunc ok, CZuzororiApp::HostFunc apply,
                                CZuzororiApp::HostFunc close, CZuzororiApp::HostFunc classes,
                                CZuzororiApp::SaveDesignDataFunc save) {
    app::CHostFunctions functions;
    functions.ok = ok;
    functions.apply = apply;
    functions.close = close;
    functions.netClassChanged = classes;
    functions.saveDesignData = save;
    return functions;
}

} // namespace

int CZuzororiApp::DoModal(const char* databaseFile, const char* switches, FormulaDB formulaEngine,
                          const char* projectPath, int readOnly) {
    platform::CResourceGuard ownResources;
    // Each opening replaces the holder of the one before; on the first call the pointer is null
    // and delete does nothing.
    delete m_pFormulaHolder;
    m_pFormulaHolder = new app::CFormulaHolder(formulaEngine);
    // The result is the dialog's own, or kStartRefused or kStartLoadFailed when the start-up ended
    // before the dialog ran.
    return app::RunModal(FunctionsOf(m_pOKFunc, m_pApplyFunc, m_pCloseFunc,
                                     m_pNetClassDbChangedFunc, m_pSaveDesignDataFunc),
                         {databaseFile, switches, formulaEngine, projectPath, readOnly != 0});
}

CKTDialog* CZuzororiApp::Create(const char* databaseFile, const char* switches,
                                FormulaDB formulaEngine, const char* projectPath, int readOnly) {
    platform::CResourceGuard ownResources;
    delete m_pFormulaHolder;
    m_pFormulaHolder = new app::CFormulaHolder(formulaEngine);
    // Installed before the start-up, because in -KTSW mode that already initialises cross-probing,
    // whose selections go through this sink.
    InstallHostSelectionSink();
    // Returns null when the arguments are refused, a load fails or the window cannot be created.
    return app::RunModeless(FunctionsOf(m_pOKFunc, m_pApplyFunc, m_pCloseFunc,
                                        m_pNetClassDbChangedFunc, m_pSaveDesignDataFunc),
                            {databaseFile, switches, formulaEngine, projectPath, readOnly != 0},
                            m_pParentWnd, &m_pMainDlg);
}

// Cross-probing ends first, and does so even when no modeless dialog is open.
void CZuzororiApp::DestroyWindow() {
    platform::CResourceGuard ownResources;
    xprobe::ExitXProbe();
    if (m_pMainDlg) {
        // The window goes as it is (its placement is kept as shown); then,
        // unsaved, the dialog's databases are closed, so that nothing of it
        // stays loaded until the next dialog.
        m_pMainDlg->DestroyWindow();
        // Besides closing the databases this deletes the working copy and gives up the design's
        // lock, so it comes after the window is gone.
        app::ReleaseHostDatabases();
    }
}

// Does nothing without a modeless dialog; RunModal is not given the slot.
void CZuzororiApp::PopToFront() {
    platform::CResourceGuard ownResources;
    if (m_pMainDlg) {
        m_pMainDlg->BringWindowToTop();
    }
}

// The start-up makes the same call itself in -KTSW mode, with the project path it was given.
int CZuzororiApp::InitforXProbe(const char* projectPath) {
    platform::CResourceGuard ownResources;
    return xprobe::InitforXProbe(projectPath);
}

void CZuzororiApp::ExitXProbe() {
    platform::CResourceGuard ownResources;
    xprobe::ExitXProbe();
}
