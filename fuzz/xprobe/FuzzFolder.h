#pragma once
// A scratch folder for the loader's report file and the table files, made
// current only while the code under test runs: libFuzzer itself resolves its
// corpus paths against the folder it was started in.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace xprobe_fuzz {

inline char g_scratch[PATH_MAX];
inline char g_started[PATH_MAX];

inline void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(g_scratch, ec);
}

// Creates the folder once; its path.
inline const char* ScratchFolder() {
    if (!g_scratch[0]) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "xprobe-fuzz-XXXXXX").string();
        if (pattern.size() >= PATH_MAX || !::mkdtemp(pattern.data()) ||
            !::getcwd(g_started, sizeof g_started)) {
            std::abort();
        }
        std::strcpy(g_scratch, pattern.c_str());
        std::atexit(RemoveScratch);
    }
    return g_scratch;
}

// The scratch folder is current for the life of the object.
class InScratch {
public:
    InScratch() {
        if (::chdir(ScratchFolder()) != 0) {
            std::abort();
        }
    }
    ~InScratch() {
        if (::chdir(g_started) != 0) {
            std::abort();
        }
    }
};

} // namespace xprobe_fuzz
