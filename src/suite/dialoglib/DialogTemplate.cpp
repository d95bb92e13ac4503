/*
 * Turns the text form of dialog templates into CDialogTemplate records and builds a dialog's
 * controls from such a record. Text goes line by line through Tokenize into CParser, which fills
 * one open template at a time and hands it over at its "end" line. The embedded texts are parsed
 * on first use into one shared registry, which AddDialogTemplates can extend or override and
 * FindDialogTemplate searches by ID and language. CreateControlsFromTemplate then walks a
 * template's controls, converts their rectangles from dialog units to pixels and creates a child
 * window for each. CheckDialogTranslations compares English and Japanese templates and returns the
 * differences as text.
 */
#include "suite/dialoglib/DialogTemplate.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/ListCtrl.h"

namespace netprops::embedded {
// One embedded text. The name becomes the source shown in parse errors, and the text is reached
// through a pointer that Registry dereferences.
struct EmbeddedDialogFile {
    const char* name;
    const std::string_view* text;
};
extern const EmbeddedDialogFile kDialogFiles[];
// The array above is declared without a bound, so loops over it need this separate count.
extern const size_t kDialogFileCount;
} // namespace netprops::embedded

namespace {

// One word of a line. The quoted flag is set when any part of the word stood in quotes; Number
// uses it to refuse "12" where a bare 12 is expected.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into words; double-quoted words take \" \\ \n \t escapes.
// key="value" stays one word with the quotes removed from the value.
bool Tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as white space, so text with CRLF line ends parses the same as
        // text with LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // A # opens a comment only where a word would start: a#b stays one word, and a # inside
        // quotes is plain text.
        if (c == '#') {
            break;
        }
        Token token;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                token.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char q = line[i++];
                    if (q == '"') {
                        closed = true;
                        break;
                    }
                    if (q == '\\') {
                        if (i >= line.size()) {
                            error = "backslash at the end of the line";
                            return false;
                        }
                        char e = line[i++];
                        switch (e) {
                        case 'n':
                            token.text += '\n';
                            break;
                        case 't':
                            token.text += '\t';
                            break;
                        case '"':
                            token.text += '"';
                            break;
                        case '\\':
                            token.text += '\\';
                            break;
                        default:
                            error = std::string("unknown escape \\") + e;
                            return false;
                        }
                        continue;
                    }
                    token.text += q;
                }
                if (!closed) {
                    error = "unterminated string";
                    return false;
                }
                // The closing quote does not end the word. Reading goes on until white space,
                // which is how items="a b" becomes the single word items=a b.
                continue;
            }
            token.text += line[i++];
        }
        // Reached for an empty pair of quotes too, so "" yields a word with empty text and still
        // counts as an argument, for example as a control without text.
        out.push_back(std::move(token));
    }
    return true;
}

// Reads a whole word as decimal or, after 0x, hexadecimal: 0x1F gives 31. Trailing characters, an
// empty word, a lone minus sign and a number too large for long long return false, and value is
// then left as it was.
bool ParseInt(const std::string& text, long long& value) {
    if (text.empty()) {
        return false;
    }
    const char* first = text.data();
    const char* last = first + text.size();
    int base = 10;
    bool negative = false;
    if (*first == '-') {
        negative = true;
        ++first;
    }
    // from_chars does not accept a 0x prefix itself, so it is skipped here. A bare 0x has no
    // digits after it, stays in base 10, stops at the x and is refused by the end check below.
    if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
        base = 16;
        first += 2;
    }
    long long v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, base);
    if (ec != std::errc() || ptr != last) {
        return false;
    }
    value = negative ? -v : v;
    return true;
}

// Maps the kind word of a "control" line to the window kind. Several words share Placeholder, so
// the word itself is kept in the template as well and NewControl tells them apart by it.
struct KindInfo {
    const char* name;
    WndKind kind;
};
constexpr KindInfo kKinds[] = {
    {"button", WndKind::PushButton},  {"checkbox", WndKind::CheckBox},
    {"edit", WndKind::Edit},          {"dropdown", WndKind::DropDownList},
    {"combobox", WndKind::ComboBox},  {"label", WndKind::Static},
    {"group", WndKind::GroupBox},     {"list", WndKind::ListCtrl},
    {"tab", WndKind::Placeholder},    {"grid", WndKind::Placeholder},
    {"custom", WndKind::Placeholder},
};

// Splits at each bar and keeps empty parts: "a||b" gives a, an empty part and b, and an empty text
// gives one empty part. There is no escape for a bar.
std::vector<std::string> SplitBar(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? bar : bar - start));
        if (bar == std::string::npos) {
            break;
        }
        start = bar + 1;
    }
    return parts;
}

// Parser for one text. Each handler returns false through Fail, which records the message with the
// current line number, and the first failure stops the run.
class CParser {
public:
    CParser(std::string_view text, const std::string& source, std::vector<CDialogTemplate>& out,
            CDialogTemplateError* error)
        : m_text(text), m_source(source), m_out(out), m_error(error) {}

    bool Run() {
        size_t pos = 0;
        while (pos < m_text.size()) {
            size_t end = m_text.find('\n', pos);
            std::string_view line = m_text.substr(
                pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
            // Counted before the line is read, so the first line is 1 and an error in Tokenize
            // already carries the right number.
            ++m_line;
            std::vector<Token> tokens;
            std::string why;
            if (!Tokenize(line, tokens, why)) {
                return Fail(why);
            }
            // Blank and comment lines give no words and are skipped here; Line relies on at least
            // one word when it reads t[0].
            if (!tokens.empty() && !Line(tokens)) {
                return false;
            }
            if (end == std::string_view::npos) {
                break;
            }
            pos = end + 1;
        }
        // The text ended inside a dialog. The open template was never added to the output, and the
        // error carries the number of the last line.
        if (m_open) {
            return Fail("dialog " + std::to_string(m_current.id) + " has no \"end\"");
        }
        return true;
    }

private:
    // Returns false in every case so that callers can write "return Fail(...)". The error target
    // may be null, in which case only the result tells of the failure.
    bool Fail(const std::string& message) {
        if (m_error) {
            *m_error = CDialogTemplateError{m_source, m_line, message};
        }
        return false;
    }

    // Reads an unquoted number from lo to hi, both included. When the range check fails, value has
    // already been overwritten, so callers must not use it after a false return.
    bool Number(const Token& token, long long lo, long long hi, long long& value,
                const char* what) {
        if (token.quoted || !ParseInt(token.text, value) || value < lo || value > hi) {
            return Fail(std::string("bad ") + what + " \"" + token.text + "\"");
        }
        return true;
    }

    // Handles one line by its first word. Apart from "dialog", every keyword needs an open dialog,
    // and the check for that stands before the others so that they can write to m_current freely.
    bool Line(const std::vector<Token>& t) {
        const std::string& keyword = t[0].text;
        if (keyword == "dialog") {
            if (m_open) {
                return Fail("\"dialog\" inside dialog " + std::to_string(m_current.id));
            }
            if (t.size() != 3) {
                return Fail("expected: dialog ID en|ja");
            }
            long long id;
            if (!Number(t[1], 1, 0xFFFF, id, "dialog ID")) {
                return false;
            }
            // Starts from a fresh template, because m_current still holds what the previous dialog
            // left behind after it was moved out at "end".
            m_current = CDialogTemplate{};
            m_current.id = static_cast<UINT>(id);
            m_current.source = m_source;
            m_current.line = m_line;
            if (t[2].text == "en") {
                m_current.language = platform::Language::English;
            } else if (t[2].text == "ja") {
                m_current.language = platform::Language::Japanese;
            } else {
                return Fail("language must be en or ja, not \"" + t[2].text + "\"");
            }
            // The same ID may appear once per language. m_out holds the finished dialogs of this
            // run only, so an ID that is already in the registry is no error here.
            for (const auto& d : m_out) {
                if (d.id == m_current.id && d.language == m_current.language) {
                    return Fail("dialog " + std::to_string(id) + " " + t[2].text +
                                " defined twice");
                }
            }
            // Set only after every check has passed, as the last step of opening a dialog.
            m_open = true;
            return true;
        }
        if (!m_open) {
            return Fail("\"" + keyword + "\" outside a dialog");
        }
        if (keyword == "end") {
            if (t.size() != 1) {
                return Fail("\"end\" takes nothing");
            }
            // The "size" line accepts only values from 1 up, so this refuses a dialog that never
            // had one. The other settings may be left out.
            if (m_current.cx <= 0 || m_current.cy <= 0) {
                return Fail("dialog " + std::to_string(m_current.id) + " has no size");
            }
            m_out.push_back(std::move(m_current));
            m_open = false;
            return true;
        }
        if (keyword == "caption") {
            if (t.size() != 2) {
                return Fail("expected: caption \"TEXT\"");
            }
            m_current.caption = t[1].text;
            return true;
        }
        if (keyword == "size") {
            long long cx, cy;
            if (t.size() != 3) {
                return Fail("expected: size WIDTH HEIGHT");
            }
            if (!Number(t[1], 1, 4000, cx, "width") || !Number(t[2], 1, 4000, cy, "height")) {
                return false;
            }
            m_current.cx = static_cast<int>(cx);
            m_current.cy = static_cast<int>(cy);
            return true;
        }
        if (keyword == "font") {
            long long size;
            if (t.size() != 3) {
                return Fail("expected: font \"NAME\" POINTS");
            }
            if (!Number(t[2], 4, 72, size, "font size")) {
                return false;
            }
            m_current.fontName = t[1].text;
            m_current.fontSize = static_cast<int>(size);
            return true;
        }
        if (keyword == "style") {
            static const char* const known[] = {"popup",     "child",       "caption",
                                                "sysmenu",   "minimizebox", "maximizebox",
                                                "resizable", "visible",     "appwindow"};
            // Words are appended, so several "style" lines in one dialog add up. An unknown word
            // is an error rather than ignored, which catches misspellings at parse time.
            for (size_t i = 1; i < t.size(); ++i) {
                if (std::none_of(std::begin(known), std::end(known),
                                 [&](const char* k) { return t[i].text == k; })) {
                    return Fail("unknown dialog style \"" + t[i].text + "\"");
                }
                m_current.styles.push_back(t[i].text);
            }
            return true;
        }
        if (keyword == "control") {
            return Control(t);
        }
        return Fail("unknown keyword \"" + keyword + "\"");
    }

    bool Control(const std::vector<Token>& t) {
        // Eight words are the keyword and the seven required arguments; whatever follows from
        // index 8 on is a flag.
        if (t.size() < 8) {
            return Fail("expected: control ID KIND \"TEXT\" X Y WIDTH HEIGHT [FLAGS]");
        }
        CDialogControlTemplate c;
        c.line = m_line;
        long long id;
        if (!Number(t[1], -1, 0xFFFF, id, "control ID")) {
            return false;
        }
        // -1 in the text stands for IDC_STATIC, the ID for controls that need not be told apart.
        c.id = id == -1 ? IDC_STATIC : static_cast<UINT>(id);
        auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [&](const KindInfo& k) { return t[2].text == k.name; });
        if (kind == std::end(kKinds)) {
            return Fail("unknown control kind \"" + t[2].text + "\"");
        }
        c.kind = kind->kind;
        c.kindName = kind->name;
        c.text = t[3].text;
        long long x, y, w, h;
        if (!Number(t[4], 0, 4000, x, "x") || !Number(t[5], 0, 4000, y, "y") ||
            !Number(t[6], 0, 4000, w, "width") || !Number(t[7], 0, 4000, h, "height")) {
            return false;
        }
        // The text gives position and size, while the rectangle holds edges. X 10, Y 20, width 50
        // and height 14 become left 10, top 20, right 60, bottom 34, still in dialog units.
        c.rect = CRect{int(x), int(y), int(x + w), int(y + h)};
        for (size_t i = 8; i < t.size(); ++i) {
            if (!Flag(c, t[i].text)) {
                return false;
            }
        }
        // IDs must be unique within a dialog because controls are found by ID. IDC_STATIC is
        // exempt, so any number of labels can share it.
        if (c.id != IDC_STATIC) {
            for (const auto& other : m_current.controls) {
                if (other.id == c.id) {
                    return Fail("control ID " + std::to_string(c.id) + " used twice in dialog " +
                                std::to_string(m_current.id));
                }
            }
        }
        m_current.controls.push_back(std::move(c));
        return true;
    }

    // Applies one flag to the control: either a bare word or key=value. The split is at the first
    // =, so a value may contain further = signs.
    bool Flag(CDialogControlTemplate& c, const std::string& flag) {
        size_t eq = flag.find('=');
        std::string key = flag.substr(0, eq);
        std::string value = eq == std::string::npos ? std::string() : flag.substr(eq + 1);
        long long n = 0;
        // Checks the value against an inclusive range and leaves the number in n, which the
        // branches below read only after it returned true.
        auto number = [&](long long lo, long long hi) {
            if (!ParseInt(value, n) || n < lo || n > hi) {
                return Fail("bad value in \"" + flag + "\"");
            }
            return true;
        };
        if (eq == std::string::npos) {
            if (flag == "default") {
                c.style |= BS_DEFPUSHBUTTON;
            } else if (flag == "disabled") {
                c.disabled = true;
            } else if (flag == "hidden") {
                c.hidden = true;
            } else if (flag == "readonly") {
                c.style |= ES_READONLY;
            } else if (flag == "autohscroll") {
                c.style |= ES_AUTOHSCROLL;
            } else if (flag == "multiline") {
                c.style |= ES_MULTILINE;
            } else if (flag == "checked") {
                c.checked = true;
            } else if (flag == "sort") {
                c.style |= CBS_SORT;
            } else if (flag == "single") {
                c.style |= LVS_SINGLESEL;
            } else {
                return Fail("unknown control flag \"" + flag + "\"");
            }
            return true;
        }
        if (key == "icon") {
            if (!number(1, 0xFFFF)) {
                return false;
            }
            c.icon = static_cast<UINT>(n);
        } else if (key == "iconsize") {
            // "32x16" gives 32 by 16, each from 1 to 256. The split is at the first x, so
            // hexadecimal does not work here: "0x20x16" would split into 0 and 20x16 and be
            // refused.
            size_t x = value.find('x');
            long long cx, cy;
            if (x == std::string::npos || !ParseInt(value.substr(0, x), cx) ||
                !ParseInt(value.substr(x + 1), cy) || cx <= 0 || cy <= 0 || cx > 256 || cy > 256) {
                return Fail("bad value in \"" + flag + "\" (expected WxH)");
            }
            c.iconCx = int(cx);
            c.iconCy = int(cy);
        } else if (key == "limit") {
            if (!number(1, 1 << 20)) {
                return false;
            }
            c.limit = static_cast<size_t>(n);
        } else if (key == "items") {
            c.items = SplitBar(value);
        } else if (key == "columns") {
            for (const std::string& part : SplitBar(value)) {
                // The last colon separates the width, so a heading may contain colons: "Time:
                // UTC:40" gives the heading "Time: UTC" and 40 percent. Each width is checked from
                // 0 to 100 by itself; the sum is not checked.
                size_t colon = part.rfind(':');
                long long width = 0;
                if (colon == std::string::npos || !ParseInt(part.substr(colon + 1), width) ||
                    width < 0 || width > 100) {
                    return Fail("bad column \"" + part + "\" (expected HEADING:PERCENT)");
                }
                c.columns.push_back({part.substr(0, colon), int(width)});
            }
        } else {
            return Fail("unknown control flag \"" + key + "\"");
        }
        return true;
    }

    std::string_view m_text;
    std::string m_source;
    // Receives each dialog at its "end" line, so after a failed run it may hold the dialogs that
    // were complete before the error. ParseDialogTemplates passes a temporary list for that
    // reason.
    std::vector<CDialogTemplate>& m_out;
    CDialogTemplateError* m_error;
    int m_line = 0;
    // True between a "dialog" line and its "end"; only then does m_current describe a dialog being
    // read.
    bool m_open = false;
    CDialogTemplate m_current;
};

// The one list behind all lookups and additions. A deque keeps its elements in place when more are
// appended, so template pointers handed out earlier stay valid; a vector would move them.
std::deque<CDialogTemplate>& Registry() {
    // Parsed once. A broken embedded template is a build defect that the
    // template test catches; here it fails loudly rather than show half a dialog.
    static std::deque<CDialogTemplate> templates = [] {
        std::deque<CDialogTemplate> all;
        for (size_t i = 0; i < netprops::embedded::kDialogFileCount; ++i) {
            const auto& file = netprops::embedded::kDialogFiles[i];
            std::vector<CDialogTemplate> parsed;
            CDialogTemplateError error;
            if (!ParseDialogTemplates(*file.text, file.name, parsed, &error)) {
                // An exception here leaves the static uninitialised, so the next call parses the
                // embedded texts again and throws again if they are still broken.
                throw std::runtime_error("dialog template " + error.ToString());
            }
            for (auto& d : parsed) {
                all.push_back(std::move(d));
            }
        }
        return all;
    }();
    return templates;
}

} // namespace

bool CDialogTemplate::HasStyle(std::string_view style) const {
    return std::find(styles.begin(), styles.end(), style) != styles.end();
}

// Returns the first match in template order, or null. For IDC_STATIC, which may repeat, that is
// merely the first such control. The pointer refers into this template's own control list.
const CDialogControlTemplate* CDialogTemplate::FindControl(UINT controlId) const {
    for (const auto& c : controls) {
        if (c.id == controlId) {
            return &c;
        }
    }
    return nullptr;
}

// Base units of the classic dialog font at 96 dots per inch (8 points: 6 by
// 13 pixels), scaled with the point size.
int CDialogTemplate::BaseUnitX() const {
    return (6 * fontSize + 4) / 8;
}
// Rounded like the horizontal unit: 108 / 8 = 13 at 8 points, 121 / 8 = 15 at 9 points.
int CDialogTemplate::BaseUnitY() const {
    return (13 * fontSize + 4) / 8;
}

// A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the base
// height, both rounded to nearest. Edges are converted rather than sizes, so controls that touch
// in the template touch on screen. Equal widths can therefore differ by a pixel: at 8 points,
// units 0 to 1 become pixels 0 to 2, and units 1 to 2 become pixels 2 to 3.
CRect CDialogTemplate::ToPixels(const CRect& dlu) const {
    int bx = BaseUnitX();
    int by = BaseUnitY();
    auto px = [&](int v) { return (v * bx + 2) / 4; };
    auto py = [&](int v) { return (v * by + 4) / 8; };
    return CRect{px(dlu.left), py(dlu.top), px(dlu.right), py(dlu.bottom)};
}

std::string CDialogTemplateError::ToString() const {
    return source + ":" + std::to_string(line) + ": " + message;
}

bool ParseDialogTemplates(std::string_view text, const std::string& source,
                          std::vector<CDialogTemplate>& out, CDialogTemplateError* error) {
    // Parsed into a temporary list first, so out is unchanged when any line is bad. On success the
    // new dialogs are appended and whatever out already held is kept.
    std::vector<CDialogTemplate> parsed;
    CParser parser(text, source, parsed, error);
    if (!parser.Run()) {
        return false;
    }
    for (auto& d : parsed) {
        out.push_back(std::move(d));
    }
    return true;
}

const std::deque<CDialogTemplate>& DialogTemplates() {
    return Registry();
}

// Adds templates at run time. The whole text must parse before the registry is touched, so a bad
// text changes nothing. A template with the ID and language of an existing one replaces it; others
// are appended.
bool AddDialogTemplates(std::string_view text, const std::string& source,
                        CDialogTemplateError* error) {
    std::vector<CDialogTemplate> parsed;
    if (!ParseDialogTemplates(text, source, parsed, error)) {
        return false;
    }
    auto& registry = Registry();
    for (auto& d : parsed) {
        auto same = std::find_if(registry.begin(), registry.end(), [&](const CDialogTemplate& r) {
            return r.id == d.id && r.language == d.language;
        });
        // The replacement is assigned into the existing element. A pointer obtained earlier from
        // FindDialogTemplate still points to a template, but now sees the new contents, and
        // pointers into its old control list must not be used any more.
        if (same != registry.end()) {
            *same = std::move(d);
        } else {
            registry.push_back(std::move(d));
        }
    }
    return true;
}

// Prefers the requested language and falls back to English, remembered on the way through the
// list. Null means the ID has neither, even if it exists in some other language.
const CDialogTemplate* FindDialogTemplate(UINT id, platform::Language language) {
    const CDialogTemplate* english = nullptr;
    for (const auto& d : Registry()) {
        if (d.id != id) {
            continue;
        }
        if (d.language == language) {
            return &d;
        }
        if (d.language == platform::Language::English) {
            english = &d;
        }
    }
    return english;
}

const CDialogTemplate* FindDialogTemplate(UINT id) {
    return FindDialogTemplate(id, platform::CurrentLanguage());
}

std::vector<std::string>
CheckDialogTranslations(const std::vector<const CDialogTemplate*>& templates) {
    std::vector<std::string> problems;
    for (const CDialogTemplate* en : templates) {
        if (en->language != platform::Language::English) {
            continue;
        }
        std::string where = en->source + ":" + std::to_string(en->line) + ": dialog " +
                            std::to_string(en->id) + ": ";
        const CDialogTemplate* ja = nullptr;
        for (const CDialogTemplate* t : templates) {
            if (t->id == en->id && t->language == platform::Language::Japanese) {
                ja = t;
            }
        }
        if (!ja) {
            problems.push_back(where + "no Japanese template");
            continue;
        }
        if (en->cx != ja->cx || en->cy != ja->cy) {
            problems.push_back(where + "the Japanese template has another size");
        }
        if (en->controls.size() != ja->controls.size()) {
            problems.push_back(where + "the Japanese template has " +
                               std::to_string(ja->controls.size()) + " controls, not " +
                               std::to_string(en->controls.size()));
            // Controls are compared by position, so with unequal counts one missing control would
            // make all the later pairs look different. The count alone is reported instead.
            continue;
        }
        for (size_t i = 0; i < en->controls.size(); ++i) {
            const auto& a = en->controls[i];
            const auto& b = ja->controls[i];
            // Compares the number of columns and their widths but not the headings, which are
            // expected to be translated.
            auto columnsDiffer = [&] {
                if (a.columns.size() != b.columns.size()) {
                    return true;
                }
                for (size_t c = 0; c < a.columns.size(); ++c) {
                    if (a.columns[c].width != b.columns[c].width) {
                        return true;
                    }
                }
                return false;
            };
            // Everything that affects behaviour or layout must match, while the control's text may
            // differ. The entries in items are compared as text, so they have to be the same in
            // both languages.
            if (a.id != b.id || a.kindName != b.kindName || a.rect != b.rect ||
                a.style != b.style || a.hidden != b.hidden || a.disabled != b.disabled ||
                a.checked != b.checked || a.icon != b.icon || a.iconCx != b.iconCx ||
                a.iconCy != b.iconCy || a.limit != b.limit || a.items != b.items ||
                columnsDiffer()) {
                problems.push_back(where + "control " + std::to_string(a.id) + " (line " +
                                   std::to_string(a.line) + ") differs in Japanese (line " +
                                   std::to_string(b.line) + ")");
            }
        }
    }
    return problems;
}

namespace {

// Makes the C++ object only; its window is created later by CreateOne. The class chosen for each
// kind must match the cast for that kind in CreateOne, so a new kind has to be added to both
// switches.
std::unique_ptr<CWnd> NewControl(const CDialogControlTemplate& c) {
    switch (c.kind) {
    case WndKind::PushButton:
        return std::make_unique<CButton>();
    case WndKind::CheckBox:
        return std::make_unique<CCheckBox>();
    case WndKind::Edit:
        return std::make_unique<CEdit>();
    case WndKind::DropDownList:
        return std::make_unique<CComboBox>(false);
    case WndKind::ComboBox:
        return std::make_unique<CComboBox>(true);
    case WndKind::GroupBox:
        return std::make_unique<CGroupBox>();
    case WndKind::ListCtrl:
        return std::make_unique<CKtListCtrl>();
    case WndKind::Placeholder:
        // The three placeholder words share one kind, so the word kept from the template decides
        // which kind the object reports; "custom" ends up as a plain Window.
        return std::make_unique<CPlaceholder>(c.kindName == "tab"    ? WndKind::TabSheet
                                              : c.kindName == "grid" ? WndKind::GridCtrl
                                                                     : WndKind::Window);
    default:
        return std::make_unique<CStatic>();
    }
}

// Creates the window for an object that NewControl made from the same template entry; the static
// casts depend on that pairing. Settings such as icon, check state and items are applied only once
// creation has succeeded.
bool CreateOne(const CDialogTemplate& dlg, const CDialogControlTemplate& c, CWnd& parent,
               CWnd& wnd) {
    CRect rect = dlg.ToPixels(c.rect);
    DWORD style = c.style | (c.disabled ? WS_DISABLED : 0);
    bool created = false;
    switch (c.kind) {
    case WndKind::PushButton: {
        auto& b = static_cast<CButton&>(wnd);
        created = b.Create(c.text, c.id, &parent, rect, style);
        if (created && c.icon) {
            b.SetIcon(c.icon, c.iconCx, c.iconCy);
        }
        break;
    }
    case WndKind::CheckBox: {
        auto& b = static_cast<CCheckBox&>(wnd);
        created = b.Create(c.text, c.id, &parent, rect, style);
        if (created) {
            b.SetCheck(c.checked ? 1 : 0);
        }
        break;
    }
    case WndKind::Edit: {
        auto& e = static_cast<CEdit&>(wnd);
        created = e.Create(c.id, &parent, rect, style);
        if (created) {
            e.SetWindowText(c.text);
            // The limit is passed on even when the template has no limit flag; the default from
            // CDialogControlTemplate then applies.
            e.SetLimitText(c.limit);
        }
        break;
    }
    case WndKind::DropDownList:
    case WndKind::ComboBox: {
        auto& b = static_cast<CComboBox&>(wnd);
        created = b.Create(c.id, &parent, rect, style);
        if (created) {
            b.LimitText(c.limit);
            for (const auto& item : c.items) {
                b.AddString(item);
            }
        }
        break;
    }
    case WndKind::GroupBox:
        created = static_cast<CGroupBox&>(wnd).Create(c.text, c.id, &parent, rect, style);
        break;
    case WndKind::ListCtrl: {
        auto& l = static_cast<CKtListCtrl&>(wnd);
        created = l.Create(c.id, &parent, rect, style);
        // Testing created in the loop condition skips the columns when the list has no window.
        // Column widths are percentages of the control's pixel width, rounded down: 33 percent of
        // 200 pixels is 66.
        for (size_t i = 0; created && i < c.columns.size(); ++i) {
            l.InsertColumn(int(i), c.columns[i].heading, rect.Width() * c.columns[i].width / 100);
        }
        break;
    }
    case WndKind::Placeholder:
        created = static_cast<CPlaceholder&>(wnd).Create(c.id, &parent, rect, style);
        if (created) {
            wnd.SetWindowText(c.text);
        }
        break;
    default: {
        auto& s = static_cast<CStatic&>(wnd);
        created = s.Create(c.text, c.id, &parent, rect, style);
        if (created && c.icon) {
            s.SetIcon(c.icon);
        }
        break;
    }
    }
    // Hiding comes last, after the kind-specific setup, and applies to every kind alike.
    if (created && c.hidden) {
        wnd.ShowWindow(false);
    }
    return created;
}

} // namespace

// Creates the controls in template order and stops at the first failure. Controls made before that
// stay with the parent, so after a false return the caller has to deal with a partly filled
// window. The error pointer may be null.
bool CreateControlsFromTemplate(const CDialogTemplate& dlg, CWnd& parent, std::string* error) {
    for (const auto& c : dlg.controls) {
        // The parent takes ownership before the window is created, so the object already belongs
        // to it if creation fails; the raw pointer here only borrows it.
        CWnd* wnd = parent.AdoptChild(NewControl(c));
        if (!CreateOne(dlg, c, parent, *wnd)) {
            if (error) {
                *error = dlg.source + ":" + std::to_string(c.line) + ": control " +
                         std::to_string(c.id) + " could not be created";
            }
            return false;
        }
    }
    return true;
}
