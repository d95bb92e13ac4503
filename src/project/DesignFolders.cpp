/*
 * Builds the path of a standard folder beside a design file, and of a file in it, and answers only
 * when they exist on disk. GetDesignFolder takes the names from one fixed table by index, and
 * FindDesignFile adds the file name to its result. A failed check gives nullopt, with no reason
 * reported.
 */
#include "project/DesignFolders.h"

#include "platform/Files.h"

#include <array>
#include <filesystem>
#include <vector>

namespace project {
namespace {

struct FolderKind {
    const char* folder;
    std::vector<const char*> subfolders;
    bool anySubfolder = false; // the index is accepted and ignored
};

// The position in the table is the DesignFolderKind value, so the rows must keep the enum's order.
const std::array<FolderKind, 10>& Kinds() {
    static const std::array<FolderKind, 10> kinds = {{
        {"Config", {}, true},
        {"Layout", {}},
        {"Work\\Layout_Temp", {}},
        {"LogFiles", {}},
        {"Logic", {}},
        {"Output", {"Gerber", "NCDrill", "KTASCII"}},
        {"SI", {"cbx", "wdf_tsim", "wdf_user"}},
        {"KT98.0", {}},
        {"KTReport", {"Output", "Work"}},
        {"Work", {"Layout_Temp", "KT98TransFiles"}},
    }};
    return kinds;
}

bool PathExists(const std::string& path) {
    // With an error code, a path that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(platform::NativePath(path), ec);
}

} // namespace

// For "D:\job\a.pcb", kind 5 and subfolder 1 the result is "D:\job\Output\NCDrill".
std::optional<std::string> GetDesignFolder(std::string_view basePath, int kind, int subfolder) {
    if (basePath.empty() || kind < 0 || kind >= static_cast<int>(Kinds().size())) {
        return std::nullopt;
    }
    const FolderKind& k = Kinds()[static_cast<size_t>(kind)];
    const bool validSub = subfolder == -1 || k.anySubfolder ||
                          (subfolder >= 0 && subfolder < static_cast<int>(k.subfolders.size()));
    if (!validSub || !PathExists(std::string(basePath))) {
        return std::nullopt;
    }
    std::string folder = platform::DirName(basePath);
    if (folder.empty()) {
        return std::nullopt;
    }
    // Appended with no separator, so DirName's result has to end in one.
    folder += k.folder;
    // Config accepts an index but lists no subfolders; the empty check keeps that index from being
    // used.
    if (subfolder >= 0 && !k.subfolders.empty()) {
        folder += '\\';
        folder += k.subfolders[static_cast<size_t>(subfolder)];
    }
    if (!platform::IsDirectory(folder)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> FindDesignFile(std::string_view fileName, std::string_view basePath,
                                          int kind, int subfolder) {
    if (fileName.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> folder = GetDesignFolder(basePath, kind, subfolder);
    if (!folder) {
        return std::nullopt;
    }
    std::string file = *folder + "\\" + std::string(fileName);
    if (!platform::FileExists(file)) {
        return std::nullopt;
    }
    return file;
}

} // namespace project
