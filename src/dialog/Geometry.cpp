/*
 * Converts a window placement to registry text and back, and pulls a rectangle onto the desktop.
 * Writing passes the value through FormatGeometry; reading passes the text through ParseGeometry,
 * so a caller sees malformed text exactly as it sees a missing value.
 */
#include "dialog/Geometry.h"

#include "platform/Registry.h"

#include <charconv>
#include <cstdio>

namespace dialog {

std::string GeometryKey(const std::string& windowName, const char* secondName) {
    std::string key = "Software\\Halvane\\KTCorvantPCB\\" + windowName;
    if (secondName) {
        key += "\\";
        key += secondName;
    }
    return key + "\\Settings";
}

std::string FormatGeometry(const GeometryValue& v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%d,%d,%d,%d,%d,%d", v.flags, v.visible, v.left, v.top, v.width,
                  v.height);
    return buf;
}

// from_chars skips no blanks itself, hence the loops on both sides of each number: "1, 0
// ,10,20,300,200" is accepted. A trailing comma or a seventh number leaves p short of the end and
// refuses the text.
std::optional<GeometryValue> ParseGeometry(const std::string& text) {
    const std::string_view s = std::string_view(text).substr(0, 80);
    int fields[6];
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int i = 0; i < 6; ++i) {
        while (p < end && *p == ' ') {
            ++p;
        }
        auto [next, ec] = std::from_chars(p, end, fields[i]);
        if (ec != std::errc()) {
            return std::nullopt;
        }
        p = next;
        while (p < end && *p == ' ') {
            ++p;
        }
        if (i < 5) {
            if (p == end || *p != ',') {
                return std::nullopt;
            }
            ++p;
        }
    }
    if (p != end) {
        return std::nullopt;
    }
    return GeometryValue{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
}

void FitToWorkArea(platform::Rect& r, bool moveWhole, const platform::Rect& w,
                   const platform::WindowMetrics& m) {
    const int d = m.captionHeight + (moveWhole ? m.sizingFrameHeight : m.dialogFrameHeight);
    auto setTop = [&](int top) {
        // The far edge moves first, because the shift is measured from the old top.
        if (moveWhole) {
            r.bottom += top - r.top;
        }
        r.top = top;
    };
    auto setLeft = [&](int left) {
        if (moveWhole) {
            r.right += left - r.left;
        }
        r.left = left;
    };
    if (r.top + d > w.bottom) {
        setTop(w.bottom - d);
    }
    // Tests the middle of the window. With a right edge of 1920, a window from 1800 to 2200 has
    // its middle at 2000, so left becomes 1520; one from 1700 to 2100 has it at 1900 and stays.
    if (r.right - r.Width() / 2 > w.right) {
        setLeft(w.right - r.Width());
    }
    if (r.bottom < w.top) {
        setTop(w.top + d);
    }
    if (r.left + r.Width() / 2 < w.left) {
        setLeft(w.left);
    }
}

void FitToWorkArea(platform::Rect& rect, bool moveWhole) {
    FitToWorkArea(rect, moveWhole, platform::Desktop().WorkArea(), platform::Desktop().Metrics());
}

bool WriteGeometry(const std::string& key, const GeometryValue& value) {
    return platform::RegSetString(key, "Geometry", FormatGeometry(value));
}

std::optional<GeometryValue> ReadGeometry(const std::string& key) {
    auto text = platform::RegGetString(key, "Geometry");
    if (!text) {
        return std::nullopt;
    }
    return ParseGeometry(*text);
}

} // namespace dialog
