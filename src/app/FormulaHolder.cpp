/*
 * Keeps the handle here and overwrites the one in HostState().
 */
#include "app/FormulaHolder.h"

#include "app/HostState.h"

namespace app {

CFormulaHolder::CFormulaHolder(FormulaDB engine) : m_engine(engine) {
    HostState().FormulaEngine = engine;
}

} // namespace app
