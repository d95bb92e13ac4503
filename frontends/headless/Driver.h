#pragma once
// CHeadlessDriver: acts as a person on the dialog in front (the open dialog
// highest in the window order that is shown). Controls are named as a person
// sees them: by control ID, by their caption without the & mark (buttons,
// check boxes), by the label before them, by the group box around them, by a
// list's column heading, or by the caption of the page that holds them. An
// action a person could not do (a hidden or disabled control, an item that is
// not offered) fails with the reason and changes nothing. Each action is
// logged in the front end's transcript.
//
// Grids have their own hands (GridDriver.h); FindGrid and LogSink give them
// the grid a person means and the transcript.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessFrontEnd.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/ListCtrl.h"
#include "suite/dialoglib/TabCtrl.h"

class CKtGridCtrl;

namespace headless {

class CHeadlessDriver {
public:
    explicit CHeadlessDriver(CHeadlessFrontEnd& frontEnd) : m_frontEnd(frontEnd) {}

    CHeadlessFrontEnd& FrontEnd() { return m_frontEnd; }
    // The dialog a person is looking at; null when none is shown.
    CKTDialog* ActiveDialog() const;

    // Buttons, edits, boxes.
    CUserActionResult Press(const std::string& button);
    CUserActionResult Type(const std::string& control, const std::string& text);
    CUserActionResult Choose(const std::string& control, const std::string& text);
    CUserActionResult Tick(const std::string& control, bool on);
    // Clicks the tab or sub-tab with that caption. A sub-tab inside a page
    // not shown is reached by clicking the outer tabs first. A page that
    // refuses to be left stays shown; that is logged and is no failure.
    CUserActionResult SwitchTab(const std::string& caption);
    // The window's close box, and the Escape and Enter keys.
    CUserActionResult CloseWindow();
    CUserActionResult Escape();
    CUserActionResult Enter();

    // Lists (rows count from 0).
    CUserActionResult ListClick(const std::string& list, int row, UINT keyFlags = 0);
    CUserActionResult ListDoubleClick(const std::string& list, int row);
    // A click on the first, then Ctrl-clicks on the others.
    CUserActionResult ListSelect(const std::string& list, const std::vector<int>& rows);
    CUserActionResult ListClickHeader(const std::string& list, int column);

    // Message boxes.
    void Answer(platform::MbResult answer) { m_frontEnd.QueueAnswer(answer); }

    // Looking things up as a person would (null when nothing matches; the
    // reason is in *why when given). A shown match wins over a hidden one.
    CWnd* FindControl(const std::string& name, std::initializer_list<WndKind> kinds,
                      std::string* why = nullptr) const;
    CKtGridCtrl* FindGrid(const std::string& name, std::string* why = nullptr) const;
    CKtNVTabCtrlSheet* FindSheetWithTab(const std::string& caption, int* index) const;
    // What a button shows: "enabled", "disabled" or "hidden".
    static std::string ButtonState(const CWnd& button);
    // Each button of the dialog in front with its state, one per line.
    std::string DescribeButtons() const;
    // What a control shows as its value: an edit's or box's text, a check
    // box's "on" or "off", a list's selected rows ("0,2"), a sheet's tab.
    static std::string ControlValue(const CWnd& wnd);
    // Everything a person sees on the dialog in front, one control per line,
    // indented by nesting: kind, ID, text, state and value. Pages not shown
    // and hidden controls are left out.
    std::string DumpDialog() const;

    void Log(const std::string& line) { m_frontEnd.Log(line); }
    std::function<void(const std::string&)> LogSink() {
        return [this](const std::string& line) { Log(line); };
    }

private:
    CUserActionResult Done(const std::string& what, CUserActionResult result);

    CHeadlessFrontEnd& m_frontEnd;
};

// Every window below root, depth first in child order; a tab sheet's pages
// come in tab order (including pages not shown).
void ForEachDescendant(CWnd& root, const std::function<void(CWnd&)>& visit);

} // namespace headless
