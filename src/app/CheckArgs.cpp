/*
 * Turns the host's two raw strings into the mode and paths that the later start-up reads from
 * HostState(). CheckArgs tests the database name before it writes anything, so a refusal leaves
 * the state untouched, then derives the other names from it. The switch is looked up as a
 * substring in an ordered table, with a default when nothing matches.
 */
#include "app/CheckArgs.h"

#include "app/HostState.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

// The text looked for and the mode reported can differ: -TVRA, -TVRB and -TVRC all give -TVR.
struct SwitchEntry {
    const char* searched;
    const char* hostMode;
};

// Longer switches come before the shorter ones they contain.
constexpr SwitchEntry kSwitches[] = {
    {"-KTSW", "-KTSW"},     {"-KTPCB", "-KTPCB"},
    {"-PEEK", "-PEEK"},     {"-NAVAPLUS", "-NAVAPLUS"},
    {"-NAVA", "-NAVA"},     {"-ORMAPLUS", "-ORMAPLUS"},
    {"-ORMA", "-ORMA"},     {"-TVR_NLORDER", "-TVR_NLORDER"},
    {"-TVRA", "-TVR"},      {"-TVRB", "-TVR"},
    {"-TVRC", "-TVR"},      {"-GENDB", "-GENDB"},
    {"-REPLAN", "-REPLAN"},
};

constexpr const char* kUsage =
    "Usage:\n    Zuzorori <\"*.npr\"> -KTPCB\n    Zuzorori <\"*.npr\"> -KTSW\n"
    "    Zuzorori <\"*.npr\"> -PEEK\n";

std::string Upper(std::string s) {
    // Taking unsigned char keeps toupper defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// The folder of the database file, with an opening double quote dropped.
std::string FolderOf(const std::string& file) {
    const auto slash = file.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const auto q1 = folder.find('"');
    if (q1 != std::string::npos) {
        size_t q2 = folder.rfind('"');
        if (q2 == 0) {
            // With only an opening quote in the folder part, the end is set beyond it and substr
            // clamps: a quoted "C:/d/x.npr" gives C:/d/ here.
            q2 = file.size();
        }
        const size_t count = q2 > q1 ? q2 - q1 - 1 : 0;
        folder = folder.substr(q1 + 1, count);
    }
    return folder;
}

} // namespace

std::string HostModeFromSwitches(const std::string& switches) {
    const std::string upper = Upper(switches);
    for (const auto& entry : kSwitches) {
        if (upper.find(entry.searched) != std::string::npos) {
            return entry.hostMode;
        }
    }
    return "-KTPCB";
}

int CheckArgs(const char* databaseFile, const char* switches) {
    const std::string file = databaseFile ? databaseFile : "";
    CHostState& state = HostState();
    std::string folder;
    // A null or empty name selects the default folder and skips the extension check.
    if (file.empty()) {
        folder = kDefaultDatabaseFolder;
        state.ZuzOroriDbPath = folder + "ZuzOroriDB.npr";
    } else {
        // The extension is found in either case and at any position, so a name with a closing
        // quote passes.
        if (Upper(file).find(".NPR") == std::string::npos) {
            platform::MessageBox(kUsage);
            return 0;
        }
        state.ZuzOroriDbPath = file;
        folder = FolderOf(file);
    }
    state.WorkingCopyPath = state.ZuzOroriDbPath + ".tmp";
    state.JobPrefsDbPath = folder + "JobPrefsDB.jpf";
    state.NetClassDbPath = folder + "NetClassDB.ncl";
    state.HostMode = HostModeFromSwitches(switches ? switches : "");
    return 1;
}

} // namespace app
