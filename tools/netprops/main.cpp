// netprops: the command-line tool of the net-properties editor.
#include "Command.h"

#include <netprops/Version.h>

#include <iostream>

namespace netprops::cli {

static std::vector<CommandSetup>& Registry() {
    static std::vector<CommandSetup> commands;
    return commands;
}

CommandRegistration::CommandRegistration(CommandSetup setup) { Registry().push_back(std::move(setup)); }

const std::vector<CommandSetup>& RegisteredCommands() { return Registry(); }

} // namespace netprops::cli

int main(int argc, char** argv) {
    using namespace netprops::cli;
    CLI::App app{"netprops: edit and check the net properties of a printed-circuit-board design"};
    app.set_version_flag("--version", std::string(netprops::kProductName) + " " + netprops::kVersion);
    app.require_subcommand(0, 1);
    int exitCode = kExitOk;
    for (const auto& setup : RegisteredCommands()) {
        setup(app, exitCode);
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return kExitBadInput;
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
        return kExitBadInput;
    }
    return exitCode;
}
