// Session-script text as netprops open reads it from a pipe: every line is
// split and every command's arguments are checked. Nothing is run, so no
// dialog opens and no file is touched. What is accepted is accepted line by
// line too; a refusal names a line of the text.
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/Session.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::ostringstream transcript;
    static script::CScriptRunner runner(transcript);
    static const bool registered = [] {
        script::RegisterAllCommands(runner);
        return true;
    }();
    (void)registered;
    std::string error;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (runner.Check(text, error)) {
        // What Check accepts, Check accepts again line by line: the lines a
        // pipe would deliver one at a time are the ones the whole text holds.
        std::string line;
        std::string lineError;
        for (std::size_t start = 0; start <= text.size();) {
            const std::size_t end = text.find('\n', start);
            line = text.substr(start, end == std::string::npos ? end : end - start);
            if (!runner.Check(line, lineError)) {
                __builtin_trap();
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        return 0;
    }
    // A refusal names the line: "N: why", N within the text.
    const std::size_t colon = error.find(": ");
    long number = 0;
    try {
        number = colon == std::string::npos ? 0 : std::stol(error.substr(0, colon));
    } catch (const std::exception&) {
        __builtin_trap();
    }
    const auto lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (number < 1 || number > lines || colon + 2 >= error.size()) {
        __builtin_trap();
    }
    return 0;
}
