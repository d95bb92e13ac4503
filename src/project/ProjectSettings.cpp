/*
 * Answers questions about a PCB project from its project file: design path, netlist and its type,
 * CDB folder, and whether forward or back annotation is due or allowed. A query raises the nesting
 * depth, calls Open, reads keys through ReadKey and may build on other queries. Open loads the
 * file once, finding it through the design file if needed, and re-reads it at depth 1. The loaded
 * tree, the paths and m_lastStatus are shared; nested calls overwrite that status, so it has to be
 * set again after them. ComputeSync is the part that writes the file.
 */
#include "project/ProjectSettings.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "project/PcbConfigData.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace project {

// Index i here is index i of the array GetIndicators fills, so the order is part of what callers
// see.
const std::array<const char*, kIndicatorCount> kIndicatorKeys = {
    "SchematicDesignStatus", "KTPCBForwardAnno",       "SchematicDesignBackAnno",
    "CADBackAnno",           "FLATNETNAMEs",           "AllowAlphaRefDes",
    "FwdAnnoExtractFlag",    "FwdAnnoRebuildFlag",     "FwdAnnoReplaceFlag",
    "UnusedPartsFlag",       "DisableBackAnnoChanges", "FanoutSinglePinNets",
    "FwdAnnoRemoveTraces",   "FwdAnnoRemoveHangers",   "FwdAnnoCleanBuildFlag"};

namespace {

constexpr const char* kIndicators = "KTPCBIndicators";
constexpr const char* kDesignData = "KTPCBDesignData";

constexpr const char* kNoLogicDb =
    "Cannot run Back Annotation.  The logic database does not exist.  Run Forward "
    "Annotation to create the logic database.";
constexpr const char* kBackAnnoDisabled =
    "Cannot run Back Annotation.  The Disable Back Annotation option has been set in the "
    "Project Integration dialog.";
constexpr const char* kNoNetlist =
    "Cannot run Back Annotation.  No CDB or Foreign netlist is referenced in the project "
    "file, or the referenced file is the wrong type.";
constexpr const char* kCdbNewer = "Cannot run Back Annotation.  The CDB is newer than the logic "
                                  "database.  Run Forward Annotation to synchronize them.";
constexpr const char* kBackAnnoPrevented =
    "Cannot run Back Annotation.  The option to prevent Back Annotation is set in Sketchwell.";

// A path as the file system finds it: absolute, with links and "..", "."
// resolved as far as the path exists.
std::filesystem::path Resolved(const std::string& suitePath) {
    // The error-code overloads keep file system failures from throwing. When no absolute path can
    // be formed the result is empty, which LiesInFolderTree takes as outside; when only the links
    // cannot be resolved, the path is merely tidied as text.
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(platform::NativePath(suitePath), ec);
    if (ec) {
        return {};
    }
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

// Whether `file` lies in `folder` or below it, after both are resolved.
bool LiesInFolderTree(const std::string& file, const std::string& folder) {
    const std::filesystem::path f = Resolved(file);
    const std::filesystem::path root = Resolved(folder.empty() ? std::string(".") : folder);
    if (f.empty() || root.empty()) {
        return false;
    }
    // Compares whole path parts and not characters, so "/d/job2/x.prj" is not taken to lie in
    // "/d/job". Running out of parts in the file first also means outside.
    auto fi = f.begin();
    for (auto ri = root.begin(); ri != root.end(); ++ri, ++fi) {
        if (ri->empty()) {
            continue; // the empty last part of a folder written with a slash
        }
        if (fi == f.end() || *fi != *ri) {
            return false;
        }
    }
    return true;
}

// Sizes are compared first because std::equal reads b for the whole length of a. The casts matter
// since tolower is undefined for negative char values other than EOF.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// The file name's extension without the dot; nullopt-like false when none.
bool ExtensionOf(std::string_view path, std::string& extension) {
    // Only the file name is searched, so a dot in a folder name does not count. "a." has an
    // extension that is empty, and without a dot the argument is left unchanged.
    const std::string name = platform::BaseName(path);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    extension = name.substr(dot + 1);
    return true;
}

std::string StemOf(std::string_view path) {
    std::string name = platform::BaseName(path);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The caller chooses the answer for an unknown or empty format: GetNetlistTypeOf passes
// kNetlistNone for a name without an extension and kNetlistForeign for an unrecognised one.
int FormatType(std::string_view format, int otherwise) {
    if (EqualsNoCase(format, "Vandrel")) {
        return kNetlistVandrel;
    }
    if (EqualsNoCase(format, "Tessmark")) {
        return kNetlistTessmark;
    }
    return otherwise;
}

} // namespace

// Raises the nesting depth for the life of one query, so that Open refreshes
// only at the start of the outermost one.
class CProjectSettings::CQueryScope {
public:
    // Has to be built before the query calls Open. CheckBackAnnotation, called from outside, runs
    // at depth 1 and refreshes; the GetNetlistType it calls runs at depth 2 and does not, so one
    // answer is put together from one reading of the file. The destructor lowers the depth on
    // early returns too.
    explicit CQueryScope(CProjectSettings& settings) : m_settings(settings) {
        ++m_settings.m_depth;
    }
    ~CQueryScope() { --m_settings.m_depth; }
    CQueryScope(const CQueryScope&) = delete;
    CQueryScope& operator=(const CQueryScope&) = delete;

private:
    CProjectSettings& m_settings;
};

// Opens nothing; the first query does. Any other ending leaves both paths empty, and Open then
// gives kSettingsNoProject.
CProjectSettings::CProjectSettings(std::string_view path) {
    if (EndsWithNoCase(path, ".prj")) {
        m_projectPath.assign(path);
    } else if (EndsWithNoCase(path, ".pcb")) {
        m_designPath.assign(path);
    }
}

// Frees the tree without saving it; ComputeSync saves its own changes.
CProjectSettings::~CProjectSettings() {
    setup_free(&m_pProject);
    m_projectPath.clear();
    m_designPath.clear();
    m_loaded = false;
    m_cdbFolderCached = false;
    m_cdbFolder.clear();
}

// Success is kSettingsOk, which has to be zero because callers test the result as a condition.
// While no tree is loaded a query tries again, going straight to the project file if its path was
// already found.
int CProjectSettings::Open() {
    if (m_pProject) {
        if (m_depth == 1) {
            setup_refresh(m_pProject); // a failed re-read keeps the tree we have
        }
        return m_lastStatus = kSettingsOk;
    }
    if (m_projectPath.empty()) {
        if (m_designPath.empty()) {
            return m_lastStatus = kSettingsNoProject;
        }
        if (!platform::FileExists(m_designPath)) {
            return m_lastStatus = kSettingsNoDesignFile;
        }
        _SetupFile* design = nullptr;
        if (setup_load(m_designPath, &design) != kSetupOk) {
            return m_lastStatus = kSettingsDesignUnreadable;
        }
        const char* reference = nullptr;
        if (setup_inq_key("Integration", "ProjectFile", &reference, design) != kSetupOk) {
            setup_free(&design);
            return m_lastStatus = kSettingsNoProjectReference;
        }
        // The reference belongs to the design's tree, so it is resolved before that tree is freed.
        // A failed resolve leaves the text empty, which the test below catches.
        std::string resolved;
        setup_resolve_relative(reference, resolved, design);
        setup_free(&design);
        if (resolved.empty()) {
            return m_lastStatus = kSettingsNoProject;
        }
        // A project file that the design file names is read wherever it is,
        // but written only inside the design's folder tree: a reference to
        // another folder must not let this design rewrite that file.
        m_mayWriteProject = LiesInFolderTree(resolved, platform::DirName(m_designPath));
        m_projectPath = std::move(resolved);
    }
    if (!platform::FileExists(m_projectPath)) {
        return m_lastStatus = kSettingsNoProject;
    }
    const int status = setup_load(m_projectPath, &m_pProject);
    if (status != kSetupOk) {
        return m_lastStatus =
                   status == kSetupSyntaxError ? kSettingsBadProject : kSettingsCannotStore;
    }
    // When started from a .prj file, the design path comes from the project itself. GetDesignPath
    // calls Open again, which returns early because m_pProject is already set; calling it before
    // the load would recurse without end. Its failure does not fail Open, and m_designPath then
    // stays empty.
    if (m_designPath.empty()) {
        std::string design;
        m_lastStatus = GetDesignPath(design);
        m_designPath = std::move(design);
    }
    setup_set_auto_refresh(0, m_pProject);
    m_loaded = true;
    return m_lastStatus = kSettingsOk;
}

// Works on the tree already loaded, so the caller must have passed Open. Returns the raw setup
// status and leaves m_lastStatus alone, since callers judge a missing key differently:
// GetCdbFolder treats it as optional, GetDesignPath as a bad project.
int CProjectSettings::ReadKey(std::string_view section, std::string_view key, std::string& value) {
    value.clear();
    const char* found = nullptr;
    const int status = setup_inq_key(section, key, &found, m_pProject);
    if (status == kSetupOk && found) {
        value = found; // copied: the next refresh may replace the section
    }
    return status;
}

// A missing key is an error, while a key with an empty value gives kSettingsOk and an empty path;
// callers have to test for that.
int CProjectSettings::GetDesignPath(std::string& path) {
    path.clear();
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string value;
    if (ReadKey(kDesignData, "KTPCBDesignPath", value) != kSetupOk) {
        return m_lastStatus = kSettingsBadProject;
    }
    if (!value.empty() && setup_resolve_relative(value, path, m_pProject) != kSetupOk) {
        path.clear();
        return m_lastStatus = kSettingsBadProject;
    }
    return m_lastStatus = kSettingsOk;
}

int CProjectSettings::GetForeignNetlist(std::string& netlist, bool resolveDatabase) {
    netlist.clear();
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string value;
    const int read = ReadKey(kDesignData, "KTPCBForeignNetlist", value);
    if (read == kSetupNoKey) {
        return m_lastStatus = kSettingsNoOptionalKey;
    }
    if (read != kSetupOk) {
        return m_lastStatus = kSettingsBadProject;
    }
    // "-udb" is a marker and no file name, so resolving it against the project's folder would
    // spoil it.
    if (EqualsNoCase(value, "-udb")) {
        netlist = value;
    } else if (!value.empty() && setup_resolve_relative(value, netlist, m_pProject) != kSetupOk) {
        netlist.clear();
        return m_lastStatus = kSettingsBadProject;
    }
    if (resolveDatabase) {
        int type = kNetlistNone;
        const int status = GetNetlistTypeOf(netlist, type);
        if (status != kSettingsOk && status != kSettingsNoOptionalKey) {
            return m_lastStatus = kSettingsBadProject;
        }
        // With the design "D:\job\a.pcb" and the netlist "D:\in\net.asc" in Vandrel format the
        // result is "D:\job\Logic\net.diz". Without a design path the netlist itself is returned.
        if (type == kNetlistVandrel || type == kNetlistTessmark) {
            // The generic database built from such a netlist lives in the design's Logic folder.
            std::string design;
            GetDesignPath(design);
            if (!design.empty()) {
                netlist = platform::DirName(design) + "Logic\\" + StemOf(netlist) + ".diz";
            }
        }
    }
    return m_lastStatus = kSettingsOk;
}

int CProjectSettings::GetForeignNetlistFormat(std::string& format) {
    format.clear();
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    const int read = ReadKey(kDesignData, "KTPCBForeignNetlistFormat", format);
    if (read == kSetupNoKey) {
        return m_lastStatus = kSettingsNoOptionalKey;
    }
    return m_lastStatus = read == kSetupOk ? kSettingsOk : kSettingsBadProject;
}

// The extension decides first: .cdb, .cae and .kyn have fixed types, whatever the format says.
// Otherwise the format counts, so "net.asc" is kNetlistVandrel with format Vandrel and
// kNetlistForeign with none. An empty name, or a plain one with neither extension nor known
// format, leaves kNetlistNone, and then a CDB folder is looked for.
int CProjectSettings::GetNetlistTypeOf(std::string_view netlist, int& type) {
    type = kNetlistNone;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string format;
    const int status = GetForeignNetlistFormat(format);
    if (status != kSettingsOk && status != kSettingsNoOptionalKey) {
        return m_lastStatus = kSettingsBadProject;
    }
    if (!netlist.empty()) {
        std::string extension;
        if (!ExtensionOf(netlist, extension)) {
            type = EqualsNoCase(netlist, "-udb") ? kNetlistUdb : FormatType(format, kNetlistNone);
        } else if (EqualsNoCase(extension, "cdb")) {
            type = kNetlistCdb;
        } else if (EqualsNoCase(extension, "cae")) {
            type = kNetlistCae;
        } else if (EqualsNoCase(extension, "kyn")) {
            type = kNetlistKeyin;
        } else {
            type = FormatType(format, kNetlistForeign);
        }
    }
    if (type == kNetlistNone) {
        std::string folder;
        if (GetCdbFolder(folder) == kSettingsOk && !folder.empty()) {
            type = kNetlistCdbFolder;
        }
    }
    return m_lastStatus = kSettingsOk;
}

// The resolved name may end in .diz, which has no fixed type, so the format is consulted again and
// a Vandrel or Tessmark netlist keeps its type.
int CProjectSettings::GetNetlistType(int& type) {
    type = kNetlistNone;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string netlist;
    int status = GetForeignNetlist(netlist, true);
    if (status != kSettingsOk && status != kSettingsNoOptionalKey) {
        return m_lastStatus = kSettingsBadProject;
    }
    status = GetNetlistTypeOf(netlist, type);
    if (status != kSettingsOk && status != kSettingsNoOptionalKey) {
        return m_lastStatus = kSettingsBadProject;
    }
    return m_lastStatus = kSettingsOk;
}

int CProjectSettings::GetCdbFolder(std::string& folder) {
    folder.clear();
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    // A folder once found is answered from memory, so a change of CDBDir picked up by a later
    // refresh does not alter it. An empty CDBDir is not cached and is read again.
    if (m_cdbFolderCached) {
        folder = m_cdbFolder;
        return m_lastStatus = kSettingsOk;
    }
    PCB_ConfigData data;
    if (project_inq_pcb_config_data(m_pProject, &data) == 0) {
        std::string extension;
        m_cdbFolder = ExtensionOf(data.cdbPath, extension) && EqualsNoCase(extension, "cdb")
                          ? data.cdbPath
                          : std::string();
        m_cdbFolderCached = true;
        folder = m_cdbFolder;
        return m_lastStatus = kSettingsOk;
    }
    std::string value;
    const int read = ReadKey("VaelElecDesignInfo", "CDBDir", value);
    if (read == kSetupNoKey) {
        return m_lastStatus = kSettingsNoOptionalKey;
    }
    if (read != kSetupOk) {
        return m_lastStatus = kSettingsBadProject;
    }
    if (!value.empty()) {
        if (setup_resolve_relative(value, folder, m_pProject) != kSetupOk) {
            folder.clear();
            return m_lastStatus = kSettingsBadProject;
        }
        m_cdbFolder = folder;
        m_cdbFolderCached = true;
    }
    return m_lastStatus = kSettingsOk;
}

// "99" marks an indicator that could not be read. Without the section the call fails and all
// entries keep that mark; a key that is present but empty replaces it with an empty text.
int CProjectSettings::GetIndicators(Indicators& indicators) {
    indicators.fill("99");
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    if (!setup_find_section(m_pProject, kIndicators)) {
        return m_lastStatus = kSettingsBadProject;
    }
    for (size_t i = 0; i < kIndicatorKeys.size(); ++i) {
        std::string value;
        if (ReadKey(kIndicators, kIndicatorKeys[i], value) == kSetupOk) {
            indicators[i] = value;
        }
    }
    return m_lastStatus = kSettingsOk;
}

// The presence of the key counts, not its value: Bypass=0 bypasses too. A failed Open gives its
// nonzero status, so callers compare with 0.
int CProjectSettings::IsBypassed() {
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status; // callers take a failure as a yes
    }
    std::string value;
    return ReadKey(kIndicators, "Bypass", value) == kSetupOk ? 1 : 0;
}

int CProjectSettings::LogicDbExists(bool& exists) {
    exists = false;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    // A design path without a folder names a file in the current folder, so
    // its logic database is looked for relative to that folder too.
    const std::string folder = platform::DirName(m_designPath);
    exists = platform::FileExists(folder + "Work\\Layout_Temp\\LogicDB.lgc");
    return m_lastStatus = kSettingsOk;
}

// An empty value and "0" give false, any other text true, even "00". Callers can tell a missing
// key by kSettingsNoAnnotationKey; the flag is false then as well.
int CProjectSettings::ReadFlag(std::string_view key, bool& flag) {
    flag = false;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string value;
    const int read = ReadKey(kIndicators, key, value);
    if (read == kSetupNoKey) {
        return m_lastStatus = kSettingsNoAnnotationKey;
    }
    if (read != kSetupOk) {
        return m_lastStatus = kSettingsBadProject;
    }
    flag = !value.empty() && value != "0";
    return m_lastStatus = kSettingsOk;
}

int CProjectSettings::GetCadBackAnno(bool& flag) {
    return ReadFlag("CADBackAnno", flag);
}

int CProjectSettings::GetForwardAnno(bool& flag) {
    return ReadFlag("KTPCBForwardAnno", flag);
}

// The stored value is inverted: "0" gives true, meaning back annotation is allowed, and any other
// value false. The flag stays true on failure, so the status has to be checked first.
int CProjectSettings::GetSchematicBackAnno(bool& flag) {
    flag = true;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string value;
    if (ReadKey(kIndicators, "SchematicDesignBackAnno", value) != kSetupOk) {
        return m_lastStatus = kSettingsBadProject;
    }
    flag = value == "0";
    return m_lastStatus = kSettingsOk;
}

// Only "1" counts as set, so "2" is false here but true in ReadFlag. A missing key is no error.
int CProjectSettings::GetDisableBackAnnoChanges(bool& flag) {
    flag = false;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string value;
    const int read = ReadKey(kIndicators, "DisableBackAnnoChanges", value);
    if (read != kSetupOk && read != kSetupNoKey) {
        return m_lastStatus = kSettingsBadProject;
    }
    flag = value == "1"; // a missing key reads as "0"
    return m_lastStatus = kSettingsOk;
}

// Only Vandrel netlists and CDB folders can be pending; for other types and bypassed projects the
// answer is false without reading KTPCBForwardAnno. For those two a missing key is passed on as a
// failure.
int CProjectSettings::CheckForwardAnnotation(bool& pending) {
    pending = false;
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    if (IsBypassed() != 0) {
        return m_lastStatus = kSettingsOk;
    }
    int type = kNetlistNone;
    if (int status = GetNetlistType(type)) {
        return status;
    }
    if (type == kNetlistVandrel || type == kNetlistCdbFolder) {
        if (int status = GetForwardAnno(pending)) {
            return status;
        }
    }
    return m_lastStatus = kSettingsOk;
}

// Checks in a fixed order, and the first ground for refusal gives the message: logic database,
// disable option, netlist type, with a bypass skipping them all. mayRun turns true before later
// steps that can still fail, so it counts only together with kSettingsOk.
int CProjectSettings::CheckBackAnnotation(bool& mayRun, std::string& message) {
    mayRun = false;
    message.clear();
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    if (IsBypassed() != 0) {
        mayRun = true;
        return m_lastStatus = kSettingsOk;
    }
    bool logicDb = false;
    if (int status = LogicDbExists(logicDb)) {
        return status;
    }
    if (!logicDb) {
        message = kNoLogicDb;
        return m_lastStatus = kSettingsOk;
    }
    bool forwardPending = false;
    if (int status = CheckForwardAnnotation(forwardPending)) {
        return status;
    }
    mayRun = true;
    bool disabled = false;
    if (int status = GetDisableBackAnnoChanges(disabled)) {
        return status;
    }
    if (disabled) {
        mayRun = false;
        message = kBackAnnoDisabled;
        return m_lastStatus = kSettingsOk;
    }
    int type = kNetlistNone;
    if (int status = GetNetlistType(type)) {
        return status;
    }
    if (type == kNetlistNone) {
        mayRun = false;
        message = kNoNetlist;
    } else if (type == kNetlistCdbFolder) {
        // With KTPCBForwardAnno "1" the answer is no, with kCdbNewer. With "0"
        // SchematicDesignBackAnno decides: "0" allows the run, "1" refuses it with
        // kBackAnnoPrevented.
        if (forwardPending) {
            mayRun = false;
            message = kCdbNewer;
        } else {
            if (int status = GetSchematicBackAnno(mayRun)) {
                return status;
            }
            message = kBackAnnoPrevented; // shown by the caller only when mayRun is false
        }
    }
    return m_lastStatus = kSettingsOk;
}

// May show a message box: a missing or empty netlist counts as an error. Gives 1 or 0 once the
// project is open, otherwise the status of Open.
int CProjectSettings::HasCaeNetlistDb() {
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    std::string netlist;
    if (GetForeignNetlist(netlist, true) != kSettingsOk || netlist.empty()) {
        platform::MessageBox("There were errors getting the CAE Netlist.\n",
                             platform::MbButtons::OK, platform::MbIcon::Error);
        return 0;
    }
    return platform::IsDirectory(platform::DirName(netlist) + "cae_netlist_db\\Layout") ? 1 : 0;
}

// Fills state before storing it, so the caller gets the computed value even when the store fails;
// m_storeError then says why.
int CProjectSettings::ComputeSync(std::string_view keyName, std::string& state) {
    state.clear();
    m_storeError.clear();
    if (keyName.empty()) {
        return m_lastStatus = kSettingsInvalidArg;
    }
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    bool cad = false;
    bool forward = false;
    GetCadBackAnno(cad); // a missing key counts as 0
    GetForwardAnno(forward);
    // Equal flags give "Sync", also when both are set; only CADBackAnno set gives "CAD", only
    // KTPCBForwardAnno set gives "CAE".
    state = cad == forward ? "Sync" : cad ? "CAD" : "CAE";
    if (!m_mayWriteProject) {
        // Computed again at each query instead; the file stays as it is.
        return m_lastStatus = kSettingsOk;
    }
    int stored = setup_set_key(kIndicators, keyName, state, m_pProject);
    if (stored == kSetupNoSection) {
        stored = setup_add_section(kIndicators, m_pProject);
        if (stored == kSetupOk) {
            stored = setup_add_key(keyName, state, kIndicators, m_pProject);
        }
    } else if (stored == kSetupNoKey) {
        stored = setup_add_key(keyName, state, kIndicators, m_pProject);
    }
    if (stored != kSetupOk) {
        m_storeError = "the key could not be stored";
        return m_lastStatus = kSettingsCannotStore;
    }
    // The save merges with what other programs wrote meanwhile; a failed save
    // is reported, since the state then lives in memory only.
    if (setup_save(m_pProject) != kSetupOk) {
        m_storeError =
            m_pProject->saveError.empty() ? "the file could not be written" : m_pProject->saveError;
        return m_lastStatus = kSettingsCannotStore;
    }
    return m_lastStatus = kSettingsOk;
}

// A stored UpdateNetClassDB is returned as it stands; the state is computed only while that key is
// missing. Netlist types that are not tracked answer "Sync".
int CProjectSettings::GetNetClassDbSync(std::string& state) {
    state = "Sync";
    CQueryScope scope(*this);
    if (int status = Open()) {
        return status;
    }
    int type = kNetlistNone;
    if (int status = GetNetlistType(type)) {
        return status;
    }
    // The order matters: HasCaeNetlistDb, with its message box, is asked only for CAE and keyin
    // netlists.
    const bool tracked = type == kNetlistCdbFolder ||
                         ((type == kNetlistCae || type == kNetlistKeyin) && HasCaeNetlistDb() == 1);
    if (!tracked) {
        return m_lastStatus = kSettingsOk;
    }
    std::string value;
    const int read = ReadKey(kIndicators, "UpdateNetClassDB", value);
    if (read == kSetupOk) {
        state = value;
        return m_lastStatus = kSettingsOk;
    }
    if (read != kSetupNoSection && read != kSetupNoKey) {
        return m_lastStatus = kSettingsBadProject;
    }
    std::string computed;
    const int status = ComputeSync("UpdateNetClassDB", computed);
    if (!computed.empty()) {
        state = computed;
    }
    return m_lastStatus = status == kSettingsOk ? kSettingsOk : kSettingsBadProject;
}

} // namespace project
