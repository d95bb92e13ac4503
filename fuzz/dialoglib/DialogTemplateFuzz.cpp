// The dialog-template parser over arbitrary text: it either accepts or names
// a line, and every template it accepts creates its controls.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/DialogTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<CDialogTemplate> parsed;
    CDialogTemplateError error;
    if (!ParseDialogTemplates(text, "fuzz.dlg", parsed, &error)) {
        if (error.line <= 0 || error.message.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    for (const auto& t : parsed) {
        // A parent window for the controls: a dialog from any real template.
        CKTDialog parent(9000);
        if (!parent.Create()) {
            return 0;
        }
        std::string why;
        // An accepted template creates its controls.
        if (!CreateControlsFromTemplate(t, parent, &why)) {
            __builtin_trap();
        }
        parent.DestroyWindow();
    }
    return 0;
}
