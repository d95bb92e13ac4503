/*
 * Keeps a grid of gap and length rules in step with an index ordered by gap, and moves the rules
 * between that grid and the database. Each row's user data owns a record on the heap. Because
 * sorting moves rows, code that commits holds on to the record pointer and looks its row up again
 * afterwards. CommitRuleRow is the centre: it reads the cells, sorts, checks the rule against its
 * neighbours and indexes it, and the mouse, keyboard, New and save paths go through it before
 * leaving a row. Save works from the cell texts, not from the index.
 */
#include "pages/rules/ParallelRuleTable.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "dialog/LengthReader.h"
#include "platform/MessageBox.h"
#include "suite/stringex/StringEx.h"
#include "units/UConvert.h"

namespace pages {

namespace {

// " Edge / Edge Gap", then " Max Parallel Len".
constexpr unsigned kFirstHeading = ids::IDS_RULE_GAP_HEADING;

// Domains the cells are read with: gaps between segments on one layer are
// distances, gaps between adjacent layers may be offsets of either sign.
int CommitGapDomain(RuleLayer layer) {
    return layer == RuleLayer::Same ? CStringEx::kDomainNonNegative : CStringEx::kDomainAny;
}
int SaveDomain(RuleLayer layer) {
    return layer == RuleLayer::Same ? CStringEx::kDomainNonNegative : CStringEx::kDomainSigned;
}

// Reads a length cell, a bare number taking the default unit, into a count
// of base units. False when the text is no length of the domain or does not
// convert.
bool ReadLength(const std::string& text, int domain, int defaultUnits, int baseUnit, double& value,
                int& unit, std::int32_t& count) {
    // The three outputs are written even when the answer is false, so a caller must test the
    // answer before using them.
    const dialog::CLengthRead length = dialog::ReadLength(text, domain, defaultUnits, baseUnit);
    value = length.value;
    unit = length.designUnit;
    count = length.count;
    return length.parsed && length.baseStatus == units::kStatusOk;
}

// Why a cell's text is no rule's gap or length: nothing yet (no message),
// a length too long to count, or no length at all.
unsigned RefusalOf(const std::string& text, int domain, unsigned invalidId) {
    if (text.empty()) {
        return 0;
    }
    // This second reading only tells an overflow from a text that is no length. The values it
    // yields are not used.
    return dialog::ReadLength(text, domain).Overflows() ? ids::IDS_LENGTH_TOO_LARGE : invalidId;
}

// A cell's text with the default unit appended when it is a bare number
// the default unit makes a length of.
std::string WithDefaultUnit(const std::string& text) {
    CStringEx measure(text);
    double value = 0.0;
    int unit = CStringEx::kNoDesignUnit;
    // A text that already reads as a length, or fails for a reason other than a missing unit, is
    // returned unchanged, so that a refusal shows the user what was typed.
    if (measure.IsLinearMeasure(value, unit, CStringEx::kDomainAny) ||
        measure.GetUnitStatus() != CStringEx::kUnitMissing) {
        return text;
    }
    const int defaultUnits = app::HostState().DefaultUnits;
    // Only the units 0 to 3 are appended as a default. With another setting the bare number stays
    // as typed.
    if (defaultUnits < 0 || defaultUnits > 3) {
        return text;
    }
    std::string shown = text;
    while (!shown.empty() && shown.back() == ' ') {
        shown.pop_back();
    }
    // Blanks go from both ends before the suffix is added: " 12 " becomes "12", one space and the
    // suffix.
    const size_t start = shown.find_first_not_of(' ');
    return shown.substr(start == std::string::npos ? 0 : start) + " " +
           app::UnitSuffix(defaultUnits);
}

std::string RuleText(std::int32_t count, int unit, int baseUnit) {
    char buffer[64];
    // %g keeps six significant digits and drops trailing zeros, so 12.50 is shown as 12.5 before
    // its suffix.
    std::snprintf(buffer, sizeof buffer, "%g %s", units::FromBase(count, unit, baseUnit),
                  app::UnitSuffix(unit));
    return buffer;
}

} // namespace

// ---- Index -------------------------------------------------------------------

bool CParallelRuleIndex::Insert(CParallelRuleRecord& rule) {
    // A rule already in the index is first taken out under its old gap, so a changed gap leaves no
    // stale key behind. If the new gap is taken, the rule ends up outside the index.
    if (rule.indexed) {
        Remove(rule);
    }
    if (!m_byGap.emplace(rule.gapBase, &rule).second) {
        return false;
    }
    rule.indexed = true;
    // The key is kept apart from gapBase because reading the cells again overwrites gapBase, and
    // Remove must still find the entry under the gap it was stored with.
    rule.indexedGap = rule.gapBase;
    return true;
}

void CParallelRuleIndex::Remove(CParallelRuleRecord& rule) {
    if (!rule.indexed) {
        return;
    }
    auto it = m_byGap.find(rule.indexedGap);
    // The pointer is compared as well as the key, so that removing one rule cannot erase another
    // that holds the same gap.
    if (it != m_byGap.end() && it->second == &rule) {
        m_byGap.erase(it);
    }
    rule.indexed = false;
}

const CParallelRuleRecord* CParallelRuleIndex::Below(std::int32_t gap) const {
    // lower_bound finds the first gap not smaller than the one asked for, so the entry before it
    // is strictly smaller. With gaps 5, 10 and 20, Below(10) gives 5, Above(10) gives 20 and
    // Below(5) gives null.
    auto it = m_byGap.lower_bound(gap);
    if (it == m_byGap.begin()) {
        return nullptr;
    }
    return std::prev(it)->second;
}

const CParallelRuleRecord* CParallelRuleIndex::Above(std::int32_t gap) const {
    auto it = m_byGap.upper_bound(gap);
    return it == m_byGap.end() ? nullptr : it->second;
}

// ---- Table -------------------------------------------------------------------

CParallelRuleTable::CParallelRuleTable(RuleLayer layer) : m_layer(layer) {}

// Members are destroyed in reverse order of declaration, so m_index would go before m_grid. The
// grid's delete callback uses the index and m_current, hence the rows are emptied here first.
CParallelRuleTable::~CParallelRuleTable() {
    // The rows' records go while the index they may sit in is still here.
    m_grid.DeleteRows(-1, -1);
}

bool CParallelRuleTable::Create(UINT gridId, CWnd* page, const CRuleTableButtons& buttons,
                                std::function<void()> markChanged) {
    m_page = page;
    m_buttons = buttons;
    m_markChanged = std::move(markChanged);
    if (!m_grid.Create(gridId, page, 1)) {
        return false;
    }
    // Headings are added only to a grid that has no columns, so a second Create does not double
    // them.
    if (m_grid.GetColCount() == 0) {
        m_grid.InsertColumns(2, kFirstHeading);
    }
    m_grid.SetAllColumnWidthPercentages({47, 53}, 1);
    m_grid.SetSingleSelectMode(1);
    m_grid.SetLButtonDownFunc(
        [this](CKtGridCtrl&, int row, int col, UINT, CPoint) { return OnLButtonDown(row, col); });
    m_grid.SetLButtonHitFunc([this](CKtGridCtrl&, int row, int col, int, int, CPoint, UINT,
                                    UINT hitState) { return OnLButtonHit(row, col, hitState); });
    m_grid.SetNavigationFunc(
        [this](CKtGridCtrl&, UINT vk, int row, int col) { return OnNavigate(vk, row, col); });
    // This callback is where a row's record is freed. The index entry and m_current are cleared
    // before the delete, since both hold plain pointers that would otherwise dangle.
    m_grid.SetDeleteUserDataFunc([this](CKtGridCtrl&, int, void* data) {
        auto* record = static_cast<CParallelRuleRecord*>(data);
        m_index.Remove(*record);
        if (m_current == record) {
            m_current = nullptr;
        }
        delete record;
    });
    EnableButton(m_buttons.undoButton, false);
    EnableButton(m_buttons.deleteButton, false);
    return true;
}

void CParallelRuleTable::SetLocked(bool locked) {
    // The flag is set before the buttons are touched because EnableButton tests it: while it is
    // true a button cannot be enabled, and on unlocking it must already be false for the buttons
    // to come back.
    m_locked = locked;
    m_grid.ItemEditStaticControl(-1, -1, locked ? 1 : 0);
    EnableButton(m_buttons.newButton, !locked);
    if (locked) {
        EnableButton(m_buttons.undoButton, false);
        EnableButton(m_buttons.deleteButton, false);
    } else {
        EnableButton(m_buttons.undoButton, m_undo != nullptr);
        EnableButton(m_buttons.deleteButton, m_current != nullptr);
    }
}

void CParallelRuleTable::EnableButton(UINT id, bool on) {
    // A button ID of 0 means that the table has no such button, and a call before Create has no
    // page to look in. Both are ignored.
    if (m_page == nullptr || id == 0) {
        return;
    }
    if (CWnd* button = m_page->GetDlgItem(id)) {
        button->EnableWindow(on && !m_locked);
    }
}

// Rows count from 1, as row 0 is the heading. Null stands for a row outside the table or one that
// carries no record.
CParallelRuleRecord* CParallelRuleTable::RecordAt(int row) const {
    if (row < 1 || row > m_grid.GetRowCount()) {
        return nullptr;
    }
    return static_cast<CParallelRuleRecord*>(m_grid.GetItemUserData(row));
}

// The search goes by record pointer, which stays the same while sorting changes row numbers. It
// answers 0, which is no data row, for null or a record not in the grid.
int CParallelRuleTable::FindRow(const CParallelRuleRecord* record) const {
    if (record == nullptr) {
        return 0;
    }
    for (int row = 1; row <= m_grid.GetRowCount(); ++row) {
        if (m_grid.GetItemUserData(row) == record) {
            return row;
        }
    }
    return 0;
}

int CParallelRuleTable::GetCurrentRow() const {
    return FindRow(m_current);
}

// Sorts by the gaps last read into the records, not by the cell texts, so an edited cell counts
// only after ReadCells. Rows with gaps 30, none and 10 give the order 2, 0, 1 in zero-based
// indices.
void CParallelRuleTable::Resort() {
    const int n = m_grid.GetRowCount();
    if (n < 2) {
        return;
    }
    std::vector<uint32_t> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0u);
    std::vector<const CParallelRuleRecord*> records(static_cast<size_t>(n));
    for (int row = 1; row <= n; ++row) {
        records[static_cast<size_t>(row - 1)] = RecordAt(row);
    }
    auto hasGap = [&](uint32_t i) { return records[i] != nullptr && records[i]->gapValid; };
    // Two rows without a gap compare as equal, and the stable sort then keeps them in their
    // present order, as it does rows with equal gaps.
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        if (hasGap(a) != hasGap(b)) {
            return hasGap(a);
        }
        return hasGap(a) && records[a]->gapBase < records[b]->gapBase;
    });
    m_grid.ReorderRows(std::move(order));
}

void CParallelRuleTable::MakeCurrent(int row, int col) {
    m_current = RecordAt(row);
    if (m_current == nullptr) {
        m_edited = false;
        EnableButton(m_buttons.deleteButton, false);
        return;
    }
    // Becoming current is enough to set the flag, even if nothing is typed, so that CommitIfEdited
    // checks the row when the user leaves the table.
    m_edited = true;
    m_grid.SelectAllItems(0);
    m_grid.SetItemSelected(row, -1, 1);
    m_grid.SetCurrentCell(row, col >= 1 && col <= 2 ? col : 1);
    m_grid.ScrollItemIntoView(row);
    EnableButton(m_buttons.deleteButton, true);
}

void CParallelRuleTable::Refuse(unsigned messageId, int row, int col) {
    // Message 0 marks a half-typed rule: the user is only taken to the cell. Otherwise the cell is
    // made current after the message has been shown.
    if (messageId != 0) {
        platform::MessageBox(messageId);
    }
    m_grid.SetCurrentCell(row, col);
}

void CParallelRuleTable::TakeInEditor() {
    if (m_grid.IsEditing()) {
        m_grid.UserCommitEdit();
    }
}

void CParallelRuleTable::ReadCells(CParallelRuleRecord& record, const std::string& gapText,
                                   const std::string& lengthText) const {
    const app::CHostState& host = app::HostState();
    // An empty text skips the reading and leaves the record's earlier numbers in place, so gapBase
    // and lengthBase mean something only while their valid flags are set.
    record.gapValid =
        !gapText.empty() && ReadLength(gapText, CommitGapDomain(m_layer), host.DefaultUnits,
                                       host.DbBaseUnit, record.gap, record.gapUnit, record.gapBase);
    record.lengthValid =
        !lengthText.empty() &&
        ReadLength(lengthText, CStringEx::kDomainNonNegative, host.DefaultUnits, host.DbBaseUnit,
                   record.length, record.lengthUnit, record.lengthBase);
}

int CParallelRuleTable::CommitRuleRow(int row) {
    if (row < 1 || row > m_grid.GetRowCount()) {
        return 1;
    }
    // An open editor must be closed first, because the checks below read the cell texts and would
    // miss what is still being typed.
    TakeInEditor();
    CParallelRuleRecord* record = RecordAt(row);
    if (record == nullptr) {
        return 1;
    }
    // The rule leaves the index before it is checked, or its own earlier entry would count as a
    // duplicate gap or as a neighbour. After a refusal it stays out until a later commit accepts
    // it.
    m_index.Remove(*record);
    record->stored = false;
    const std::string gapText = WithDefaultUnit(m_grid.GetItemString(row, 1));
    const std::string lengthText = WithDefaultUnit(m_grid.GetItemString(row, 2));
    ReadCells(*record, gapText, lengthText);
    // A number typed without a unit shows the unit it was read in, so that
    // the rule keeps its size when the default unit changes before a save.
    for (int col : {1, 2}) {
        const std::string& text = col == 1 ? gapText : lengthText;
        if (m_grid.GetItemString(row, col) != text) {
            m_grid.SetItem(text, row, col);
        }
    }

    int currentRow = 0, currentCol = 0;
    m_grid.GetCurrentCell(currentRow, currentCol);
    // Sorting needs the gap just read, so it follows ReadCells. It also runs for rules refused
    // below, which is why the row is looked up again before a refusal points at it.
    Resort();
    row = FindRow(record);
    m_grid.SelectAllItems(0);
    m_grid.SetItemSelected(row, -1, 1);
    m_grid.SetCurrentCell(row, currentRow == row && currentCol == 2 ? 2 : 1);

    if (gapText.empty() && lengthText.empty()) {
        // An empty row is no rule: nothing to check, nothing to save.
        record->committedGap.clear();
        record->committedLength.clear();
        return 1;
    }
    // A cell still empty is a rule being typed: the user is taken to it
    // without a message. A text that reads as no length says so.
    if (!record->gapValid) {
        Refuse(RefusalOf(gapText, CommitGapDomain(m_layer), IDS_INVALID_GAP), row, 1);
        return 0;
    }
    if (!record->lengthValid) {
        Refuse(RefusalOf(lengthText, CStringEx::kDomainNonNegative, IDS_INVALID_PARALLEL_LENGTH),
               row, 2);
        return 0;
    }
    if (m_index.HasGap(record->gapBase)) {
        Refuse(IDS_GAP_ALREADY_DEFINED, row, 1);
        return 0;
    }
    const CParallelRuleRecord* below = m_index.Below(record->gapBase);
    const CParallelRuleRecord* above = m_index.Above(record->gapBase);
    // Lengths must rise strictly with the gap. Between a rule of gap 100 and length 500 and one of
    // gap 300 and length 900, a new gap of 200 takes a length of 501 to 899 base units; 900 is
    // refused because it is not below 900.
    if ((below != nullptr && !(record->lengthBase > below->lengthBase)) ||
        (above != nullptr && !(record->lengthBase < above->lengthBase))) {
        Refuse(IDS_PARALLEL_LENGTH_INVALID, row, 2);
        return 0;
    }
    // This cannot fail: the rule was removed above and HasGap has just ruled out an equal gap.
    m_index.Insert(*record);
    // Comparing with the last accepted texts lets the user pass over an unchanged rule without
    // marking the tables changed.
    const bool changed = record->committedGap != gapText || record->committedLength != lengthText;
    record->committedGap = gapText;
    record->committedLength = lengthText;
    if (changed && m_markChanged) {
        m_markChanged();
    }
    return 1;
}

int CParallelRuleTable::CommitIfEdited() {
    if (!m_edited) {
        return 1;
    }
    const int accepted = CommitRuleRow(GetCurrentRow());
    // After a refusal the flag stays set, so the next attempt to leave checks the row again.
    if (accepted) {
        m_edited = false;
    }
    return accepted;
}

int CParallelRuleTable::CommitPendingRows() {
    TakeInEditor();
    // The records are gathered before the first commit, because each commit may sort the grid and
    // a loop over row numbers could then skip a row or visit one twice.
    std::vector<CParallelRuleRecord*> pending;
    for (int row = 1; row <= m_grid.GetRowCount(); ++row) {
        CParallelRuleRecord* record = RecordAt(row);
        if (record == nullptr) {
            continue;
        }
        const std::string& gap = m_grid.GetItemString(row, 1);
        const std::string& length = m_grid.GetItemString(row, 2);
        const bool typed = gap != record->committedGap || length != record->committedLength;
        const bool unchecked =
            !record->indexed && !record->stored && !(gap.empty() && length.empty());
        if (typed || unchecked) {
            pending.push_back(record);
        }
    }
    // Commits move rows: each rule is looked up where it went.
    for (CParallelRuleRecord* record : pending) {
        if (!CommitRuleRow(FindRow(record))) {
            int row = 0, col = 1;
            // The refusal has already made the offending cell current. Its column is read back so
            // that MakeCurrent selects the row without moving the user to the other cell.
            m_grid.GetCurrentCell(row, col);
            MakeCurrent(FindRow(record), col);
            return 0;
        }
    }
    m_edited = false;
    return 1;
}

void CParallelRuleTable::New() {
    // With no current row the commit gets row 0 and accepts, so New works on an empty table. A
    // current rule that is refused stops the new row from being added.
    if (m_locked || !CommitRuleRow(GetCurrentRow())) {
        return;
    }
    // Looked up again after the commit, which may have moved the current rule.
    const int current = GetCurrentRow();
    const int row = m_grid.AddRow(current > 0 ? current : -1);
    m_grid.SetItemUserData(row, new CParallelRuleRecord());
    m_grid.AdjustColumnWidths();
    MakeCurrent(row, 1);
    // The designer types the new rule next: the keys go to its table, not to
    // the New button that was pressed.
    m_grid.SetFocus();
    // Adding a rule gives up the deleted one: its record is freed here, so Undo can only follow
    // the Delete directly.
    m_undo.reset();
    EnableButton(m_buttons.undoButton, false);
    if (m_markChanged) {
        m_markChanged();
    }
}

void CParallelRuleTable::Delete() {
    const int row = GetCurrentRow();
    if (row == 0 || m_locked) {
        return;
    }
    if (m_grid.IsEditing()) {
        m_grid.UserCancelEdit(); // the edit goes with its row
    }
    auto slot = std::make_unique<CUndoSlot>();
    // The undo slot takes over the record. It must then be detached from its row before
    // DeleteRows, or the grid's delete callback would free a record the slot still owns.
    slot->record.reset(RecordAt(row));
    slot->gapText = m_grid.GetItemString(row, 1);
    slot->lengthText = m_grid.GetItemString(row, 2);
    // Taking the rule out of the index frees its gap, so another rule may use it while this one
    // waits in the undo slot.
    m_index.Remove(*slot->record);
    m_grid.SetItemUserData(row, nullptr);
    m_current = nullptr;
    m_undo = std::move(slot); // the rule held before is freed for good
    m_grid.DeleteRows(row, row);
    // The row below has moved up into this number and becomes current: deleting row 2 of 3 selects
    // the former row 3. Deleting the last row leaves no current row.
    if (row <= m_grid.GetRowCount()) {
        MakeCurrent(row, 1);
    } else {
        m_current = nullptr;
        m_edited = false;
        m_grid.SelectAllItems(0);
        EnableButton(m_buttons.deleteButton, false);
    }
    EnableButton(m_buttons.undoButton, true);
    if (m_markChanged) {
        m_markChanged();
    }
}

void CParallelRuleTable::UndoLastDelete() {
    if (!m_undo || m_locked) {
        return;
    }
    // Moving the slot out empties m_undo, so one Delete can be undone only once.
    std::unique_ptr<CUndoSlot> slot = std::move(m_undo);
    const int row = m_grid.AddRow(1);
    m_grid.SetItem(slot->gapText, row, 1);
    m_grid.SetItem(slot->lengthText, row, 2);
    CParallelRuleRecord* record = slot->record.release();
    m_grid.SetItemUserData(row, record);
    // The record still holds the gap from its last reading, which puts the row back in its place.
    // The rule is not in the index yet; MakeCurrent sets the edited flag, so that leaving the row
    // checks it against rules added or changed since.
    Resort();
    MakeCurrent(FindRow(record), 1);
    EnableButton(m_buttons.undoButton, false);
    if (m_markChanged) {
        m_markChanged();
    }
}

void CParallelRuleTable::Load(CZuzOroriDB& db, int baseUnit) {
    // The earlier lock state is kept and restored at the end, so a caller that had already locked
    // updates stays locked.
    const int oldLock = m_grid.LockUpdate(1);
    // Dropping the old rows also frees their records and takes them out of the index through the
    // delete callback, so loading starts with an empty index.
    m_grid.DeleteRows(-1, -1);
    m_current = nullptr;
    m_edited = false;
    std::int32_t gap = 0, length = 0;
    int unit = 4;
    int row = 0;
    // The lambda reads gap, length and unit by reference, so each call stores what the latest
    // fetch wrote into them. One unit serves both values of a rule.
    auto add = [&] {
        ++row;
        auto* record = new CParallelRuleRecord();
        record->gapBase = gap;
        record->lengthBase = length;
        record->gapUnit = record->lengthUnit = unit;
        record->gap = units::FromBase(gap, unit, baseUnit);
        record->length = units::FromBase(length, unit, baseUnit);
        record->gapValid = record->lengthValid = true;
        record->stored = true;
        record->committedGap = RuleText(gap, unit, baseUnit);
        record->committedLength = RuleText(length, unit, baseUnit);
        m_grid.SetItem(record->committedGap, row, 1);
        m_grid.SetItem(record->committedLength, row, 2);
        m_grid.SetItemUserData(row, record);
        // A stored table that breaks the rules keeps its rows; the rows
        // left out of the index are checked when next committed.
        m_index.Insert(*record);
    };
    if (m_layer == RuleLayer::Same) {
        CZuzOroriDBParallelRulesSameNet rule;
        // The last argument is 1 for the first fetch and 0 for those after it. A nonzero answer
        // ends the loop.
        for (int first = 1; db.GetNextParallelRulesSameNet(rule, gap, length, unit, first) == 0;
             first = 0) {
            add();
        }
    } else {
        CZuzOroriDBParallelRulesAdjacentNet rule;
        for (int first = 1; db.GetNextParallelRulesAdjacentNet(rule, gap, length, unit, first) == 0;
             first = 0) {
            add();
        }
    }
    m_grid.SelectAllItems(0);
    EnableButton(m_buttons.deleteButton, false);
    m_grid.LockUpdate(oldLock);
    m_grid.Redraw();
    m_grid.AdjustColumnWidths();
}

bool CParallelRuleTable::HasUnsavedEdits() const {
    if (m_grid.IsEditing()) {
        return true;
    }
    for (int row = 1; row <= m_grid.GetRowCount(); ++row) {
        const CParallelRuleRecord* record = RecordAt(row);
        const std::string& gap = m_grid.GetItemString(row, 1);
        const std::string& length = m_grid.GetItemString(row, 2);
        // A row without a record has no accepted texts to compare with, so text in either cell
        // counts as an edit.
        if (record == nullptr ? !(gap.empty() && length.empty())
                              : gap != record->committedGap || length != record->committedLength) {
            return true;
        }
    }
    return false;
}

// Reads the cells afresh and leaves records and index alone, so a row that was never committed is
// still written if it reads as a rule. Neighbour order and duplicate gaps are not checked here;
// CommitPendingRows does that beforehand.
void CParallelRuleTable::Save(CZuzOroriDB& db, int defaultUnits, int baseUnit) const {
    const int domain = SaveDomain(m_layer);
    for (int row = 1; row <= m_grid.GetRowCount(); ++row) {
        const std::string& gapText = m_grid.GetItemString(row, 1);
        if (gapText.empty()) {
            continue;
        }
        double value = 0.0;
        int gapUnit = 4, lengthUnit = 4;
        std::int32_t gap = 0, length = 0;
        if (!ReadLength(gapText, domain, defaultUnits, baseUnit, value, gapUnit, gap) ||
            !ReadLength(m_grid.GetItemString(row, 2), domain, defaultUnits, baseUnit, value,
                        lengthUnit, length)) {
            continue;
        }
        if (m_layer == RuleLayer::Same) {
            CZuzOroriDBParallelRulesSameNet rule;
            // Gap and length go in as base-unit counts with a single unit, that of the length. The
            // gap's own unit serves only to read its text.
            db.NewParallelRulesSameNet(rule, gap, length, lengthUnit);
        } else {
            CZuzOroriDBParallelRulesAdjacentNet rule;
            db.NewParallelRulesAdjacentNet(rule, gap, length, lengthUnit);
        }
    }
}

// ---- Callbacks -------------------------------------------------------------------

int CParallelRuleTable::OnLButtonDown(int row, int col) {
    const int current = GetCurrentRow();
    if (row == 0 || current == 0 || row == current) {
        return 1;
    }
    // The clicked rule is remembered by its record before the commit. If the commit moves it from
    // row 4 to row 3, the click still reaches that rule and not the one now in row 4.
    CParallelRuleRecord* clicked = RecordAt(row);
    if (!CommitRuleRow(current)) {
        return 0; // the user stays on the invalid row
    }
    // The commit may have moved rows; the click goes to the rule the user
    // clicked, wherever it is now, and ends here.
    const int now = FindRow(clicked);
    if (now != row && now != 0) {
        MakeCurrent(now, col);
        return 0;
    }
    return 1;
}

int CParallelRuleTable::OnLButtonHit(int row, int col, UINT hitState) {
    // A click on the heading sorts the rows. The current rule is held by pointer, so it stays
    // current wherever its row goes.
    if ((hitState & GRID_HIT_HEADER) != 0 && row == 0) {
        Resort();
        return 0;
    }
    if ((hitState & GRID_HIT_CELL) != 0) {
        const int current = GetCurrentRow();
        // The row is committed here as well, so a hit that arrives with another row still current
        // cannot leave an unchecked rule behind.
        if (current != 0 && current != row && !CommitRuleRow(current)) {
            // A refusal holds the user on the row, except in the same-layer table of a read-only
            // dialog, where the click goes on and the new row becomes current.
            if (m_layer == RuleLayer::Adjacent || !app::HostState().ReadOnly) {
                return 0;
            }
        }
        m_current = RecordAt(row);
        m_edited = m_current != nullptr;
        EnableButton(m_buttons.deleteButton, m_current != nullptr);
        (void)col;
    }
    return 1;
}

// Answers 1 for keys left to the grid and 0 for those dealt with here, whether or not the current
// row moved.
int CParallelRuleTable::OnNavigate(UINT virtualKey, int row, int col) {
    // Tab from the length cell leaves the row as Down does, to the gap cell.
    const bool tabOut = virtualKey == VK_TAB && col == 2;
    // The page keys and Home/End leave the row too, so they commit it first.
    const bool jumps = virtualKey == VK_PRIOR || virtualKey == VK_NEXT || virtualKey == VK_HOME ||
                       virtualKey == VK_END;
    if (virtualKey != VK_RETURN && virtualKey != VK_UP && virtualKey != VK_DOWN && !tabOut &&
        !jumps) {
        return 1;
    }
    if (tabOut) {
        // Tab from the length cell of the last row has no row to go to and stays, without a
        // commit. On earlier rows the column is set to 1, so that the move ends in the next row's
        // gap cell.
        if (row == m_grid.GetRowCount()) {
            return 0;
        }
        col = 1;
    }
    // Up on the first row and Down on the last do nothing. Return on the last row is let through:
    // it commits the rule, and the range check further down then keeps the user there.
    if ((virtualKey == VK_UP && row == 1) ||
        (virtualKey == VK_DOWN && row == m_grid.GetRowCount())) {
        return 0;
    }
    const int current = GetCurrentRow();
    CParallelRuleRecord* from = RecordAt(row);
    if (!CommitRuleRow(current)) {
        return 0;
    }
    // The move goes from where the row stands after the commit, and the
    // row reached becomes the current one, so that it is committed in turn.
    const int at = FindRow(from);
    const int rows = m_grid.GetRowCount();
    // A page is one row less than is visible, so one row stays in view, but at least 1. With 10
    // rows visible and row 4 of 30 current, Page Down goes to row 13, and Page Up, reaching -5,
    // stops at row 1.
    const int page = std::max(1, m_grid.GetVisibleRowCount() - 1);
    int target = at + 1;
    switch (virtualKey) {
    case VK_UP:
        target = at - 1;
        break;
    case VK_PRIOR:
        target = std::max(1, at - page);
        break;
    case VK_NEXT:
        target = std::min(rows, at + page);
        break;
    case VK_HOME:
        target = 1;
        break;
    case VK_END:
        target = rows;
        break;
    default:
        break;
    }
    // at is 0 when the starting row carries no record, which leaves no place to count from.
    if (at == 0 || target < 1 || target > rows) {
        return 0;
    }
    MakeCurrent(target, col);
    return 0;
}

void SaveParallelRules(CZuzOroriDB& db, const CParallelRuleTable& sameLayer,
                       const CParallelRuleTable& adjacentLayer, int defaultUnits, int baseUnit) {
    // Save only appends, so the old rules of both kinds must be deleted first or they would remain
    // beside the new ones. A row that Save leaves out is therefore gone from the database
    // afterwards.
    db.DeleteAllParallelRulesSameNet();
    db.DeleteAllParallelRulesAdjacentNet();
    sameLayer.Save(db, defaultUnits, baseUnit);
    adjacentLayer.Save(db, defaultUnits, baseUnit);
}

} // namespace pages
