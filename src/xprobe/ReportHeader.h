#pragma once
// The centred header that opens a report file.
#include <ctime>
#include <ostream>

namespace xprobe {

// Title, underline, local time and job name, each centred in `width`
// columns; flushes the stream. `jobName` may be null.
void WriteReportHeader(std::ostream& stream, const char* title, const char* jobName, int width);
// The same at a given time (what tests use).
void WriteReportHeader(std::ostream& stream, const char* title, const char* jobName, int width,
                       std::time_t when);

} // namespace xprobe
