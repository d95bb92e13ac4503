#pragma once
// Prefetching for passes over many grid rows: each row's record and then its
// net's data are asked for a few steps before the pass reaches them.
#include "components/db/ZuzOroriDBRecords.h"
#include "components/grid/GridCtrl.h"

namespace dialog {

// Passes over many rows touch each row's record and then its net's data, and
// once the rows are sorted both lie all over memory. Asking for the record a
// few rows ahead, and for its net's data (through the record, by then at hand)
// a few rows nearer, keeps those waits overlapping.
inline constexpr int kRecordAhead = 16;
inline constexpr int kNetAhead = 8;

// rowAt(i) is the grid row of step i of the pass, count its length.
template <class RowAt> void PrefetchAhead(const CKtGridCtrl& grid, int i, int count, RowAt rowAt) {
    if (i + kRecordAhead < count) {
        __builtin_prefetch(grid.GetItemUserData(rowAt(i + kRecordAhead)));
    }
    if (i + kNetAhead < count) {
        if (const auto* net =
                static_cast<const CZuzOroriDBNet*>(grid.GetItemUserData(rowAt(i + kNetAhead)))) {
            net->Prefetch();
        }
    }
}

} // namespace dialog
