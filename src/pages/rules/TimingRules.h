#pragma once
// The rules of the Timing grid: how columns 3 to 6 are filled from the
// database, and how an edit of them is checked and written to every net it
// reaches. Column 3 holds a net's maximum length, delay or percentage of its
// Manhattan distance; columns 4 and 5 its match set (matched-net group) and
// the group's tolerance, whose members share one maximum; column 6 its
// differential pair. The Timing page owns one and routes its grid's fill,
// validation and spin check here.
#include <string>
#include <vector>

#include "pages/rules/TimingRowIndex.h"
#include "pages/rules/TimingValues.h"

class CKtGridCtrl;
class CZuzOroriDB;
class CZuzOroriDBNet;

namespace dialog {
class CNetGridState;
}

namespace pages {

// The Timing grid's columns.
enum TimingColumn : int {
    kTimingClass = 1,
    kTimingName,
    kTimingMaxLength,
    kTimingMatchSet,
    kTimingTolerance,
    kTimingDiffPair,
};

// The highest differential-pair number seen in a fill or given by an edit,
// for the process's life; message 10048 names it as the last number in use.
int& HighestPairNumber();

class CTimingRules {
public:
    CTimingRules(CKtGridCtrl& grid, dialog::CNetGridState& state);

    // --- Fill: the row's columns 3 to 6 (1 and 2 are the shared fill's), and
    // after all rows the pair and group columns from the database. A row
    // fill writes the pair and group numbers its net's record holds; the
    // column fills then raise HighestPairNumber and add the groups'
    // tolerances, so that neither has to look for its nets' rows.
    void FillTimingGridRow(CZuzOroriDBNet& net, int row);
    void FillDiffPairColumn();
    void FillGroupColumns();

    // The grid's validation: 1 accepts the text as it then stands, 0 refuses.
    int ValidateTimingCell(int row, int col, std::string& text);

    // The spin check of columns 4 and 6: values stay within 1 to 5000.
    static int SpinCheck(CKtGridCtrl& grid, int row, int col, std::string& text);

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

    // The column-3 commit of a maximum over `rows`, in row order: grouped
    // rows refuse a percentage and a maximum of the other kind than their
    // group's tolerance (one message per group in a row); the others take it.
    void CommitMax(CEdit& edit, const std::vector<int>& rows, int changeCol);
    // The selected rows and every other row whose column 4 holds the match
    // set of one of them, in row order.
    std::vector<int> AffectedRows();

    void Message(const std::string& text);
    void Message(unsigned stringId);
    CZuzOroriDB* Db() const;
    CZuzOroriDBNet* RecordOf(int row) const;
    const std::string& Cell(int row, int col) const;
    // Empties the edited cell and its open editor.
    void EmptyEditedCell(int row, int col);
    void SetIfChanged(const std::string& text, int row, int col);
    // Asks for the data of rows[i + a few] ahead of a pass over `rows`.
    void PrefetchAhead(int i, int count, const std::vector<int>& rows) const;

    CKtGridCtrl& m_grid;
    dialog::CNetGridState& m_state;
    CTimingRowIndex m_rows;
    // Rows a fill gave a group number, for FillGroupColumns.
    struct CGroupedRow {
        int row;
        long group;
    };
    std::vector<CGroupedRow> m_groupedRows;
};

} // namespace pages
