#pragma once
// What the net grids of the dialog share: one row order for the four
// net-rules grids, the selection and its count on the status line, the
// change flags the save reads, the class names offered in the Net Class
// column, renaming and finding nets, and the refill of a page's rows when it
// is shown after another page changed the order. One instance per dialog;
// the pages reach it through the pointer they are built with, because the
// grid callbacks receive only the grid.
#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "dialog/HostTraits.h"
#include "dialog/NetNameIndex.h"
#include "dialog/RowPrefetch.h"
#include "platform/MessageBox.h"

class CKtGridComboList;
struct CGridPasteResult;

namespace dialog {

// The pages with a grid, in the order of their resync flags.
enum class NetPage { NetOrder = 0, Timing, Crosstalk, Other, DelayFormulas };
inline constexpr int kNetPageCount = 5;

enum ChangeFlag {
    NetOrderChanged = 0,
    TimingChanged,
    CrosstalkChanged,
    OtherChanged,
    DelayFormulasChanged,
    NetNameChanged,
    NetClassChanged,
    ParallelRulesChanged,
    kChangeFlagCount
};

// Reasons for a pending formula-engine order refresh.
inline constexpr unsigned kOrderRowsSorted = 0x001;
inline constexpr unsigned kOrderFormulaEdited = 0x010;
inline constexpr unsigned kOrderPinsOrNames = 0x100;

enum class FindScope { NetRules, DelayFormulas };

// What the shared operations need of the dialog around them.
class IDialogShell {
public:
    virtual ~IDialogShell() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    // Cancel enabled and reading "Cancel"; OK and Apply enabled unless read-only.
    virtual void ShowChanged() = 0;
    // OK and Apply disabled; Close enabled and reading "Close".
    virtual void ShowUnchanged() = 0;
};

// The header sort of a page: after the clicked column, the keys `rest` in
// their order, with the clicked column's place among them taken by `standIn`.
struct CSortKeys {
    std::vector<int> rest;
    int standIn = 0;
};

// What the shared operations need of a page that shows a grid. The shared
// code never asks which page it serves: what differs between pages is asked
// of the page through these calls.
class INetGridPage {
public:
    virtual ~INetGridPage() = default;
    virtual NetPage GetNetPage() const = 0;
    // Null until the page's window exists (pages are built when first shown).
    virtual CKtGridCtrl* GetGrid() = 0;
    // Fills the page's own columns (3 and up) of a row whose columns 1, 2 and
    // user data are set already.
    virtual void FillOwnColumns(int /*row*/, CZuzOroriDBNet& /*net*/) {}
    // After a resync filled the rows: columns that come from elsewhere in the
    // database (pairs and groups, rule tables).
    virtual void AfterResync() {}
    // After ShowPage selected the shared selection's rows in the page's grid.
    virtual void OnShown() {}
    // The net a find or a host's pick shows alone (0: none), for pages that
    // show details of one net beside their grid.
    virtual void ShowNetDetails(int /*row*/) {}
    // Grids of the page besides its net grid, and the change flag an edit in
    // one of them sets.
    virtual bool OwnsGrid(const CKtGridCtrl& /*grid*/) const { return false; }
    virtual ChangeFlag GetOwnedGridChangeFlag() const { return kChangeFlagCount; }
    // The keys of a header sort, and whether the sort shows row 1 again.
    virtual CSortKeys GetSortKeys() const { return {{2, 1, 3, 4, 5}, 6}; }
    virtual bool ScrollsToTopAfterSort() const { return true; }
    // The forced order a page shows for `net` as (type, pin name) rows, for
    // the commit to the formula engine: true when it shows that net's order
    // complete (rows and no pin left to order).
    virtual bool
    GetForcedOrderRows(const CZuzOroriDBNet& /*net*/,
                       std::vector<std::pair<std::string, std::string>>& /*rows*/) const {
        return false;
    }
    // When the dialog closes: keeps what the person set on the page's grid
    // (column widths) under the shared state's LayoutKey.
    virtual void StoreLayout() {}
};

// Which cells the host and the start-up leave editable.
struct CGridRestrictions {
    bool netNamesStatic = true;        // column 2 of the four net-rules grids
    bool onlyNetOrderEditable = false; // "-NAVA", "-ORMA": other grids static
    bool tvrStatic = false;            // "-TVR...": Net Order, Timing, Delay Formulas static
    bool jumpersColumn = false;        // "-NAVA", "-NAVAPLUS": the Other grid's column 7
};
CGridRestrictions RestrictionsForHost();

class CNetGridState {
public:
    explicit CNetGridState(IDialogShell& shell);
    ~CNetGridState();
    CNetGridState(const CNetGridState&) = delete;
    CNetGridState& operator=(const CNetGridState&) = delete;

    // --- Pages -------------------------------------------------------------
    void RegisterPage(INetGridPage& page);
    INetGridPage* GetPage(NetPage page) const { return m_pages[static_cast<int>(page)]; }
    CKtGridCtrl* GetGrid(NetPage page) const;
    INetGridPage* FindPage(const CKtGridCtrl& grid) const;
    IDialogShell& Shell() { return m_shell; }

    // --- The dialog's net records, one per listed net, shared by all grids.
    CZuzOroriDBNet* AdoptRecord(std::unique_ptr<CZuzOroriDBNet> record);
    void ReleaseRecords();
    size_t RecordCount() const { return m_records.size(); }
    static CZuzOroriDBNet* RecordOf(const CKtGridCtrl& grid, int row);

    // --- Shared state --------------------------------------------------------
    CKtGridCtrl* ActiveGrid = nullptr;
    CKtGridCtrl* PreviousGrid = nullptr;
    std::vector<int> SelectedRows;
    int SelectedRowCount = 0;
    int SharedTopRow = 1;
    std::array<bool, kNetPageCount> ResyncFlags{};
    std::array<bool, kChangeFlagCount> ChangeFlags{};
    std::vector<std::string> NetClassNames;
    bool BranchInProgress = false;
    unsigned OrderRefreshPending = 0;
    bool SkipNextValidation = false;
    int FindPositionRules = 0;
    int FindPositionFormulas = 0;
    std::array<bool, 4> SortDirection{true, true, true, true};
    CHostTraits Host;
    CGridRestrictions Restrictions;
    // The registry key of the dialog's placement, under which the pages keep
    // their grids' column widths.
    std::string LayoutKey;

    bool AnyChangeFlag() const;
    void ClearChangeFlags() { ChangeFlags.fill(false); }
    void SetResyncFlags(bool on) { ResyncFlags.fill(on); }
    // Sets every resync flag but the one of `except`.
    void SetOtherResyncFlags(NetPage except);

    // --- Operations -----------------------------------------------------------
    int MarkChanged(CKtGridCtrl& grid, int col);
    int CountSelectedRows(CKtGridCtrl& grid);
    // Counts the grid's selection again when the shared count was cleared.
    void RecountIfStale(CKtGridCtrl& grid);
    void ShowSelectionStatus(CKtGridCtrl& grid);
    // How many cells a paste took, and where a refusal stopped it.
    void ShowPasteStatus(const CGridPasteResult& result);
    // Makes the row the grid's current row (in the current column), so that
    // a key move goes on from the net the program selected.
    static void MakeCurrentRow(CKtGridCtrl& grid, int row);
    // Fills row r of the grid of `page` from the record: columns 1 and 2, the
    // user data and the page's own columns.
    void FillRow(INetGridPage& page, int row, CZuzOroriDBNet& net);
    void ResyncGrid(CKtGridCtrl* source, CKtGridCtrl* target);
    void SortByColumn(INetGridPage& page, int col);
    void SelectNetsOfClass(CKtGridCtrl& grid, int row);
    void FillClassChoices(CKtGridComboList& list) const;
    int ApplyNetClass(CKtGridCtrl& grid, const std::string& className);
    int RenameNet(CKtGridCtrl& grid, int row, const std::string& newName);
    int FindNet(const std::string& pattern, FindScope scope);
    bool NetIsSelected(long netId, CKtGridCtrl& grid) const;
    // Calls apply(row, net) for each row of the shared selection that has a
    // record, in selection order, prefetching the rows ahead. An apply that
    // returns bool stops the pass with false; ForEachSelectedNet then
    // returns false.
    template <class Apply> bool ForEachSelectedNet(CKtGridCtrl& grid, Apply&& apply);
    // The net ids of the selected rows, for checks that ask NetIsSelected for
    // many nets at once.
    // The selected rows' net ids as a set: element id is true.
    std::vector<bool> SelectedNetIds(CKtGridCtrl& grid) const;

    // Class names: sorted by CStringEx::CompareNumNoCase without duplicates.
    // Returns whether the name was added.
    bool InsertClassName(const std::string& name);
    bool HasClassName(const std::string& name) const;

    // The formula engine's net and pin order (FormulaOrder.cpp): the names
    // of the forced, ordered nets in row order, and the commit of the Net
    // Order page's forced list when OrderRefreshPending asks for it.
    void RefreshFormulaOrder();
    void PushNetOrder();
    // The row of the selected net the next commit is for (0: none).
    int CommitRow() const;
    // Tells every page which net is shown alone (0: none).
    void ShowNetDetails(int row);

    // The shared grid callbacks of the four net-rules grids.
    int OnLButtonHit(CKtGridCtrl& grid, int row, int col, int row2, int col2, unsigned keyFlags);
    int OnVScroll(CKtGridCtrl& grid, int newTopRow);
    // Showing and leaving a page (Net Order, Timing, Crosstalk, Other).
    void ShowPage(INetGridPage& page);
    void LeavePage(INetGridPage& page);

private:
    IDialogShell& m_shell;
    std::array<INetGridPage*, kNetPageCount> m_pages{};
    std::vector<std::unique_ptr<CZuzOroriDBNet>> m_records;
    // The grids' net names for FindNet, rebuilt when rows or names change.
    CNetNameIndexes m_nameIndexes;
    // Whether the list last passed to fdbNetOrder still stands (no sort,
    // refill or rename since).
    bool m_netOrderCurrent = false;
    // Nets of the last push that the one before lacked.
    std::vector<std::string> m_newEngineNets;
    CKtGridCtrl* OrderGrid() const;
};

template <class Apply> bool CNetGridState::ForEachSelectedNet(CKtGridCtrl& grid, Apply&& apply) {
    const int count = std::min<int>(SelectedRowCount, static_cast<int>(SelectedRows.size()));
    auto rowAt = [this](int k) { return SelectedRows[static_cast<size_t>(k)]; };
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(grid, i, count, rowAt);
        const int row = rowAt(i);
        CZuzOroriDBNet* net = RecordOf(grid, row);
        if (!net) {
            continue;
        }
        if constexpr (std::is_same_v<std::invoke_result_t<Apply&, int, CZuzOroriDBNet&>, bool>) {
            if (!apply(row, *net)) {
                return false;
            }
        } else {
            apply(row, *net);
        }
    }
    return true;
}

// Loads the project's net-class database state ("Sync", "CAE", "CAD") for
// ApplyNetClass; replaceable by tests and by hosts without a project file.
using NetClassSyncReader = std::string (*)();
void SetNetClassSyncReader(NetClassSyncReader reader); // null: the project file
// When the state had to be computed and could not be written back to the
// project file, `storeWarning` receives the message saying why.
std::string ReadNetClassSync(std::string& storeWarning);

// A message box shown from inside a grid callback: the grid validates
// nothing while it is up.
void GridMessage(CKtGridCtrl& grid, const std::string& text,
                 platform::MbIcon icon = platform::MbIcon::None);
void GridMessage(CKtGridCtrl& grid, unsigned stringId,
                 platform::MbIcon icon = platform::MbIcon::None);

// Makes the grid hold at least `rows` rows before a fill sets their cells.
void ReserveRows(CKtGridCtrl& grid, int rows);

// A FindNet pattern, read once: a leading '*' asks for names ending with the
// rest, a trailing one for names beginning with it, both for names holding
// it, none for the whole name; letter case is ignored.
class CNetNamePattern {
public:
    explicit CNetNamePattern(const std::string& pattern);
    bool Matches(std::string_view name) const;

private:
    std::string m_text; // lower case
    // Each byte's lower case, read once: the search folds every byte of
    // every name it passes, and a table costs less than a library call.
    std::array<unsigned char, 256> m_lower{};
    bool m_leading = false;
    bool m_trailing = false;
};

// Match of a FindNet pattern against a net name, ignoring case.
bool NetNameMatches(const std::string& pattern, const std::string& name);

} // namespace dialog
