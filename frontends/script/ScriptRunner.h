#pragma once
// Runs a session script: a text of user and host actions and expectations,
// one command a line (see docs/scripting.md). The runner knows the language's
// framework; each area registers the commands it offers.
#include <deque>
#include <functional>
#include <map>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

namespace script {

// Exit codes of a script run.
inline constexpr int kScriptOk = 0;
inline constexpr int kScriptExpectationFailed = 1;
inline constexpr int kScriptError = 2;

// A command the script cannot carry out as written (exit 2).
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An expectation that did not hold (exit 1).
class ExpectationFailed : public std::runtime_error {
public:
    ExpectationFailed(const std::string& expected, const std::string& seen)
        : std::runtime_error("expected " + expected + ", saw " + seen), m_expected(expected),
          m_seen(seen) {}
    const std::string& Expected() const { return m_expected; }
    const std::string& Seen() const { return m_seen; }

private:
    std::string m_expected, m_seen;
};

struct ScriptCommand {
    int line = 0;
    std::string text;              // the line as written
    std::string name;              // "press", "expect cell", ...
    std::vector<std::string> args; // the arguments after the name
};

class CScriptRunner;
using CommandHandler = std::function<void(CScriptRunner& runner, const ScriptCommand& command)>;
// Checks a command's arguments before anything runs; throws ScriptError.
using CommandCheck = std::function<void(const ScriptCommand& command)>;

// One entry of the runner's command table: a command's name, its argument
// counts, its usage text and what runs it.
struct CommandTableEntry {
    std::string name; // one word, or two for the families "expect", "host", "dump"
    int minArgs = 0;
    int maxArgs = 0;   // -1: any number
    std::string usage; // shown in errors, e.g. "press BUTTON"
    CommandHandler run;
    CommandCheck check; // optional
};

// Passes the transcript on with control characters written as "\x1b", so
// that no script, message or net name can retitle or clear the terminal
// that shows it; line breaks and tabs stay as they are.
class CControlEscapingBuffer : public std::streambuf {
public:
    explicit CControlEscapingBuffer(std::streambuf* target) : m_target(target) {}

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    std::streambuf* m_target;
};

class CScriptRunner {
public:
    explicit CScriptRunner(std::ostream& transcript);

    void Register(CommandTableEntry entry);
    bool IsRegistered(const std::string& name) const { return m_commands.count(name) != 0; }

    // Parses the whole script and runs nothing: true when every line is
    // understood, else false with the first error ("LINE: why").
    bool Check(const std::string& text, std::string& error);

    // Parses the whole script first (a script error runs nothing), then runs
    // it. Returns the exit code; the transcript says what happened.
    int Run(const std::string& text, const std::string& sourceName);

    // Runs the next line of the script. Modal loops call it to take the
    // user's next action; false when the script has no more lines.
    bool RunNextLine();
    bool AtEnd() const { return m_next >= m_script.size(); }

    // Interactive use (a person or a program at the other end of a pipe):
    // once the parsed lines are used up, RunNextLine reads more from the
    // source, one at a time. A line that is not understood, or whose
    // expectation fails, is reported in the transcript and the session goes
    // on with the next one.
    void SetLineSource(std::function<bool(std::string& line)> source) {
        m_source = std::move(source);
    }
    // Parses and runs one line now, reporting its failure as above; false
    // when it failed.
    bool RunLine(const std::string& text);
    // Whether a line run by RunLine or from the source has failed.
    bool AnyLineFailed() const { return m_anyLineFailed; }
    const ScriptCommand* Current() const { return m_current; }

    // Writes an indented line to the transcript, under the current command.
    void Say(const std::string& text);
    std::ostream& Transcript() { return m_out; }

    // Called after each command runs, so that observers (message boxes,
    // status line) can report what a person would have seen.
    void AddAfterCommandHook(std::function<void(CScriptRunner&)> hook) {
        m_afterHooks.push_back(std::move(hook));
    }
    // Called once when the script ends, before the verdict (e.g. to close
    // what the script left open); may throw like a command.
    void AddAtEndHook(std::function<void(CScriptRunner&)> hook) {
        m_endHooks.push_back(std::move(hook));
    }

private:
    const CommandTableEntry* Find(const std::vector<std::string>& words, size_t& nameWords) const;
    void Parse(const std::string& text);
    // False for a line with no command; throws LineError.
    bool ParseLine(const std::string& line, int number, ScriptCommand& command) const;
    bool RunInteractive(const ScriptCommand& command);
    void Execute(const ScriptCommand& command);

    CControlEscapingBuffer m_escaper;
    std::ostream m_out;
    std::map<std::string, CommandTableEntry> m_commands;
    // A deque: commands running (a modal loop's caller) keep their place
    // while interactive lines are appended.
    std::deque<ScriptCommand> m_script;
    std::function<bool(std::string&)> m_source;
    int m_sourceLine = 0;
    bool m_anyLineFailed = false;
    size_t m_next = 0;
    const ScriptCommand* m_current = nullptr;
    std::vector<std::function<void(CScriptRunner&)>> m_afterHooks;
    std::vector<std::function<void(CScriptRunner&)>> m_endHooks;
};

} // namespace script
