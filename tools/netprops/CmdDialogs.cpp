// netprops dialogs: lists the dialog templates built into the library, or
// checks template files before they are added to resources/dialogs.
#include <fstream>
#include <iostream>
#include <sstream>

#include "Command.h"
#include "suite/dialoglib/DialogTemplate.h"

namespace netprops::cli {
namespace {

// Prints a tab-separated table of the built-in dialog templates, or parses the given template
// files and compares their languages. The callback chooses between the two by whether --check
// brought any files. Check ends with kExitBadInput at the first file it cannot open or parse, so
// the comparison runs only on a complete set.
const char* LanguageCode(platform::Language language) {
    return language == platform::Language::Japanese ? "ja" : "en";
}

int List() {
    for (const auto& t : DialogTemplates()) {
        std::cout << t.id << '\t' << LanguageCode(t.language) << '\t' << t.cx << 'x' << t.cy << '\t'
                  << t.controls.size() << " controls\t" << t.source << '\t' << t.caption << '\n';
    }
    return kExitOk;
}

int Check(const std::vector<std::string>& files) {
    std::vector<CDialogTemplate> parsed;
    for (const auto& file : files) {
        // Binary mode gives the parser the bytes as stored, without line-end translation on
        // Windows.
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::cerr << file << ": cannot be read\n";
            return kExitBadInput;
        }
        std::ostringstream text;
        text << in.rdbuf();
        CDialogTemplateError error;
        if (!ParseDialogTemplates(text.str(), file, parsed, &error)) {
            std::cerr << error.ToString() << '\n';
            return kExitBadInput;
        }
    }
    // The pointers are taken only after the last file is parsed: growth of the vector would move
    // its templates and leave earlier pointers dangling.
    std::vector<const CDialogTemplate*> all;
    for (const auto& t : parsed) {
        all.push_back(&t);
    }
    auto problems = CheckDialogTranslations(all);
    // Every problem is printed before the exit code is chosen, so one run shows the whole list.
    for (const auto& problem : problems) {
        std::cerr << problem << '\n';
    }
    if (!problems.empty()) {
        return kExitFailed;
    }
    std::cout << parsed.size() << " templates, English and Japanese agree\n";
    return kExitOk;
}

CommandRegistration registration([](CLI::App& app, int& exitCode) {
    auto* cmd = app.add_subcommand("dialogs", "List the built-in dialog templates, or check "
                                              "template files (--check FILE...)");
    auto files = std::make_shared<std::vector<std::string>>();
    cmd->add_option("--check", *files, "template files to parse and compare across languages");
    cmd->callback([files, &exitCode] { exitCode = files->empty() ? List() : Check(*files); });
});

} // namespace
} // namespace netprops::cli
