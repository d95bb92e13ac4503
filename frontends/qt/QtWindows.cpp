/*
 * Keeps a Qt widget in step with each window of the dialog library, through one map from window
 * handle to binding and one from widget back to handle. Notices from the library reach
 * OnWndChanged and its two companions; Ensure finds the binding or builds it, parents first, and
 * the binding then copies the window's state to its widget. Focus travels both ways, from the
 * library in OnWndChanged and from Qt in OnFocusChanged, and m_movingFocus keeps one direction
 * from answering the other. Drop undoes what Ensure did, and the modal loops are checked after a
 * window is shown, hidden or destroyed.
 */
#include "frontends/qt/QtWindows.h"

#include <QApplication>

#include "frontends/qt/QtServices.h"
#include "suite/dialoglib/Dialog.h"

namespace qtfrontend {

// The left button has no flag here, so a plain left click gives 0 and Ctrl with the right button
// gives MK_CONTROL | MK_RBUTTON.
UINT KeyFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
    UINT flags = 0;
    if (modifiers & Qt::ControlModifier) {
        flags |= MK_CONTROL;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= MK_SHIFT;
    }
    if (button == Qt::RightButton) {
        flags |= MK_RBUTTON;
    } else if (button == Qt::MiddleButton) {
        flags |= MK_MBUTTON;
    }
    return flags;
}

void CBinding::Place(CWnd& wnd) {
    if (QWidget* w = Widget()) {
        w->setGeometry(ScreenRect(wnd));
    }
}

// Scaled from the dialog's corner rather than the parent's, so that edges
// which meet in the model meet on screen: rounding never makes a page that
// fills its tab sheet a pixel taller than the sheet.
QRect CBinding::ScreenRect(const CWnd& wnd) const {
    CPoint origin;
    // Sums the corners of the parents between the window and its dialog. The dialog's own corner
    // is left out, as is that of a topmost parent of another kind.
    for (const CWnd* p = wnd.GetParent(); p && p->GetKind() != WndKind::Dialog && p->GetParent();
         p = p->GetParent()) {
        origin.x += p->GetWindowRect().left;
        origin.y += p->GetWindowRect().top;
    }
    const CRect& r = wnd.GetWindowRect();
    const CRect inDialog{r.left + origin.x, r.top + origin.y, r.right + origin.x,
                         r.bottom + origin.y};
    // With a page at 10 in the dialog and a control at 5 to 25 in the page, inDialog runs from 15
    // to 35, and the left edge on screen is ToScreenX(15) - ToScreenX(10), relative to the page's
    // widget.
    return m_scale.ToScreen(inDialog).translated(-m_scale.ToScreenX(origin.x),
                                                 -m_scale.ToScreenY(origin.y));
}

CQtWindows::CQtWindows(CQtEventLoop& loop) : m_loop(loop) {
    // The context object is qApp, not this object, so Qt does not end the connection when the
    // front end goes; the destructor has to.
    m_focusConnection = QObject::connect(qApp, &QApplication::focusChanged, qApp,
                                         [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CQtWindows::~CQtWindows() {
    // Comes first because deleting widgets moves the focus, which would call OnFocusChanged on a
    // half-dismantled object.
    QObject::disconnect(m_focusConnection);
    // Windows that outlive the front end keep no view of it; top-level
    // widgets go first so that their children go with them.
    for (auto& [hwnd, binding] : m_bindings) {
        if (CWnd* wnd = FromHandle(hwnd)) {
            wnd->RemoveView(this);
        }
        binding->Detach();
    }
    // Deleting one widget may take another with it; QPointer then turns null, and deleting null
    // does nothing.
    std::vector<QPointer<QWidget>> topLevels;
    for (auto& [hwnd, binding] : m_bindings) {
        if (QWidget* w = binding->Widget(); w && !w->parentWidget()) {
            topLevels.emplace_back(w);
        }
    }
    m_bindings.clear();
    for (QPointer<QWidget>& w : topLevels) {
        delete w.data();
    }
}

QWidget* CQtWindows::WidgetOf(const CWnd& wnd) const {
    auto it = m_bindings.find(wnd.GetSafeHwnd());
    return it == m_bindings.end() ? nullptr : it->second->Widget();
}

// Climbs to the nearest ancestor that has a binding, so an editor inside a grid's widget leads to
// the grid. Null when there is none or its window no longer exists.
CWnd* CQtWindows::WndOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = m_byWidget.find(w);
        if (it != m_byWidget.end()) {
            return FromHandle(it->second);
        }
    }
    return nullptr;
}

std::unique_ptr<CBinding> CQtWindows::Build(CWnd& wnd, QWidget* parent, const CScale& scale) {
    switch (wnd.GetKind()) {
    case WndKind::Dialog:
    case WndKind::TabPage:
        if (!wnd.GetParent()) {
            // A top-level dialog takes the font and scale of the language
            // its template is shown in.
            const platform::Language language = platform::CurrentLanguage();
            const QFont font = DialogFont(language);
            return MakeDialogBinding(wnd, ScaleFor(font, TemplatePoints(language)), font);
        }
        return MakeContainerBinding(wnd, parent, scale);
    case WndKind::TabSheet:
        return MakeSheetBinding(wnd, parent, scale);
    case WndKind::ListCtrl:
        return MakeListBinding(wnd, parent, scale);
    case WndKind::GridCtrl:
        return MakeGridBinding(wnd, parent, scale);
    default:
        break;
    }
    // A kind with no control of its own yields null and falls through to a plain container, so its
    // children still have a parent widget.
    if (auto control = MakeControlBinding(wnd, parent, scale)) {
        return control;
    }
    return MakeContainerBinding(wnd, parent, scale);
}

// Returns null when the window is not created yet or its parent has no widget; a later notice then
// tries again.
CBinding* CQtWindows::Ensure(CWnd& wnd) {
    if (!wnd.IsWindow()) {
        return nullptr;
    }
    auto it = m_bindings.find(wnd.GetSafeHwnd());
    if (it != m_bindings.end()) {
        return it->second.get();
    }
    QWidget* parentWidget = nullptr;
    CScale scale;
    if (CWnd* parent = wnd.GetParent()) {
        CBinding* p = Ensure(*parent);
        if (!p || !p->Widget()) {
            return nullptr;
        }
        parentWidget = p->Widget();
        scale = p->Scale();
    }
    std::unique_ptr<CBinding> binding = Build(wnd, parentWidget, scale);
    if (!binding || !binding->Widget()) {
        return nullptr;
    }
    CBinding* raw = binding.get();
    QWidget* w = raw->Widget();
    w->setObjectName(QStringLiteral("wnd%1").arg(wnd.GetDlgCtrlID()));
    w->setProperty("netpropsKind", QString::fromLatin1(WndKindName(wnd.GetKind())));
    // Both maps are filled before any state is pushed, so a notice raised by the calls below finds
    // this binding instead of building a second one.
    m_byWidget[w] = wnd.GetSafeHwnd();
    m_bindings.emplace(wnd.GetSafeHwnd(), std::move(binding));
    wnd.AddView(this);
    raw->Place(wnd);
    raw->ShowAll(wnd);
    w->setEnabled(wnd.IsWindowEnabled());
    if (wnd.GetKind() == WndKind::Placeholder) {
        w->setVisible(false);
    } else {
        // Shown last, once place, contents and enabled state are set.
        w->setVisible(wnd.GetShowState());
    }
    return raw;
}

void CQtWindows::Drop(HWND hwnd) {
    auto it = m_bindings.find(hwnd);
    if (it == m_bindings.end()) {
        return;
    }
    std::unique_ptr<CBinding> binding = std::move(it->second);
    m_bindings.erase(it);
    binding->Detach();
    if (QWidget* w = binding->Widget()) {
        m_byWidget.erase(w);
        // The widget may be inside one of its own signals (a button that
        // closed its dialog): it goes once the event is over.
        w->hide();
        if (w->parentWidget()) {
            // Without a parent the widget cannot be deleted early along with it.
            w->setParent(nullptr);
        }
        w->deleteLater();
    }
}

void CQtWindows::OnWndCreated(CWnd& wnd) {
    Ensure(wnd);
    SyncWaitCursor();
}

void CQtWindows::OnWndDestroyed(CWnd& wnd) {
    wnd.RemoveView(this);
    Drop(wnd.GetSafeHwnd());
    m_loop.CheckModalLoops();
}

void CQtWindows::OnWndChanged(CWnd& wnd, WndChange change) {
    SyncWaitCursor();
    // Handled before Ensure, which could otherwise build a new widget for a dying window.
    if (change == WndChange::Destroyed) {
        OnWndDestroyed(wnd);
        return;
    }
    CBinding* binding = Ensure(wnd);
    if (!binding) {
        return;
    }
    QWidget* w = binding->Widget();
    if (!w) {
        return;
    }
    switch (change) {
    case WndChange::Rect:
        binding->Place(wnd);
        break;
    case WndChange::Visible:
        if (wnd.GetKind() != WndKind::Placeholder) {
            w->setVisible(wnd.GetShowState());
        }
        if (w->isWindow() && wnd.GetShowState()) {
            BringToFront(*w);
        }
        m_loop.CheckModalLoops();
        break;
    case WndChange::Enabled:
        w->setEnabled(wnd.IsWindowEnabled());
        break;
    case WndChange::Focus:
        if (CWnd::GetFocus() == &wnd && !m_movingFocus) {
            QWidget* focus = QApplication::focusWidget();
            // Focus already inside the widget, say in a cell editor, stays where it is.
            if (!focus || (focus != w && !w->isAncestorOf(focus))) {
                w->setFocus(Qt::OtherFocusReason);
            }
        }
        binding->Show(wnd, change);
        break;
    case WndChange::Created:
        binding->ShowAll(wnd);
        break;
    default:
        binding->Show(wnd, change);
        break;
    }
}

void CQtWindows::OnFocusChanged(QWidget* now) {
    if (!now || m_movingFocus) {
        return;
    }
    CWnd* wnd = WndOf(now);
    // A dialog or page itself takes no focus; its controls do.
    if (!wnd || wnd->GetKind() == WndKind::Dialog || wnd->GetKind() == WndKind::TabPage ||
        wnd->GetKind() == WndKind::TabSheet) {
        return;
    }
    // Also ends the echo of a setFocus made by OnWndChanged, where the library's focus has already
    // moved.
    if (CWnd::GetFocus() == wnd) {
        return;
    }
    m_movingFocus = true;
    wnd->SetFocus();
    m_movingFocus = false;
}

} // namespace qtfrontend
