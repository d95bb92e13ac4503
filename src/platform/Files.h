#pragma once
// File services. Paths reach us in the suite's Windows form ("C:\d\x.npr") as
// well as POSIX form; NativePath is the one place where '\' becomes '/'.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Maps every backslash to a slash. Only for file paths: hierarchical net names
// keep their backslashes and never pass through here.
std::string NativePath(std::string_view path);

// The folder part of a path including its trailing separator ("" when none),
// and the part after the last separator. Both accept '\' and '/'.
std::string DirName(std::string_view path);
std::string BaseName(std::string_view path);

bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

// Modification time at the file system's full resolution together with the
// size, so that two rewrites within one second are still told apart.
struct FileStamp {
    std::int64_t mtimeNs = 0;
    std::int64_t size = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> GetFileStamp(const std::string& path);

// Result of a file operation: empty message on success.
struct FileStatus {
    std::string error;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static FileStatus Fail(std::string message) { return FileStatus{std::move(message)}; }
};

FileStatus CopyFileReplace(const std::string& from, const std::string& to);
// Renames; across file systems falls back to copy and delete.
FileStatus MoveFileReplace(const std::string& from, const std::string& to);
FileStatus DeleteFile(const std::string& path);
FileStatus ReadFile(const std::string& path, std::string& contents);

// The steps of an atomic replace, each of which a test may make fail.
enum class FileStep { Create, Write, Sync, Close, Rename, SyncFolder };
const char* FileStepName(FileStep step);

// Test hook: called before each step; returning true makes that step fail as
// if the system had refused it (EIO). Null clears the hook.
using FaultHook = std::function<bool(FileStep step, const std::string& path)>;
void SetFaultHook(FaultHook hook);
// True when the hook asks this step to fail. File code calls it before each step.
bool FaultRequested(FileStep step, const std::string& path);

// A name beside `path` that no other process or call uses:
// "<path>.<pid>.<counter>.tmp".
std::string UniqueTempNameBeside(const std::string& path);

FileStatus SyncFile(const std::string& path);
FileStatus SyncFolderOf(const std::string& path);
// rename(2): atomic replace of `to` on the same file system.
FileStatus RenameReplace(const std::string& from, const std::string& to);
// Copies the permission bits of `from` to `to` when `from` exists.
void CopyPermissions(const std::string& from, const std::string& to);

// Writes `contents` to a temporary file beside `path`, syncs it, renames it
// over `path` and syncs the folder: the file is always the old or the new
// contents. Keeps an existing file's permissions. On failure the temporary
// file is removed and `path` is untouched.
FileStatus WriteFileAtomic(const std::string& path, std::string_view contents);

} // namespace platform
