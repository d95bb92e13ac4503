#include "frontends/script/ScriptLexer.h"

#include "frontends/headless/HeadlessFrontEnd.h"

#include <algorithm>
#include <charconv>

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

namespace {
bool ParseRow(std::string_view text, int& row) {
    if (text.empty()) {
        return false;
    }
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    return ec == std::errc() && p == text.data() + text.size() && row >= 1;
}
} // namespace

bool ParseRowList(std::string_view text, std::vector<int>& rows) {
    rows.clear();
    if (text == "none") {
        return true;
    }
    if (text.empty()) {
        return false;
    }
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view item = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        size_t dash = item.find('-');
        int first = 0, last = 0;
        if (dash == std::string_view::npos) {
            if (!ParseRow(item, first)) {
                return false;
            }
            last = first;
        } else if (!ParseRow(item.substr(0, dash), first) ||
                   !ParseRow(item.substr(dash + 1), last) || last < first) {
            return false;
        }
        if (last - first > 10'000'000) {
            return false;
        }
        for (int r = first; r <= last; ++r) {
            rows.push_back(r);
        }
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return true;
}

std::string FormatRowList(const std::vector<int>& rows) {
    std::string out;
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) {
            ++j;
        }
        if (!out.empty()) {
            out += ',';
        }
        out += std::to_string(rows[i]);
        if (j >= i + 2) {
            out += '-' + std::to_string(rows[j]);
            i = j + 1;
        } else {
            i = i + 1;
        }
    }
    return out.empty() ? "none" : out;
}

} // namespace script
