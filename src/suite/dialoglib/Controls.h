#pragma once
// The simple controls: push button, check box, edit, drop-down list and combo
// box, static text, group box, and the placeholder a template reserves for a
// control created later (a grid, a tab sheet). Each control has the program's
// side (Set..., Get...) and the user's side (Click, TypeText, Choose), which
// a front end or the headless driver calls; the user's side refuses what a
// person could not do (a disabled or hidden control, a read-only edit).
#include <string>
#include <vector>

#include "suite/dialoglib/Wnd.h"

// Style flags a template may give (the low word is the control's own).
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
inline constexpr DWORD ES_READONLY = 0x0800;
inline constexpr DWORD ES_AUTOHSCROLL = 0x0080;
inline constexpr DWORD ES_MULTILINE = 0x0004;
inline constexpr DWORD CBS_SORT = 0x0100;
inline constexpr DWORD LVS_SINGLESEL = 0x0004;

// "&Apply" -> "Apply"; "&&" stays one "&".
std::string StripMnemonic(const std::string& caption);

// A user action on a control that a person could not perform leaves the
// control unchanged and says why.
struct CUserActionResult {
    bool ok = true;
    std::string error;
    explicit operator bool() const { return ok; }
    static CUserActionResult Fail(std::string why) { return {false, std::move(why)}; }
};

class CButton : public CWnd {
public:
    WndKind GetKind() const override { return WndKind::PushButton; }
    bool Create(const std::string& caption, UINT nID, CWnd* pParent, const CRect& rect = {},
                DWORD style = 0);

    // An icon resource shown on the button at the given size in pixels.
    void SetIcon(UINT iconId, int cx = 0, int cy = 0);
    UINT GetIcon() const { return m_icon; }
    int GetIconWidth() const { return m_iconCx; }
    int GetIconHeight() const { return m_iconCy; }
    void SetDefault(bool isDefault);
    bool IsDefault() const { return (GetStyle() & BS_DEFPUSHBUTTON) != 0; }

    // A person presses the button: it takes the focus, then the parent hears
    // BN_CLICKED. Refused when the button is disabled or not visible.
    CUserActionResult Click();
    // The button pressed by a key from another control (Enter in a search
    // field): the parent hears BN_CLICKED and the focus stays where it is.
    CUserActionResult PressByKey();

protected:
    // The parent hears BN_SETFOCUS and BN_KILLFOCUS (CWnd::GetPreviousFocus
    // then names the window the focus came from).
    void OnSetFocus(CWnd*) override { NotifyParent(BN_SETFOCUS); }
    void OnKillFocus(CWnd*) override { NotifyParent(BN_KILLFOCUS); }

private:
    UINT m_icon = 0;
    int m_iconCx = 0;
    int m_iconCy = 0;
};

class CCheckBox : public CWnd {
public:
    WndKind GetKind() const override { return WndKind::CheckBox; }
    bool Create(const std::string& caption, UINT nID, CWnd* pParent, const CRect& rect = {},
                DWORD style = 0);
    int GetCheck() const { return m_checked ? 1 : 0; }
    void SetCheck(int check);
    // A person ticks or clears the box: the state changes, then BN_CLICKED.
    // Setting the state it already has is no click (nothing is sent).
    CUserActionResult Tick(bool on);

private:
    bool m_checked = false;
};

class CEdit : public CWnd {
public:
    WndKind GetKind() const override { return WndKind::Edit; }
    bool Create(UINT nID, CWnd* pParent, const CRect& rect = {}, DWORD style = 0);

    bool GetModify() const { return m_modified; }
    void SetModify(bool modified = true) { m_modified = modified; }
    bool IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
    void SetReadOnly(bool readOnly = true);
    // 0 means no limit. Texts set by the program are not cut; typed ones are.
    void SetLimitText(size_t limit);
    size_t GetLimitText() const { return m_limit; }

    // A person selects all and types: refused when read-only, disabled or
    // hidden; the text is cut at the limit; marks the edit modified.
    CUserActionResult TypeText(const std::string& text);

    // Enter while this edit has the focus presses the sibling button with
    // this ID in place of the dialog's default button (0: the default).
    void SetEnterButton(UINT buttonId) { m_enterButton = buttonId; }
    UINT GetEnterButton() const { return m_enterButton; }

protected:
    // Every change of the text, by the program or the user, tells the parent.
    void OnSetText() override { NotifyParent(EN_CHANGE); }
    void OnSetFocus(CWnd*) override { NotifyParent(EN_SETFOCUS); }
    void OnKillFocus(CWnd*) override { NotifyParent(EN_KILLFOCUS); }

private:
    bool m_modified = false;
    size_t m_limit = 0;
    UINT m_enterButton = 0;
};

// A drop-down list (choice only) or a combo box (choice or typing).
class CComboBox : public CWnd {
public:
    explicit CComboBox(bool allowsTyping = false) : m_allowsTyping(allowsTyping) {}
    WndKind GetKind() const override {
        return m_allowsTyping ? WndKind::ComboBox : WndKind::DropDownList;
    }
    bool Create(UINT nID, CWnd* pParent, const CRect& rect = {}, DWORD style = 0);
    bool AllowsTyping() const { return m_allowsTyping; }

    int AddString(const std::string& text);               // index, sorted when CBS_SORT
    int InsertString(int index, const std::string& text); // -1 appends
    int DeleteString(int index);                          // remaining count, -1 when none
    void ResetContent();
    int GetCount() const { return static_cast<int>(m_items.size()); }
    std::string GetLBText(int index) const;
    // First item from after `start` (-1: from the top) equal to text, ignoring case.
    int FindStringExact(int start, const std::string& text) const;
    int GetCurSel() const { return m_cur; }
    int SetCurSel(int index); // -1 clears; returns the index or -1
    void LimitText(size_t limit) { m_limit = limit; }
    size_t GetLimitText() const { return m_limit; }

    // A person picks an item by its text (CBN_SELCHANGE); in a combo box a
    // text that is no item is typed instead (CBN_EDITCHANGE).
    CUserActionResult Choose(const std::string& text);

private:
    void ShowSelectionText();

    bool m_allowsTyping;
    std::vector<std::string> m_items;
    int m_cur = -1;
    size_t m_limit = 0;
};

class CStatic : public CWnd {
public:
    WndKind GetKind() const override { return WndKind::Static; }
    bool Create(const std::string& text, UINT nID, CWnd* pParent, const CRect& rect = {},
                DWORD style = 0);
    void SetIcon(UINT iconId) {
        m_icon = iconId;
        Changed(WndChange::Icon);
    }
    UINT GetIcon() const { return m_icon; }

private:
    UINT m_icon = 0;
};

class CGroupBox : public CWnd {
public:
    WndKind GetKind() const override { return WndKind::GroupBox; }
    bool Create(const std::string& caption, UINT nID, CWnd* pParent, const CRect& rect = {},
                DWORD style = 0);
};

// A rectangle a template reserves for a control the code creates later with
// the same ID (a grid, a tab sheet, a list of the suite). The created control
// takes its rectangle and visibility and the placeholder goes.
class CPlaceholder : public CWnd {
public:
    explicit CPlaceholder(WndKind forKind = WndKind::Window) : m_forKind(forKind) {}
    WndKind GetKind() const override { return WndKind::Placeholder; }
    WndKind GetReservedKind() const { return m_forKind; }
    bool Create(UINT nID, CWnd* pParent, const CRect& rect, DWORD style = 0);

private:
    WndKind m_forKind;
};
