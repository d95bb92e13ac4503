#pragma once
// Small generic.diz folders written by the tests, and a working folder for
// the report file the loader writes into the current folder.
#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace xprobe_test {

struct DizFiles {
    std::string paths = "Index\tPath\n1\ttop\n2\tblk\n";
    std::string sheets = "Index\tSheet\n1\ttop(01)\n2\tblk(02)\n";
    std::string flatNets = "Index\tFlat Net\n1\tCLK\n2\tDATA/0\n3\tRESET\n";
    std::string aliases = "Index\tFlat Net\tPath\tSheet\tAlias\n"
                          "1\t1\t1\t1\tCLK\n"
                          "2\t1\t2\t2\tclk_in\n"
                          "3\t2\t2\t2\tD[3]\n"
                          "4\t3\t0\t0\tRST\n";
};

// Writes <dir>/<folder>generic.diz/generic.* and returns the folder's path.
inline std::string WriteDiz(const testing_support::TempDir& dir, const DizFiles& files,
                            const std::string& folder = "design/") {
    dir.Write(folder + "generic.diz/generic.tpa", files.paths);
    dir.Write(folder + "generic.diz/generic.tsh", files.sheets);
    dir.Write(folder + "generic.diz/generic.tfn", files.flatNets);
    dir.Write(folder + "generic.diz/generic.tna", files.aliases);
    return dir.File(folder);
}

using testing_support::CurrentFolder;

} // namespace xprobe_test
