/*
 * Builds a dialog with a tab sheet inside a tab sheet and wires its controls to status texts, list
 * moves and changed or unchanged button states. The pages find the dialog by walking up their
 * parents and report to it through SetStatus and MarkChanged. Each sheet or grid is created before
 * pages or items go into it, and a failed creation makes OnInitDialog return false. Every end runs
 * through Finish: a modal dialog ends there, while a modeless one posts WM_CLOSE, is destroyed in
 * OnClose and is freed in PostNcDestroy.
 */
#include "frontends/headless/SampleDialog.h"

#include "platform/MessageBox.h"

namespace headless {

namespace {

// The search starts with the window itself and gives null when no sample dialog is above it, so
// callers test the result.
CSampleDialog* DialogOf(CWnd* wnd) {
    for (; wnd; wnd = wnd->GetParent()) {
        if (auto* dlg = dynamic_cast<CSampleDialog*>(wnd)) {
            return dlg;
        }
    }
    return nullptr;
}

} // namespace

CSampleDialog* CSampleDialog::s_pOpen = nullptr;

// Grid page: five nets, names and lengths.

bool CSampleGridPage::OnInitDialog() {
    if (!m_grid.Create(kSampleGrid, this, 1)) {
        return false;
    }
    m_grid.AddColumn(" Net Name");
    m_grid.AddColumn(" Length");
    m_grid.SetAllColumnWidthPercentages({60, 40});
    // Rows and columns are counted from 1 here: row 3 gets "NET3" and "300 th".
    for (int row = 1; row <= 5; ++row) {
        m_grid.SetItem("NET" + std::to_string(row), row, 1);
        m_grid.SetItem(std::to_string(row * 100) + " th", row, 2);
    }
    return true;
}

// Pins page: pins move between the unordered and the ordered list.

bool CSamplePinsPage::OnInitDialog() {
    CKtListCtrl* source = Source();
    CKtListCtrl* ordered = Ordered();
    // The other methods use both lists without a null test and rely on this check.
    if (!source || !ordered) {
        return false;
    }
    for (const char* pin : {"U3-1", "U1-1", "U2-1"}) {
        source->InsertItem(source->GetItemCount(), pin);
    }
    source->SortByColumnText(0);
    source->SetDoubleClickFunc([this](CKtListCtrl&, int row, UINT) {
        // A negative row moves nothing, even when rows are selected.
        if (row >= 0) {
            MoveRight();
        }
    });
    source->SetHeaderClickFunc([](CKtListCtrl& list, int) { list.SortByColumnText(0, false); });
    ordered->SetDoubleClickFunc([this](CKtListCtrl&, int row, UINT) {
        if (row >= 0) {
            MoveLeft();
        }
    });
    ordered->SetClickFunc([this](CKtListCtrl& list, int row, UINT) {
        if (CSampleDialog* dlg = DialogOf(this); dlg && row >= 0) {
            dlg->SetStatus("Picked " + list.GetItemText(row, 1));
        }
    });
    SetCommandHandler(kSampleMoveRight, BN_CLICKED, [this] { MoveRight(); });
    SetCommandHandler(kSampleMoveLeft, BN_CLICKED, [this] { MoveLeft(); });
    UpdateButtons();
    return true;
}

void CSamplePinsPage::MoveRight() {
    CKtListCtrl* source = Source();
    CKtListCtrl* ordered = Ordered();
    std::vector<int> rows = source->GetSelectedItems();
    // All copies are made before the first deletion, while the row indexes still fit. The pin name
    // goes into column 1 of the ordered list, behind the "S", which is why MoveLeft and the click
    // handler read column 1.
    for (int row : rows) {
        int at = ordered->InsertItem(ordered->GetItemCount(), "S");
        ordered->SetItemText(at, 1, source->GetItemText(row, 0));
    }
    // From the bottom, so that the indexes still to delete stay right.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        source->DeleteItem(*it);
    }
    if (!rows.empty()) {
        if (CSampleDialog* dlg = DialogOf(this)) {
            dlg->MarkChanged();
        }
    }
    UpdateButtons();
}

void CSamplePinsPage::MoveLeft() {
    CKtListCtrl* source = Source();
    CKtListCtrl* ordered = Ordered();
    std::vector<int> rows = ordered->GetSelectedItems();
    // Going from the bottom lets each row be copied and deleted in one step: with rows 0 and 2
    // selected, row 2 goes first and row 0 keeps its index. The pins arrive in reverse order, and
    // the sort below puts the source list right.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        source->InsertItem(source->GetItemCount(), ordered->GetItemText(*it, 1));
        ordered->DeleteItem(*it);
    }
    source->SortByColumnText(0);
    if (!rows.empty()) {
        if (CSampleDialog* dlg = DialogOf(this)) {
            dlg->MarkChanged();
        }
    }
    UpdateButtons();
}

// Has to run after every change to the ordered list, since the button's state is worked out from
// its count only here.
void CSamplePinsPage::UpdateButtons() {
    if (CWnd* left = GetDlgItem(kSampleMoveLeft)) {
        left->EnableWindow(Ordered()->GetItemCount() > 0);
    }
}

// With three pins, having one or two of them ordered refuses the change, while none or all three
// passes the decision on to the base class.
bool CSamplePinsPage::OnKillActive() {
    if (Ordered()->GetItemCount() > 0 && Source()->GetItemCount() > 0) {
        platform::MessageBox("Order every pin or none before leaving.");
        return false;
    }
    return CKtNVTabCtrlPage::OnKillActive();
}

// Outer page: a find field and the inner sheet.

bool CSampleOuterPage::OnInitDialog() {
    if (!m_inner.Create(kSampleInnerTabs, this)) {
        return false;
    }
    m_inner.AddPage(&m_gridPage);
    m_inner.AddPage(&m_pinsPage);
    m_inner.SetActivePage(0);
    SetControl(&m_inner, 0, 1, 0, 1);
    SetCommandHandler(kSampleFindButton, BN_CLICKED, [this] { Find(); });
    // A changed pattern starts again from 0 instead of going on from the last hit.
    SetCommandHandler(kSampleFindEdit, EN_CHANGE, [this] { m_findAfter = 0; });
    m_inner.SetSelChangingFunc([] { return 0; });
    return true;
}

void CSampleOuterPage::Find() {
    auto* edit = GetDlgItemAs<CEdit>(kSampleFindEdit);
    CSampleDialog* dlg = DialogOf(this);
    std::string pattern = edit->GetWindowText();
    // Cleared before the early return and whatever the outcome, because OnPreKillActive reads this
    // flag to tell whether the typed pattern has been run.
    edit->SetModify(false);
    if (pattern.empty() || !m_gridPage.m_grid.IsWindow()) {
        return;
    }
    // The row of the last hit goes in, so that pressing the button again continues the search. A
    // miss sets it back to 0, and the next press starts over.
    int row = m_gridPage.m_grid.FindString(pattern, 1, m_findAfter, 1, 0);
    if (row < 0) {
        platform::MessageBox("\"" + pattern + "\" was not found.");
        m_findAfter = 0;
        return;
    }
    m_findAfter = row;
    // The old selection is cleared first, so the hit ends up as the only selected row.
    m_gridPage.m_grid.SelectAllItems(0);
    m_gridPage.m_grid.SetItemSelected(row, -1, 1);
    if (dlg) {
        dlg->SetStatus("Found " + m_gridPage.m_grid.GetItemString(row, 1));
    }
}

int CSampleOuterPage::OnPreKillActive() {
    auto* edit = GetDlgItemAs<CEdit>(kSampleFindEdit);
    // A pattern that was typed and then erased does not hold the page.
    if (edit && edit->GetModify() && !edit->GetWindowText().empty()) {
        platform::MessageBox("Run the search before leaving.");
        return 1;
    }
    return 0;
}

bool CSampleSecondPage::OnInitDialog() {
    SetCommandHandler(kSampleNotes, EN_CHANGE, [this] {
        auto* notes = GetDlgItemAs<CEdit>(kSampleNotes);
        // Only an edit flagged as modified counts as a change.
        if (notes && notes->GetModify()) {
            if (CSampleDialog* dlg = DialogOf(this)) {
                dlg->MarkChanged();
            }
        }
    });
    return true;
}

// The dialog.

CSampleDialog::CSampleDialog() : CKTDialog(kSampleDialogId) {}

CSampleDialog::~CSampleDialog() {
    // Another dialog may have taken the pointer since, and its entry must stay.
    if (s_pOpen == this) {
        s_pOpen = nullptr;
    }
}

UINT CSampleDialog::SelectMessage() {
    return RegisterWindowMessage("NETPROP_SAMPLE_SELECT_EVENT");
}

CSampleDialog* CSampleDialog::CreateModeless() {
    auto* dlg = new CSampleDialog;
    if (!dlg->Create()) {
        // m_deleteOnDestroy is still false here, so destroying the window leaves the object for
        // the delete below. If it were set, the object would be freed twice.
        if (dlg->IsWindow()) {
            dlg->DestroyWindow();
        }
        delete dlg;
        return nullptr;
    }
    // Only from here on does the dialog delete itself when its window goes.
    dlg->m_deleteOnDestroy = true;
    s_pOpen = dlg;
    return dlg;
}

bool CSampleDialog::OnInitDialog() {
    SetAppID(10);
    SetIcon(128, true);
    SetIcon(128, false);
    if (!m_sheet.Create(kSampleTabs, this)) {
        return false;
    }
    m_sheet.AddPage(&m_outer);
    m_sheet.AddPage(&m_second);
    m_sheet.SetActivePage(0);
    if (auto* units = GetDlgItemAs<CComboBox>(kSampleUnits)) {
        units->SetCurSel(3);
    }
    SetControl(&m_sheet, 0, 1, 0, 1);
    SetControl(kSampleStatus, 0, 1, 1, 0);
    SetControl(kSampleUnits, 0, 0, 1, 0);
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), UINT(3), UINT(kSampleClose), UINT(kSampleHelp)}) {
        SetControl(id, 1, 0, 1, 0);
    }
    SetCommandHandler(3, BN_CLICKED, [this] {
        SetStatus("Saved");
        ShowUnchanged();
    });
    // This button is visible only in the unchanged state, where OnCancel closes without asking.
    SetCommandHandler(kSampleClose, BN_CLICKED, [this] { OnCancel(); });
    SetCommandHandler(kSampleHelp, BN_CLICKED,
                      [] { platform::MessageBox("The sample has no help file."); });
    // Choosing units only reports the choice, while choosing a topology below also marks the
    // dialog as changed.
    SetCommandHandler(kSampleUnits, CBN_SELCHANGE,
                      [this] { SetStatus("Units " + GetDlgItem(kSampleUnits)->GetWindowText()); });
    SetCommandHandler(kSampleTopology, CBN_SELCHANGE, [this] {
        SetStatus("Topology " + GetDlgItem(kSampleTopology)->GetWindowText());
        MarkChanged();
    });
    SetCommandHandler(kSampleName, EN_CHANGE, [this] {
        if (auto* name = GetDlgItemAs<CEdit>(kSampleName); name && name->GetModify()) {
            MarkChanged();
        }
    });
    SetCommandHandler(kSampleResolve, BN_CLICKED, [this] {
        SetStatus(GetDlgItemAs<CCheckBox>(kSampleResolve)->GetCheck() ? "Resolve on"
                                                                      : "Resolve off");
    });
    SetMessageHandler(SelectMessage(),
                      [this](WPARAM, LPARAM name) { return OnSelectByName(name); });
    // Comes last to set the starting button states, after the sheet and the handlers are in place.
    ShowUnchanged();
    return true;
}

void CSampleDialog::SetStatus(const std::string& text) {
    if (CWnd* status = GetDlgItem(kSampleStatus)) {
        status->SetWindowText(text);
    }
}

// Cancel and Close take turns: exactly one of them is shown, here Close and in MarkChanged Cancel.
// There is no early return on m_changed, because the first call comes while it is already false
// and must still set the buttons.
void CSampleDialog::ShowUnchanged() {
    m_changed = false;
    GetDlgItem(IDOK)->EnableWindow(false);
    GetDlgItem(3)->EnableWindow(false);
    GetDlgItem(IDCANCEL)->ShowWindow(false);
    GetDlgItem(kSampleClose)->ShowWindow(true);
}

void CSampleDialog::MarkChanged() {
    // Edits call this on each change of text, and only the first one needs to touch the buttons.
    if (m_changed) {
        return;
    }
    m_changed = true;
    GetDlgItem(IDOK)->EnableWindow(true);
    GetDlgItem(3)->EnableWindow(true);
    GetDlgItem(kSampleClose)->ShowWindow(false);
    GetDlgItem(IDCANCEL)->ShowWindow(true);
}

// Answers 1 when a row was toggled and 0 for a null name, a grid without a window or a name that
// is not found. The status uses the singular for a count of 1 only, so unselecting the last row
// gives "0 nets selected...".
LRESULT CSampleDialog::OnSelectByName(LPARAM name) {
    const char* text = reinterpret_cast<const char*>(name);
    CKtGridCtrl& grid = m_outer.m_gridPage.m_grid;
    if (!text || !grid.IsWindow()) {
        return 0;
    }
    int row = grid.FindString(text, 1, 0, 0, 1);
    if (row < 0) {
        return 0;
    }
    grid.SetItemSelected(row, -1, grid.IsItemSelected(row, -1) ? 0 : 1);
    int count = grid.GetSelectedRowCount();
    SetStatus(std::to_string(count) + (count == 1 ? " net" : " nets") + " selected...");
    return 1;
}

// The result reaches the caller only from a modal dialog; a modeless one drops it.
void CSampleDialog::Finish(int result) {
    if (IsModal()) {
        EndDialog(result);
        return;
    }
    // A modeless dialog asks its own window to close; the close handler then
    // destroys it, after the handler that got here has returned.
    m_closing = true;
    PostMessage(WM_CLOSE);
}

void CSampleDialog::OnOK() {
    Finish(IDOK);
}

void CSampleDialog::OnCancel() {
    // An unchanged dialog skips the question, and any answer other than Yes keeps the dialog open.
    if (m_changed && platform::MessageBox("Discard the changes?", platform::MbButtons::YesNo,
                                          platform::MbIcon::Question) != platform::MbResult::Yes) {
        return;
    }
    Finish(IDCANCEL);
}

void CSampleDialog::OnClose() {
    if (!m_closing) {
        OnCancel(); // the close box: as Cancel, which may ask first
        return;
    }
    m_closing = false;
    DestroyWindow();
}

void CSampleDialog::PostNcDestroy() {
    if (s_pOpen == this) {
        s_pOpen = nullptr;
    }
    if (m_deleteOnDestroy) {
        // Nothing may touch a member after this, so the shared pointer is cleared first. The flag
        // is set only by CreateModeless; other dialogs stay with their owner.
        delete this;
    }
}

} // namespace headless
