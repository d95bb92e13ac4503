#pragma once
// The "Timing & Differential Pairs" sub-page: per net the maximum routed
// length or delay, also as a percentage of the Manhattan distance (column 3),
// the match set (matched-net group) with the group's tolerance, whose members
// share one maximum (columns 4 and 5), and the differential pair (column 6).
// An edit applies to every selected net and to the other members of their
// groups. The match-set columns are in TimingGroups.cpp, the pair column in
// TimingDiffPairs.cpp; docs/timing-page.md is the designer's view.
#include <string>
#include <vector>

#include "pages/rules/NetGridPage.h"
#include "pages/rules/TimingRowIndex.h"
#include "pages/rules/TimingValues.h"

namespace pages {

using ids::IDC_TIMING_GRID;

// The highest differential-pair number seen in a fill or given by an edit,
// for the process's life; message 10048 names it as the last number in use.
int& HighestPairNumber();

class CTimingPage : public CNetGridPage {
public:
    enum Column {
        kClass = kClassColumn,
        kName = kNameColumn,
        kMaxLength,
        kMatchSet,
        kMatchTolerance,
        kDiffPair,
        kColumnCount = kDiffPair
    };

    explicit CTimingPage(dialog::CNetGridState& state)
        : CNetGridPage(ids::IDD_TIMING, IDC_TIMING_GRID, dialog::NetPage::Timing, state),
          m_matchSetRows(m_grid, kMatchSet) {}

    // Columns 3 to 6 of a row (`FillTimingGridRow`). The row also gets the
    // pair and group numbers its net's record holds, read while the net's
    // data is at hand; the fills after all rows then need no search for
    // their nets' rows.
    void FillOwnColumns(int row, CZuzOroriDBNet& net) override;
    // After the rows: FillDiffPairColumn, then FillGroupColumns.
    void AfterResync() override;
    // Raises HighestPairNumber to the highest pair of the database.
    void FillDiffPairColumn();
    // Column 5 of the grouped rows: each group's tolerance, read once.
    void FillGroupColumns();

    // The spin check of columns 4 and 6: values stay within 1 to 5000.
    static int SpinCheck(CKtGridCtrl& grid, int row, int col, std::string& text);

protected:
    std::span<const CGridColumn> GetColumns() const override;
    bool AllStaticForHost() const override {
        return m_state.Restrictions.onlyNetOrderEditable || m_state.Restrictions.tvrStatic;
    }
    void SetUpColumns() override;
    void AfterShow() override;
    // `ValidateTimingCell`: the update lock, the column's own steps, the
    // selection recounted; an accepted edit shows the display text.
    int Validate(int row, int col, std::string& text) override;

private:
    // What one validation call keeps.
    struct CEdit {
        CTimingValue value;
        bool accept = true;
        int lastReportedGroup = 0;
    };

    void ValidateMaxLength(int row, CEdit& edit);
    void ValidateMatchSet(int row, CEdit& edit);
    void ValidateTolerance(int row, CEdit& edit);
    void ValidateDiffPair(int row, const std::string& text, CEdit& edit);
    // The forced nets with a virtual pin are asked about first; false when
    // the answer was Cancel.
    bool MayPairVirtualPins(CZuzOroriDBNet& first, CZuzOroriDBNet* second);
    void RemoveSelectedFromPairs();

    // The column-3 commit of a maximum over `rows`, in row order: grouped
    // rows refuse a percentage and a maximum of the other kind than their
    // group's tolerance (one message per group in a row); the others take it.
    void CommitMax(CEdit& edit, const std::vector<int>& rows, Column changeCol);
    // The selected rows and every other row whose column 4 holds the match
    // set of one of them, in row order.
    std::vector<int> AffectedRows();

    void Message(unsigned stringId);
    CZuzOroriDBNet* RecordOf(int row) const;
    const std::string& Cell(int row, Column col) const;
    void SetIfChanged(const std::string& text, int row, Column col);
    // Empties the edited cell and its open editor.
    void EmptyEditedCell(int row, Column col);

    CTimingRowIndex m_matchSetRows;
    // Rows a fill gave a group number, for FillGroupColumns.
    struct CGroupedRow {
        int row;
        long group;
    };
    std::vector<CGroupedRow> m_groupedRows;
};

} // namespace pages
