/*
 * Copies the format character by character and puts the next unused value in place of each %d or
 * %s; both kinds take the value as it is, since it is already text. A percent sign at the end or
 * before another character is copied unchanged.
 */
#include "dialog/TextFormat.h"

namespace dialog {

std::string FormatText(const std::string& format, const std::vector<std::string>& values) {
    std::string out;
    out.reserve(format.size() + 16);
    size_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 == format.size()) {
            out += c;
            continue;
        }
        const char kind = format[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
        } else if (kind == 'd' || kind == 's') {
            if (next < values.size()) {
                out += values[next];
            }
            ++next;
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace dialog
