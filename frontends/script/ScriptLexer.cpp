/*
 * Turns one script line into arguments, and writes an argument back in a form that can be read
 * again. The splitter walks the line once, taking a bare word or a quoted argument at each step,
 * and stops at the first fault with a message that has no line number, which the caller adds. The
 * two functions share no state but must agree on what needs quotes.
 */
#include "frontends/script/ScriptLexer.h"

#include "frontends/headless/HeadlessFrontEnd.h"

namespace script {

bool SplitScriptLine(std::string_view line, std::vector<std::string>& args, std::string& error) {
    args.clear();
    size_t i = 0;
    const size_t n = line.size();
    while (i < n) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // '#' counts only where an argument would start, so a#b is one word.
        if (c == '#') {
            break;
        }
        std::string arg;
        if (c == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q != '\\') {
                    arg += q;
                    continue;
                }
                // A backslash as the last character leaves closed false, so the line is reported
                // as unterminated.
                if (i == n) {
                    break;
                }
                char e = line[i++];
                switch (e) {
                case '"':
                    arg += '"';
                    break;
                case '\\':
                    arg += '\\';
                    break;
                case 'n':
                    arg += '\n';
                    break;
                case 't':
                    arg += '\t';
                    break;
                default:
                    error = std::string("unknown escape \\") + e;
                    return false;
                }
            }
            if (!closed) {
                error = "unterminated quoted argument";
                return false;
            }
            if (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                error = "a quoted argument must be followed by a space";
                return false;
            }
        } else {
            // Backslashes are ordinary characters in a bare word: a\n stays three characters,
            // while "a\n" in quotes becomes two.
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                if (line[i] == '"') {
                    error = "a quote inside a word: quote the whole argument";
                    return false;
                }
                arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return true;
}

std::string QuoteScriptArgument(std::string_view text) {
    // Bare, an empty text would vanish from the line and a leading '#' would begin a comment.
    bool plain = !text.empty() && text.front() != '#';
    for (char c : text) {
        if (c == ' ' || c == '\t' || c == '"' || c == '\\' || c == '\n' || c == '\r') {
            plain = false;
        }
    }
    if (plain) {
        return std::string(text);
    }
    // The transcript writes quoted texts the same way, so they read back too.
    return headless::Quote(std::string(text));
}

} // namespace script
