// netprops script FILE: runs a session script on the headless front end and
// prints its transcript.
#include "Command.h"

#include "frontends/script/Session.h"
#include "platform/Files.h"

#include <iostream>

namespace {

netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto* cmd =
        app.add_subcommand("script", "Run a session script headless and print its transcript");
    auto file = std::make_shared<std::string>();
    cmd->add_option("FILE", *file, "the script (see docs/scripting.md)")->required();
    cmd->callback([file, &exitCode] {
        std::string text;
        if (auto st = platform::ReadFile(*file, text); !st) {
            std::cerr << "netprops script: " << st.error << '\n';
            exitCode = netprops::cli::kExitBadInput;
            return;
        }
        exitCode = script::RunSessionScript(text, *file, std::cout);
    });
});

} // namespace
