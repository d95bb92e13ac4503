#pragma once
// The application object's record of the formula engine it was given: each
// opening of the dialog makes a new one, which makes that handle the
// process-wide FormulaEngine.
#include "zuzorori/FormulaDB.h"

namespace app {

class CFormulaHolder {
public:
    explicit CFormulaHolder(FormulaDB engine);
    FormulaDB GetEngine() const { return m_engine; }

private:
    FormulaDB m_engine;
};

} // namespace app
