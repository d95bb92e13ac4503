// The driver's grid actions.
#include "frontends/headless/GridDriver.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <set>

namespace headless {

namespace {
std::string FlagWords(UINT keyFlags) {
    std::string words;
    if (keyFlags & MK_CONTROL) {
        words += " ctrl";
    }
    if (keyFlags & MK_SHIFT) {
        words += " shift";
    }
    if (keyFlags & MK_RBUTTON) {
        words += " right";
    }
    if (keyFlags & MK_MBUTTON) {
        words += " middle";
    }
    return words;
}

const char* CommitWord(GridCommitResult result) {
    switch (result) {
    case GridCommitResult::Accepted:
        return "accepted";
    case GridCommitResult::Refused:
        return "refused";
    case GridCommitResult::Ignored:
        return "not committed";
    }
    return "";
}
} // namespace

// Keeps a reference to the grid, so the grid must outlive this object. The log may be empty; Log
// then drops its lines.
CGridDriver::CGridDriver(CKtGridCtrl& grid, std::string name, GridLogSink log)
    : m_grid(grid), m_name(std::move(name)), m_log(std::move(log)) {}

// FindGrid does the search and gives the reason in *why. The log sink holds a pointer to the
// CHeadlessDriver, so that driver, like the grid, must outlive the result.
std::optional<CGridDriver> CGridDriver::Find(CHeadlessDriver& driver, const std::string& name,
                                             std::string* why) {
    CKtGridCtrl* grid = driver.FindGrid(name, why);
    if (!grid) {
        return std::nullopt;
    }
    return std::optional<CGridDriver>(std::in_place, *grid, name, driver.LogSink());
}

void CGridDriver::Log(const std::string& line) const {
    if (m_log) {
        m_log(line);
    }
}

std::string CGridDriver::In() const {
    return " in grid " + Quote(m_name);
}

// Logs how the action ended and passes the result through, so a caller can log and return in one
// statement. Methods with more to tell, such as Edit or Copy, log their own success line and come
// here for failures.
CUserActionResult CGridDriver::Done(const std::string& what, CUserActionResult result) const {
    Log(what + (result ? "" : " failed: " + result.error));
    return result;
}

CUserActionResult CGridDriver::Usable() const {
    if (!m_grid.IsWindow()) {
        return CUserActionResult::Fail("the grid does not exist");
    }
    if (!m_grid.IsWindowVisible()) {
        return CUserActionResult::Fail("the grid is hidden");
    }
    if (!m_grid.IsWindowEnabled()) {
        return CUserActionResult::Fail("the grid is disabled");
    }
    return {};
}

// Cells count from 1, so the row and column counts are themselves valid numbers. With 5 rows and 3
// columns, 5,3 passes while 6,1 and 1,0 fail; 0,2 passes when allowHeading is set.
CUserActionResult CGridDriver::CheckCell(int row, int col, bool allowHeading) const {
    if (auto usable = Usable(); !usable) {
        return usable;
    }
    const int firstRow = allowHeading ? 0 : 1;
    if (row < firstRow || row > m_grid.GetRowCount() || col < 1 || col > m_grid.GetColCount()) {
        return CUserActionResult::Fail("the grid has no cell " + CellText(row, col) + " (it has " +
                                       std::to_string(m_grid.GetRowCount()) + " rows and " +
                                       std::to_string(m_grid.GetColCount()) + " columns)");
    }
    return {};
}

std::string CGridDriver::CellText(int row, int col) {
    return std::to_string(row) + "," + std::to_string(col);
}

// Works on a sorted copy without duplicates, since a repeated row would get a second click:
// {5,2,5} becomes {2,5}, a plain click on 2 and a Ctrl-click on 5. Sorting also gives
// FormatGridRows the ascending order it needs.
CUserActionResult CGridDriver::Select(const std::vector<int>& rows) {
    std::vector<int> unique(rows);
    std::sort(unique.begin(), unique.end());
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    const std::string what = "select " + FormatGridRows(unique) + In();
    if (auto usable = Usable(); !usable) {
        return Done(what, usable);
    }
    if (unique.empty()) {
        return Done(what, CUserActionResult::Fail("no rows given"));
    }
    // A grid with one column has no second one to click. With no columns, CheckCell below refuses
    // column 1.
    const int col = m_grid.GetColCount() >= 2 ? 2 : 1;
    // Every row is checked before the first click, so one bad row fails the action while the old
    // selection still stands.
    for (int row : unique) {
        if (auto cell = CheckCell(row, col, false); !cell) {
            return Done(what, cell);
        }
    }
    bool first = true;
    for (int row : unique) {
        if (row > m_grid.GetRowCount()) { // a callback removed rows meanwhile
            return Done(what, CUserActionResult::Fail("row " + std::to_string(row) +
                                                      " went away while selecting"));
        }
        m_grid.UserClick(row, col, first ? 0 : MK_CONTROL);
        first = false;
    }
    return Done(what, {});
}

CUserActionResult CGridDriver::Click(int row, int col, UINT keyFlags) {
    const std::string what =
        (row == 0 ? "click heading " + std::to_string(col) : "click " + CellText(row, col)) +
        FlagWords(keyFlags) + In();
    if (auto cell = CheckCell(row, col, true); !cell) {
        return Done(what, cell);
    }
    m_grid.UserClick(row, col, keyFlags);
    return Done(what, {});
}

CUserActionResult CGridDriver::Drag(int row1, int col1, int row2, int col2, UINT keyFlags) {
    const std::string what =
        "drag " + CellText(row1, col1) + " to " + CellText(row2, col2) + FlagWords(keyFlags) + In();
    if (auto cell = CheckCell(row1, col1, false); !cell) {
        return Done(what, cell);
    }
    if (auto cell = CheckCell(row2, col2, false); !cell) {
        return Done(what, cell);
    }
    m_grid.UserDrag(row1, col1, row2, col2, keyFlags);
    return Done(what, {});
}

// Success means that the text was typed and a commit tried, not that it was accepted: a refused
// text returns success too, and the caller learns of it from *outcome. If the action fails
// earlier, *outcome is not written.
CUserActionResult CGridDriver::Edit(int row, int col, const std::string& text,
                                    GridCommitResult* outcome) {
    const std::string what = "edit " + CellText(row, col) + " " + Quote(text) + In();
    if (auto cell = CheckCell(row, col, false); !cell) {
        return Done(what, cell);
    }
    const CKtGridCellFormat& format = m_grid.GetCellFormat(row, col);
    if (!m_grid.IsCellEditable(row, col)) {
        return Done(what, CUserActionResult::Fail("the cell cannot be edited"));
    }
    if (format.kind == GridCellKind::Combo && !format.comboTyping) {
        return Done(what, CUserActionResult::Fail("the cell offers a choice only"));
    }
    // An editor may still be open from an earlier action, for instance Write, and can keep the
    // focus; nothing has been typed yet at this point.
    if (!m_grid.UserBeginEdit(row, col)) {
        return Done(what, CUserActionResult::Fail("the editor open in the grid kept the focus"));
    }
    m_grid.UserTypeText(text);
    const GridCommitResult result = m_grid.UserCommitEdit();
    if (result != GridCommitResult::Accepted) {
        m_grid.UserCancelEdit(); // Escape: no second validation
    }
    if (outcome) {
        *outcome = result;
    }
    std::string line = what + ": " + CommitWord(result);
    // The cell may hold the accepted text in another form, so it is read back. If "5" was typed
    // and the cell now gives "5.0", the line ends with "accepted as" and the new text.
    if (result == GridCommitResult::Accepted && m_grid.GetItemString(row, col) != text) {
        line += " as " + Quote(m_grid.GetItemString(row, col));
    }
    Log(line);
    return {};
}

// Stops where Edit would go on to commit: the editor stays open with the text in it for the next
// action to meet. Success therefore says nothing about validation.
CUserActionResult CGridDriver::Write(int row, int col, const std::string& text) {
    const std::string what = "write " + CellText(row, col) + " " + Quote(text) + In();
    if (auto cell = CheckCell(row, col, false); !cell) {
        return Done(what, cell);
    }
    if (!m_grid.IsCellEditable(row, col)) {
        return Done(what, CUserActionResult::Fail("the cell cannot be edited"));
    }
    if (!m_grid.UserBeginEdit(row, col) || !m_grid.UserTypeText(text)) {
        return Done(what, CUserActionResult::Fail("the editor open in the grid kept the focus"));
    }
    Log(what);
    return {};
}

// Like Edit, returns success when the page refuses the entry, and tells the answer through
// *accepted. That is written only once an entry has been chosen.
CUserActionResult CGridDriver::Choose(int row, int col, const std::string& text, bool* accepted) {
    const std::string what = "choose " + Quote(text) + " in " + CellText(row, col) + In();
    if (auto cell = CheckCell(row, col, false); !cell) {
        return Done(what, cell);
    }
    if (m_grid.GetCellFormat(row, col).kind != GridCellKind::Combo) {
        return Done(what, CUserActionResult::Fail("the cell has no list"));
    }
    if (!m_grid.IsCellEditable(row, col)) {
        return Done(what, CUserActionResult::Fail("the cell cannot be edited"));
    }
    if (!m_grid.UserOpenComboList(row, col)) {
        return Done(what, CUserActionResult::Fail("the cell's list did not open"));
    }
    const CKtGridComboList& list = m_grid.GetComboList();
    int index = -1;
    // An exact match must win, so this loop runs before FindStringExact. With entries "abc" and
    // "ABC", asking for "ABC" gives index 1, where a search that ignores case could stop at 0.
    for (int i = 0; i < list.GetCount() && index < 0; ++i) {
        if (list.GetText(i) == text) {
            index = i;
        }
    }
    if (index < 0) {
        index = list.FindStringExact(text);
    }
    if (index < 0) {
        std::string entries;
        for (const std::string& item : list.Items()) {
            entries += (entries.empty() ? "" : ", ") + Quote(item);
        }
        // The list is open by now, so failing here needs a cancel to leave no editor behind. The
        // entries for the message are collected before it.
        m_grid.UserCancelEdit();
        return Done(what, CUserActionResult::Fail("the list has no such entry (it offers " +
                                                  (entries.empty() ? "nothing" : entries) + ")"));
    }
    const bool ok = m_grid.UserChooseComboItem(index);
    if (accepted) {
        *accepted = ok;
    }
    Log(what + (ok ? ": accepted" : ": refused"));
    return {};
}

// The sign of steps is the direction and its size the number of presses: -3 logs "down 3" and
// calls UserSpin(-1) up to three times. With 0 the editor still opens and its text is committed.
CUserActionResult CGridDriver::Spin(int row, int col, int steps, GridCommitResult* outcome) {
    const std::string what = "spin " + CellText(row, col) + (steps > 0 ? " up " : " down ") +
                             std::to_string(std::abs(steps)) + In();
    if (auto cell = CheckCell(row, col, false); !cell) {
        return Done(what, cell);
    }
    if (m_grid.GetCellFormat(row, col).kind != GridCellKind::Spin) {
        return Done(what, CUserActionResult::Fail("the cell has no spin buttons"));
    }
    if (!m_grid.IsCellEditable(row, col)) {
        return Done(what, CUserActionResult::Fail("the cell cannot be edited"));
    }
    if (!m_grid.UserBeginEdit(row, col)) {
        return Done(what, CUserActionResult::Fail("the editor open in the grid kept the focus"));
    }
    // IsEditing is asked before each press, so the presses stop if the editor closes on the way.
    for (int i = 0; i < std::abs(steps) && m_grid.IsEditing(); ++i) {
        m_grid.UserSpin(steps > 0 ? 1 : -1);
    }
    // Read before the commit, while the editor still holds what the presses produced, so the log
    // can show the text even when it is refused.
    const std::string shown = m_grid.GetEditText();
    const GridCommitResult result = m_grid.UserCommitEdit();
    if (result != GridCommitResult::Accepted) {
        m_grid.UserCancelEdit();
    }
    if (outcome) {
        *outcome = result;
    }
    Log(what + ": " + Quote(shown) + " " + CommitWord(result));
    return {};
}

CUserActionResult CGridDriver::Key(std::string_view keyName) {
    const std::string what = "key " + std::string(keyName) + In();
    if (auto usable = Usable(); !usable) {
        return Done(what, usable);
    }
    UINT vk = 0, flags = 0;
    if (!ParseGridKeyChord(keyName, vk, flags)) {
        return Done(what,
                    CUserActionResult::Fail(std::string("unknown key (") + kGridKeyNames + ")"));
    }
    int row = 0, col = 0;
    // Escape needs no starting cell, and neither does a key that goes to an open editor. Any other
    // key, ctrl+a included, needs a current cell.
    if (vk != VK_ESCAPE && !m_grid.GetCurrentCell(row, col) && !m_grid.IsEditing()) {
        return Done(what, CUserActionResult::Fail("the grid has no current cell"));
    }
    // GridKeyFromName knows no letters, so 'A' can come only from "ctrl+a" and the flags need no
    // test.
    if (vk == 'A') {
        const bool all = m_grid.UserSelectAll();
        Log(what + (all ? ": every row selected" : ": nothing selected"));
        return {};
    }
    const bool moved = m_grid.UserKey(vk, flags);
    std::string line = what;
    if (vk != VK_ESCAPE) {
        // row and col still hold the cell from before the key, so the position is read again for
        // the log.
        m_grid.GetCurrentCell(row, col);
        line += moved ? ": at " + CellText(row, col) : ": stays at " + CellText(row, col);
    }
    Log(line);
    return {};
}

CUserActionResult CGridDriver::Copy(std::string& text) {
    const std::string what = "copy" + In();
    if (auto usable = Usable(); !usable) {
        return Done(what, usable);
    }
    text = m_grid.CopySelectionText();
    Log(what + (text.empty() ? ": nothing selected" : ":"));
    size_t start = 0;
    // Text ending in a line feed logs no empty last line, because start then equals the size. For
    // a last line without one, end is npos and substr cuts the oversized length to what is left.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        Log("  " + Quote(text.substr(start, end - start)));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return {};
}

CUserActionResult CGridDriver::Paste(const std::string& text, CGridPasteResult* outcome) {
    const std::string what = "paste " + Quote(text) + In();
    if (auto usable = Usable(); !usable) {
        return Done(what, usable);
    }
    int row = 0, col = 0;
    if (!m_grid.GetCurrentCell(row, col)) {
        return Done(what, CUserActionResult::Fail("the grid has no current cell"));
    }
    const CGridPasteResult result = m_grid.UserPaste(text);
    if (outcome) {
        *outcome = result;
    }
    // With 4 cells taken, 2 skipped and a refusal at row 3, column 2, the line ends "4 cells
    // taken, 2 not editable, refused at 3,2". The last two parts appear only when they apply.
    std::string line = what + ": " + std::to_string(result.cellsTaken) +
                       (result.cellsTaken == 1 ? " cell" : " cells") + " taken";
    if (result.cellsSkipped > 0) {
        line += ", " + std::to_string(result.cellsSkipped) + " not editable";
    }
    if (result.Stopped()) {
        line += ", refused at " + CellText(result.refusedRow, result.refusedCol);
    }
    Log(line);
    return {};
}

CUserActionResult CGridDriver::Scroll(int topRow) {
    const std::string what = "scroll to row " + std::to_string(topRow) + In();
    if (auto usable = Usable(); !usable) {
        return Done(what, usable);
    }
    // An empty grid still accepts top row 1, since std::max lifts the limit from 0 to 1.
    if (topRow < 1 || topRow > std::max(1, m_grid.GetRowCount())) {
        return Done(what, CUserActionResult::Fail("the grid has no such row"));
    }
    m_grid.UserScroll(topRow);
    Log(what + ": top row " + std::to_string(m_grid.GetTopRow()));
    return {};
}

std::string CGridDriver::Dump() const {
    // The loops below start at 1, so a position left at 0,0 marks no cell.
    int currentRow = 0, currentCol = 0;
    m_grid.GetCurrentCell(currentRow, currentCol);
    std::string out = "#";
    for (int col = 1; col <= m_grid.GetColCount(); ++col) {
        out += "\t" + m_grid.GetItemString(0, col);
    }
    out += "\n";
    for (int row = 1; row <= m_grid.GetRowCount(); ++row) {
        out += std::to_string(row);
        if (m_grid.IsItemSelected(row, -1)) {
            out += "*";
        }
        for (int col = 1; col <= m_grid.GetColCount(); ++col) {
            out += "\t";
            if (row == currentRow && col == currentCol) {
                out += ">";
            }
            out += m_grid.GetItemString(row, col);
            // A cell's tool tip (a formula's resolved window) follows in braces.
            if (std::string tip = m_grid.GetItemToolTip(row, col); !tip.empty()) {
                out += " {" + tip + "}";
            }
        }
        out += "\n";
    }
    return out;
}

// --- Row lists and key names ---------------------------------------------------

namespace {
// The end test refuses trailing text, so "3x" fails, and a number too large for int comes back as
// an error in ec. value may have been written even when the result is false: "3x" sets it to 3.
bool ParseNumber(std::string_view text, int& value) {
    if (text.empty()) {
        return false;
    }
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 1;
}
} // namespace

// rows is emptied first and filled only at the end, so a failure leaves it empty. An empty text is
// an error; no rows must be asked for as "none".
bool ParseGridRows(std::string_view text, std::vector<int>& rows, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    // The set sorts and drops duplicates as parts are added: "4,2-3,3" yields 2, 3, 4.
    std::set<int> found;
    rows.clear();
    if (text == "none") {
        return true;
    }
    if (text.empty()) {
        return fail("no rows given");
    }
    size_t start = 0;
    // The <= catches a trailing comma: for "1," start becomes 2, the text's length, and one more
    // round finds an empty part and fails.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view part = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // The split is at the first dash, so "-5" has an empty start and "1-2-3" leaves "2-3" as
        // its end; ParseNumber refuses both.
        const size_t dash = part.find('-');
        int first = 0, last = 0;
        if (dash == std::string_view::npos) {
            if (!ParseNumber(part, first)) {
                return fail("\"" + std::string(part) + "\" is not a row number");
            }
            last = first;
        } else if (!ParseNumber(part.substr(0, dash), first) ||
                   !ParseNumber(part.substr(dash + 1), last)) {
            return fail("\"" + std::string(part) + "\" is not a row range");
        } else if (first > last) {
            return fail("row range \"" + std::string(part) + "\" runs backwards");
        } else if (last - first > 1000000) {
            // The limit applies to each range and bounds the loop below: 1-1000001 differs by
            // exactly 1000000 and passes, 1-1000002 does not.
            return fail("row range \"" + std::string(part) + "\" is too long");
        }
        for (int row = first; row <= last; ++row) {
            found.insert(row);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    rows.assign(found.begin(), found.end());
    return true;
}

// Rows must be ascending and without duplicates, as a repeated row would break a run. j walks to
// the end of the run starting at i, then i jumps past it: {4,5,9} gives "4-5", then "9".
std::string FormatGridRows(const std::vector<int>& rows) {
    std::string out;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) {
            ++j;
        }
        if (!out.empty()) {
            out += ",";
        }
        out += std::to_string(rows[i]);
        if (j > i) {
            out += "-" + std::to_string(rows[j]);
        }
        i = j + 1;
    }
    return out.empty() ? "none" : out;
}

// Names match in exact lower case, so "Up" finds nothing.
std::optional<UINT> GridKeyFromName(std::string_view name) {
    static const std::pair<std::string_view, UINT> keys[] = {
        {"up", VK_UP},         {"down", VK_DOWN},    {"left", VK_LEFT},     {"right", VK_RIGHT},
        {"tab", VK_TAB},       {"enter", VK_RETURN}, {"escape", VK_ESCAPE}, {"pageup", VK_PRIOR},
        {"pagedown", VK_NEXT}, {"home", VK_HOME},    {"end", VK_END}};
    for (const auto& [keyName, vk] : keys) {
        if (keyName == name) {
            return vk;
        }
    }
    return std::nullopt;
}

const char* const kGridKeyNames =
    "up, down, left, right, tab, enter, pageup, pagedown, home, end, shift+ before up, "
    "down, pageup, pagedown, home or end, ctrl+a";

// "ctrl+a" is matched whole, so ctrl goes with no other key. On false, virtualKey is untouched but
// keyFlags may have changed; use them only after true.
bool ParseGridKeyChord(std::string_view name, UINT& virtualKey, UINT& keyFlags) {
    keyFlags = 0;
    if (name == "ctrl+a") {
        virtualKey = 'A';
        keyFlags = MK_CONTROL;
        return true;
    }
    constexpr std::string_view kShift = "shift+";
    // substr clips to the name's length, so a shorter name just fails to match. "shift+down"
    // becomes "down" with MK_SHIFT.
    if (name.substr(0, kShift.size()) == kShift) {
        name.remove_prefix(kShift.size());
        keyFlags = MK_SHIFT;
    }
    const std::optional<UINT> vk = GridKeyFromName(name);
    if (!vk) {
        return false;
    }
    const bool extends = *vk == VK_UP || *vk == VK_DOWN || *vk == VK_PRIOR || *vk == VK_NEXT ||
                         *vk == VK_HOME || *vk == VK_END;
    // "shift+tab" and "shift+left" are refused here instead of being read as the plain keys.
    if (keyFlags == MK_SHIFT && !extends) {
        return false;
    }
    virtualKey = *vk;
    return true;
}

} // namespace headless
