// Hosts' formula engines: made empty, filled from the design's database.
#include "components/db/HostFormulaEngine.h"

#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBData.h"

FormulaEnginePtr NewFormulaEngine() {
    return FormulaEnginePtr(fdbCreate());
}

bool LoadFormulaEngine(const std::string& databasePath, FormulaDB engine, std::string& error) {
    if (engine == nullptr) {
        error = "No formula engine.";
        return false;
    }
    fdbClear(engine);
    if (databasePath.empty()) {
        error = "No database file was named.";
        return false;
    }
    // The dialog loads and checks the whole file itself; the engine needs only
    // its own rows, the variables and the tolerances.
    ZdbData data;
    if (zdbfile::Read(databasePath, data, error, true) != zdb::kOk) {
        return false;
    }
    data.path = databasePath;
    int cells = 0;
    return zdbfile::PutFormulaData(data, engine, cells, error) == zdb::kOk;
}

std::string DatabaseLoadFailure(const std::string& databasePath) {
    CZuzOroriDB db;
    return db.Load(databasePath.c_str(), 1) == zdb::kOk ? std::string() : db.GetLastErrorText();
}

FormulaEnginePtr OpenFormulaEngine(const std::string& databasePath, std::string& error) {
    FormulaEnginePtr engine = NewFormulaEngine();
    if (!LoadFormulaEngine(databasePath, engine.get(), error)) {
        return nullptr;
    }
    return engine;
}
