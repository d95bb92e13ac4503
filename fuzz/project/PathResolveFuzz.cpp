// Path resolution over arbitrary base and path texts (split at the first line
// feed): the result fits the suite's 255-character buffers, and a failure
// always leaves it empty.
#include "project/SetupFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    std::string_view base =
        cut == std::string_view::npos ? std::string_view() : input.substr(0, cut);
    std::string_view path = cut == std::string_view::npos ? input : input.substr(cut + 1);
    std::string out = "stale";
    const int status = project::path_resolve(base, path, out);
    if (status == project::kSetupOk) {
        if (out.empty() || out.size() > project::kSetupMaxPath) {
            __builtin_trap();
        }
    } else if (status != project::kSetupFailed || !out.empty()) {
        __builtin_trap();
    }
    return 0;
}
