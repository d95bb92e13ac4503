#pragma once
// Dialog templates: the layout of every dialog and page, kept as text
// resources in resources/dialogs/*.dlg (format in docs/dialogs.md), in
// English and Japanese, embedded in the library at build time. The loader
// creates a dialog's controls from its template.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Resources.h"
#include "suite/dialoglib/Wnd.h"

struct CDialogControlTemplate {
    UINT id = 0;
    WndKind kind = WndKind::Static;
    std::string kindName; // as written: button, edit, tab, grid...
    std::string text;
    CRect rect; // dialog units: left, top, right, bottom
    DWORD style = 0;
    bool hidden = false;
    bool disabled = false;
    bool checked = false;
    UINT icon = 0;
    int iconCx = 0;
    int iconCy = 0;
    size_t limit = 0;
    std::vector<std::string> items; // drop-down and combo entries
    struct Column {
        std::string heading;
        int width = 0; // percent of the list's width
    };
    std::vector<Column> columns; // list columns
    int line = 0;
};

struct CDialogTemplate {
    UINT id = 0;
    platform::Language language = platform::Language::English;
    std::string caption;
    int cx = 0; // size in dialog units
    int cy = 0;
    std::string fontName = "MS Shell Dlg";
    int fontSize = 8;
    std::vector<std::string> styles; // caption, sysmenu, resizable, visible...
    std::vector<CDialogControlTemplate> controls;
    std::string source; // file the template came from
    int line = 0;

    bool HasStyle(std::string_view style) const;
    const CDialogControlTemplate* FindControl(UINT id) const;
    // Dialog units to pixels with this template's font.
    CRect ToPixels(const CRect& dlu) const;
    int BaseUnitX() const;
    int BaseUnitY() const;
};

struct CDialogTemplateError {
    std::string source;
    int line = 0;
    std::string message;
    std::string ToString() const;
};

// Parses the templates of one file; false (and the first error) on bad input.
bool ParseDialogTemplates(std::string_view text, const std::string& source,
                          std::vector<CDialogTemplate>& out, CDialogTemplateError* error);

// Every template embedded in the library (parsed once), and those added.
const std::deque<CDialogTemplate>& DialogTemplates();
// Adds templates at run time (a test's or a tool's own); replaces templates
// with the same ID and language. False on bad input, nothing added then.
bool AddDialogTemplates(std::string_view text, const std::string& source,
                        CDialogTemplateError* error);
// The template in a language, falling back to English; null when absent.
const CDialogTemplate* FindDialogTemplate(UINT id, platform::Language language);
const CDialogTemplate* FindDialogTemplate(UINT id); // current language

// Checks that every English template among `templates` has a Japanese one
// with the same size and the same controls (ID, kind, rectangle, flags,
// items, columns) in the same order. One line per problem; none when all agree.
std::vector<std::string>
CheckDialogTranslations(const std::vector<const CDialogTemplate*>& templates);

// Creates the controls of a template as children of parent, owned by it, in
// template order. Placeholders (tab, grid, custom) reserve their rectangle
// for the control the code creates with that ID.
bool CreateControlsFromTemplate(const CDialogTemplate& dlg, CWnd& parent, std::string* error);
