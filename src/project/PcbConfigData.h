#pragma once
// The suite kernel's look-up of the layout's configuration data in a loaded
// project file.
#include "project/SetupFile.h"

#include <string>
#include <vector>

namespace project {

struct PCB_ConfigData {
    std::string configPath;
    std::string cdbPath; // the only field callers rely on: the path of a CDB file
    std::vector<std::string> folders;
};

// 0 when the configuration data was found. This build has no kernel library
// behind it and always answers nonzero, so the project file's "CDBDir" key is
// the only source of the CDB folder.
int project_inq_pcb_config_data(_SetupFile* project, PCB_ConfigData* data);

} // namespace project
