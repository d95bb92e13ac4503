#pragma once
// The commands every session has: answers to message boxes and the
// expectations on them, and expectations on files.
#include "script/ScriptRunner.h"

namespace script {

// Also installs the hook that writes each new message box to the transcript.
void RegisterBasicCommands(CScriptRunner& runner);

} // namespace script
