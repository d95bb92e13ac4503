#include "frontends/qt/QtWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QWindow>

#include "frontends/qt/QtServices.h"
#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/TabCtrl.h"

namespace qtfrontend {

UINT KeyFlagsOf(Qt::KeyboardModifiers modifiers, Qt::MouseButton button) {
    UINT flags = 0;
    if (modifiers & Qt::ControlModifier)
        flags |= MK_CONTROL;
    if (modifiers & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (button == Qt::RightButton)
        flags |= MK_RBUTTON;
    return flags;
}

void CBinding::Place(CWnd& wnd) {
    if (QWidget* w = Widget())
        w->setGeometry(m_scale.ToScreen(wnd.GetWindowRect()));
}

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Raises and activates a window; the offscreen platform has no window order.
void BringToFront(QWidget& w) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    w.raise();
    w.activateWindow();
}

// --- Dialogs --------------------------------------------------------------

// A top-level dialog window. Its close box, Escape, Enter and F1 go to the
// dialog as the framework would send them; moves and resizes by the user
// become the dialog's own, so its resize layout and its stored placement
// follow.
class CDialogWidget : public QWidget {
public:
    explicit CDialogWidget(HWND hwnd) : m_hwnd(hwnd) { setAttribute(Qt::WA_DeleteOnClose, false); }
    bool m_applying = false; // the model moves the window

protected:
    void closeEvent(QCloseEvent* event) override {
        // The dialog decides; it hides or destroys the window itself.
        event->ignore();
        if (CWnd* wnd = FromHandle(m_hwnd))
            wnd->SendMessage(WM_CLOSE);
    }
    void keyPressEvent(QKeyEvent* event) override {
        auto* dlg = dynamic_cast<CKTDialog*>(FromHandle(m_hwnd));
        if (!dlg) {
            QWidget::keyPressEvent(event);
            return;
        }
        switch (event->key()) {
        case Qt::Key_Escape:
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
        Follow(false);
    }
    void moveEvent(QMoveEvent* event) override {
        QWidget::moveEvent(event);
        Follow(true);
    }
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || m_applying)
            return;
        auto* dlg = dynamic_cast<CKTDialog*>(FromHandle(m_hwnd));
        if (!dlg)
            return;
        m_applying = true;
        if (isMinimized() && !dlg->IsIconic())
            dlg->Minimize();
        else if (isMaximized() && !dlg->IsZoomed())
            dlg->Maximize();
        else if (!isMinimized() && !isMaximized() && (dlg->IsIconic() || dlg->IsZoomed()))
            dlg->Restore();
        m_applying = false;
    }

private:
    void Follow(bool moved) {
        auto* dlg = dynamic_cast<CKTDialog*>(FromHandle(m_hwnd));
        if (!dlg || m_applying || !isVisible() || isMinimized())
            return;
        const CScale& s = m_scale;
        const CRect now = s.FromScreen(geometry());
        const CRect& had = dlg->GetWindowRect();
        if (now == had)
            return;
        m_applying = true;
        if (moved)
            dlg->SetWindowPos(now.left, now.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        else
            dlg->SetWindowPos(now.left, now.top, now.Width(), now.Height(),
                              SWP_NOZORDER | SWP_NOACTIVATE);
        m_applying = false;
    }
    static void PressDefaultButton(CKTDialog& dlg) {
        CButton* target = nullptr;
        std::function<void(CWnd&)> walk = [&](CWnd& w) {
            for (CWnd* child : w.GetChildren()) {
                auto* b = dynamic_cast<CButton*>(child);
                if (!target && b && b->IsDefault() && b->IsWindowVisible() && b->IsWindowEnabled())
                    target = b;
                walk(*child);
            }
        };
        walk(dlg);
        if (target)
            target->Click();
    }
    // F1 goes to the innermost page or dialog around the focus that takes
    // help requests.
    void RequestHelp(CKTDialog& dlg) {
        CWnd* target = &dlg;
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
        target->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    HWND m_hwnd;

public:
    CScale m_scale;
};

class CDialogBinding : public CBinding {
public:
    CDialogBinding(CWnd& wnd, const CScale& scale, const QFont& font) : CBinding(wnd, scale) {
        auto* w = new CDialogWidget(wnd.GetSafeHwnd());
        w->m_scale = scale;
        w->setFont(font);
        w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
        SetWidget(w);
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* w = static_cast<CDialogWidget*>(Widget());
        if (!w)
            return;
        auto& dlg = static_cast<CKTDialog&>(wnd);
        switch (change) {
        case WndChange::Text:
            w->setWindowTitle(Q(wnd.GetWindowText()));
            break;
        case WndChange::Icon:
            if (HasIcon(dlg.GetIcon(true)))
                w->setWindowIcon(IconById(dlg.GetIcon(true)));
            break;
        case WndChange::Style: {
            // Minimised, maximised or restored by the program.
            w->m_applying = true;
            if (dlg.IsZoomed() && !w->isMaximized())
                w->showMaximized();
            else if (dlg.IsIconic() && !w->isMinimized())
                w->showMinimized();
            else if (!dlg.IsZoomed() && !dlg.IsIconic() && (w->isMaximized() || w->isMinimized()))
                w->showNormal();
            w->m_applying = false;
            break;
        }
        case WndChange::Focus:
            // Brought to the top of the window order.
            if (w->isVisible())
                BringToFront(*w);
            break;
        default:
            break;
        }
    }
    void Place(CWnd& wnd) override {
        auto* w = static_cast<CDialogWidget*>(Widget());
        if (!w)
            return;
        auto& dlg = static_cast<CKTDialog&>(wnd);
        if (dlg.IsZoomed() || dlg.IsIconic())
            return; // the window manager owns those geometries
        const QRect target = Scale().ToScreen(wnd.GetWindowRect());
        if (w->geometry() == target)
            return;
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
    int m_stripHeight = 24;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        m_bar->setGeometry(0, 0, width(), m_stripHeight);
        m_frame->setGeometry(0, m_stripHeight - 1, width(), height() - m_stripHeight + 1);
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
            if (m_showing || !sheet || index < 0 || index == sheet->GetActiveIndex())
                return;
            const HWND self = Handle();
            sheet->ClickTab(index);
            // A page that refuses to be left stays in front.
            if (auto* still = dynamic_cast<CKtNVTabCtrlSheet*>(FromHandle(self)))
                Show(*still, WndChange::Selection);
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* w = static_cast<CSheetWidget*>(Widget());
        auto& sheet = static_cast<CKtNVTabCtrlSheet&>(wnd);
        if (!w)
            return;
        CShowingScope showing(m_showing);
        QTabBar* bar = w->Bar();
        if (change == WndChange::Content || change == WndChange::Text) {
            while (bar->count() > sheet.GetPageCount())
                bar->removeTab(bar->count() - 1);
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                // A tab shows its caption as written ("Timing & Differential
                // Pairs"): no mnemonic.
                const QString text =
                    Q(sheet.GetTabText(i)).replace(QLatin1Char('&'), QStringLiteral("&&"));
                if (i < bar->count())
                    bar->setTabText(i, text);
                else
                    bar->addTab(text);
            }
        }
        if (change == WndChange::Content || change == WndChange::Selection)
            if (sheet.GetActiveIndex() >= 0 && sheet.GetActiveIndex() < bar->count())
                bar->setCurrentIndex(sheet.GetActiveIndex());
    }
    void ShowAll(CWnd& wnd) override { Show(wnd, WndChange::Content); }
};

// --- Simple controls --------------------------------------------------------

class CButtonBinding : public CBinding {
public:
    CButtonBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* b = new QPushButton(parent);
        b->setAutoDefault(false);
        SetWidget(b);
        QObject::connect(b, &QPushButton::clicked, b, [this] {
            if (auto* button = dynamic_cast<CButton*>(Wnd()))
                button->Click();
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* b = static_cast<QPushButton*>(Widget());
        auto& button = static_cast<CButton&>(wnd);
        if (!b)
            return;
        if (change == WndChange::Style)
            b->setDefault(button.IsDefault());
        if (change == WndChange::Text || change == WndChange::Icon || change == WndChange::Rect)
            ShowFace(button, *b);
    }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        if (auto* b = static_cast<QPushButton*>(Widget()))
            ShowFace(static_cast<CButton&>(wnd), *b);
    }

private:
    // An icon button shows its caption as the tool tip, and also beside the
    // icon when there is room for both.
    void ShowFace(CButton& button, QPushButton& b) {
        const QString caption = Q(button.GetWindowText());
        const QString plain = Q(StripMnemonic(button.GetWindowText()));
        if (!HasIcon(button.GetIcon())) {
            b.setIcon({});
            b.setText(caption);
            b.setToolTip({});
            if (FitFont(b, caption, QSize(b.width() - 8, b.height()), false))
                return;
            // Too long for one line even a little smaller: two lines, broken
            // at the space nearest the middle, when the button is tall enough.
            const int middle = static_cast<int>(caption.size()) / 2;
            int at = -1;
            for (int d = 0; d <= middle && at < 0; ++d) {
                if (middle - d >= 0 && caption.at(middle - d) == QLatin1Char(' '))
                    at = middle - d;
                else if (middle + d < caption.size() && caption.at(middle + d) == QLatin1Char(' '))
                    at = middle + d;
            }
            if (at > 0) {
                QString twoLines = caption;
                twoLines[at] = QLatin1Char('\n');
                if (FitFont(b, twoLines, QSize(b.width() - 8, b.height() - 2), true))
                    b.setText(twoLines);
            }
            return;
        }
        b.setIcon(IconById(button.GetIcon()));
        const int side = button.GetIconWidth() > 0 ? button.GetIconWidth() : 16;
        const int height = button.GetIconHeight() > 0 ? button.GetIconHeight() : side;
        const QSize room = b.size() - QSize(6, 4);
        b.setIconSize(QSize(side, height).boundedTo(room.expandedTo(QSize(8, 8))));
        b.setToolTip(plain);
        const int textRoom = b.width() - b.iconSize().width() - 14;
        const bool fits = textRoom > 0 && FitFont(b, caption, QSize(textRoom, b.height()), false);
        b.setText(fits ? caption : QString());
    }
};

class CCheckBinding : public CBinding {
public:
    CCheckBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* c = new QCheckBox(parent);
        SetWidget(c);
        QObject::connect(c, &QCheckBox::clicked, c, [this](bool on) {
            auto* box = dynamic_cast<CCheckBox*>(Wnd());
            if (!box)
                return;
            const HWND self = Handle();
            box->Tick(on);
            if (auto* still = dynamic_cast<CCheckBox*>(FromHandle(self)))
                Show(*still, WndChange::Selection);
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* c = static_cast<QCheckBox*>(Widget());
        auto& box = static_cast<CCheckBox&>(wnd);
        if (!c)
            return;
        CShowingScope showing(m_showing);
        if (change == WndChange::Text) {
            c->setText(Q(wnd.GetWindowText()));
            FitFont(*c, c->text(), QSize(c->width() - 20, c->height()), false);
        }
        if (change == WndChange::Selection || change == WndChange::Content)
            c->setChecked(box.GetCheck() != 0);
    }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        if (auto* c = static_cast<QCheckBox*>(Widget()))
            FitFont(*c, c->text(), QSize(c->width() - 20, c->height()), false);
    }
};

class CEditBinding : public CBinding {
public:
    CEditBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* e = new QLineEdit(parent);
        SetWidget(e);
        QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString& text) {
            auto* edit = dynamic_cast<CEdit*>(Wnd());
            if (!edit)
                return;
            const HWND self = Handle();
            edit->TypeText(text.toStdString());
            // The edit may have cut the text at its limit.
            if (auto* still = dynamic_cast<CEdit*>(FromHandle(self)))
                Show(*still, WndChange::Text);
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* e = static_cast<QLineEdit*>(Widget());
        auto& edit = static_cast<CEdit&>(wnd);
        if (!e)
            return;
        CShowingScope showing(m_showing);
        if (change == WndChange::Text) {
            const QString text = Q(wnd.GetWindowText());
            if (e->text() != text) {
                const int cursor = e->cursorPosition();
                e->setText(text);
                e->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
                if (edit.IsReadOnly())
                    e->setCursorPosition(0);
            }
        }
        if (change == WndChange::Style)
            e->setReadOnly(edit.IsReadOnly());
    }
};

class CComboBinding : public CBinding {
public:
    CComboBinding(CWnd& wnd, QWidget* parent, const CScale& scale, bool typing)
        : CBinding(wnd, scale) {
        auto* c = new QComboBox(parent);
        c->setEditable(typing);
        c->setInsertPolicy(QComboBox::NoInsert);
        SetWidget(c);
        QObject::connect(c, &QComboBox::activated, c, [this](int index) {
            auto* combo = dynamic_cast<CComboBox*>(Wnd());
            if (m_showing || !combo || index < 0 || index >= combo->GetCount())
                return;
            const HWND self = Handle();
            combo->Choose(combo->GetLBText(index));
            if (auto* still = dynamic_cast<CComboBox*>(FromHandle(self)))
                ShowAll(*still);
        });
        if (typing) {
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString& text) {
                if (auto* combo = dynamic_cast<CComboBox*>(Wnd()))
                    combo->Choose(text.toStdString());
            });
        }
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* c = static_cast<QComboBox*>(Widget());
        auto& combo = static_cast<CComboBox&>(wnd);
        if (!c)
            return;
        CShowingScope showing(m_showing);
        if (change == WndChange::Content) {
            c->clear();
            for (int i = 0; i < combo.GetCount(); ++i)
                c->addItem(Q(combo.GetLBText(i)));
        }
        if (change == WndChange::Content || change == WndChange::Selection ||
            change == WndChange::Text) {
            if (c->currentIndex() != combo.GetCurSel())
                c->setCurrentIndex(combo.GetCurSel());
            if (c->isEditable() && c->currentText() != Q(wnd.GetWindowText()))
                c->setEditText(Q(wnd.GetWindowText()));
        }
    }
    // A drop-down's template rectangle includes its open list; the widget
    // keeps the height of its edit line.
    void Place(CWnd& wnd) override {
        QWidget* c = Widget();
        if (!c)
            return;
        QRect r = Scale().ToScreen(wnd.GetWindowRect());
        r.setHeight(std::min(r.height(), c->sizeHint().height()));
        c->setGeometry(r);
    }
};

class CStaticBinding : public CBinding {
public:
    CStaticBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
        SetWidget(l);
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* l = static_cast<QLabel*>(Widget());
        auto& label = static_cast<CStatic&>(wnd);
        if (!l)
            return;
        if (change == WndChange::Text) {
            const std::string text = StripMnemonic(wnd.GetWindowText());
            l->setText(Q(text));
            Fit(*l);
        }
        if (change == WndChange::Icon && HasIcon(label.GetIcon())) {
            const QSize size = l->size().isEmpty() ? QSize(32, 32) : l->size();
            l->setPixmap(IconById(label.GetIcon()).pixmap(size.boundedTo(QSize(32, 32))));
        }
    }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        if (auto* l = static_cast<QLabel*>(Widget()))
            Fit(*l);
    }

private:
    // A label taller than one line wraps its words, as a static text does.
    static void Fit(QLabel& l) {
        if (l.text().isEmpty())
            return;
        const QFontMetrics parentMetrics(l.parentWidget() ? l.parentWidget()->font() : l.font());
        const bool wrap = l.height() >= 2 * parentMetrics.height() - 2 || l.text().contains('\n');
        l.setWordWrap(wrap);
        FitFont(l, l.text(), l.size(), wrap);
    }
};

class CGroupBinding : public CBinding {
public:
    CGroupBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* g = new QGroupBox(parent);
        SetWidget(g);
        g->lower(); // behind the controls it surrounds
    }
    void Show(CWnd& wnd, WndChange change) override {
        if (auto* g = static_cast<QGroupBox*>(Widget()); g && change == WndChange::Text)
            g->setTitle(Q(StripMnemonic(wnd.GetWindowText())));
    }
};

} // namespace

CQtWindows::CQtWindows(CQtEventLoop& loop) : m_loop(loop) {
    m_focusConnection = QObject::connect(qApp, &QApplication::focusChanged, qApp,
                                         [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CQtWindows::~CQtWindows() {
    QObject::disconnect(m_focusConnection);
    // Windows that outlive the front end keep no view of it; top-level
    // widgets go first so that their children go with them.
    for (auto& [hwnd, binding] : m_bindings) {
        if (CWnd* wnd = FromHandle(hwnd))
            wnd->RemoveView(this);
        binding->Detach();
    }
    std::vector<QPointer<QWidget>> topLevels;
    for (auto& [hwnd, binding] : m_bindings)
        if (QWidget* w = binding->Widget(); w && !w->parentWidget())
            topLevels.emplace_back(w);
    m_bindings.clear();
    for (QPointer<QWidget>& w : topLevels)
        delete w.data();
}

QWidget* CQtWindows::WidgetOf(const CWnd& wnd) const {
    auto it = m_bindings.find(wnd.GetSafeHwnd());
    return it == m_bindings.end() ? nullptr : it->second->Widget();
}

CWnd* CQtWindows::WndOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        auto it = m_byWidget.find(w);
        if (it != m_byWidget.end())
            return FromHandle(it->second);
    }
    return nullptr;
}

std::unique_ptr<CBinding> CQtWindows::Build(CWnd& wnd, QWidget* parent, const CScale& scale) {
    switch (wnd.GetKind()) {
    case WndKind::Dialog:
    case WndKind::TabPage:
        if (!wnd.GetParent()) {
            const platform::Language language = platform::CurrentLanguage();
            const QFont font = DialogFont(language);
            return std::make_unique<CDialogBinding>(wnd, ScaleFor(font, TemplatePoints(language)),
                                                    font);
        }
        return std::make_unique<CContainerBinding>(wnd, parent, scale);
    case WndKind::TabSheet:
        return std::make_unique<CSheetBinding>(wnd, parent, scale);
    case WndKind::PushButton:
        return std::make_unique<CButtonBinding>(wnd, parent, scale);
    case WndKind::CheckBox:
        return std::make_unique<CCheckBinding>(wnd, parent, scale);
    case WndKind::Edit:
        return std::make_unique<CEditBinding>(wnd, parent, scale);
    case WndKind::DropDownList:
        return std::make_unique<CComboBinding>(wnd, parent, scale, false);
    case WndKind::ComboBox:
        return std::make_unique<CComboBinding>(wnd, parent, scale, true);
    case WndKind::Static:
        return std::make_unique<CStaticBinding>(wnd, parent, scale);
    case WndKind::GroupBox:
        return std::make_unique<CGroupBinding>(wnd, parent, scale);
    case WndKind::ListCtrl:
        return MakeListBinding(wnd, parent, scale);
    case WndKind::GridCtrl:
        return MakeGridBinding(wnd, parent, scale);
    case WndKind::Window:
    case WndKind::Placeholder:
        break;
    }
    return std::make_unique<CContainerBinding>(wnd, parent, scale);
}

CBinding* CQtWindows::Ensure(CWnd& wnd) {
    if (!wnd.IsWindow())
        return nullptr;
    auto it = m_bindings.find(wnd.GetSafeHwnd());
    if (it != m_bindings.end())
        return it->second.get();
    QWidget* parentWidget = nullptr;
    CScale scale;
    if (CWnd* parent = wnd.GetParent()) {
        CBinding* p = Ensure(*parent);
        if (!p || !p->Widget())
            return nullptr;
        parentWidget = p->Widget();
        scale = p->Scale();
    }
    std::unique_ptr<CBinding> binding = Build(wnd, parentWidget, scale);
    if (!binding || !binding->Widget())
        return nullptr;
    CBinding* raw = binding.get();
    QWidget* w = raw->Widget();
    w->setObjectName(QStringLiteral("wnd%1").arg(wnd.GetDlgCtrlID()));
    w->setProperty("netpropsKind", QString::fromLatin1(WndKindName(wnd.GetKind())));
    m_byWidget[w] = wnd.GetSafeHwnd();
    m_bindings.emplace(wnd.GetSafeHwnd(), std::move(binding));
    wnd.AddView(this);
    raw->Place(wnd);
    raw->ShowAll(wnd);
    w->setEnabled(wnd.IsWindowEnabled());
    if (wnd.GetKind() == WndKind::Placeholder)
        w->setVisible(false);
    else
        w->setVisible(wnd.GetShowState());
    return raw;
}

void CQtWindows::Drop(HWND hwnd) {
    auto it = m_bindings.find(hwnd);
    if (it == m_bindings.end())
        return;
    std::unique_ptr<CBinding> binding = std::move(it->second);
    m_bindings.erase(it);
    binding->Detach();
    if (QWidget* w = binding->Widget()) {
        m_byWidget.erase(w);
        // The widget may be inside one of its own signals (a button that
        // closed its dialog): it goes once the event is over.
        w->hide();
        if (w->parentWidget())
            w->setParent(nullptr);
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
    if (change == WndChange::Destroyed) {
        OnWndDestroyed(wnd);
        return;
    }
    CBinding* binding = Ensure(wnd);
    if (!binding)
        return;
    QWidget* w = binding->Widget();
    if (!w)
        return;
    switch (change) {
    case WndChange::Rect:
        binding->Place(wnd);
        break;
    case WndChange::Visible:
        if (wnd.GetKind() != WndKind::Placeholder)
            w->setVisible(wnd.GetShowState());
        if (w->isWindow() && wnd.GetShowState())
            BringToFront(*w);
        m_loop.CheckModalLoops();
        break;
    case WndChange::Enabled:
        w->setEnabled(wnd.IsWindowEnabled());
        break;
    case WndChange::Focus:
        if (CWnd::GetFocus() == &wnd && !m_movingFocus) {
            QWidget* focus = QApplication::focusWidget();
            if (!focus || (focus != w && !w->isAncestorOf(focus)))
                w->setFocus(Qt::OtherFocusReason);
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
    if (!now || m_movingFocus)
        return;
    CWnd* wnd = WndOf(now);
    // A dialog or page itself takes no focus; its controls do.
    if (!wnd || wnd->GetKind() == WndKind::Dialog || wnd->GetKind() == WndKind::TabPage ||
        wnd->GetKind() == WndKind::TabSheet)
        return;
    if (CWnd::GetFocus() == wnd)
        return;
    m_movingFocus = true;
    wnd->SetFocus();
    m_movingFocus = false;
}

} // namespace qtfrontend
