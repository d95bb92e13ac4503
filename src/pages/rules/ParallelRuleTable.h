#pragma once
// One table of accumulative parallelism rules on the Crosstalk page (same
// layer or adjacent layer): its grid, each row's record, the ordered index
// of committed rules, the current row, the one-rule undo slot, the New,
// Delete and Undo Last Delete buttons, loading from and saving to the
// database. A committed rule has a gap no other rule of the table has, and a
// maximum parallel length above that of every smaller gap and below that of
// every greater one; gaps and lengths compare as counts of base units, so
// rules typed in different units order by size.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "components/grid/GridCtrl.h"
#include "dialogs/NetPropertiesIds.h"

class CZuzOroriDB;

namespace pages {

enum class RuleLayer { Same, Adjacent };

// Messages of a refused rule.
using ids::IDS_GAP_ALREADY_DEFINED;
using ids::IDS_INVALID_GAP;
using ids::IDS_INVALID_PARALLEL_LENGTH;
using ids::IDS_PARALLEL_LENGTH_INVALID;

// A rule row's values, as last read from its cells.
struct CParallelRuleRecord {
    bool gapValid = false;
    bool lengthValid = false;
    double gap = 0.0; // in gapUnit
    double length = 0.0;
    int gapUnit = 4;
    int lengthUnit = 4;
    std::int32_t gapBase = 0; // base units of the database
    std::int32_t lengthBase = 0;
    // The cell texts as last committed or loaded: cells that differ hold an
    // edit the table has not taken in.
    std::string committedGap;
    std::string committedLength;
    // Where the rule sits in its table's index, if it does.
    bool indexed = false;
    std::int32_t indexedGap = 0;
};

// The committed rules of a table, ordered by gap.
class CParallelRuleIndex {
public:
    // False (and nothing changes) when a rule with the same gap is there.
    bool Insert(CParallelRuleRecord& rule);
    void Remove(CParallelRuleRecord& rule);
    bool HasGap(std::int32_t gap) const { return m_byGap.count(gap) != 0; }
    // The rule with the next smaller / next greater gap, null when none.
    const CParallelRuleRecord* Below(std::int32_t gap) const;
    const CParallelRuleRecord* Above(std::int32_t gap) const;
    size_t Size() const { return m_byGap.size(); }

private:
    std::map<std::int32_t, CParallelRuleRecord*> m_byGap;
};

// The control IDs of a table's buttons.
struct CRuleTableButtons {
    UINT newButton = 0;
    UINT undoButton = 0;
    UINT deleteButton = 0;
};

class CParallelRuleTable {
public:
    explicit CParallelRuleTable(RuleLayer layer);
    ~CParallelRuleTable();
    CParallelRuleTable(const CParallelRuleTable&) = delete;
    CParallelRuleTable& operator=(const CParallelRuleTable&) = delete;

    RuleLayer GetLayer() const { return m_layer; }
    CKtGridCtrl& Grid() { return m_grid; }
    const CKtGridCtrl& Grid() const { return m_grid; }
    const CParallelRuleIndex& Index() const { return m_index; }

    // Creates the grid as control `gridId` of `page`, with its headings,
    // widths, single selection and callbacks; the buttons are the page's
    // controls with those IDs. `markChanged` marks the rule tables changed.
    bool Create(UINT gridId, CWnd* page, const CRuleTableButtons& buttons,
                std::function<void()> markChanged);
    // Locked (read-only dialog, a display-only host, rules from a file): the
    // cells are static and the buttons stay disabled.
    void SetLocked(bool locked);
    bool IsLocked() const { return m_locked; }

    // Checks row `row` and puts its rule in the index; 1 accepts, 0 refuses
    // (with its message, the offending cell made current). Rows outside the
    // table, and rows with both cells empty, are accepted.
    int CommitRuleRow(int row);
    // The current row, 0 when none.
    int GetCurrentRow() const;
    bool IsEdited() const { return m_edited; }
    // The net grid's click: commits the current row when it was edited; a
    // successful commit clears the flag. Returns the commit's answer.
    int CommitIfEdited();
    // Before a save: commits every row whose cells differ from what was last
    // committed, and every row holding a rule the index lacks; the first
    // refusal makes its row current and answers 0.
    int CommitPendingRows();

    void New();
    void Delete();
    void UndoLastDelete();
    bool HasUndo() const { return m_undo != nullptr; }

    // Writes the database's rules of this table's kind into rows 1..n, as
    // "%g %s" in each rule's unit, and indexes them; the table held no edit
    // of its own (HasUnsavedEdits), so nothing of the user's goes.
    void Load(CZuzOroriDB& db, int baseUnit);
    // An open editor, or a row whose cells differ from what was last
    // committed or loaded.
    bool HasUnsavedEdits() const;
    // Appends the rows that read as rules to the database (the caller has
    // deleted the old ones): rows with an empty gap, or a gap or length that
    // does not read, are left out.
    void Save(CZuzOroriDB& db, int defaultUnits, int baseUnit) const;

    // The grid callbacks.
    int OnLButtonDown(int row, int col);
    int OnLButtonHit(int row, int col, UINT hitState);
    int OnNavigate(UINT virtualKey, int row, int col);

private:
    struct CUndoSlot {
        std::unique_ptr<CParallelRuleRecord> record;
        std::string gapText;
        std::string lengthText;
    };

    CParallelRuleRecord* RecordAt(int row) const;
    int FindRow(const CParallelRuleRecord* record) const;
    // Orders the rows by gap, rows without a readable gap last.
    void Resort();
    // The row becomes the current one: selected alone (both cells), the
    // current cell in `col`, the edited flag set.
    void MakeCurrent(int row, int col);
    void EnableButton(UINT id, bool on);
    void Refuse(unsigned messageId, int row, int col);
    // Takes in an edit still open in the table.
    void TakeInEditor();
    void ReadCells(CParallelRuleRecord& record, const std::string& gapText,
                   const std::string& lengthText) const;

    RuleLayer m_layer;
    CKtGridCtrl m_grid;
    CWnd* m_page = nullptr;
    CRuleTableButtons m_buttons;
    std::function<void()> m_markChanged;
    CParallelRuleIndex m_index;
    CParallelRuleRecord* m_current = nullptr;
    bool m_edited = false;
    bool m_locked = false;
    std::unique_ptr<CUndoSlot> m_undo;
};

// Replaces the database's rules of both kinds by the rows of the two tables
// (the dialog's save, when the rule tables changed).
void SaveParallelRules(CZuzOroriDB& db, const CParallelRuleTable& sameLayer,
                       const CParallelRuleTable& adjacentLayer, int defaultUnits, int baseUnit);

} // namespace pages
