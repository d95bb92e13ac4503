// The installed formula engine, on its own: its header declares the engine
// handle differently from Zuzorori.h, so the two are not included together.
#include <zuzorori/FormulaDB.h>

bool TryFormulaEngine() {
    FormulaDB engine = fdbCreate();
    if (!engine) {
        return false;
    }
    fdbDestroy(engine);
    return true;
}
