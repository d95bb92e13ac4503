#pragma once
// The registered messages a host's net selection travels by, from the
// exported functions to the open modeless dialog.
#include "suite/dialoglib/Wnd.h"

namespace app {

inline constexpr const char* kFlatNetSelectEvent = "NETPROP_FLAT_NET_SELECT_EVENT";
inline constexpr const char* kCdbNetSelectEvent = "NETPROP_CDB_NET_SELECT_EVENT";
inline constexpr const char* kCdbNetNumSelectEvent = "NETPROP_CDB_NETNUM_SELECT_EVENT";

} // namespace app
