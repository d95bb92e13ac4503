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
    m_filledPairs.clear();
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
    // The last activation's name order, for the sort below.
    std::vector<CZuzOroriDBNet*> sortedBefore;
    sortedBefore.swap(m_nets);
    m_lastColumn.clear();

    // The nets come from the net grid shown before this page; only then does
    // this page's grid become the active one.
    std::vector<CZuzOroriDBNet*> listed;
    // Whether listing read any net again (it changed since it was last read).
    bool netsRead = false;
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
        if (m_listedRowsOf != source) {
            m_listedRows.clear();
            m_listedRowsOf = source;
        }
        m_listedRows.resize(static_cast<size_t>(sourceRows));
        // Whether listing must read the net in source row r.
        auto mustRead = [&](int r, const CZuzOroriDBNet* net) {
            const CListedRow& known = m_listedRows[static_cast<size_t>(r - 1)];
            return known.net != net || known.stamp == 0 || known.stamp != net->GetChangeStamp();
        };
        for (int r = 1; r <= sourceRows; ++r) {
            dialog::PrefetchAhead(*source, r - 1, sourceRows, [](int i) { return i + 1; });
            if (r + kPinsAhead <= sourceRows) {
                if (CZuzOroriDBNet* ahead =
                        dialog::CNetGridState::RecordOf(*source, r + kPinsAhead);
                    ahead && mustRead(r + kPinsAhead, ahead)) {
                    ahead->PrefetchPins();
                }
            }
            CZuzOroriDBNet* net = dialog::CNetGridState::RecordOf(*source, r);
            if (!net) {
                continue;
            }
            CListedRow& known = m_listedRows[static_cast<size_t>(r - 1)];
            if (!mustRead(r, net)) {
                if (known.listed) {
                    columns = std::max(columns, known.columns);
                    listed.push_back(net);
                }
                continue;
            }
            known = {net, net->GetChangeStamp(), false, 0};
            netsRead = true;
            if (!net->IsOrderTypeForce() || !net->IsOrderTypeOrdered()) {
                continue;
            }
            bool consistent = true;
            const int count = CountPinColumns(*net, consistent);
            if (!consistent) {
                known = CListedRow();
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
            known.listed = true;
            known.columns = count;
        }
        return columns;
    }();
    m_state.ActiveGrid = &m_grid;

    if (listed.empty() && m_grid.GetRowCount() > 0) {
        m_grid.DeleteRows(1, m_grid.GetRowCount());
        m_filledPairs.clear();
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

    // Nets are numbered by name. The same nets listed in the same order as
    // last time keep the last order when their names are still in it: surely
    // when listing read none of them again (their names are as they were at
    // the last sort), else after a pass over the names instead of a sort.
    const auto byNameView = [](const CZuzOroriDBNet* a, const CZuzOroriDBNet* b) {
        return a->GetPCBNetNameView() < b->GetPCBNetNameView();
    };
    if (listed == m_listedBefore && sortedBefore.size() == listed.size() &&
        (!netsRead || std::is_sorted(sortedBefore.begin(), sortedBefore.end(), byNameView))) {
        listed = std::move(sortedBefore);
    } else {
        m_listedBefore = listed;
        // The names are copied side by side first: comparing them where the
        // database keeps them waits on memory.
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
        m_filledPairs.resize(std::min(m_filledPairs.size(), m_nets.size()));
    }
    // Rows the last activation left are filled again; the others are added
    // as their nets are filled, each while its cells are still in cache.
    m_grid.ReserveRowStorage(rows);
    m_filledPairs.reserve(m_nets.size());
    m_emptyBranches.reserve(m_nets.size());
    const bool readOnly = host.ReadOnly || m_state.Restrictions.onlyNetOrderEditable ||
                          m_state.Restrictions.tvrStatic;
    if (m_filledReadOnly != readOnly) {
        m_filledPairs.clear();
        m_filledReadOnly = readOnly;
    }
    // Pairs still as their last fill left them for the same, unchanged net
    // are passed over; the others are filled.
    const FormulaDB engine = host.FormulaEngine;
    const unsigned long long engineStamp = fdbGetChangeStamp(engine);
    const size_t netCount = m_nets.size();
    m_toFill.clear();
    for (size_t i = 0; i < netCount; ++i) {
        if (i + dialog::kRecordAhead < netCount) {
            __builtin_prefetch(m_nets[i + dialog::kRecordAhead]);
        }
        if (i + dialog::kNetAhead < netCount) {
            m_nets[i + dialog::kNetAhead]->Prefetch();
        }
        switch (WhatPairNeeds(i, engine, engineStamp)) {
        case PairNeeds::Nothing:
            m_lastColumn[i] = m_filledPairs[i].lastColumn;
            break;
        case PairNeeds::BranchFormulas: {
            // The engine changed, perhaps not this net: its branch cells
            // are asked for again only when its own stamp moved.
            CFilledPair& pair = m_filledPairs[i];
            m_lastColumn[i] = pair.lastColumn;
            if (pair.engineNet == 0 ||
                fdbGetNetChangeStamp(engine, pair.engineNet) != pair.engineNetStamp) {
                const int listedNet = static_cast<int>(i) + 1;
                m_branchColumns.assign(pair.branchColumns.begin(), pair.branchColumns.end());
                FillBranchFormulas(*m_nets[i], listedNet);
                pair.formulaRowStamp = m_grid.GetRowStamp(2 * listedNet);
                pair.engineNet = m_askedEngineNet;
                pair.engineNetStamp = m_askedEngineNetStamp;
            }
            pair.engineStamp = engineStamp;
            break;
        }
        case PairNeeds::Fill:
            m_toFill.push_back(i);
            break;
        }
    }
    // The nets lie in name order all over memory and each row's cells in
    // every column store: both are asked for a few nets ahead.
    const size_t fillCount = m_toFill.size();
    for (size_t k = 0; k < fillCount; ++k) {
        const size_t i = m_toFill[k];
        if (k + dialog::kRecordAhead < fillCount) {
            __builtin_prefetch(m_nets[m_toFill[k + dialog::kRecordAhead]]);
        }
        if (k + dialog::kNetAhead < fillCount) {
            m_nets[m_toFill[k + dialog::kNetAhead]]->Prefetch();
        }
        if (k + kPinsAhead < fillCount) {
            const size_t ahead = m_toFill[k + kPinsAhead];
            m_nets[ahead]->PrefetchPins();
            const int aheadRow = 2 * static_cast<int>(ahead) + 1;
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

int CDelayFormulasPage::CountPinColumns(CZuzOroriDBNet& net, bool& consistent) {
    int columns = 0;
    consistent = true;
    net.GetPinViews(m_pinViews);
    for (const CZuzOroriDBPinView& pin : m_pinViews) {
        if (pin.order <= pin.fromOrder) {
            consistent = false;
        }
        columns += pin.order != pin.fromOrder + 1 ? 2 : 1;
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
        // Display only in every row, as the columns' own format.
        for (int col = kClass; col <= kIndex; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
    // Pin columns the nets no longer need go; those still needed stay.
    if (m_grid.GetColCount() >= kFirstPin + pinColumns) {
        m_grid.DeleteColumnsFrom(kFirstPin + pinColumns);
        for (CFilledPair& pair : m_filledPairs) {
            pair.columns = std::min(pair.columns, kIndex + pinColumns);
        }
    }
    for (int p = m_grid.GetColCount() - kIndex + 1; p <= pinColumns; ++p) {
        m_grid.AddColumn(PinColumnHeading(p), kPinColumnWidth);
    }
    m_pinColumns = pinColumns;
}

void CDelayFormulasPage::FillDelayRows(CZuzOroriDBNet& net, int listedNet) {
    const int labelRow = 2 * listedNet - 1;
    const int formulaRow = 2 * listedNet;
    while (m_grid.GetRowCount() < formulaRow) {
        m_grid.AddRow();
    }
    // The record of the pair's last fill says what its cells hold only while
    // nothing else has changed its rows since.
    const size_t pairIndex = static_cast<size_t>(listedNet - 1);
    struct {
        int lastColumn = 0;
        int columns = 0;
    } before;
    if (pairIndex < m_filledPairs.size()) {
        const CFilledPair& last = m_filledPairs[pairIndex];
        if (last.labelRowStamp == m_grid.GetRowStamp(labelRow) &&
            last.formulaRowStamp == m_grid.GetRowStamp(formulaRow)) {
            before.lastColumn = last.lastColumn;
            before.columns = last.columns;
        }
    }
    m_grid.SetItem(net.GetNetClass(), labelRow, kClass);
    m_grid.SetItem(net.GetPCBNetName(), labelRow, kName);
    m_grid.SetItem(std::to_string(listedNet), labelRow, kIndex);
    for (int col = kClass; col <= kIndex; ++col) {
        m_grid.SetCoveredCellsRowCol(labelRow, col, formulaRow, col);
    }
    m_grid.SetItemUserData(formulaRow, &net);

    // The pins by order number: the first pin in database order holding it.
    net.GetPinViews(m_pinViews);
    m_pinOfOrder.assign(m_pinViews.size() + 1, -1);
    for (size_t i = 0; i < m_pinViews.size(); ++i) {
        const long order = m_pinViews[i].order;
        if (order >= 1 && order < static_cast<long>(m_pinOfOrder.size()) &&
            m_pinOfOrder[static_cast<size_t>(order)] < 0) {
            m_pinOfOrder[static_cast<size_t>(order)] = static_cast<int>(i);
        }
    }
    auto pinOfOrder = [this](long order) -> const CZuzOroriDBPinView* {
        if (order < 1 || order >= static_cast<long>(m_pinOfOrder.size())) {
            return nullptr;
        }
        const int index = m_pinOfOrder[static_cast<size_t>(order)];
        return index < 0 ? nullptr : &m_pinViews[static_cast<size_t>(index)];
    };
    m_branchColumns.clear();
    int col = kFirstPin;
    auto ensureColumn = [this](int c) {
        while (m_grid.GetColCount() < c) {
            m_grid.AddColumn(PinColumnHeading(m_grid.GetColCount() - kIndex + 1), kPinColumnWidth);
        }
    };
    for (long k = 1; k < static_cast<long>(m_pinOfOrder.size()); ++k) {
        const CZuzOroriDBPinView* p = pinOfOrder(k);
        if (!p || p->ref.empty() || p->pin.empty() || p->type.empty()) {
            continue;
        }
        if (p->fromOrder < k - 1) {
            // The pin the branch starts from, named "%s-%s" as FindPin names it.
            bool found = false;
            if (const CZuzOroriDBPinView* from = pinOfOrder(p->fromOrder)) {
                m_cellText.assign(from->type).append("  ");
                m_cellText.append(from->ref).append("-").append(from->pin);
                found = true;
            } else {
                std::string fromName, fromType;
                if (net.FindPin(p->fromOrder, fromName, fromType) == zdb::kOk) {
                    m_cellText = fromType + "  " + fromName;
                    found = true;
                }
            }
            if (found) {
                ensureColumn(col);
                m_grid.SetItem(m_cellText, labelRow, col);
                m_branchColumns.push_back(col);
                ++col;
            }
        }
        ensureColumn(col);
        m_cellText.assign(p->type).append("  \\");
        m_cellText.append(p->ref).append("\\-\\").append(p->pin).append("\\");
        m_grid.SetItem(m_cellText, labelRow, col);
        if (p->formula.empty() && p->type == "S") {
            m_cellText.assign("(Source Pin)");
        } else {
            m_cellText.assign(p->formula);
        }
        m_grid.SetItem(m_cellText, formulaRow, col);
        ++col;
    }
    FillBranchFormulas(net, listedNet);
    const int lastColumn = col - 1;
    m_lastColumn[static_cast<size_t>(listedNet - 1)] = lastColumn;
    // The read-only state of the last fills (m_filledReadOnly) is the one
    // activation found; it cleared the pairs' records when it changed.
    const bool readOnly = m_filledReadOnly;
    // Cells the last fill of this pair left as they must be now are passed
    // over; the others are read and set where they differ.
    auto setReadOnly = [this](int row, int c, bool on) {
        if (m_grid.GetCellFormat(row, c).readOnly != on) {
            m_grid.ItemEditReadOnly(row, c, on ? 1 : 0);
        }
    };
    const int columns = m_grid.GetColCount();
    for (int c = kFirstPin; c <= columns; ++c) {
        const bool known = c <= before.columns;
        if (c > lastColumn && (!known || c <= before.lastColumn)) {
            for (int row : {labelRow, formulaRow}) {
                if (!m_grid.GetItemString(row, c).empty()) {
                    m_grid.SetItem("", row, c);
                }
            }
        }
        if (!known) {
            setReadOnly(labelRow, c, true);
        }
        if (!known || (c <= lastColumn) != (c <= before.lastColumn)) {
            setReadOnly(formulaRow, c, readOnly || c > lastColumn);
        }
    }
    if (m_filledPairs.size() <= pairIndex) {
        m_filledPairs.resize(pairIndex + 1);
    }
    // Field by field: the branch columns keep their memory from fill to fill.
    FormulaDB engine = app::HostState().FormulaEngine;
    CFilledPair& pair = m_filledPairs[pairIndex];
    pair.lastColumn = lastColumn;
    pair.columns = columns;
    pair.net = &net;
    pair.netStamp = net.GetChangeStamp();
    pair.labelRowStamp = m_grid.GetRowStamp(labelRow);
    pair.formulaRowStamp = m_grid.GetRowStamp(formulaRow);
    pair.branchColumns.assign(m_branchColumns.begin(), m_branchColumns.end());
    pair.engine = engine;
    pair.engineStamp = fdbGetChangeStamp(engine);
    pair.engineNet = m_askedEngineNet;
    pair.engineNetStamp = m_askedEngineNetStamp;
}

CDelayFormulasPage::PairNeeds
CDelayFormulasPage::WhatPairNeeds(size_t index, FormulaDB engine,
                                  unsigned long long engineStamp) const {
    if (index >= m_filledPairs.size() || index >= m_nets.size()) {
        return PairNeeds::Fill;
    }
    const CFilledPair& pair = m_filledPairs[index];
    const CZuzOroriDBNet* net = m_nets[index];
    const int labelRow = 2 * static_cast<int>(index) + 1;
    const bool asFilled =
        pair.net == net && pair.netStamp != 0 && pair.netStamp == net->GetChangeStamp() &&
        pair.columns == m_grid.GetColCount() &&
        pair.labelRowStamp == m_grid.GetRowStamp(labelRow) &&
        pair.formulaRowStamp == m_grid.GetRowStamp(labelRow + 1) && pair.engine == engine;
    if (!asFilled) {
        return PairNeeds::Fill;
    }
    return pair.branchColumns.empty() || pair.engineStamp == engineStamp
               ? PairNeeds::Nothing
               : PairNeeds::BranchFormulas;
}

void CDelayFormulasPage::FillBranchFormulas(CZuzOroriDBNet& net, int listedNet) {
    m_askedEngineNet = 0;
    m_askedEngineNetStamp = 0;
    if (m_branchColumns.empty()) {
        return;
    }
    // A branch column's own formula lives in the engine only. Pairs whose
    // branch cells the engine left empty are remembered while it stays
    // unchanged, so that a refill asks it again only after a change.
    FormulaDB engine = app::HostState().FormulaEngine;
    const unsigned long long stamp = fdbGetChangeStamp(engine);
    if (engine != m_branchesAskedOf || stamp != m_branchesStamp) {
        m_emptyBranches.clear();
        m_branchesAskedOf = engine;
        m_branchesStamp = stamp;
    }
    const size_t pairIndex = static_cast<size_t>(listedNet - 1);
    if (m_emptyBranches.size() <= pairIndex) {
        m_emptyBranches.resize(pairIndex + 1);
    }
    CEmptyBranches& known = m_emptyBranches[pairIndex];
    const std::string_view name = net.GetPCBNetNameView();
    const int formulaRow = 2 * listedNet;
    if (known.name == name && known.columns == m_branchColumns) {
        m_cellText.assign("(Branch Pin)");
        for (int c : m_branchColumns) {
            m_grid.SetItem(m_cellText, formulaRow, c);
        }
        return;
    }
    const long engineNet = engine ? EngineNetNumber(listedNet) : 0;
    m_askedEngineNet = engineNet;
    m_askedEngineNetStamp = fdbGetNetChangeStamp(engine, engineNet);
    bool empty = true;
    for (int c : m_branchColumns) {
        char text[FDB_TEXT_SIZE];
        fdbSetOutputMode(engine, FDB_OUTPUT_CANONICAL);
        if (engineNet != 0 && fdbGetFormula(engine, c - kIndex, engineNet, text) && text[0]) {
            m_cellText.assign(text);
            empty = false;
        } else {
            m_cellText.assign("(Branch Pin)");
        }
        m_grid.SetItem(m_cellText, formulaRow, c);
    }
    if (empty) {
        known.name.assign(name);
        known.columns = m_branchColumns;
    } else {
        known = CEmptyBranches();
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
