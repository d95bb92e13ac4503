/*
 * Runs the net properties dialog from its construction to its end. The constructor ties buttons
 * and registered host messages to methods; OnInitDialog then settles what depends on the host,
 * adds the pages, fills the net order grid from the database and puts the window in its place. The
 * shared m_state holds the net records the grid rows point at, so they may be released only when
 * no row is used any more. On the way out OnDestroy stores the layout and releases what is still
 * open, and PostNcDestroy deletes a modeless dialog.
 */
#include "dialog/ZuzOroriDlg.h"

#include <algorithm>

#include "app/HostMessages.h"
#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/Geometry.h"
#include "dialog/TextFormat.h"
#include "dialog/WindowPlacement.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/WaitCursor.h"
#include "suite/stringex/StringEx.h"

namespace dialog {

CZuzOroriDlg::CZuzOroriDlg(CWnd* pParent)
    : CKTDialog(IDD_NET_PROPERTIES, pParent), m_state(*this), m_netRules(m_state),
      m_delayFormulas(m_state) {
    app::HostState().LibraryFolder = platform::LibraryFolder();
    // Must come before RestorePlacement and OnDestroy, which both look at the hook this sets.
    InstallPlacementStore();

    SetCommandHandler(IDOK, BN_CLICKED, [this] { OnOK(); });
    SetCommandHandler(IDCANCEL, BN_CLICKED, [this] { OnCancel(); });
    SetCommandHandler(IDC_APPLY, BN_CLICKED, [this] { Apply(); });
    SetCommandHandler(IDC_CLOSE, BN_CLICKED, [this] { Close(); });
    // The button goes through WM_HELP, so it ends in the same handler as a help request from the
    // system. SendMessage returns only after the handling, which is why the structure can live on
    // the stack.
    SetCommandHandler(IDC_HELP_BUTTON, BN_CLICKED, [this] {
        HELPINFO info;
        info.iCtrlId = static_cast<int>(IDD_NET_PROPERTIES);
        info.hItemHandle = GetSafeHwnd();
        SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    SetCommandHandler(IDC_UNITS, CBN_SELCHANGE, [this] { OnUnitsChanged(); });
    SetMessageHandler(WM_HELP, [this](WPARAM, LPARAM lParam) {
        OnHelpRequest(reinterpret_cast<const HELPINFO*>(lParam));
        return LRESULT{1};
    });
    SetMessageHandler(RegisterWindowMessage(app::kFlatNetSelectEvent),
                      [this](WPARAM, LPARAM lParam) {
                          SelectNetByName(reinterpret_cast<const char*>(lParam));
                          return LRESULT{0};
                      });
    // Selecting by a connectivity-database name or number is received and
    // selects nothing: those names are not the grid's.
    SetMessageHandler(RegisterWindowMessage(app::kCdbNetSelectEvent),
                      [](WPARAM, LPARAM) { return LRESULT{0}; });
    SetMessageHandler(RegisterWindowMessage(app::kCdbNetNumSelectEvent),
                      [](WPARAM, LPARAM) { return LRESULT{0}; });
}

CZuzOroriDlg::~CZuzOroriDlg() {
    // The grids go with the pages; the records they point at go here.
    m_state.ReleaseRecords();
}

// Calls back into the host with the host's resource scope in force; the scope object ends when the
// callback returns. An empty callback is simply skipped, so callers need not test for one.
void CZuzOroriDlg::CallHost(const std::function<void()>& callback) {
    if (!callback) {
        return;
    }
    platform::CHostResourceScope hostResources;
    callback();
}

// The order of the steps matters: host traits and restrictions come before the pages, the pages
// before the grid is filled, and the filled grid before selection, column widths and placement.
// Without a net to list, the dialog takes itself down in here and still returns true.
bool CZuzOroriDlg::OnInitDialog() {
    auto& host = app::HostState();
    platform::CResourceGuard ownResources;
    SetAppID(kNetPropertiesAppId);
    CKTDialog::OnInitDialog();
    CWaitCursor wait;
    host.ClosePending = false;

    // What the host switch decides is decided here, once: the pages and the
    // save read it from the shared state.
    m_state.Host = TraitsForHost();
    m_icon = m_state.Host.icon;
    SetIcon(m_icon, true);
    SetIcon(m_icon, false);
    // The two captions are kept because ShowChanged and ShowUnchanged switch the Close button
    // between them. They have to be read before either runs.
    if (auto* cancel = GetDlgItemAs<CButton>(IDCANCEL)) {
        m_cancelText = cancel->GetWindowText();
    }
    if (auto* close = GetDlgItemAs<CButton>(IDC_CLOSE)) {
        m_closeText = close->GetWindowText();
    }

    // Which cells the host may edit is known before any grid exists; each
    // grid takes it over when its page first builds it.
    m_state.Restrictions = RestrictionsForHost();
    // The stored layout goes under the same key as the window's position, which differs between
    // the schematic host and the others.
    m_state.LayoutKey = m_state.Host.schematicHost
                            ? GeometryKey("Net Properties", nullptr)
                            : PlacementKey(kNetPropertiesAppId, IDD_NET_PROPERTIES);
    m_state.SetResyncFlags(true);
    m_sheet.Create(IDC_PAGE_TABS, this);
    m_sheet.AddPage(&m_netRules);
    m_sheet.AddPage(&m_delayFormulas);
    m_sheet.SetSelChangingFunc([] { return 0; });
    m_sheet.SetActivePage(0);

    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(false);
    }
    if (CWnd* apply = GetDlgItem(IDC_APPLY)) {
        apply->EnableWindow(false);
    }
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        cancel->EnableWindow(true);
    }

    CKtGridCtrl* netOrder = m_state.GetGrid(NetPage::NetOrder);
    // The grid is locked while rows are added and the previous lock state is put back after the
    // fill, so it is redrawn once instead of for each row.
    const int oldLock = netOrder ? netOrder->LockUpdate(1) : 0;
    // Measures typed from here on read the environment's decimal separator
    // ("1,5 mm" under a locale that writes a comma) as well as the point.
    CStringEx::SetLocale();
    FillNetOrderGrid();
    // Data is released and the main dialog slot cleared before the host hears of the closing, so
    // the callback finds no dialog there. EndWithResult has to come last: for a modeless dialog it
    // deletes this object, and no member may be used after it.
    if (m_listedCount == 0) {
        platform::MessageBox(ids::IDS_NO_NETS);
        ReleaseDialogData();
        if (m_mainDialogSlot) {
            *m_mainDialogSlot = nullptr;
        }
        CallHost(m_callbacks.close);
        EndWithResult(0);
        return true;
    }
    if (netOrder) {
        netOrder->SetItemSelected(1, -1, 1);
        // One zero per listed net is set up before ShowSelectionStatus runs on the grid with its
        // first row selected.
        m_state.SelectedRows.assign(static_cast<size_t>(m_listedCount), 0);
        m_state.ShowSelectionStatus(*netOrder);
    }
    RebuildClassNames();
    SetUpUnits();
    if (netOrder) {
        netOrder->LockUpdate(oldLock);
        netOrder->Redraw();
        netOrder->AdjustColumnWidths();
    }
    m_state.BranchInProgress = false;
    if (auto* help = GetDlgItemAs<CButton>(IDC_HELP_BUTTON)) {
        help->SetIcon(ids::IDI_HELP, 21, 21);
    }
    ShowUnchanged();
    if (CWnd* units = GetDlgItem(IDC_UNITS)) {
        units->EnableWindow(!(host.ReadOnly || m_state.Host.tvrHost));
    }
    m_state.SkipNextValidation = false;
    // The rules for moving and stretching controls are registered before RestorePlacement can
    // change the window's size.
    SetUpLayout();
    RestorePlacement();
    // The title stays the dialog's own; the status line says why nothing
    // can be changed.
    if (host.ReadOnly) {
        SetStatusText(platform::LoadString(ids::IDS_READ_ONLY_STATUS));
    }
    return true;
}

// Gives a row to each net that has pins or whose name starts with "(net0)"; other records are
// freed at the end of their turn. Without a database or grid the count stays 0, which OnInitDialog
// takes as nothing to show.
void CZuzOroriDlg::FillNetOrderGrid() {
    auto& host = app::HostState();
    m_listedCount = 0;
    pages::CNetOrderPage& page = m_netRules.GetNetOrderPage();
    if (!host.ZuzOroriDb || !page.GetGrid()) {
        return;
    }
    m_listedCount = static_cast<int>(host.ZuzOroriDb->GetNetCount());
    CKtGridCtrl& grid = *page.GetGrid();
    ReserveRows(grid, m_listedCount);
    bool first = true;
    // i is the next row to fill and moves only when a net is listed; a skipped net lowers the
    // count instead. With 5 nets of which the second has no pins, i runs 1, 2, 2, 3, 4 and the
    // count ends at 4, so the loop still reads exactly 5 records.
    for (int i = 1; i <= m_listedCount;) {
        auto record = std::make_unique<CZuzOroriDBNet>();
        if (host.ZuzOroriDb->GetNextNet(*record, first ? 1 : 0) != zdb::kOk) {
            // The rows filled so far stay; the count follows them.
            m_listedCount = i - 1;
            break;
        }
        first = false;
        const std::string name = record->GetPCBNetName();
        if (record->GetPinCount() != 0 || name.compare(0, 6, "(net0)") == 0) {
            // AdoptRecord takes over the record before the row is filled, so the address the row
            // is given stays valid until the records are released.
            m_state.FillRow(page, i, *m_state.AdoptRecord(std::move(record)));
            ++i;
        } else {
            --m_listedCount;
        }
    }
    // Rows reserved for nets that were not listed go again.
    if (grid.GetRowCount() > m_listedCount) {
        grid.DeleteRows(m_listedCount + 1, grid.GetRowCount());
    }
}

// The list is emptied first, so without a loaded class database or a "(Master)" scheme no names
// from before remain.
void CZuzOroriDlg::RebuildClassNames() {
    auto& host = app::HostState();
    m_state.NetClassNames.clear();
    if (!host.NetClassDbLoaded || !host.NetClassDb) {
        return;
    }
    const CNetClassScheme* master = host.NetClassDb->FindSchemeByStaticName("(Master)");
    if (!master) {
        return;
    }
    for (int i = 0; i < master->GetNetClassCount(); ++i) {
        m_state.InsertClassName(master->GetNetClass(i)->GetBaseName());
    }
}

void CZuzOroriDlg::SetUpUnits() {
    auto& host = app::HostState();
    // The database is asked only while the base unit is 2; if it cannot answer, 2 stays.
    if (host.DbBaseUnit == 2 && host.ZuzOroriDb) {
        int baseUnit = 2;
        if (host.ZuzOroriDb->GetZuzOroriDBBaseUnit(baseUnit) == zdb::kOk) {
            host.DbBaseUnit = baseUnit;
        }
    }
    // OnUnitsChanged stores 4 when no usable entry is selected; here it becomes 3 before the
    // suffix is looked up.
    if (host.DefaultUnits == 4) {
        host.DefaultUnits = 3;
    }
    if (auto* units = GetDlgItemAs<CComboBox>(IDC_UNITS)) {
        units->LimitText(4);
        // The search from -1 covers the whole list. If the suffix is missing, the index is -1,
        // which clears the selection and leaves m_unitsText empty.
        const int index = units->FindStringExact(-1, app::UnitSuffix(host.DefaultUnits));
        units->SetCurSel(index);
        m_unitsText = index >= 0 ? units->GetLBText(index) : std::string();
    }
}

void CZuzOroriDlg::OnUnitsChanged() {
    auto* units = GetDlgItemAs<CComboBox>(IDC_UNITS);
    if (!units) {
        return;
    }
    const int index = units->GetCurSel();
    // The list index itself is stored as the unit, so the first four entries must stand in the
    // order of the unit numbers 0 to 3.
    app::HostState().DefaultUnits = index < 0 || index >= 4 ? 4 : index;
    m_unitsText = index >= 0 ? units->GetLBText(index) : std::string();
}

void CZuzOroriDlg::SetUpLayout() {
    SetControl(IDC_PAGE_TABS, 0, 1, 0, 1);
    SetControl(IDC_UNITS_LABEL, 0, 0, 1, 0);
    SetControl(IDC_UNITS, 0, 0, 1, 0);
    SetControl(IDC_STATUS, 0, 1, 1, 0);
    for (UINT id : {UINT(IDOK), UINT(IDCANCEL), IDC_APPLY, IDC_CLOSE, IDC_HELP_BUTTON}) {
        SetControl(id, 1, 0, 1, 0);
    }
}

void CZuzOroriDlg::RestorePlacement() {
    if (m_state.Host.schematicHost) {
        RestoreGeometry(*this, "Net Properties", nullptr, true);
        return;
    }
    WINDOWPLACEMENT placement;
    if (m_pLoadWindowPlacement &&
        m_pLoadWindowPlacement(IDD_NET_PROPERTIES, &placement, kNetPropertiesAppId) != 0) {
        // A placement stored smaller than the template (left by a session in
        // another language, whose template is smaller) would cut the pages'
        // controls off; the dialog never opens smaller than its template.
        CRect rect = placement.rcNormalPosition;
        const CRect& opened = GetWindowRect();
        // Each side takes the larger of the stored and the present size: stored 500 wide and
        // opened 640 wide gives 640. Growing can push the window over the screen's edge, so
        // FitToWorkArea has to come after it.
        rect.right = rect.left + std::max(rect.Width(), opened.Width());
        rect.bottom = rect.top + std::max(rect.Height(), opened.Height());
        FitToWorkArea(rect, true);
        SetWindowPos(rect.left, rect.top, rect.Width(), rect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// Acts for the schematic host only; for other hosts the placement is written in OnDestroy.
void CZuzOroriDlg::StorePlacement() {
    if (m_state.Host.schematicHost) {
        StoreGeometry(*this, "Net Properties", nullptr);
    }
}

void CZuzOroriDlg::SetStatusText(const std::string& text) {
    if (CWnd* status = GetDlgItem(IDC_STATUS)) {
        status->SetWindowText(text);
    }
}

const std::string& CZuzOroriDlg::GetStatusText() const {
    // The function returns a reference, so the empty text given when the control is missing has to
    // outlive the call.
    static const std::string none;
    CWnd* status = GetDlgItem(IDC_STATUS);
    return status ? status->GetWindowText() : none;
}

// With changes pending, the Close button carries the Cancel caption. For a read-only design OK and
// Apply stay disabled even then.
void CZuzOroriDlg::ShowChanged() {
    const bool writable = !app::HostState().ReadOnly;
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) {
        cancel->EnableWindow(true);
    }
    if (CWnd* close = GetDlgItem(IDC_CLOSE)) {
        close->EnableWindow(true);
        close->SetWindowText(m_cancelText);
    }
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(writable);
    }
    if (CWnd* apply = GetDlgItem(IDC_APPLY)) {
        apply->EnableWindow(writable);
    }
}

void CZuzOroriDlg::ShowUnchanged() {
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(false);
    }
    if (CWnd* apply = GetDlgItem(IDC_APPLY)) {
        apply->EnableWindow(false);
    }
    if (CWnd* close = GetDlgItem(IDC_CLOSE)) {
        close->EnableWindow(true);
        close->SetWindowText(m_closeText);
    }
}

void CZuzOroriDlg::OnHelpRequest(const HELPINFO* /*info*/) {
    auto& host = app::HostState();
    // OnDestroy builds the same path again to close the help, so both places must name the file
    // alike. The flag keeps it from closing help that was never opened.
    platform::HelpOpenContext(host.LibraryFolder + m_state.Host.helpFile, kHelpContext);
    m_helpOpened = true;
}

// Works as a toggle: a name whose row is already selected is deselected, so sending the same name
// twice restores the selection. Only a newly selected row is scrolled into view and made current.
// An unknown name changes nothing.
void CZuzOroriDlg::SelectNetByName(const char* name) {
    CKtGridCtrl* grid = m_state.ActiveGrid;
    if (!name || !grid) {
        return;
    }
    const int row = grid->FindString(name, 2, 0, 0, 1);
    if (row < 0) {
        return;
    }
    if (!grid->IsItemSelected(row, -1)) {
        grid->SetItemSelected(row, -1, 1);
        grid->ScrollItemIntoView(row);
        CNetGridState::MakeCurrentRow(*grid, row);
    } else {
        grid->SetItemSelected(row, -1, 0);
    }
    m_state.ShowSelectionStatus(*grid);
    // Details are shown for a single selected row; none or several give row 0. Deselecting one of
    // two rows therefore brings up the details of the other. ShowSelectionStatus has to run first,
    // as the count and rows are read after it.
    if (m_state.SelectedRowCount == 1 && !m_state.SelectedRows.empty()) {
        m_state.ShowNetDetails(m_state.SelectedRows.front());
    } else {
        m_state.ShowNetDetails(0);
    }
}

// Positions and column layouts are stored first, while the window and its pages still exist; the
// data is released after that and the base class comes last.
void CZuzOroriDlg::OnDestroy() {
    auto& host = app::HostState();
    if (m_helpOpened) {
        platform::HelpQuit(host.LibraryFolder + m_state.Host.helpFile);
        m_helpOpened = false;
    }
    if (m_state.Host.schematicHost) {
        StoreGeometry(*this, "Net Properties", nullptr);
    } else if (PlacementStoreInstalled()) {
        StoreDialogPlacement(*this);
    }
    for (NetPage page : {NetPage::NetOrder, NetPage::Timing, NetPage::Crosstalk, NetPage::Other}) {
        if (INetGridPage* p = m_state.GetPage(page)) {
            p->StoreLayout();
        }
    }
    // A close request posted to this window dies with it; left set, it would
    // make the next dialog's Close skip its Cancel.
    host.ClosePending = false;
    // Destroyed by the host (or left by a modal loop without input): the
    // databases close unsaved and no callback is called.
    if (!m_released) {
        ReleaseDialogData();
    }
    CKTDialog::OnDestroy();
}

// A modal dialog belongs to its caller and is left alone. A modeless one must have been created
// with new, as it deletes itself here. The slot is cleared only while it still points at this
// dialog, so a successor entered there is kept.
void CZuzOroriDlg::PostNcDestroy() {
    if (!m_modeless) {
        return;
    }
    if (m_mainDialogSlot && *m_mainDialogSlot == this) {
        *m_mainDialogSlot = nullptr;
    }
    delete this;
}

// For a modeless dialog DestroyWindow runs OnDestroy and PostNcDestroy before it returns, so the
// object is gone by then and callers must return without touching it.
void CZuzOroriDlg::EndWithResult(int result) {
    EndDialog(result);
    if (m_modeless) {
        // Nothing to show: the window goes now, and with it this object.
        DestroyWindow();
    }
}

} // namespace dialog
