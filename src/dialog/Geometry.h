#pragma once
// Window placement kept in the user's registry as the value "Geometry":
// six integers "flags,visible,left,top,width,height" of the window's normal
// rectangle, and the pull-back of a rectangle onto the desktop work area.
#include "platform/Desktop.h"

#include <optional>
#include <string>

namespace dialog {

struct GeometryValue {
    int flags = 0;
    int visible = 0;
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const GeometryValue&) const = default;
};

// "Software\Halvane\KTCorvantPCB\<window>\Settings", or with a second name
// "Software\Halvane\KTCorvantPCB\<window>\<second>\Settings".
std::string GeometryKey(const std::string& windowName, const char* secondName);

std::string FormatGeometry(const GeometryValue& value);
// Reads at most the first 80 characters. A value with fewer than six numbers
// or with anything that is no number is refused as a whole, so a damaged
// value leaves the window where its template put it.
std::optional<GeometryValue> ParseGeometry(const std::string& text);

// Pulls `rect` back onto `workArea` so the caption can be reached: `d` is the
// caption height plus the sizing-frame (moveWhole) or dialog-frame height.
// With moveWhole the size is kept; without, only left or top change.
void FitToWorkArea(platform::Rect& rect, bool moveWhole, const platform::Rect& workArea,
                   const platform::WindowMetrics& metrics);
// The same against the desktop's work area and metrics.
void FitToWorkArea(platform::Rect& rect, bool moveWhole);

// Registry access for the value; false on any registry failure.
bool WriteGeometry(const std::string& key, const GeometryValue& value);
std::optional<GeometryValue> ReadGeometry(const std::string& key);

} // namespace dialog
