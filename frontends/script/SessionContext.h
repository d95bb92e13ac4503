#pragma once
// What the commands of one session share: the headless front end and the
// driver that act as the person in front of the dialogs, and what the host
// side of the session has seen (callbacks, results). One context per runner;
// while it exists its front end is the process's event loop, message-box
// service and window front end.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "components/db/HostFormulaEngine.h"
#include "frontends/headless/Driver.h"
#include "frontends/headless/HeadlessFrontEnd.h"

class CZuzororiApp;
class CKTDialog;

namespace script {

class CScriptRunner;

class CSessionContext {
public:
    explicit CSessionContext(CScriptRunner& runner);
    ~CSessionContext();
    CSessionContext(const CSessionContext&) = delete;
    CSessionContext& operator=(const CSessionContext&) = delete;

    headless::CHeadlessFrontEnd& FrontEnd() { return m_frontEnd; }
    headless::CHeadlessDriver& Driver() { return m_driver; }
    CScriptRunner& Runner() { return m_runner; }

    // Runs a modal loop's input: the script's next line. A failure there is
    // kept (the loop then sees no more input and the dialog ends) and thrown
    // again by RethrowModalFailure once the modal call has returned, so that
    // it never unwinds through the dialog's own code.
    bool NextModalInput();
    void RethrowModalFailure();

    // The host side of the session (host commands).
    std::vector<std::string> m_callbacks; // called since the last "expect callbacks"
    int m_okCalls = 0;                    // OK callbacks of the session
    std::optional<std::string> m_veto;    // the next save-design-data answers 0 with it
    std::string m_lastResult = "none";    // of the last DoModal or Create
    // The last DoModal ended before its dialog ran (its 1 is then no OK).
    bool m_lastOpenFailed = false;
    // Fails when a message box shown has not been expected (script sessions).
    std::function<void(const std::string& when)> m_requireMessagesExpected;
    std::unique_ptr<CZuzororiApp> m_app; // the host's application object
    FormulaEnginePtr m_formulaEngine;    // the host's, passed by the last open

    // The session of the running script (host callbacks are plain functions
    // and find it here); null when none runs.
    static CSessionContext* Current() { return s_current; }

private:
    CScriptRunner& m_runner;
    headless::CHeadlessFrontEnd m_frontEnd;
    headless::CHeadlessDriver m_driver{m_frontEnd};
    std::exception_ptr m_modalFailure;
    CSessionContext* m_previous;
    static CSessionContext* s_current;
};

// Commands on dialogs, controls and grids, acting as the person would.
void RegisterDialogCommands(CScriptRunner& runner, const std::shared_ptr<CSessionContext>& session);
// Commands of the host: opening the dialog, its calls, callbacks and results.
void RegisterHostCommands(CScriptRunner& runner, const std::shared_ptr<CSessionContext>& session);

} // namespace script
