// The person's side of a session: tabs, buttons, edits, boxes, lists and
// grids of the dialog in front, and the expectations and dumps on them.
#include "frontends/headless/GridDriver.h"
#include "frontends/headless/SampleDialog.h"
#include "frontends/script/ScriptLexer.h"
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/SessionContext.h"
#include "platform/Desktop.h"
#include "platform/Help.h"

#include <charconv>

namespace script {
namespace {

using headless::CGridDriver;
using Session = std::shared_ptr<CSessionContext>;

// The whole word must be decimal digits: "12x" fails because parsing stops at the x, and a plus
// sign, a space, a negative or a value too big for int fails as well. Zero passes, so a caller
// that needs at least 1 tests for it separately.
int ParseNumber(const std::string& text, const char* what) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size() || value < 0) {
        throw ScriptError(std::string(what) + " must be a number, not \"" + text + "\"");
    }
    return value;
}

// Serves both the checks and the actions, so a list of rows refused by one is refused by the other
// with the same message. The parser's own reason is added at the end.
std::vector<int> ParseRows(const std::string& text) {
    std::vector<int> rows;
    if (std::string why; !headless::ParseGridRows(text, rows, &why)) {
        throw ScriptError("rows must be written 3, 1,4,7, 2-5, a mix or none, not \"" + text +
                          "\": " + why);
    }
    return rows;
}

// Reads the words from index `from` to the end, in any order. For "click GRID 3 2 ctrl right" the
// click passes 3, the words are ctrl and right, and the result is MK_CONTROL | MK_RBUTTON. No
// words give 0, a plain left click.
UINT ParseClickFlags(const std::vector<std::string>& words, size_t from) {
    UINT flags = 0;
    for (size_t i = from; i < words.size(); ++i) {
        if (words[i] == "ctrl") {
            flags |= MK_CONTROL;
        } else if (words[i] == "shift") {
            flags |= MK_SHIFT;
        } else if (words[i] == "right") {
            flags |= MK_RBUTTON;
        } else if (words[i] == "middle") {
            flags |= MK_MBUTTON;
        } else {
            throw ScriptError("a click takes ctrl, shift, right or middle, not \"" + words[i] +
                              "\"");
        }
    }
    return flags;
}

// Takes the two words from the caller, so "on" and "off" for ticking and "yes" and "no" for
// expectations share one exact, case-sensitive test. Anything else is a script error, not a failed
// expectation.
bool ParseOnOff(const std::string& word, const char* on, const char* off) {
    if (word == on) {
        return true;
    }
    if (word == off) {
        return false;
    }
    throw ScriptError("expected " + std::string(on) + " or " + off + ", not \"" + word + "\"");
}

// A user action a person could not carry out fails the script where it is.
void Require(const ScriptCommand& c, const CUserActionResult& result) {
    if (!result) {
        // Leading blanks of the command line are cut from the message. The text must hold
        // something other than blanks, since substr throws when the search finds nothing.
        throw ExpectationFailed("to " + c.text.substr(c.text.find_first_not_of(' ')), result.error);
    }
}

// Looks the grid up afresh for each command, so no handler holds on to a grid of a dialog that has
// since closed. A failed search throws, and the caller can use the result without a test.
CGridDriver GridOf(CSessionContext& s, const std::string& name) {
    std::string why;
    std::optional<CGridDriver> grid = CGridDriver::Find(s.Driver(), name, &why);
    if (!grid) {
        throw ExpectationFailed("a grid " + QuoteScriptArgument(name), why.empty() ? "none" : why);
    }
    return std::move(*grid);
}

CKtListCtrl* ListOf(CSessionContext& s, const std::string& name) {
    std::string why;
    CWnd* wnd = s.Driver().FindControl(name, {WndKind::ListCtrl}, &why);
    if (!wnd) {
        throw ExpectationFailed("a list " + QuoteScriptArgument(name), why.empty() ? "none" : why);
    }
    // The cast relies on the search above asking for list controls only; adding another kind there
    // would make it wrong.
    return static_cast<CKtListCtrl*>(wnd);
}

// Returns a reference because a failed search throws. The kinds given limit what a name can match,
// and a caller that casts the result down depends on them. `what` is used only in the failure
// message.
CWnd& ControlOf(CSessionContext& s, const std::string& name, std::initializer_list<WndKind> kinds,
                const char* what) {
    std::string why;
    CWnd* wnd = s.Driver().FindControl(name, kinds, &why);
    if (!wnd) {
        throw ExpectationFailed(std::string(what) + " " + QuoteScriptArgument(name),
                                why.empty() ? "none" : why);
    }
    return *wnd;
}

// Compares exactly, with no trimming or change of case. Both texts are quoted in the failure, so
// blanks and an empty text can be told apart.
void RequireText(const std::string& what, const std::string& want, const std::string& seen) {
    if (want != seen) {
        throw ExpectationFailed(what + " " + QuoteScriptArgument(want), QuoteScriptArgument(seen));
    }
}

// Each handler holds its own copy of the shared pointer, so the session lives as long as the
// registered commands. The driver is asked for when a command runs, not here, and Require turns a
// refused action into a failure that quotes the command.
void RegisterUserActions(CScriptRunner& runner, const Session& s) {
    runner.Register({"page", 1, 1, "page NAME", [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, s->Driver().SwitchTab(c.args[0]));
                     }});
    runner.Register({"press", 1, 1, "press BUTTON", [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, s->Driver().Press(c.args[0]));
                     }});
    runner.Register(
        {"type", 2, 2, "type CONTROL TEXT", [s](CScriptRunner&, const ScriptCommand& c) {
             Require(c, s->Driver().Type(c.args[0], c.args[1]));
         }});
    // The second function parses the same word and drops the result, so a bad word can be found
    // without touching the dialog. Most commands with a number or a fixed word below come in such
    // a pair; both halves must accept the same arguments.
    runner.Register({"tick", 2, 2, "tick CONTROL on|off",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c,
                                 s->Driver().Tick(c.args[0], ParseOnOff(c.args[1], "on", "off")));
                     },
                     [](const ScriptCommand& c) { ParseOnOff(c.args[1], "on", "off"); }});
    runner.Register(
        {"pick", 2, 2, "pick CONTROL TEXT", [s](CScriptRunner&, const ScriptCommand& c) {
             Require(c, s->Driver().Choose(c.args[0], c.args[1]));
         }});
    runner.Register({"close", 0, 0, "close", [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, s->Driver().CloseWindow());
                     }});
    runner.Register({"escape", 0, 0, "escape", [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, s->Driver().Escape());
                     }});
    runner.Register({"enter", 0, 0, "enter", [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, s->Driver().Enter());
                     }});
}

void RegisterGridActions(CScriptRunner& runner, const Session& s) {
    runner.Register({"select", 2, 2, "select GRID ROWS",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, GridOf(*s, c.args[0]).Select(ParseRows(c.args[1])));
                     },
                     [](const ScriptCommand& c) { ParseRows(c.args[1]); }});
    // Three arguments are required and up to three words may follow, which is why ParseClickFlags
    // starts at index 3.
    runner.Register({"click", 3, 6, "click GRID ROW COL [ctrl] [shift] [right|middle]",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, GridOf(*s, c.args[0])
                                        .Click(ParseNumber(c.args[1], "ROW"),
                                               ParseNumber(c.args[2], "COL"),
                                               ParseClickFlags(c.args, 3)));
                     },
                     [](const ScriptCommand& c) {
                         ParseNumber(c.args[1], "ROW");
                         ParseNumber(c.args[2], "COL");
                         ParseClickFlags(c.args, 3);
                     }});
    // Shared by edit, write, spin and choose, which all carry the row at index 1 and the column at
    // index 2. It checks the form of the numbers only; whether the grid has such a cell is known
    // when the command runs.
    auto checkCell = [](const ScriptCommand& c) {
        ParseNumber(c.args[1], "ROW");
        ParseNumber(c.args[2], "COL");
    };
    runner.Register({"edit", 4, 4, "edit GRID ROW COL TEXT",
                     [s](CScriptRunner& r, const ScriptCommand& c) {
                         // Two kinds of failure are kept apart. An edit that could not be made at
                         // all fails the script in Require; one that was made but refused is only
                         // written to the transcript, and the script goes on.
                         GridCommitResult outcome{};
                         Require(c, GridOf(*s, c.args[0])
                                        .Edit(ParseNumber(c.args[1], "ROW"),
                                              ParseNumber(c.args[2], "COL"), c.args[3], &outcome));
                         if (outcome == GridCommitResult::Refused) {
                             r.Say("the edit was refused");
                         }
                     },
                     checkCell});
    // Passes no place for an outcome, so unlike edit it has no refusal to report in the
    // transcript.
    runner.Register({"write", 4, 4, "write GRID ROW COL TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, GridOf(*s, c.args[0])
                                        .Write(ParseNumber(c.args[1], "ROW"),
                                               ParseNumber(c.args[2], "COL"), c.args[3]));
                     },
                     checkCell});
    // N presses of a spin cell's up or down button, then the text it shows
    // is committed, as a person would press Enter.
    auto spinSteps = [](const ScriptCommand& c) {
        // Returns a signed count: "down" with N of 4 gives -4, "up" without N gives 1. The same
        // function serves as check and as argument to Spin, so the two cannot disagree.
        int steps = 1;
        if (c.args.size() > 4) {
            steps = ParseNumber(c.args[4], "N");
            // ParseNumber lets 0 through, and no presses would make the command meaningless.
            if (steps < 1) {
                throw ScriptError("N must be 1 or more, not \"" + c.args[4] + "\"");
            }
        }
        if (c.args[3] == "down") {
            return -steps;
        }
        if (c.args[3] != "up") {
            throw ScriptError("a spin goes up or down, not \"" + c.args[3] + "\"");
        }
        return steps;
    };
    runner.Register({"spin", 4, 5, "spin GRID ROW COL up|down [N]",
                     [s, spinSteps](CScriptRunner& r, const ScriptCommand& c) {
                         GridCommitResult outcome{};
                         Require(c,
                                 GridOf(*s, c.args[0])
                                     .Spin(ParseNumber(c.args[1], "ROW"),
                                           ParseNumber(c.args[2], "COL"), spinSteps(c), &outcome));
                         if (outcome == GridCommitResult::Refused) {
                             r.Say("the edit was refused");
                         }
                     },
                     [checkCell, spinSteps](const ScriptCommand& c) {
                         checkCell(c);
                         spinSteps(c);
                     }});
    runner.Register({"choose", 4, 4, "choose GRID ROW COL TEXT",
                     [s](CScriptRunner& r, const ScriptCommand& c) {
                         // Starts as true, so a refusal is reported only when Choose sets it to
                         // false.
                         bool accepted = true;
                         Require(c,
                                 GridOf(*s, c.args[0])
                                     .Choose(ParseNumber(c.args[1], "ROW"),
                                             ParseNumber(c.args[2], "COL"), c.args[3], &accepted));
                         if (!accepted) {
                             r.Say("the choice was refused");
                         }
                     },
                     checkCell});
    runner.Register(
        {"key", 2, 2,
         "key GRID up|down|left|right|tab|enter|pageup|pagedown|home|end|shift+KEY|ctrl+a",
         [s](CScriptRunner&, const ScriptCommand& c) {
             Require(c, GridOf(*s, c.args[0]).Key(c.args[1]));
         },
         [](const ScriptCommand& c) {
             // The key code and flags are needed only for the test; the handler passes the text on
             // as written. Escape is turned down even when the chord parses, and the "escape"
             // command is there for it.
             UINT vk = 0, flags = 0;
             if (!headless::ParseGridKeyChord(c.args[1], vk, flags) || vk == VK_ESCAPE) {
                 throw ScriptError("key must be one of " + std::string(headless::kGridKeyNames) +
                                   ", not \"" + c.args[1] + "\"");
             }
         }});
    runner.Register({"copy", 1, 1, "copy GRID", [s](CScriptRunner& r, const ScriptCommand& c) {
                         std::string text;
                         Require(c, GridOf(*s, c.args[0]).Copy(text));
                         // Reached only when the copy succeeded, so a failed one leaves the
                         // earlier text in place for "expect clipboard". The text is kept in the
                         // session.
                         s->m_clipboard = text;
                         r.Say("clipboard " + QuoteScriptArgument(text));
                     }});
    runner.Register(
        {"paste", 2, 2, "paste GRID TEXT", [s](CScriptRunner& r, const ScriptCommand& c) {
             // The text comes from the command and not from m_clipboard, so a copy followed by a
             // paste has to repeat it. A paste that stopped is noted in the transcript and does
             // not fail the script.
             CGridPasteResult outcome;
             Require(c, GridOf(*s, c.args[0]).Paste(c.args[1], &outcome));
             if (outcome.Stopped()) {
                 r.Say("the paste was refused");
             }
         }});
    runner.Register({"scroll", 2, 2, "scroll GRID TOPROW",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         Require(c, GridOf(*s, c.args[0]).Scroll(ParseNumber(c.args[1], "TOPROW")));
                     },
                     [](const ScriptCommand& c) { ParseNumber(c.args[1], "TOPROW"); }});
}

// Lists count their rows from 1 in scripts, as grids do.
void RegisterListActions(CScriptRunner& runner, const Session& s) {
    runner.Register({"list-select", 2, 2, "list-select LIST ROWS",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // The driver counts list rows from 0, so "1,4" becomes 0 and 3. An empty
                         // selection passes through the loop unchanged.
                         std::vector<int> rows = ParseRows(c.args[1]);
                         for (int& row : rows) {
                             --row;
                         }
                         Require(c, s->Driver().ListSelect(c.args[0], rows));
                     },
                     [](const ScriptCommand& c) { ParseRows(c.args[1]); }});
    runner.Register(
        {"list-heading", 2, 2, "list-heading LIST COL",
         [s](CScriptRunner&, const ScriptCommand& c) {
             // Columns are written from 1 too: heading 1 is column 0 for the driver.
             Require(c, s->Driver().ListClickHeader(c.args[0], ParseNumber(c.args[1], "COL") - 1));
         },
         [](const ScriptCommand& c) { ParseNumber(c.args[1], "COL"); }});
    runner.Register(
        {"list-double-click", 2, 2, "list-double-click LIST ROW",
         [s](CScriptRunner&, const ScriptCommand& c) {
             Require(c, s->Driver().ListDoubleClick(c.args[0], ParseNumber(c.args[1], "ROW") - 1));
         },
         [](const ScriptCommand& c) { ParseNumber(c.args[1], "ROW"); }});
    // As a click into the list would: the list has the keyboard focus.
    runner.Register({"focus", 1, 1, "focus LIST", [s](CScriptRunner&, const ScriptCommand& c) {
                         CKtListCtrl* list = ListOf(*s, c.args[0]);
                         // The focus is set on the control directly and not through a driver
                         // action, so the test that a person could click there is made here.
                         if (!list->IsWindowVisible() || !list->IsWindowEnabled()) {
                             throw ExpectationFailed("to focus " + QuoteScriptArgument(c.args[0]),
                                                     "the list is hidden or disabled");
                         }
                         list->SetFocus();
                         // Entered by hand for the same reason: no driver action has run that
                         // could have logged it.
                         s->Driver().Log("focus " + QuoteScriptArgument(c.args[0]));
                     }});
}

// A whole list as "row1|row2|...", each row's columns joined by a tab; an
// empty list is "none".
std::string ListText(const CKtListCtrl& list) {
    // An empty list needs a word of its own, because one row with a single empty column already
    // gives an empty text.
    if (list.GetItemCount() == 0) {
        return "none";
    }
    std::string text;
    for (int r = 0; r < list.GetItemCount(); ++r) {
        if (r > 0) {
            text += '|';
        }
        for (int c = 0; c < list.GetColumnCount(); ++c) {
            if (c > 0) {
                text += '\t';
            }
            text += list.GetItemText(r, c);
        }
    }
    return text;
}

// These commands read the state at the moment they run and throw ExpectationFailed when it
// differs; none of them waits for a change. Where an argument has a fixed form, a second function
// checks it without a dialog.
void RegisterExpectations(CScriptRunner& runner, const Session& s) {
    runner.Register(
        {"expect status", 1, 1, "expect status TEXT", [s](CScriptRunner&, const ScriptCommand& c) {
             RequireText("status", c.args[0], s->FrontEnd().GetLastStatus());
         }});
    runner.Register({"expect clipboard", 1, 1, "expect clipboard TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // Compares with what "copy" stored in the session.
                         RequireText("clipboard", c.args[0], s->m_clipboard);
                     }});
    runner.Register({"expect editor", 2, 2, "expect editor GRID TEXT|closed",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // The driver made by GridOf is gone at the end of this statement, so the
                         // reference has to be to the grid control itself and not to something the
                         // driver owns.
                         const CKtGridCtrl& g = GridOf(*s, c.args[0]).Grid();
                         int row = 0, col = 0;
                         // The row and column are filled in by GetEditCell and are used only when
                         // it reports an open editor. Otherwise the word "closed" stands in for
                         // the text, so one comparison covers both cases.
                         const std::string seen = g.GetEditCell(row, col)
                                                      ? g.GetItemEditString(row, col)
                                                      : std::string("closed");
                         RequireText("the editor", c.args[1], seen);
                     }});
    runner.Register({"expect tip", 4, 4, "expect tip GRID ROW COL TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         const CKtGridCtrl& g = GridOf(*s, c.args[0]).Grid();
                         RequireText("the tool tip of cell " + c.args[1] + "," + c.args[2],
                                     c.args[3],
                                     g.GetItemToolTip(ParseNumber(c.args[1], "ROW"),
                                                      ParseNumber(c.args[2], "COL")));
                     }});
    runner.Register({"expect cell", 4, 4, "expect cell GRID ROW COL TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         CGridDriver grid = GridOf(*s, c.args[0]);
                         const int row = ParseNumber(c.args[1], "ROW");
                         const int col = ParseNumber(c.args[2], "COL");
                         const CKtGridCtrl& g = grid.Grid();
                         // Tested before the cell is read, so that a wrong position is reported
                         // with the grid's size and not as a difference in text. In a grid of 5
                         // rows and 3 columns, rows 0 to 5 and columns 1 to 3 pass: row 0 is
                         // allowed, column 0 is not.
                         if (row > g.GetRowCount() || col < 1 || col > g.GetColCount()) {
                             throw ExpectationFailed(
                                 "cell " + c.args[1] + "," + c.args[2],
                                 "a grid of " + std::to_string(g.GetRowCount()) + " rows and " +
                                     std::to_string(g.GetColCount()) + " columns");
                         }
                         RequireText("cell " + c.args[1] + "," + c.args[2], c.args[3],
                                     g.GetItemString(row, col));
                     },
                     [](const ScriptCommand& c) {
                         ParseNumber(c.args[1], "ROW");
                         ParseNumber(c.args[2], "COL");
                     }});
    runner.Register({"expect editable", 4, 4, "expect editable GRID ROW COL yes|no",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         CGridDriver grid = GridOf(*s, c.args[0]);
                         // Parsed into a bool first, so that "no" is a real expectation: the
                         // command fails when the cell turns out to be editable.
                         const bool want = ParseOnOff(c.args[3], "yes", "no");
                         const bool seen = grid.Grid().IsCellEditable(
                             ParseNumber(c.args[1], "ROW"), ParseNumber(c.args[2], "COL"));
                         if (want != seen) {
                             throw ExpectationFailed("cell " + c.args[1] + "," + c.args[2] +
                                                         (want ? " editable" : " not editable"),
                                                     seen ? "editable" : "not editable");
                         }
                     },
                     [](const ScriptCommand& c) {
                         ParseNumber(c.args[1], "ROW");
                         ParseNumber(c.args[2], "COL");
                         ParseOnOff(c.args[3], "yes", "no");
                     }});
    runner.Register({"expect selected", 2, 2, "expect selected GRID ROWS",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         CGridDriver grid = GridOf(*s, c.args[0]);
                         std::vector<int> rows;
                         grid.Grid().GetSelectedRows(rows);
                         // Both sides are lists of numbers put through the same formatter, so the
                         // spelling in the script does not matter: "2-4" and "2,3,4" both stand
                         // for the rows 2, 3 and 4.
                         RequireText("selected rows",
                                     headless::FormatGridRows(ParseRows(c.args[1])),
                                     headless::FormatGridRows(rows));
                     },
                     [](const ScriptCommand& c) { ParseRows(c.args[1]); }});
    runner.Register({"expect rows", 2, 2, "expect rows GRID N",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         CGridDriver grid = GridOf(*s, c.args[0]);
                         // Turned into a number and back before the comparison, so "05" matches a
                         // grid of 5 rows.
                         RequireText("rows", std::to_string(ParseNumber(c.args[1], "N")),
                                     std::to_string(grid.Grid().GetRowCount()));
                     },
                     [](const ScriptCommand& c) { ParseNumber(c.args[1], "N"); }});
    runner.Register(
        {"expect enabled", 2, 2, "expect enabled BUTTON yes|no",
         [s](CScriptRunner&, const ScriptCommand& c) {
             CWnd& button =
                 ControlOf(*s, c.args[0], {WndKind::PushButton, WndKind::CheckBox}, "a button");
             // The state is a word, and every word but "enabled" counts as not enabled. It is kept
             // as text so that the failure can say which state was found.
             const std::string state = headless::CHeadlessDriver::ButtonState(button);
             const bool want = ParseOnOff(c.args[1], "yes", "no");
             if ((state == "enabled") != want) {
                 throw ExpectationFailed(
                     QuoteScriptArgument(c.args[0]) + (want ? " enabled" : " not enabled"), state);
             }
         },
         [](const ScriptCommand& c) { ParseOnOff(c.args[1], "yes", "no"); }});
    runner.Register({"expect text", 2, 2, "expect text CONTROL TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // The kinds listed are those whose window text is what a person reads on
                         // them. Lists and grids are left out, as they have expectations for their
                         // rows and cells.
                         CWnd& control =
                             ControlOf(*s, c.args[0],
                                       {WndKind::Edit, WndKind::DropDownList, WndKind::ComboBox,
                                        WndKind::Static, WndKind::CheckBox, WndKind::PushButton,
                                        WndKind::GroupBox},
                                       "a control");
                         RequireText("text", c.args[1], control.GetWindowText());
                     }});
    runner.Register({"expect checked", 2, 2, "expect checked CONTROL yes|no",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         // The cast holds because only check boxes are searched for.
                         auto& box = static_cast<CCheckBox&>(
                             ControlOf(*s, c.args[0], {WndKind::CheckBox}, "a check box"));
                         const bool want = ParseOnOff(c.args[1], "yes", "no");
                         // Every value but 0 counts as ticked, both here and in the message.
                         if ((box.GetCheck() != 0) != want) {
                             throw ExpectationFailed(QuoteScriptArgument(c.args[0]) +
                                                         (want ? " ticked" : " not ticked"),
                                                     box.GetCheck() ? "ticked" : "not ticked");
                         }
                     },
                     [](const ScriptCommand& c) { ParseOnOff(c.args[1], "yes", "no"); }});
    // The tab shown: the page with that caption is the active one of its sheet.
    runner.Register(
        {"expect page", 1, 1, "expect page NAME", [s](CScriptRunner&, const ScriptCommand& c) {
             // Filled in by the search with the position of the tab on its sheet. A dialog may
             // hold several sheets, so the index means something only together with the sheet
             // returned.
             int index = -1;
             CKtNVTabCtrlSheet* sheet = s->Driver().FindSheetWithTab(c.args[0], &index);
             if (!sheet) {
                 throw ExpectationFailed("a tab " + QuoteScriptArgument(c.args[0]),
                                         "no such tab in the dialog in front");
             }
             if (sheet->GetActiveIndex() != index) {
                 // May be null when the sheet has no active page, which the message then says.
                 const CKtNVTabCtrlPage* shown = sheet->GetActivePage();
                 throw ExpectationFailed("page " + QuoteScriptArgument(c.args[0]) + " shown",
                                         shown
                                             ? "page " + QuoteScriptArgument(shown->GetWindowText())
                                             : std::string("no page"));
             }
         }});
    runner.Register({"expect list", 2, 2, "expect list LIST TEXT|none",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         RequireText("list", c.args[1], ListText(*ListOf(*s, c.args[0])));
                     }});
    runner.Register({"expect item", 4, 4, "expect item LIST ROW COL TEXT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         CKtListCtrl* list = ListOf(*s, c.args[0]);
                         const int row = ParseNumber(c.args[1], "ROW");
                         const int col = ParseNumber(c.args[2], "COL");
                         // Rows are written from 1, so a list of 4 items takes 1 to 4, and item 1
                         // is read as index 0 below. Testing first lets the failure give the
                         // list's length.
                         if (row < 1 || row > list->GetItemCount()) {
                             throw ExpectationFailed(
                                 "item " + c.args[1],
                                 "a list of " + std::to_string(list->GetItemCount()) + " items");
                         }
                         RequireText("item " + c.args[1] + "," + c.args[2], c.args[3],
                                     list->GetItemText(row - 1, col - 1));
                     },
                     [](const ScriptCommand& c) {
                         ParseNumber(c.args[1], "ROW");
                         ParseNumber(c.args[2], "COL");
                     }});
}

// These words are also what a script writes as KIND in "expect help", so changing one breaks
// scripts that use it.
std::string HelpKind(platform::HelpRequest::Kind kind) {
    switch (kind) {
    case platform::HelpRequest::Kind::Context:
        return "context";
    case platform::HelpRequest::Kind::Topic:
        return "topic";
    case platform::HelpRequest::Kind::Quit:
        return "quit";
    }
    return "?";
}

void RegisterDumps(CScriptRunner& runner, const Session& s) {
    runner.Register(
        {"dump grid", 1, 1, "dump grid GRID",
         [s](CScriptRunner& r, const ScriptCommand& c) { r.Say(GridOf(*s, c.args[0]).Dump()); }});
    runner.Register({"expect help", 2, 2, "expect help KIND NUMBER",
                     [](CScriptRunner&, const ScriptCommand& c) {
                         // The log belongs to the platform layer and not to the session, and only
                         // its last entry is compared; earlier requests can be seen with "dump
                         // log".
                         const auto& log = platform::HeadlessHelp().Log();
                         const std::string seen = log.empty()
                                                      ? std::string("no help request")
                                                      : HelpKind(log.back().kind) + " " +
                                                            std::to_string(log.back().value);
                         // The number is compared as text, so it must be written without leading
                         // zeros: "context 07" does not match a request with value 7.
                         RequireText("the last help request", c.args[0] + " " + c.args[1], seen);
                     }});
    // Writes the front end's lines first and all help requests after them, so the output does not
    // show how the two were interleaved.
    runner.Register({"dump log", 0, 0, "dump log", [s](CScriptRunner& r, const ScriptCommand&) {
                         for (const std::string& line : s->FrontEnd().Transcript()) {
                             r.Say(line);
                         }
                         for (const auto& help : platform::HeadlessHelp().Log()) {
                             r.Say("help " + HelpKind(help.kind) + " " +
                                   std::to_string(help.value) + " " +
                                   QuoteScriptArgument(help.file));
                         }
                     }});
}

// Shared by the commands that move or measure the window. Having no dialog is a failed
// expectation, not a script error, since it depends on what the script did before.
CKTDialog& DialogInFront(CSessionContext& s) {
    CKTDialog* dlg = s.Driver().ActiveDialog();
    if (!dlg) {
        throw ExpectationFailed("a dialog in front", "none is shown");
    }
    return *dlg;
}

// Checks every argument, so it fits only commands whose arguments are all numbers. Unlike
// ParseNumber it accepts negatives, which screen positions left of or above the origin need.
void CheckNumbers(const ScriptCommand& c) {
    for (const std::string& arg : c.args) {
        int value = 0;
        auto [ptr, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), value);
        if (arg.empty() || ec != std::errc() || ptr != arg.data() + arg.size()) {
            throw ScriptError("\"" + arg + "\" is no number");
        }
    }
}

// Ignores the parser's result and gives 0 for a text it cannot read, so it relies on CheckNumbers
// having accepted the argument. A new command that uses it should register that check as well.
int Number(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Writes left, top, width and height, not the right and bottom edges: a rectangle from 10,20 to
// 110,70 reads "10 20 100 50". The "move" and "expect window" commands use the same order.
std::string RectText(const CRect& r) {
    return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.Width()) +
           " " + std::to_string(r.Height());
}

// Where windows are: the desktop's work area, a person moving the window in
// front, and where it is.
void RegisterWindowPlacement(CScriptRunner& runner, const Session& s) {
    runner.Register(
        {"desktop", 4, 4, "desktop LEFT TOP RIGHT BOTTOM",
         [](CScriptRunner&, const ScriptCommand& c) {
             // The four numbers are edges here and go in as they are, unlike those of "move",
             // whose last two are a size.
             platform::HeadlessDesktop().SetWorkArea(
                 {Number(c.args[0]), Number(c.args[1]), Number(c.args[2]), Number(c.args[3])});
         },
         CheckNumbers});
    runner.Register(
        {"move", 4, 4, "move LEFT TOP WIDTH HEIGHT",
         [s](CScriptRunner& r, const ScriptCommand& c) {
             CKTDialog& dlg = DialogInFront(*s);
             const int left = Number(c.args[0]);
             const int top = Number(c.args[1]);
             // Turns the size into edges: "move 10 20 100 50" gives the rectangle 10, 20, 110, 70.
             dlg.MoveWindow({left, top, left + Number(c.args[2]), top + Number(c.args[3])});
             // Read back from the window and not repeated from the arguments, so the transcript
             // shows where it really ended up.
             r.Say("window at " + RectText(dlg.GetWindowRect()));
         },
         CheckNumbers});
    runner.Register({"expect window", 4, 4, "expect window LEFT TOP WIDTH HEIGHT",
                     [s](CScriptRunner&, const ScriptCommand& c) {
                         const CKTDialog& dlg = DialogInFront(*s);
                         // Joined from the words as written and compared as text with RectText, so
                         // "010" does not match a left edge of 10.
                         const std::string want =
                             c.args[0] + " " + c.args[1] + " " + c.args[2] + " " + c.args[3];
                         const std::string seen = RectText(dlg.GetWindowRect());
                         if (want != seen) {
                             throw ExpectationFailed("window at " + want, seen);
                         }
                     },
                     CheckNumbers});
}

// The dialog library's sample dialog, to try the language on.
void RegisterSampleDialog(CScriptRunner& runner, const Session& s) {
    runner.Register({"sample", 0, 1, "sample [modeless]",
                     [s](CScriptRunner& r, const ScriptCommand& c) {
                         // The check may not be set. When it is, it runs before the dialog opens,
                         // so a box left over from earlier is not mistaken for one the new dialog
                         // showed.
                         if (s->m_requireMessagesExpected) {
                             s->m_requireMessagesExpected("a new dialog opens");
                         }
                         if (!c.args.empty()) {
                             // Only one modeless sample can be open at a time; a second request is
                             // an error in the script.
                             if (headless::CSampleDialog::Open()) {
                                 throw ScriptError("a modeless sample dialog is open already");
                             }
                             s->m_lastResult =
                                 headless::CSampleDialog::CreateModeless() ? "dialog" : "null";
                         } else {
                             headless::CSampleDialog dialog;
                             // Returns only when the dialog has closed, so the "result" line of a
                             // modal sample comes after everything that happened in it.
                             const int result = dialog.DoModal();
                             s->m_lastResult = std::to_string(result);
                             // Has to follow DoModal directly. When it throws, the result is
                             // already stored in the session but the "result" line is not written.
                             s->RethrowModalFailure();
                         }
                         r.Say("result " + s->m_lastResult);
                     },
                     [](const ScriptCommand& c) {
                         if (!c.args.empty() && c.args[0] != "modeless") {
                             throw ScriptError("usage: sample [modeless]");
                         }
                     }});
}

} // namespace

// All groups get the same session, which is how text stored by "copy" in one reaches "expect
// clipboard" in another. Nothing here needs an open dialog: the handlers look for one when they
// run.
void RegisterDialogCommands(CScriptRunner& runner, const Session& session) {
    RegisterUserActions(runner, session);
    RegisterGridActions(runner, session);
    RegisterListActions(runner, session);
    RegisterExpectations(runner, session);
    RegisterDumps(runner, session);
    RegisterWindowPlacement(runner, session);
    RegisterSampleDialog(runner, session);
}

} // namespace script
