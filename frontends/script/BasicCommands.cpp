/*
 * Registers the script commands that queue answers for message boxes, compare the boxes shown with
 * what the script expects, and watch files for changes. The handlers share one MessageState, whose
 * two counters walk the same headless message box log independently: one for the transcript, one
 * for expectations. The log itself is not shortened here, so reporting a box does not count as
 * expecting it. The function returned at the end uses the second counter to find boxes no command
 * has taken.
 */
#include "frontends/script/BasicCommands.h"

#include "frontends/script/ScriptLexer.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"

#include <map>
#include <memory>
#include <optional>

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

// Each name brings its own comma, so a box without an icon reads "(OK)" and one with a warning
// "(OK, warning)".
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
    // Index in the log of the next box to write; the hook moves it up to the log's size.
    size_t reported = 0; // boxes written to the transcript
    // Index in the log of the next box to expect, so boxes are taken strictly in the order shown.
    size_t expected = 0; // boxes taken by "expect message"
};

platform::MbResult ParseAnswer(const std::string& word) {
    if (word == "OK") {
        return platform::MbResult::OK;
    }
    if (word == "Cancel") {
        return platform::MbResult::Cancel;
    }
    if (word == "Yes") {
        return platform::MbResult::Yes;
    }
    if (word == "No") {
        return platform::MbResult::No;
    }
    throw ScriptError("answer must be OK, Cancel, Yes or No, not \"" + word + "\"");
}

} // namespace

std::string DescribeMessageBox(const platform::MessageBoxRequest& request,
                               platform::MbResult answer) {
    return "message box (" + std::string(ButtonsName(request.buttons)) + IconName(request.icon) +
           "): " + QuoteScriptArgument(request.text) + " -> " + platform::MbResultName(answer);
}

MessagesExpectedCheck RegisterBasicCommands(CScriptRunner& runner, bool reportBoxes) {
    // Shared by the handlers, the hook and the returned check, which all outlive this call.
    auto state = std::make_shared<MessageState>();
    auto& boxes = platform::HeadlessMessageBoxes();
    // Boxes already in the log belong to whatever ran before, so both counters start behind them.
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
                         // The counter moves before the comparison, so a box with the wrong text
                         // is taken too. The text must match exactly.
                         const std::string& text = log[state->expected++].request.text;
                         if (text != c.args[0]) {
                             throw ExpectationFailed("message " + QuoteScriptArgument(c.args[0]),
                                                     "message " + QuoteScriptArgument(text));
                         }
                     }});

    runner.Register({"expect no-message", 0, 0, "expect no-message",
                     [state](CScriptRunner&, const ScriptCommand&) {
                         const auto& log = platform::HeadlessMessageBoxes().Log();
                         // Only looks at the next box and leaves it untaken.
                         if (state->expected < log.size()) {
                             throw ExpectationFailed(
                                 "no message box",
                                 "message " +
                                     QuoteScriptArgument(log[state->expected].request.text));
                         }
                     }});

    // The bytes of each file as an "expect file" line last saw it, for "changed".
    auto seenFiles = std::make_shared<std::map<std::string, std::optional<std::string>>>();
    runner.Register(
        {"expect file", 2, 2, "expect file PATH exists|missing|changed",
         [seenFiles](CScriptRunner&, const ScriptCommand& c) {
             const std::string& path = c.args[0];
             std::optional<std::string> bytes;
             if (std::string read;
                 platform::FileExists(path) && platform::ReadFile(path, read).ok()) {
                 // Stays empty when the file is missing or cannot be read, which "changed" reports
                 // as missing.
                 bytes = std::move(read);
             }
             auto seen = seenFiles->find(path);
             // A path seen only while missing has an empty entry and does not count as seen, so
             // "changed" needs an earlier look that read bytes.
             const bool wasSeen = seen != seenFiles->end() && seen->second;
             const bool same = wasSeen && bytes && *seen->second == *bytes;
             (*seenFiles)[path] = bytes;
             // The new bytes are stored by now, before any verdict, so each "changed" compares
             // with the line before it: after one write, a first "changed" passes and a second
             // fails.
             const std::string expected = "file " + QuoteScriptArgument(path) + " " + c.args[1];
             if (c.args[1] == "changed") {
                 if (!bytes) {
                     throw ExpectationFailed(expected, "it is missing");
                 }
                 if (!wasSeen) {
                     throw ExpectationFailed(expected, "no earlier \"expect file\" saw it");
                 }
                 if (same) {
                     throw ExpectationFailed(expected, "it holds the same bytes");
                 }
                 return;
             }
             // "exists" and "missing" ask only for the file's presence; whether it could be read
             // plays no part.
             const bool exists = platform::FileExists(path);
             const bool want = c.args[1] == "exists";
             if (exists != want) {
                 throw ExpectationFailed(expected, exists ? "it exists" : "it is missing");
             }
         },
         [](const ScriptCommand& c) {
             if (c.args[1] != "exists" && c.args[1] != "missing" && c.args[1] != "changed") {
                 throw ScriptError("usage: expect file PATH exists|missing|changed");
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

    // With three boxes logged and one taken, this names the second and moves the counter to 3, so
    // the third is not reported by a later call.
    return [state](const std::string& when) {
        const auto& log = platform::HeadlessMessageBoxes().Log();
        if (state->expected < log.size()) {
            const std::string text = log[state->expected].request.text;
            state->expected = log.size(); // reported once
            throw ExpectationFailed("every message box expected before " + when,
                                    "message " + QuoteScriptArgument(text));
        }
    };
}

} // namespace script
