// netprops-qt: opens the "Net Properties" dialog on the desktop as a host tool
// does, modal, and returns when it closes. Without a database it asks for one
// in a file dialog (the desktop entry starts it so).
//   netprops-qt [DATABASE] [SWITCHES] [--project FILE] [--read-only] [--no-formulas]
//               [--lang en|ja]
// The formula engine is loaded from the database (none with --no-formulas)
// and lives until the dialog has closed.
// Exit code: 0 after OK, Cancel or Close (or no file chosen); 1 when the
// dialog could not open (the message box said why); 2 for bad usage or no
// display. The manual page is written from the --help text.
#include <CLI/CLI.hpp>
#include <iostream>

#include "components/db/HostFormulaEngine.h"
#include "frontends/qt/QtFrontEnd.h"
#include "netprops/Version.h"
#include "platform/Resources.h"
#include "zuzorori/Zuzorori.h"

namespace {

// The host's callbacks: a desktop session has no host tool behind it, so it
// only says what the dialog told it.
bool g_okHeard = false;

void OnOK() {
    g_okHeard = true;
    std::cout << "netprops-qt: saved and closed (OK)\n";
}
void OnApply() {
    std::cout << "netprops-qt: saved (Apply)\n";
}
void OnClose() {
    std::cout << "netprops-qt: closed\n";
}
void OnNetClassChanged() {
    std::cout << "netprops-qt: net classes changed\n";
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Open the Net Properties dialog on the desktop"};
    std::string database;
    std::string switches;
    std::string project;
    std::string language;
    bool readOnly = false;
    bool formulas = true;
    cli.set_version_flag("--version", std::string("netprops-qt ") + netprops::kVersion);
    cli.add_option("DATABASE", database,
                   "the design's ZuzOroriDB.npr; without it a file dialog asks for one");
    cli.add_option("SWITCHES", switches, "the host switch string, e.g. -KTPCB (the default)");
    cli.add_option("--project", project, "the design's project (.prj) or design (.pcb) file");
    cli.add_flag("--read-only", readOnly, "open the design read-only");
    cli.add_flag("--no-formulas{false}", formulas,
                 "pass no formula engine (the delay-formula features are off)");
    cli.add_option("--lang", language, "en or ja; default: from the locale")
        ->check(CLI::IsMember({"en", "ja"}));
    // Host switches begin with a dash ("-KTPCB"): an argument the parser
    // does not know is taken as the switch string.
    cli.allow_extras();
    cli.footer("Exit codes:\n"
               "  0                           the dialog closed (OK, Cancel or Close), or no file "
               "was chosen\n"
               "  1                           the dialog could not open; a message box said why\n"
               "  2                           bad usage, or no display\n"
               "\n"
               "Environment:\n"
               "  DISPLAY, WAYLAND_DISPLAY    the display to open on; QT_QPA_PLATFORM chooses "
               "another Qt platform\n"
               "  NETPROPS_CONFIG_HOME        the folder of the settings file registry.json; "
               "default $XDG_CONFIG_HOME/netprops, else ~/.config/netprops\n"
               "  LC_ALL, LC_MESSAGES, LANG   the language when --lang is not given: "
               "Japanese when the first one set begins with ja, else English");
    CLI11_PARSE(cli, argc, argv);
    for (const std::string& extra : cli.remaining()) {
        switches += (switches.empty() ? "" : " ") + extra;
    }
    if (switches.empty()) {
        switches = "-KTPCB";
    }

    if (!qtfrontend::Available()) {
        std::cerr << "netprops-qt: no display (DISPLAY and WAYLAND_DISPLAY are unset); use "
                     "netprops script to run a session headless\n";
        return 2;
    }
    if (language == "ja") {
        platform::SetLanguage(platform::Language::Japanese);
    } else if (language == "en") {
        platform::SetLanguage(platform::Language::English);
    }

    if (database.empty()) {
        database = qtfrontend::ChooseDesign();
        if (database.empty()) {
            return 0;
        }
    }
    FormulaEnginePtr engine;
    if (formulas) {
        std::string why;
        if (!(engine = OpenFormulaEngine(database, why))) {
            std::cerr << "netprops-qt: no formula engine: " << why << "\n";
        }
    }

    const int result = qtfrontend::RunWithQt([&] {
        CZuzororiApp app(nullptr);
        app.SetOKFunc(&OnOK);
        app.SetApplyFunc(&OnApply);
        app.SetCloseFunc(&OnClose);
        app.SetNetClassDbChangedFunc(&OnNetClassChanged);
        return app.DoModal(database.c_str(), switches.c_str(), engine.get(),
                           project.empty() ? nullptr : project.c_str(), readOnly ? 1 : 0);
    });
    // DoModal: 0 arguments refused or no nets, 1 a database failed (both after a
    // message), otherwise the dialog's result (1 OK, 2 Cancel or Close); a 1
    // without the OK callback is the failed load.
    if (result == 0 || (result == 1 && !g_okHeard)) {
        if (std::string why = DatabaseLoadFailure(database); !why.empty()) {
            std::cerr << "netprops-qt: " << why << "\n";
        }
        return 1;
    }
    return 0;
}
