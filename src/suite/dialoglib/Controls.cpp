/*
 * Implements the user actions and the state changes behind the simple controls. Creation goes
 * through one shared helper, except for the placeholder. Click, Tick, TypeText and Choose follow
 * the same path: check that the control can be used, give it the focus, change its state, then let
 * the parent know. Moving the focus runs handlers that may destroy the control, so these actions
 * keep the window handle and look it up again before they touch a member. The setters called by
 * the program announce a change but send no click or selection message.
 */
#include "suite/dialoglib/Controls.h"

#include <algorithm>
#include <cctype>

#include "suite/stringex/StringEx.h"

namespace {

// Compares byte by byte. The size test comes first because std::equal reads as many bytes from b
// as a has, and the casts keep tolower from getting a negative value.
bool EqualNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Cuts at the limit without splitting a UTF-8 sequence.
std::string CutAt(const std::string& text, size_t limit) {
    // A text exactly as long as the limit also returns here, so text[end] below is a valid index.
    if (limit == 0 || text.size() <= limit) {
        return text;
    }
    size_t end = limit;
    // Continuation bytes have the form 10xxxxxx, so this steps back to the start of a character.
    // With "aé" (61 C3 A9) and a limit of 2, text[2] is A9, end drops to 1 where C3 is a lead
    // byte, and the result is "a".
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

// Reports the first obstacle only, testing existence before visibility and visibility before the
// enabled state, as in "button 12 is hidden".
CUserActionResult CheckUsable(const CWnd& wnd, const char* what) {
    std::string name = std::string(what) + " " + std::to_string(wnd.GetDlgCtrlID());
    if (!wnd.IsWindow()) {
        return CUserActionResult::Fail(name + " does not exist");
    }
    if (!wnd.IsWindowVisible()) {
        return CUserActionResult::Fail(name + " is hidden");
    }
    if (!wnd.IsWindowEnabled()) {
        return CUserActionResult::Fail(name + " is disabled");
    }
    return {};
}

// Every control is created enabled, as any child is, takes its caption when
// it has one, and is then disabled when its style asks for it.
bool CreateControl(CWnd& wnd, UINT nID, CWnd* pParent, const CRect& rect, DWORD style,
                   const std::string* caption = nullptr) {
    if (!wnd.CreateChild(nID, pParent, rect, style & ~WS_DISABLED)) {
        return false;
    }
    if (caption) {
        wnd.SetWindowText(*caption);
    }
    if (style & WS_DISABLED) {
        wnd.EnableWindow(false);
    }
    return true;
}

} // namespace

// Reads each "&&" as a pair, so "Save && &Exit" becomes "Save & Exit". A single "&" at the very
// end is dropped too.
std::string StripMnemonic(const std::string& caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') {
                out += '&';
                ++i;
            }
            continue;
        }
        out += caption[i];
    }
    return out;
}

// Push button.

bool CButton::Create(const std::string& caption, UINT nID, CWnd* pParent, const CRect& rect,
                     DWORD style) {
    return CreateControl(*this, nID, pParent, rect, style, &caption);
}

void CButton::SetIcon(UINT iconId, int cx, int cy) {
    m_icon = iconId;
    m_iconCx = cx;
    m_iconCy = cy;
    Changed(WndChange::Icon);
}

// ModifyStyle takes the bits to remove and then the bits to add, so one of the two is zero here.
void CButton::SetDefault(bool isDefault) {
    ModifyStyle(isDefault ? 0 : BS_DEFPUSHBUTTON, isDefault ? BS_DEFPUSHBUTTON : 0);
}

CUserActionResult CButton::Click() {
    if (auto usable = CheckUsable(*this, "button"); !usable) {
        return usable;
    }
    // Copied before the focus moves, since a focus handler may destroy the button and the object
    // with it. In that case the click still counts as done, but BN_CLICKED is not sent.
    HWND self = GetSafeHwnd();
    SetFocus();
    if (FromHandle(self)) {
        NotifyParent(BN_CLICKED);
    }
    return {};
}

CUserActionResult CButton::PressByKey() {
    if (auto usable = CheckUsable(*this, "button"); !usable) {
        return usable;
    }
    NotifyParent(BN_CLICKED);
    return {};
}

// Check box.

bool CCheckBox::Create(const std::string& caption, UINT nID, CWnd* pParent, const CRect& rect,
                       DWORD style) {
    return CreateControl(*this, nID, pParent, rect, style, &caption);
}

// Any nonzero value checks the box. The parent is not notified from here; Tick does that.
void CCheckBox::SetCheck(int check) {
    bool on = check != 0;
    if (on == m_checked) {
        return;
    }
    m_checked = on;
    Changed(WndChange::Selection);
}

CUserActionResult CCheckBox::Tick(bool on) {
    if (auto usable = CheckUsable(*this, "check box"); !usable) {
        return usable;
    }
    HWND self = GetSafeHwnd();
    SetFocus();
    // The handle is tested before m_checked because the object may be gone. The state is compared
    // only after the focus moved, as a focus handler may have changed it.
    if (!FromHandle(self) || on == m_checked) {
        return {};
    }
    // The state changes before the notification, so the parent's handler reads the new value from
    // GetCheck.
    SetCheck(on ? 1 : 0);
    NotifyParent(BN_CLICKED);
    return {};
}

// Edit.

bool CEdit::Create(UINT nID, CWnd* pParent, const CRect& rect, DWORD style) {
    return CreateControl(*this, nID, pParent, rect, style);
}

void CEdit::SetReadOnly(bool readOnly) {
    ModifyStyle(readOnly ? 0 : ES_READONLY, readOnly ? ES_READONLY : 0);
}

// Text already in the edit stays as it is; the limit takes effect at the next TypeText.
void CEdit::SetLimitText(size_t limit) {
    m_limit = limit;
    Changed(WndChange::Style);
}

CUserActionResult CEdit::TypeText(const std::string& text) {
    if (auto usable = CheckUsable(*this, "edit"); !usable) {
        return usable;
    }
    if (IsReadOnly()) {
        return CUserActionResult::Fail("edit " + std::to_string(GetDlgCtrlID()) + " is read-only");
    }
    HWND self = GetSafeHwnd();
    SetFocus();
    if (!FromHandle(self)) {
        return CUserActionResult::Fail("edit went away when it took the focus");
    }
    // Set before the text, because the text change sends EN_CHANGE and a handler asking GetModify
    // must already see true.
    m_modified = true;
    SetWindowText(CutAt(text, m_limit));
    return {};
}

// Drop-down list and combo box.

bool CComboBox::Create(UINT nID, CWnd* pParent, const CRect& rect, DWORD style) {
    return CreateControl(*this, nID, pParent, rect, style);
}

int CComboBox::AddString(const std::string& text) {
    if (!(GetStyle() & CBS_SORT)) {
        return InsertString(-1, text);
    }
    // The binary search relies on the items already being in this order, which InsertString does
    // not enforce. A new item goes after those that compare equal to it.
    auto pos = std::upper_bound(m_items.begin(), m_items.end(), text,
                                [](const std::string& a, const std::string& b) {
                                    return CStringEx::CompareNumNoCase(a.c_str(), b.c_str()) < 0;
                                });
    return InsertString(static_cast<int>(pos - m_items.begin()), text);
}

int CComboBox::InsertString(int index, const std::string& text) {
    if (index < 0 || index > GetCount()) {
        index = GetCount();
    }
    m_items.insert(m_items.begin() + index, text);
    // Keeps the same item selected: with item 2 current, an insert at 1 makes it 3, while an
    // insert at 3 leaves it at 2. No selection (-1) stays -1, since index is at least 0 here.
    if (m_cur >= index) {
        ++m_cur;
    }
    Changed(WndChange::Content);
    return index;
}

int CComboBox::DeleteString(int index) {
    if (index < 0 || index >= GetCount()) {
        return -1;
    }
    m_items.erase(m_items.begin() + index);
    // Deleting the current item clears the selection but leaves the shown text alone. Deleting an
    // earlier one shifts the index, so 3 becomes 2.
    if (m_cur == index) {
        m_cur = -1;
        Changed(WndChange::Selection);
    } else if (m_cur > index) {
        --m_cur;
    }
    Changed(WndChange::Content);
    return GetCount();
}

void CComboBox::ResetContent() {
    m_items.clear();
    m_cur = -1;
    // A drop-down list shows nothing but its selection, so its text goes with the items; a combo
    // box keeps what was typed.
    if (!m_allowsTyping) {
        SetWindowText("");
    }
    Changed(WndChange::Content);
}

std::string CComboBox::GetLBText(int index) const {
    return index >= 0 && index < GetCount() ? m_items[index] : std::string();
}

int CComboBox::FindStringExact(int start, const std::string& text) const {
    int n = GetCount();
    for (int k = 0; k < n; ++k) {
        // The search wraps round and tests the start item last: with 4 items and start 1 it visits
        // 2, 3, 0, 1. An empty list never enters the loop, so there is no division by zero.
        int i = (start + 1 + k) % n;
        if (start < 0) {
            i = k;
        }
        if (EqualNoCase(m_items[i], text)) {
            return i;
        }
    }
    return -1;
}

void CComboBox::ShowSelectionText() {
    SetWindowText(m_cur >= 0 ? m_items[m_cur] : std::string());
}

int CComboBox::SetCurSel(int index) {
    if (index < -1 || index >= GetCount()) {
        index = -1;
    }
    if (index != m_cur) {
        m_cur = index;
        Changed(WndChange::Selection);
    }
    // Done even when the index did not change, so that picking the current item again replaces
    // text typed over it in a combo box.
    ShowSelectionText();
    return m_cur;
}

CUserActionResult CComboBox::Choose(const std::string& text) {
    if (auto usable = CheckUsable(*this, m_allowsTyping ? "combo box" : "drop-down list");
        !usable) {
        return usable;
    }
    HWND self = GetSafeHwnd();
    SetFocus();
    if (!FromHandle(self)) {
        return CUserActionResult::Fail("control went away when it took the focus");
    }
    // Searched after the focus moved, as a handler may have refilled the list. Case is ignored,
    // and the control then shows the item's own spelling.
    int index = FindStringExact(-1, text);
    if (index >= 0) {
        SetCurSel(index);
        NotifyParent(CBN_SELCHANGE);
        return {};
    }
    if (!m_allowsTyping) {
        return CUserActionResult::Fail("drop-down list " + std::to_string(GetDlgCtrlID()) +
                                       " has no item \"" + text + "\"");
    }
    // Typed text belongs to no item, so the old selection must go. The limit cuts only typed text;
    // an item longer than it can still be picked above.
    if (m_cur != -1) {
        m_cur = -1;
        Changed(WndChange::Selection);
    }
    SetWindowText(CutAt(text, m_limit));
    NotifyParent(CBN_EDITCHANGE);
    return {};
}

// Static text, group box, placeholder.

bool CStatic::Create(const std::string& text, UINT nID, CWnd* pParent, const CRect& rect,
                     DWORD style) {
    return CreateControl(*this, nID, pParent, rect, style, &text);
}

bool CGroupBox::Create(const std::string& caption, UINT nID, CWnd* pParent, const CRect& rect,
                       DWORD style) {
    return CreateControl(*this, nID, pParent, rect, style, &caption);
}

// Passes the style on unchanged, WS_DISABLED included, without the separate disabling step of the
// other controls.
bool CPlaceholder::Create(UINT nID, CWnd* pParent, const CRect& rect, DWORD style) {
    return CreateChild(nID, pParent, rect, style);
}
