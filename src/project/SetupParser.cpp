// The parser of project files. The grammar is flat (sections do not nest), so
// it is parsed by a loop per construct with one token of look-ahead; like any
// correct-prefix parser it stops at the first token that cannot continue the
// file, and the line counter then includes that token when it is an end of line.
#include "project/SetupScanner.h"
#include "project/SetupTree.h"

namespace project {
namespace {

class CSetupParser {
public:
    CSetupParser(std::string_view text, _SetupFile* file) : m_scanner(text), m_file(file) {}

    bool ParseFile() {
        for (;;) {
            switch (m_scanner.Next()) {
            case SetupToken::End:
                return true;
            case SetupToken::Eol:
                break;
            case SetupToken::Comment:
                if (!ExpectEol()) {
                    return false;
                }
                break;
            case SetupToken::Section:
                if (!ParseSection()) {
                    return false;
                }
                break;
            default:
                return false;
            }
        }
    }

    int Line() const { return m_scanner.Line(); }

private:
    // end of line: a line feed, or a comment followed by a line feed.
    bool ExpectEol() {
        SetupToken t = m_scanner.Next();
        if (t == SetupToken::Comment) {
            t = m_scanner.Next();
        }
        return t == SetupToken::Eol;
    }

    bool Expect(SetupToken wanted) { return m_scanner.Next() == wanted; }

    // After ENDSECTION or ENDLIST: a name (ignored; no end of line needed) or an end of line.
    bool ParseCloser() {
        switch (m_scanner.Next()) {
        case SetupToken::Name:
        case SetupToken::Eol:
            return true;
        case SetupToken::Comment:
            return Expect(SetupToken::Eol);
        default:
            return false;
        }
    }

    bool ParseSection() {
        if (!Expect(SetupToken::Name)) {
            return false;
        }
        SetupSection* section = setup_append_section(m_file, m_scanner.Text());
        if (!ExpectEol()) {
            return false;
        }
        for (;;) {
            switch (m_scanner.Next()) {
            case SetupToken::Eol:
                break;
            case SetupToken::Comment:
                if (!Expect(SetupToken::Eol)) {
                    return false;
                }
                break;
            case SetupToken::Key:
                if (!ParseKey(section)) {
                    return false;
                }
                break;
            case SetupToken::List:
                if (!ParseList(section)) {
                    return false;
                }
                break;
            case SetupToken::EndSection:
                return ParseCloser();
            default:
                return false;
            }
        }
    }

    bool ParseKey(SetupSection* section) {
        if (!Expect(SetupToken::Name)) {
            return false;
        }
        m_keyName = m_scanner.Text(); // a view into the input, which outlives the parse
        if (!Expect(SetupToken::String)) {
            return false;
        }
        setup_append_key(section, m_keyName, m_scanner.Text());
        return ExpectEol();
    }

    bool ParseList(SetupSection* section) {
        if (!Expect(SetupToken::Name)) {
            return false;
        }
        SetupList* list = setup_append_list(section, m_scanner.Text());
        if (!ExpectEol()) {
            return false;
        }
        SetupToken t = m_scanner.Next();
        // At most one blank or comment-only line before the values.
        if (t == SetupToken::Comment) {
            if (!Expect(SetupToken::Eol)) {
                return false;
            }
            t = m_scanner.Next();
        } else if (t == SetupToken::Eol) {
            t = m_scanner.Next();
        }
        while (t == SetupToken::Value) {
            if (!Expect(SetupToken::String)) {
                return false;
            }
            setup_append_value(list, m_scanner.Text());
            if (!ExpectEol()) {
                return false;
            }
            t = m_scanner.Next();
        }
        return t == SetupToken::EndList && ParseCloser();
    }

    CSetupScanner m_scanner;
    _SetupFile* m_file;
    std::string_view m_keyName;
};

} // namespace

int setup_parse_text(std::string_view text, _SetupFile* file, int& errorLine) {
    CSetupParser parser(text, file);
    if (parser.ParseFile()) {
        errorLine = 0;
        return kSetupOk;
    }
    errorLine = parser.Line();
    return kSetupSyntaxError;
}

} // namespace project
