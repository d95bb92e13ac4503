#pragma once
// The headless driver's hands on a grid: what a person does with the mouse and
// the keyboard, turned into the grid's user operations, each logged in the
// transcript as a line of what happened (a failure with its reason). An action a person could not
// perform (a hidden grid, a cell outside it, typing into a static cell, a choice the list does not
// offer) fails with the reason and changes nothing.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/grid/GridCtrl.h"
#include "frontends/headless/Driver.h"
#include "suite/dialoglib/Controls.h"

namespace headless {

using GridLogSink = std::function<void(const std::string&)>;

class CGridDriver {
public:
    // `name` is how the log names the grid (the caption of its page).
    CGridDriver(CKtGridCtrl& grid, std::string name, GridLogSink log = {});
    // The grid a person means in the dialog in front, logging into the
    // driver's transcript; none (and the reason in *why) when there is none.
    static std::optional<CGridDriver> Find(CHeadlessDriver& driver, const std::string& name,
                                           std::string* why = nullptr);

    // Selects the rows as clicks on their second column would: a plain click
    // on the first, then Ctrl-clicks, so the selection starts empty.
    CUserActionResult Select(const std::vector<int>& rows);
    // A click on a cell; row 0 is the heading. keyFlags: MK_CONTROL,
    // MK_SHIFT, MK_RBUTTON.
    CUserActionResult Click(int row, int col, UINT keyFlags = 0);
    CUserActionResult ClickHeader(int col) { return Click(0, col); }
    // A press on one cell and a release on another.
    CUserActionResult Drag(int row1, int col1, int row2, int col2, UINT keyFlags = 0);
    // Types the text into the cell and commits it, so that the validation
    // runs. A refused text is then abandoned as Escape would abandon it (no
    // second validation): the next action starts with no editor open.
    // Opens the cell's editor and types the text without committing it (the
    // person has not pressed Enter yet).
    CUserActionResult Write(int row, int col, const std::string& text);
    CUserActionResult Edit(int row, int col, const std::string& text,
                           GridCommitResult* outcome = nullptr);
    // Picks the entry with that text (case first, then ignoring case) from the
    // cell's drop-down list. accepted tells what the page answered.
    CUserActionResult Choose(int row, int col, const std::string& text, bool* accepted = nullptr);
    // Opens the cell's spin editor, presses its up (steps > 0) or down button
    // |steps| times and commits the text it then shows.
    CUserActionResult Spin(int row, int col, int steps, GridCommitResult* outcome = nullptr);
    // A key from the current cell: "up", "down", "left", "right", "tab",
    // "enter", "pageup", "pagedown", "home", "end" (and "escape"); "shift+"
    // before up, down, the page keys, home or end extends the selection;
    // "ctrl+a" selects every row.
    CUserActionResult Key(std::string_view keyName);
    // Scrolls with the scroll bar so that topRow is first.
    CUserActionResult Scroll(int topRow);
    // Ctrl+C: the text the copy puts on the clipboard (logged line by line).
    CUserActionResult Copy(std::string& text);
    // Ctrl+V with `text` on the clipboard: logs how many cells were taken
    // and where a refusal stopped the paste.
    CUserActionResult Paste(const std::string& text, CGridPasteResult* outcome = nullptr);

    // The grid as text: the heading row, then one line per row (tab
    // separated), a '*' after the number of a selected row and '>' before
    // the current cell.
    std::string Dump() const;

    CKtGridCtrl& Grid() { return m_grid; }
    const std::string& Name() const { return m_name; }

private:
    CUserActionResult Usable() const;
    CUserActionResult CheckCell(int row, int col, bool allowHeading) const;
    static std::string CellText(int row, int col);
    std::string In() const;
    void Log(const std::string& line) const;
    CUserActionResult Done(const std::string& what, CUserActionResult result) const;

    CKtGridCtrl& m_grid;
    std::string m_name;
    GridLogSink m_log;
};

// The one row-list syntax of the driver and the session scripts: "3", "1,4,7",
// "2-5" or a mix ("1,3-4,9"), in any order, or "none" for no rows; duplicates
// drop out and the list comes back ascending. False with a reason for
// anything else (a row below 1 included).
bool ParseGridRows(std::string_view text, std::vector<int>& rows, std::string* error = nullptr);
// Ascending rows with runs joined: {1,2,3,7} gives "1-3,7"; no rows give "none".
std::string FormatGridRows(const std::vector<int>& rows);
// The virtual key of a key name of the driver, or none.
std::optional<UINT> GridKeyFromName(std::string_view name);
// A key name with its modifier ("shift+down", "ctrl+a"): the virtual key and
// the key flags (MK_SHIFT, MK_CONTROL); false for a name the driver lacks.
bool ParseGridKeyChord(std::string_view name, UINT& virtualKey, UINT& keyFlags);
// The names ParseGridKeyChord reads, for usage texts.
extern const char* const kGridKeyNames;

} // namespace headless
