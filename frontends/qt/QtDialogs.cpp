// Bindings of the windows that hold others: top-level dialogs (a window of
// their own), tab pages and plain containers, and tab sheets (a tab bar).
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTabBar>

#include "frontends/qt/QtBinding.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/TabCtrl.h"

namespace qtfrontend {

// The offscreen platform has no window order worth changing, so the call ends there. Elsewhere
// raising comes first and activation second: raise() alone changes the stacking and leaves the
// keyboard where it was.
void BringToFront(QWidget& w) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        return;
    }
    w.raise();
    w.activateWindow();
}

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// --- Dialogs --------------------------------------------------------------

// A top-level dialog window. Its close box, Escape, Enter and F1 go to the
// dialog as the framework would send them; moves and resizes by the user
// become the dialog's own, so its resize layout and its stored placement
// follow.
class CDialogWidget : public QWidget {
public:
    // The widget keeps the handle and not a CWnd pointer. Handlers look the window up again
    // through FromHandle, so an event that arrives after the dialog is gone finds null. The
    // binding holds this widget, so a close must not delete it.
    explicit CDialogWidget(HWND hwnd) : m_hwnd(hwnd) { setAttribute(Qt::WA_DeleteOnClose, false); }
    // Also set while a change by the user is passed to the dialog. Follow and changeEvent do
    // nothing while it is set, which stops a change from echoing between the two sides.
    bool m_applying = false; // the model moves the window

protected:
    void closeEvent(QCloseEvent* event) override {
        // The dialog decides; it hides or destroys the window itself.
        event->ignore();
        // Sent last because WM_CLOSE may end the dialog; nothing of this object is used after
        // SendMessage.
        if (CWnd* wnd = FromHandle(m_hwnd)) {
            wnd->SendMessage(WM_CLOSE);
        }
    }
    void keyPressEvent(QKeyEvent* event) override {
        // The cast gives null both for a handle that no longer resolves and for a window that is
        // not a CKTDialog; the key then takes Qt's default path.
        auto* dlg = dynamic_cast<CKTDialog*>(FromHandle(m_hwnd));
        if (!dlg) {
            QWidget::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Escape:
            // The high word carries the notification and the low word the control's id, as in a
            // click on the Cancel button.
            dlg->SendMessage(WM_COMMAND, (WPARAM(BN_CLICKED) << 16) | IDCANCEL, 0);
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            PressDefaultButton(*dlg);
            return;
        case Qt::Key_F1:
            RequestHelp(*dlg);
            return;
        default:
            QWidget::keyPressEvent(event);
        }
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        // The base class runs first; false makes Follow pass on the position and the size.
        Follow(false);
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        // A pure move passes on the position alone, so rounding in the scale cannot alter the
        // dialog's size.
        Follow(true);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || m_applying) {
            return;
        }
        auto* dlg = dynamic_cast<CKTDialog*>(FromHandle(m_hwnd));
        if (!dlg) {
            return;
        }
        m_applying = true;
        // Each branch acts only where the window and the dialog disagree. A window just maximised
        // while IsZoomed() is false calls Maximize(); one whose dialog is already zoomed calls
        // nothing.
        if (isMinimized() && !dlg->IsIconic()) {
            dlg->Minimize();
        } else if (isMaximized() && !dlg->IsZoomed()) {
            dlg->Maximize();
        } else if (!isMinimized() && !isMaximized() && (dlg->IsIconic() || dlg->IsZoomed())) {
            dlg->Restore();
        }
        m_applying = false;
    }

private:
    void Follow(bool moved) {
        auto* dlg = dynamic_cast<CKTDialog*>(FromHandle(m_hwnd));
        // Geometry reported while the window is hidden or minimised is no placement chosen by the
        // user, and under m_applying it came from the model. None of these may overwrite the
        // dialog's rectangle.
        if (!dlg || m_applying || !isVisible() || isMinimized()) {
            return;
        }
        const CScale& s = m_scale;
        // geometry() leaves out the window manager's frame, matching the setGeometry() call in
        // Place, so a rectangle goes out and comes back on the same terms.
        const CRect now = s.FromScreen(geometry());
        const CRect& had = dlg->GetWindowRect();
        // Compared in the dialog's units: a change too small to survive the scaling, or the echo
        // of a placement, ends here.
        if (now == had) {
            return;
        }
        m_applying = true;
        if (moved) {
            dlg->SetWindowPos(now.left, now.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
            // The position goes along because dragging the left or top edge changes it together
            // with the size.
            dlg->SetWindowPos(now.left, now.top, now.Width(), now.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
        }
        m_applying = false;
    }
    static void PressDefaultButton(CKTDialog& dlg) {
        CButton* target = dlg.GetEnterButton();
        // With no default button, or a disabled one, Enter does nothing; the key is still consumed
        // by keyPressEvent.
        if (target && target->IsWindowEnabled()) {
            dlg.UserEnter();
        }
    }
    // F1 goes to the innermost page or dialog around the focus that takes
    // help requests.
    void RequestHelp(CKTDialog& dlg) {
        CWnd* target = &dlg;
        // Walks from the focused window outwards and stops at the first match. If none matches, or
        // nothing has the focus, the target stays the dialog itself.
        for (CWnd* w = CWnd::GetFocus(); w; w = w->GetParent()) {
            if ((w->GetKind() == WndKind::TabPage || w->GetKind() == WndKind::Dialog) &&
                w->HasMessageHandler(WM_HELP)) {
                target = w;
                break;
            }
        }
        HELPINFO info;
        info.iCtrlId = static_cast<int>(target->GetDlgCtrlID());
        info.hItemHandle = target->GetSafeHwnd();
        // The structure lives on this stack frame. That works because SendMessage returns after
        // the handler has run, so a handler must not keep the pointer.
        target->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    HWND m_hwnd;

public:
    // A copy of the binding's scale, filled in right after construction, so that Follow can
    // convert without going through the binding.
    CScale m_scale;
};

// Carries the dialog's state to its window: Show for title, icon, state and order, Place for
// geometry. The opposite direction runs through CDialogWidget, and m_applying keeps the two apart.
class CDialogBinding : public CBinding {
public:
    CDialogBinding(CWnd& wnd, const CScale& scale, const QFont& font) : CBinding(wnd, scale) {
        auto* w = new CDialogWidget(wnd.GetSafeHwnd());
        w->m_scale = scale;
        w->setFont(font);
        // A modal dialog keeps the person in it until it ends.
        if (static_cast<CKTDialog&>(wnd).IsModal()) {
            // Set before the window is first shown, because Qt does not apply a change of modality
            // to a visible window.
            w->setWindowModality(Qt::ApplicationModal);
        }
        w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        SetWidget(w);
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* w = static_cast<CDialogWidget*>(Widget());
        if (!w) {
            return;
        }
        auto& dlg = static_cast<CKTDialog&>(wnd);
        switch (change) {
        case WndChange::Text:
            w->setWindowTitle(Q(wnd.GetWindowText()));
            break;
        case WndChange::Icon:
            // A dialog without an icon leaves the window's present icon in place.
            if (HasIcon(dlg.GetIcon(true))) {
                w->setWindowIcon(IconById(dlg.GetIcon(true)));
            }
            break;
        case WndChange::Style: {
            // Minimised, maximised or restored by the program.
            w->m_applying = true;
            // The window is touched only when its state differs from the dialog's. After the user
            // maximises it, both already agree and no second showMaximized() follows.
            if (dlg.IsZoomed() && !w->isMaximized()) {
                w->showMaximized();
            } else if (dlg.IsIconic() && !w->isMinimized()) {
                w->showMinimized();
            } else if (!dlg.IsZoomed() && !dlg.IsIconic() &&
                       (w->isMaximized() || w->isMinimized())) {
                w->showNormal();
            }
            w->m_applying = false;
            break;
        }
        case WndChange::Focus:
            // Brought to the top of the window order.
            if (w->isVisible()) {
                BringToFront(*w);
            }
            break;
        default:
            break;
        }
    }
    void Place(CWnd& wnd) override {
        auto* w = static_cast<CDialogWidget*>(Widget());
        if (!w) {
            return;
        }
        auto& dlg = static_cast<CKTDialog&>(wnd);
        if (dlg.IsZoomed() || dlg.IsIconic()) {
            return; // the window manager owns those geometries
        }
        const QRect target = Scale().ToScreen(wnd.GetWindowRect());
        if (w->geometry() == target) {
            return;
        }
        // setGeometry() on a visible window calls moveEvent and resizeEvent before it returns.
        // Without the flag, Follow would write the rectangle, rounded by the scale, back into the
        // dialog.
        w->m_applying = true;
        w->setGeometry(target);
        w->m_applying = false;
    }
};

// A tab page or any plain child window: a container.
class CContainerBinding : public CBinding {
public:
    CContainerBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        SetWidget(new QWidget(parent));
    }
    // A container has no text or state of its own to show; its placement is left to CBinding.
    void Show(CWnd&, WndChange) override {}
};

// --- Tab sheets -------------------------------------------------------------

class CSheetWidget : public QWidget {
public:
    explicit CSheetWidget(QWidget* parent) : QWidget(parent) {
        m_frame = new QFrame(this);
        m_frame->setFrameShape(QFrame::StyledPanel);
        m_bar = new QTabBar(this);
        m_bar->setDrawBase(false);
        m_bar->setExpanding(false);
    }
    QTabBar* Bar() const { return m_bar; }
    // In screen pixels; CSheetBinding replaces the default with the scaled strip height right
    // after construction.
    int m_stripHeight = 24;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_bar->setGeometry(0, 0, width(), m_stripHeight);
        // The frame starts one pixel inside the strip so that its top line meets the tabs. With a
        // strip of 24 and a height of 300 it starts at 23 and is 277 high, ending at 300.
        m_frame->setGeometry(0, m_stripHeight - 1, width(), height() - m_stripHeight + 1);
        // Keeps the frame behind the tab bar and the pages, which share this parent.
        m_frame->lower();
    }

private:
    QTabBar* m_bar;
    QFrame* m_frame;
};

class CSheetBinding : public CBinding {
public:
    CSheetBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* w = new CSheetWidget(parent);
        w->m_stripHeight = scale.ToScreenY(CKtNVTabCtrlSheet::kTabStripHeight);
        SetWidget(w);
        QObject::connect(w->Bar(), &QTabBar::currentChanged, w, [this](int index) {
            auto* sheet = dynamic_cast<CKtNVTabCtrlSheet*>(Wnd());
            // Changes made by Show itself are skipped, as is the index -1 that Qt reports when the
            // last tab goes, and a tab that is already active.
            if (m_showing || !sheet || index < 0 || index == sheet->GetActiveIndex()) {
                return;
            }
            // Copied first because ClickTab may run page code that destroys the sheet and this
            // binding with it; the lookup afterwards relies on the local copy.
            const HWND self = Handle();
            sheet->ClickTab(index);
            // A page that refuses to be left stays in front.
            if (auto* still = dynamic_cast<CKtNVTabCtrlSheet*>(FromHandle(self))) {
                Show(*still, WndChange::Selection);
            }
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* w = static_cast<CSheetWidget*>(Widget());
        auto& sheet = static_cast<CKtNVTabCtrlSheet&>(wnd);
        if (!w) {
            return;
        }
        CShowingScope showing(m_showing);
        QTabBar* bar = w->Bar();
        if (change == WndChange::Content || change == WndChange::Text) {
            // Surplus tabs go from the end, so the remaining ones keep their indexes: with 5 tabs
            // and 3 pages, tab 4 is removed and then tab 3.
            while (bar->count() > sheet.GetPageCount()) {
                bar->removeTab(bar->count() - 1);
            }
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                // A tab shows its caption as written ("Timing & Differential
                // Pairs"): no mnemonic.
                const QString text =
                    Q(sheet.GetTabText(i)).replace(QLatin1Char('&'), QStringLiteral("&&"));
                if (i < bar->count()) {
                    bar->setTabText(i, text);
                } else {
                    bar->addTab(text);
                }
            }
        }
        if (change == WndChange::Content || change == WndChange::Selection) {
            // Runs after the tabs have been brought up to date, since the index must exist in the
            // bar. No active page, or one the bar does not have yet, leaves the selection alone.
            if (sheet.GetActiveIndex() >= 0 && sheet.GetActiveIndex() < bar->count()) {
                bar->setCurrentIndex(sheet.GetActiveIndex());
            }
        }
    }
    // Content is the change that runs both blocks of Show, captions and selection.
    void ShowAll(CWnd& wnd) override { Show(wnd, WndChange::Content); }
};

} // namespace

// The window must be a CKTDialog; the binding casts without checking.
std::unique_ptr<CBinding> MakeDialogBinding(CWnd& wnd, const CScale& scale, const QFont& font) {
    return std::make_unique<CDialogBinding>(wnd, scale, font);
}

std::unique_ptr<CBinding> MakeContainerBinding(CWnd& wnd, QWidget* parent, const CScale& scale) {
    return std::make_unique<CContainerBinding>(wnd, parent, scale);
}

// The window must be a CKtNVTabCtrlSheet, as Show casts without checking.
std::unique_ptr<CBinding> MakeSheetBinding(CWnd& wnd, QWidget* parent, const CScale& scale) {
    return std::make_unique<CSheetBinding>(wnd, parent, scale);
}

} // namespace qtfrontend
