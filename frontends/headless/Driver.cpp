/*
 * Drives the topmost shown dialog the way a person would, finding controls by the text around them
 * or by their numeric ID, acting on them and logging each action. An action looks its control up
 * afresh through FindControl or FindSheetWithTab, both of which walk the window tree with
 * ForEachDescendant, so no window pointer is kept between calls. A visible match is preferred, but
 * a hidden one is still returned, and the action on it then decides the outcome. Failures come
 * back as a CUserActionResult with a reason, mostly by way of Done, which logs them too. The dump
 * functions read the same tree and turn it into text.
 */
#include "frontends/headless/Driver.h"

#include <algorithm>
#include <charconv>

#include "components/grid/GridCtrl.h"

namespace headless {

namespace {

// Accepts only a string that is a number from end to end: "12a", "-3", " 12" and a value too large
// for UINT all fail. `value` may have been changed by a failed call, as "12a" stores 12, so read
// it only after true.
bool IsNumber(const std::string& text, UINT& value) {
    if (text.empty()) {
        return false;
    }
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// "Default &units: " -> "Default units"
std::string LabelText(const std::string& text) {
    std::string s = StripMnemonic(text);
    // Spaces and colons are taken off in any mix, so "Units : " also ends as "Units". A label of
    // nothing else becomes the empty string.
    while (!s.empty() && (s.back() == ' ' || s.back() == ':')) {
        s.pop_back();
    }
    size_t start = s.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : s.substr(start);
}

// Touching edges count as inside, so a rectangle contains itself.
bool Contains(const CRect& outer, const CRect& inner) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

bool KindIn(WndKind kind, std::initializer_list<WndKind> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The page caption that holds wnd (the nearest page above it).
const CKtNVTabCtrlPage* PageOf(const CWnd& wnd) {
    for (const CWnd* w = wnd.GetParent(); w; w = w->GetParent()) {
        if (const auto* page = dynamic_cast<const CKtNVTabCtrlPage*>(w)) {
            return page;
        }
    }
    return nullptr;
}

// How a person may call a control, best first.
std::vector<std::string> NamesOf(CWnd& wnd) {
    // The position in this list is the rule number FindControl compares by, so the order of the
    // pushes decides which name wins. Entries that do not apply are left out, not left blank: an
    // edit after the static "Width:", in the group box "Size" on the page "Rules", yields "Width",
    // "Size", "Rules", while a button's own caption comes first.
    std::vector<std::string> names;
    WndKind kind = wnd.GetKind();
    if (kind == WndKind::PushButton || kind == WndKind::CheckBox) {
        names.push_back(LabelText(wnd.GetWindowText()));
    }
    CWnd* parent = wnd.GetParent();
    if (parent) {
        const auto& siblings = parent->GetChildren();
        auto self = std::find(siblings.begin(), siblings.end(), &wnd);
        // The label is the sibling just before the control in child order, not the nearest on
        // screen. The first child has none, and self - 1 would step outside the vector there.
        if (self != siblings.begin() && self != siblings.end()) {
            CWnd* before = *(self - 1);
            if (before->GetKind() == WndKind::Static) {
                names.push_back(LabelText(before->GetWindowText()));
            }
        }
        // A group box is a sibling of the controls it frames, not their parent, so membership is
        // read from the rectangles.
        for (CWnd* sibling : siblings) {
            if (sibling->GetKind() == WndKind::GroupBox &&
                Contains(sibling->GetWindowRect(), wnd.GetWindowRect())) {
                names.push_back(LabelText(sibling->GetWindowText()));
            }
        }
    }
    if (auto* list = dynamic_cast<CKtListCtrl*>(&wnd)) {
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            names.push_back(LabelText(list->GetColumnHeading(c)));
        }
    }
    if (const CKtNVTabCtrlPage* page = PageOf(wnd)) {
        names.push_back(LabelText(page->GetTitle()));
    }
    return names;
}

} // namespace

// Visits parents before their children, and siblings in order. A child's own children are read
// after its visit, so windows the visit creates below it are still reached; the visit must
// therefore not destroy the window it is given or those still waiting in the copy.
void ForEachDescendant(CWnd& root, const std::function<void(CWnd&)>& visit) {
    // Copy: a visit must not be upset by windows it creates.
    std::vector<CWnd*> children = root.GetChildren();
    if (auto* sheet = dynamic_cast<CKtNVTabCtrlSheet*>(&root)) {
        // Pages not created yet are not windows; created ones are children.
        children.clear();
        for (int i = 0; i < sheet->GetPageCount(); ++i) {
            if (sheet->GetPage(i)->IsWindow()) {
                children.push_back(sheet->GetPage(i));
            }
        }
    }
    for (CWnd* child : children) {
        visit(*child);
        ForEachDescendant(*child, visit);
    }
}

// The shown dialog with the highest z-order, which is the one a person could reach when dialogs
// are stacked. Null when none is shown; callers check for that.
CKTDialog* CHeadlessDriver::ActiveDialog() const {
    CKTDialog* best = nullptr;
    for (CKTDialog* dlg : CKTDialog::GetOpenDialogs()) {
        if (dlg->IsWindow() && dlg->GetShowState() &&
            (!best || dlg->GetZOrder() > best->GetZOrder())) {
            best = dlg;
        }
    }
    return best;
}

CWnd* CHeadlessDriver::FindControl(const std::string& name, std::initializer_list<WndKind> kinds,
                                   std::string* why) const {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        if (why) {
            *why = "no dialog is shown";
        }
        return nullptr;
    }
    UINT id = 0;
    // A name made of digits is taken as a control ID only and is not compared with captions.
    bool byId = IsNumber(name, id);
    std::string wanted = LabelText(name);
    CWnd* hidden = nullptr;
    CWnd* shown = nullptr;
    // Each naming rule in turn over the whole dialog, so that a caption beats
    // a page name that happens to be the same.
    for (size_t rule = 0; rule < 8 && !shown; ++rule) {
        ForEachDescendant(*dlg, [&](CWnd& wnd) {
            // The walk cannot be cut short, so once a visible match is found the remaining visits
            // return at once.
            if (shown || !KindIn(wnd.GetKind(), kinds)) {
                return;
            }
            bool match = false;
            if (byId) {
                match = rule == 0 && wnd.GetDlgCtrlID() == id;
            } else {
                auto names = NamesOf(wnd);
                match = rule < names.size() && names[rule] == wanted;
            }
            if (!match) {
                return;
            }
            if (wnd.IsWindowVisible()) {
                shown = &wnd;
            } else if (!hidden) {
                hidden = &wnd;
            }
        });
        // An ID does not depend on the rule, so one walk settles it. If two pages use the same ID,
        // the visible control still wins over the hidden one.
        if (byId) {
            break;
        }
    }
    if (shown) {
        return shown;
    }
    if (hidden) {
        return hidden; // the action then fails as the person could not reach it
    }
    if (why) {
        *why = "no control " + Quote(name) + " in " + DescribeWnd(*dlg);
    }
    return nullptr;
}

CKtGridCtrl* CHeadlessDriver::FindGrid(const std::string& name, std::string* why) const {
    return dynamic_cast<CKtGridCtrl*>(FindControl(name, {WndKind::GridCtrl}, why));
}

// Logs the outcome and hands the result back unchanged, so an action can end with a single return.
// The action itself has already run when its result is passed in, so its line follows anything
// logged while it ran.
CUserActionResult CHeadlessDriver::Done(const std::string& what, CUserActionResult result) {
    Log(what + (result ? "" : " failed: " + result.error));
    return result;
}

CUserActionResult CHeadlessDriver::Press(const std::string& button) {
    std::string why;
    auto* b = dynamic_cast<CButton*>(FindControl(button, {WndKind::PushButton}, &why));
    if (!b) {
        return Done("press " + Quote(button), CUserActionResult::Fail(why));
    }
    return Done("press " + DescribeWnd(*b), b->Click());
}

// Text goes into an edit as typing, but into a combo box through Choose. A drop-down list is not
// among the kinds looked for, so it is reached only through CHeadlessDriver::Choose.
CUserActionResult CHeadlessDriver::Type(const std::string& control, const std::string& text) {
    std::string why;
    CWnd* w = FindControl(control, {WndKind::Edit, WndKind::ComboBox}, &why);
    std::string what = "type " + Quote(text) + " into ";
    if (!w) {
        return Done(what + Quote(control), CUserActionResult::Fail(why));
    }
    if (auto* edit = dynamic_cast<CEdit*>(w)) {
        return Done(what + DescribeWnd(*w), edit->TypeText(text));
    }
    // FindControl returns only the two kinds asked for, so what is not an edit here is a combo
    // box.
    return Done(what + DescribeWnd(*w), static_cast<CComboBox*>(w)->Choose(text));
}

CUserActionResult CHeadlessDriver::Choose(const std::string& control, const std::string& text) {
    std::string why;
    auto* box = dynamic_cast<CComboBox*>(
        FindControl(control, {WndKind::DropDownList, WndKind::ComboBox}, &why));
    std::string what = "pick " + Quote(text) + " in ";
    if (!box) {
        return Done(what + Quote(control), CUserActionResult::Fail(why));
    }
    return Done(what + DescribeWnd(*box), box->Choose(text));
}

CUserActionResult CHeadlessDriver::Tick(const std::string& control, bool on) {
    std::string why;
    auto* box = dynamic_cast<CCheckBox*>(FindControl(control, {WndKind::CheckBox}, &why));
    std::string what = std::string("tick ") + (on ? "on " : "off ");
    if (!box) {
        return Done(what + Quote(control), CUserActionResult::Fail(why));
    }
    return Done(what + DescribeWnd(*box), box->Tick(on));
}

// The first visible sheet with the caption wins, else the first hidden one. Outer sheets are
// visited before those on their pages, so an outer tab takes precedence over an inner one of the
// same name. `index` gets -1 when no sheet matches, but is left alone when no dialog is shown.
CKtNVTabCtrlSheet* CHeadlessDriver::FindSheetWithTab(const std::string& caption, int* index) const {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        return nullptr;
    }
    CKtNVTabCtrlSheet* found = nullptr;
    CKtNVTabCtrlSheet* foundHidden = nullptr;
    int foundIndex = -1, hiddenIndex = -1;
    ForEachDescendant(*dlg, [&](CWnd& wnd) {
        auto* sheet = dynamic_cast<CKtNVTabCtrlSheet*>(&wnd);
        if (!sheet || found) {
            return;
        }
        int i = sheet->FindTab(caption);
        if (i < 0) {
            return;
        }
        if (sheet->IsWindowVisible()) {
            found = sheet;
            foundIndex = i;
        } else if (!foundHidden) {
            foundHidden = sheet;
            hiddenIndex = i;
        }
    });
    if (!found) {
        found = foundHidden;
        foundIndex = hiddenIndex;
    }
    if (index) {
        *index = foundIndex;
    }
    return found;
}

CUserActionResult CHeadlessDriver::SwitchTab(const std::string& caption) {
    std::string what = "page " + Quote(caption);
    int index = -1;
    CKtNVTabCtrlSheet* sheet = FindSheetWithTab(caption, &index);
    if (!sheet) {
        return Done(what, CUserActionResult::Fail("no tab " + Quote(caption)));
    }
    // The outer tabs a person would click first, outermost first.
    std::vector<std::pair<CKtNVTabCtrlSheet*, int>> clicks;
    // Walking up from the sheet and inserting at the front puts the outermost tab first. For the
    // tab "B" on a sheet inside page "A", the clicks are "A" on the outer sheet, then "B" on the
    // inner one.
    for (CWnd* w = sheet; w; w = w->GetParent()) {
        if (auto* page = dynamic_cast<CKtNVTabCtrlPage*>(w); page && page->GetSheet()) {
            clicks.insert(clicks.begin(), {page->GetSheet(), page->GetSheet()->GetPageIndex(page)});
        }
    }
    clicks.emplace_back(sheet, index);
    Log(what);
    for (auto [s, i] : clicks) {
        // Tabs already in front are not clicked, so asking for the current page only logs.
        if (s->GetActiveIndex() == i) {
            continue;
        }
        std::string leaving = s->GetTabText(s->GetActiveIndex());
        if (auto r = s->ClickTab(i); !r) {
            return Done(what, r);
        }
        // The click went through but the sheet kept its page. That is logged as an outcome and not
        // returned as a failure, and the inner tabs are not clicked because their page never came
        // up.
        if (s->GetActiveIndex() != i) {
            Log("page " + Quote(leaving) + " stays");
            return {};
        }
    }
    return {};
}

CUserActionResult CHeadlessDriver::CloseWindow() {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        return Done("close", CUserActionResult::Fail("no dialog is shown"));
    }
    // Logged before the message is sent, since the dialog may be gone afterwards and must not be
    // described then. Success means only that the message was sent, not that the dialog closed.
    Log("close " + DescribeWnd(*dlg));
    dlg->SendMessage(WM_CLOSE);
    return {};
}

CUserActionResult CHeadlessDriver::Escape() {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        return Done("escape", CUserActionResult::Fail("no dialog is shown"));
    }
    Log("escape in " + DescribeWnd(*dlg));
    // The same command a click on a Cancel button sends: the notification code in the high word,
    // IDCANCEL in the low word. It does not need such a button to exist.
    dlg->SendMessage(WM_COMMAND, (WPARAM(BN_CLICKED) << 16) | IDCANCEL, 0);
    return {};
}

CUserActionResult CHeadlessDriver::Enter() {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        return Done("enter", CUserActionResult::Fail("no dialog is shown"));
    }
    // Enter presses the button the focused search field names, else the
    // default button that is shown.
    CButton* target = dlg->GetEnterButton();
    if (!target) {
        return Done("enter", CUserActionResult::Fail("no default button is shown"));
    }
    // Built in a statement of its own, so the button is described before the key is handled; the
    // arguments of one call have no fixed order.
    const std::string what = "enter on " + DescribeWnd(*target);
    return Done(what, dlg->UserEnter());
}

CUserActionResult CHeadlessDriver::ListClick(const std::string& list, int row, UINT keyFlags) {
    std::string why;
    auto* l = dynamic_cast<CKtListCtrl*>(FindControl(list, {WndKind::ListCtrl}, &why));
    // The held keys become part of the log text: row 3 with MK_CONTROL reads "click row 3 ctrl in
    // " and then the list.
    std::string what = "click row " + std::to_string(row) +
                       ((keyFlags & MK_CONTROL) ? " ctrl" : "") +
                       ((keyFlags & MK_SHIFT) ? " shift" : "") +
                       ((keyFlags & MK_RBUTTON) ? " right" : "") + " in ";
    if (!l) {
        return Done(what + Quote(list), CUserActionResult::Fail(why));
    }
    return Done(what + DescribeWnd(*l), l->Click(row, keyFlags));
}

CUserActionResult CHeadlessDriver::ListDoubleClick(const std::string& list, int row) {
    std::string why;
    auto* l = dynamic_cast<CKtListCtrl*>(FindControl(list, {WndKind::ListCtrl}, &why));
    std::string what = "double-click row " + std::to_string(row) + " in ";
    if (!l) {
        return Done(what + Quote(list), CUserActionResult::Fail(why));
    }
    return Done(what + DescribeWnd(*l), l->DoubleClick(row));
}

CUserActionResult CHeadlessDriver::ListSelect(const std::string& list,
                                              const std::vector<int>& rows) {
    std::string why;
    auto* l = dynamic_cast<CKtListCtrl*>(FindControl(list, {WndKind::ListCtrl}, &why));
    if (!l) {
        return Done("select in " + Quote(list), CUserActionResult::Fail(why));
    }
    // All rows are checked before the first click, so a bad row leaves the selection as it was.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] < 0 || rows[i] >= l->GetItemCount()) {
            return Done("select in " + DescribeWnd(*l),
                        CUserActionResult::Fail("no row " + std::to_string(rows[i])));
        }
    }
    // With no rows wanted, a click on row -1 stands for a click on no item.
    if (rows.empty()) {
        return Done("select in " + DescribeWnd(*l), l->Click(-1));
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // The first click is plain, to start a new selection, and the rest hold Ctrl to add to it:
        // rows 2 and 5 become "click row 2", then "click row 5 ctrl". ListClick logs each one, and
        // a failing click ends the loop with the earlier clicks kept.
        if (auto r = ListClick(list, rows[i], i == 0 ? 0 : MK_CONTROL); !r) {
            return r;
        }
    }
    return {};
}

CUserActionResult CHeadlessDriver::ListClickHeader(const std::string& list, int column) {
    std::string why;
    auto* l = dynamic_cast<CKtListCtrl*>(FindControl(list, {WndKind::ListCtrl}, &why));
    std::string what = "click heading " + std::to_string(column) + " in ";
    if (!l) {
        return Done(what + Quote(list), CUserActionResult::Fail(why));
    }
    return Done(what + DescribeWnd(*l), l->ClickHeader(column));
}

// Visibility is tested first, so a button that is both hidden and disabled reads "hidden".
std::string CHeadlessDriver::ButtonState(const CWnd& button) {
    if (!button.IsWindowVisible()) {
        return "hidden";
    }
    return button.IsWindowEnabled() ? "enabled" : "disabled";
}

// A list gives its selected row numbers, such as "2,5", or an empty string when none is selected;
// kinds without a case of their own give their window text.
std::string CHeadlessDriver::ControlValue(const CWnd& wnd) {
    if (const auto* box = dynamic_cast<const CCheckBox*>(&wnd)) {
        return box->GetCheck() ? "on" : "off";
    }
    if (const auto* list = dynamic_cast<const CKtListCtrl*>(&wnd)) {
        std::string rows;
        for (int row : list->GetSelectedItems()) {
            rows += (rows.empty() ? "" : ",") + std::to_string(row);
        }
        return rows;
    }
    if (const auto* sheet = dynamic_cast<const CKtNVTabCtrlSheet*>(&wnd)) {
        return sheet->GetTabText(sheet->GetActiveIndex());
    }
    return wnd.GetWindowText();
}

namespace {

void DumpWindow(CWnd& wnd, int depth, std::string& out) {
    // Returning here drops the whole subtree, so testing each window's own show state is enough:
    // its ancestors have already passed.
    if (!wnd.GetShowState() || wnd.GetKind() == WndKind::Placeholder) {
        return;
    }
    std::string line(depth * 2, ' ');
    line += DescribeWnd(wnd);
    if (!wnd.IsWindowEnabled()) {
        line += " disabled";
    }
    switch (wnd.GetKind()) {
    case WndKind::CheckBox:
    case WndKind::TabSheet:
        line += " = " + Quote(CHeadlessDriver::ControlValue(wnd));
        break;
    case WndKind::Edit:
        if (static_cast<CEdit&>(wnd).IsReadOnly()) {
            line += " readonly";
        }
        break;
    default:
        break;
    }
    out += line + "\n";
    if (auto* list = dynamic_cast<CKtListCtrl*>(&wnd)) {
        for (int r = 0; r < list->GetItemCount(); ++r) {
            std::string row(depth * 2 + 2, ' ');
            row += std::to_string(r) + (list->IsItemSelected(r) ? "*" : "");
            // A list without columns still prints one text per row. A selected row 3 with two
            // columns reads "3*", a tab, the first text, a tab and the second.
            for (int c = 0; c < std::max(1, list->GetColumnCount()); ++c) {
                row += "\t" + list->GetItemText(r, c);
            }
            out += row + "\n";
        }
        return;
    }
    if (auto* sheet = dynamic_cast<CKtNVTabCtrlSheet*>(&wnd)) {
        // Only the page in front is dumped, as the others cannot be seen; a page that is not yet a
        // window has nothing to print.
        if (CKtNVTabCtrlPage* page = sheet->GetActivePage(); page && page->IsWindow()) {
            DumpWindow(*page, depth + 1, out);
        }
        return;
    }
    for (CWnd* child : std::vector<CWnd*>(wnd.GetChildren())) {
        DumpWindow(*child, depth + 1, out);
    }
}

} // namespace

std::string CHeadlessDriver::DumpDialog() const {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        return {};
    }
    std::string out;
    DumpWindow(*dlg, 0, out);
    return out;
}

std::string CHeadlessDriver::DescribeButtons() const {
    CKTDialog* dlg = ActiveDialog();
    if (!dlg) {
        return {};
    }
    std::string out;
    // Unlike DumpDialog, this also lists hidden buttons, including those on created pages that are
    // not in front, which is why ButtonState follows each name.
    ForEachDescendant(*dlg, [&](CWnd& wnd) {
        if (wnd.GetKind() == WndKind::PushButton) {
            out += DescribeWnd(wnd) + " " + ButtonState(wnd) + "\n";
        }
    });
    return out;
}

} // namespace headless
