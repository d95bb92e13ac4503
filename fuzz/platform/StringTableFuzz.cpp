// The string-table parser over arbitrary text: it either accepts or names a
// line, and never reads outside its input.
#include "platform/Resources.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    size_t count = 0;
    platform::StringTableError error;
    platform::ParseStringTable(
        text, [](void* ctx, unsigned, std::string) { ++*static_cast<size_t*>(ctx); }, &count,
        &error);
    return 0;
}
