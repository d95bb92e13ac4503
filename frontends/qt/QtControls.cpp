// Bindings of the simple controls: push buttons (with icons and tool tips),
// check boxes, edits, drop-down lists and combo boxes, static texts and
// group boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frontends/qt/QtBinding.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Controls.h"

namespace qtfrontend {

namespace {

// The library's strings are read as UTF-8, and toStdString in the handlers below converts the same
// way back.
QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// --- Simple controls --------------------------------------------------------

class CButtonBinding : public CBinding {
public:
    CButtonBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* b = new QPushButton(parent);
        // Qt would otherwise let a focused button in a dialog become the default one. Here only
        // the window's own IsDefault decides that, in Show.
        b->setAutoDefault(false);
        SetWidget(b);
        // The window is looked up at each click because it may be gone while the widget still
        // stands. The click can also destroy it, so nothing is touched afterwards.
        QObject::connect(b, &QPushButton::clicked, b, [this] {
            if (auto* button = dynamic_cast<CButton*>(Wnd())) {
                button->Click();
            }
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* b = static_cast<QPushButton*>(Widget());
        auto& button = static_cast<CButton&>(wnd);
        // The widget is held by a QPointer, which turns null once Qt has deleted the widget, for
        // example along with its parent.
        if (!b) {
            return;
        }
        if (change == WndChange::Style) {
            b->setDefault(button.IsDefault());
        }
        if (change == WndChange::Text || change == WndChange::Icon || change == WndChange::Rect) {
            ShowFace(button, *b);
        }
    }
    void Place(CWnd& wnd) override {
        // The size has to be set first, because ShowFace measures the widget to decide what fits.
        CBinding::Place(wnd);
        if (auto* b = static_cast<QPushButton*>(Widget())) {
            ShowFace(static_cast<CButton&>(wnd), *b);
        }
    }

private:
    // An icon button shows its caption as the tool tip, and also beside the
    // icon when there is room for both.
    void ShowFace(CButton& button, QPushButton& b) {
        const QString caption = Q(button.GetWindowText());
        // The button's text keeps its mnemonic mark for Qt to underline, but a tool tip would show
        // the mark as a plain character.
        const QString plain = Q(StripMnemonic(button.GetWindowText()));
        if (!HasIcon(button.GetIcon())) {
            b.setIcon({});
            b.setText(caption);
            b.setToolTip({});
            // Eight pixels of the width are kept free, so a button 80 wide offers 72 to the text.
            if (FitFont(b, caption, QSize(b.width() - 8, b.height()), false)) {
                return;
            }
            // Too long for one line even a little smaller: two lines, broken
            // at the space nearest the middle, when the button is tall enough.
            const int middle = static_cast<int>(caption.size()) / 2;
            int at = -1;
            // Looks outwards from the middle, left before right at each distance. "Reset All
            // Values" has 16 characters and middle 8; distance 0 finds a letter, distance 1 finds
            // a letter at 7 and then the space at 9, which gives "Reset All" above "Values".
            for (int d = 0; d <= middle && at < 0; ++d) {
                if (middle - d >= 0 && caption.at(middle - d) == QLatin1Char(' ')) {
                    at = middle - d;
                } else if (middle + d < caption.size() &&
                           caption.at(middle + d) == QLatin1Char(' ')) {
                    at = middle + d;
                }
            }
            // Leaves out both "no space found" (-1) and a space at the very start, which would
            // make an empty first line. If two lines do not fit either, the one-line caption set
            // above stays.
            if (at > 0) {
                QString twoLines = caption;
                twoLines[at] = QLatin1Char('\n');
                if (FitFont(b, twoLines, QSize(b.width() - 8, b.height() - 2), true)) {
                    b.setText(twoLines);
                }
            }
            return;
        }
        b.setIcon(IconById(button.GetIcon()));
        // A missing width becomes 16 and a missing height takes the width, so 24 by 0 gives a
        // square of 24.
        const int side = button.GetIconWidth() > 0 ? button.GetIconWidth() : 16;
        const int height = button.GetIconHeight() > 0 ? button.GetIconHeight() : side;
        // The icon is cut to the button less a margin, but the room never counts as smaller than 8
        // by 8. A button of 20 by 10 leaves 14 by 6, raised to 14 by 8, so a 16 by 16 icon is
        // asked for at 14 by 8.
        const QSize room = b.size() - QSize(6, 4);
        b.setIconSize(QSize(side, height).boundedTo(room.expandedTo(QSize(8, 8))));
        // The string table holds an icon button's description under its
        // control ID; a button without one is described by its caption.
        const UINT id = button.GetDlgCtrlID();
        b.setToolTip(platform::HasString(id, platform::CurrentLanguage())
                         ? Q(platform::LoadString(id))
                         : plain);
        // Uses the icon size set above. A button 60 wide with a 16 wide icon has 30 left for the
        // caption; if that is too little, the text is emptied and only the icon shows.
        const int textRoom = b.width() - b.iconSize().width() - 14;
        const bool fits = textRoom > 0 && FitFont(b, caption, QSize(textRoom, b.height()), false);
        b.setText(fits ? caption : QString());
    }
};

// Qt ticks the widget before the window hears of the click, so the window's state is shown again
// afterwards and wins if the two differ. The clicked signal comes only from a person's action, not
// from setChecked, so showing the state causes no second tick.
class CCheckBinding : public CBinding {
public:
    CCheckBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* c = new QCheckBox(parent);
        SetWidget(c);
        QObject::connect(c, &QCheckBox::clicked, c, [this](bool on) {
            auto* box = dynamic_cast<CCheckBox*>(Wnd());
            if (!box) {
                return;
            }
            // Tick can run handlers that close the dialog and take this binding with it. The
            // handle is therefore copied to a local variable, and the window is looked up again
            // before any member is used.
            const HWND self = Handle();
            box->Tick(on);
            if (auto* still = dynamic_cast<CCheckBox*>(FromHandle(self))) {
                Show(*still, WndChange::Selection);
            }
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* c = static_cast<QCheckBox*>(Widget());
        auto& box = static_cast<CCheckBox&>(wnd);
        if (!c) {
            return;
        }
        CShowingScope showing(m_showing);
        if (change == WndChange::Text) {
            c->setText(Q(wnd.GetWindowText()));
            // Twenty pixels of the width are kept for the box beside the text.
            FitFont(*c, c->text(), QSize(c->width() - 20, c->height()), false);
        }
        if (change == WndChange::Selection || change == WndChange::Content) {
            // Any state other than 0 shows as ticked.
            c->setChecked(box.GetCheck() != 0);
        }
    }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        if (auto* c = static_cast<QCheckBox*>(Widget())) {
            FitFont(*c, c->text(), QSize(c->width() - 20, c->height()), false);
        }
    }
};

// Passes typed text to the window and shows what the window made of it. The textEdited signal
// stays silent on setText, so Show does not feed its own text back as typing.
class CEditBinding : public CBinding {
public:
    CEditBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* e = new QLineEdit(parent);
        SetWidget(e);
        QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString& text) {
            auto* edit = dynamic_cast<CEdit*>(Wnd());
            if (!edit) {
                return;
            }
            // As with the check box, typing can run handlers that end the window, so only this
            // local copy is used after the call.
            const HWND self = Handle();
            edit->TypeText(text.toStdString());
            // The edit may have cut the text at its limit.
            if (auto* still = dynamic_cast<CEdit*>(FromHandle(self))) {
                Show(*still, WndChange::Text);
            }
        });
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* e = static_cast<QLineEdit*>(Widget());
        auto& edit = static_cast<CEdit&>(wnd);
        if (!e) {
            return;
        }
        CShowingScope showing(m_showing);
        if (change == WndChange::Text) {
            const QString text = Q(wnd.GetWindowText());
            // After most keystrokes both texts agree already, and setting the text again would
            // drop the selection and the undo history.
            if (e->text() != text) {
                const int cursor = e->cursorPosition();
                e->setText(text);
                // setText moves the cursor to the end, so its old place is restored, cut to the
                // new length: cursor 7 in a text shortened to 5 goes to 5. A read-only edit goes
                // back to 0 to show the start of a long text.
                e->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
                if (edit.IsReadOnly()) {
                    e->setCursorPosition(0);
                }
            }
        }
        if (change == WndChange::Style) {
            e->setReadOnly(edit.IsReadOnly());
        }
    }
};

// Serves both kinds of combo; the typing flag decides whether there is an edit line. A picked
// entry and typed text both reach the window as text, through Choose.
class CComboBinding : public CBinding {
public:
    CComboBinding(CWnd& wnd, QWidget* parent, const CScale& scale, bool typing)
        : CBinding(wnd, scale) {
        auto* c = new QComboBox(parent);
        c->setEditable(typing);
        // Qt would otherwise add typed text to the list on Enter, but the entries belong to the
        // window.
        c->setInsertPolicy(QComboBox::NoInsert);
        SetWidget(c);
        QObject::connect(c, &QComboBox::activated, c, [this](int index) {
            auto* combo = dynamic_cast<CComboBox*>(Wnd());
            // The index comes from the widget's list, so it is checked against the window's own
            // count before it is used there.
            if (m_showing || !combo || index < 0 || index >= combo->GetCount()) {
                return;
            }
            const HWND self = Handle();
            combo->Choose(combo->GetLBText(index));
            if (auto* still = dynamic_cast<CComboBox*>(FromHandle(self))) {
                ShowAll(*still);
            }
        });
        // lineEdit() is null for a combo that is not editable.
        if (typing) {
            QObject::connect(c->lineEdit(), &QLineEdit::textEdited, c, [this](const QString& text) {
                if (auto* combo = dynamic_cast<CComboBox*>(Wnd())) {
                    combo->Choose(text.toStdString());
                }
            });
        }
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* c = static_cast<QComboBox*>(Widget());
        auto& combo = static_cast<CComboBox&>(wnd);
        if (!c) {
            return;
        }
        CShowingScope showing(m_showing);
        if (change == WndChange::Content) {
            // Clearing also loses the current entry and the edit text, which is why a content
            // change goes on into the block below to restore both.
            c->clear();
            for (int i = 0; i < combo.GetCount(); ++i) {
                c->addItem(Q(combo.GetLBText(i)));
            }
        }
        if (change == WndChange::Content || change == WndChange::Selection ||
            change == WndChange::Text) {
            // The index comes before the text, because setting it overwrites the edit line. Typed
            // text that matches no entry would be lost in the other order.
            if (c->currentIndex() != combo.GetCurSel()) {
                c->setCurrentIndex(combo.GetCurSel());
            }
            if (c->isEditable() && c->currentText() != Q(wnd.GetWindowText())) {
                c->setEditText(Q(wnd.GetWindowText()));
            }
        }
    }
    // A drop-down's template rectangle includes its open list; the widget
    // keeps the height of its edit line.
    void Place(CWnd& wnd) override {
        QWidget* c = Widget();
        if (!c) {
            return;
        }
        QRect r = ScreenRect(wnd);
        // A rectangle 120 high with a size hint of 24 gives a widget 24 high, while a rectangle
        // lower than the hint keeps its own height.
        r.setHeight(std::min(r.height(), c->sizeHint().height()));
        c->setGeometry(r);
    }
};

class CStaticBinding : public CBinding {
public:
    CStaticBinding(CWnd& wnd, QWidget* parent, const CScale& scale) : CBinding(wnd, scale) {
        auto* l = new QLabel(parent);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Without this Qt would guess the format and could take a text with tags in it for rich
        // text.
        l->setTextFormat(Qt::PlainText);
        SetWidget(l);
    }
    void Show(CWnd& wnd, WndChange change) override {
        auto* l = static_cast<QLabel*>(Widget());
        auto& label = static_cast<CStatic&>(wnd);
        if (!l) {
            return;
        }
        if (change == WndChange::Text) {
            // A label without a buddy widget would show the mnemonic mark as an ordinary
            // character.
            const std::string text = StripMnemonic(wnd.GetWindowText());
            l->setText(Q(text));
            Fit(*l);
        }
        if (change == WndChange::Icon && HasIcon(label.GetIcon())) {
            // A label not yet laid out has no size, so 32 by 32 stands in. Otherwise the icon is
            // limited to the label and to 32 each way: a label of 20 by 40 asks for 20 by 32.
            const QSize size = l->size().isEmpty() ? QSize(32, 32) : l->size();
            l->setPixmap(IconById(label.GetIcon()).pixmap(size.boundedTo(QSize(32, 32))));
        }
    }
    void Place(CWnd& wnd) override {
        CBinding::Place(wnd);
        if (auto* l = static_cast<QLabel*>(Widget())) {
            Fit(*l);
        }
    }

private:
    // A label taller than one line wraps its words, as a static text does.
    static void Fit(QLabel& l) {
        if (l.text().isEmpty()) {
            return;
        }
        // The parent's font is measured because FitFont may already have changed the label's own.
        // With a line height of 16 the limit is 30: a label 30 high wraps and one 29 high does
        // not, unless its text holds a line break.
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
        if (auto* g = static_cast<QGroupBox*>(Widget()); g && change == WndChange::Text) {
            // The mark is removed because a group box would turn it into a shortcut of its own.
            g->setTitle(Q(StripMnemonic(wnd.GetWindowText())));
        }
    }
};

} // namespace

std::unique_ptr<CBinding> MakeControlBinding(CWnd& wnd, QWidget* parent, const CScale& scale) {
    switch (wnd.GetKind()) {
    case WndKind::PushButton:
        return std::make_unique<CButtonBinding>(wnd, parent, scale);
    case WndKind::CheckBox:
        return std::make_unique<CCheckBinding>(wnd, parent, scale);
    case WndKind::Edit:
        return std::make_unique<CEditBinding>(wnd, parent, scale);
    // Both combo kinds share one binding, and the last argument says whether a person may type
    // into it.
    case WndKind::DropDownList:
        return std::make_unique<CComboBinding>(wnd, parent, scale, false);
    case WndKind::ComboBox:
        return std::make_unique<CComboBinding>(wnd, parent, scale, true);
    case WndKind::Static:
        return std::make_unique<CStaticBinding>(wnd, parent, scale);
    case WndKind::GroupBox:
        return std::make_unique<CGroupBinding>(wnd, parent, scale);
    default:
        return nullptr;
    }
}

} // namespace qtfrontend
