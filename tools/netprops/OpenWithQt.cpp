// The desktop road of `netprops open`: a modal dialog in real windows, the
// host's callbacks printed as they come.
#include "OpenWithQt.h"

#ifdef NETPROPS_WITH_QT
#include "components/db/HostFormulaEngine.h"
#include "frontends/qt/QtFrontEnd.h"
#include "zuzorori/Zuzorori.h"

#include <cstdlib>
#include <iostream>

namespace netprops::cli {
namespace {

bool g_okHeard = false;

void OnOK() {
    g_okHeard = true;
    std::cout << "callback OK" << std::endl;
}
void OnApply() {
    std::cout << "callback Apply" << std::endl;
}
void OnClose() {
    std::cout << "callback Close" << std::endl;
}
void OnNetClassChanged() {
    std::cout << "callback NetClassChanged" << std::endl;
}
int OnSaveDesignData(std::string&) {
    std::cout << "callback SaveDesignData" << std::endl;
    return 1;
}

} // namespace

bool DesktopAvailable() {
    // Tests and scripts set NETPROPS_HEADLESS so that a developer's display
    // never catches their dialogs.
    const char* headless = std::getenv("NETPROPS_HEADLESS");
    return !(headless && *headless) && qtfrontend::Available();
}

int RunModalOnDesktop(const std::string& file, const std::string& switches,
                      const std::string& project, bool readOnly, bool formulas) {
    FormulaEnginePtr engine;
    if (formulas) {
        std::string why;
        if (!(engine = OpenFormulaEngine(file, why))) {
            std::cerr << "netprops open: no formula engine: " << why << std::endl;
        }
    }
    const int result = qtfrontend::RunWithQt([&] {
        CZuzororiApp app(nullptr);
        app.SetOKFunc(&OnOK);
        app.SetApplyFunc(&OnApply);
        app.SetCloseFunc(&OnClose);
        app.SetNetClassDbChangedFunc(&OnNetClassChanged);
        app.SetSaveDesignDataFunc(&OnSaveDesignData);
        return app.DoModal(file.c_str(), switches.c_str(), engine.get(),
                           project.empty() ? nullptr : project.c_str(), readOnly ? 1 : 0);
    });
    // A 1 without the OK callback is a database that failed to load.
    if (result == 0 || (result == 1 && !g_okHeard)) {
        if (std::string why = DatabaseLoadFailure(file); !why.empty()) {
            std::cerr << "netprops open: " << why << std::endl;
        }
    }
    std::cout << "DoModal returned " << result << std::endl;
    return result;
}

} // namespace netprops::cli

#else

namespace netprops::cli {
bool DesktopAvailable() {
    return false;
}
int RunModalOnDesktop(const std::string&, const std::string&, const std::string&, bool, bool) {
    return 0;
}
} // namespace netprops::cli

#endif
