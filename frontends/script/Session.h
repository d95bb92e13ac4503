#pragma once
// A whole session: a runner with every command family registered, over the
// headless front end.
#include <memory>
#include <ostream>
#include <string>

namespace script {

class CScriptRunner;
class CSessionContext;

// Registers every command family the product offers; returns the session
// the commands share (its host results, for a program that runs lines).
std::shared_ptr<CSessionContext> RegisterAllCommands(CScriptRunner& runner);

// Runs `text` (named `sourceName` in messages) and returns the exit code:
// 0 every expectation held, 1 one failed, 2 a script error.
int RunSessionScript(const std::string& text, const std::string& sourceName,
                     std::ostream& transcript);

} // namespace script
