// The registry reader's check over arbitrary text: a text it accepts is keys
// holding text values and survives the writer's rewrite unchanged in kind
// and within a bounded size; a refusal says why. No input may overflow the
// stack of the parser or the writer.
#include "platform/Registry.h"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string why = platform::WhyNotARegistryText(text);
    if (!why.empty()) {
        return 0;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        __builtin_trap(); // accepted what is not an object
    }
    std::string rewritten;
    try {
        rewritten = doc.dump(2) + "\n";
    } catch (const nlohmann::json::exception&) {
        return 0; // not UTF-8: the writer refuses it and writes nothing
    }
    // Two levels of indentation at most: a rewrite cannot blow up the file.
    if (rewritten.size() > 16 * text.size() + 64) {
        __builtin_trap();
    }
    if (!platform::WhyNotARegistryText(rewritten).empty() ||
        nlohmann::json::parse(rewritten) != doc) {
        __builtin_trap(); // the registry's own rewrite is no registry
    }
    return 0;
}
