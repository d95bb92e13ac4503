#pragma once
// Subcommands of the netprops tool register themselves: each lives in its own
// file and defines one static CommandRegistration.
#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace netprops::cli {

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;   // a check or an operation failed
inline constexpr int kExitBadInput = 2; // bad usage or bad input

// Adds a subcommand to `app`. The callback it installs stores its exit code
// in `exitCode`.
using CommandSetup = std::function<void(CLI::App& app, int& exitCode)>;

struct CommandRegistration {
    explicit CommandRegistration(CommandSetup setup);
};

const std::vector<CommandSetup>& RegisteredCommands();

} // namespace netprops::cli
