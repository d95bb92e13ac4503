// The Timing page: its column table, the row fill, the validation frame, the
// column-3 maximum with its commit over the rows an edit reaches, and the
// spin check of the match-set and pair columns.
#include "pages/rules/TimingPage.h"

#include <array>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/RowPrefetch.h"
#include "dialog/TextFormat.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

namespace pages {

namespace {

// Fills grid rows from net records and carries cell edits back into those records. FillOwnColumns
// writes a row and remembers the grouped ones, and AfterResync finishes the pair and group columns
// once the rows are in. An edit enters at Validate, which parses the text into a CEdit and hands
// it to the column's own method; for a maximum the path is ValidateMaxLength, AffectedRows,
// CommitMax. The CEdit brings the verdict and the display text back to Validate. AffectedRows
// works from the selection in m_state, so Validate refreshes that before a column method runs.
constexpr std::array<CGridColumn, CTimingPage::kColumnCount> kColumns{{
    {ids::IDS_TIMING_CLASS_HEADING, 18, CellKind::ReadOnly},
    {ids::IDS_TIMING_NAME_HEADING, 18, CellKind::Ellipsis},
    {ids::IDS_TIMING_MAX_LENGTH_HEADING, 20, CellKind::Text},
    {ids::IDS_TIMING_MATCH_SET_HEADING, 13, CellKind::Spin},
    {ids::IDS_TIMING_MATCH_TOLERANCE_HEADING, 18, CellKind::Text},
    {ids::IDS_TIMING_DIFF_PAIR_HEADING, 13, CellKind::Spin},
}};

constexpr int kSpinLowest = 1;
constexpr int kSpinHighest = 5000;

// The tolerances of a group, read once per group during one commit.
struct CGroupTolerances {
    // Zero means the group sets no tolerance of this kind; it also stays zero when there is no
    // database to ask.
    double length = 0.0;
    double delay = 0.0;
};

} // namespace

// The table follows the order of the Column enum, its first entry being kClass, so a new column
// needs the same place in both.
std::span<const CGridColumn> CTimingPage::GetColumns() const {
    return kColumns;
}

void CTimingPage::SetUpColumns() {
    // The grid grows with the page; the hint text below it follows the
    // page's bottom edge and width.
    SetControl(IDC_TIMING_GRID, 0, 1, 0, 1);
    SetControl(ids::IDC_TIMING_HINT, 0, 1, 1, 0);
    // Where only the Net Order grid takes edits, the numbers are shown only.
    for (Column col : {kMatchSet, kDiffPair}) {
        if (m_state.Host.onlyNetOrderEditable) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        } else {
            // The grid gets a plain function and passes itself as the first argument, which is why
            // SpinCheck is static and uses no page state.
            m_grid.ItemEditSpinControl(&CTimingPage::SpinCheck, -1, col);
        }
    }
}

void CTimingPage::AfterShow() {
    if (app::HostState().ReadOnly) {
        // kColumnCount equals the last column, kDiffPair, so the loop needs <= to reach it; with <
        // the pair column would be left out.
        for (int col = kClass; col <= kColumnCount; ++col) {
            m_grid.ItemEditStaticControl(-1, col, 1);
        }
    }
}

CZuzOroriDBNet* CTimingPage::RecordOf(int row) const {
    return dialog::CNetGridState::RecordOf(m_grid, row);
}

const std::string& CTimingPage::Cell(int row, Column col) const {
    return m_grid.GetItemString(row, col);
}

// Compares before writing, so refilling a row whose numbers are the same makes no SetItem call.
void CTimingPage::SetIfChanged(const std::string& text, int row, Column col) {
    if (Cell(row, col) != text) {
        m_grid.SetItem(text, row, col);
    }
}

void CTimingPage::Message(unsigned stringId) {
    dialog::GridMessage(m_grid, platform::LoadString(stringId));
}

// An open editor holds its own text, so emptying the cell alone would leave the old entry on
// screen. The editor is touched only when it stands on this very cell.
void CTimingPage::EmptyEditedCell(int row, Column col) {
    m_grid.SetItem("", row, col);
    int editRow = 0;
    int editCol = 0;
    if (m_grid.GetEditCell(editRow, editCol) && editRow == row && editCol == col) {
        m_grid.SetItemEditString("");
    }
}

// --- Fill ------------------------------------------------------------------------

void CTimingPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    const CTimingUnits units = CurrentTimingUnits();
    // A later value overwrites an earlier one; at most one is meant to be set.
    std::string maximum;
    double seconds = 0.0;
    int unitCode = 0;
    // A return of 0 is taken to mean that the net has this value. With both a delay and a
    // percentage set, the percentage is shown, because it is read last.
    if (net.GetMaxDelay(seconds, unitCode) == 0) {
        maximum = TimeText(seconds, CStringEx::kNotationNano);
    }
    double length = 0.0;
    int designUnit = CStringEx::kNoDesignUnit;
    if (net.GetMaxTraceLength(length, designUnit) == 0) {
        maximum = LengthText(LengthToBase(length, designUnit, units.dbBaseUnit), designUnit,
                             units.dbBaseUnit);
    }
    double percent = 0.0;
    if (net.GetPercentManhattan(percent) == 0) {
        maximum = PercentText(percent);
    }
    // Written even when empty, so that a row whose net has no maximum does not keep an older text.
    m_grid.SetItem(maximum, row, kMaxLength);
    const long pair = net.GetDiffPairNumber();
    SetIfChanged(pair > 0 ? std::to_string(pair) : std::string(), row, kDiffPair);
    const long group = net.GetMatchedNetNumber();
    SetIfChanged(group > 0 ? std::to_string(group) : std::string(), row, kMatchSet);
    // Emptied for grouped and ungrouped rows alike; the tolerance of a grouped row comes later,
    // from FillGroupColumns, which is why the row is queued below.
    SetIfChanged(std::string(), row, kMatchTolerance);
    if (group > 0) {
        m_groupedRows.push_back({row, group});
    }
}

void CTimingPage::AfterResync() {
    FillDiffPairColumn();
    FillGroupColumns();
}

// --- Validation frame -----------------------------------------------------------------

int CTimingPage::Validate(int row, int col, std::string& text) {
    // What this call returns is handed back to LockUpdate on both ways out, so a lock the caller
    // already held is put back as it was.
    const int lock = m_grid.LockUpdate(1);
    // Class and name edits return early, so text keeps what the base class left in it and is not
    // replaced by the display text of an edit that was never parsed.
    if (col == kClass || col == kName) {
        const int result = CNetGridPage::Validate(row, col, text);
        m_grid.LockUpdate(lock);
        m_grid.Redraw();
        return result;
    }
    m_state.RecountIfStale(m_grid);
    CEdit edit;
    switch (col) {
    case kMaxLength:
        edit.value = ParseMaxValue(text, CurrentTimingUnits());
        ValidateMaxLength(row, edit);
        break;
    case kMatchSet:
        edit.value.display = text;
        ValidateMatchSet(row, edit);
        break;
    case kMatchTolerance:
        edit.value = ParseToleranceValue(text, CurrentTimingUnits());
        ValidateTolerance(row, edit);
        break;
    case kDiffPair:
        ValidateDiffPair(row, text, edit);
        break;
    default:
        edit.accept = CNetGridPage::Validate(row, col, text) != 0;
        break;
    }
    if (col == kMatchSet && edit.accept) {
        // The edited row need not be selected: the grid writes its number,
        // and later edits of the group must find the row.
        m_matchSetRows.NoteMatchSetText(row, edit.value.display);
    }
    m_state.CountSelectedRows(m_grid);
    m_grid.LockUpdate(lock);
    m_grid.Redraw();
    // A refused edit leaves the caller's text as typed. Refusal does not mean that nothing was
    // written: CommitMax may have changed some rows and refused others.
    if (edit.accept) {
        text = edit.value.display;
    }
    return edit.accept ? 1 : 0;
}

// Returns 1 when the text may stay, and 0 after replacing it and redrawing the cell. strtol gives
// 0 for text that starts with no number, so "abc" and "0" both become "1", while "7200" becomes
// "5000". Empty text passes, because an empty cell stands for no group or pair.
int CTimingPage::SpinCheck(CKtGridCtrl& grid, int row, int col, std::string& text) {
    if (text.empty()) {
        return 1;
    }
    const long n = std::strtol(text.c_str(), nullptr, 10);
    if (n < kSpinLowest) {
        text = std::to_string(kSpinLowest);
        grid.RedrawRowCol(row, col);
        return 0;
    }
    if (n < kSpinHighest) {
        return 1;
    }
    text = std::to_string(kSpinHighest);
    grid.RedrawRowCol(row, col);
    return 0;
}

// --- Affected rows and the column-3 commit --------------------------------------------

std::vector<int> CTimingPage::AffectedRows() {
    // Takes the smaller of the recorded count and the vector's size, so the copy below cannot run
    // past the end of SelectedRows.
    const int count =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    std::vector<int> rows(m_state.SelectedRows.begin(), m_state.SelectedRows.begin() + count);
    // Each match set once, however many of its rows are selected.
    std::unordered_set<std::string> sets;
    for (int i = 0; i < count; ++i) {
        const int r = m_state.SelectedRows[static_cast<std::size_t>(i)];
        if (r < 1 || r > m_grid.GetRowCount()) {
            continue;
        }
        const std::string& set = Cell(r, kMatchSet);
        if (!set.empty() && sets.insert(set).second) {
            m_matchSetRows.AppendRowsOfMatchSet(set, rows);
        }
    }
    // The selected rows come in row order; merging in the groups' rows by
    // marks keeps a selection of every row linear.
    const int gridRows = m_grid.GetRowCount();
    // Slot 0 stays unused because grid rows count from 1. Example: rows 2 and 5 are selected and
    // share set 7 with row 9. The list is then 2, 5, 2, 5, 9, and the marks turn it into 2, 5, 9,
    // without doubles and without a sort.
    std::vector<char> marked(static_cast<std::size_t>(gridRows) + 1, 0);
    for (int r : rows) {
        // The copied selection can still hold rows that the loop above skipped as out of range, so
        // the test is repeated before the row serves as an index.
        if (r >= 1 && r <= gridRows) {
            marked[static_cast<std::size_t>(r)] = 1;
        }
    }
    rows.clear();
    for (int r = 1; r <= gridRows; ++r) {
        if (marked[static_cast<std::size_t>(r)]) {
            rows.push_back(r);
        }
    }
    return rows;
}

// Works row by row, not all or nothing: a row that refuses is skipped and turns accept to false,
// while the other rows keep the new maximum. changeCol is used only for MarkChanged; the text goes
// into column 3 whichever column is passed.
void CTimingPage::CommitMax(CEdit& edit, const std::vector<int>& rows, Column changeCol) {
    const CTimingValue& v = edit.value;
    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    std::unordered_map<int, CGroupTolerances> tolerances;
    // Asks the database at the first use of a group and keeps the answer, so 500 rows of one group
    // cost one call. Without a database the zeros stand, and no row is refused for its tolerance.
    auto tolerancesOf = [&](int group) {
        auto it = tolerances.find(group);
        if (it == tolerances.end()) {
            CGroupTolerances t;
            int lengthUnit = 0;
            int delayUnit = 0;
            if (db) {
                db->GetMatchedNetTolerances(group, t.length, lengthUnit, t.delay, delayUnit);
            }
            it = tolerances.emplace(group, t).first;
        }
        return it->second;
    };
    // One message per group, unless the group was the last one reported.
    auto refuse = [&](int group, unsigned stringId, bool withNumber) {
        // Set before the test for a repeated group, so a refusal without a message still rejects
        // the edit.
        edit.accept = false;
        if (group == edit.lastReportedGroup) {
            return;
        }
        edit.lastReportedGroup = group;
        const std::string text = platform::LoadString(stringId);
        dialog::GridMessage(m_grid,
                            withNumber ? dialog::FormatText(text, {std::to_string(group)}) : text);
    };
    bool changed = false;
    const int count = static_cast<int>(rows.size());
    auto rowAt = [&rows](int k) { return rows[static_cast<std::size_t>(k)]; };
    for (int i = 0; i < count; ++i) {
        dialog::PrefetchAhead(m_grid, i, count, rowAt);
        const int r = rowAt(i);
        CZuzOroriDBNet* net = RecordOf(r);
        if (!net) {
            continue;
        }
        const std::string& set = Cell(r, kMatchSet);
        int group = 0;
        // An empty cell, or one that does not read as an integer, counts as group 0, to which none
        // of the refusals below applies.
        if (!set.empty() && !CStringEx(set).GetInteger(group)) {
            group = 0;
        }
        if (v.kind == TimingKind::Percent) {
            if (group != 0) {
                refuse(group, ids::IDS_PERCENT_FOR_MATCHED_NETS, false);
                continue;
            }
            // Each branch sets one kind of maximum and zeroes the other two, so a net ends up with
            // at most one. FillOwnColumns shows a single text per net and depends on that.
            net->SetPercentManhattan(v.value);
            net->SetMaxDelay(0, CStringEx::kNotationNone);
            net->SetMaxTraceLength(0, CStringEx::kNoDesignUnit);
        } else if (v.kind == TimingKind::Delay) {
            // The group is tested first, so tolerancesOf is not called for group 0. A group with
            // length tolerance 10 and delay tolerance 0 refuses a delay here but takes a length in
            // the last branch.
            if (group != 0 && tolerancesOf(group).length != 0.0) {
                refuse(group, ids::IDS_DELAY_FOR_LENGTH_GROUP, true);
                continue;
            }
            net->SetMaxDelay(v.value, CStringEx::kNotationAuto);
            net->SetPercentManhattan(0);
            net->SetMaxTraceLength(0, CStringEx::kNoDesignUnit);
        } else {
            // A length, or a clearing (value 0 in any unit).
            if (group != 0 && tolerancesOf(group).delay != 0.0) {
                refuse(group, ids::IDS_LENGTH_FOR_DELAY_GROUP, true);
                continue;
            }
            const bool length = v.kind == TimingKind::Length;
            net->SetMaxTraceLength(length ? v.value : 0.0,
                                   length ? v.unit : CStringEx::kNoDesignUnit);
            net->SetPercentManhattan(0);
            net->SetMaxDelay(0, CStringEx::kNotationNone);
        }
        m_grid.SetItem(v.display, r, kMaxLength);
        changed = true;
    }
    if (changed) {
        m_state.MarkChanged(m_grid, changeCol);
    }
}

// --- Column 3 ----------------------------------------------------------------------------

void CTimingPage::ValidateMaxLength(int row, CEdit& edit) {
    const CTimingValue& v = edit.value;
    // A nonzero messageId comes from the parse and ends the edit before any row is touched.
    if (v.messageId != 0) {
        Message(v.messageId);
        edit.accept = false;
        return;
    }
    if (v.kind != TimingKind::None) {
        // The row's own group tolerance decides before anything is written;
        // a percentage passes here and meets the groups in the commit.
        const std::string& group = Cell(row, kMatchSet);
        CStringEx tolerance(Cell(row, kMatchTolerance));
        double value = 0.0;
        int unit = 0;
        unsigned refusal = 0;
        // The kind of tolerance is read from the cell's text: one that reads as a length blocks a
        // delay maximum, one that reads as a time blocks a length. The value and unit filled in by
        // these calls are not used further.
        if (v.kind == TimingKind::Delay &&
            tolerance.IsLinearMeasure(value, unit, CStringEx::kDomainNonNegative)) {
            refusal = ids::IDS_DELAY_WITH_LENGTH_TOLERANCE;
        } else if (v.kind == TimingKind::Length &&
                   tolerance.IsTimeMeasure(value, unit, CStringEx::kDomainNonNegative)) {
            refusal = ids::IDS_LENGTH_FOR_DELAY_GROUP;
        }
        if (refusal != 0) {
            dialog::GridMessage(m_grid, dialog::FormatText(platform::LoadString(refusal), {group}));
            edit.accept = false;
            return;
        }
    }
    // Only the edited row's group has been checked so far. CommitMax checks the group of each
    // reached row against the database, so the edit can still be refused there.
    CommitMax(edit, AffectedRows(), kMaxLength);
}

} // namespace pages
