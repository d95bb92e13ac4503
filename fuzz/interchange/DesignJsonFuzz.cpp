// The design JSON reader over arbitrary text: it either accepts a design or
// names a fault, never crashes; an accepted design written back reads as the
// same design, and builds into the in-memory databases without complaint.
#include "interchange/DesignDatabases.h"
#include "interchange/DesignJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    interchange::CDesign design;
    std::string error;
    if (!interchange::ParseDesignJson(text, design, error)) {
        if (error.empty()) {
            std::abort(); // a refusal must say why
        }
        return 0;
    }
    std::string written;
    if (!interchange::WriteDesignJson(design, written, error)) {
        return 0; // only texts that are not UTF-8, which the reader refuses first
    }
    interchange::CDesign again;
    if (!interchange::ParseDesignJson(written, again, error) || !(again == design)) {
        std::abort();
    }
    interchange::CDesignDatabases databases;
    if (!interchange::BuildDatabases(design, databases, error)) {
        std::abort(); // a checked design must fit the databases
    }
    return 0;
}
