/*
 * Lets the user limit crosstalk per net, by a maximum voltage or a parallel factor, and edit two
 * tables of parallel rules for the same and the adjacent layer. The two kinds of data travel
 * differently: Validate writes a net's value into its record at once, while rule edits stay in the
 * tables until SaveParallelRules hands both to the database. A net holds one of the two limits, so
 * setting one clears the other. When the rules come from a file, the tables are locked, the net
 * columns are left empty and nothing is loaded from the database. Change marks go through the
 * shared grid state, which AfterResync consults before it reloads the tables.
 */
#include "pages/rules/CrosstalkPage.h"

#include <array>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "dialog/NetGridState.h"
#include "pages/rules/RuleValues.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

namespace pages {

namespace {

// The widths add up to 100, so widening one column means narrowing another.
constexpr std::array<CGridColumn, CCrosstalkPage::kColumnCount> kColumns{{
    {ids::IDS_CROSSTALK_CLASS_HEADING, 25, CellKind::ReadOnly},
    {ids::IDS_CROSSTALK_NAME_HEADING, 25, CellKind::Text},
    {ids::IDS_CROSSTALK_MAX_HEADING, 22, CellKind::Text},
    {ids::IDS_CROSSTALK_FACTOR_HEADING, 28, CellKind::Text},
}};

// The share of the page's growth the net grid takes; the rule tables beside
// it take the rest, and each table half of the growth in height.
constexpr double kNetGridShare = 0.6;

} // namespace

std::span<const CGridColumn> CCrosstalkPage::GetColumns() const {
    return kColumns;
}

bool CCrosstalkPage::OnInitDialog() {
    // The base page is set up first, as the steps below build on it.
    if (!CNetGridPage::OnInitDialog()) {
        return false;
    }
    // Both tables report their edits through this one callback.
    auto mark = [this] { MarkRulesChanged(); };
    if (!m_sameLayer.Create(IDC_SAME_LAYER_RULES, this,
                            {IDC_SAME_LAYER_NEW, IDC_SAME_LAYER_UNDO, IDC_SAME_LAYER_DELETE},
                            mark) ||
        !m_adjacentLayer.Create(
            IDC_ADJACENT_LAYER_RULES, this,
            {IDC_ADJACENT_LAYER_NEW, IDC_ADJACENT_LAYER_UNDO, IDC_ADJACENT_LAYER_DELETE}, mark)) {
        return false;
    }
    SetCommandHandler(IDC_SAME_LAYER_NEW, BN_CLICKED, [this] { m_sameLayer.New(); });
    SetCommandHandler(IDC_SAME_LAYER_DELETE, BN_CLICKED, [this] { m_sameLayer.Delete(); });
    SetCommandHandler(IDC_SAME_LAYER_UNDO, BN_CLICKED, [this] { m_sameLayer.UndoLastDelete(); });
    SetCommandHandler(IDC_ADJACENT_LAYER_NEW, BN_CLICKED, [this] { m_adjacentLayer.New(); });
    SetCommandHandler(IDC_ADJACENT_LAYER_DELETE, BN_CLICKED, [this] { m_adjacentLayer.Delete(); });
    SetCommandHandler(IDC_ADJACENT_LAYER_UNDO, BN_CLICKED,
                      [this] { m_adjacentLayer.UndoLastDelete(); });
    if (CWnd* note = GetDlgItem(IDC_CROSSTALK_NOTE)) {
        note->SetWindowText(platform::LoadString(m_state.Host.tvrHost ? ids::IDS_CROSSTALK_NOTE_TVR
                                                                      : ids::IDS_CROSSTALK_NOTE));
    }
    m_sameLayer.SetLocked(RulesLocked());
    m_adjacentLayer.SetLocked(RulesLocked());

    // The net grid and the rule group share the page's growth in width; the
    // two tables share its growth in height, the buttons staying at their
    // tables' right.
    constexpr double a = kNetGridShare;
    // The four numbers are shares of the page's growth: move right, widen, move down, heighten. If
    // the page grows by 100 in width, the net grid widens by 60, while the rule group moves right
    // by 60 and widens by 40.
    SetControl(IDC_CROSSTALK_GRID, 0, a, 0, 1);
    SetControl(IDC_CROSSTALK_NOTE, 0, a, 1, 0);
    SetControl(IDC_RULES_GROUP, a, 1 - a, 0, 1);
    SetControl(IDC_SAME_LAYER_LABEL, a, 0, 0, 0);
    SetControl(IDC_SAME_LAYER_RULES, a, 1 - a, 0, 0.5);
    for (UINT id : {IDC_SAME_LAYER_NEW, IDC_SAME_LAYER_UNDO, IDC_SAME_LAYER_DELETE}) {
        SetControl(id, 1, 0, 0, 0);
    }
    SetControl(IDC_ADJACENT_LAYER_LABEL, a, 0, 0.5, 0);
    // Moves down by the half that the upper table grows and takes the other half itself, so the
    // two never overlap.
    SetControl(IDC_ADJACENT_LAYER_RULES, a, 1 - a, 0.5, 0.5);
    for (UINT id : {IDC_ADJACENT_LAYER_NEW, IDC_ADJACENT_LAYER_UNDO, IDC_ADJACENT_LAYER_DELETE}) {
        SetControl(id, 1, 0, 0.5, 0);
    }
    return true;
}

void CCrosstalkPage::SetUpColumns() {
    // Values from the file rule out both limits; the other host type below loses only the voltage
    // and keeps the factor editable.
    if (app::HostState().ParallelRulesFromFile) {
        m_grid.ItemEditReadOnly(-1, kMaxCrosstalk, 1);
        m_grid.ItemEditReadOnly(-1, kParallelFactor, 1);
    }
    if (m_state.Host.tvrHost) {
        m_grid.ItemEditReadOnly(-1, kMaxCrosstalk, 1);
    }
}

bool CCrosstalkPage::RulesLocked() const {
    const auto& host = app::HostState();
    return host.ReadOnly || host.ParallelRulesFromFile || m_state.Host.onlyNetOrderEditable;
}

void CCrosstalkPage::MarkRulesChanged() {
    // Changes in either table are marked on the same-layer grid, so the mark does not tell which
    // table was edited.
    m_state.MarkChanged(m_sameLayer.Grid(), 1);
}

void CCrosstalkPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    // Each cell is written once; a factor wins over a crosstalk voltage, and
    // rules from "ParallelRules.txt" leave both empty.
    std::string crosstalk, factorText;
    if (!app::HostState().ParallelRulesFromFile) {
        double volts = 0.0;
        int notation = 0;
        // The getters return 0 when they deliver a value; otherwise the text stays empty.
        if (net.GetMaxCrosstalk(volts, notation) == 0) {
            crosstalk = CrosstalkText(volts);
        }
        double factor = 0.0;
        if (net.GetParallelRulesFactor(factor) == 0) {
            crosstalk.clear();
            factorText = FactorText(factor);
        }
    }
    // Written even when empty, so that no text of an earlier fill remains in the row.
    m_grid.SetItem(crosstalk, row, kMaxCrosstalk);
    m_grid.SetItem(factorText, row, kParallelFactor);
}

// Reloads both rule tables from the database, provided they have been created.
void CCrosstalkPage::AfterResync() {
    auto& host = app::HostState();
    if (host.ParallelRulesFromFile || !host.ZuzOroriDb || !m_sameLayer.Grid().IsWindow()) {
        return;
    }
    // A designer's rules not yet saved are never replaced by the stored ones.
    if (m_state.ChangeFlags[dialog::ParallelRulesChanged] || m_sameLayer.HasUnsavedEdits() ||
        m_adjacentLayer.HasUnsavedEdits()) {
        return;
    }
    m_sameLayer.Load(*host.ZuzOroriDb, host.DbBaseUnit);
    m_adjacentLayer.Load(*host.ZuzOroriDb, host.DbBaseUnit);
}

int CCrosstalkPage::Validate(int row, int col, std::string& text) {
    // The flag covers a single call: it is cleared here and that call's text is accepted
    // unchecked.
    if (m_state.SkipNextValidation) {
        m_state.SkipNextValidation = false;
        return 1;
    }
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    if (col != kMaxCrosstalk && col != kParallelFactor) {
        return CNetGridPage::Validate(row, col, text);
    }
    CTypedValue read;
    if (col == kMaxCrosstalk) {
        read = ReadMaxCrosstalk(text);
        if (!read.accepted) {
            return 0; // the measure-string library said why
        }
    } else {
        read = ReadParallelFactor(text);
        if (!read.accepted) {
            dialog::GridMessage(m_grid, read.messageId);
            return 0;
        }
    }
    // The edited cell takes the normalised text, the same that goes to the other selected rows.
    text = read.text;
    bool written = false;
    // One entry applies to every selected net. Cells and record change together, and the opposite
    // limit is reset: the factor to 0.0, or the voltage to -1.0 without a notation.
    m_state.ForEachSelectedNet(m_grid, [&](int selected, CZuzOroriDBNet& net) {
        written = true;
        if (col == kMaxCrosstalk) {
            m_grid.SetItem(text, selected, kMaxCrosstalk);
            m_grid.SetItem({}, selected, kParallelFactor);
            net.SetMaxCrosstalk(read.value, read.unit);
            net.SetParallelRulesFactor(0.0);
        } else {
            m_grid.SetItem({}, selected, kMaxCrosstalk);
            m_grid.SetItem(text, selected, kParallelFactor);
            net.SetMaxCrosstalk(-1.0, CStringEx::kNotationNone);
            net.SetParallelRulesFactor(read.value);
        }
    });
    // One mark for the whole selection: the flag and the buttons are the
    // same after the first row.
    if (written) {
        // Skipped when the selection held no net, as nothing was stored then.
        m_state.MarkChanged(m_grid, col);
    }
    m_state.CountSelectedRows(m_grid);
    return 1;
}

void CCrosstalkPage::AfterShow() {
    const auto& host = app::HostState();
    // Asked again on each show, so that a lock that changed since OnInitDialog takes effect.
    m_sameLayer.SetLocked(RulesLocked());
    m_adjacentLayer.SetLocked(RulesLocked());
    // Narrower than RulesLocked: a host that allows only net order edits locks the tables, but
    // does not make the whole net grid static here.
    if (host.ReadOnly || host.ParallelRulesFromFile) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
}

void CCrosstalkPage::OnBodyClick() {
    m_sameLayer.CommitIfEdited();
    m_adjacentLayer.CommitIfEdited();
}

// False when a table could not commit its rows; the adjacent-layer table is then not tried if the
// same-layer one failed. A page whose tables were never created has nothing pending.
bool CCrosstalkPage::CommitPendingRules() {
    if (!m_sameLayer.Grid().IsWindow()) {
        return true;
    }
    return m_sameLayer.CommitPendingRows() && m_adjacentLayer.CommitPendingRows();
}

void CCrosstalkPage::SaveParallelRules() {
    auto& host = app::HostState();
    if (!host.ZuzOroriDb || !m_sameLayer.Grid().IsWindow()) {
        return;
    }
    // The namespace must be named: inside this method the plain name would find the member itself,
    // not the free function.
    pages::SaveParallelRules(*host.ZuzOroriDb, m_sameLayer, m_adjacentLayer, host.DefaultUnits,
                             host.DbBaseUnit);
}

} // namespace pages
