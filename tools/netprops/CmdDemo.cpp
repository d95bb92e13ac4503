// netprops demo DIR [--nets N] [--seed S]: writes a complete demo design.
#include "Command.h"

#include "interchange/DemoDesign.h"

#include <iostream>
#include <memory>

namespace {

// Takes a folder, a net count and a seed from the command line, passes them to
// interchange::WriteDemo and turns its result into the exit code. The registration object adds the
// subcommand; parsing then fills one shared DemoArgs, which RunDemo reads from the callback.
struct DemoArgs {
    std::string dir;
    long nets = interchange::kDemoDefaultNets;
    std::uint64_t seed = interchange::kDemoDefaultSeed;
};

int RunDemo(const DemoArgs& args) {
    using interchange::DesignResult;
    std::string error;
    switch (interchange::WriteDemo(args.dir, args.nets, args.seed, error)) {
    case DesignResult::Ok:
        return netprops::cli::kExitOk;
    case DesignResult::BadInput:
        std::cerr << "netprops demo: " << error << "\n";
        return netprops::cli::kExitBadInput;
    case DesignResult::Failed:
        break;
    }
    std::cerr << "netprops demo: " << error << "\n";
    return netprops::cli::kExitFailed;
}

const netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    // Shared because this setup function returns before parsing starts: the callback's copy of the
    // pointer keeps the bound fields alive until then.
    auto args = std::make_shared<DemoArgs>();
    CLI::App* cmd = app.add_subcommand(
        "demo", "Write a demo design (databases, project file, folders); the same seed gives "
                "the same files");
    cmd->add_option("DIR", args->dir, "the design's folder, created when missing")->required();
    // The range is checked while parsing, so 0 ends as a parse error and RunDemo is not called.
    cmd->add_option("--nets", args->nets, "number of nets")
        ->capture_default_str()
        ->check(CLI::Range(1L, 10000000L));
    cmd->add_option("--seed", args->seed, "seed of the generator")->capture_default_str();
    cmd->callback([args, &exitCode] { exitCode = RunDemo(*args); });
});

} // namespace
