#include "frontends/script/SessionContext.h"

#include "app/HostState.h"
#include "frontends/headless/SampleDialog.h"
#include "frontends/script/BasicCommands.h"
#include "frontends/script/ScriptRunner.h"
#include "zuzorori/Zuzorori.h"

namespace script {

CSessionContext* CSessionContext::s_current = nullptr;

CSessionContext::CSessionContext(CScriptRunner& runner) : m_runner(runner), m_previous(s_current) {
    s_current = this;
    // The transcript shows what a person saw under the line that caused it,
    // in the order it happened; a message box with its buttons and icon.
    m_frontEnd.SetLogSink([this](const std::string& line) {
        const auto& boxes = m_frontEnd.MessagesShown();
        if (line.rfind("message ", 0) == 0 && !boxes.empty()) {
            const auto& box = boxes.back();
            m_runner.Say(
                DescribeMessageBox({box.text, box.caption, box.buttons, box.icon}, box.answer));
        } else {
            m_runner.Say(line);
        }
    });
    m_frontEnd.Loop().SetInputSource([this] { return NextModalInput(); });
    // Between the lines of a modeless session, what the dialog posted itself
    // (a close request after OK) is delivered, as an idle event loop would.
    runner.AddAfterCommandHook([this](CScriptRunner&) {
        if (m_frontEnd.Loop().ModalDepth() == 0) {
            m_frontEnd.Loop().RunUntilIdle();
        }
    });
}

CSessionContext::~CSessionContext() {
    // The runner may be going away with this session: nothing reaches its
    // transcript from here on, and callbacks find no session.
    m_frontEnd.SetLogSink({});
    m_frontEnd.Loop().SetInputSource({});
    s_current = nullptr;
    // What the script left open goes unsaved, as a host closing would leave it.
    if (m_app && CZuzororiApp::m_pMainDlg) {
        m_app->DestroyWindow();
    }
    if (headless::CSampleDialog* sample = headless::CSampleDialog::Open()) {
        sample->DestroyWindow();
    }
    m_frontEnd.Loop().Clear();
    // The engine goes with the session: the library must not keep its handle.
    if (m_formulaEngine && app::HostState().FormulaEngine == m_formulaEngine.get()) {
        app::HostState().FormulaEngine = nullptr;
    }
    s_current = m_previous;
}

bool CSessionContext::NextModalInput() {
    if (m_modalFailure) {
        return false;
    }
    try {
        return m_runner.RunNextLine();
    } catch (...) {
        m_modalFailure = std::current_exception();
        return false;
    }
}

void CSessionContext::RethrowModalFailure() {
    // Only the outermost modal call throws: nested loops end one by one.
    if (m_modalFailure && m_frontEnd.Loop().ModalDepth() == 0) {
        std::exception_ptr failure = m_modalFailure;
        m_modalFailure = nullptr;
        std::rethrow_exception(failure);
    }
}

} // namespace script
