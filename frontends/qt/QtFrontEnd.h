#pragma once
// The Qt desktop front end's entry points. A program that opens the "Net
// Properties" dialog (a host, `netprops open`, `netprops-qt`) asks whether a
// display is there and, if so, runs its host code inside RunWithQt: the Qt
// implementations of the message boxes, help, desktop, event loop and window
// front end are installed for the call and the headless ones come back after.
#include <functional>
#include <memory>
#include <string>

namespace qtfrontend {

// True when a window system is reachable: DISPLAY or WAYLAND_DISPLAY is set,
// or QT_QPA_PLATFORM names a platform of its own (offscreen for tests).
bool Available();

// Creates the QApplication when there is none, installs the Qt front end,
// runs hostMain (which opens dialogs and returns when done) and uninstalls.
// Returns hostMain's result.
int RunWithQt(const std::function<int()>& hostMain);

class CQtEventLoop;
class CQtHelp;
class CQtWindows;

// The installed front end; a test or a tool that keeps the application
// running between host calls (modeless dialogs) holds one of these.
class CQtSession {
public:
    CQtSession();
    ~CQtSession();
    CQtSession(const CQtSession&) = delete;
    CQtSession& operator=(const CQtSession&) = delete;

    CQtWindows& Windows();
    CQtEventLoop& Loop();
    CQtHelp& Help();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Makes sure a QApplication exists (argv of the program's name only).
void EnsureApplication();

// Asks the person for a design's database (ZuzOroriDB.npr) in a file dialog;
// "" when they cancel.
std::string ChooseDesign();

} // namespace qtfrontend
