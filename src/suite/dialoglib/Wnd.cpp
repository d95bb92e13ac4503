/*
 * Tracks live windows by handle, links them into parent and child trees, and carries changes,
 * focus and commands between them. Creating a child registers its handle, joins it to its parent
 * and then announces it through Changed; destroying a window announces it first, while it can
 * still be looked up, and then unlinks it. State setters store the new value before calling
 * Changed, because views read the window itself. A control's notification goes from NotifyParent
 * through SendMessage and WindowProc to OnCommand, which climbs the parents until a handler, a
 * dialog or the top ends it. The focus and the handle table are process-wide and used without
 * locks.
 */
#include "suite/dialoglib/Wnd.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "suite/dialoglib/EventLoop.h"

namespace {

IWndFrontEnd* g_frontEnd = nullptr;
CWnd* g_focus = nullptr;
// Kept as a handle, so GetPreviousFocus gives null once that window is gone; g_focus is a pointer
// and has to be cleared wherever a window goes away.
HWND g_previousFocus = 0; // the window that had the focus before g_focus
// Starts at 1 because 0 means no window, and only counts up, so a stale handle does not come to
// name a newer window.
HWND g_nextHandle = 1;

std::unordered_map<HWND, CWnd*>& LiveWindows() {
    static std::unordered_map<HWND, CWnd*> windows;
    return windows;
}

} // namespace

IWndFrontEnd* WndFrontEnd() {
    return g_frontEnd;
}
void InstallWndFrontEnd(IWndFrontEnd* frontEnd) {
    g_frontEnd = frontEnd;
}

const char* WndKindName(WndKind kind) {
    switch (kind) {
    case WndKind::Window:
        return "window";
    case WndKind::Dialog:
        return "dialog";
    case WndKind::TabSheet:
        return "tabsheet";
    case WndKind::TabPage:
        return "page";
    case WndKind::PushButton:
        return "button";
    case WndKind::CheckBox:
        return "checkbox";
    case WndKind::Edit:
        return "edit";
    case WndKind::DropDownList:
        return "dropdown";
    case WndKind::ComboBox:
        return "combobox";
    case WndKind::Static:
        return "static";
    case WndKind::GroupBox:
        return "groupbox";
    case WndKind::ListCtrl:
        return "list";
    case WndKind::GridCtrl:
        return "grid";
    case WndKind::Placeholder:
        return "placeholder";
    }
    return "window";
}

UINT RegisterWindowMessage(const std::string& name) {
    if (name.empty()) {
        return 0;
    }
    static std::map<std::string, UINT> registered;
    auto it = registered.find(name);
    if (it != registered.end()) {
        return it->second;
    }
    // Names are never removed, so the table size is the next free offset: the first name gets
    // 0xC000, the second 0xC001.
    UINT number = 0xC000 + static_cast<UINT>(registered.size());
    registered.emplace(name, number);
    return number;
}

CWnd* FromHandle(HWND hwnd) {
    auto it = LiveWindows().find(hwnd);
    return it == LiveWindows().end() ? nullptr : it->second;
}

CWnd::CWnd() = default;

CWnd::~CWnd() {
    // A window deleted while it still exists: take it down quietly, without
    // PostNcDestroy (the object is already being deleted).
    if (m_hWnd != 0) {
        // The derived parts are already destroyed here, so virtual calls reach CWnd's own
        // versions: a view asking GetKind sees Window, and OnDestroy is not run.
        Changed(WndChange::Destroyed);
        DestroyChildren();
        LiveWindows().erase(m_hWnd);
        m_hWnd = 0;
    }
    if (g_focus == this) {
        g_focus = nullptr;
    }
    for (CWnd* child : m_children) {
        child->m_pParent = nullptr;
    }
    m_children.clear();
    DetachFromParent();
}

void CWnd::RegisterHandle() {
    m_hWnd = g_nextHandle++;
    LiveWindows()[m_hWnd] = this;
}

void CWnd::AttachToParent(CWnd* pParent) {
    m_pParent = pParent;
    if (pParent) {
        pParent->m_children.push_back(this);
    }
}

void CWnd::DetachFromParent() {
    if (!m_pParent) {
        return;
    }
    auto& siblings = m_pParent->m_children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    m_pParent = nullptr;
}

CWnd* CWnd::FindPlaceholder(UINT nID) const {
    for (CWnd* child : m_children) {
        if (child->GetKind() == WndKind::Placeholder && child->m_nID == nID) {
            return child;
        }
    }
    return nullptr;
}

bool CWnd::CreateChild(UINT nID, CWnd* pParent, const CRect& rect, DWORD style) {
    if (m_hWnd != 0 || !pParent || !pParent->IsWindow()) {
        return false;
    }
    CWnd* placeholder = pParent->FindPlaceholder(nID);
    // A placeholder may hold the ID, since it is about to be replaced; 0 and IDC_STATIC may
    // repeat, and other IDs must be free among the siblings.
    for (CWnd* child : pParent->m_children) {
        if (child != placeholder && child->m_nID == nID && nID != 0 && nID != IDC_STATIC) {
            return false;
        }
    }
    m_nID = nID;
    m_style = style;
    m_rect = rect;
    size_t order = pParent->m_children.size();
    if (placeholder) {
        if (rect == CRect{}) {
            m_rect = placeholder->m_rect;
        }
        m_visible = placeholder->m_visible;
        // The control takes the placeholder's place in the child order, so
        // that the label before it still names it and the tab order holds.
        auto& siblings = pParent->m_children;
        // For children label, placeholder, OK the position is 1. It has to be read before
        // DestroyWindow takes the placeholder out of the list.
        order = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), placeholder) -
                                    siblings.begin());
        placeholder->DestroyWindow();
    }
    RegisterHandle();
    AttachToParent(pParent);
    auto& siblings = pParent->m_children;
    // AttachToParent appended the window, so the rotation moves it from the end to its position:
    // label, OK, new becomes label, new, OK. Without a placeholder, order is already the last
    // index and nothing moves.
    if (order < siblings.size() - 1) {
        std::rotate(siblings.begin() + order, siblings.end() - 1, siblings.end());
    }
    Changed(WndChange::Created);
    return true;
}

bool CWnd::CreateTopLevel(const CRect& rect) {
    if (m_hWnd != 0) {
        return false;
    }
    m_rect = rect;
    // Created is not announced here; as WndChange says, a top-level dialog does that once its
    // controls exist.
    RegisterHandle();
    return true;
}

CWnd* CWnd::AdoptChild(std::unique_ptr<CWnd> child) {
    CWnd* raw = child.get();
    // Only ownership moves here; the child joins m_children through its own CreateChild.
    m_owned.push_back(std::move(child));
    return raw;
}

void CWnd::DestroyChildren() {
    // Children go first, newest first, as their parent still exists for them.
    while (!m_children.empty()) {
        CWnd* child = m_children.back();
        child->DestroyWindow();
        // DestroyWindow may have deleted the child, so its pointer is only compared until the list
        // proves it is still linked. A child that refused, for instance because it is already
        // being destroyed, is unlinked here; otherwise the loop would never end.
        if (!m_children.empty() && m_children.back() == child) {
            child->DetachFromParent();
        }
    }
    m_owned.clear();
}

bool CWnd::DestroyWindow() {
    if (m_hWnd == 0 || m_destroying) {
        return false;
    }
    // Stays set until the window is unlinked, so calls from views or from children being destroyed
    // are refused as well.
    m_destroying = true;
    HWND self = m_hWnd;
    OnDestroy();
    if (!FromHandle(self)) { // OnDestroy deleted the object: nothing more to do
        return true;
    }
    if (g_focus == this) {
        g_focus = nullptr;
    }
    // Sent while the handle, the parent and the children still exist, so views can look at them as
    // they let go.
    Changed(WndChange::Destroyed);
    DestroyChildren();
    LiveWindows().erase(m_hWnd);
    m_hWnd = 0;
    DetachFromParent();
    // PostNcDestroy may delete the object, so the flag is reset before it and no member is touched
    // after it.
    m_destroying = false;
    PostNcDestroy();
    return true;
}

CWnd* CWnd::GetDlgItem(UINT nID) const {
    for (CWnd* child : m_children) {
        if (child->m_nID == nID && child->GetKind() != WndKind::Placeholder) {
            return child;
        }
    }
    return nullptr;
}

bool CWnd::HasMessageHandler(UINT message) const {
    for (const auto& entry : m_messageHandlers) {
        if (entry.first == message) {
            return true;
        }
    }
    return false;
}

void CWnd::SetWindowText(const std::string& text) {
    // Equal text ends here, so a view or an OnSetText that writes the same text back causes no
    // endless round.
    if (text == m_text) {
        return;
    }
    m_text = text;
    Changed(WndChange::Text);
    OnSetText();
}

bool CWnd::IsWindowVisible() const {
    for (const CWnd* w = this; w; w = w->m_pParent) {
        if (!w->m_visible || w->m_hWnd == 0) {
            return false;
        }
        if (w->GetKind() == WndKind::Dialog) {
            break; // a top-level window: its owner's state does not matter
        }
    }
    return true;
}

void CWnd::ShowWindow(bool show) {
    if (show == m_visible) {
        return;
    }
    m_visible = show;
    if (!show && g_focus && (g_focus == this)) {
        g_focus = nullptr;
    }
    Changed(WndChange::Visible);
}

void CWnd::EnableWindow(bool enable) {
    if (enable == m_enabled) {
        return;
    }
    m_enabled = enable;
    Changed(WndChange::Enabled);
}

void CWnd::MoveWindow(const CRect& rect) {
    if (rect == m_rect) {
        return;
    }
    bool resized = rect.Width() != m_rect.Width() || rect.Height() != m_rect.Height();
    m_rect = rect;
    Changed(WndChange::Rect);
    if (resized) {
        OnSize(rect.Width(), rect.Height());
    }
}

void CWnd::ModifyStyle(DWORD remove, DWORD add) {
    // A bit in both masks ends up set, as add is applied last: style 6, remove 2, add 3 gives 7.
    DWORD style = (m_style & ~remove) | add;
    if (style == m_style) {
        return;
    }
    m_style = style;
    Changed(WndChange::Style);
}

void CWnd::SetFocus() {
    if (g_focus == this || m_hWnd == 0) {
        return;
    }
    CWnd* old = g_focus;
    HWND self = m_hWnd;
    if (old) {
        old->OnKillFocus(this);
        if (old == g_focus) { // the handler may have moved the focus itself
            old->Changed(WndChange::Focus);
        }
    }
    // The losing window's handler may have destroyed this one.
    if (!FromHandle(self)) {
        return;
    }
    g_previousFocus = old ? old->m_hWnd : 0;
    g_focus = this;
    OnSetFocus(old);
    Changed(WndChange::Focus);
}

CWnd* CWnd::GetPreviousFocus() {
    return FromHandle(g_previousFocus);
}

CWnd* CWnd::GetFocus() {
    return g_focus;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == 0) {
        return 0;
    }
    return WindowProc(message, wParam, lParam);
}

bool CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_hWnd == 0) {
        return false;
    }
    EventLoop().Post(PostedMessage{m_hWnd, message, wParam, lParam});
    return true;
}

void CWnd::SetMessageHandler(UINT message, MessageHandler handler) {
    for (auto& entry : m_messageHandlers) {
        if (entry.first == message) {
            entry.second = std::move(handler);
            return;
        }
    }
    m_messageHandlers.emplace_back(message, std::move(handler));
}

void CWnd::SetCommandHandler(UINT nID, UINT code, CommandHandler handler) {
    for (auto& entry : m_commandHandlers) {
        if (entry.id == nID && entry.code == code) {
            entry.handler = std::move(handler);
            return;
        }
    }
    m_commandHandlers.push_back(CommandEntry{nID, code, std::move(handler)});
}

void CWnd::NotifyParent(UINT code) {
    if (m_pParent && m_pParent->IsWindow()) {
        // The code goes into the bits from 16 up and the ID below them: EN_CHANGE from control 5
        // gives 0x03000005, which WindowProc splits again. Only the low 16 bits of an ID survive.
        m_pParent->SendMessage(WM_COMMAND, (WPARAM(code) << 16) | (m_nID & 0xFFFF),
                               static_cast<LPARAM>(m_hWnd));
    }
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        return OnCommand(static_cast<UINT>(wParam & 0xFFFF), static_cast<UINT>(wParam >> 16)) ? 1
                                                                                              : 0;
    }
    for (auto& entry : m_messageHandlers) {
        if (entry.first == message) {
            MessageHandler handler = entry.second; // survives the handler resetting itself
            return handler(wParam, lParam);
        }
    }
    return 0;
}

bool CWnd::OnCommand(UINT nID, UINT code) {
    for (auto& entry : m_commandHandlers) {
        if (entry.id == nID && entry.code == code) {
            // Copied because the handler may replace itself or destroy this window; nothing here
            // is read after it returns.
            CommandHandler handler = entry.handler;
            handler();
            return true;
        }
    }
    // The climb stops at a dialog, so a command unhandled there does not reach its owner window.
    if (m_pParent && m_pParent->IsWindow() && GetKind() != WndKind::Dialog) {
        return m_pParent->OnCommand(nID, code);
    }
    return false;
}

void CWnd::AddView(IWndView* view) {
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end()) {
        m_views.push_back(view);
    }
}

void CWnd::RemoveView(IWndView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CWnd::Changed(WndChange change) {
    // The front end hears of a creation before the views, so a view it attaches now still gets
    // Created; it hears of a destruction after them, so it can drop its views once they have been
    // told.
    if (change == WndChange::Created && g_frontEnd) {
        g_frontEnd->OnWndCreated(*this);
    }
    // A view may remove itself while told; work on a copy.
    std::vector<IWndView*> views = m_views;
    for (IWndView* view : views) {
        view->OnWndChanged(*this, change);
    }
    if (change == WndChange::Destroyed && g_frontEnd) {
        g_frontEnd->OnWndDestroyed(*this);
    }
}
