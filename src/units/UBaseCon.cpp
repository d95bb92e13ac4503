#include "units/UBaseCon.h"

namespace units {

// The table for ten-nanometre units is the nanometre table divided by ten.
const double kBaseUnitsPerDesignUnit[kBaseUnitNum][kDesUnitNum] = {
    {25400000.0, 1000000.0, 1000.0, 25400.0},
    {2540000.0, 100000.0, 100.0, 2540.0},
};

} // namespace units
