#pragma once
// Net selection from the schematic: translates the schematic tool's selection
// text to flat nets and selects each in the dialog. Selecting a net and
// writing the dialog's status line belong to the application; it plugs them
// in with SetSelectionSink. Until then a selection reaches nothing.
#include <functional>
#include <string>

namespace xprobe {

inline constexpr const char* kNoWireTranslation = "No flat translation for Wire Selected";
inline constexpr const char* kNoItemTranslation = "No flat translation for Item Selected";

struct SelectionSink {
    // Selects (toggles) a net in the open dialog by its flat name; 1 when a
    // dialog took it, 0 when none is open.
    std::function<int(const char* netName)> selectNet;
    // Shows a remark in the dialog's status line.
    std::function<void(const std::string& text)> statusLine;
};

// Installs the sink; an empty member means "returns 0" or "no status line".
void SetSelectionSink(SelectionSink sink);
const SelectionSink& GetSelectionSink();

// Translates every net item of the text and selects the flat nets found, the
// last item first. Items that are not nets, and nets with no translation,
// leave a remark in the status line.
void ZuzororiSelectFromKTSW(const char* selectionText);

} // namespace xprobe
