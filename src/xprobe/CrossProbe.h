#pragma once
// Cross-probe data of the generic schematic database: the tables of the
// design's "generic.diz" folder, loaded once into lookups that give the flat
// net of an alias name on a path and sheet. Process-wide; the data stay
// loaded until the next load replaces them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace xprobe {

constexpr int kNothingLoaded = -99;
constexpr int kLoaded = -1;
constexpr int kAliasNotFound = 2;

// The report written while loading, in the current folder; kept only when
// the load failed.
inline constexpr const char* kReportFileName = "DIZCross.txt";
// The report never grows beyond this; a last line then says it stopped.
inline constexpr std::size_t kMaxReportBytes = std::size_t{4} << 20;
inline constexpr const char* kLoadFailedMessage =
    "Unable to find DIZ data.  (Have you run the Packager?)\n"
    "Net selection from the schematic will not be possible.";

// Loads the tables of the folder holding the project file; shows a message
// box when that fails. 0 when loaded, 1 when not.
int InitforXProbe(const char* projectPath);
// Leaves the loaded data as they are.
void ExitXProbe();

// Loads "<folder>generic.diz"; 0 on success, 1 on failure (nothing loaded).
int LoadDiz(const std::string& folder);

// 0 and the flat net's name when the alias is known on that path and sheet;
// 2 when not; -99 when nothing is loaded. A null or empty path or sheet name
// means none (index 0) unless the tables hold an empty name.
int TranslateNet(const char* aliasName, const char* pathName, const char* sheetName,
                 std::string* flatNetName);

// -99 or -1.
int CrossProbeState();
// Frees the loaded data (state -99).
void UnloadDiz();

} // namespace xprobe
