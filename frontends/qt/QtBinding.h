#pragma once
// One widget standing for one window of the dialog library. The window model
// is the truth: a binding shows the window's state and turns what a person
// does to the widget into the window's user actions. The front end handles
// what every window shares (rectangle, visibility, enabled state, focus); a
// binding handles its kind's own state.
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "frontends/qt/QtLook.h"
#include "suite/dialoglib/Wnd.h"

namespace qtfrontend {

class CBinding {
public:
    CBinding(CWnd& wnd, const CScale& scale) : m_hwnd(wnd.GetSafeHwnd()), m_scale(scale) {}
    virtual ~CBinding() = default;
    CBinding(const CBinding&) = delete;
    CBinding& operator=(const CBinding&) = delete;

    QWidget* Widget() const { return m_widget.data(); }
    // The window, or null once it is gone.
    CWnd* Wnd() const { return FromHandle(m_hwnd); }
    HWND Handle() const { return m_hwnd; }
    const CScale& Scale() const { return m_scale; }

    // Shows one kind of change of the window (Text, Content, Selection,
    // Style, Icon; the shared ones too when the binding lays itself out).
    virtual void Show(CWnd& wnd, WndChange change) = 0;
    // Shows the whole state (a new widget).
    virtual void ShowAll(CWnd& wnd) {
        for (WndChange c : {WndChange::Text, WndChange::Content, WndChange::Selection,
                            WndChange::Style, WndChange::Icon}) {
            Show(wnd, c);
        }
    }
    // Sets the widget's geometry from the window's rectangle; a binding may
    // keep its own height (a drop-down list's edit line).
    virtual void Place(CWnd& wnd);
    // The window's rectangle on screen, in its parent widget's coordinates.
    QRect ScreenRect(const CWnd& wnd) const;
    // The window is going: the binding lets go of it before the widget goes.
    virtual void Detach() {}

protected:
    void SetWidget(QWidget* widget) { m_widget = widget; }
    // Set while the binding shows the model's state, so that the widget's
    // signals caused by it are not taken for a person's actions.
    bool m_showing = false;

private:
    HWND m_hwnd;
    CScale m_scale;
    QPointer<QWidget> m_widget;
};

// RAII for m_showing.
class CShowingScope {
public:
    explicit CShowingScope(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~CShowingScope() { m_flag = m_saved; }
    CShowingScope(const CShowingScope&) = delete;
    CShowingScope& operator=(const CShowingScope&) = delete;

private:
    bool& m_flag;
    bool m_saved;
};

// The bindings of each kind of window: dialogs, pages and sheets
// (QtDialogs.cpp), the simple controls (QtControls.cpp; null for a kind it
// does not know), the grid (QtGrid.cpp) and the list control (QtList.cpp).
std::unique_ptr<CBinding> MakeDialogBinding(CWnd& dialog, const CScale& scale, const QFont& font);
std::unique_ptr<CBinding> MakeContainerBinding(CWnd& wnd, QWidget* parent, const CScale& scale);
std::unique_ptr<CBinding> MakeSheetBinding(CWnd& sheet, QWidget* parent, const CScale& scale);
std::unique_ptr<CBinding> MakeControlBinding(CWnd& control, QWidget* parent, const CScale& scale);
std::unique_ptr<CBinding> MakeGridBinding(CWnd& grid, QWidget* parent, const CScale& scale);
std::unique_ptr<CBinding> MakeListBinding(CWnd& list, QWidget* parent, const CScale& scale);

// Raises and activates a window (not on the offscreen platform, which has
// no window order).
void BringToFront(QWidget& window);

// Mouse key-state flags of the keyboard modifiers and the button.
UINT KeyFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButton button = Qt::LeftButton);

} // namespace qtfrontend
