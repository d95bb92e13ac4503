#pragma once
// The commands every session has: answers to message boxes and the
// expectations on them, and expectations on files.
#include "frontends/script/ScriptRunner.h"
#include "platform/MessageBox.h"

#include <functional>
#include <string>

namespace script {

// Throws ExpectationFailed when a message box shown has not been taken by
// "expect message"; `when` says at what point ("the script ends").
using MessagesExpectedCheck = std::function<void(const std::string& when)>;

// With reportBoxes, also installs the hook that writes each new message box
// to the transcript after the command that showed it. A session with a front
// end reports them itself, as they are shown. Returns the check that every
// box shown so far was expected.
MessagesExpectedCheck RegisterBasicCommands(CScriptRunner& runner, bool reportBoxes = true);

// "message box (OK/Cancel, warning): "TEXT" -> Cancel": how the transcript
// shows a box and the answer given.
std::string DescribeMessageBox(const platform::MessageBoxRequest& request,
                               platform::MbResult answer);

} // namespace script
