// The net-properties database loader over arbitrary file contents: it either
// loads or refuses with a status and a reason, and never crashes.
#include "components/db/ZuzOroriDBData.h"
#include "components/db/ZuzOroriDBStatus.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    ZdbData db;
    std::string error;
    long status = zdbfile::Decode(bytes, db, error);
    if (status != zdb::kOk && error.empty()) {
        std::abort(); // a refusal must say why
    }
    if (status == zdb::kOk) {
        // What was accepted is consistent: every pair and group member exists.
        for (const auto& [number, pair] : db.pairs) {
            if ((pair.net1 && !db.Net(pair.net1)) || (pair.net2 && !db.Net(pair.net2))) {
                std::abort();
            }
        }
    }
    return 0;
}
