// netprops import DESIGN.json DIR: writes the design's database files.
#include "Command.h"

#include "interchange/DesignFiles.h"
#include "platform/Files.h"

#include <iostream>
#include <memory>

namespace {

// Reads a JSON design into memory and passes the text with the target folder to
// interchange::ImportDesignJson, whose result becomes the exit code. Parsing fills a shared
// ImportArgs, and the callback runs RunImport on it.
struct ImportArgs {
    std::string json;
    std::string dir;
};

int RunImport(const ImportArgs& args) {
    using interchange::DesignResult;
    std::string text;
    // Reading comes first, so a file that cannot be read ends with exit code 2 before the import
    // is given the folder.
    if (auto st = platform::ReadFile(platform::NativePath(args.json), text); !st) {
        std::cerr << "netprops import: " << st.error << "\n";
        return netprops::cli::kExitBadInput;
    }
    std::string error;
    switch (interchange::ImportDesignJson(text, args.dir, error)) {
    case DesignResult::Ok:
        return netprops::cli::kExitOk;
    case DesignResult::BadInput:
        // Bad input names the JSON file, since the error concerns its content; the message for a
        // failed import below leaves it out.
        std::cerr << "netprops import: " << args.json << ": " << error << "\n";
        return netprops::cli::kExitBadInput;
    case DesignResult::Failed:
        break;
    }
    std::cerr << "netprops import: " << error << "\n";
    return netprops::cli::kExitFailed;
}

const netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto args = std::make_shared<ImportArgs>();
    CLI::App* cmd = app.add_subcommand(
        "import", "Write a design's database files (ZuzOroriDB.npr and the files beside it) "
                  "from its JSON form");
    cmd->add_option("DESIGN", args->json, "the design in JSON")->required();
    cmd->add_option("DIR", args->dir, "the design's folder, created when missing")->required();
    cmd->callback([args, &exitCode] { exitCode = RunImport(*args); });
});

} // namespace
