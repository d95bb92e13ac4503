#pragma once
// The bundled small example design imported into a test's folder.
#include <string>

#include "interchange/DesignFiles.h"
#include "platform/Files.h"
#include "support/TempDir.h"

namespace app_test {

// Imports examples/small-design.json into the folder "d" below `dir`; the
// path of its database, or "" with `error` saying why.
inline std::string ImportSmallDesign(const testing_support::TempDir& dir, std::string& error) {
    std::string json;
    if (!platform::ReadFile(testing_support::SourceDir() + "/examples/small-design.json", json)) {
        error = "examples/small-design.json cannot be read";
        return {};
    }
    if (interchange::ImportDesignJson(json, dir.File("d"), error) !=
        interchange::DesignResult::Ok) {
        return {};
    }
    return dir.File("d/ZuzOroriDB.npr");
}

} // namespace app_test
