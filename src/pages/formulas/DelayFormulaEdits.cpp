// What the person does in the formula grid: typing a formula, resolving,
// clicking a pin into a formula, and the cursor kept on the formula rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "pages/formulas/DelayFormulasPage.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"

namespace pages {

namespace {

// The characters after which a click on a pin appends its reference.
bool EndsWithOperator(const std::string& text) {
    // The empty test must come first, as back() needs at least one character. "A+" gives true, "A"
    // gives false.
    return !text.empty() && std::strchr("+-<=>@", text.back()) != nullptr;
}

} // namespace

// Called with the text of an edited cell; 1 accepts it and 0 refuses it. An accepted formula goes
// to the engine, flags its net as changed and is then either resolved at once or left for the
// Resolve Now button. The text may be replaced on return by what the resolve loaded.
int CDelayFormulasPage::ValidateFormula(int row, int col, std::string& text) {
    // The flag works once: it is cleared here, so the next edit is checked again.
    if (m_state.SkipNextValidation) {
        m_state.SkipNextValidation = false;
        return 1;
    }
    FormulaDB engine = app::HostState().FormulaEngine;
    // Net n has its label in row 2n - 1 and its formulas in row 2n, so only even rows hold
    // formulas: row 6 belongs to net 3.
    if (!engine || row % 2 != 0 || col < kFirstPin) {
        return 1;
    }
    const int listedNet = row / 2;
    const long net = EngineNetNumber(listedNet);
    // Engine columns count from 1 at the first pin column and include branch columns, the same
    // offset as in FillBranchFormulas.
    const long column = col - kIndex;
    char current[FDB_TEXT_SIZE];
    // The output mode stays set in the engine between calls, so it is chosen before the read; the
    // comparison below needs the canonical text.
    fdbSetOutputMode(engine, FDB_OUTPUT_CANONICAL);
    if (net == 0 || !fdbGetFormula(engine, column, net, current)) {
        return 1; // a cell the engine does not know: nothing to tell it
    }
    // An unchanged formula causes no put, no flag and no resolve. An empty engine text does not
    // take this way out, even when the typed text is empty too.
    if (current[0] != '\0' && text == current) {
        return 1;
    }
    if (fdbPutFormula(engine, column, net, text.c_str())) {
        // An editor committed as the page is left finds the flags freed.
        if (m_changedNets.size() <= static_cast<size_t>(listedNet)) {
            m_changedNets.resize(m_nets.size() + 1, 0);
        }
        // Flags are indexed by listed net from 1, hence the extra slot in the size. The nonzero
        // engine number above already proves that listedNet is within m_nets.
        m_changedNets[static_cast<size_t>(listedNet)] = 1;
        if (m_resolveWhenEntered) {
            // The cell shows what the resolve loaded (the canonical text).
            if (ResolveFormulas(true) && m_grid.GetRowCount() >= row) {
                text = m_grid.GetItemString(row, col);
            }
            MarkPageChanged();
        } else if (CWnd* now = GetDlgItem(ids::IDC_RESOLVE_NOW)) {
            now->EnableWindow(true);
        }
        return 1;
    }
    // An empty text that the engine turns down is accepted without a message, so the person can
    // leave the cell.
    if (text.empty()) {
        if (!m_resolveWhenEntered) {
            if (CWnd* now = GetDlgItem(ids::IDC_RESOLVE_NOW)) {
                now->EnableWindow(true);
            }
        }
        return 1;
    }
    const std::string why = fdbErrMessage(engine);
    dialog::GridMessage(
        m_grid, why.empty() || why == "OK" ? platform::LoadString(ids::IDS_INVALID_FORMULA) : why);
    return 0; // the cell keeps the typed text for correction
}

// Solves the engine's formulas and, with load set, copies the results of the flagged nets to the
// database pins and refills their rows. A failed solve returns false only when the engine gives a
// message other than "OK"; otherwise the work goes on.
bool CDelayFormulasPage::ResolveFormulas(bool load) {
    auto& host = app::HostState();
    FormulaDB engine = host.FormulaEngine;
    if (!engine) {
        return false;
    }
    m_state.OrderRefreshPending |= dialog::kOrderFormulaEdited | dialog::kOrderPinsOrNames;
    if (!fdbSolve(engine)) {
        const std::string problem = fdbErrMessage(engine);
        if (!problem.empty() && problem != "OK") {
            dialog::GridMessage(m_grid, problem);
            return false;
        }
    }
    if (!load) {
        return true;
    }
    m_state.Shell().SetStatusText(platform::LoadString(ids::IDS_LOADING_FORMULAS));
    // The former lock is put back at the end instead of a plain unlock, so a lock held by a caller
    // outlives this method.
    const int oldLock = m_grid.LockUpdate(1);
    char text[FDB_TEXT_SIZE];
    m_changedNets.resize(m_nets.size() + 1, 0);
    for (int n = 1; n <= GetListedNetCount(); ++n) {
        if (!m_changedNets[static_cast<size_t>(n)]) {
            continue;
        }
        CZuzOroriDBNet& net = *m_nets[static_cast<size_t>(n - 1)];
        const long engineNet = EngineNetNumber(n);
        if (engineNet != 0) {
            CZuzOroriDBPin pin;
            std::string ref, number, type;
            long order = 0, fromOrder = 0;
            // Slots are indexed by order number, with slot 0 unused. A from value of -1 marks an
            // order no pin holds, and pins numbered outside 1 to the pin count are left out.
            std::vector<CZuzOroriDBPin> byOrder(static_cast<size_t>(net.GetPinCount()) + 1);
            std::vector<long> fromOf(byOrder.size(), -1);
            for (int first = 1;
                 net.GetNextPin(pin, ref, number, type, order, fromOrder, first) == zdb::kOk;
                 first = 0) {
                if (order >= 1 && order < static_cast<long>(byOrder.size())) {
                    byOrder[static_cast<size_t>(order)] = pin;
                    fromOf[static_cast<size_t>(order)] = fromOrder;
                }
            }
            long offset = 0;
            for (long k = 1; k < static_cast<long>(byOrder.size()); ++k) {
                if (fromOf[static_cast<size_t>(k)] < 0) {
                    continue;
                }
                // A pin not reached from the one before it has a branch column in front, which
                // shifts it and all later pins by one. With orders 1, 2, 3 reached from 0, 1, 1,
                // pin 3 is in engine column 4 and column 3 is the branch.
                if (fromOf[static_cast<size_t>(k)] != k - 1) {
                    ++offset;
                }
                fdbSetOutputMode(engine, FDB_OUTPUT_CANONICAL);
                // An empty text is stored as well, so clearing a formula reaches the pin.
                if (fdbGetFormula(engine, k + offset, engineNet, text)) {
                    byOrder[static_cast<size_t>(k)].SetDelayFormula(text);
                }
            }
        }
        m_changedNets[static_cast<size_t>(n)] = 0;
        // FillDelayRows reads the formulas from the database pins, so it must follow the copy
        // above. A net unknown to the engine skips the copy but is still refilled.
        FillDelayRows(net, n);
    }
    m_grid.LockUpdate(oldLock);
    m_grid.Redraw();
    m_state.Shell().SetStatusText("");
    m_state.Shell().ShowChanged();
    return true;
}

void CDelayFormulasPage::MarkPageChanged() {
    m_state.MarkChanged(m_grid, kFirstPin);
}

void CDelayFormulasPage::OnResolveNow() {
    // A problem leaves the formulas waiting, and the button with them.
    if (!ResolveFormulas(true)) {
        return;
    }
    MarkPageChanged();
    if (CWnd* now = GetDlgItem(ids::IDC_RESOLVE_NOW)) {
        now->EnableWindow(false);
    }
}

// Affects later edits only: formulas already waiting keep their flags until the next resolve.
void CDelayFormulasPage::OnResolveWhenEntered() {
    if (auto* check = GetDlgItemAs<CCheckBox>(ids::IDC_RESOLVE_WHEN_ENTERED)) {
        m_resolveWhenEntered = check->GetCheck() != 0;
    }
}

int CDelayFormulasPage::OnLButtonDown(int row, int col) {
    int editRow = 0, editCol = 0;
    if (row < 1 || col < kFirstPin || !m_grid.GetEditCell(editRow, editCol)) {
        return 1;
    }
    const std::string edited = m_grid.GetItemEditString(editRow, editCol);
    if (!EndsWithOperator(edited)) {
        return 1;
    }
    // The label row names the pin: "T  \REF\-\PIN\" gives \REF\-\PIN\.
    const int labelRow = row % 2 == 0 ? row - 1 : row;
    const std::string& label = m_grid.GetItemString(labelRow, col);
    // The first three characters are the pin type and two spaces. With "A+" being edited, a click
    // on "S  \U1\-\3\" gives "A+\U1\-\3\". A shorter label adds nothing, yet the click is still
    // taken.
    if (label.size() >= 4) {
        m_grid.SetItemEditString(edited + label.substr(3));
    }
    return 0; // the click is taken: the edited cell stays the current one
}

int CDelayFormulasPage::OnHit(int row, int col, int /*row2*/, int col2) {
    if (row < 1) {
        return 1;
    }
    if (col <= kIndex || col2 <= kIndex) {
        // The net's joined cells stand for its first pin.
        const int formulaRow = row % 2 == 0 ? row : row + 1;
        if (formulaRow > m_grid.GetRowCount() || m_grid.GetColCount() < kFirstPin) {
            return 0;
        }
        m_grid.SelectAllItems(0);
        m_grid.SetItemSelected(formulaRow, -1, 1);
        m_grid.SetCurrentCell(formulaRow, kFirstPin);
        m_currentRow = formulaRow;
        m_currentCol = kFirstPin;
        return 0;
    }
    m_currentRow = row;
    m_currentCol = col;
    return 1;
}

// Moves the cursor between formula cells itself and returns GRID_NAVIGATION_DONE. It returns 0
// without moving at an edge or outside the listed nets, and 1 for keys it does not handle.
int CDelayFormulasPage::OnNavigate(UINT key, int row, int col) {
    const int count = GetListedNetCount();
    const int listedNet = (row + 1) / 2;
    if (listedNet < 1 || listedNet > count) {
        return 0;
    }
    auto lastColumnOf = [this](int n) { return m_lastColumn[static_cast<size_t>(n - 1)]; };
    int targetNet = listedNet;
    int targetCol = col;
    switch (key) {
    case VK_LEFT:
        if (col <= kFirstPin) {
            return 0;
        }
        --targetCol;
        break;
    case VK_RIGHT:
    case VK_TAB:
        if (col >= lastColumnOf(listedNet)) {
            return 0;
        }
        ++targetCol;
        break;
    case VK_UP:
        if (listedNet <= 1 || col < kFirstPin) {
            return 0;
        }
        targetNet = listedNet - 1;
        break;
    case VK_DOWN:
    case VK_RETURN:
        if (listedNet >= count || col < kFirstPin) {
            return 0;
        }
        targetNet = listedNet + 1;
        break;
    // The page keys and Home/End land on a formula row as Up and Down do; a
    // page is the nets shown, two rows each.
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END: {
        if (col < kFirstPin) {
            return 0;
        }
        // One row is taken off before halving: 21 visible rows make a page of 10 nets. The minimum
        // of 1 keeps the page keys working in a very low grid.
        const int page = std::max(1, (m_grid.GetVisibleRowCount() - 1) / 2);
        if (key == VK_PRIOR) {
            targetNet = std::max(1, listedNet - page);
        } else if (key == VK_NEXT) {
            targetNet = std::min(count, listedNet + page);
        } else {
            targetNet = key == VK_HOME ? 1 : count;
        }
        break;
    }
    default:
        return 1;
    }
    // Nets differ in length: going from column 9 to a net that ends at column 6 lands on 6. The
    // outer max covers a net without pin cells, whose last column lies before kFirstPin.
    targetCol = std::max<int>(kFirstPin, std::min(targetCol, lastColumnOf(targetNet)));
    const int targetRow = 2 * targetNet;
    m_grid.SelectAllItems(0);
    m_grid.SetItemSelected(targetRow, -1, 1);
    m_grid.SetCurrentCell(targetRow, targetCol);
    // The net's label row stays in view above its formulas.
    if (targetRow - 1 < m_grid.GetTopRow()) {
        m_grid.SetTopRow(targetRow - 1);
    } else if (targetRow >= m_grid.GetTopRow() + m_grid.GetVisibleRowCount()) {
        m_grid.ScrollItemIntoView(targetRow);
    }
    m_currentRow = targetRow;
    m_currentCol = targetCol;
    return GRID_NAVIGATION_DONE;
}

int CDelayFormulasPage::OnScroll(int newTopRow) {
    if (newTopRow % 2 == 0) {
        // A formula row never heads the grid: one more row the same way.
        const int step = newTopRow > m_topRow ? 1 : -1;
        // Scrolling from row 5 to 6 goes on to 7, and from 7 to 6 goes on to 5. Where that would
        // leave the grid, the step is reversed, back to a label row.
        int top = newTopRow + step;
        if (top < 1 || top > m_grid.GetRowCount()) {
            top = newTopRow - step;
        }
        m_grid.SetTopRow(std::max(1, top));
    }
    // Read back from the grid, as the next scroll compares with it to find its direction.
    m_topRow = m_grid.GetTopRow();
    return 0;
}

std::string CDelayFormulasPage::ToolTipOf(int row, int col) const {
    FormulaDB engine = app::HostState().FormulaEngine;
    const int listedNet = row / 2;
    // The net's range is tested before m_lastColumn is indexed, so the order of these conditions
    // matters.
    if (!engine || row % 2 != 0 || col < kFirstPin || listedNet < 1 ||
        listedNet > GetListedNetCount() || col > m_lastColumn[static_cast<size_t>(listedNet - 1)]) {
        return {};
    }
    const long net = EngineNetNumber(listedNet);
    char window[FDB_TEXT_SIZE];
    fdbSetOutputMode(engine, FDB_OUTPUT_WINDOW);
    const bool known = net != 0 && fdbGetFormula(engine, col - kIndex, net, window);
    // The canonical mode is restored whether or not the read succeeded, so the window form does
    // not leak into later reads.
    fdbSetOutputMode(engine, FDB_OUTPUT_CANONICAL);
    return known ? std::string(window) : std::string();
}

} // namespace pages
