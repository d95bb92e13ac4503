#include "frontends/qt/QtFrontEnd.h"

#include <QApplication>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdlib>
#include <cstring>

#include "frontends/qt/QtServices.h"
#include "frontends/qt/QtWindows.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"

// The icons are compiled into this static library; its resources are
// registered by hand.
static void RegisterIconResources() {
    Q_INIT_RESOURCE(icons);
}

namespace qtfrontend {

namespace {

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Qt's own texts (the standard dialogs) in the library's language.
void LoadQtTranslations() {
    static QTranslator* translator = nullptr;
    if (translator || platform::CurrentLanguage() != platform::Language::Japanese) {
        return;
    }
    translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
    }
}

} // namespace

bool Available() {
    if (Set("WAYLAND_DISPLAY") || Set("DISPLAY")) {
        return true;
    }
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    return qpa && *qpa && std::strncmp(qpa, "xcb", 3) != 0 && std::strncmp(qpa, "wayland", 7) != 0;
}

void EnsureApplication() {
    if (QApplication::instance()) {
        return;
    }
    static int argc = 1;
    static char name[] = "netprops";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    RegisterIconResources();
    QApplication::setApplicationName(QStringLiteral("netprops"));
    // The host decides when the program ends, not the last window closing.
    QApplication::setQuitOnLastWindowClosed(false);
}

struct CQtSession::Impl {
    CQtEventLoop loop;
    CQtWindows windows{loop};
    CQtMessageBoxes boxes;
    CQtHelp help;
    CQtDesktop desktop;
    IWndFrontEnd* previousFrontEnd = nullptr;
};

CQtSession::CQtSession() {
    EnsureApplication();
    LoadQtTranslations();
    m_impl = std::make_unique<Impl>();
    m_impl->previousFrontEnd = WndFrontEnd();
    InstallEventLoop(&m_impl->loop);
    InstallWndFrontEnd(&m_impl->windows);
    platform::InstallMessageBoxService(&m_impl->boxes);
    platform::InstallHelpService(&m_impl->help);
    platform::InstallDesktop(&m_impl->desktop);
}

CQtSession::~CQtSession() {
    // Messages still queued are delivered while the Qt loop is in place.
    m_impl->loop.DeliverPosted();
    platform::InstallDesktop(nullptr);
    platform::InstallHelpService(nullptr);
    platform::InstallMessageBoxService(nullptr);
    InstallWndFrontEnd(m_impl->previousFrontEnd);
    InstallEventLoop(nullptr);
    m_impl.reset();
    QApplication::processEvents(); // deletes the widgets left for later
    SyncWaitCursor();
}

CQtWindows& CQtSession::Windows() {
    return m_impl->windows;
}
CQtEventLoop& CQtSession::Loop() {
    return m_impl->loop;
}
CQtHelp& CQtSession::Help() {
    return m_impl->help;
}

std::string ChooseDesign() {
    EnsureApplication();
    LoadQtTranslations();
    // Qt's own title ("Open"), in the library's language through qtbase's
    // translations; the filter names the file, which needs no translation.
    QFileDialog dialog;
    dialog.setObjectName(QStringLiteral("ChooseDesign"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters({QStringLiteral("ZuzOroriDB.npr (*.npr)"), QStringLiteral("* (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst().toStdString();
}

int RunWithQt(const std::function<int()>& hostMain) {
    CQtSession session;
    return hostMain();
}

} // namespace qtfrontend
