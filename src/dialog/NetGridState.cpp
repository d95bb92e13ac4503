/*
 * Holds the state the net pages share and carries edits, selection, sorting and searches between
 * their grids. Grid rows point at shared net records, so an edit reaches the record at once while
 * the other grids only get a resync flag. ShowPage refills a flagged grid from the grid left last,
 * then applies the shared selection and top row by row number. LeavePage therefore has to run
 * before the next ShowPage. Renames and sorts also leave work pending for RefreshFormulaOrder,
 * which brings the formula engine's net and pin order up to date.
 */
#include "dialog/NetGridState.h"

#include <algorithm>
#include <cctype>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/grid/GridCtrl.h"
#include "dialog/TextFormat.h"
#include "dialogs/NetPropertiesIds.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "project/ProjectSettings.h"
#include "suite/dialoglib/WaitCursor.h"
#include "suite/stringex/StringEx.h"

namespace dialog {

namespace {

// Order of a page's header-sort direction slot.
int SortSlot(NetPage page) {
    // Pages numbered 3 and above share the last slot, so a sort on one of them also flips the
    // direction for the others.
    return std::min(static_cast<int>(page), 3);
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char is needed because tolower is undefined for the negative values
        // a plain char can hold.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// Returns an empty state when there is no project or the settings cannot be read; ApplyNetClass
// compares the state with "CAD" and "CAE", so an empty one blocks no new class.
std::string ProjectNetClassSync(std::string& storeWarning) {
    const std::string& path = app::HostState().ProjectPath;
    if (path.empty()) {
        return {};
    }
    project::CProjectSettings settings(path);
    std::string state;
    const int status = settings.GetNetClassDbSync(state);
    // A state computed from the annotation flags holds whether or not it could
    // be written back, so the guard uses it; the failed write is reported once.
    if (!settings.GetStoreError().empty()) {
        storeWarning = FormatText(platform::LoadString(ids::IDS_PROJECT_NOT_UPDATED),
                                  {settings.GetStoreError()});
        return state;
    }
    return status == project::kSettingsOk ? state : std::string();
}

// While this is null the state comes from the project settings; once set, the reader replaces them
// completely and no store warning arises.
NetClassSyncReader g_syncReader = nullptr;

// Without an open database the count the host supplied is used instead.
long DatabaseNetCount() {
    auto& host = app::HostState();
    return host.ZuzOroriDb ? host.ZuzOroriDb->GetNetCount() : host.NetCount;
}

} // namespace

// Grid validation is held off while the box is open. The switch goes back to 0 and not to its
// former value, so these calls must not be nested inside another stretch that needs validation
// ignored.
void GridMessage(CKtGridCtrl& grid, const std::string& text, platform::MbIcon icon) {
    grid.IgnoreValidation(1);
    platform::MessageBox(text, platform::MbButtons::OK, icon);
    grid.IgnoreValidation(0);
}

void GridMessage(CKtGridCtrl& grid, unsigned stringId, platform::MbIcon icon) {
    grid.IgnoreValidation(1);
    platform::MessageBox(stringId, platform::MbButtons::OK, icon);
    grid.IgnoreValidation(0);
}

void ReserveRows(CKtGridCtrl& grid, int rows) {
    // Adding the last row first makes the grid grow once; growing it row by
    // row as the cells are set costs time with the square of the rows.
    if (rows > grid.GetRowCount() && grid.GetColCount() > 0) {
        // Reached only when the last row does not exist yet, so the empty text never overwrites a
        // filled cell.
        grid.SetItem("", rows, 1);
    }
}

CGridRestrictions RestrictionsForHost() {
    const CHostTraits traits = TraitsForHost();
    CGridRestrictions r;
    // Names become editable only when both the host's switch permits it and the start-up setting
    // asks for it.
    r.netNamesStatic = !(traits.netNamesMayBeEditable && app::HostState().NetNamesEditable);
    r.onlyNetOrderEditable = traits.onlyNetOrderEditable;
    r.tvrStatic = traits.tvrHost;
    r.jumpersColumn = traits.jumpersColumn;
    return r;
}

void SetNetClassSyncReader(NetClassSyncReader reader) {
    g_syncReader = reader;
}

std::string ReadNetClassSync(std::string& storeWarning) {
    // Cleared first so that a caller can take any text left here as a failure of this very call.
    storeWarning.clear();
    return g_syncReader ? g_syncReader() : ProjectNetClassSync(storeWarning);
}

// Strips one star from each end together with the blanks next to it, and remembers which ends were
// open. "* CLK *" becomes "clk" with both flags set. A lone "*" leaves an empty text with only the
// leading flag, which Matches accepts for every name.
CNetNamePattern::CNetNamePattern(const std::string& pattern) : m_text(pattern) {
    if (!m_text.empty() && m_text.front() == '*') {
        m_leading = true;
        const size_t first = m_text.find_first_not_of(' ', 1);
        m_text.erase(0, first == std::string::npos ? m_text.size() : first);
    }
    if (!m_text.empty() && m_text.back() == '*') {
        m_trailing = true;
        m_text.pop_back();
        const size_t last = m_text.find_last_not_of(' ');
        m_text.erase(last == std::string::npos ? 0 : last + 1);
    }
    m_text = Lower(m_text);
    // Folds all byte values once per pattern, so that matching a long list of names costs a table
    // look-up per character.
    for (int c = 0; c < 256; ++c) {
        m_lower[static_cast<size_t>(c)] = static_cast<unsigned char>(std::tolower(c));
    }
}

namespace {
// Whether `name` holds the lower-case `text` at `at`, letter case ignored.
bool HoldsAt(std::string_view name, size_t at, const std::string& text,
             const std::array<unsigned char, 256>& lower) {
    // The caller must ensure that at plus the text's length stays within the name, as nothing is
    // checked here; Matches does so by refusing names shorter than the text first.
    for (size_t i = 0; i < text.size(); ++i) {
        if (lower[static_cast<unsigned char>(name[at + i])] !=
            static_cast<unsigned char>(text[i])) {
            return false;
        }
    }
    return true;
}
} // namespace

// The open ends decide where the text may lie: anywhere, at the end, at the start, or over the
// whole name. For "*_P" and the name "CLK_P", n is 5 and p is 2, so the comparison starts at index
// 3.
bool CNetNamePattern::Matches(std::string_view name) const {
    const size_t n = name.size();
    const size_t p = m_text.size();
    if (n < p) {
        return false;
    }
    if (m_leading && m_trailing) {
        for (size_t at = 0; at + p <= n; ++at) {
            if (HoldsAt(name, at, m_text, m_lower)) {
                return true;
            }
        }
        return false;
    }
    if (m_leading) {
        return HoldsAt(name, n - p, m_text, m_lower);
    }
    if (m_trailing) {
        return HoldsAt(name, 0, m_text, m_lower);
    }
    return n == p && HoldsAt(name, 0, m_text, m_lower);
}

bool NetNameMatches(const std::string& pattern, const std::string& name) {
    return CNetNamePattern(pattern).Matches(name);
}

CNetGridState::CNetGridState(IDialogShell& shell) : m_shell(shell) {}

CNetGridState::~CNetGridState() = default;

// Only the address is kept, so the page must outlive its use here. A second page with the same
// number replaces the first.
void CNetGridState::RegisterPage(INetGridPage& page) {
    m_pages[static_cast<int>(page.GetNetPage())] = &page;
}

CKtGridCtrl* CNetGridState::GetGrid(NetPage page) const {
    INetGridPage* p = GetPage(page);
    return p ? p->GetGrid() : nullptr;
}

// Also finds the page of a secondary grid the page owns, so callers that need the page's main grid
// compare GetGrid() themselves. Null means that no registered page claims the grid.
INetGridPage* CNetGridState::FindPage(const CKtGridCtrl& grid) const {
    for (INetGridPage* p : m_pages) {
        if (p && (p->GetGrid() == &grid || p->OwnsGrid(grid))) {
            return p;
        }
    }
    return nullptr;
}

// The list owns the record through its pointer, so the returned address stays valid while the list
// grows, until ReleaseRecords.
CZuzOroriDBNet* CNetGridState::AdoptRecord(std::unique_ptr<CZuzOroriDBNet> record) {
    m_records.push_back(std::move(record));
    return m_records.back().get();
}

void CNetGridState::ReleaseRecords() {
    // The grids point at the records: drop those pointers first.
    for (INetGridPage* p : m_pages) {
        CKtGridCtrl* grid = p ? p->GetGrid() : nullptr;
        if (!grid) {
            continue;
        }
        for (int r = 1; r <= grid->GetRowCount(); ++r) {
            grid->SetItemUserData(r, nullptr);
        }
    }
    m_records.clear();
    // The rows the last pushed net list was read from have lost their records, so the next refresh
    // has to push again.
    m_netOrderCurrent = false;
}

// The cast is unchecked: a row's user data must be null or a net record. Null marks a row without
// a net, which the row loops treat as the end of the list.
CZuzOroriDBNet* CNetGridState::RecordOf(const CKtGridCtrl& grid, int row) {
    return static_cast<CZuzOroriDBNet*>(grid.GetItemUserData(row));
}

bool CNetGridState::AnyChangeFlag() const {
    return std::any_of(ChangeFlags.begin(), ChangeFlags.end(), [](bool f) { return f; });
}

void CNetGridState::SetOtherResyncFlags(NetPage except) {
    for (int i = 0; i < kNetPageCount; ++i) {
        // This also clears the flag of the excepted page, whose grid is the one that already shows
        // the new state.
        ResyncFlags[i] = i != static_cast<int>(except);
    }
}

// Chooses the flag by where the edit happened: a secondary grid reports its own flag, columns 1
// and 2 of a main grid stand for class and name on every page, and any other column counts for the
// page itself. The dialog is shown as changed even if no flag was found.
int CNetGridState::MarkChanged(CKtGridCtrl& grid, int col) {
    INetGridPage* page = FindPage(grid);
    if (page && page->GetGrid() != &grid) {
        const ChangeFlag flag = page->GetOwnedGridChangeFlag();
        // A value of kChangeFlagCount or more means that the owned grid has no flag of its own.
        if (flag < kChangeFlagCount) {
            ChangeFlags[flag] = true;
        }
    } else if (page) {
        if (col == 1) {
            ChangeFlags[NetClassChanged] = true;
        } else if (col == 2) {
            ChangeFlags[NetNameChanged] = true;
        } else {
            // The page number is used directly as an index, so the page flags in ChangeFlags must
            // keep the order of NetPage.
            ChangeFlags[static_cast<int>(page->GetNetPage())] = true;
        }
    }
    m_shell.ShowChanged();
    return 1;
}

void CNetGridState::RecountIfStale(CKtGridCtrl& grid) {
    // A save leaves the count at 0 while the grid still shows its selection;
    // an edit before the next click acts on the rows the person sees.
    if (SelectedRowCount == 0 && grid.GetSelectedRowCount() > 0) {
        CountSelectedRows(grid);
    }
}

// SelectedRows receives every row found, while the count is capped at the number of nets: 12 rows
// in a database of 10 nets give a count of 10. Loops over the selection therefore take the smaller
// of the count and the vector's size.
int CNetGridState::CountSelectedRows(CKtGridCtrl& grid) {
    const int found = grid.GetSelectedRows(SelectedRows, 1, 1);
    SelectedRowCount = static_cast<int>(std::min<long>(DatabaseNetCount(), found));
    return SelectedRowCount;
}

// Recounts as a side effect, so SelectedRows afterwards holds the grid's present selection, which
// later edits act on.
void CNetGridState::ShowSelectionStatus(CKtGridCtrl& grid) {
    const int count = CountSelectedRows(grid);
    const std::string noun = platform::LoadString(count == 1 ? ids::IDS_NET : ids::IDS_NETS);
    m_shell.SetStatusText(
        FormatText(platform::LoadString(ids::IDS_SELECTION_COUNT), {std::to_string(count), noun}));
}

void CNetGridState::ShowPasteStatus(const CGridPasteResult& result) {
    const std::string taken = std::to_string(result.cellsTaken);
    m_shell.SetStatusText(result.Stopped()
                              ? FormatText(platform::LoadString(ids::IDS_PASTE_STOPPED),
                                           {std::to_string(result.refusedRow),
                                            std::to_string(result.refusedCol), taken})
                              : FormatText(platform::LoadString(ids::IDS_CELLS_PASTED), {taken}));
}

// Keeps the column the user was in; a grid without a current cell starts in column 2, the net
// name.
void CNetGridState::MakeCurrentRow(CKtGridCtrl& grid, int row) {
    int current = 0, col = 0;
    if (!grid.GetCurrentCell(current, col)) {
        col = 2;
    }
    grid.SetCurrentCell(row, col);
}

void CNetGridState::FillRow(INetGridPage& page, int row, CZuzOroriDBNet& net) {
    CKtGridCtrl* grid = page.GetGrid();
    if (!grid) {
        return;
    }
    grid->SetItem(net.GetPCBNetName(), row, 2);
    const std::string className = net.GetNetClass();
    grid->SetItem(className, row, 1);
    // The row stores only the address, so the record must live until the pointer is dropped or
    // replaced. It is set before the page fills its own columns, so a look-up by row already finds
    // the net there.
    grid->SetItemUserData(row, &net);
    page.FillOwnColumns(row, net);
}

void CNetGridState::ResyncGrid(CKtGridCtrl* source, CKtGridCtrl* target) {
    if (!source || !target || source == target) {
        return;
    }
    INetGridPage* page = FindPage(*target);
    if (!page) {
        return;
    }
    target->SetGridLock(0);
    const int rows = source->GetRowCount();
    int filled = 0;
    // Nets fill the rows from 1 without gaps; the first row without a record ends the list, and
    // rows after it are not copied.
    while (filled < rows && RecordOf(*source, filled + 1)) {
        ++filled;
    }
    ReserveRows(*target, filled);
    // The refilled rows start unselected: one range, so that refilling every
    // row clears the selection at once instead of row by row.
    if (filled > 0) {
        target->SetItemRangeSelected(1, -1, filled, -1, 0);
    }
    for (int r = 1; r <= filled; ++r) {
        PrefetchAhead(*source, r - 1, filled, [](int i) { return i + 1; });
        // The bound keeps the look-ahead within the rows being refilled; the last kNetAhead rows
        // are filled without it.
        if (r + kNetAhead <= filled) {
            target->PrefetchRowCells(r + kNetAhead);
        }
        FillRow(*page, r, *RecordOf(*source, r));
    }
    page->AfterResync();
    target->SetGridLock(1);
    // The refill can change which net stands in which row, so the net list pushed earlier can no
    // longer be relied on.
    m_netOrderCurrent = false;
}

void CNetGridState::SortByColumn(INetGridPage& page, int col) {
    CKtGridCtrl* grid = page.GetGrid();
    if (!grid) {
        return;
    }
    std::string remembered;
    bool haveName = false;
    if (!SelectedRows.empty() && SelectedRows.front() >= 1 &&
        SelectedRows.front() <= grid->GetRowCount()) {
        // Sorting changes the row numbers, so the first selected net is remembered by name and
        // looked up again afterwards.
        remembered = grid->GetItemString(SelectedRows.front(), 2);
        haveName = true;
    }

    const int slot = SortSlot(page.GetNetPage());
    // The direction flips before the sort, so repeated sorts alternate between the two orders.
    SortDirection[slot] = !SortDirection[slot];
    const int order = SortDirection[slot] ? 1 : 0;
    CSortKeys keys = page.GetSortKeys();
    std::vector<int>& rest = keys.rest;
    std::replace(rest.begin(), rest.end(), col, keys.standIn);
    grid->ClearSortInfoArray();
    grid->SetSortInfoArrayKey(col, 1, order, 0);
    for (int key : rest) {
        // A page may name a key column that its grid does not have at present; such a key is
        // skipped.
        if (key <= grid->GetColCount()) {
            grid->SetSortInfoArrayKey(key, 1, order, 0);
        }
    }
    grid->MultiKeySortItems();

    SetOtherResyncFlags(page.GetNetPage());
    if (page.ScrollsToTopAfterSort()) {
        grid->SetTopRow(1);
    }
    if (haveName) {
        const int row = grid->FindString(remembered, 2, 0, 0, 1);
        if (row > 0) {
            grid->SetItemSelected(row, -1, 1);
            grid->ScrollItemIntoView(row);
        }
        // SelectedRows still holds row numbers from before the sort and must be read again before
        // an edit uses them.
        CountSelectedRows(*grid);
    }
    // Only rows moved, so this bit makes the next RefreshFormulaOrder push the net list again
    // without touching the pin columns.
    OrderRefreshPending |= kOrderRowsSorted;
    m_netOrderCurrent = false;
    m_shell.ShowChanged();
}

// Compares the class text shown in column 1 exactly, letter case included. Only the grid's own
// selection changes here; SelectedRows is not recounted.
void CNetGridState::SelectNetsOfClass(CKtGridCtrl& grid, int row) {
    m_shell.SetStatusText(platform::LoadString(ids::IDS_SELECTING_CLASS));
    grid.SelectAllItems(0);
    const std::string className = grid.GetItemString(row, 1);
    for (int r = 1; r <= grid.GetRowCount(); ++r) {
        if (grid.GetItemString(r, 1) == className) {
            grid.SetItemSelected(r, -1, 1);
        }
    }
    grid.SetTopRow(SharedTopRow);
    grid.Redraw();
    grid.AdjustColumnWidths();
}

void CNetGridState::FillClassChoices(CKtGridComboList& list) const {
    for (const std::string& name : NetClassNames) {
        // Names already in the list are skipped, so filling the same list again adds no
        // duplicates.
        if (list.FindString(name) < 0) {
            list.AddString(name);
        }
    }
}

namespace {

// The one ordering for both inserting and searching class names; two names that CompareNumNoCase
// rates as 0 are the same class. Using another comparison in either place would break the binary
// searches.
struct NumNoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return CStringEx::CompareNumNoCase(a.c_str(), b.c_str()) < 0;
    }
};

} // namespace

bool CNetGridState::HasClassName(const std::string& name) const {
    auto it = std::lower_bound(NetClassNames.begin(), NetClassNames.end(), name, NumNoCaseLess{});
    // lower_bound gives the first name that is not less, which may be a greater one, so equality
    // still has to be tested.
    return it != NetClassNames.end() && CStringEx::CompareNumNoCase(it->c_str(), name.c_str()) == 0;
}

bool CNetGridState::InsertClassName(const std::string& name) {
    // Binary search: the list stays sorted, and one look-up per filled row
    // keeps a refill of many nets linear in the rows.
    auto it = std::lower_bound(NetClassNames.begin(), NetClassNames.end(), name, NumNoCaseLess{});
    if (it != NetClassNames.end() && CStringEx::CompareNumNoCase(it->c_str(), name.c_str()) == 0) {
        return false;
    }
    // Inserting at the position the search returned keeps the list sorted for the next search.
    NetClassNames.insert(it, name);
    return true;
}

std::vector<bool> CNetGridState::SelectedNetIds(CKtGridCtrl& grid) const {
    std::vector<int> rows;
    grid.GetSelectedRows(rows, 1, 1);
    // Net ids are small and dense: one bit each, indexed by id.
    std::vector<bool> ids;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(grid, i, count, [&](int k) { return rows[static_cast<size_t>(k)]; });
        if (CZuzOroriDBNet* net = RecordOf(grid, rows[static_cast<size_t>(i)])) {
            // A negative id is raised to 0, since the cast would otherwise turn it into an
            // enormous index.
            const auto id = static_cast<size_t>(std::max(net->GetId(), 0L));
            if (id >= ids.size()) {
                // Doubling keeps rising ids from resizing at every net: with 100 entries, id 100
                // grows the vector to 200, while id 500 grows it to 501.
                ids.resize(std::max(id + 1, ids.size() * 2));
            }
            ids[id] = true;
        }
    }
    return ids;
}

// Reads the selection afresh and walks it on every call; for many ids, SelectedNetIds gathers the
// selection once.
bool CNetGridState::NetIsSelected(long netId, CKtGridCtrl& grid) const {
    std::vector<int> rows;
    grid.GetSelectedRows(rows, 1, 1);
    for (int r : rows) {
        CZuzOroriDBNet* net = RecordOf(grid, r);
        if (net && net->GetId() == netId) {
            return true;
        }
    }
    return false;
}

// Makes all its checks before any net changes: database and read-only state first, then
// differential pairs, then, for a new name, the project's sync state. A refusal returns 0 with
// every net's class as it was. A result of 1 does not mean that a row was selected.
int CNetGridState::ApplyNetClass(CKtGridCtrl& grid, const std::string& className) {
    auto& host = app::HostState();
    // A read-only dialog changes no class, whichever way the choice came.
    if (!host.ZuzOroriDb || host.ReadOnly) {
        return 0;
    }
    RecountIfStale(grid);
    const bool isNew = !HasClassName(className);
    const int count = std::min<int>(SelectedRowCount, static_cast<int>(SelectedRows.size()));

    // A pair's two nets keep one class: refuse when a partner outside the
    // selection would be left with another class. The selected ids are
    // gathered once, so the check stays linear in the selection.
    const std::vector<bool> selectedIds = SelectedNetIds(grid);
    auto isSelected = [&](long id) {
        return id >= 0 && static_cast<size_t>(id) < selectedIds.size() &&
               selectedIds[static_cast<size_t>(id)];
    };
    const bool partnersAgree = ForEachSelectedNet(grid, [&](int row, CZuzOroriDBNet& net) {
        CZuzOroriDBNet other;
        // Any status but kOk counts as having no partner, so the net is free to change.
        if (host.ZuzOroriDb->FindDiffPairOtherNet(net.GetId(), other) != zdb::kOk) {
            return true;
        }
        // Both nets of the pair are selected and get the new class together, so the pair still
        // agrees afterwards.
        if (isSelected(other.GetId())) {
            return true;
        }
        const std::string otherClass = other.GetNetClass();
        if (otherClass != className) {
            GridMessage(grid, FormatText(platform::LoadString(ids::IDS_PAIR_KEEPS_CLASS),
                                         {net.GetPCBNetName(), other.GetPCBNetName()}));
            // Shows the class the pair keeps, in place of a choice the cell may already display.
            grid.SetItem(otherClass, row, 1);
            return false;
        }
        return true;
    });
    if (!partnersAgree) {
        return 0;
    }

    if (isNew) {
        std::string storeWarning;
        const std::string sync = ReadNetClassSync(storeWarning);
        if (!storeWarning.empty()) {
            GridMessage(grid, storeWarning, platform::MbIcon::Warning);
        }
        // A new class is refused when the project's state names the opposite side: "CAD" stops the
        // schematic host and "CAE" stops the others. Existing classes can be assigned in either
        // state, since this is tested for new names only.
        if (Host.schematicHost && sync == "CAD") {
            GridMessage(grid, platform::LoadString(ids::IDS_CLASS_DB_NEWER_IN_PCB),
                        platform::MbIcon::Error);
            return 0;
        }
        if (!Host.schematicHost && sync == "CAE") {
            GridMessage(grid, platform::LoadString(ids::IDS_CLASS_DB_NEWER_IN_SCHEMATIC),
                        platform::MbIcon::Error);
            return 0;
        }
        InsertClassName(className);
        GridMessage(grid, platform::LoadString(ids::IDS_ADDING_CLASS));
        // Set here as well as by MarkChanged below, because a new class is a change even if no net
        // receives it.
        ChangeFlags[NetClassChanged] = true;
    }

    bool changed = false;
    ForEachSelectedNet(grid, [&](int row, CZuzOroriDBNet& net) {
        changed = true;
        net.SetNetClass(className);
        grid.SetItem(className, row, 1);
    });
    // Marked once for all rows: marking shows the dialog's changed state,
    // which the same flag gives whatever the number of rows.
    if (changed) {
        MarkChanged(grid, 1);
    }
    grid.Redraw();
    grid.AdjustColumnWidths();
    if (count > 0) {
        if (INetGridPage* page = FindPage(grid)) {
            SetOtherResyncFlags(page->GetNetPage());
        }
    }
    return 1;
}

// Needs exactly one selected row. The database is renamed first since it can refuse; the engine
// follows, and only then are the change and the pending refreshes recorded. An unchanged name
// returns 1 without marking anything.
int CNetGridState::RenameNet(CKtGridCtrl& grid, int row, const std::string& newName) {
    auto& host = app::HostState();
    RecountIfStale(grid);
    if (SelectedRowCount != 1 || !host.ZuzOroriDb) {
        return 0;
    }
    CZuzOroriDBNet* net = RecordOf(grid, row);
    if (!net) {
        return 0;
    }
    CZuzOroriDBNet existing;
    // The look-up may find the net being renamed, so only a match with a different id is a clash.
    if (host.ZuzOroriDb->GetNetByPCBNetName(newName, existing) == zdb::kOk &&
        existing.GetId() != net->GetId()) {
        GridMessage(grid, platform::LoadString(ids::IDS_NET_NAME_EXISTS));
        return 0;
    }
    if (newName == net->GetPCBNetName()) {
        return 1;
    }
    // A name the database cannot hold (an empty one) is refused before
    // anything is marked, so the grid never shows a name the net lacks.
    const std::string oldName = net->GetPCBNetName();
    if (host.ZuzOroriDb->RenameNet(net->GetId(), newName) != zdb::kOk) {
        return 0;
    }
    // The engine keeps the net's formulas and pin order under the new name.
    if (host.FormulaEngine) {
        fdbRenameNet(host.FormulaEngine, oldName.c_str(), newName.c_str());
    }
    MarkChanged(grid, 2);
    // Sends the net list with the new name and sets m_netOrderCurrent, so the refresh below goes
    // straight to the pins. A sort still pending makes that refresh push the list once more.
    PushNetOrder();
    OrderRefreshPending |= kOrderPinsOrNames;
    RefreshFormulaOrder();
    if (INetGridPage* page = FindPage(grid)) {
        SetOtherResyncFlags(page->GetNetPage());
    }
    return 1;
}

// Continues after the last hit of the same scope, so repeated calls step through the matches.
// Returns 1 when a net was found and selected, otherwise 0.
int CNetGridState::FindNet(const std::string& pattern, FindScope scope) {
    if (pattern.empty()) {
        return 0;
    }
    if (BranchInProgress) {
        platform::MessageBox(ids::IDS_BRANCH_INCOMPLETE);
        return 0;
    }
    // Runs before the search moves the selection, because the refresh commits the pin order of the
    // net selected now.
    RefreshFormulaOrder();

    const bool rules = scope == FindScope::NetRules;
    CKtGridCtrl* grid = rules ? ActiveGrid : GetGrid(NetPage::DelayFormulas);
    if (!grid) {
        return 0;
    }
    int& position = rules ? FindPositionRules : FindPositionFormulas;
    // The Delay Formulas grid gives each net two rows. From position 0 the search reads rows 2, 4,
    // 6 and so on, and a match in row 4 selects row 3, the first of that net's pair.
    const int step = rules ? 1 : 2;
    const CNetNamePattern matcher(pattern);
    const CNetNameIndex& names = m_nameIndexes.For(*grid, app::HostState().ZuzOroriDb.get());
    int r = position + step;
    for (; r <= names.GetRowCount(); r += step) {
        if (!names.HasRecord(r)) {
            return 0;
        }
        if (!matcher.Matches(names.GetName(r))) {
            continue;
        }
        int show = r;
        if (rules) {
            ShowNetDetails(r);
            position = r;
        } else {
            position = r;
            show = r - 1;
            if (grid->GetTopRow() != r - 1) {
                grid->SetTopRow(r);
            }
        }
        grid->SelectAllItems(0);
        grid->ScrollItemIntoView(show);
        grid->SetItemSelected(show, -1, 1);
        MakeCurrentRow(*grid, show);
        // The selection the next edit acts on is the found net; the status
        // line counts it.
        if (rules) {
            ShowSelectionStatus(*grid);
        }
        return 1;
    }
    // position refers to the searched scope's own counter, so the next search there starts from
    // the top while the other scope keeps its place.
    position = 0;
    m_shell.SetStatusText(FormatText(platform::LoadString(ids::IDS_NO_NET_MATCHES), {pattern}));
    return 0;
}

void CNetGridState::ShowNetDetails(int row) {
    for (INetGridPage* page : m_pages) {
        if (page) {
            page->ShowNetDetails(row);
        }
    }
}

int CNetGridState::OnLButtonHit(CKtGridCtrl& grid, int row, int /*col*/, int row2, int /*col2*/,
                                unsigned keyFlags) {
    // Qt sends combined flags (right + Ctrl): the button bits decide.
    if ((keyFlags & (MK_MBUTTON | MK_RBUTTON)) != 0 || row == 0) {
        return 1;
    }
    if (BranchInProgress) {
        GridMessage(grid, platform::LoadString(ids::IDS_BRANCH_INCOMPLETE));
        return 0;
    }
    // The equality tests hold for Ctrl or Shift with no other flag set; any other combination
    // updates the count only when the two rows differ.
    if (keyFlags == MK_CONTROL || keyFlags == MK_SHIFT || row != row2) {
        ShowSelectionStatus(grid);
    }
    RefreshFormulaOrder();
    return 1;
}

int CNetGridState::OnVScroll(CKtGridCtrl& grid, int /*newTopRow*/) {
    // A scroll in the grid left last is ignored, so it cannot overwrite the top row that the page
    // on show passes on.
    if (&grid != PreviousGrid) {
        SharedTopRow = grid.GetTopRow();
    }
    return 0;
}

// Brings a page up to date in a fixed order: refill if flagged, then selection, current cell, the
// page's own work and the top row. The refill unselects the rows it fills, so the selection has to
// be applied after it.
void CNetGridState::ShowPage(INetGridPage& page) {
    CKtGridCtrl* grid = page.GetGrid();
    if (!grid) {
        return;
    }
    CWaitCursor wait;
    // On the first page shown nothing has been left yet, so the Net Order grid serves as the
    // source of a refill.
    if (!PreviousGrid) {
        PreviousGrid = GetGrid(NetPage::NetOrder);
    }
    ActiveGrid = grid;
    // The former lock state is put back at the end, so a caller that had already locked the grid
    // keeps its lock.
    const int oldLock = grid->LockUpdate(1);
    const int slot = static_cast<int>(page.GetNetPage());
    if (ResyncFlags[slot]) {
        ResyncFlags[slot] = false;
        ResyncGrid(PreviousGrid, grid);
    }
    grid->SelectAllItems(0);
    const int count = std::min<int>(SelectedRowCount, static_cast<int>(SelectedRows.size()));
    for (int i = 0; i < count; ++i) {
        grid->SetItemSelected(SelectedRows[i], -1, 1);
    }
    // A key move starts from the selection shown, not from where this grid's
    // current cell was when the page was last left.
    int currentRow = 0, currentCol = 0;
    grid->GetCurrentCell(currentRow, currentCol);
    if (count > 0 && !grid->IsItemSelected(currentRow, -1)) {
        MakeCurrentRow(*grid, SelectedRows.front());
    }
    page.OnShown();
    // Set after the selection and OnShown, so that scrolling done by either does not decide what
    // the user sees.
    grid->SetTopRow(SharedTopRow);
    grid->LockUpdate(oldLock);
    grid->Redraw();
    grid->AdjustColumnWidths();
}

void CNetGridState::LeavePage(INetGridPage& /*page*/) {
    // ShowPage overwrites ActiveGrid, so the grid being left must be saved before then; it becomes
    // the source when the next page is refilled.
    PreviousGrid = ActiveGrid;
}

} // namespace dialog
