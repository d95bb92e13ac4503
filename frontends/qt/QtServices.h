#pragma once
// The platform services on Qt: message boxes as QMessageBox, the help engine
// through the desktop's browser, the desktop work area of the screen, and the
// event loop that runs modal dialogs inside Qt's own loop.
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontends/qt/QtLook.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "platform/MessageBox.h"
#include "suite/dialoglib/EventLoop.h"

class QWidget;
class QEventLoop;

namespace qtfrontend {

class CQtMessageBoxes : public platform::IMessageBoxService {
public:
    platform::MbResult Show(const platform::MessageBoxRequest& request) override;
};

// Help files are our HTML beside the library, or in an installed tree in
// share/zuzorori/help: "zuzorori.hlp" is read as "zuzorori.html", a context or topic number as the
// anchor "context-N" or "topic-N". Opened in the user's browser; when none opens (or there is no
// real display) a message box says where the help is.
class CQtHelp : public platform::IHelpService {
public:
    void Request(const platform::HelpRequest& request) override;
    // The page a request opens, "file:///...#topic-131204".
    static std::string UrlFor(const platform::HelpRequest& request);
    static std::string HtmlFileFor(const std::string& helpFile);
    // Every request, in order (tests look at them).
    const std::vector<platform::HelpRequest>& Log() const { return m_log; }

private:
    std::vector<platform::HelpRequest> m_log;
};

// The work area of the primary screen in the dialog library's pixels.
class CQtDesktop : public platform::IDesktop {
public:
    platform::Rect WorkArea() const override;
    platform::WindowMetrics Metrics() const override;
};

// Modal dialogs run a nested QEventLoop until they end; posted messages are
// delivered from Qt's loop as soon as it is idle.
class CQtEventLoop : public IEventLoop {
public:
    CQtEventLoop();
    ~CQtEventLoop() override;
    void Post(const PostedMessage& message) override;
    bool RunModal(CWnd& dialog, const std::function<bool()>& isEnded) override;
    void DeliverPosted() override;
    // Ends the modal loops whose dialog has ended (after any model change).
    void CheckModalLoops();
    int ModalDepth() const { return static_cast<int>(m_modal.size()); }

private:
    struct Modal {
        QEventLoop* loop;
        std::function<bool()> isEnded;
    };
    CMessageQueue m_queue;
    bool m_deliveryScheduled = false;
    std::vector<Modal> m_modal;
    std::unique_ptr<QObject> m_context; // owns the timers of this loop
};

// The wait cursor follows CWaitCursor: checked whenever a window of the model
// changes and whenever the loop delivers, so long work that reports progress
// shows it at once.
void SyncWaitCursor();

} // namespace qtfrontend
