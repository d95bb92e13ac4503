// The design folders and the open "Net Properties" dialog the dialog benchmarks share.
#include "BenchDialog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <unistd.h>
#include <utility>

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "dialog/ZuzOroriDlg.h"
#include "interchange/DemoDesign.h"
#include "platform/MessageBox.h"
#include "suite/db/JobPrefsDB.h"
#include "suite/db/NetClassDB.h"
#include "suite/dialoglib/EventLoop.h"

namespace benchsupport {

namespace fs = std::filesystem;

// The map lives for the whole run, and std::map never moves its nodes, so a returned reference
// stays valid when later folders are added. The writer is not part of the key: a second call with
// the same tag and net count gets the first folder, whatever `write` it passes.
const std::string& DesignFolder(const std::string& tag, int nets, const DesignWriter& write) {
    static std::map<std::pair<std::string, int>, std::string> folders;
    if (auto it = folders.find({tag, nets}); it != folders.end()) {
        return it->second;
    }
    const fs::path dir =
        fs::temp_directory_path() /
        ("netprops_bench_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(nets));
    fs::create_directories(dir);
    // Set before the writer runs, so that code it calls already sees this config folder; the 1
    // replaces a value the environment may hold.
    setenv("NETPROPS_CONFIG_HOME", (dir / "config").c_str(), 1);
    std::string error;
    const interchange::DesignResult result =
        write ? write(dir.string(), nets, error)
              : interchange::WriteDemo(dir.string(), nets, interchange::kDemoDefaultSeed, error);
    if (result != interchange::DesignResult::Ok) {
        std::fprintf(stderr, "%s: %s\n", write ? "design" : "demo design", error.c_str());
        std::exit(2);
    }
    // Entered only after a successful write, so a hit in the map above means a written folder.
    return folders[{tag, nets}] = dir.string();
}

void LoadDatabases(const std::string& dir, const std::function<void(CZuzOroriDB&)>& prepare) {
    auto& host = app::HostState();
    host.HostMode = "-KTPCB";
    host.ReadOnly = false;
    host.ZuzOroriDbPath = dir + "/ZuzOroriDB.npr";
    host.WorkingCopyPath = host.ZuzOroriDbPath + ".tmp";
    host.ZuzOroriDb = std::make_unique<CZuzOroriDB>();
    host.ZuzOroriDb->Load(host.ZuzOroriDbPath.c_str(), 0);
    if (prepare) {
        prepare(*host.ZuzOroriDb);
    }
    host.NetCount = host.ZuzOroriDb->GetNetCount();
    host.JobPrefsDb = std::make_unique<CJobPrefsDB>();
    host.JobPrefsDb->Load((dir + "/JobPrefsDB.jpf").c_str(), 0);
    host.NetClassDb = std::make_unique<CNetClassDB>();
    long error = 0;
    host.NetClassDb->Load(error, (dir + "/NetClassDB.ncl").c_str(), 0, 0);
    host.NetClassDbLoaded = true;
}

// The caller gets a plain pointer and must hand it to CloseDialog, whose DestroyWindow deletes it.
dialog::CZuzOroriDlg* OpenDialog() {
    auto* dlg = new dialog::CZuzOroriDlg();
    dlg->SetModeless(true);
    dlg->Create();
    return dlg;
}

void CloseDialog(dialog::CZuzOroriDlg* dlg) {
    dlg->DestroyWindow(); // deletes the modeless dialog
    // Posted messages are delivered while the databases still exist; after the resets below, a
    // late handler would find them gone.
    EventLoop().DeliverPosted();
    auto& host = app::HostState();
    host.FormulaEngine = nullptr;
    host.ZuzOroriDb.reset();
    host.JobPrefsDb.reset();
    host.NetClassDb.reset();
    platform::HeadlessMessageBoxes().Clear();
}

} // namespace benchsupport
