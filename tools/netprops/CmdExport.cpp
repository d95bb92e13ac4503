// netprops export DIR/ZuzOroriDB.npr: prints the design as JSON.
#include "Command.h"

#include "interchange/DesignFiles.h"

#include <iostream>
#include <memory>

namespace {

// Hands the database path to interchange::ExportDesignJson and prints the JSON it fills in. The
// JSON goes to standard output only on Ok and messages go to standard error, so redirected output
// never holds an error text.
int RunExport(const std::string& database) {
    using interchange::DesignResult;
    std::string json;
    std::string error;
    switch (interchange::ExportDesignJson(database, json, error)) {
    case DesignResult::Ok:
        std::cout << json;
        return netprops::cli::kExitOk;
    case DesignResult::BadInput:
        std::cerr << "netprops export: " << error << "\n";
        return netprops::cli::kExitBadInput;
    case DesignResult::Failed:
        // Leaves the switch for the ending below, which returns kExitFailed and would also catch a
        // value outside the three cases.
        break;
    }
    std::cerr << "netprops export: " << error << "\n";
    return netprops::cli::kExitFailed;
}

const netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto database = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand(
        "export", "Print a design as JSON: the net-properties database and the files beside it");
    cmd->add_option("DATABASE", *database, "the design's ZuzOroriDB.npr")->required();
    cmd->callback([database, &exitCode] { exitCode = RunExport(*database); });
});

} // namespace
