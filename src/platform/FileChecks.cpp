// What the file writers ask before they write: where a link finally points,
// whether a file may be replaced, whether two files hold the same bytes, and
// which temporaries beside a file were left by writers that are gone.
#include "platform/Files.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::string ResolveLinks(const std::string& path) {
    std::string current = NativePath(path);
    // As the system does: give up on a loop after 40 links.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return current;
        }
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 256) + 1, '\0');
        ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n < 0) {
            return current;
        }
        target.resize(static_cast<size_t>(n));
        current = !target.empty() && target[0] == '/' ? target : DirName(current) + target;
    }
    return current;
}

bool IsReadOnlyFile(const std::string& path) {
    const std::string p = NativePath(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}

bool SameContents(const std::string& a, const std::string& b) {
    const auto sa = GetFileStamp(a);
    const auto sb = GetFileStamp(b);
    if (!sa || !sb || sa->size != sb->size) {
        return false;
    }
    std::string ta;
    std::string tb;
    return ReadFile(a, ta) && ReadFile(b, tb) && ta == tb;
}

bool ProcessAlive(long pid) {
    if (pid <= 0) {
        return false;
    }
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

void RemoveStaleTemporaries(const std::string& path) {
    const std::string target = NativePath(path);
    std::string dir = DirName(target);
    const std::string stem = BaseName(target) + ".";
    std::error_code ec;
    std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // "<stem><pid>.<counter>.tmp", digits only in both numbers, and the
        // temporaries of such a temporary ("<stem><pid>.<counter>.tmp.<...>.tmp",
        // a staged file whose own write was killed).
        if (name.size() <= stem.size() + 4 || name.compare(0, stem.size(), stem) != 0 ||
            name.compare(name.size() - 4, 4, ".tmp") != 0) {
            continue;
        }
        const std::string_view rest = std::string_view(name).substr(stem.size());
        const size_t dot = rest.find('.');
        const size_t end = dot == std::string_view::npos ? dot : rest.find('.', dot + 1);
        auto digits = [](std::string_view t) {
            return !t.empty() && t.size() < 12 &&
                   t.find_first_not_of("0123456789") == std::string_view::npos;
        };
        if (end == std::string_view::npos || !digits(rest.substr(0, dot)) ||
            !digits(rest.substr(dot + 1, end - dot - 1)) || rest.substr(end, 4) != ".tmp") {
            continue;
        }
        const long pid = std::stol(std::string(rest.substr(0, dot)));
        if (pid != static_cast<long>(::getpid()) && !ProcessAlive(pid)) {
            ::unlink(it->path().c_str());
        }
    }
}

} // namespace platform
