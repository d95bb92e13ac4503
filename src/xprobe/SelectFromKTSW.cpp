/*
 * Turns a selection text into calls on an installed sink. The text is first split and parsed into
 * a list of requests, which is then walked backwards, each net going through TranslateNet to the
 * sink and each failure to the status line. The sink is one process-wide object, replaced as a
 * whole by SetSelectionSink.
 */
#include "xprobe/SelectFromKTSW.h"

#include "xprobe/CrossProbe.h"
#include "xprobe/SelectionText.h"

#include <optional>
#include <vector>

namespace xprobe {
namespace {

SelectionSink& Sink() {
    static SelectionSink sink;
    return sink;
}

struct TranslationRequest {
    int kind;
    std::optional<std::string> pathName;
    std::optional<std::string> sheetName;
    std::optional<std::string> localName;
};

const char* OrNull(const std::optional<std::string>& text) {
    return text ? text->c_str() : nullptr;
}

void ShowRemark(const char* text) {
    if (Sink().statusLine) {
        Sink().statusLine(text);
    }
}

int SelectNet(const std::string& name) {
    return Sink().selectNet ? Sink().selectNet(name.c_str()) : 0;
}

} // namespace

void SetSelectionSink(SelectionSink sink) {
    Sink() = std::move(sink);
}
const SelectionSink& GetSelectionSink() {
    return Sink();
}

void ZuzororiSelectFromKTSW(const char* selectionText) {
    if (!selectionText) {
        return;
    }
    // Splitting ends before the first sink call, so a callback that starts a split of its own
    // cannot disturb the shared position.
    std::vector<TranslationRequest> requests;
    std::string text;
    for (bool more = NextSelectionItem(selectionText, &text); more;
         more = NextSelectionItem(nullptr, &text)) {
        SelectionItem item = ParseSelectionItem(text);
        requests.push_back(TranslationRequest{item.kind, HierPath(item.hierPrefix),
                                              SheetName(item.hierPrefix, item.page),
                                              item.localName});
    }
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        if (it->kind != kWires) {
            ShowRemark(kNoItemTranslation);
            continue;
        }
        std::string flatNet;
        // Zero means that a flat net was found; absent names are passed as null.
        if (TranslateNet(OrNull(it->localName), OrNull(it->pathName), OrNull(it->sheetName),
                         &flatNet) == 0) {
            SelectNet(flatNet);
        } else {
            ShowRemark(kNoWireTranslation);
        }
    }
}

} // namespace xprobe
