// netprops script FILE: runs a session script on the headless front end and
// prints its transcript.
#include "Command.h"

#include "frontends/script/Session.h"
#include "platform/Files.h"

#include <iostream>

namespace {

constexpr std::size_t kMaxScriptBytes = std::size_t{256} << 20;

netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto* cmd =
        app.add_subcommand("script", "Run a session script headless and print its transcript");
    auto file = std::make_shared<std::string>();
    cmd->add_option("FILE", *file, "the script (see docs/scripting.md)")->required();
    cmd->callback([file, &exitCode] {
        std::string text;
        // A script that never ends (a link to /dev/zero) is refused at its
        // first overlong line instead of filling the memory.
        if (auto st = platform::ReadFile(*file, text, {kMaxScriptBytes, platform::kMaxLineBytes});
            !st) {
            std::cerr << "netprops script: " << st.error << '\n';
            exitCode = netprops::cli::kExitBadInput;
            return;
        }
        exitCode = script::RunSessionScript(text, *file, std::cout);
    });
});

} // namespace
