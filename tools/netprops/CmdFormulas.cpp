// netprops formulas DBFILE [--json]: the delay formulas of a design, solved.
// Every custom, ordered net with its pin columns (the pin, the stored formula
// and the resolved arrival window), then every problem the engine finds.
// Exit 1 when there is a problem, so that a design's build can check it.
#include "Command.h"

#include "components/db/HostFormulaEngine.h"
#include "components/db/ZuzOroriDB.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

// Loads a design database and a formula engine, solves the custom nets and prints their pin
// columns and the problems found. BuildReport does all the work with the database and the engine
// and leaves plain strings in a CReport, which PrintText or PrintJson then writes. The engine
// calls depend on their order: formulas are loaded first, missing pin entries and the net order
// are supplied next, and only then is the engine solved and read.
struct CPinColumn {
    long column = 0;
    std::string entry;   // the pin ("T:\REF\-\PIN\") or branch ("|B| ...")
    std::string formula; // as stored, "" for none
    std::string window;  // "0.9ns..1.1ns"; "" when not resolved
};

struct CNetReport {
    std::string name;
    std::vector<CPinColumn> columns;
};

// An empty problem list is what makes the command exit with 0, so every failure noted while
// building the report must add a text here.
struct CReport {
    std::vector<CNetReport> nets;
    std::vector<std::string> problems;
};

// The length is bounded by the buffer size, so a text that fills the buffer without a terminating
// zero is not read past its end.
std::string Text(const char* buffer) {
    return std::string(buffer, strnlen(buffer, FDB_TEXT_SIZE));
}

// The custom, ordered nets of the database in its order.
std::vector<CZuzOroriDBNet> CustomNets(CZuzOroriDB& db) {
    std::vector<CZuzOroriDBNet> nets;
    CZuzOroriDBNet net;
    // The flag is 1 for the first call and 0 for the following ones, so the walk starts once and
    // then continues. Any result other than kOk ends it.
    for (int first = 1; db.GetNextNet(net, first) == zdb::kOk; first = 0) {
        if (net.IsOrderTypeForce() && net.IsOrderTypeOrdered()) {
            nets.push_back(net);
        }
    }
    return nets;
}

// Pin entries for a custom net the engine has none for (the Delay Formulas
// page was never shown since it became custom): its pins in their order.
void GivePinEntries(FormulaDB engine, CZuzOroriDBNet& net) {
    std::vector<zdbformula::COrderedPin> pins;
    CZuzOroriDBPin pin;
    std::string ref, number, type;
    long order = 0, from = 0;
    for (int first = 1; net.GetNextPin(pin, ref, number, type, order, from, first) == zdb::kOk;
         first = 0) {
        pins.push_back({type, ref, number, order, from});
    }
    const std::vector<std::string> entries = zdbformula::PinEntries(pins);
    // The pointers refer to the strings in entries, which must stay alive and unchanged until the
    // engine call below has returned.
    std::vector<const char*> pointers;
    for (const std::string& e : entries) {
        pointers.push_back(e.c_str());
    }
    fdbSetPinEntries(engine, net.GetPCBNetName().c_str(), static_cast<long>(pointers.size()),
                     pointers.data());
}

// False with the reason when the database cannot be read.
bool BuildReport(const std::string& path, CReport& report, std::string& error) {
    CZuzOroriDB db;
    if (db.Load(path.c_str(), 1) != zdb::kOk) {
        error = db.GetLastErrorText();
        return false;
    }
    // Owns the engine for the rest of the function; the fdb calls borrow it through get(), and it
    // is released on each return path.
    FormulaEnginePtr engine = NewFormulaEngine();
    int cells = 0;
    // A failure here is reported as a problem, not as unreadable input: the function returns true
    // with no nets, and the command exits with 1 instead of 2.
    if (db.LoadFdb(engine.get(), cells) != zdb::kOk) {
        report.problems.push_back(db.GetLastErrorText());
        return true;
    }
    std::vector<CZuzOroriDBNet> custom = CustomNets(db);
    std::vector<std::string> names;
    std::vector<const char*> pointers;
    for (CZuzOroriDBNet& net : custom) {
        names.push_back(net.GetPCBNetName());
        // Only a net with no entries is given some; entries the engine already holds are left as
        // they are.
        if (fdbGetPinEntryCount(engine.get(), names.back().c_str()) == 0) {
            GivePinEntries(engine.get(), net);
        }
    }
    // Collected in a second loop because names may reallocate while it grows, which would
    // invalidate c_str() pointers taken earlier, above all those of short strings stored inside
    // the string object.
    for (const std::string& name : names) {
        pointers.push_back(name.c_str());
    }
    // The closing null is not part of the count passed on: two nets give a count of 2 and an array
    // of three pointers.
    pointers.push_back(nullptr);
    // Every custom net is solved, listed or not in the engine's last order.
    fdbNetOrder(engine.get(), static_cast<long>(names.size()), pointers.data());
    if (!fdbSolve(engine.get())) {
        for (long i = 0, n = fdbGetProblemCount(engine.get()); i < n; ++i) {
            report.problems.push_back(fdbGetProblem(engine.get(), i));
        }
        // A failed solve that lists no problem still adds the engine's message; otherwise the
        // report would look successful and exit with 0.
        if (report.problems.empty()) {
            report.problems.push_back(fdbErrMessage(engine.get()));
        }
    }
    // Set before the loop below, whose fdbGetFormula calls fill the window field.
    fdbSetOutputMode(engine.get(), FDB_OUTPUT_WINDOW);
    char buffer[FDB_TEXT_SIZE] = {};
    for (const std::string& name : names) {
        CNetReport net{name, {}};
        // fdbGetFormula takes the net by number, while the other calls in this loop take it by
        // name.
        const long number = fdbGetNetNumber(engine.get(), name.c_str());
        const long count = fdbGetPinEntryCount(engine.get(), name.c_str());
        for (long column = 1; column <= count; ++column) {
            CPinColumn pin;
            pin.column = column;
            // Entries are indexed from 0 but columns from 1, so column 1 reads entry 0. All three
            // calls share one buffer, so each text is copied out before the next call overwrites
            // it.
            fdbGetPinEntry(engine.get(), name.c_str(), column - 1, buffer);
            pin.entry = Text(buffer);
            fdbGetStoredText(engine.get(), name.c_str(), column, buffer);
            pin.formula = Text(buffer);
            if (fdbGetFormula(engine.get(), column, number, buffer)) {
                pin.window = Text(buffer);
            }
            net.columns.push_back(std::move(pin));
        }
        report.nets.push_back(std::move(net));
    }
    return true;
}

void PrintText(const CReport& report) {
    for (const CNetReport& net : report.nets) {
        std::cout << net.name << "\n";
        // The widths are measured afresh for each net. With entries of 13 and 9 characters, the
        // shorter one is padded with 4 spaces so that the formulas line up.
        size_t entryWidth = 0, formulaWidth = 0;
        for (const CPinColumn& pin : net.columns) {
            entryWidth = std::max(entryWidth, pin.entry.size());
            formulaWidth = std::max(formulaWidth, pin.formula.size());
        }
        for (const CPinColumn& pin : net.columns) {
            std::string line = "  " + std::to_string(pin.column) + "  " + pin.entry +
                               std::string(entryWidth - pin.entry.size(), ' ') + "  " +
                               pin.formula + std::string(formulaWidth - pin.formula.size(), ' ') +
                               "  " + pin.window;
            // Drops the padding left when the window, or the formula too, is empty. In "  2  AB
            // " the last character kept is at index 6, so erasing starts at 7. The column number
            // ensures that there is a character to find.
            line.erase(line.find_last_not_of(' ') + 1);
            std::cout << line << "\n";
        }
    }
    if (report.problems.empty()) {
        std::cout << "No problems.\n";
        return;
    }
    std::cout << "Problems:\n";
    for (const std::string& problem : report.problems) {
        std::cout << "  " << problem << "\n";
    }
}

// The ordered JSON type keeps keys in the order they are inserted, so a net prints its name before
// its pins.
void PrintJson(const CReport& report) {
    using Json = nlohmann::ordered_json;
    // Starts as an array so that a report without nets prints [] and not null.
    Json nets = Json::array();
    for (const CNetReport& net : report.nets) {
        Json pins = Json::array();
        for (const CPinColumn& pin : net.columns) {
            pins.push_back(Json{{"column", pin.column},
                                {"entry", pin.entry},
                                {"formula", pin.formula},
                                {"window", pin.window}});
        }
        nets.push_back(Json{{"name", net.name}, {"pins", std::move(pins)}});
    }
    Json root{{"nets", std::move(nets)}, {"problems", report.problems}};
    // With the replace handler, bytes that are not valid UTF-8 come out as the replacement
    // character; the default handler would throw and lose the whole report.
    std::cout << root.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
}

int RunFormulas(const std::string& database, bool json) {
    CReport report;
    std::string error;
    if (!BuildReport(database, report, error)) {
        std::cerr << "netprops formulas: " << error << "\n";
        return netprops::cli::kExitBadInput;
    }
    if (json) {
        PrintJson(report);
    } else {
        PrintText(report);
    }
    // Problems decide the exit code only after the full report has been printed, in both formats.
    return report.problems.empty() ? netprops::cli::kExitOk : netprops::cli::kExitFailed;
}

const netprops::cli::CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto database = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    CLI::App* cmd = app.add_subcommand(
        "formulas", "Solve a design's delay formulas: every custom net's pins with formula and "
                    "window, then every problem (exit 1 when there is one)");
    cmd->add_option("DBFILE", *database, "the design's ZuzOroriDB.npr")->required();
    cmd->add_flag("--json", *json, "print JSON instead of text");
    cmd->callback([database, json, &exitCode] { exitCode = RunFormulas(*database, *json); });
});

} // namespace
