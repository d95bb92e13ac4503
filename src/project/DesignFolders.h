#pragma once
// The standard folders of a design, found beside its design or project file.
#include <optional>
#include <string>
#include <string_view>

namespace project {

enum DesignFolderKind {
    kFolderConfig = 0,
    kFolderLayout = 1,
    kFolderLayoutTemp = 2,
    kFolderLogFiles = 3,
    kFolderLogic = 4,
    kFolderOutput = 5,
    kFolderSI = 6,
    kFolderKT98 = 7,
    kFolderReport = 8,
    kFolderWork = 9,
};

// The folder of `kind` (and of `subfolder`, or -1 for none) beside the existing
// file `basePath`, when that folder exists.
std::optional<std::string> GetDesignFolder(std::string_view basePath, int kind, int subfolder);
// The file `fileName` in that folder, when it exists.
std::optional<std::string> FindDesignFile(std::string_view fileName, std::string_view basePath,
                                          int kind, int subfolder);

} // namespace project
