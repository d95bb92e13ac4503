#pragma once
// Import and export of a whole design: the JSON text on one side, the
// design's folder with its database files on the other.
//   DIR/ZuzOroriDB.npr, DIR/NetClassDB.ncl, DIR/JobPrefsDB.jpf and, when the
//   design names reference designators, DIR/Work/Layout_Temp/LogicDB.lgc.
#include "interchange/Design.h"

#include <string>

namespace interchange {

enum class DesignResult {
    Ok,
    BadInput, // the JSON or a database file is not acceptable; nothing was changed
    Failed    // writing failed; the folder holds what it held before
};

inline constexpr const char* kZuzOroriDbFile = "ZuzOroriDB.npr";
inline constexpr const char* kNetClassDbFile = "NetClassDB.ncl";
inline constexpr const char* kJobPrefsDbFile = "JobPrefsDB.jpf";
inline constexpr const char* kLogicDbFile = "Work/Layout_Temp/LogicDB.lgc";

// Checks the whole design, builds every database in memory, then writes each
// file under a temporary name beside its target and renames them all into
// place. When any step fails, every target is as it was before (a logic
// database left from an earlier design is removed only on success).
DesignResult ImportDesign(const CDesign& design, const std::string& dir, std::string& error);
DesignResult ImportDesignJson(const std::string& jsonText, const std::string& dir,
                              std::string& error);

// Reads the database at `zuzOroriDbPath` read-only and the side files beside
// it (a missing side file reads as empty).
DesignResult ExportDesign(const std::string& zuzOroriDbPath, CDesign& design, std::string& error);
DesignResult ExportDesignJson(const std::string& zuzOroriDbPath, std::string& jsonText,
                              std::string& error);

} // namespace interchange
