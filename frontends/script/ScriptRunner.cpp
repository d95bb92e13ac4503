/*
 * Parses script lines into commands, runs them through a table of registered handlers and writes a
 * transcript through an escaping stream buffer. Run parses and checks the whole text before the
 * first command executes, while RunLine and the line source parse one line and run it at once. A
 * handler may call RunNextLine from a modal loop, so commands nest; m_next is therefore moved past
 * a command before it starts, and m_current names the innermost one. Failures travel as exceptions
 * and become transcript lines plus an exit code or a false result.
 */
#include "frontends/script/ScriptRunner.h"

#include "frontends/script/ScriptLexer.h"
#include "platform/Files.h"

#include <sstream>

namespace script {
namespace {

bool IsFamily(const std::string& word) {
    return word == "expect" || word == "host" || word == "dump";
}

// Carries the number of the line at fault. It does not derive from std::exception, so each public
// method that parses catches it by this type.
struct LineError {
    int line;
    std::string message;
};

} // namespace

// No put area is ever set, so single characters arrive here one by one and take the same escaping
// path as whole strings.
CControlEscapingBuffer::int_type CControlEscapingBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof())) {
        return traits_type::not_eof(ch);
    }
    const char c = traits_type::to_char_type(ch);
    return xsputn(&c, 1) == 1 ? ch : traits_type::eof();
}

// Clean runs go out in one piece and only control characters are replaced. For a, b, ESC, c the
// target gets "ab", then "\x1b" (0x1b gives digits 1 and 11, which is 'b'), then "c". The result
// counts source characters, here 4, not the 7 written.
std::streamsize CControlEscapingBuffer::xsputn(const char* text, std::streamsize count) {
    static const char kHex[] = "0123456789abcdef";
    std::streamsize start = 0;
    for (std::streamsize i = 0; i < count; ++i) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, pass unchanged.
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c != 0x7f) || c == '\n' || c == '\t') {
            continue;
        }
        if (m_target->sputn(text + start, i - start) != i - start) {
            return start;
        }
        const char escaped[4] = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        if (m_target->sputn(escaped, 4) != 4) {
            return i;
        }
        start = i + 1;
    }
    return start + m_target->sputn(text + start, count - start);
}

int CControlEscapingBuffer::sync() {
    return m_target->pubsync();
}

// Only the stream's buffer is kept, so that buffer must outlive the runner.
CScriptRunner::CScriptRunner(std::ostream& transcript)
    : m_escaper(transcript.rdbuf()), m_out(&m_escaper) {}

void CScriptRunner::Register(CommandTableEntry entry) {
    std::string name = entry.name;
    m_commands[name] = std::move(entry);
}

const CommandTableEntry* CScriptRunner::Find(const std::vector<std::string>& words,
                                             size_t& nameWords) const {
    if (words.empty()) {
        return nullptr;
    }
    // The two-word name is tried first: "expect cell 1" looks up "expect cell" and sets nameWords
    // to 2, leaving "1" as the argument. Without a match, the first word alone is tried.
    if (IsFamily(words[0]) && words.size() >= 2) {
        auto it = m_commands.find(words[0] + " " + words[1]);
        if (it != m_commands.end()) {
            nameWords = 2;
            return &it->second;
        }
    }
    auto it = m_commands.find(words[0]);
    if (it != m_commands.end()) {
        nameWords = 1;
        return &it->second;
    }
    return nullptr;
}

bool CScriptRunner::ParseLine(const std::string& line, int number, ScriptCommand& command) const {
    std::vector<std::string> words;
    std::string error;
    if (!SplitScriptLine(line, words, error)) {
        throw LineError{number, error};
    }
    if (words.empty()) {
        return false;
    }
    size_t nameWords = 0;
    const CommandTableEntry* entry = Find(words, nameWords);
    if (!entry) {
        std::string what =
            IsFamily(words[0]) && words.size() >= 2 ? words[0] + " " + words[1] : words[0];
        throw LineError{number, "unknown command \"" + what + "\""};
    }
    command.line = number;
    command.text = line;
    // A '\r' left by CRLF line ends would otherwise show as "\x0d" in the echoed line.
    while (!command.text.empty() && (command.text.back() == '\r' || command.text.back() == ' ')) {
        command.text.pop_back();
    }
    command.name = entry->name;
    command.args.assign(words.begin() + static_cast<long>(nameWords), words.end());
    const int count = static_cast<int>(command.args.size());
    if (count < entry->minArgs || (entry->maxArgs >= 0 && count > entry->maxArgs)) {
        throw LineError{number, "usage: " + entry->usage};
    }
    // The check runs while parsing, so in Run a bad argument on the last line stops the script
    // before its first command.
    if (entry->check) {
        try {
            entry->check(command);
        } catch (const ScriptError& e) {
            throw LineError{number, e.what()};
        }
    }
    return true;
}

void CScriptRunner::Parse(const std::string& text) {
    m_script.clear();
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.size() > platform::kMaxLineBytes) {
            throw LineError{number, "the line is longer than " +
                                        std::to_string(platform::kMaxLineBytes) + " bytes"};
        }
        ScriptCommand command;
        if (ParseLine(line, number, command)) {
            m_script.push_back(std::move(command));
        }
    }
}

bool CScriptRunner::RunInteractive(const ScriptCommand& command) {
    try {
        Execute(command);
        return true;
    } catch (const ExpectationFailed& e) {
        m_out << command.line << ": FAILED: " << e.what() << '\n';
    } catch (const ScriptError& e) {
        m_out << command.line << ": script error: " << e.what() << '\n';
    }
    m_current = nullptr;
    m_anyLineFailed = true;
    return false;
}

bool CScriptRunner::RunLine(const std::string& text) {
    ScriptCommand command;
    try {
        if (!ParseLine(text, ++m_sourceLine, command)) {
            return true;
        }
    } catch (const LineError& e) {
        m_out << e.line << ": script error: " << e.message << '\n';
        m_anyLineFailed = true;
        return false;
    }
    // The deque keeps references to earlier commands valid on push_back. m_next passes the new
    // line before it runs, so a modal loop inside it cannot take the same line again.
    m_script.push_back(std::move(command));
    m_next = m_script.size();
    return RunInteractive(m_script.back());
}

void CScriptRunner::Say(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        m_out << "    " << line << '\n';
    }
}

// When the handler or a hook throws, m_current is deliberately left on the failing command: Run
// reads it for the line number, and the catching code then resets it.
void CScriptRunner::Execute(const ScriptCommand& command) {
    const ScriptCommand* outer = m_current;
    m_current = &command;
    m_out << command.line << ": " << command.text << '\n';
    m_commands.at(command.name).run(*this, command);
    for (auto& hook : m_afterHooks) {
        hook(*this);
    }
    m_current = outer;
}

bool CScriptRunner::RunNextLine() {
    if (m_next >= m_script.size()) {
        std::string line;
        while (m_source && m_source(line)) {
            ScriptCommand command;
            try {
                if (!ParseLine(line, ++m_sourceLine, command)) {
                    continue;
                }
            } catch (const LineError& e) {
                m_out << e.line << ": script error: " << e.message << '\n';
                m_anyLineFailed = true;
                continue;
            }
            m_script.push_back(std::move(command));
            m_next = m_script.size();
            RunInteractive(m_script.back());
            // True means a line was taken, even if it failed, so a modal loop keeps asking for
            // input.
            return true;
        }
        return false;
    }
    const ScriptCommand& command = m_script[m_next++];
    Execute(command);
    return true;
}

bool CScriptRunner::Check(const std::string& text, std::string& error) {
    try {
        Parse(text);
    } catch (const LineError& e) {
        error = std::to_string(e.line) + ": " + e.message;
        m_script.clear();
        return false;
    }
    m_script.clear();
    return true;
}

int CScriptRunner::Run(const std::string& text, const std::string& sourceName) {
    try {
        Parse(text);
    } catch (const LineError& e) {
        m_out << sourceName << ":" << e.line << ": script error: " << e.message << '\n';
        return kScriptError;
    }
    m_next = 0;
    int line = 0;
    try {
        while (!AtEnd()) {
            line = m_script[m_next].line;
            RunNextLine();
        }
        // The end hooks run with no current command, so their failures are reported at the last
        // command's line, or 0 for an empty script.
        line = m_script.empty() ? 0 : m_script.back().line;
        for (auto& hook : m_endHooks) {
            hook(*this);
        }
    } catch (const ExpectationFailed& e) {
        int at = m_current ? m_current->line : line;
        m_out << sourceName << ":" << at << ": FAILED: " << e.what() << '\n';
        m_current = nullptr;
        return kScriptExpectationFailed;
    } catch (const ScriptError& e) {
        int at = m_current ? m_current->line : line;
        m_out << sourceName << ":" << at << ": script error: " << e.what() << '\n';
        m_current = nullptr;
        return kScriptError;
    }
    m_out << sourceName << ": " << m_script.size() << " commands, every expectation held\n";
    return kScriptOk;
}

} // namespace script
