// The string-table parser over arbitrary text: it either accepts or names a
// line of the input with a reason, and never reads outside its input.
#include "platform/Resources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t count = 0;
    platform::StringTableError error;
    const bool accepted = platform::ParseStringTable(
        text, [](void* ctx, unsigned, std::string) { ++*static_cast<size_t*>(ctx); }, &count,
        &error);
    // A refusal names a line of the input and says why.
    if (!accepted) {
        const auto lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
        if (error.line < 1 || error.line > lines || error.message.empty()) {
            __builtin_trap();
        }
    }
    return 0;
}
