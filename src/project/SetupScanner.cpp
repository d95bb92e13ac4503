/*
 * Splits project-file text into tokens for the parser, one per Next() call. Next() skips blanks,
 * then picks the token kind from the first byte, handing quoted text to ScanString() and bare
 * words to ScanName(). Token text is a view into the caller's buffer, so that buffer must outlive
 * the scanner, and the next name, keyword or string replaces the view. The line counter moves only
 * when a line feed is consumed.
 */
#include "project/SetupScanner.h"

#include "project/SetupFile.h"

#include <array>
#include <cstring>

namespace project {
namespace {

// Bytes that end a name: space, tab, carriage return, line feed, double quote.
// NUL never reaches the scanner (the input is cut there).
constexpr std::array<bool, 256> MakeNameStops() {
    std::array<bool, 256> stops{};
    stops[static_cast<unsigned char>(' ')] = true;
    stops[static_cast<unsigned char>('\t')] = true;
    stops[static_cast<unsigned char>('\r')] = true;
    stops[static_cast<unsigned char>('\n')] = true;
    stops[static_cast<unsigned char>('"')] = true;
    stops[0] = true;
    return stops;
}
// '#' is not a stop, so it starts a comment only at the beginning of a token: "a#b" is one name.
constexpr std::array<bool, 256> kNameStops = MakeNameStops();

// Matching is case-sensitive and ignores context: "key" is a name, but a section called KEY comes
// back as a keyword, which the parser rejects where it expects a name.
SetupToken KeywordOf(std::string_view word) {
    switch (word.size()) {
    case 3:
        if (word == "KEY") {
            return SetupToken::Key;
        }
        break;
    case 4:
        if (word == "LIST") {
            return SetupToken::List;
        }
        break;
    case 5:
        if (word == "VALUE") {
            return SetupToken::Value;
        }
        break;
    case 7:
        if (word == "SECTION") {
            return SetupToken::Section;
        }
        if (word == "ENDLIST") {
            return SetupToken::EndList;
        }
        break;
    case 10:
        if (word == "ENDSECTION") {
            return SetupToken::EndSection;
        }
        break;
    default:
        break;
    }
    return SetupToken::Name;
}

} // namespace

CSetupScanner::CSetupScanner(std::string_view text) {
    if (const void* nul = std::memchr(text.data(), '\0', text.size())) {
        text = text.substr(0, static_cast<const char*>(nul) - text.data());
    }
    m_pos = text.data();
    m_end = text.data() + text.size();
}

SetupToken CSetupScanner::Next() {
    for (;;) {
        while (m_pos < m_end && (*m_pos == ' ' || *m_pos == '\t' || *m_pos == '\r')) {
            ++m_pos;
        }
        if (m_pos == m_end) {
            return SetupToken::End;
        }
        switch (*m_pos) {
        case '\n':
            ++m_pos;
            ++m_line;
            return SetupToken::Eol;
        case '#': {
            const void* lf = std::memchr(m_pos, '\n', static_cast<size_t>(m_end - m_pos));
            // Stops on the line feed without consuming it, so an Eol token still follows the
            // comment and the line gets counted.
            m_pos = lf ? static_cast<const char*>(lf) : m_end;
            return SetupToken::Comment;
        }
        case '"': {
            SetupToken t = ScanString();
            if (t == SetupToken::End) {
                continue; // a lone double quote is skipped
            }
            return t;
        }
        default:
            return ScanName();
        }
    }
}

SetupToken CSetupScanner::ScanString() {
    const char* open = m_pos;
    const void* lf = std::memchr(open, '\n', static_cast<size_t>(m_end - open));
    const char* lineEnd = lf ? static_cast<const char*>(lf) : m_end;
    const char* close = nullptr;
    // Searches backwards, so inner quotes stay in the value: "a"b" yields a"b. Stopping before the
    // opening quote keeps it from closing itself.
    for (const char* p = lineEnd - 1; p > open; --p) {
        if (*p == '"') {
            close = p;
            break;
        }
    }
    if (!close) {
        ++m_pos;
        return SetupToken::End; // tells Next() to go on after the quote
    }
    // The scan reads to the end of the line to find the last quote; all of it
    // must fit in the token buffer.
    if (static_cast<size_t>(lineEnd - open) > kSetupMaxToken) {
        // The position stays on the quote, so callers must stop here; another Next() would return
        // TooLong again.
        return SetupToken::TooLong;
    }
    m_text = std::string_view(open + 1, static_cast<size_t>(close - open - 1));
    m_pos = close + 1;
    return SetupToken::String;
}

SetupToken CSetupScanner::ScanName() {
    const char* start = m_pos;
    // Consumes at least one byte, because Next() has already dealt with every byte that could stop
    // it at once.
    while (m_pos < m_end && !kNameStops[static_cast<unsigned char>(*m_pos)]) {
        ++m_pos;
    }
    m_text = std::string_view(start, static_cast<size_t>(m_pos - start));
    if (m_text.size() > kSetupMaxToken) {
        return SetupToken::TooLong;
    }
    return KeywordOf(m_text);
}

} // namespace project
