// The long kill campaign (make soak): for each file the product writes, the
// writer is killed with SIGKILL at a random moment of its write, over and
// over, and the file is then classed as the old contents, the new contents,
// or corrupt. A design import writes several files: there every file is
// classed, and a run whose files are each whole but from both sides is
// counted as mixed. Prints one line of counts per kind; exits 1 on any
// corrupt result.
//   soak_kill [RUNS [SEED]]   (default 1000 runs per kind)
#include "components/db/ZuzOroriDB.h"
#include "interchange/DemoDesign.h"
#include "interchange/DesignFiles.h"
#include "interchange/DesignJson.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "project/SetupFile.h"
#include "suite/db/NetClassDB.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, std::string>; // file name -> bytes

// One file (or folder of files) the product writes, and how.
struct Kind {
    std::string name;
    std::vector<std::string> files; // what to class after each run
    std::function<void()> writeOld; // puts the old contents in place (not killed)
    std::function<void()> writeNew; // the product's write, run in the child and killed
};

[[noreturn]] void Die(const std::string& why) {
    std::fprintf(stderr, "soak_kill: %s\n", why.c_str());
    std::exit(2);
}

Snapshot Take(const std::vector<std::string>& files) {
    Snapshot s;
    for (const std::string& f : files) {
        std::string bytes;
        s[f] = platform::ReadFile(f, bytes) ? bytes : std::string("<unreadable>");
    }
    return s;
}

std::size_t TemporariesIn(const std::string& folder) {
    std::size_t n = 0;
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        n += name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0;
    }
    return n;
}

std::string Folder(const std::string& root, const std::string& name) {
    const std::string dir = root + "/" + name;
    fs::create_directories(dir);
    return dir;
}

Kind Database(const std::string& root) {
    const std::string path = Folder(root, "database") + "/ZuzOroriDB.npr";
    auto build = [](int variant) {
        auto db = std::make_shared<CZuzOroriDB>();
        db->NewDatabase(0);
        CZuzOroriDBNet net;
        CZuzOroriDBPin pin;
        for (int i = 0; i < 3000; ++i) {
            db->NewNet(net, "N" + std::to_string(i), variant ? "DDR" : "(Default)");
            for (int p = 0; p < 4; ++p) {
                net.NewPin(pin, "U" + std::to_string(i % 97), std::to_string(p + variant), "L");
            }
            net.SetMaxNumVias(variant + i % 7);
        }
        return db;
    };
    auto oldDb = build(0);
    auto newDb = build(1);
    return {"database",
            {path},
            [=] {
                if (oldDb->Save(path.c_str()) != zdb::kOk) {
                    Die(oldDb->GetLastErrorText());
                }
            },
            [=] { newDb->Save(path.c_str()); }};
}

Kind NetClasses(const std::string& root) {
    const std::string path = Folder(root, "netclasses") + "/NetClassDB.ncl";
    auto old = std::make_shared<CNetClassDB>();
    for (int i = 0; i < 10000; ++i) {
        old->NewNetClass(("CLASS_" + std::to_string(i)).c_str());
    }
    return {"net-class database",
            {path},
            [=] {
                if (old->Save(path.c_str()) != CNetClassDB::kStatusOk) {
                    Die(old->GetLastError());
                }
            },
            [=] {
                CNetClassDB db;
                long code = 0;
                if (db.Load(code, path.c_str()) == 0) {
                    db.NewNetClass("ADDED");
                    db.Save(nullptr);
                }
            }};
}

Kind ProjectFile(const std::string& root) {
    const std::string path = Folder(root, "project") + "/design.prj";
    std::string text;
    for (int s = 0; s < 400; ++s) {
        text += "SECTION Design_" + std::to_string(s) + "\n";
        for (int k = 0; k < 40; ++k) {
            text += "KEY Key" + std::to_string(k) + " \"C:\\designs\\board\\file_" +
                    std::to_string(k) + ".pcb\"\n";
        }
        text += "ENDSECTION\n";
    }
    return {"project file",
            {path},
            [=] {
                if (!platform::WriteFileAtomic(path, text)) {
                    Die("cannot write " + path);
                }
            },
            [=] {
                project::_SetupFile* file = nullptr;
                if (project::setup_load(path, &file) == 0) {
                    project::setup_set_key("Design_7", "Key3", "changed", file);
                    project::setup_save(file);
                    project::setup_free(&file);
                }
            }};
}

Kind Registry(const std::string& root) {
    const std::string folder = Folder(root, "registry");
    ::setenv("NETPROPS_CONFIG_HOME", folder.c_str(), 1);
    const std::string path = platform::RegistryFilePath();
    std::string text = "{\n";
    for (int k = 0; k < 4000; ++k) {
        text += std::string(k ? ",\n" : "") + "  \"Software\\\\Halvane\\\\Key" + std::to_string(k) +
                "\": {\"Placement\": \"0,1,100,120,900,700\", \"Geometry\": \"0 1 10 20 400 300\"}";
    }
    text += "\n}\n";
    return {"registry",
            {path},
            [=] {
                if (!platform::WriteFileAtomic(path, text)) {
                    Die("cannot write " + path);
                }
            },
            [=] { platform::RegSetString("Software\\Halvane\\Key7", "Placement", "changed"); }};
}

Kind JsonImport(const std::string& root) {
    const std::string dir = Folder(root, "import");
    std::string oldJson;
    std::string newJson;
    std::string error;
    if (!interchange::WriteDesignJson(interchange::MakeDemoDesign(1500, 1), oldJson, error) ||
        !interchange::WriteDesignJson(interchange::MakeDemoDesign(1500, 2), newJson, error)) {
        Die(error);
    }
    const std::vector<std::string> files = {
        dir + "/" + interchange::kZuzOroriDbFile, dir + "/" + interchange::kNetClassDbFile,
        dir + "/" + interchange::kJobPrefsDbFile, dir + "/" + interchange::kLogicDbFile};
    return {"JSON import", files,
            [=] {
                std::string why;
                if (interchange::ImportDesignJson(oldJson, dir, why) !=
                    interchange::DesignResult::Ok) {
                    Die(why);
                }
            },
            [=] {
                std::string why;
                interchange::ImportDesignJson(newJson, dir, why);
            }};
}

struct Counts {
    int oldRuns = 0, newRuns = 0, mixed = 0, corrupt = 0;
};

// Puts the old bytes back: quicker than the product's own write, and the
// same files.
void Restore(const Snapshot& snap) {
    for (const auto& [file, bytes] : snap) {
        if (!platform::WriteFileAtomic(file, bytes)) {
            Die("cannot restore " + file);
        }
    }
}

Counts Campaign(const Kind& kind, int runs, std::mt19937_64& rng) {
    kind.writeOld();
    const Snapshot oldSnap = Take(kind.files);
    // The new contents, and how long the write takes, from one unkilled run.
    auto t0 = std::chrono::steady_clock::now();
    kind.writeNew();
    const auto span = std::chrono::steady_clock::now() - t0;
    const Snapshot newSnap = Take(kind.files);
    if (newSnap == oldSnap) {
        Die(kind.name + ": the write changed nothing");
    }
    // Kills spread over the write and beyond: the child runs slower than
    // this process did (copy-on-write faults after the fork), and both ends
    // must occur.
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(span).count();
    std::uniform_int_distribution<long long> when(0, micros * 3 + 2000);

    Counts c;
    for (int run = 0; run < runs; ++run) {
        Restore(oldSnap);
        int ready[2];
        if (::pipe(ready) != 0) {
            Die("pipe");
        }
        const pid_t pid = ::fork();
        if (pid < 0) {
            Die("fork");
        }
        if (pid == 0) {
            ::close(ready[0]);
            (void)!::write(ready[1], "r", 1);
            kind.writeNew();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        (void)!::read(ready[0], &byte, 1);
        ::close(ready[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(when(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);

        const Snapshot now = Take(kind.files);
        bool anyOld = false, anyNew = false, bad = false;
        for (const auto& [file, bytes] : now) {
            const bool isOld = bytes == oldSnap.at(file);
            const bool isNew = bytes == newSnap.at(file);
            anyOld |= isOld && !isNew;
            anyNew |= isNew && !isOld;
            bad |= !isOld && !isNew;
        }
        if (bad) {
            ++c.corrupt;
        } else if (anyOld && anyNew) {
            ++c.mixed;
        } else if (anyNew) {
            ++c.newRuns;
        } else {
            ++c.oldRuns;
        }
    }
    return c;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
    const unsigned long long seed =
        argc > 2 ? std::strtoull(argv[2], nullptr, 10)
                 : static_cast<unsigned long long>(
                       std::chrono::steady_clock::now().time_since_epoch().count());
    if (runs <= 0) {
        Die("RUNS must be a positive number");
    }
    std::string root = (fs::temp_directory_path() / "netprops-soak-XXXXXX").string();
    if (!::mkdtemp(root.data())) {
        Die("cannot make a scratch folder");
    }
    std::mt19937_64 rng(seed);
    std::printf("kill -9 campaign: %d runs per kind, seed %llu\n", runs, seed);
    int corrupt = 0;
    const std::vector<std::function<Kind(const std::string&)>> kinds = {
        Database, NetClasses, ProjectFile, Registry, JsonImport};
    for (const auto& make : kinds) {
        const Kind kind = make(root);
        const Counts c = Campaign(kind, runs, rng);
        // A last write that is not killed removes what the killed ones left.
        kind.writeNew();
        const std::string folder = fs::path(kind.files.front()).parent_path().string();
        std::printf("%-20s old %4d  new %4d  mixed %4d  corrupt %d  temporaries left %zu\n",
                    kind.name.c_str(), c.oldRuns, c.newRuns, c.mixed, c.corrupt,
                    TemporariesIn(folder));
        std::fflush(stdout);
        corrupt += c.corrupt;
    }
    fs::remove_all(root);
    return corrupt == 0 ? 0 : 1;
}
