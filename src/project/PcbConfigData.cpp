/*
 * Empties the caller's record, if one is given, and reports nothing found.
 */
#include "project/PcbConfigData.h"

namespace project {

int project_inq_pcb_config_data(_SetupFile* /*project*/, PCB_ConfigData* data) {
    if (data) {
        *data = PCB_ConfigData{};
    }
    return 1;
}

} // namespace project
