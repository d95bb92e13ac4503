#include "frontends/script/BasicCommands.h"

#include "frontends/script/ScriptLexer.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <memory>

namespace script {
namespace {

const char* ButtonsName(platform::MbButtons b) {
    switch (b) {
    case platform::MbButtons::OK:
        return "OK";
    case platform::MbButtons::OKCancel:
        return "OK/Cancel";
    case platform::MbButtons::YesNo:
        return "Yes/No";
    }
    return "?";
}

const char* IconName(platform::MbIcon i) {
    switch (i) {
    case platform::MbIcon::None:
        return "";
    case platform::MbIcon::Warning:
        return ", warning";
    case platform::MbIcon::Error:
        return ", error";
    case platform::MbIcon::Question:
        return ", question";
    }
    return "";
}

// What the session remembers about message boxes between commands.
struct MessageState {
    size_t reported = 0; // boxes written to the transcript
    size_t expected = 0; // boxes taken by "expect message"
};

platform::MbResult ParseAnswer(const std::string& word) {
    if (word == "OK")
        return platform::MbResult::OK;
    if (word == "Cancel")
        return platform::MbResult::Cancel;
    if (word == "Yes")
        return platform::MbResult::Yes;
    if (word == "No")
        return platform::MbResult::No;
    throw ScriptError("answer must be OK, Cancel, Yes or No, not \"" + word + "\"");
}

} // namespace

std::string DescribeMessageBox(const platform::MessageBoxRequest& request,
                               platform::MbResult answer) {
    return "message box (" + std::string(ButtonsName(request.buttons)) + IconName(request.icon) +
           "): " + QuoteScriptArgument(request.text) + " -> " + platform::MbResultName(answer);
}

void RegisterBasicCommands(CScriptRunner& runner, bool reportBoxes) {
    auto state = std::make_shared<MessageState>();
    auto& boxes = platform::HeadlessMessageBoxes();
    state->reported = state->expected = boxes.Log().size();

    if (reportBoxes) {
        runner.AddAfterCommandHook([state](CScriptRunner& r) {
            const auto& log = platform::HeadlessMessageBoxes().Log();
            for (; state->reported < log.size(); ++state->reported) {
                const auto& shown = log[state->reported];
                r.Say(DescribeMessageBox(shown.request, shown.answer));
            }
        });
    }

    runner.Register({"answer", 1, 1, "answer OK|Cancel|Yes|No",
                     [](CScriptRunner&, const ScriptCommand& c) {
                         platform::HeadlessMessageBoxes().QueueAnswer(ParseAnswer(c.args[0]));
                     },
                     [](const ScriptCommand& c) { ParseAnswer(c.args[0]); }});

    runner.Register({"expect message", 1, 1, "expect message TEXT",
                     [state](CScriptRunner&, const ScriptCommand& c) {
                         const auto& log = platform::HeadlessMessageBoxes().Log();
                         if (state->expected >= log.size()) {
                             throw ExpectationFailed("message " + QuoteScriptArgument(c.args[0]),
                                                     "no message box");
                         }
                         const std::string& text = log[state->expected++].request.text;
                         if (text != c.args[0]) {
                             throw ExpectationFailed("message " + QuoteScriptArgument(c.args[0]),
                                                     "message " + QuoteScriptArgument(text));
                         }
                     }});

    runner.Register({"expect no-message", 0, 0, "expect no-message",
                     [state](CScriptRunner&, const ScriptCommand&) {
                         const auto& log = platform::HeadlessMessageBoxes().Log();
                         if (state->expected < log.size()) {
                             throw ExpectationFailed(
                                 "no message box",
                                 "message " +
                                     QuoteScriptArgument(log[state->expected].request.text));
                         }
                     }});

    runner.Register({"expect file", 2, 2, "expect file PATH exists|missing",
                     [](CScriptRunner&, const ScriptCommand& c) {
                         const bool exists = platform::FileExists(c.args[0]);
                         const bool want = c.args[1] == "exists";
                         if (exists != want) {
                             throw ExpectationFailed("file " + QuoteScriptArgument(c.args[0]) +
                                                         " " + c.args[1],
                                                     exists ? "it exists" : "it is missing");
                         }
                     },
                     [](const ScriptCommand& c) {
                         if (c.args[1] != "exists" && c.args[1] != "missing") {
                             throw ScriptError("usage: expect file PATH exists|missing");
                         }
                     }});

    runner.Register(
        {"dump messages", 0, 0, "dump messages", [](CScriptRunner& r, const ScriptCommand&) {
             const auto& log = platform::HeadlessMessageBoxes().Log();
             if (log.empty()) {
                 r.Say("(no message boxes)");
             }
             for (const auto& shown : log) {
                 r.Say(QuoteScriptArgument(shown.request.text) + " -> " +
                       platform::MbResultName(shown.answer));
             }
         }});
}

} // namespace script
