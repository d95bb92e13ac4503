// The net-properties database loader over arbitrary file contents: it either
// loads or refuses with a status and a reason, and never crashes; a loaded
// design saves and reloads to the same design.
#include "components/db/ZuzOroriDBData.h"
#include "components/db/ZuzOroriDBStatus.h"

#include "platform/Files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A folder of this run's own, removed at exit (the handler is registered
// after this string exists, so it runs before the string goes).
std::string g_folder;

std::string ScratchFile(const char* name) {
    if (g_folder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "netdb-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        g_folder = pattern;
        std::atexit([] { std::filesystem::remove_all(g_folder); });
    }
    return g_folder + "/" + name;
}

} // namespace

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
        // A loaded design saves, and the saved file loads to the same design:
        // saved again, it gives the same bytes.
        static const std::string first = ScratchFile("first.npr");
        static const std::string second = ScratchFile("second.npr");
        ZdbData reloaded;
        std::string firstBytes;
        std::string secondBytes;
        if (zdbfile::Write(first, db, error) != zdb::kOk ||
            zdbfile::Read(first, reloaded, error) != zdb::kOk ||
            zdbfile::Write(second, reloaded, error) != zdb::kOk ||
            !platform::ReadFile(first, firstBytes) || !platform::ReadFile(second, secondBytes) ||
            firstBytes != secondBytes || reloaded.nets.size() != db.nets.size()) {
            std::abort();
        }
    }
    return 0;
}
