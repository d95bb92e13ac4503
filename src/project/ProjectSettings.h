#pragma once
// What the design's project file says about the design: where the design and
// its netlist are, the annotation state between schematic and layout, and
// whether the net-class databases are in step. Built on the stack for one
// task; the project file is loaded on the first query and re-read (when
// another program changed it) at the start of each outermost query.
#include "project/SetupFile.h"

#include <array>
#include <string>
#include <string_view>

namespace project {

// Statuses of CProjectSettings.
inline constexpr int kSettingsOk = 0;
inline constexpr int kSettingsNoProject = 1;
inline constexpr int kSettingsNoDesignFile = 2;
inline constexpr int kSettingsDesignUnreadable = 3;
inline constexpr int kSettingsNoProjectReference = 4;
inline constexpr int kSettingsBadProject = 5; // syntax, missing section or key, unresolvable path
inline constexpr int kSettingsInvalidArg = 7;
inline constexpr int kSettingsNoAnnotationKey = 8;
inline constexpr int kSettingsNoOptionalKey = 10;
inline constexpr int kSettingsCannotStore = 11; // cannot open the project file, or store a value

// Netlist types.
inline constexpr int kNetlistNone = 0;
inline constexpr int kNetlistCae = 1;
inline constexpr int kNetlistCdb = 2;
inline constexpr int kNetlistForeign = 3;
inline constexpr int kNetlistVandrel = 4;
inline constexpr int kNetlistTessmark = 5;
inline constexpr int kNetlistKeyin = 6;
inline constexpr int kNetlistUdb = 7;
inline constexpr int kNetlistCdbFolder = 8;

inline constexpr int kIndicatorCount = 15;
inline constexpr int kIndicatorFlatNetNames = 4;
using Indicators = std::array<std::string, kIndicatorCount>;
// The keys of "KTPCBIndicators" in the order GetIndicators stores them.
extern const std::array<const char*, kIndicatorCount> kIndicatorKeys;

class CProjectSettings {
public:
    // A path ending in ".prj" (any case) is the project file, one ending in
    // ".pcb" the design file; any other path sets neither.
    explicit CProjectSettings(std::string_view path = {});
    ~CProjectSettings();
    CProjectSettings(const CProjectSettings&) = delete;
    CProjectSettings& operator=(const CProjectSettings&) = delete;

    int Open();

    int GetDesignPath(std::string& path);
    int GetForeignNetlist(std::string& netlist, bool resolveDatabase);
    int GetForeignNetlistFormat(std::string& format);
    int GetNetlistTypeOf(std::string_view netlist, int& type);
    int GetNetlistType(int& type);
    int GetCdbFolder(std::string& folder);
    int GetIndicators(Indicators& indicators);
    // The answer itself: 1 bypassed, 0 not; a failing Open's status otherwise.
    int IsBypassed();
    int LogicDbExists(bool& exists);
    int GetCadBackAnno(bool& flag);
    int GetForwardAnno(bool& flag);
    int GetSchematicBackAnno(bool& flag);
    int GetDisableBackAnnoChanges(bool& flag);
    int CheckForwardAnnotation(bool& pending);
    int CheckBackAnnotation(bool& mayRun, std::string& message);
    // "Sync", "CAE" (the schematic side is newer) or "CAD" (the layout side is).
    int GetNetClassDbSync(std::string& state);
    int ComputeSync(std::string_view keyName, std::string& state);
    int HasCaeNetlistDb();

    const std::string& ProjectFilePath() const { return m_projectPath; }
    const std::string& DesignFilePath() const { return m_designPath; }
    int LastStatus() const { return m_lastStatus; }
    // Why the last ComputeSync could not write the project file; empty when it
    // could. The state it computed is valid either way.
    const std::string& GetStoreError() const { return m_storeError; }
    // Whether ComputeSync writes its state back: to a project file the caller
    // named, or to one the design file names inside the design file's folder
    // tree, never to one elsewhere.
    bool MayWriteProject() const { return m_mayWriteProject; }
    int NestingDepth() const { return m_depth; }

private:
    class CQueryScope;

    // A key of the project file: 0 with its value, or the setup status.
    int ReadKey(std::string_view section, std::string_view key, std::string& value);
    int ReadFlag(std::string_view key, bool& flag);

    _SetupFile* m_pProject = nullptr;
    std::string m_projectPath;
    std::string m_designPath;
    bool m_loaded = false;
    int m_lastStatus = kSettingsOk;
    std::string m_storeError;
    bool m_mayWriteProject = true;
    int m_depth = 0;
    bool m_cdbFolderCached = false;
    std::string m_cdbFolder;
};

} // namespace project
