// The three text databases' loaders (net classes, job preferences, logic
// database) over arbitrary file contents: each loads or refuses with a
// reason, and what loads saves and loads again to the same contents.
#include "suite/db/JobPrefsDB.h"
#include "suite/db/LogicDB.h"
#include "suite/db/NetClassDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string g_folder;

std::string ScratchFile(const char* name) {
    if (g_folder.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "suitedb-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::abort();
        }
        g_folder = pattern;
        std::atexit([] { std::filesystem::remove_all(g_folder); });
    }
    return g_folder + "/" + name;
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Loads `input`; a refusal must say why; what loaded must round-trip.
template <typename Load, typename Db>
void Check(const std::string& input, const char* name, Load load) {
    const std::string path = ScratchFile(name);
    WriteText(path, input);
    Db db;
    if (!load(db, path)) {
        if (db.GetLastError().empty()) {
            __builtin_trap();
        }
        return;
    }
    const std::string saved = db.Serialize();
    WriteText(path, saved);
    Db again;
    if (!load(again, path) || again.Serialize() != saved) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Check<bool (*)(CNetClassDB&, const std::string&), CNetClassDB>(
        input, "NetClassDB.ncl", [](CNetClassDB& db, const std::string& path) {
            long code = 0;
            return db.Load(code, path.c_str()) == 0;
        });
    Check<bool (*)(CJobPrefsDB&, const std::string&), CJobPrefsDB>(
        input, "JobPrefsDB.jpf",
        [](CJobPrefsDB& db, const std::string& path) { return db.Load(path.c_str()) == 0; });
    Check<bool (*)(CLogicDB&, const std::string&), CLogicDB>(
        input, "LogicDB.lgc", [](CLogicDB& db, const std::string& path) {
            return db.Open(path.c_str()) == CLogicDB::kStatusOk;
        });
    return 0;
}
