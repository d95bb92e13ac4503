// The Timing grid's common frame of validation, its row fill, the column-3
// maximum and its commit over the rows an edit reaches, and the spin check.
#include "pages/rules/TimingRules.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "dialog/TextFormat.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

namespace pages {

namespace {

// Fills the rows of a timing grid it is given and applies the edits made in them.
// FillTimingGridRow turns a net's record into cell texts and queues grouped rows for
// FillGroupColumns. ValidateTimingCell takes an edit in, picks the column's method and passes the
// outcome back through a CEdit. A maximum goes through ValidateMaxLength to CommitMax, which
// writes it to the rows AffectedRows collects from the selection and its match sets. The grid and
// the selection state are shared with the caller, so the selection is brought up to date before
// the column methods and counted again after them.
constexpr unsigned kDelayWithLengthTolerance = 10040;
constexpr unsigned kPercentForMatchedNets = 10049;
constexpr unsigned kDelayForLengthGroup = 10050;
constexpr unsigned kLengthForDelayGroup = 10051;

constexpr int kSpinLowest = 1;
constexpr int kSpinHighest = 5000;

// The tolerances of a group, read once per group during one commit.
struct CGroupTolerances {
    // Starting from zero lets a group pass the kind tests of CommitMax unless the database
    // supplies a tolerance.
    double length = 0.0;
    double delay = 0.0;
};

} // namespace

// Callers raise the number by assigning through the returned reference. The variable is local and
// static, so it starts at 0 and every caller shares it.
int& HighestPairNumber() {
    static int highest = 0;
    return highest;
}

CTimingRules::CTimingRules(CKtGridCtrl& grid, dialog::CNetGridState& state)
    : m_grid(grid), m_state(state), m_rows(grid) {}

// A borrowed pointer: the host state keeps ownership. It can be null, which CommitMax tests before
// asking for tolerances.
CZuzOroriDB* CTimingRules::Db() const {
    return app::HostState().ZuzOroriDb.get();
}

CZuzOroriDBNet* CTimingRules::RecordOf(int row) const {
    return dialog::CNetGridState::RecordOf(m_grid, row);
}

const std::string& CTimingRules::Cell(int row, int col) const {
    return m_grid.GetItemString(row, col);
}

// Messages given by id end up here too, so the guard around the box covers every message of this
// class shown in the methods below.
void CTimingRules::Message(const std::string& text) {
    // No second validation may start while the box has the focus.
    m_grid.IgnoreValidation(1);
    platform::MessageBox(text);
    m_grid.IgnoreValidation(0);
}

void CTimingRules::Message(unsigned stringId) {
    Message(platform::LoadString(stringId));
}

// Clears the stored text first and then the open editor, if it is on the same cell; an editor open
// elsewhere keeps what the user is typing.
void CTimingRules::EmptyEditedCell(int row, int col) {
    m_grid.SetItem("", row, col);
    int editRow = 0;
    int editCol = 0;
    if (m_grid.GetEditCell(editRow, editCol) && editRow == row && editCol == col) {
        m_grid.SetItemEditString("");
    }
}

// --- Fill ------------------------------------------------------------------------

void CTimingRules::FillTimingGridRow(CZuzOroriDBNet& net, int row) {
    const CTimingUnits units = CurrentTimingUnits();
    // Stays empty when none of the three getters below returns 0. Otherwise the last one that does
    // decides: a net with a delay and a length shows the length, and a percentage would replace
    // both.
    std::string maximum;
    double seconds = 0.0;
    int unitCode = 0;
    if (net.GetMaxDelay(seconds, unitCode) == 0) {
        maximum = TimeText(seconds, CStringEx::kNotationNano);
    }
    double length = 0.0;
    int designUnit = 4;
    if (net.GetMaxTraceLength(length, designUnit) == 0) {
        maximum = LengthText(LengthToBase(length, designUnit, units.dbBaseUnit), designUnit,
                             units.dbBaseUnit);
    }
    double percent = 0.0;
    if (net.GetPercentManhattan(percent) == 0) {
        maximum = PercentText(percent);
    }
    m_grid.SetItem(maximum, row, kTimingMaxLength);
    // The pair and group numbers are read while the net's data is at hand;
    // FillDiffPairColumn and FillGroupColumns finish the two columns.
    const long pair = net.GetDiffPairNumber();
    // A pair number of 0 or less means no pair and gives an empty cell rather than a "0".
    SetIfChanged(pair > 0 ? std::to_string(pair) : std::string(), row, kTimingDiffPair);
    const long group = net.GetMatchedNetNumber();
    SetIfChanged(group > 0 ? std::to_string(group) : std::string(), row, kTimingMatchSet);
    SetIfChanged(std::string(), row, kTimingTolerance);
    // Only rows with a positive group number are queued, so the later pass over the tolerances has
    // no ungrouped rows to sort out.
    if (group > 0) {
        m_groupedRows.push_back({row, group});
    }
}

void CTimingRules::SetIfChanged(const std::string& text, int row, int col) {
    if (Cell(row, col) != text) {
        m_grid.SetItem(text, row, col);
    }
}

// --- Validation frame -----------------------------------------------------------------

int CTimingRules::ValidateTimingCell(int row, int col, std::string& text) {
    // The flag works once: it is cleared here and this call accepts the text as it stands, before
    // any lock is taken. The next call validates normally.
    if (m_state.SkipNextValidation) {
        m_state.SkipNextValidation = false;
        return 1;
    }
    const int lock = m_grid.LockUpdate(1);
    if (col == kTimingClass) {
        m_grid.LockUpdate(lock);
        return 1;
    }
    // A rename returns at once with the result of RenameNet; the selection is not recounted and no
    // display text is put in place of the name.
    if (col == kTimingName) {
        const int result = m_state.RenameNet(m_grid, row, text);
        m_grid.LockUpdate(lock);
        m_grid.Redraw();
        return result;
    }
    // AffectedRows trusts the selection kept in m_state, so a stale one would send the edit to the
    // wrong rows.
    m_state.RecountIfStale(m_grid);
    CEdit edit;
    switch (col) {
    case kTimingMaxLength:
        edit.value = ParseMaxValue(text, CurrentTimingUnits());
        ValidateMaxLength(row, edit);
        break;
    case kTimingMatchSet:
        // The typed text is preset as the display text, because an accepted edit copies display
        // back into text at the end; left empty, it would wipe the entry.
        edit.value.display = text;
        ValidateMatchSet(row, edit);
        break;
    case kTimingTolerance:
        edit.value = ParseToleranceValue(text, CurrentTimingUnits());
        ValidateTolerance(row, edit);
        break;
    case kTimingDiffPair:
        ValidateDiffPair(row, text, edit);
        break;
    default:
        // A column without a case of its own is refused, which also leaves text untouched.
        edit.accept = false;
        break;
    }
    m_state.CountSelectedRows(m_grid);
    // The lock value is handed back before the redraw, so the cell writes made under the lock
    // appear together.
    m_grid.LockUpdate(lock);
    m_grid.Redraw();
    if (edit.accept) {
        text = edit.value.display;
    }
    return edit.accept ? 1 : 0;
}

int CTimingRules::SpinCheck(CKtGridCtrl& grid, int row, int col, std::string& text) {
    if (text.empty()) {
        return 1;
    }
    // A number too large for a long comes back as the largest long and so is cut to 5000 as "9000"
    // is; "-3" is raised to 1. In both cases the result is 0 and text holds the replacement.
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

std::vector<int> CTimingRules::AffectedRows() {
    const int count =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    std::vector<int> rows(m_state.SelectedRows.begin(), m_state.SelectedRows.begin() + count);
    // Each match set once, however many of its rows are selected.
    std::unordered_set<std::string> sets;
    for (int i = 0; i < count; ++i) {
        const int r = m_state.SelectedRows[static_cast<std::size_t>(i)];
        // Skipped before Cell is called, so a selected row that is no longer in the grid is not
        // read.
        if (r < 1 || r > m_grid.GetRowCount()) {
            continue;
        }
        const std::string& set = Cell(r, kTimingMatchSet);
        if (!set.empty() && sets.insert(set).second) {
            // The lookup also returns the selected rows of the set, so rows now holds some numbers
            // twice; the marks below remove the doubles.
            m_rows.AppendRowsOfMatchSet(set, rows);
        }
    }
    // The selected rows come in row order; merging in the groups' rows by
    // marks keeps a selection of every row linear.
    const int gridRows = m_grid.GetRowCount();
    // One flag per grid row, indexed by row number. With row 4 selected and rows 1 and 4 in its
    // set, the list 4, 1, 4 is read back as 1, 4. The result is in ascending row order, which is
    // the order in which CommitMax reports its refusals.
    std::vector<char> marked(static_cast<std::size_t>(gridRows) + 1, 0);
    for (int r : rows) {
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

// Only reads ahead and changes nothing. With 20 rows, step 3 asks for the record of the row at
// index 19, and step 11, eight steps later, uses that record to ask for its net's data. Near the
// end of the list both bounds stop the look-ahead.
void CTimingRules::PrefetchAhead(int i, int count, const std::vector<int>& rows) const {
    // Rows after a sort lie all over memory: ask for a record a few rows
    // ahead and for its net's data a little nearer, so the waits overlap.
    constexpr int kRecordAhead = 16;
    constexpr int kNetAhead = 8;
    if (i + kRecordAhead < count) {
        // A prefetch is a hint that does not fault on a bad address, so the user data pointer
        // needs no null test here, unlike the net below.
        __builtin_prefetch(
            m_grid.GetItemUserData(rows[static_cast<std::size_t>(i + kRecordAhead)]));
    }
    if (i + kNetAhead < count) {
        if (const CZuzOroriDBNet* net = RecordOf(rows[static_cast<std::size_t>(i + kNetAhead)])) {
            net->Prefetch();
        }
    }
}

void CTimingRules::CommitMax(CEdit& edit, const std::vector<int>& rows, int changeCol) {
    const CTimingValue& v = edit.value;
    std::unordered_map<int, CGroupTolerances> tolerances;
    // Each group is stored after its first lookup, also when no database answered, so it is not
    // asked for again during this commit.
    auto tolerancesOf = [&](int group) {
        auto it = tolerances.find(group);
        if (it != tolerances.end()) {
            return it->second;
        }
        CGroupTolerances t;
        int lengthUnit = 0;
        int delayUnit = 0;
        if (CZuzOroriDB* db = Db()) {
            db->GetMatchedNetTolerances(group, t.length, lengthUnit, t.delay, delayUnit);
        }
        return tolerances.emplace(group, t).first->second;
    };
    // Remembers only the last group reported. Rows of groups 3, 3, 5, 3 give three messages,
    // because the second 3 is silent and the last one follows a 5. The memory is in the CEdit, so
    // it lasts for one validation call.
    auto refuse = [&](int group, unsigned stringId) {
        edit.accept = false;
        if (group != edit.lastReportedGroup) {
            edit.lastReportedGroup = group;
            Message(dialog::FormatText(platform::LoadString(stringId), {std::to_string(group)}));
        }
    };
    bool changed = false;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        PrefetchAhead(i, count, rows);
        const int r = rows[static_cast<std::size_t>(i)];
        CZuzOroriDBNet* net = RecordOf(r);
        // A row without a net record is passed over without a message and does not turn the edit
        // into a refusal.
        if (!net) {
            continue;
        }
        const std::string& set = Cell(r, kTimingMatchSet);
        int group = 0;
        if (!set.empty() && !CStringEx(set).GetInteger(group)) {
            // Text that is no integer is treated as ungrouped, whatever GetInteger may have left
            // in the variable.
            group = 0;
        }
        if (v.kind == TimingKind::Percent) {
            if (group != 0) {
                // Does the same as refuse, but with a message that takes no group number. It
                // shares lastReportedGroup, so neighbouring rows of one group still give one
                // message.
                edit.accept = false;
                if (group != edit.lastReportedGroup) {
                    edit.lastReportedGroup = group;
                    Message(kPercentForMatchedNets);
                }
                continue;
            }
            net->SetPercentManhattan(v.value);
            // The other two maxima are zeroed with the new one, so that the row's next fill finds
            // no older value to show instead.
            net->SetMaxDelay(0, CStringEx::kNotationNone);
            net->SetMaxTraceLength(0, 4);
        } else if (v.kind == TimingKind::Delay) {
            if (group != 0 && tolerancesOf(group).length != 0.0) {
                refuse(group, kDelayForLengthGroup);
                continue;
            }
            net->SetMaxDelay(v.value, CStringEx::kNotationAuto);
            net->SetPercentManhattan(0);
            net->SetMaxTraceLength(0, 4);
        } else {
            // A length, or a clearing (value 0 in any unit).
            if (group != 0 && tolerancesOf(group).delay != 0.0) {
                refuse(group, kLengthForDelayGroup);
                continue;
            }
            net->SetMaxTraceLength(v.kind == TimingKind::Length ? v.value : 0.0,
                                   v.kind == TimingKind::Length ? v.unit : 4);
            net->SetPercentManhattan(0);
            net->SetMaxDelay(0, CStringEx::kNotationNone);
        }
        // Reached only by rows that took the value, so a refused row keeps both its record and its
        // text. The rows written all get the same display text.
        m_grid.SetItem(v.display, r, kTimingMaxLength);
        changed = true;
    }
    // Marked once after the loop; if every row refused or had no record, the change state is left
    // alone.
    if (changed) {
        m_state.MarkChanged(m_grid, changeCol);
    }
}

// --- Column 3 ----------------------------------------------------------------------------

void CTimingRules::ValidateMaxLength(int row, CEdit& edit) {
    const CTimingValue& v = edit.value;
    // Text the parse rejected stops here, before AffectedRows and CommitMax, so no record is
    // written.
    if (v.messageId != 0) {
        Message(v.messageId);
        edit.accept = false;
        return;
    }
    if (v.kind != TimingKind::None) {
        // The row's own group tolerance decides before anything is written.
        const std::string& group = Cell(row, kTimingMatchSet);
        CStringEx tolerance(Cell(row, kTimingTolerance));
        double value = 0.0;
        int unit = 0;
        // Compares the kind of the new maximum with the tolerance as shown in the row, so a
        // mismatch is reported once and no net is changed. A percentage matches neither test and
        // is left for CommitMax to judge by group.
        if (v.kind == TimingKind::Delay &&
            tolerance.IsLinearMeasure(value, unit, CStringEx::kDomainNonNegative)) {
            Message(dialog::FormatText(platform::LoadString(kDelayWithLengthTolerance), {group}));
            edit.accept = false;
            return;
        }
        if (v.kind == TimingKind::Length &&
            tolerance.IsTimeMeasure(value, unit, CStringEx::kDomainNonNegative)) {
            Message(dialog::FormatText(platform::LoadString(kLengthForDelayGroup), {group}));
            edit.accept = false;
            return;
        }
    }
    // Reached by clearings as well, which skip the tolerance test above. The rows are collected
    // only now, after the checks on the edited row have passed.
    CommitMax(edit, AffectedRows(), kTimingMaxLength);
}

} // namespace pages
