// netprops: the command-line tool of the net-properties editor.
#include "Command.h"

#include <netprops/Version.h>

#include <iostream>

namespace netprops::cli {

// Collects the subcommands and runs the one named on the command line. Registration objects push
// their setup functions into one vector during static initialization; main then calls each setup
// with the parser and a shared exit code. The chosen subcommand's callback runs inside parse and
// stores its result there for main to return.
static std::vector<CommandSetup>& Registry() {
    // Created on first use, because static objects in different source files have no fixed order
    // and a registration may run before this file's own are ready.
    static std::vector<CommandSetup> commands;
    return commands;
}

CommandRegistration::CommandRegistration(CommandSetup setup) {
    Registry().push_back(std::move(setup));
}

const std::vector<CommandSetup>& RegisteredCommands() {
    return Registry();
}

} // namespace netprops::cli

int main(int argc, char** argv) {
    using namespace netprops::cli;
    CLI::App app{"netprops: edit and check the net properties of a printed-circuit-board design"};
    app.set_version_flag("--version",
                         std::string(netprops::kProductName) + " " + netprops::kVersion);
    // No subcommand is allowed here so that a bare call reaches the check after parsing, which
    // prints the help.
    app.require_subcommand(0, 1);
    // The callbacks hold a reference to this variable, so it must live until parse has returned.
    int exitCode = kExitOk;
    for (const auto& setup : RegisteredCommands()) {
        setup(app, exitCode);
    }
    // After the subcommands, which would take it over. The manual page is
    // written from this text (cmake/ManPage.cmake).
    app.footer(
        "Exit codes:\n"
        "  0                           success\n"
        "  1                           a check or an operation failed\n"
        "  2                           bad usage or bad input\n"
        "\n"
        "Environment:\n"
        "  NETPROPS_CONFIG_HOME        the folder of the settings file registry.json; "
        "default $XDG_CONFIG_HOME/netprops, else ~/.config/netprops\n"
        "  LC_ALL, LC_MESSAGES, LANG   the first one set chooses the language: "
        "Japanese when it begins with ja, else English\n"
        "  DISPLAY, WAYLAND_DISPLAY    with either, netprops open shows the dialog on the desktop\n"
        "  NETPROPS_HEADLESS           when set, netprops open stays headless even with a display\n"
        "  NETPROPS_QUIET_ASSERTS      when set, assertion reports are not written to standard "
        "error");
    // Help and version requests leave parse as exceptions too. They derive from ParseError, so
    // their handlers must stand before it to keep the success code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; its own return value is dropped because CLI11 numbers
        // its errors differently from this tool's exit codes.
        app.exit(e);
        return kExitBadInput;
    }
    if (app.get_subcommands().empty()) {
        std::cout << app.help();
        return kExitBadInput;
    }
    return exitCode;
}
