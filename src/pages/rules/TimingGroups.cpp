// Match sets (matched-net groups) on the Timing grid: columns 4 and 5 filled
// from the database, a group number typed into column 4 and a tolerance into
// column 5, with the group's maximum and tolerance spread to its members.
#include <algorithm>
#include <unordered_map>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "pages/rules/TimingPage.h"
#include "suite/stringex/StringEx.h"
#include "units/UConvert.h"

namespace pages {

namespace {

// A group's tolerance as column 5 shows it.
std::string ToleranceText(double lengthTolerance, int lengthUnit, double delayTolerance,
                          int delayUnit, int dbBaseUnit, int groupCopy) {
    // A length tolerance wins over a delay tolerance when both are set, and a group with neither
    // gets an empty text.
    if (lengthTolerance != 0.0) {
        // The tolerance is held in its design unit, while LengthText takes a count of base units,
        // hence the conversion first.
        return LengthText(LengthToBase(lengthTolerance, lengthUnit, dbBaseUnit), lengthUnit,
                          dbBaseUnit, groupCopy);
    }
    if (delayTolerance != 0.0) {
        return TimeText(delayTolerance, delayUnit, groupCopy);
    }
    return {};
}

} // namespace

void CTimingPage::FillGroupColumns() {
    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    std::vector<CGroupedRow> rows;
    // The swap empties the member list even when there is no database, so a row is handled by one
    // fill only; a second call finds nothing until rows are collected again.
    rows.swap(m_groupedRows);
    if (!db) {
        return;
    }
    // The rows show their nets' group numbers already (FillOwnColumns);
    // each group's tolerance text is made once.
    const int dbBaseUnit = CurrentTimingUnits().dbBaseUnit;
    // Keyed by group number: three rows of group 7 cost one database query, and the second and
    // third reuse its text.
    std::unordered_map<long, std::string> tolerances;
    for (const CGroupedRow& grouped : rows) {
        // A row collected earlier may lie past the grid's present end. The last row, equal to the
        // row count, still gets its text.
        if (grouped.row > m_grid.GetRowCount()) {
            continue;
        }
        auto it = tolerances.find(grouped.group);
        if (it == tolerances.end()) {
            double lengthTolerance = 0.0;
            double delayTolerance = 0.0;
            int lengthUnit = CStringEx::kNoDesignUnit;
            int delayUnit = 0;
            db->GetMatchedNetTolerances(grouped.group, lengthTolerance, lengthUnit, delayTolerance,
                                        delayUnit);
            // A filled delay tolerance is shown in ns, as the filled maxima
            // are; an edit shows it in the unit it was given in.
            it = tolerances
                     .emplace(grouped.group,
                              ToleranceText(lengthTolerance, lengthUnit, delayTolerance,
                                            CStringEx::kNotationNano, dbBaseUnit, 0))
                     .first;
        }
        SetIfChanged(it->second, grouped.row, kMatchTolerance);
    }
}

// --- Column 4 ------------------------------------------------------------------------

void CTimingPage::ValidateMatchSet(int row, CEdit& edit) {
    if (m_state.SelectedRowCount == 0) {
        return; // accepted as typed
    }
    CZuzOroriDB* db = app::HostState().ZuzOroriDb.get();
    const std::string typed = edit.value.display;
    int number = 0;
    // A text that is no number empties the cell as well as being refused, before the database or
    // any other row is touched.
    if (!ReadNumberText(typed, number)) {
        Message(ids::IDS_INVALID_MATCH_SET);
        EmptyEditedCell(row, kMatchSet);
        edit.accept = false;
        return;
    }
    // Number 0 means no group and shows as an empty cell.
    const std::string display = number > 0 ? std::to_string(number) : std::string();
    // Starting from a fresh value drops whatever kind, number or message the edit carried; only
    // the group number's text is left in it.
    edit.value = CTimingValue{};
    edit.value.display = display;
    if (!db) {
        edit.accept = false;
        return;
    }

    // The edited row's net first, then those of the other selected rows.
    const int selected =
        std::min<int>(m_state.SelectedRowCount, static_cast<int>(m_state.SelectedRows.size()));
    // The edited row is skipped in the loop below so its net is not listed twice: with row 4
    // edited and rows 3, 4 and 5 selected, the order is 4, 3, 5. The extra place reserved covers
    // an edited row outside the selection. Rows without a net record add no name.
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(selected) + 1);
    if (CZuzOroriDBNet* net = RecordOf(row)) {
        names.push_back(net->GetPCBNetName());
    }
    for (int i = 0; i < selected; ++i) {
        const int r = m_state.SelectedRows[static_cast<std::size_t>(i)];
        if (r == row) {
            continue;
        }
        if (CZuzOroriDBNet* net = RecordOf(r)) {
            names.push_back(net->GetPCBNetName());
        }
    }

    double lengthTolerance = 0.0;
    int lengthUnit = CStringEx::kNoDesignUnit;
    double delayTolerance = 0.0;
    int delayUnit = 0;
    long findStatus = zdb::kNotFound;
    std::vector<long> memberIds;
    long memberCount = 0;
    bool emptyMaxAndTolerance = false;
    // The lookup decides where the tolerance comes from: an existing group keeps its own, and an
    // unknown number starts a group with none. With number 0 the lookup is skipped, `findStatus`
    // stays kNotFound and the tolerances stay zero.
    if (number != 0) {
        long index = 0;
        findStatus = db->FindMatchedNets(index, number, lengthTolerance, lengthUnit, delayTolerance,
                                         delayUnit, memberIds, memberCount);
        if (findStatus == zdb::kOk) {
            db->GetMatchedNetTolerances(number, lengthTolerance, lengthUnit, delayTolerance,
                                        delayUnit);
        } else if (findStatus == zdb::kNotFound) {
            // Stays true only if both cells are empty in every selected row; the first filled cell
            // ends the loop. It has to be worked out here, while the cells still hold their old
            // texts, because the loop over the selected nets below rewrites them.
            emptyMaxAndTolerance = true;
            for (int i = 0; i < selected && emptyMaxAndTolerance; ++i) {
                const int r = m_state.SelectedRows[static_cast<std::size_t>(i)];
                emptyMaxAndTolerance =
                    Cell(r, kMaxLength).empty() && Cell(r, kMatchTolerance).empty();
            }
        } else {
            // The failed lookup was handed these variables to fill, so they are set back to "no
            // tolerance" before being passed on.
            lengthTolerance = delayTolerance = 0.0;
            lengthUnit = CStringEx::kNoDesignUnit;
            delayUnit = 0;
        }
    }

    CZuzOroriDBMatchedNet group;
    // Called for number 0 too. It comes before any cell is written, so when the database turns the
    // grouping down the grid still shows the old state.
    if (db->NewMatchedNet(group, number, lengthTolerance, lengthUnit, delayTolerance, delayUnit,
                          names, static_cast<int>(names.size())) != zdb::kOk) {
        edit.accept = false;
        return;
    }

    // The group's maximum: that of its first member when it has one, else
    // the edited row's, which then spreads to every member.
    const CTimingUnits units = CurrentTimingUnits();
    std::string groupText;
    double groupLength = 0.0;
    int groupLengthUnit = CStringEx::kNoDesignUnit;
    double groupDelay = 0.0;
    int groupDelayUnit = CStringEx::kNotationNone;
    CTimingValue fromRow; // kind None unless the edited row gave the maximum
    if (number != 0) {
        // `memberIds` was read before NewMatchedNet, so its front is a net that belonged to the
        // group before this edit, not one just added.
        if (findStatus == zdb::kOk && memberCount > 0 && !memberIds.empty()) {
            std::int32_t count = 0;
            int unit = CStringEx::kNoDesignUnit;
            db->GetNetMaxTraceLength(memberIds.front(), count, unit);
            // A unit code outside 0 to 3 is treated as no design unit before it is used for
            // formatting and conversion.
            if (unit < 0 || unit > 3) {
                unit = CStringEx::kNoDesignUnit;
            }
            double seconds = 0.0;
            int code = 0;
            db->GetNetMaxDelay(memberIds.front(), seconds, code);
            // A length is preferred to a delay. If both are zero `groupText` stays empty, and the
            // edited row's cell is tried next.
            if (count > 0) {
                groupText = LengthText(count, unit, units.dbBaseUnit, 1);
                groupLength = units::FromBase(count, unit, units.dbBaseUnit);
                groupLengthUnit = unit;
            } else if (seconds > 0.0) {
                groupText = TimeText(seconds, code, 1);
                groupDelay = seconds;
                groupDelayUnit = code;
            }
        }
        // Reached for a new group, and for an existing one whose first member has no maximum.
        if (groupText.empty()) {
            const CTimingValue maximum =
                ParseMaxValue(Cell(row, kMaxLength), units, /*percentAsNone=*/true);
            if (maximum.messageId != 0) {
                Message(maximum.messageId);
                edit.accept = false;
                return;
            }
            if (maximum.kind == TimingKind::Length) {
                groupText = LengthText(maximum.count, maximum.unit, units.dbBaseUnit, 1);
                groupLength = units::FromBase(maximum.count, maximum.unit, units.dbBaseUnit);
                groupLengthUnit = maximum.unit;
                fromRow = maximum;
                // The copy takes the length converted from the base-unit count, so CommitMax
                // receives the same number that is written to the selected nets.
                fromRow.value = groupLength;
            } else if (maximum.kind == TimingKind::Delay) {
                // The text is made in nanoseconds, while the net stores the unit the delay was
                // given in.
                groupText = TimeText(maximum.value, CStringEx::kNotationNano, 1);
                groupDelay = maximum.value;
                groupDelayUnit = maximum.unit;
                fromRow = maximum;
            }
            // A percentage gives no maximum: grouped nets carry none, so the
            // selected nets lose theirs below.
        }
    }
    // Gives CommitMax the same text that the selected rows are about to show.
    fromRow.display = groupText;
    const std::string tolerance =
        ToleranceText(lengthTolerance, lengthUnit, delayTolerance, delayUnit, units.dbBaseUnit, 1);

    // At most one of length and delay was set above, so writing both leaves each net with a single
    // kind of maximum and clears the other. For number 0, or a group without a maximum, both are
    // zero and the selected nets lose theirs.
    m_state.ForEachSelectedNet(m_grid, [&](int r, CZuzOroriDBNet& net) {
        m_matchSetRows.SetMatchSetText(r, display);
        m_grid.SetItem(tolerance, r, kMatchTolerance);
        m_grid.SetItem(groupText, r, kMaxLength);
        net.SetMaxTraceLength(groupLength, groupLengthUnit);
        net.SetPercentManhattan(0);
        net.SetMaxDelay(groupDelay, groupDelayUnit);
    });
    m_state.MarkChanged(m_grid, kMatchSet);

    // The other members of the group take its maximum as well.
    const std::vector<int> affected = AffectedRows();
    // A new group formed from rows with neither value starts with both cells empty in all affected
    // rows; otherwise a maximum found above is spread to them.
    if (emptyMaxAndTolerance) {
        for (int r : affected) {
            m_grid.SetItem("", r, kMaxLength);
            m_grid.SetItem("", r, kMatchTolerance);
        }
    } else if (!groupText.empty()) {
        // A maximum taken from the edited row is new to the group and goes through CommitMax. One
        // read from an existing member only needs its text put in the cells.
        if (fromRow.kind != TimingKind::None) {
            CEdit commit;
            commit.value = fromRow;
            commit.lastReportedGroup = edit.lastReportedGroup;
            CommitMax(commit, affected, kMatchSet);
            // Joined with "and" so that a refusal by CommitMax stands. `lastReportedGroup` is
            // handed in and taken back, so what CommitMax records there reaches the caller's edit.
            edit.accept = edit.accept && commit.accept;
            edit.lastReportedGroup = commit.lastReportedGroup;
        } else {
            for (int r : affected) {
                m_grid.SetItem(groupText, r, kMaxLength);
            }
            if (!affected.empty()) {
                m_state.MarkChanged(m_grid, kMatchSet);
            }
        }
    }
    edit.value.display = display;
}

// --- Column 5 ------------------------------------------------------------------------

void CTimingPage::ValidateTolerance(int row, CEdit& edit) {
    const std::string& group = Cell(row, kMatchSet);
    const CTimingValue v = edit.value;
    // Tested before the value's own message, so in a row without a group even an unreadable
    // tolerance gets the message about the missing group. Clearing the cell is still allowed
    // there.
    if (group.empty() && !(v.kind == TimingKind::None && v.messageId == 0 && v.display.empty())) {
        // Only an empty text is no tolerance; anything else needs a group.
        Message(ids::IDS_TOLERANCE_WITHOUT_GROUP);
        edit.accept = false;
        return;
    }
    if (v.messageId != 0) {
        Message(v.messageId);
        edit.accept = false;
        return;
    }
    const CTimingUnits units = CurrentTimingUnits();
    CTimingValue maximum;
    // The maximum has to be of the same kind as the tolerance, so it is derived from the row's
    // cell for that kind. An empty tolerance skips this, and the maxima of cells and nets then
    // stay as they are.
    if (v.kind != TimingKind::None) {
        maximum = MaxForTolerance(Cell(row, kMaxLength), v.kind, units);
    }
    int number = 0;
    const bool grouped = ReadNumberText(group, number) && number != 0;

    const std::vector<int> affected = AffectedRows();
    // Cells are written even for a row without a net record; only the database part is skipped for
    // it.
    for (int r : affected) {
        m_grid.SetItem(v.display, r, kMatchTolerance);
        if (v.kind != TimingKind::None) {
            m_grid.SetItem(maximum.display, r, kMaxLength);
        }
        CZuzOroriDBNet* net = RecordOf(r);
        if (!net) {
            continue;
        }
        if (v.kind == TimingKind::Delay) {
            // If no maximum of the tolerance's kind came out, the net gets a zero delay with no
            // notation, not a number of the other kind.
            const bool has = maximum.kind == TimingKind::Delay;
            net->SetMaxDelay(has ? maximum.value : 0.0,
                             has ? maximum.unit : CStringEx::kNotationNone);
            // The percentage and the length are cleared so that the delay is the net's only
            // maximum; the length branch below does the reverse.
            net->SetPercentManhattan(0);
            net->SetMaxTraceLength(0, CStringEx::kNoDesignUnit);
        } else if (v.kind == TimingKind::Length) {
            const bool has = maximum.kind == TimingKind::Length;
            net->SetMaxTraceLength(has ? maximum.value : 0.0,
                                   has ? maximum.unit : CStringEx::kNoDesignUnit);
            net->SetPercentManhattan(0);
            net->SetMaxDelay(0, 1);
        }
    }
    if (!affected.empty()) {
        m_state.MarkChanged(m_grid, kMatchTolerance);
    }
    if (grouped) {
        if (CZuzOroriDB* db = app::HostState().ZuzOroriDb.get()) {
            const bool length = v.kind == TimingKind::Length;
            const bool delay = v.kind == TimingKind::Delay;
            // The tolerance belongs to the group, so it is stored once here and not per net. The
            // pair of the other kind is always written as zero: a length tolerance of 5 is stored
            // as 5 with its unit and a delay of 0. An emptied cell has neither kind, so both go in
            // as zero and the group's tolerance is removed.
            db->SetMatchedNetTolerances(number, length ? v.value : 0.0, length ? v.unit : 0,
                                        delay ? v.value : 0.0, delay ? v.unit : 0);
        }
    }
}

} // namespace pages
