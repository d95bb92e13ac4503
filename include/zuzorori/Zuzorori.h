#pragma once
// The host interface of libzuzorori.so, the net-properties editor.
//
// A host tool constructs one CZuzororiApp, registers the callbacks it wants,
// and opens the "Net Properties" dialog modal (DoModal, which returns when the
// dialog has closed) or modeless (Create, which returns at once). While a
// modeless dialog is open the host may select nets in it with the free
// functions below. Everything runs on the host's user-interface thread; no
// call may overlap another. See docs/hosting.md.
#include "zuzorori/FormulaDB.h"

#include <string>

#if defined(ZUZORORI_BUILDING)
#define ZUZORORI_API __attribute__((visibility("default")))
#else
#define ZUZORORI_API
#endif

class CWnd;
class CKTDialog;

namespace app {
class CFormulaHolder;
}

class ZUZORORI_API CZuzororiApp {
public:
    using HostFunc = void (*)();
    // Receives an empty string; answers 0 to veto the save, with the reason
    // in the string.
    using SaveDesignDataFunc = int (*)(std::string& reason);

    explicit CZuzororiApp(CWnd* pParentWnd = nullptr);
    // Does not close a dialog that is open.
    ~CZuzororiApp();
    CZuzororiApp(const CZuzororiApp&) = delete;
    CZuzororiApp& operator=(const CZuzororiApp&) = delete;

    // Callbacks are copied into the dialog when DoModal or Create builds it;
    // register them before. Null unregisters.
    void SetOKFunc(HostFunc func);
    void SetApplyFunc(HostFunc func);
    void SetCloseFunc(HostFunc func);
    void SetNetClassDbChangedFunc(HostFunc func);
    void SetSaveDesignDataFunc(SaveDesignDataFunc func);
    void SetDlgFdb(FormulaDB formulaEngine);

    // 1 when the database file and the switch string are usable; 0 after the
    // usage message box.
    int CheckArgs(const char* databaseFile, const char* switches);
    // 0: arguments refused or no nets; 1: a database failed to load (a message
    // was shown); otherwise the dialog's result: 1 after OK, 2 after Cancel or
    // Close.
    int DoModal(const char* databaseFile, const char* switches, FormulaDB formulaEngine,
                const char* projectPath, int readOnly);
    // The modeless dialog, also in m_pMainDlg; null when the arguments were
    // refused or a database failed to load.
    CKTDialog* Create(const char* databaseFile, const char* switches, FormulaDB formulaEngine,
                      const char* projectPath, int readOnly);
    // Calls ExitXProbe (which leaves the cross-probe data loaded until the next
    // InitforXProbe) and destroys the modeless dialog's window, unsaved and
    // without callbacks.
    void DestroyWindow();
    // Brings the modeless dialog to the top of the window order.
    void PopToFront();
    // Cross-probe data of the schematic's generic database: 0 loaded, 1 not.
    int InitforXProbe(const char* projectPath);
    void ExitXProbe();

    // The modeless dialog while its window exists; null otherwise.
    static CKTDialog* m_pMainDlg;

private:
    HostFunc m_pOKFunc;
    HostFunc m_pApplyFunc;
    HostFunc m_pCloseFunc;
    HostFunc m_pNetClassDbChangedFunc;
    SaveDesignDataFunc m_pSaveDesignDataFunc;
    CWnd* m_pParentWnd;
    app::CFormulaHolder* m_pFormulaHolder;
};

// Selects (or, when selected, deselects) the net in the grid the modeless
// dialog shows: 1 when a modeless dialog is open, 0 otherwise.
ZUZORORI_API int ZuzororiSelectNet(const char* netName);
// Net name or number of the schematic's connectivity database: 1 when a
// modeless dialog is open (which takes no action on them), 0 otherwise.
ZUZORORI_API int ZuzororiSelectCDBNet(const char* netName);
ZUZORORI_API int ZuzororiSelectCDBNet(int netNumber);
// The schematic tool's selection text ("net=\top\blk\N1(page=2)" and so on):
// each net item is translated to its flat net and selected; what cannot be
// translated leaves a remark in the dialog's status line.
ZUZORORI_API void ZuzororiSelectFromKTSW(const char* selectionText);
