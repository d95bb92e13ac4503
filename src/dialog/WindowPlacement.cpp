/*
 * Writes window positions and grid column widths to the registry as text or geometry values, and
 * reads them back with checks before use. One pair of functions serves the "Geometry" value, the
 * other the dialog library's key per application and template. Each reader must accept exactly
 * what its writer produces, so the order of fields and the commas between them have to change on
 * both sides together. Reading fails as a whole: a value with one bad field gives nothing, and the
 * window keeps the place it has.
 */
#include "dialog/WindowPlacement.h"

#include <charconv>
#include <cstdio>

#include "dialog/Geometry.h"
#include "platform/Registry.h"

namespace dialog {

int StoreGeometry(const CKTDialog& wnd, const std::string& windowName, const char* secondName) {
    WINDOWPLACEMENT placement;
    if (!wnd.GetWindowPlacement(&placement)) {
        return 0;
    }
    // The normal rectangle is stored, so a window closed while minimized or maximized still leaves
    // its restored position behind.
    const CRect& r = placement.rcNormalPosition;
    GeometryValue value{static_cast<int>(placement.flags),
                        wnd.IsWindowVisible() ? 1 : 0,
                        r.left,
                        r.top,
                        r.Width(),
                        r.Height()};
    return WriteGeometry(GeometryKey(windowName, secondName), value) ? 1 : 0;
}

int RestoreGeometry(CKTDialog& wnd, const std::string& windowName, const char* secondName,
                    bool keepSize) {
    auto value = ReadGeometry(GeometryKey(windowName, secondName));
    if (!value) {
        return 0;
    }
    // The value holds a width and height, the rectangle needs its far edges: left 100 and width
    // 800 give right 900.
    platform::Rect rect{value->left, value->top, value->left + value->width,
                        value->top + value->height};
    FitToWorkArea(rect, false);
    UINT flags = SWP_NOZORDER | (value->visible != 0 ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    // With SWP_NOSIZE the stored width and height passed below are ignored and only the position
    // is applied.
    if (keepSize) {
        flags |= SWP_NOSIZE;
    }
    return wnd.SetWindowPos(rect.left, rect.top, value->width, value->height, flags) ? 1 : 0;
}

std::string PlacementKey(int appId, UINT templateId) {
    return "Software\\Halvane\\KTDialogLib\\" + std::to_string(appId) + "\\" +
           std::to_string(templateId) + "\\Placement";
}

// Parses six comma-separated integers: flags, show command, left, top, right, bottom. The output
// is written only after all six have passed, so on a return of 0 the caller's structure is
// untouched.
int LoadStoredPlacement(UINT templateId, WINDOWPLACEMENT* placement, int appId) {
    if (!placement) {
        return 0;
    }
    auto text = platform::RegGetString(PlacementKey(appId, templateId), "Placement");
    if (!text) {
        return 0;
    }
    int v[6];
    const char* p = text->data();
    const char* end = p + text->size();
    for (int i = 0; i < 6; ++i) {
        auto [next, ec] = std::from_chars(p, end, v[i]);
        if (ec != std::errc()) {
            return 0;
        }
        p = next;
        // A comma must follow each of the first five numbers; after the sixth, the text has to
        // end.
        if (i < 5) {
            if (p == end || *p != ',') {
                return 0;
            }
            ++p;
        }
    }
    // Right must lie beyond left and bottom beyond top: "0,1,100,80,100,600" is refused because
    // its width is 0.
    if (p != end || v[4] <= v[2] || v[5] <= v[3]) {
        return 0; // damaged: the template's own placement is better
    }
    placement->flags = static_cast<UINT>(v[0]);
    placement->showCmd = static_cast<UINT>(v[1]);
    placement->rcNormalPosition = CRect{v[2], v[3], v[4], v[5]};
    return 1;
}

bool StoreDialogPlacement(const CKTDialog& wnd) {
    WINDOWPLACEMENT placement;
    if (!wnd.GetWindowPlacement(&placement)) {
        return false;
    }
    const CRect& r = placement.rcNormalPosition;
    // Six 32-bit numbers with signs, five commas and the terminator need at most 70 characters, so
    // nothing is cut off.
    char buf[96];
    std::snprintf(buf, sizeof buf, "%u,%u,%d,%d,%d,%d", placement.flags, placement.showCmd, r.left,
                  r.top, r.right, r.bottom);
    return platform::RegSetString(PlacementKey(wnd.GetAppID(), wnd.GetTemplateID()), "Placement",
                                  buf);
}

bool StoreColumnWidths(const std::string& key, const std::string& valueName,
                       const std::vector<int>& percents) {
    std::string text;
    for (int percent : percents) {
        text += (text.empty() ? "" : ",") + std::to_string(percent);
    }
    return platform::RegSetString(key, valueName, text);
}

std::optional<std::vector<int>> LoadColumnWidths(const std::string& key,
                                                 const std::string& valueName, size_t columns) {
    auto text = platform::RegGetString(key, valueName);
    if (!text || text->size() > 200) {
        return std::nullopt;
    }
    std::vector<int> percents;
    const char* p = text->data();
    const char* end = p + text->size();
    // Each turn reads one percentage from 1 to 100 and the comma after it. "40,60" gives two
    // entries, while "40,,60", "40,60," and "0,100" give none. An empty text skips the loop and
    // fits only a request for zero columns.
    while (p < end) {
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || value < 1 || value > 100) {
            return std::nullopt;
        }
        percents.push_back(value);
        p = next;
        if (p < end && (*p++ != ',' || p == end)) {
            return std::nullopt; // anything but a comma between two numbers
        }
    }
    if (percents.size() != columns) {
        return std::nullopt;
    }
    return percents;
}

void InstallPlacementStore() {
    if (!CKTDialog::m_pLoadWindowPlacement) {
        CKTDialog::m_pLoadWindowPlacement = &LoadStoredPlacement;
    }
}

// Compares addresses, so it is false when a host supplied its own loader; OnDestroy then leaves
// the library's stored placement alone.
bool PlacementStoreInstalled() {
    return CKTDialog::m_pLoadWindowPlacement == &LoadStoredPlacement;
}

} // namespace dialog
