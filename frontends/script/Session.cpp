#include "frontends/script/Session.h"

#include "frontends/script/BasicCommands.h"
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/SessionContext.h"
#include "platform/MessageBox.h"

#include <memory>

namespace script {

std::shared_ptr<CSessionContext> RegisterAllCommands(CScriptRunner& runner) {
    const MessagesExpectedCheck check = RegisterBasicCommands(runner, false);
    auto session = std::make_shared<CSessionContext>(runner);
    // A script states every box it sees: one left unexpected fails it when
    // the script ends or before it opens the next dialog.
    session->m_requireMessagesExpected = check;
    runner.AddAtEndHook([check](CScriptRunner&) { check("the script ends"); });
    RegisterDialogCommands(runner, session);
    RegisterHostCommands(runner, session);
    return session;
}

int RunSessionScript(const std::string& text, const std::string& sourceName,
                     std::ostream& transcript) {
    CScriptRunner runner(transcript);
    RegisterAllCommands(runner);
    return runner.Run(text, sourceName);
}

} // namespace script
