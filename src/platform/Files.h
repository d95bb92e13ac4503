#pragma once
// File services. Paths reach us in the suite's Windows form ("C:\d\x.npr") as
// well as POSIX form; NativePath is the one place where '\' becomes '/'.
#include <cstddef>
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

// Result of a file operation: empty message on success; errorNumber is the
// system's errno of a failure (0 when none applies).
struct FileStatus {
    std::string error;
    int errorNumber = 0;
    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
    static FileStatus Fail(std::string message, int errorNumber = 0) {
        return FileStatus{std::move(message), errorNumber};
    }
};

// Bounds for reading input that may never end (a link to /dev/zero): the
// whole file, and one line of text (0: lines are not checked).
struct ReadLimits {
    std::size_t maxBytes = static_cast<std::size_t>(-1);
    std::size_t maxLineBytes = 0;
};
// 1 MiB: the longest line a script, a table file or a pipe may give.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

FileStatus CopyFileReplace(const std::string& from, const std::string& to);
// Renames; across file systems falls back to copy and delete.
FileStatus MoveFileReplace(const std::string& from, const std::string& to);
FileStatus DeleteFile(const std::string& path);
// Reads a regular file whole (links are followed; a folder, device or FIFO
// is refused rather than read without end). A file over the limits is
// refused with EFBIG, naming the limit or the first line that is too long.
FileStatus ReadFile(const std::string& path, std::string& contents, const ReadLimits& limits = {});

// The file a path finally names: symbolic links followed (relative ones from
// their own folder), the last component kept when it does not exist yet.
// Writing goes there so that a link stays a link.
std::string ResolveLinks(const std::string& path);
// True when `path` is an existing file we must not replace: its write
// permission is off (checked on the mode bits too, so that root honours it).
bool IsReadOnlyFile(const std::string& path);
// True when both are regular files with the same bytes.
bool SameContents(const std::string& a, const std::string& b);
// True while a process with this id exists on this host.
bool ProcessAlive(long pid);

// The steps of an atomic replace, each of which a test may make fail, and
// the opening of a file for reading (ReadFile), so that unreadable files can
// be tested under any account, root included.
enum class FileStep { Create, Write, Sync, Close, Rename, SyncFolder, Read };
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
// contents. Keeps an existing file's permissions. A symbolic link is written
// through: the temporary goes beside the link's final target and replaces
// that. A read-only file is refused (EACCES). On failure the temporary file
// is removed and `path` is untouched. Temporaries that killed writers left
// beside the same file ("<path>.<pid>.<n>.tmp" of a process that is gone)
// are removed.
FileStatus WriteFileAtomic(const std::string& path, std::string_view contents);

// Removes the temporaries of `path` ("<path>.<pid>.<n>.tmp") whose writer
// process no longer exists. Called by every atomic write.
void RemoveStaleTemporaries(const std::string& path);

} // namespace platform
