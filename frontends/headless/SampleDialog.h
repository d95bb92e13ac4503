#pragma once
// A small dialog over the sample templates (9000-9004) that uses every part of
// the dialog library the product's dialog uses: a tab sheet whose first page
// holds a sheet of its own, a grid, two lists, buttons in changed and
// unchanged states, an edit, a drop-down list, a combo box, a check box, the
// status line, a registered selection message, modal and modeless ends.
// Tests and session scripts drive it as a person would.
#include <string>

#include "components/grid/GridCtrl.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/ListCtrl.h"
#include "suite/dialoglib/TabCtrl.h"

namespace headless {

// Control IDs of the sample templates.
enum : UINT {
    kSampleDialogId = 9000,
    kSampleTabs = 9181,
    kSampleUnits = 9182,
    kSampleStatus = 183,
    kSampleHelp = 9180,
    kSampleResolve = 9190,
    kSampleTopology = 9191,
    kSampleName = 9192,
    kSampleClose = 8,
    kSampleFindEdit = 9033,
    kSampleFindButton = 9078,
    kSampleInnerTabs = 9184,
    kSampleNotes = 9040,
    kSampleGrid = 9300,
    kSampleSourceList = 9310,
    kSampleOrderList = 9311,
    kSampleMoveRight = 9021,
    kSampleMoveLeft = 9023,
};

class CSampleGridPage : public CKtNVTabCtrlPage {
public:
    CSampleGridPage() : CKtNVTabCtrlPage(9003) {}
    CKtGridCtrl m_grid;

protected:
    bool OnInitDialog() override;
};

class CSamplePinsPage : public CKtNVTabCtrlPage {
public:
    CSamplePinsPage() : CKtNVTabCtrlPage(9004) {}
    CKtListCtrl* Source() const { return GetDlgItemAs<CKtListCtrl>(kSampleSourceList); }
    CKtListCtrl* Ordered() const { return GetDlgItemAs<CKtListCtrl>(kSampleOrderList); }

protected:
    bool OnInitDialog() override;
    // Leaving with some pins ordered and some not is refused.
    bool OnKillActive() override;

private:
    void MoveRight();
    void MoveLeft();
    void UpdateButtons();
};

class CSampleOuterPage : public CKtNVTabCtrlPage {
public:
    CSampleOuterPage() : CKtNVTabCtrlPage(9001) {}
    CKtNVTabCtrlSheet m_inner;
    CSampleGridPage m_gridPage;
    CSamplePinsPage m_pinsPage;

protected:
    bool OnInitDialog() override;
    // A search typed but not run keeps the page (answer 1).
    int OnPreKillActive() override;

private:
    void Find();
    int m_findAfter = 0;
};

class CSampleSecondPage : public CKtNVTabCtrlPage {
public:
    CSampleSecondPage() : CKtNVTabCtrlPage(9002) {}

protected:
    bool OnInitDialog() override;
};

class CSampleDialog : public CKTDialog {
public:
    CSampleDialog();
    ~CSampleDialog() override;

    // Opens a modeless sample dialog that deletes itself when its window goes;
    // null when it could not be built. Open() is it while it exists.
    static CSampleDialog* CreateModeless();
    static CSampleDialog* Open() { return s_pOpen; }
    // The registered message that selects (toggles) a grid row by name;
    // lParam points to the zero-terminated name.
    static UINT SelectMessage();

    void SetStatus(const std::string& text);
    void MarkChanged();
    bool IsChanged() const { return m_changed; }

    CKtNVTabCtrlSheet m_sheet;
    CSampleOuterPage m_outer;
    CSampleSecondPage m_second;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    void PostNcDestroy() override;

private:
    void ShowUnchanged();
    void Finish(int result);
    LRESULT OnSelectByName(LPARAM name);

    bool m_changed = false;
    bool m_closing = false;
    bool m_deleteOnDestroy = false;
    static CSampleDialog* s_pOpen;
};

} // namespace headless
