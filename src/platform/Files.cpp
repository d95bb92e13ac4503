/*
 * Carries out file operations with POSIX calls, turning errno into a FileStatus on failure.
 * Replacing a file runs through WriteAtomic: a temporary beside the final target is filled,
 * synced, closed, given its permissions and renamed over the target, and then the folder is
 * synced. The order matters, because the rename is the moment at which readers switch from old to
 * new contents. A process-wide hook lets tests fail a step before its system call runs.
 */
#include "platform/Files.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

FileStatus Errno(const char* what, const std::string& path) {
    // Taken first, since building the message allocates and may change errno.
    const int number = errno;
    return FileStatus::Fail(std::string(what) + " \"" + path + "\": " + std::strerror(number),
                            number);
}

} // namespace

std::string NativePath(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') {
            c = '/';
        }
    }
    return out;
}

// The separator stays on, so DirName plus BaseName gives the path back: "C:\d\x.npr" splits into
// "C:\d\" and "x.npr".
std::string DirName(std::string_view path) {
    auto pos = path.find_last_of("\\/");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string BaseName(std::string_view path) {
    auto pos = path.find_last_of("\\/");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

// stat follows links, so a link to a regular file counts and a dangling link does not. Any stat
// failure, such as a folder we may not search, also reads as false.
bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<FileStamp> GetFileStamp(const std::string& path) {
    struct stat st {};
    if (::stat(NativePath(path).c_str(), &st) != 0) {
        return std::nullopt;
    }
    FileStamp stamp;
    stamp.mtimeNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.size = static_cast<std::int64_t>(st.st_size);
    return stamp;
}

const char* FileStepName(FileStep step) {
    switch (step) {
    case FileStep::Create:
        return "create";
    case FileStep::Write:
        return "write";
    case FileStep::Sync:
        return "sync";
    case FileStep::Close:
        return "close";
    case FileStep::Rename:
        return "rename";
    case FileStep::SyncFolder:
        return "sync folder";
    case FileStep::Read:
        return "read";
    }
    return "?";
}

void SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

bool FaultRequested(FileStep step, const std::string& path) {
    if (Hook() && Hook()(step, path)) {
        // Callers build their failure from errno, so a requested fault looks like a system error
        // to them.
        errno = EIO;
        return true;
    }
    return false;
}

std::string UniqueTempNameBeside(const std::string& path) {
    // The process id separates processes and the atomic counter separates calls and threads within
    // one: process 812 first gets "x.npr.812.0.tmp", then "x.npr.812.1.tmp".
    static std::atomic<unsigned> counter{0};
    return NativePath(path) + "." + std::to_string(::getpid()) + "." +
           std::to_string(counter.fetch_add(1)) + ".tmp";
}

FileStatus SyncFile(const std::string& path) {
    const std::string p = NativePath(path);
    if (FaultRequested(FileStep::Sync, p)) {
        return Errno("Could not sync", p);
    }
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return Errno("Could not open", p);
    }
    int rc = ::fsync(fd);
    // close may overwrite errno, so the value fsync left is kept across it for the message.
    int saved = errno;
    ::close(fd);
    errno = saved;
    return rc == 0 ? FileStatus{} : Errno("Could not sync", p);
}

FileStatus SyncFolderOf(const std::string& path) {
    std::string dir = DirName(NativePath(path));
    // A bare name such as "x.npr" has no folder part; it lies in the current folder.
    if (dir.empty()) {
        dir = ".";
    }
    if (FaultRequested(FileStep::SyncFolder, dir)) {
        return Errno("Could not sync folder", dir);
    }
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Errno("Could not open folder", dir);
    }
    int rc = ::fsync(fd);
    int saved = errno;
    ::close(fd);
    errno = saved;
    return rc == 0 ? FileStatus{} : Errno("Could not sync folder", dir);
}

// Links are not followed here: a link at `to` is itself replaced. WriteAtomic therefore resolves
// its target before calling this.
FileStatus RenameReplace(const std::string& from, const std::string& to) {
    const std::string f = NativePath(from);
    const std::string t = NativePath(to);
    if (FaultRequested(FileStep::Rename, t)) {
        return Errno("Could not rename to", t);
    }
    if (::rename(f.c_str(), t.c_str()) != 0) {
        return Errno("Could not rename to", t);
    }
    return {};
}

void CopyPermissions(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(NativePath(from).c_str(), &st) == 0) {
        ::chmod(NativePath(to).c_str(), st.st_mode & 07777);
    }
}

FileStatus ReadFile(const std::string& path, std::string& contents, const ReadLimits& limits) {
    const std::string p = NativePath(path);
    if (FaultRequested(FileStep::Read, p)) {
        errno = EACCES;
        return Errno("Could not open", p);
    }
    // O_NONBLOCK: opening a FIFO without a writer must not hang; the file is
    // refused below anyway unless it is a regular one.
    int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return Errno("Could not open", p);
    }
    struct stat st {};
    // Asked of the open descriptor rather than the path, so the file checked is the very file that
    // is read, even if the name is changed meanwhile.
    if (::fstat(fd, &st) != 0) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return Errno("Could not read", p);
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return FileStatus::Fail(
            "Could not read \"" + p +
                (S_ISDIR(st.st_mode) ? "\": it is a folder" : "\": it is not a regular file"),
            errno);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    contents.clear();
    std::size_t lineNumber = 1;
    std::size_t lineLength = 0;
    // Closes the descriptor and drops what was read so far, so a file over the limits leaves
    // `contents` empty.
    auto tooBig = [&](std::string why) {
        ::close(fd);
        contents.clear();
        return FileStatus::Fail("Could not read \"" + p + "\": " + why, EFBIG);
    };
    char buf[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            int saved = errno;
            ::close(fd);
            errno = saved;
            return Errno("Could not read", p);
        }
        if (n == 0) {
            break;
        }
        // Checked before appending, so `contents` does not grow past the limit; a file of exactly
        // maxBytes passes.
        if (contents.size() + static_cast<size_t>(n) > limits.maxBytes) {
            return tooBig("it is larger than " + std::to_string(limits.maxBytes) + " bytes");
        }
        if (limits.maxLineBytes > 0) {
            // The newline itself is not counted: with a limit of 4, "abcd" and its newline pass,
            // while the fifth byte of "abcde" stops the read. The count carries over from one
            // buffer to the next.
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] == '\n') {
                    ++lineNumber;
                    lineLength = 0;
                } else if (++lineLength > limits.maxLineBytes) {
                    return tooBig("line " + std::to_string(lineNumber) + " is longer than " +
                                  std::to_string(limits.maxLineBytes) + " bytes");
                }
            }
        }
        contents.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return {};
}

namespace {
// The atomic replace behind WriteFileAtomic and CopyFileReplace; the result
// takes the permissions of `permissionsFrom` when that file exists.
FileStatus WriteAtomic(const std::string& path, std::string_view contents,
                       const std::string& permissionsFrom, bool refuseReadOnly) {
    // Through a symbolic link to its final target: renaming over the link
    // would turn it into a plain file and leave the target with old data.
    const std::string target = ResolveLinks(path);
    if (refuseReadOnly && IsReadOnlyFile(target)) {
        errno = EACCES;
        return FileStatus::Fail("Could not replace \"" + target + "\": the file is read-only",
                                EACCES);
    }
    RemoveStaleTemporaries(target);
    std::string temp = UniqueTempNameBeside(target);
    // The status argument is built before the call, so the close and unlink here cannot disturb
    // its errno. Pass -1 when no descriptor is open or it has been closed already.
    auto fail = [&](FileStatus st, int fd) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temp.c_str());
        return st;
    };
    if (FaultRequested(FileStep::Create, temp)) {
        return fail(Errno("Could not create", temp), -1);
    }
    // O_EXCL makes the open fail with EEXIST when the name is taken, so a file already there is
    // not written into.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A temporary left by a crashed process whose id has come round again:
    // take the next name rather than fail or overwrite it.
    for (int tries = 0; fd < 0 && errno == EEXIST && tries < 100; ++tries) {
        temp = UniqueTempNameBeside(target);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    }
    if (fd < 0) {
        return fail(Errno("Could not create", temp), -1);
    }
    const char* p = contents.data();
    size_t left = contents.size();
    // write may take only part of the data, so the pointer and the remainder move on by what it
    // accepted: 10 bytes with 4 taken leave 6 for the next round.
    while (left > 0) {
        if (FaultRequested(FileStep::Write, temp)) {
            return fail(Errno("Could not write", temp), fd);
        }
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(Errno("Could not write", temp), fd);
        }
        if (n == 0) {
            // No progress and no error: stop instead of spinning.
            errno = EIO;
            return fail(Errno("Could not write", temp), fd);
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on an incomplete file.
    if (FaultRequested(FileStep::Sync, temp) || ::fsync(fd) != 0) {
        return fail(Errno("Could not sync", temp), fd);
    }
    if (FaultRequested(FileStep::Close, temp)) {
        return fail(Errno("Could not close", temp), fd);
    }
    if (::close(fd) != 0) {
        // On Linux the descriptor is gone even when close reports an error, hence -1: a second
        // close could hit one another thread has just opened.
        return fail(Errno("Could not close", temp), -1);
    }
    // Done before the rename, so the target does not briefly show the temporary's mode. For a new
    // file written with its own path as the source there is nothing to copy, and the creation mode
    // stays.
    CopyPermissions(permissionsFrom == path ? target : permissionsFrom, temp);
    if (auto st = RenameReplace(temp, target); !st) {
        return fail(st, -1);
    }
    // The new contents are in place; a folder sync failure is still reported
    // because the rename might not survive a crash.
    return SyncFolderOf(target);
}
} // namespace

FileStatus CopyFileReplace(const std::string& from, const std::string& to) {
    std::string data;
    if (auto st = ReadFile(from, data); !st) {
        return st;
    }
    // A new copy takes the source's permissions (a read-only database stays
    // read-only); a replaced file keeps its own.
    return WriteAtomic(to, data, FileExists(to) ? to : from, false);
}

FileStatus MoveFileReplace(const std::string& from, const std::string& to) {
    const std::string f = NativePath(from);
    // A link stays a link: its target gets the moved contents.
    const std::string t = ResolveLinks(to);
    if (FaultRequested(FileStep::Rename, t)) {
        return Errno("Could not move to", t);
    }
    if (::rename(f.c_str(), t.c_str()) == 0) {
        return {};
    }
    // EXDEV means the two paths lie on different file systems, where rename cannot work; any other
    // error is final.
    if (errno != EXDEV) {
        return Errno("Could not move to", t);
    }
    // The source is deleted only after the copy reports success. A failure of the final folder
    // sync also returns here, with the new contents in place and the source kept.
    if (auto st = CopyFileReplace(f, t); !st) {
        return st;
    }
    return DeleteFile(f);
}

FileStatus DeleteFile(const std::string& path) {
    const std::string p = NativePath(path);
    if (::unlink(p.c_str()) != 0) {
        return Errno("Could not delete", p);
    }
    return {};
}

FileStatus WriteFileAtomic(const std::string& path, std::string_view contents) {
    return WriteAtomic(path, contents, path, true);
}

} // namespace platform
