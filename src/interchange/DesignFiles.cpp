/*
 * Imports a design into a folder of database files and exports it from there again. An import does
 * its checking and building in memory, then queues one entry per file on a CDesignWriter, whose
 * Commit replaces the whole group and whose destructor undoes an unfinished one. An export loads
 * the net-properties database, which must exist, and the three files beside it, which may be
 * missing, and hands them to ReadDatabases. The two JSON functions add parsing or writing around
 * these. Results separate bad input from a failure while the files are being replaced.
 */
#include "interchange/DesignFiles.h"

#include "interchange/DesignDatabases.h"
#include "interchange/DesignJson.h"
#include "platform/Files.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace interchange {

namespace {

// An empty folder gives the bare name, and a slash is added only where there is none: "out" and
// "out/" both lead to "out/name".
std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Creates `dir` and its missing parents, remembering what it made so that a
// failed import can take it away again.
bool MakeFolders(const std::string& dir, std::vector<std::string>& created, std::string& error) {
    if (dir.empty() || platform::IsDirectory(dir)) {
        return true;
    }
    std::string parent = platform::DirName(dir);
    // Trailing slashes are cut so that the next DirName moves up a level. The length test keeps a
    // lone "/" intact.
    while (parent.size() > 1 && parent.back() == '/') {
        parent.pop_back();
    }
    // Comparing with dir ends the recursion at a path that is its own parent, such as the root.
    if (!parent.empty() && parent != dir && !MakeFolders(parent, created, error)) {
        return false;
    }
    // EEXIST is no error, since the folder can appear between the test above and this call.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        error = "Could not create the folder " + dir + ": " + std::strerror(errno);
        return false;
    }
    created.push_back(dir);
    return true;
}

void RemoveFolders(std::vector<std::string>& created) {
    // Runs backwards because rmdir takes only empty folders, so children must go before parents.
    // Its result is ignored: a folder that holds other files simply stays.
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        ::rmdir(it->c_str());
    }
    created.clear();
}

// One target of an import: its new contents are first written to `stage`
// beside it; an old file is first copied to `backup` so that it can be put
// back when a later target fails.
struct CStagedFile {
    std::string target;
    std::function<bool(const std::string& stage, std::string& error)> write; // null: remove target
    // Empty for a removal, before staging, and again once the stage has been renamed onto the
    // target.
    std::string stage;
    // Stays empty when there was no old file, which is how Commit and Discard recognize a new
    // target.
    std::string backup;
    bool committed = false;
};

// Replaces a group of files as a unit. Add only records the work; Commit creates folders, stages
// all contents, backs up all old files, and only then touches the first target. Any early return
// leaves the lists filled, and the destructor rolls back from them.
class CDesignWriter {
public:
    ~CDesignWriter() { Discard(); }

    // The function is not called until Commit, so whatever it captures by reference has to live
    // until then.
    void Add(std::string target, std::function<bool(const std::string&, std::string&)> write) {
        m_files.push_back(CStagedFile{std::move(target), std::move(write), {}, {}, false});
    }

    bool Commit(std::string& error) {
        for (auto& file : m_files) {
            if (!MakeFolders(platform::NativePath(platform::DirName(file.target)), m_createdFolders,
                             error)) {
                return false;
            }
        }
        for (auto& file : m_files) {
            if (file.write) {
                // Stages a killed import left beside this target go first.
                platform::RemoveStaleTemporaries(file.target);
                // The name is stored before the write starts, so that Discard also finds a stage
                // that was written only in part.
                file.stage = platform::UniqueTempNameBeside(file.target);
                if (!file.write(file.stage, error)) {
                    return false;
                }
            }
        }
        // All backups are complete before the first target changes; a failed copy here therefore
        // leaves each target untouched.
        for (auto& file : m_files) {
            if (platform::FileExists(file.target)) {
                file.backup = platform::UniqueTempNameBeside(file.target);
                if (auto st = platform::CopyFileReplace(file.target, file.backup); !st) {
                    error = st.error;
                    return false;
                }
                platform::CopyPermissions(file.target, file.backup);
            }
        }
        for (auto& file : m_files) {
            if (file.write) {
                // Gives the new contents the permissions of the file they replace, which a rename
                // would otherwise swap for those of the stage.
                platform::CopyPermissions(file.target, file.stage);
                if (auto st = platform::RenameReplace(file.stage, file.target); !st) {
                    error = st.error;
                    return false;
                }
                // The stage no longer exists under this name, so Discard must not look for it.
                file.stage.clear();
            } else if (!file.backup.empty()) {
                if (auto st = platform::DeleteFile(file.target); !st) {
                    error = st.error;
                    return false;
                }
            }
            // Set only after the target has really changed, because Discard restores nothing but
            // committed entries.
            file.committed = true;
        }
        for (auto& file : m_files) {
            // While the backups exist a failure here can still put everything back.
            if (auto st = platform::SyncFolderOf(file.target); !st) {
                error = st.error;
                return false;
            }
        }
        for (auto& file : m_files) {
            if (!file.backup.empty()) {
                platform::DeleteFile(file.backup);
            }
        }
        // With both lists empty the destructor has nothing to undo, which is what makes the commit
        // final.
        m_files.clear();
        m_createdFolders.clear();
        return true;
    }

private:
    // Puts every committed target back as it was and removes what was staged.
    void Discard() {
        for (auto& file : m_files) {
            if (file.committed) {
                // With a backup, the old file is renamed over the new one, and the name is cleared
                // because the backup is used up. Without one, a written target did not exist
                // before and is deleted.
                if (!file.backup.empty()) {
                    if (platform::RenameReplace(file.backup, file.target)) {
                        file.backup.clear();
                    }
                } else if (file.write) {
                    platform::DeleteFile(file.target);
                }
            }
            if (!file.stage.empty()) {
                platform::DeleteFile(file.stage);
            }
            if (!file.backup.empty()) {
                platform::DeleteFile(file.backup);
            }
        }
        m_files.clear();
        // Comes last, since the folders can be removed only after the files in them are gone.
        RemoveFolders(m_createdFolders);
    }

    std::vector<CStagedFile> m_files;
    std::vector<std::string> m_createdFolders;
};

bool WriteText(const std::string& path, const std::string& text, std::string& error) {
    if (auto st = platform::WriteFileAtomic(path, text); !st) {
        error = st.error;
        return false;
    }
    return true;
}

} // namespace

// BadInput is returned before anything on disk has changed; Failed means that the commit did not
// go through.
DesignResult ImportDesign(const CDesign& design, const std::string& dir, std::string& error) {
    if (!CheckDesign(design, error)) {
        return DesignResult::BadInput;
    }
    CDesignDatabases databases;
    if (!BuildDatabases(design, databases, error)) {
        return DesignResult::BadInput;
    }
    const std::string folder = platform::NativePath(dir);
    // A folder that does not exist yet is fine, because Commit creates it. Only an existing path
    // of another kind is turned down.
    if (platform::FileExists(folder) && !platform::IsDirectory(folder)) {
        error = dir + ": not a folder";
        return DesignResult::BadInput;
    }
    CDesignWriter writer;
    writer.Add(Join(folder, kZuzOroriDbFile), [&](const std::string& stage, std::string& err) {
        if (databases.zuzOroriDb.Save(stage.c_str()) != 0) {
            err = databases.zuzOroriDb.GetLastErrorText();
            return false;
        }
        return true;
    });
    const std::string netClasses = databases.netClassDb.Serialize();
    writer.Add(Join(folder, kNetClassDbFile), [&](const std::string& stage, std::string& err) {
        return WriteText(stage, netClasses, err);
    });
    const std::string jobPrefs = databases.jobPrefsDb.Serialize();
    writer.Add(Join(folder, kJobPrefsDbFile), [&](const std::string& stage, std::string& err) {
        return WriteText(stage, jobPrefs, err);
    });
    const std::string logicPath = Join(folder, kLogicDbFile);
    if (databases.hasLogicDb) {
        const std::string logic = databases.logicDb.Serialize();
        // The text is local to this block and gone before Commit runs, so it is captured by copy,
        // unlike the strings above, which outlive the commit.
        writer.Add(logicPath, [&, logic](const std::string& stage, std::string& err) {
            return WriteText(stage, logic, err);
        });
    } else if (platform::FileExists(logicPath)) {
        // A logic database of an earlier design would lock formula variables
        // that this design does not name.
        writer.Add(logicPath, nullptr);
    }
    if (!writer.Commit(error)) {
        return DesignResult::Failed;
    }
    return DesignResult::Ok;
}

DesignResult ImportDesignJson(const std::string& jsonText, const std::string& dir,
                              std::string& error) {
    CDesign design;
    if (!ParseDesignJson(jsonText, design, error)) {
        return DesignResult::BadInput;
    }
    return ImportDesign(design, dir, error);
}

// Only the main file is required. For the other three the "missing" status is accepted and the
// database is read as it stands, while any other error ends the export.
DesignResult ExportDesign(const std::string& zuzOroriDbPath, CDesign& design, std::string& error) {
    CZuzOroriDB db;
    if (db.Load(zuzOroriDbPath.c_str(), 1) != 0) {
        error = zuzOroriDbPath + ": " + db.GetLastErrorText();
        return DesignResult::BadInput;
    }
    const std::string dir = platform::NativePath(platform::DirName(zuzOroriDbPath));
    CNetClassDB netClassDb;
    long code = 0;
    // The names are appended without a separator, so dir has to bring its own trailing slash
    // unless it is empty.
    const std::string netClassPath = dir + kNetClassDbFile;
    // The return value signals a failure and the separate code tells its kind, so both are needed
    // to let a missing file pass.
    if (netClassDb.Load(code, netClassPath.c_str(), 0, 0) != 0 &&
        code != CNetClassDB::kErrorMissing) {
        error = netClassDb.GetLastError();
        return DesignResult::BadInput;
    }
    CJobPrefsDB jobPrefsDb;
    const std::string jobPrefsPath = dir + kJobPrefsDbFile;
    if (long st = jobPrefsDb.Load(jobPrefsPath.c_str(), 0);
        st != 0 && st != CJobPrefsDB::kStatusMissing) {
        error = jobPrefsDb.GetLastError();
        return DesignResult::BadInput;
    }
    CLogicDB logicDb;
    const std::string logicPath = dir + kLogicDbFile;
    if (long st = logicDb.Open(logicPath.c_str()); st != 0 && st != CLogicDB::kStatusMissing) {
        error = logicDb.GetLastError();
        return DesignResult::BadInput;
    }
    if (!ReadDatabases(db, netClassDb, jobPrefsDb, logicDb, design, error)) {
        return DesignResult::BadInput;
    }
    return DesignResult::Ok;
}

DesignResult ExportDesignJson(const std::string& zuzOroriDbPath, std::string& jsonText,
                              std::string& error) {
    CDesign design;
    if (DesignResult result = ExportDesign(zuzOroriDbPath, design, error);
        result != DesignResult::Ok) {
        return result;
    }
    return WriteDesignJson(design, jsonText, error) ? DesignResult::Ok : DesignResult::BadInput;
}

} // namespace interchange
