// Hosts' formula engines: made empty, filled from the design's database.
#include "components/db/HostFormulaEngine.h"

#include "components/db/ZuzOroriDB.h"

FormulaEnginePtr NewFormulaEngine() {
    return FormulaEnginePtr(fdbCreate());
}

bool LoadFormulaEngine(const std::string& databasePath, FormulaDB engine, std::string& error) {
    if (engine == nullptr) {
        error = "No formula engine.";
        return false;
    }
    fdbClear(engine);
    CZuzOroriDB db;
    if (db.Load(databasePath.c_str(), 1) != zdb::kOk) {
        error = db.GetLastErrorText();
        return false;
    }
    int cells = 0;
    if (db.LoadFdb(engine, cells) != zdb::kOk) {
        error = db.GetLastErrorText();
        return false;
    }
    return true;
}

FormulaEnginePtr OpenFormulaEngine(const std::string& databasePath, std::string& error) {
    FormulaEnginePtr engine = NewFormulaEngine();
    if (!LoadFormulaEngine(databasePath, engine.get(), error)) {
        return nullptr;
    }
    return engine;
}
