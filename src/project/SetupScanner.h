#pragma once
// The scanner of project files: turns the text into the tokens of the format,
// counting lines as it delivers ends of line.
#include <cstddef>
#include <string_view>

namespace project {

enum class SetupToken {
    Section,
    EndSection,
    Key,
    List,
    Value,
    EndList,
    String,  // text() is the part between the first and the last double quote
    Name,    // text() is the name
    Comment, // "#" up to the end of the line, not kept
    Eol,
    End,
    TooLong, // a name or string longer than the token buffer allows
};

class CSetupScanner {
public:
    // `text` ends at its first NUL byte, as if the file ended there.
    explicit CSetupScanner(std::string_view text);

    SetupToken Next();
    std::string_view Text() const { return m_text; }
    // Starts at 1 and grows with every end of line delivered.
    int Line() const { return m_line; }

private:
    SetupToken ScanString();
    SetupToken ScanName();

    const char* m_pos;
    const char* m_end;
    std::string_view m_text;
    int m_line = 1;
};

} // namespace project
