/*
 * Builds the single state object on first use and answers small questions about units and modes.
 */
#include "app/HostState.h"
#include "platform/FileLock.h"

#include "components/db/ZuzOroriDB.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"

namespace app {

// Defined here, where the database and lock types are complete, as unique_ptr needs to delete
// them.
CHostState::CHostState() = default;
CHostState::~CHostState() = default;

CHostState& HostState() {
    static CHostState state;
    return state;
}

const char* const UnitSuffixes[5] = {"in", "mm", "um", "th", "?"};

const char* UnitSuffix(int index) {
    return UnitSuffixes[index >= 0 && index <= 3 ? index : 4];
}

bool HostModeIsTvr(const std::string& hostMode) {
    return hostMode.rfind("-TVR", 0) == 0;
}

} // namespace app
