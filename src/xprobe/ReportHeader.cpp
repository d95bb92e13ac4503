/*
 * Writes a report's opening block to a stream; the overload without a time passes the current one
 * to the other, and both the text and the underline get their left margin from Indent.
 */
#include "xprobe/ReportHeader.h"

#include <cstring>
#include <string>

namespace xprobe {
namespace {

std::string Indent(int width, std::size_t length) {
    // Rounds an odd gap up: width 80 and length 9 give 36 spaces. Signed arithmetic lets a text
    // wider than the page come out negative, hence no indent.
    long spaces = (long(width) - long(length) + 1) / 2;
    return std::string(spaces > 0 ? std::size_t(spaces) : 0, ' ');
}

void Centred(std::ostream& stream, const std::string& text, int width) {
    stream << Indent(width, text.size()) << text << '\n';
}

} // namespace

void WriteReportHeader(std::ostream& stream, const char* title, const char* jobName, int width) {
    WriteReportHeader(stream, title, jobName, width, std::time(nullptr));
}

void WriteReportHeader(std::ostream& stream, const char* title, const char* jobName, int width,
                       std::time_t when) {
    std::string heading = title ? title : "";
    stream << '\n';
    Centred(stream, heading, width);
    stream << Indent(width, heading.size()) << std::string(heading.size(), '-') << '\n';
    stream << '\n';

    char stamp[128] = "";
    std::tm local{};
    // If the conversion fails, the stamp stays empty and its line holds only spaces.
    if (localtime_r(&when, &local)) {
        std::strftime(stamp, sizeof stamp, "%I:%M %p %A, %B %d, %Y", &local);
    }
    Centred(stream, stamp, width);
    Centred(stream, std::string("Job Name: ") + (jobName ? jobName : ""), width);
    stream << '\n';
    stream.flush();
}

} // namespace xprobe
