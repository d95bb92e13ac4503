#pragma once
// The window front end on Qt: for every window of the dialog library it
// builds a widget (a top-level window for a dialog, a tab bar for a sheet, a
// push button, an edit, a table view for a grid...), keeps it in step with
// the window and hands what a person does back to the window.
#include <QMetaObject>
#include <QPointer>
#include <memory>
#include <unordered_map>

#include "frontends/qt/QtBinding.h"
#include "suite/dialoglib/Wnd.h"

class QWidget;

namespace qtfrontend {

class CQtEventLoop;

class CQtWindows : public IWndFrontEnd, public IWndView {
public:
    explicit CQtWindows(CQtEventLoop& loop);
    ~CQtWindows() override;
    CQtWindows(const CQtWindows&) = delete;
    CQtWindows& operator=(const CQtWindows&) = delete;

    void OnWndCreated(CWnd& wnd) override;
    void OnWndDestroyed(CWnd& wnd) override;
    void OnWndChanged(CWnd& wnd, WndChange change) override;

    // The widget of a window (null when it has none).
    QWidget* WidgetOf(const CWnd& wnd) const;
    // The window a widget (or one of its children) stands for.
    CWnd* WndOf(const QWidget* widget) const;

private:
    CBinding* Ensure(CWnd& wnd);
    std::unique_ptr<CBinding> Build(CWnd& wnd, QWidget* parent, const CScale& scale);
    void OnFocusChanged(QWidget* now);
    void Drop(HWND hwnd);

    CQtEventLoop& m_loop;
    std::unordered_map<HWND, std::unique_ptr<CBinding>> m_bindings;
    std::unordered_map<const QWidget*, HWND> m_byWidget;
    QMetaObject::Connection m_focusConnection;
    bool m_movingFocus = false;
};

} // namespace qtfrontend
