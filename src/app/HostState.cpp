#include "app/HostState.h"

namespace app {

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
