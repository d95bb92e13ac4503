// Session-script text as netprops open reads it from a pipe: every line is
// split and every command's arguments are checked. Nothing is run, so no
// dialog opens and no file is touched.
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/Session.h"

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
    runner.Check(std::string(reinterpret_cast<const char*>(data), size), error);
    return 0;
}
