#pragma once
// CWnd: the toolkit-free window model every dialog, page and control derives
// from. A window has a control ID, a parent, children, a text, a rectangle,
// visibility and an enabled state. Commands from controls travel to their
// parent by control ID; messages are sent (handled before the call returns)
// or posted (queued for the event loop). A front end observes windows through
// IWndView and learns of new windows through IWndFrontEnd; the model never
// calls a toolkit.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "suite/dialoglib/WinTypes.h"

class CWnd;

// What changed on a window; the view reads the new state from the window.
enum class WndChange {
    Created,   // the window now exists (a top-level dialog: once its controls do)
    Destroyed, // the window is going away; drop every reference to it
    Text,      // caption or content text
    Visible,
    Enabled,
    Rect,
    Content,   // items, rows, columns or any other control-specific data
    Selection, // selected items, current cell, check state, chosen entry
    Focus,
    Icon,
    Style, // default button, read-only, text limit and similar flags
};

// One front end's presence on one window: repaints on a change.
class IWndView {
public:
    virtual ~IWndView() = default;
    virtual void OnWndChanged(CWnd& wnd, WndChange change) = 0;
};

// The front end in use learns of every window created and destroyed so that it
// can attach a view (Qt builds widgets; headless needs none).
class IWndFrontEnd {
public:
    virtual ~IWndFrontEnd() = default;
    virtual void OnWndCreated(CWnd& wnd) = 0;
    virtual void OnWndDestroyed(CWnd& wnd) = 0;
};
IWndFrontEnd* WndFrontEnd();
void InstallWndFrontEnd(IWndFrontEnd* frontEnd); // null: none

// The kind of a window, for front ends, drivers and templates.
enum class WndKind {
    Window,
    Dialog,
    TabSheet,
    TabPage,
    PushButton,
    CheckBox,
    Edit,
    DropDownList,
    ComboBox,
    Static,
    GroupBox,
    ListCtrl,
    GridCtrl,
    Placeholder, // a reserved rectangle another control is created into
};
const char* WndKindName(WndKind kind);

// Registered messages: the same name gives the same number within the process,
// numbers from 0xC000 upwards; an empty name gives 0.
UINT RegisterWindowMessage(const std::string& name);

// A handle naming a live window; 0 is none. Posted messages carry the handle,
// so a window destroyed before delivery simply never receives them.
using HWND = std::uint64_t;
CWnd* FromHandle(HWND hwnd); // null once that window is gone

class CWnd {
public:
    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;
    using CommandHandler = std::function<void()>;

    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    virtual WndKind GetKind() const { return WndKind::Window; }

    // Creates the window as a child of pParent with this control ID. An empty
    // rect takes the rectangle that the parent's template reserved for the ID
    // (a placeholder, which this window then replaces). Fails (false) when the
    // parent does not exist or the ID is taken by another live child.
    bool CreateChild(UINT nID, CWnd* pParent, const CRect& rect = {}, DWORD style = 0);
    // Destroys the window and its children (children created from a template
    // are deleted, others only lose their window), then calls PostNcDestroy.
    virtual bool DestroyWindow();
    bool IsWindow() const { return m_hWnd != 0; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    UINT GetDlgCtrlID() const { return m_nID; }
    CWnd* GetParent() const { return m_pParent; }
    const std::vector<CWnd*>& GetChildren() const { return m_children; }
    // The direct child with that ID (placeholders do not count).
    CWnd* GetDlgItem(UINT nID) const;
    template <class T> T* GetDlgItemAs(UINT nID) const { return dynamic_cast<T*>(GetDlgItem(nID)); }

    const std::string& GetWindowText() const { return m_text; }
    void SetWindowText(const std::string& text);

    bool IsWindowVisible() const; // this and every parent shown
    bool GetShowState() const { return m_visible; }
    void ShowWindow(bool show);
    bool IsWindowEnabled() const { return m_enabled; }
    void EnableWindow(bool enable);

    const CRect& GetWindowRect() const { return m_rect; }
    void MoveWindow(const CRect& rect);

    DWORD GetStyle() const { return m_style; }
    void ModifyStyle(DWORD remove, DWORD add);

    // Keyboard focus (one window in the process). The window losing it gets
    // OnKillFocus with the window getting it, then that one gets OnSetFocus.
    void SetFocus();
    static CWnd* GetFocus();
    // The window that had the focus before the one that has it now; null
    // when none had, or when that window is gone.
    static CWnd* GetPreviousFocus();

    // Messages. SendMessage runs the handler before it returns; PostMessage
    // queues the message for the event loop (false when there is no window).
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Handlers for a message number; the last one set wins.
    void SetMessageHandler(UINT message, MessageHandler handler);
    bool HasMessageHandler(UINT message) const;
    // Handlers for a control's notification (BN_CLICKED and so on).
    void SetCommandHandler(UINT nID, UINT code, CommandHandler handler);

    // A control tells its parent what happened; the parent's OnCommand runs.
    void NotifyParent(UINT code);

    // Takes ownership of a child (one a template created); it is deleted
    // when this window is destroyed or deleted.
    CWnd* AdoptChild(std::unique_ptr<CWnd> child);

    // Front-end views of this window.
    void AddView(IWndView* view);
    void RemoveView(IWndView* view);
    void Invalidate() { Changed(WndChange::Content); }

protected:
    // Runs a message: WM_COMMAND goes to OnCommand, others to their handler.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // A command from a child (or a menu): handlers of this window first, then
    // the parent's. True when someone handled it.
    virtual bool OnCommand(UINT nID, UINT code);
    virtual void OnSetFocus(CWnd* /*pOldWnd*/) {}
    // After MoveWindow changed the size; layouts move their children here.
    virtual void OnSize(int /*cx*/, int /*cy*/) {}
    // After the text changed, by the program or the user.
    virtual void OnSetText() {}
    virtual void OnKillFocus(CWnd* /*pNewWnd*/) {}
    // The window is about to go: it and its children still exist (a dialog
    // stores its placement here).
    virtual void OnDestroy() {}
    // After the window is gone; a modeless dialog deletes itself here.
    virtual void PostNcDestroy() {}

    // Creates this window as a top-level window (dialogs): no parent.
    bool CreateTopLevel(const CRect& rect);
    // Tells views and, for Created/Destroyed, the front end.
    void Changed(WndChange change);
    // Where a template reserved a rectangle for nID (a Placeholder child).
    CWnd* FindPlaceholder(UINT nID) const;

private:
    void AttachToParent(CWnd* pParent);
    void DetachFromParent();
    void DestroyChildren();
    void RegisterHandle();

    HWND m_hWnd = 0;
    UINT m_nID = 0;
    CWnd* m_pParent = nullptr;
    std::vector<CWnd*> m_children;
    std::vector<std::unique_ptr<CWnd>> m_owned;
    std::string m_text;
    CRect m_rect;
    DWORD m_style = 0;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_destroying = false; // inside OnDestroy: a second DestroyWindow is ignored
    std::vector<IWndView*> m_views;
    std::vector<std::pair<UINT, MessageHandler>> m_messageHandlers;
    struct CommandEntry {
        UINT id;
        UINT code;
        CommandHandler handler;
    };
    std::vector<CommandEntry> m_commandHandlers;
};
