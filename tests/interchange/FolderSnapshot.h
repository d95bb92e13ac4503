#pragma once
// Every file below a folder with its bytes, to show that an operation
// changed nothing (no file written, changed, or left behind).
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace interchange_test {

using FolderSnapshot = std::map<std::string, std::string>; // relative path -> bytes

inline FolderSnapshot Snapshot(const std::string& dir) {
    FolderSnapshot files;
    if (!std::filesystem::exists(dir)) {
        return files;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string relative = std::filesystem::relative(entry.path(), dir).string();
        if (entry.is_directory()) {
            files[relative + "/"] = "";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        files[relative] = bytes.str();
    }
    return files;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::string Fixture(const std::string& name) {
    return ReadAll(std::string(NETPROPS_SOURCE_DIR) + "/tests/interchange/data/" + name);
}

} // namespace interchange_test
