#pragma once
// CZuzOroriDlg: the "Net Properties" dialog (template 102). Two tabbed
// pages, "Net Rules" and "Delay Formulas", a default-units box, a status line
// and the buttons OK, Cancel or Close, Apply and Help. It lists the nets of
// the open database in the Net Order grid, decides which grids the host may
// edit, and offers the three ways out: save and close (OK), save and stay
// (Apply), discard and close (Cancel, Close), telling the host through its
// callbacks. The start-up opens the databases into app::HostState() before
// the dialog initialises, and the dialog's release closes them.
#include <functional>
#include <string>

#include "dialog/NetGridState.h"
#include "dialogs/NetPropertiesIds.h"
#include "pages/formulas/DelayFormulasPage.h"
#include "pages/rules/NetRulesPage.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/TabCtrl.h"

namespace dialog {

using ids::IDC_APPLY;
using ids::IDC_CLOSE;
using ids::IDC_HELP_BUTTON;
using ids::IDC_PAGE_TABS;
using ids::IDC_STATUS;
using ids::IDC_UNITS;
using ids::IDC_UNITS_LABEL;
using ids::IDD_NET_PROPERTIES;
inline constexpr int kNetPropertiesAppId = 10;
inline constexpr unsigned long kHelpContext = 0x20066;

// The host's callbacks, copied into the dialog when it is built.
struct CHostCallbacks {
    std::function<void()> ok;
    std::function<void()> apply;
    std::function<void()> close;
    std::function<void()> netClassChanged;
    std::function<int(std::string&)> saveDesignData;
};

class CZuzOroriDlg : public CKTDialog, public IDialogShell {
public:
    explicit CZuzOroriDlg(CWnd* pParent = nullptr);
    ~CZuzOroriDlg() override;

    void SetCallbacks(CHostCallbacks callbacks) { m_callbacks = std::move(callbacks); }
    // Marks the dialog modeless: OK and Cancel then close through a posted
    // close request, and the object deletes itself when its window is gone.
    void SetModeless(bool modeless) { m_modeless = modeless; }
    bool IsModeless() const { return m_modeless; }
    // The host's pointer to the open modeless dialog, cleared when it ends.
    void SetMainDialogSlot(CKTDialog** slot) { m_mainDialogSlot = slot; }

    // IDialogShell
    void SetStatusText(const std::string& text) override;
    void ShowChanged() override;
    void ShowUnchanged() override;
    const std::string& GetStatusText() const;

    CNetGridState& GetGridState() { return m_state; }
    CKtNVTabCtrlSheet& GetSheet() { return m_sheet; }
    pages::CNetRulesPage& GetNetRulesPage() { return m_netRules; }
    pages::CDelayFormulasPage& GetDelayFormulasPage() { return m_delayFormulas; }
    int GetListedNetCount() const { return m_listedCount; }
    bool IsReleased() const { return m_released; }

    // The three ways out and their shared save.
    bool Save();
    void Apply();
    void Close();
    // Closes the databases, frees the net records, hides the window and
    // deletes the working copy; safe to call more than once.
    void ReleaseDialogData();
    void RestoreFromWorkingCopy();

    // Selects or deselects the row of a net in the grid shown (a host's pick).
    void SelectNetByName(const char* name);

protected:
    // The window is going: close the help it opened and keep its placement.
    void OnDestroy() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override { Close(); }
    void PostNcDestroy() override;

private:
    void FillNetOrderGrid();
    void RebuildClassNames();
    void SetUpUnits();
    void SetUpLayout();
    void RestorePlacement();
    void StorePlacement();
    void OnUnitsChanged();
    void OnHelpRequest(const HELPINFO* info);
    void CallHost(const std::function<void()>& callback);
    void EndWithResult(int result);

    CNetGridState m_state;
    CKtNVTabCtrlSheet m_sheet;
    std::string m_unitsText = "th";
    pages::CNetRulesPage m_netRules;
    pages::CDelayFormulasPage m_delayFormulas;
    CHostCallbacks m_callbacks;
    UINT m_icon = 0;
    int m_listedCount = 0;
    bool m_modeless = false;
    bool m_released = false;
    bool m_helpOpened = false;
    std::string m_closeText;
    std::string m_cancelText;
    CKTDialog** m_mainDialogSlot = nullptr;
};

} // namespace dialog
