// netprops open DBFILE [SWITCHES] [--project PATH] [--read-only] [--modeless]
// [--no-formulas]: a host program. It constructs the application object,
// registers all five callbacks (each prints its name; the save-design-data
// callback answers yes), loads a formula engine from the database (none with
// --no-formulas) and opens the dialog modal or modeless, printing the result. With no
// display it runs headless: standard input gives the person's actions as
// session-script lines and, while a modeless dialog is open, the host's
// calls (select NAME, select-cdb NAME, select-cdb-number N, ktsw TEXT, pop,
// destroy), so another tool can cross-probe into it through a pipe.
#include "Command.h"

#include "OpenWithQt.h"
#include "app/HostState.h"
#include "frontends/script/ScriptLexer.h"
#include "frontends/script/ScriptRunner.h"
#include "frontends/script/Session.h"
#include "frontends/script/SessionContext.h"
#include "platform/Files.h"
#include "zuzorori/Zuzorori.h"

#include <iostream>
#include <memory>

namespace {

struct OpenArgs {
    std::string file;
    std::string switches;
    std::string project;
    bool readOnly = false;
    bool modeless = false;
    bool headless = false; // never the desktop, even with a display
    bool formulas = true;  // a formula engine loaded from the database
};

// The host's calls a modeless session takes from a line, written as the
// host commands of a session script; "" when the line is no host call.
std::string HostCall(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return {};
    }
    const size_t end = line.find_first_of(" \t", start);
    const std::string word = line.substr(start, end == std::string::npos ? end : end - start);
    std::string rest;
    if (end != std::string::npos) {
        const size_t restStart = line.find_first_not_of(" \t", end);
        if (restStart != std::string::npos) {
            rest = line.substr(restStart);
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ')) {
                rest.pop_back();
            }
        }
    }
    if (word == "pop" || word == "destroy") {
        return rest.empty() ? "host " + word : std::string();
    }
    if (word == "select" || word == "select-cdb" || word == "select-cdb-number" || word == "ktsw") {
        // "select GRID ROWS" is the person's; a single name is the host's.
        if (rest.empty() || (word == "select" && rest.find(' ') != std::string::npos)) {
            return {};
        }
        return "host " + word + " " + script::QuoteScriptArgument(rest);
    }
    return {};
}

// One line of standard input, at most platform::kMaxLineBytes long. A longer
// line (endless input such as /dev/zero) is reported with its number and
// ends the input: what follows it cannot be told apart from it.
class CBoundedLineReader {
public:
    bool operator()(std::string& line) {
        if (m_stopped) {
            return false;
        }
        line.clear();
        ++m_number;
        std::streambuf* in = std::cin.rdbuf();
        for (;;) {
            const int c = in->sbumpc();
            if (c == std::char_traits<char>::eof()) {
                m_stopped = line.empty();
                return !line.empty();
            }
            if (c == '\n') {
                return true;
            }
            if (line.size() == platform::kMaxLineBytes) {
                std::cout << "input line " << m_number << " is longer than "
                          << platform::kMaxLineBytes << " bytes; the input ends here" << std::endl;
                m_stopped = true;
                m_tooLong = true;
                line.clear();
                return false;
            }
            line.push_back(static_cast<char>(c));
        }
    }
    bool TooLong() const { return m_tooLong; }

private:
    long m_number = 0;
    bool m_stopped = false;
    bool m_tooLong = false;
};

int RunOpen(const OpenArgs& args) {
    if (!args.modeless && !args.headless && netprops::cli::DesktopAvailable()) {
        const int result = netprops::cli::RunModalOnDesktop(args.file, args.switches, args.project,
                                                            args.readOnly, args.formulas);
        // A failed load also ends DoModal with 1: the start-up tells it apart.
        return result == 0 || app::HostState().StartFailed ? netprops::cli::kExitFailed
                                                           : netprops::cli::kExitOk;
    }
    script::CScriptRunner runner(std::cout);
    const auto session = script::RegisterAllCommands(runner);
    auto reader = std::make_shared<CBoundedLineReader>();
    runner.SetLineSource([reader](std::string& line) { return (*reader)(line); });

    std::string open = "open " + script::QuoteScriptArgument(args.file);
    if (!args.switches.empty()) {
        open += " " + script::QuoteScriptArgument(args.switches);
    }
    if (!args.project.empty()) {
        open += " " + script::QuoteScriptArgument("project=" + args.project);
    }
    if (args.readOnly) {
        open += " readonly";
    }
    if (args.modeless) {
        open += " modeless";
    }
    if (!args.formulas) {
        open += " noformulas";
    }
    if (!runner.RunLine(open)) {
        return netprops::cli::kExitBadInput;
    }
    if (!args.modeless) {
        // The modal dialog took its input while it was open and has ended:
        // 0 is a refusal (its message said why), -1 a dialog still open when
        // the input ended, and a failed load ends with 1 like OK.
        const std::string& result = session->m_lastResult;
        return result == "0" || result == "-1" || session->m_lastOpenFailed ||
                       runner.AnyLineFailed() || reader->TooLong()
                   ? netprops::cli::kExitFailed
                   : netprops::cli::kExitOk;
    }
    if (!CZuzororiApp::m_pMainDlg) {
        return netprops::cli::kExitFailed;
    }
    std::string line;
    while (CZuzororiApp::m_pMainDlg && (*reader)(line)) {
        const std::string call = HostCall(line);
        runner.RunLine(call.empty() ? line : call);
    }
    return runner.AnyLineFailed() || reader->TooLong() ? netprops::cli::kExitFailed
                                                       : netprops::cli::kExitOk;
}

const netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto args = std::make_shared<OpenArgs>();
    CLI::App* cmd = app.add_subcommand(
        "open", "Open the Net Properties dialog as a host would; standard input drives it");
    cmd->add_option("DBFILE", args->file, "the design's ZuzOroriDB.npr")->required();
    cmd->add_option("SWITCHES", args->switches, "the host switch string, such as -KTSW");
    cmd->add_option("--project", args->project, "the design's project or design file");
    cmd->add_flag("--read-only", args->readOnly, "open the database read-only");
    cmd->add_flag("--modeless", args->modeless,
                  "open modeless; standard input also takes the host's calls");
    cmd->add_flag("--headless", args->headless,
                  "stay headless even with a display: standard input drives the dialog");
    cmd->add_flag("--no-formulas{false}", args->formulas,
                  "pass no formula engine (the delay-formula features are off)");
    // Host switches begin with a dash ("-KTSW"): an argument the parser does
    // not know is taken as the switch string.
    cmd->allow_extras();
    cmd->callback([cmd, args, &exitCode] {
        for (const std::string& extra : cmd->remaining()) {
            // A misspelt option of ours is no host switch.
            if (extra.rfind("--", 0) == 0) {
                std::cerr << "netprops open: unknown option " << extra << "\n";
                exitCode = netprops::cli::kExitBadInput;
                return;
            }
            args->switches += (args->switches.empty() ? "" : " ") + extra;
        }
        exitCode = RunOpen(*args);
    });
});

} // namespace
