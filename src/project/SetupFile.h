#pragma once
// The project-file library: reads a sectioned project (".prj") or design
// (".pcb") file into a tree, answers and changes key queries, writes the tree
// back, merges with changes another program made to the file, and resolves the
// paths written in it.
//
// Plain procedural code with integer statuses. Not re-entrant with respect to
// the error text; everything runs on the host's user-interface thread.
#include "platform/Files.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace project {

// Statuses of the setup_* operations.
inline constexpr int kSetupOk = 0;
inline constexpr int kSetupNoSection = 1;
inline constexpr int kSetupNoKey = 3;
inline constexpr int kSetupExists = 6;
inline constexpr int kSetupNoHandle = 7;
inline constexpr int kSetupCannotRead = 10;
inline constexpr int kSetupSyntaxError = -2;
inline constexpr int kSetupFailed = -1; // cannot write, or a path cannot be resolved

// Longest path the path operations produce (their buffers hold one more for
// the terminator in the suite's C interface).
inline constexpr std::size_t kSetupMaxPath = 255;
// Longest name or string token the scanner accepts.
inline constexpr std::size_t kSetupMaxToken = 1023;
inline constexpr std::size_t kSetupBuckets = 337;
inline constexpr std::uint32_t kSectionModified = 1u;

struct SetupKey {
    std::string name;
    std::string value;
    SetupKey* next = nullptr;
};

struct SetupList {
    std::string name;
    std::size_t count = 0;
    std::size_t capacity = 10; // grows tenfold when full
    std::vector<std::string> values;
    SetupList* next = nullptr;
};

struct SetupSection {
    std::string name;
    std::uint32_t flags = 0; // kSectionModified while edited since load or save
    SetupList* firstList = nullptr;
    SetupList* lastList = nullptr;
    SetupKey* firstKey = nullptr;
    SetupKey* lastKey = nullptr;
    SetupSection* prev = nullptr;
    SetupSection* next = nullptr;
};

struct SetupIndexEntry {
    std::string name;
    std::uint32_t sum = 0; // the byte sum before the modulo; a cheap first comparison
    SetupSection* section = nullptr;
    SetupIndexEntry* next = nullptr;
};

// One loaded file: the handle every operation takes.
struct _SetupFile {
    SetupSection* firstSection = nullptr;
    SetupSection* lastSection = nullptr;
    std::array<SetupIndexEntry*, kSetupBuckets> index{};
    // Stamp of the file taken at the last successful load, refresh or save:
    // modification time at full resolution and size.
    platform::FileStamp stamp;
    std::string path; // absolute, at most kSetupMaxPath characters; empty until loaded
    int autoRefresh = 1;
    // Why the last setup_save failed, in the file layer's words; empty after a
    // successful save.
    std::string saveError;
};

// 0 success, 10 cannot open, -2 syntax error; on failure *handle is null.
int setup_load(std::string_view path, _SetupFile** handle);
// 7 when *handle (or handle) is null; else frees everything, nulls it, 0.
int setup_free(_SetupFile** handle);
// 0 with *value pointing into the tree (valid until the tree changes), 1, 3 or 7.
// Refreshes first when the handle's auto-refresh flag is set.
int setup_inq_key(std::string_view section, std::string_view key, const char** value,
                  _SetupFile* handle);
int setup_set_key(std::string_view section, std::string_view key, std::string_view value,
                  _SetupFile* handle);
int setup_add_section(std::string_view section, _SetupFile* handle);
int setup_add_key(std::string_view key, std::string_view value, std::string_view section,
                  _SetupFile* handle);
int setup_set_auto_refresh(int flag, _SetupFile* handle);
// Re-reads the file when another program changed it, keeping sections edited
// here. 0, or the failing load's status (the tree is then unchanged).
int setup_refresh(_SetupFile* handle);
// Refreshes, then replaces the file atomically. 0, -1, or the refresh failure.
int setup_save(_SetupFile* handle);
// Resolves `path` against the folder of the handle's file. 0, -1 or 7.
int setup_resolve_relative(std::string_view path, std::string& out, _SetupFile* handle);
// Resolves `path` against `base`. 0, or -1 with an empty `out`.
int path_resolve(std::string_view base, std::string_view path, std::string& out);

// The text of the last load failure ("Error opening file.\n" or
// "Syntax error at line number N.\n"); process-wide, overwritten by later loads.
const char* setup_error_text();

// Lookups used by the library and its tests.
std::uint32_t setup_name_sum(std::string_view name);
std::size_t setup_bucket_of(std::string_view name);
SetupSection* setup_find_section(const _SetupFile* handle, std::string_view name);
SetupKey* setup_find_key(const SetupSection* section, std::string_view name);
SetupList* setup_find_list(const SetupSection* section, std::string_view name);

} // namespace project
