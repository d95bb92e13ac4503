#pragma once
// A formula engine as a host owns it, and filling one from a design's
// net-properties database, as every host does before it opens the dialog.
#include "zuzorori/FormulaDB.h"

#include <memory>
#include <string>

struct CFormulaEngineDeleter {
    void operator()(CFormulaEngine* engine) const { fdbDestroy(engine); }
};
using FormulaEnginePtr = std::unique_ptr<CFormulaEngine, CFormulaEngineDeleter>;

// A new, empty engine; null only when the engine could not be made.
FormulaEnginePtr NewFormulaEngine();

// Reads the database at `databasePath` read-only and loads its formula data
// into `engine` (CZuzOroriDB::LoadFdb). False, with the reason in `error`
// (the file's name and what is wrong), when the file cannot be loaded or the
// engine refuses its data; the engine is then empty.
bool LoadFormulaEngine(const std::string& databasePath, FormulaDB engine, std::string& error);

// What a host does before it opens the dialog: a new engine loaded from the
// database at `databasePath`; null, with the reason in `error`, when the
// database cannot be read or its formula data not loaded (the host then
// passes no engine, so that no save writes an engine that lacks the data).
FormulaEnginePtr OpenFormulaEngine(const std::string& databasePath, std::string& error);
