/*
 * Answers the platform's requests for message boxes, help, desktop measures and modal dialogs with
 * Qt. Message boxes and modal dialogs block their caller inside a nested Qt loop, so timers,
 * posted messages and further dialogs can run before the call returns. Posted messages wait in one
 * queue that a zero-delay timer empties; after each emptying the modal loops are checked for ended
 * dialogs and the wait cursor is brought up to date. Help requests are resolved to a local HTML
 * page and fall back on a message box when it cannot be shown.
 */
#include "frontends/qt/QtServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>

#include "netprops/InstallLayout.h"
#include "platform/Files.h"
#include "platform/Resources.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/WaitCursor.h"

namespace qtfrontend {

namespace {

// The texts of the standard buttons, in the library's language (Qt's own
// translations may be missing on a machine).
QString ButtonText(platform::MbResult which) {
    const bool ja = platform::CurrentLanguage() == platform::Language::Japanese;
    switch (which) {
    case platform::MbResult::OK:
        return QStringLiteral("OK");
    case platform::MbResult::Cancel:
        return ja ? QStringLiteral("キャンセル") : QStringLiteral("Cancel");
    case platform::MbResult::Yes:
        return ja ? QStringLiteral("はい(&Y)") : QStringLiteral("&Yes");
    case platform::MbResult::No:
        return ja ? QStringLiteral("いいえ(&N)") : QStringLiteral("&No");
    }
    return {};
}

// A modal widget goes first, so a box raised while a dialog runs is parented to that dialog. Null
// means the box gets no parent.
QWidget* FrontWindow() {
    if (QWidget* w = QApplication::activeModalWidget()) {
        return w;
    }
    if (QWidget* w = QApplication::activeWindow()) {
        return w;
    }
    return nullptr;
}

// The caption of a box: the one asked for, else the title of the dialog in
// front, as a framework message box takes its application's name.
QString CaptionFor(const platform::MessageBoxRequest& request) {
    if (!request.caption.empty()) {
        return QString::fromStdString(request.caption);
    }
    // Hidden dialogs are passed over; of the visible ones the highest Z order wins, and the first
    // found on a tie.
    CKTDialog* front = nullptr;
    for (CKTDialog* dlg : CKTDialog::GetOpenDialogs()) {
        if (dlg->IsWindowVisible() && (!front || dlg->GetZOrder() > front->GetZOrder())) {
            front = dlg;
        }
    }
    if (front && !front->GetWindowText().empty()) {
        return QString::fromStdString(front->GetWindowText());
    }
    return QStringLiteral("Net Properties");
}

// Qt's offscreen and minimal plugins show nothing to a user, so opening a browser from them is
// pointless.
bool RealDisplay() {
    const QString platformName = QGuiApplication::platformName();
    return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

} // namespace

platform::MbResult CQtMessageBoxes::Show(const platform::MessageBoxRequest& request) {
    QMessageBox box(FrontWindow());
    box.setWindowTitle(CaptionFor(request));
    box.setText(QString::fromStdString(request.text));
    switch (request.icon) {
    case platform::MbIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case platform::MbIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case platform::MbIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case platform::MbIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    using R = platform::MbResult;
    std::vector<std::pair<QAbstractButton*, R>> buttons;
    auto add = [&](R result, QMessageBox::ButtonRole role) {
        QPushButton* b = box.addButton(ButtonText(result), role);
        // The name comes from the result, not the caption, so a button can be found by the same
        // name in either language.
        b->setObjectName(QString::fromLatin1(platform::MbResultName(result)));
        buttons.emplace_back(b, result);
        return b;
    };
    R escapeResult = R::OK;
    switch (request.buttons) {
    case platform::MbButtons::OK:
        box.setDefaultButton(add(R::OK, QMessageBox::AcceptRole));
        escapeResult = R::OK;
        break;
    case platform::MbButtons::OKCancel:
        box.setDefaultButton(add(R::OK, QMessageBox::AcceptRole));
        box.setEscapeButton(add(R::Cancel, QMessageBox::RejectRole));
        escapeResult = R::Cancel;
        break;
    case platform::MbButtons::YesNo:
        box.setDefaultButton(add(R::Yes, QMessageBox::YesRole));
        add(R::No, QMessageBox::NoRole);
        // A Yes/No box has no Cancel: the close box and Escape do nothing.
        escapeResult = R::No;
        break;
    }
    // The pointer may be the wait cursor of the work that asks.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    // Override cursors form a stack: the arrow is pushed for the life of the box and popped after
    // it, which uncovers the wait cursor again. Push and pop must stay paired.
    if (waiting) {
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    box.exec();
    if (waiting) {
        QApplication::restoreOverrideCursor();
    }
    for (auto& [button, result] : buttons) {
        if (box.clickedButton() == button) {
            return result;
        }
    }
    // Reached when the box closed without one of the buttons added above being clicked.
    return escapeResult;
}

// Swaps the extension for .html and looks beside the help file first, then in the installed
// folders. A dot counts as an extension only after the last slash: "/opt/v1.2/guide" becomes
// "/opt/v1.2/guide.html", not "/opt/v1.html".
std::string CQtHelp::HtmlFileFor(const std::string& helpFile) {
    std::string path = platform::NativePath(helpFile);
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        path.erase(dot);
    }
    path += ".html";
    // The build tree keeps the pages beside the binaries; an installed tree
    // keeps them in share/zuzorori/help, reached from the programs' folder or
    // the library's.
    if (QFileInfo::exists(QString::fromStdString(path))) {
        return path;
    }
    // The folder keeps its trailing slash and is empty for a bare file name. The parts are joined
    // without separators, so the installed constants must bring their own closing slash.
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const char* installed : {netprops::kHelpFromBinDir, netprops::kHelpFromLibDir}) {
        const std::string candidate = folder + installed + name;
        if (QFileInfo::exists(QString::fromStdString(candidate))) {
            return QFileInfo(QString::fromStdString(candidate)).canonicalFilePath().toStdString();
        }
    }
    // With no page found, the path beside the help file is returned all the same; Request tests it
    // again and names it in its message.
    return path;
}

// The path is made absolute because a file URL has no current folder to start from. Kinds other
// than Context and Topic get no fragment and open the page at its top.
std::string CQtHelp::UrlFor(const platform::HelpRequest& request) {
    QUrl url = QUrl::fromLocalFile(
        QFileInfo(QString::fromStdString(HtmlFileFor(request.file))).absoluteFilePath());
    if (request.kind == platform::HelpRequest::Kind::Context) {
        url.setFragment(QStringLiteral("context-%1").arg(request.value));
    } else if (request.kind == platform::HelpRequest::Kind::Topic) {
        url.setFragment(QStringLiteral("topic-%1").arg(request.value));
    }
    return url.toString().toStdString();
}

void CQtHelp::Request(const platform::HelpRequest& request) {
    // Logged before any early return, so quits and requests for missing pages are in the log too.
    m_log.push_back(request);
    if (request.kind == platform::HelpRequest::Kind::Quit) {
        return; // the browser is the user's; nothing of ours to close
    }
    const std::string html = HtmlFileFor(request.file);
    const QString where = QString::fromStdString(html);
    platform::MessageBoxRequest box;
    box.icon = platform::MbIcon::Warning;
    if (!QFileInfo::exists(where)) {
        box.text = "The help file " + html + " is missing.";
        CQtMessageBoxes().Show(box);
        return;
    }
    const QUrl url(QString::fromStdString(UrlFor(request)));
    // The display test comes first, so openUrl is not even tried on an offscreen run and the
    // message box below answers instead.
    if (RealDisplay() && QDesktopServices::openUrl(url)) {
        return;
    }
    box.icon = platform::MbIcon::None;
    box.text = "No browser could be opened. The help is in " + html + " (section " +
               url.fragment().toStdString() + ").";
    CQtMessageBoxes().Show(box);
}

platform::Rect CQtDesktop::WorkArea() const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return platform::HeadlessDesktop().WorkArea();
    }
    const CScale scale = ScaleFor(DialogFont(platform::CurrentLanguage()),
                                  TemplatePoints(platform::CurrentLanguage()));
    // Screen pixels are divided by the scale of the current dialog font: at 1.25, a 1920 wide area
    // is reported as 1536.
    return scale.FromScreen(screen->availableGeometry());
}

// Without a style the default values of WindowMetrics stand. Frame heights are kept at 1 or more,
// even for styles that draw no frame.
platform::WindowMetrics CQtDesktop::Metrics() const {
    platform::WindowMetrics m;
    if (QStyle* style = QApplication::style()) {
        m.captionHeight = style->pixelMetric(QStyle::PM_TitleBarHeight);
        m.sizingFrameHeight = std::max(1, style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth));
        m.dialogFrameHeight = std::max(1, style->pixelMetric(QStyle::PM_DefaultFrameWidth));
    }
    return m;
}

CQtEventLoop::CQtEventLoop() : m_context(std::make_unique<QObject>()) {}

CQtEventLoop::~CQtEventLoop() = default;

// Several posts before the next turn of Qt's loop share one timer: the first schedules it, the
// others only join the queue. The timer is tied to m_context, so destroying this object cancels a
// delivery still pending.
void CQtEventLoop::Post(const PostedMessage& message) {
    m_queue.Push(message);
    if (m_deliveryScheduled) {
        return;
    }
    m_deliveryScheduled = true;
    QTimer::singleShot(0, m_context.get(), [this] {
        // Cleared before delivering, because a handler may run a modal dialog. Posts made inside
        // that dialog then schedule their own timer; with the flag still set they would wait until
        // the dialog closed.
        m_deliveryScheduled = false;
        DeliverPosted();
    });
}

void CQtEventLoop::DeliverPosted() {
    while (m_queue.DeliverOne()) {
    }
    CheckModalLoops();
    SyncWaitCursor();
}

// Quitting an outer loop takes effect only once the loops nested in it have returned. The isEnded
// callbacks must not start or finish a modal dialog, since that would change m_modal during this
// walk.
void CQtEventLoop::CheckModalLoops() {
    for (const Modal& m : m_modal) {
        if (m.isEnded()) {
            m.loop->quit();
        }
    }
}

bool CQtEventLoop::RunModal(CWnd& dialog, const std::function<bool()>& isEnded) {
    // Messages already queued may end the dialog. That has to be found out before exec(), as a
    // quit() sent to a loop that is not yet running is lost.
    DeliverPosted();
    if (isEnded()) {
        return true;
    }
    QEventLoop loop;
    // The entry points to a loop on this stack frame, so it must be popped before returning.
    // Nested calls finish in reverse order, which makes the last entry the one pushed here.
    m_modal.push_back({&loop, isEnded});
    // The model may end the dialog from any handler; a light poll catches
    // what no window change announced.
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, &loop, [this] { CheckModalLoops(); });
    poll.start();
    // The application quitting (the last window closed, a signal) ends the
    // loop too; the caller then ends the dialog itself.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // The handle is taken now because the dialog may be destroyed while the loop runs, leaving the
    // reference unusable.
    const HWND self = dialog.GetSafeHwnd();
    loop.exec();
    m_modal.pop_back();
    // A vanished window counts as ended, and isEnded is then not called. False means the loop
    // stopped with the dialog still open, as when the application quits.
    return FromHandle(self) == nullptr || isEnded();
}

void SyncWaitCursor() {
    if (!qApp) {
        return;
    }
    const bool wanted = CWaitCursor::IsWaitCursorShown();
    // Remembers whether our cursor is on Qt's override stack, so repeated calls push it once and
    // pop it once.
    static bool shown = false;
    if (wanted && !shown) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        shown = true;
    } else if (!wanted && shown) {
        QApplication::restoreOverrideCursor();
        shown = false;
    }
}

} // namespace qtfrontend
