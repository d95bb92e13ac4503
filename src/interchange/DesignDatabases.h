#pragma once
// The design model and the databases that hold it: the net-properties
// database with the net-class, job-preferences and logic databases beside it.
#include "components/db/ZuzOroriDB.h"
#include "interchange/Design.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/LogicDB.h"
#include "suite/db/NetClassDB.h"

#include <string>

namespace interchange {

struct CDesignDatabases {
    CZuzOroriDB zuzOroriDb;
    CNetClassDB netClassDb;
    CJobPrefsDB jobPrefsDb;
    CLogicDB logicDb;
    bool hasLogicDb = false; // the design names reference designators
};

// Fills fresh in-memory databases from a checked design (CheckDesign). Writes
// no file. False with a message naming the JSON path when a database refuses
// a value.
bool BuildDatabases(const CDesign& design, CDesignDatabases& databases, std::string& error);

// Reads the design from the loaded databases; `logicDb` may be closed.
bool ReadDatabases(CZuzOroriDB& zuzOroriDb, const CNetClassDB& netClassDb,
                   const CJobPrefsDB& jobPrefsDb, const CLogicDB& logicDb, CDesign& design,
                   std::string& error);

// The canonical JSON of open databases, edits included (session scripts dump
// the design this way). Null side databases read as empty.
bool DatabasesToJson(CZuzOroriDB& zuzOroriDb, const CNetClassDB* netClassDb,
                     const CJobPrefsDB* jobPrefsDb, const CLogicDB* logicDb, std::string& json,
                     std::string& error);

} // namespace interchange
