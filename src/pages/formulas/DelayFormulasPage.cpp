// The Delay Formulas page's start-up, activation and the fill of its formula
// grid: two rows per custom, ordered net, one column per pin and branch.
#include "pages/formulas/DelayFormulasPage.h"

#include <algorithm>
#include <cstring>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/RowPrefetch.h"
#include "dialog/TextFormat.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/WaitCursor.h"

namespace pages {

namespace {

constexpr int kNameColumnWidth = 108;
constexpr int kIndexColumnWidth = 39;
constexpr int kPinColumnWidth = 96;
// A net's pins are asked for this many nets ahead, its data (which leads to
// them) dialog::kNetAhead ahead.
constexpr int kPinsAhead = 4;

// A net's pins by order number, as FillDelayRows and the resolve read them.
struct COrderedPinRow {
    CZuzOroriDBPin pin;
    std::string ref, number, type, formula;
    long order = 0, fromOrder = 0;
    bool present = false;
};

std::vector<COrderedPinRow> PinsByOrder(CZuzOroriDBNet& net) {
    std::vector<COrderedPinRow> byOrder(static_cast<size_t>(net.GetPinCount()) + 1);
    COrderedPinRow p;
    for (int first = 1; net.GetNextPin(p.pin, p.ref, p.number, p.type, p.order, p.fromOrder,
                                       p.formula, first) == zdb::kOk;
         first = 0) {
        if (p.order >= 1 && p.order < static_cast<long>(byOrder.size()) &&
            !byOrder[static_cast<size_t>(p.order)].present) {
            p.present = true;
            byOrder[static_cast<size_t>(p.order)] = std::move(p);
            p = COrderedPinRow();
        }
    }
    return byOrder;
}

} // namespace

std::string PinColumnHeading(int index) {
    std::string letters;
    for (int n = index; n > 0; n = (n - 1) / 26) {
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    }
    if (letters.size() < 3) {
        letters.insert(0, 3 - letters.size(), ' ');
    }
    return letters + " ";
}

CDelayFormulasPage::CDelayFormulasPage(dialog::CNetGridState& state)
    : CKtNVTabCtrlPage(ids::IDD_DELAY_FORMULAS), m_state(state) {
    m_state.RegisterPage(*this);
}

bool CDelayFormulasPage::OnInitDialog() {
    m_initialisedFor = GetSafeHwnd();
    if (!m_grid.Create(IDC_FORMULAS_GRID, this, 1)) {
        return false;
    }
    m_grid.SetSingleSelectMode(1);
    m_grid.SetFrozenCols(3, 0, 2, 0);
    // The rows' records belong to the dialog, which frees them itself.
    m_grid.SetDeleteUserDataFunc([](CKtGridCtrl&, int, void*) {});
    // Enter in the pattern finds, never saves through the default button.
    if (auto* field = GetDlgItemAs<CEdit>(ids::IDC_FORMULAS_FIND_FIELD)) {
        field->SetEnterButton(ids::IDC_FORMULAS_FIND_BUTTON);
    }
    m_grid.SetValidationFunc([this](CKtGridCtrl&, int row, int col, std::string& text) {
        return ValidateFormula(row, col, text);
    });
    m_grid.SetLButtonDownFunc(
        [this](CKtGridCtrl&, int row, int col, UINT, CPoint) { return OnLButtonDown(row, col); });
    m_grid.SetLButtonHitFunc([this](CKtGridCtrl&, int row, int col, int row2, int col2, CPoint,
                                    UINT, UINT) { return OnHit(row, col, row2, col2); });
    m_grid.SetNavigationFunc(
        [this](CKtGridCtrl&, UINT key, int row, int col) { return OnNavigate(key, row, col); });
    m_grid.SetVScrollFunc([this](CKtGridCtrl&, int topRow) { return OnScroll(topRow); });
    m_grid.SetToolTipFunc(
        [this](const CKtGridCtrl&, int row, int col) { return ToolTipOf(row, col); });

    if (auto* find = GetDlgItemAs<CButton>(ids::IDC_FORMULAS_FIND_BUTTON)) {
        find->SetIcon(ids::IDI_FIND, 21, 21);
    }
    SetCommandHandler(ids::IDC_FORMULAS_FIND_BUTTON, BN_CLICKED, [this] { OnFind(); });
    // Editing the pattern starts the next search at the top again.
    SetCommandHandler(ids::IDC_FORMULAS_FIND_FIELD, EN_CHANGE,
                      [this] { m_state.FindPositionFormulas = 0; });
    SetCommandHandler(ids::IDC_RESOLVE_NOW, BN_CLICKED, [this] { OnResolveNow(); });
    SetCommandHandler(ids::IDC_RESOLVE_WHEN_ENTERED, BN_CLICKED,
                      [this] { OnResolveWhenEntered(); });
    SetCommandHandler(ids::IDC_SHORTHAND_SYNTAX, BN_CLICKED, [this] {
        HELPINFO info;
        info.iCtrlId = static_cast<int>(ids::IDC_SHORTHAND_SYNTAX);
        info.hItemHandle = GetSafeHwnd();
        SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    });
    // F1 on the page and the syntax button both open the language's topic.
    SetMessageHandler(WM_HELP, [this](WPARAM, LPARAM) {
        OpenSyntaxHelp();
        return LRESULT{1};
    });
    if (auto* check = GetDlgItemAs<CCheckBox>(ids::IDC_RESOLVE_WHEN_ENTERED)) {
        check->SetCheck(1);
        check->EnableWindow(!(m_state.Host.onlyNetOrderEditable || m_state.Host.tvrHost));
    }
    m_resolveWhenEntered = true;
    if (CWnd* now = GetDlgItem(ids::IDC_RESOLVE_NOW)) {
        now->EnableWindow(false);
    }
    SetUpVariables();
    return true;
}

bool CDelayFormulasPage::OnSetActive() {
    if (m_initialisedFor != GetSafeHwnd()) {
        OnInitDialog();
    }
    CKtNVTabCtrlPage::OnSetActive();
    auto& host = app::HostState();
    if (!host.FormulaEngine || !host.ZuzOroriDb) {
        platform::MessageBox(ids::IDS_NO_FORMULA_DATA);
        return true;
    }
    CWaitCursor wait;
    m_state.Shell().SetStatusText(platform::LoadString(ids::IDS_LOADING_FORMULAS));
    const int oldLock = m_grid.LockUpdate(1);
    // The rows of the last activation are filled again where there are as
    // many; fewer are removed below.
    m_grid.SelectAllItems(0);
    m_nets.clear();
    m_lastColumn.clear();

    // The nets come from the net grid shown before this page; only then does
    // this page's grid become the active one.
    std::vector<CZuzOroriDBNet*> listed;
    const int pinColumns = [&] {
        int columns = 0;
        CKtGridCtrl* source = m_state.ActiveGrid != &m_grid ? m_state.ActiveGrid : m_sourceGrid;
        if (!source) {
            source = m_state.GetGrid(dialog::NetPage::NetOrder);
        }
        m_sourceGrid = source;
        if (!source) {
            return 0;
        }
        const int sourceRows = source->GetRowCount();
        for (int r = 1; r <= sourceRows; ++r) {
            dialog::PrefetchAhead(*source, r - 1, sourceRows, [](int i) { return i + 1; });
            if (r + kPinsAhead <= sourceRows) {
                if (CZuzOroriDBNet* ahead =
                        dialog::CNetGridState::RecordOf(*source, r + kPinsAhead)) {
                    ahead->PrefetchPins();
                }
            }
            CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(*source, r);
            if (!net || !net->IsOrderTypeForce() || !net->IsOrderTypeOrdered()) {
                continue;
            }
            bool consistent = true;
            const int count = CountPinColumns(*net, consistent);
            if (!consistent) {
                RenumberInconsistentOrder(*net);
                // The net grids show the net unordered.
                if (dialog::INetGridPage* page = m_state.FindPage(*source)) {
                    m_state.FillRow(*page, r, *net);
                    m_state.SetOtherResyncFlags(page->GetNetPage());
                }
                continue;
            }
            columns = std::max(columns, count);
            listed.push_back(net);
        }
        return columns;
    }();
    m_state.ActiveGrid = &m_grid;

    if (listed.empty() && m_grid.GetRowCount() > 0) {
        m_grid.DeleteRows(1, m_grid.GetRowCount());
    }
    if (listed.empty()) {
        m_grid.LockUpdate(oldLock);
        m_grid.Redraw();
        m_state.Shell().SetStatusText("");
        platform::MessageBox(dialog::FormatText(platform::LoadString(ids::IDS_NO_NETS_OF_TOPOLOGY),
                                                {platform::LoadString(ids::IDS_TOPOLOGY_CUSTOM)}));
        return true;
    }

    m_changedNets.assign(listed.size() + 1, 0);
    BuildColumns(pinColumns);
    ShowTolerances();
    FillVariables();

    // Nets are numbered by name. The names are copied side by side first:
    // comparing them where the database keeps them waits on memory.
    {
        std::vector<std::pair<std::string, CZuzOroriDBNet*>> byName;
        byName.reserve(listed.size());
        for (CZuzOroriDBNet* net : listed) {
            byName.emplace_back(net->GetPCBNetNameView(), net);
        }
        std::sort(byName.begin(), byName.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < byName.size(); ++i) {
            listed[i] = byName[i].second;
        }
    }
    m_nets = listed;
    m_lastColumn.assign(m_nets.size(), kIndex);
    // The schematic hosts' engine numbers the nets as this page does.
    if (m_state.Host.numbersFormulaNets) {
        std::vector<std::string> names;
        names.reserve(m_nets.size());
        for (CZuzOroriDBNet* net : m_nets) {
            names.push_back(net->GetPCBNetName());
        }
        std::vector<const char*> entries;
        entries.reserve(names.size() + 1);
        for (const std::string& name : names) {
            entries.push_back(name.c_str());
        }
        entries.push_back(nullptr);
        fdbNetOrder(host.FormulaEngine, static_cast<long>(names.size()), entries.data());
    }
    const int rows = 2 * static_cast<int>(m_nets.size());
    if (m_grid.GetRowCount() > rows) {
        m_grid.DeleteRows(rows + 1, m_grid.GetRowCount());
    }
    dialog::ReserveRows(m_grid, rows);
    // The nets lie in name order all over memory and each row's cells in
    // every column store: both are asked for a few nets ahead.
    const size_t netCount = m_nets.size();
    for (size_t i = 0; i < netCount; ++i) {
        if (i + dialog::kNetAhead < netCount) {
            m_nets[i + dialog::kNetAhead]->Prefetch();
            m_nets[i + kPinsAhead]->PrefetchPins();
            const int aheadRow = 2 * static_cast<int>(i + dialog::kNetAhead) + 1;
            m_grid.PrefetchRowCells(aheadRow);
            m_grid.PrefetchRowCells(aheadRow + 1);
        }
        FillDelayRows(*m_nets[i], static_cast<int>(i) + 1);
    }
    // The resolved windows of the tool tips; problems are shown by a resolve.
    fdbSolve(host.FormulaEngine);
    m_topRow = 1;
    m_grid.SetTopRow(1);
    m_currentRow = 2;
    m_currentCol = kFirstPin;
    m_grid.SetCurrentCell(m_currentRow, m_currentCol);
    m_grid.LockUpdate(oldLock);
    m_grid.Redraw();
    m_grid.AdjustColumnWidths();
    m_state.Shell().SetStatusText("");
    return true;
}

bool CDelayFormulasPage::OnKillActive() {
    if (!CKtNVTabCtrlPage::OnKillActive()) {
        return false;
    }
    m_changedNets.clear();
    // The net grids go on with the grid the nets were listed from.
    if (m_state.ActiveGrid == &m_grid && m_sourceGrid) {
        m_state.ActiveGrid = m_sourceGrid;
    }
    return true;
}

int CDelayFormulasPage::CountPinColumns(CZuzOroriDBNet& net, bool& consistent) const {
    int columns = 0;
    CZuzOroriDBPin pin;
    std::string ref, number, type;
    long order = 0, fromOrder = 0;
    consistent = true;
    for (int first = 1; net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == zdb::kOk;
         first = 0) {
        if (order <= fromOrder) {
            consistent = false;
        }
        columns += order != fromOrder + 1 ? 2 : 1;
    }
    return columns;
}

void CDelayFormulasPage::RenumberInconsistentOrder(CZuzOroriDBNet& net) {
    // A plain chain in stored order: pin i (from 0) gets order i + 1, reached
    // from order i.
    std::vector<CZuzOroriDBPin> pins;
    CZuzOroriDBPin pin;
    std::string ref, number, type;
    long order = 0, fromOrder = 0;
    for (int first = 1; net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == zdb::kOk;
         first = 0) {
        pins.push_back(pin);
    }
    for (size_t i = 0; i < pins.size(); ++i) {
        pins[i].SetPinOrder(static_cast<long>(i) + 1, static_cast<long>(i));
    }
    net.SetOrderTypeOrdered(0);
    m_state.OrderRefreshPending |= dialog::kOrderPinsOrNames;
    if (CKtGridCtrl* netOrder = m_state.GetGrid(dialog::NetPage::NetOrder)) {
        m_state.MarkChanged(*netOrder, kIndex);
    }
}

void CDelayFormulasPage::BuildColumns(int pinColumns) {
    if (m_grid.GetColCount() == 0) {
        m_grid.AddColumn(" Net Class", kNameColumnWidth);
        m_grid.AddColumn(" Net Name", kNameColumnWidth);
        m_grid.AddColumn("Index", kIndexColumnWidth);
    }
    // Pin columns the nets no longer need go; those still needed stay.
    m_grid.DeleteColumnsFrom(kFirstPin + pinColumns);
    for (int p = m_grid.GetColCount() - kIndex + 1; p <= pinColumns; ++p) {
        m_grid.AddColumn(PinColumnHeading(p), kPinColumnWidth);
    }
    m_pinColumns = pinColumns;
}

void CDelayFormulasPage::FillDelayRows(CZuzOroriDBNet& net, int listedNet) {
    const int labelRow = 2 * listedNet - 1;
    const int formulaRow = 2 * listedNet;
    m_grid.SetItem(net.GetNetClass(), labelRow, kClass);
    m_grid.SetItem(net.GetPCBNetName(), labelRow, kName);
    m_grid.SetItem(std::to_string(listedNet), labelRow, kIndex);
    for (int col = kClass; col <= kIndex; ++col) {
        m_grid.SetCoveredCellsRowCol(labelRow, col, formulaRow, col);
        // Rows filled before are display-only there already.
        for (int row : {labelRow, formulaRow}) {
            if (m_grid.GetCellFormat(row, col).kind != GridCellKind::Static) {
                m_grid.ItemEditStaticControl(row, col, 1);
            }
        }
    }
    m_grid.SetItemUserData(formulaRow, &net);

    // A branch column's own formula lives in the engine only.
    FormulaDB engine = app::HostState().FormulaEngine;
    const long engineNet = engine ? EngineNetNumber(listedNet) : 0;
    auto branchText = [&](int c) {
        char text[FDB_TEXT_SIZE];
        fdbSetOutputMode(engine, FDB_OUTPUT_CANONICAL);
        if (engineNet != 0 && fdbGetFormula(engine, c - kIndex, engineNet, text) && text[0]) {
            return std::string(text);
        }
        return std::string("(Branch Pin)");
    };
    const std::vector<COrderedPinRow> byOrder = PinsByOrder(net);
    int col = kFirstPin;
    auto ensureColumn = [this](int c) {
        while (m_grid.GetColCount() < c) {
            m_grid.AddColumn(PinColumnHeading(m_grid.GetColCount() - kIndex + 1), kPinColumnWidth);
        }
    };
    for (long k = 1; k < static_cast<long>(byOrder.size()); ++k) {
        const COrderedPinRow& p = byOrder[static_cast<size_t>(k)];
        if (!p.present || p.ref.empty() || p.number.empty() || p.type.empty()) {
            continue;
        }
        std::string fromName, fromType;
        if (p.fromOrder < k - 1 && net.FindPin(p.fromOrder, fromName, fromType) == zdb::kOk) {
            ensureColumn(col);
            m_grid.SetItem(fromType + "  " + fromName, labelRow, col);
            m_grid.SetItem(branchText(col), formulaRow, col);
            ++col;
        }
        ensureColumn(col);
        m_grid.SetItem(p.type + "  \\" + p.ref + "\\-\\" + p.number + "\\", labelRow, col);
        m_grid.SetItem(p.formula.empty() && p.type == "S" ? "(Source Pin)" : p.formula, formulaRow,
                       col);
        ++col;
    }
    const int lastColumn = col - 1;
    m_lastColumn[static_cast<size_t>(listedNet - 1)] = lastColumn;
    const bool readOnly = app::HostState().ReadOnly || m_state.Restrictions.onlyNetOrderEditable ||
                          m_state.Restrictions.tvrStatic;
    // Fresh rows hold empty, editable cells: only what differs is set.
    auto setReadOnly = [this](int row, int c, bool on) {
        if (m_grid.GetCellFormat(row, c).readOnly != on) {
            m_grid.ItemEditReadOnly(row, c, on ? 1 : 0);
        }
    };
    for (int c = kFirstPin; c <= m_grid.GetColCount(); ++c) {
        if (c > lastColumn) {
            for (int row : {labelRow, formulaRow}) {
                if (!m_grid.GetItemString(row, c).empty()) {
                    m_grid.SetItem("", row, c);
                }
            }
        }
        setReadOnly(labelRow, c, true);
        setReadOnly(formulaRow, c, readOnly || c > lastColumn);
    }
}

long CDelayFormulasPage::EngineNetNumber(int listedNet) const {
    if (listedNet < 1 || listedNet > static_cast<int>(m_nets.size())) {
        return 0;
    }
    // The engine numbers nets in its own order (the page's own for the
    // schematic hosts); a net's cells are reached through its name.
    const std::string name = m_nets[static_cast<size_t>(listedNet - 1)]->GetPCBNetName();
    return fdbGetNetNumber(app::HostState().FormulaEngine, name.c_str());
}

void CDelayFormulasPage::OnFind() {
    auto* field = GetDlgItemAs<CEdit>(ids::IDC_FORMULAS_FIND_FIELD);
    if (field) {
        m_state.FindNet(field->GetWindowText(), dialog::FindScope::DelayFormulas);
    }
}

void CDelayFormulasPage::OpenSyntaxHelp() {
    auto& host = app::HostState();
    platform::HelpOpenTopic(host.LibraryFolder + m_state.Host.helpFile, ids::kShorthandSyntaxTopic);
}

} // namespace pages
