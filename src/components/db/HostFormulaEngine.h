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

// Loads the formula data of the database at `databasePath` into `engine`, as
// CZuzOroriDB::LoadFdb would after a Load. Only the engine's rows, the
// variables and the tolerances are read; the whole file is checked (SQLite's
// integrity check, the content checksum) by the dialog's own Load, so a file
// that is damaged elsewhere loads here and is refused there
// (DatabaseLoadFailure says why). False, with the reason in `error` (the
// file's name and what is wrong), when the file or its formula data cannot be
// read or the engine refuses them; the engine is then empty.
bool LoadFormulaEngine(const std::string& databasePath, FormulaDB engine, std::string& error);

// Why the database at `databasePath` does not load (CZuzOroriDB::Load, read
// only); empty when it loads. For hosts to tell the reason of a dialog that
// could not open.
std::string DatabaseLoadFailure(const std::string& databasePath);

// What a host does before it opens the dialog: a new engine loaded from the
// database at `databasePath`; null, with the reason in `error`, when the
// database cannot be read or its formula data not loaded (the host then
// passes no engine, so that no save writes an engine that lacks the data).
FormulaEnginePtr OpenFormulaEngine(const std::string& databasePath, std::string& error);
