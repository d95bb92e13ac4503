/*
 * Runs the text of a session script on a fresh CScriptRunner. The commands are registered before
 * Run, whose result is handed back unchanged.
 */
#include "script/Session.h"

#include "platform/MessageBox.h"
#include "script/BasicCommands.h"
#include "script/ScriptRunner.h"

namespace script {

void RegisterAllCommands(CScriptRunner& runner) {
    RegisterBasicCommands(runner);
}

int RunSessionScript(const std::string& text, const std::string& sourceName,
                     std::ostream& transcript) {
    CScriptRunner runner(transcript);
    RegisterAllCommands(runner);
    return runner.Run(text, sourceName);
}

} // namespace script
