// The design's lock file: made with one atomic link of a complete file, so
// that no editor ever reads a half-written lock, and taken over only from a
// process that is gone from this host.
#include "platform/FileLock.h"

#include "platform/Files.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

std::string UserName() {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_name && *pw->pw_name) {
        return pw->pw_name;
    }
    if (const char* user = std::getenv("USER"); user && *user) {
        return user;
    }
    return std::to_string(::getuid());
}

std::string HostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') {
        return "localhost";
    }
    return name;
}

std::string LocalTimeNow() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::localtime_r(&now, &parts);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// Lock texts are ours, but a damaged one must not smuggle line breaks or
// control characters into the message that quotes it.
std::string Clean(std::string value) {
    for (char& c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = '?';
        }
    }
    return value.size() > 200 ? value.substr(0, 200) : value;
}

} // namespace

long long ProcessStartTicks(long pid) {
    std::string stat;
    if (!ReadFile("/proc/" + std::to_string(pid) + "/stat", stat, {4096, 0})) {
        return 0;
    }
    // Field 22; the command name (field 2) may hold spaces and parentheses,
    // so count from the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    size_t pos = close + 1;
    for (int field = 3; field <= 22; ++field) {
        pos = stat.find_first_not_of(' ', pos);
        if (pos == std::string::npos) {
            return 0;
        }
        const size_t end = stat.find(' ', pos);
        if (field == 22) {
            long long ticks = 0;
            std::from_chars(stat.data() + pos,
                            stat.data() + (end == std::string::npos ? stat.size() : end), ticks);
            return ticks;
        }
        pos = end;
    }
    return 0;
}

LockHolder CurrentLockHolder() {
    LockHolder self;
    self.user = UserName();
    self.host = HostName();
    self.pid = static_cast<long>(::getpid());
    self.processStart = ProcessStartTicks(self.pid);
    self.started = LocalTimeNow();
    return self;
}

std::string FormatLockHolder(const LockHolder& holder) {
    return "user=" + Clean(holder.user) + "\nhost=" + Clean(holder.host) +
           "\npid=" + std::to_string(holder.pid) +
           "\nprocess-start=" + std::to_string(holder.processStart) +
           "\nstarted=" + Clean(holder.started) + "\n";
}

bool ParseLockHolder(const std::string& text, LockHolder& holder) {
    holder = {};
    bool sawPid = false;
    bool sawHost = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = Clean(line.substr(eq + 1));
        if (key == "user") {
            holder.user = value;
        } else if (key == "host") {
            holder.host = value;
            sawHost = !value.empty();
        } else if (key == "started") {
            holder.started = value;
        } else if (key == "pid" || key == "process-start") {
            long long number = 0;
            auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
            if (ec != std::errc() || ptr != value.data() + value.size() || number < 0) {
                return false;
            }
            if (key == "pid") {
                holder.pid = static_cast<long>(number);
                sawPid = number > 0;
            } else {
                holder.processStart = number;
            }
        }
    }
    return sawPid && sawHost;
}

CFileLock::CFileLock(const std::string& path) : m_lockPath(ResolveLinks(path) + ".lock") {}

CFileLock::~CFileLock() {
    Release();
}

bool CFileLock::IsOurs(const LockHolder& holder) const {
    return holder.host == m_self.host && holder.pid == m_self.pid &&
           holder.processStart == m_self.processStart;
}

LockOutcome CFileLock::Acquire() {
    if (m_held) {
        return LockOutcome::Taken;
    }
    m_found = {};
    m_error.clear();
    m_self = CurrentLockHolder();
    // The complete lock text goes into a file of our own first; link(2) then
    // makes the lock appear whole, or fails when one exists.
    RemoveStaleTemporaries(m_lockPath); // of editors killed while taking it
    const std::string temp = UniqueTempNameBeside(m_lockPath);
    if (FileStatus st = WriteFileAtomic(temp, FormatLockHolder(m_self)); !st) {
        m_error = st.error;
        return LockOutcome::NotAvailable;
    }
    auto done = [&](LockOutcome outcome) {
        ::unlink(temp.c_str());
        m_held = outcome == LockOutcome::Taken || outcome == LockOutcome::TakenOver;
        return outcome;
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (::link(temp.c_str(), m_lockPath.c_str()) == 0) {
            return done(attempt == 0 || m_found.pid == 0 ? LockOutcome::Taken
                                                         : LockOutcome::TakenOver);
        }
        if (errno != EEXIST) {
            m_error = "Could not make the lock \"" + m_lockPath + "\": " + std::strerror(errno);
            return done(LockOutcome::NotAvailable);
        }
        std::string text;
        LockHolder holder;
        const FileStatus read = ReadFile(m_lockPath, text, {64 * 1024, 0});
        if (!read && read.errorNumber == ENOENT) {
            continue; // released meanwhile: try again
        }
        const bool parsed = read && ParseLockHolder(text, holder);
        if (parsed && IsOurs(holder)) {
            return done(LockOutcome::Taken); // this process left it (no release after a crash of
                                             // its dialog)
        }
        const bool stale =
            !parsed ||
            (holder.host == m_self.host &&
             (!ProcessAlive(holder.pid) ||
              (holder.processStart != 0 && ProcessStartTicks(holder.pid) != holder.processStart)));
        m_found = parsed ? holder : LockHolder{};
        if (!stale) {
            return done(LockOutcome::HeldByOther);
        }
        // Replace the stale lock with ours, then read it back: of two editors
        // taking over at once only the one whose lock stayed holds it.
        if (::rename(temp.c_str(), m_lockPath.c_str()) != 0) {
            m_error =
                "Could not take over the lock \"" + m_lockPath + "\": " + std::strerror(errno);
            return done(LockOutcome::NotAvailable);
        }
        LockHolder now;
        std::string check;
        if (ReadFile(m_lockPath, check, {64 * 1024, 0}) && ParseLockHolder(check, now) &&
            IsOurs(now)) {
            if (m_found.pid == 0) {
                m_found.host = "?";
            }
            return done(LockOutcome::TakenOver);
        }
        m_found = now;
        return done(LockOutcome::HeldByOther);
    }
    m_error = "Could not make the lock \"" + m_lockPath + "\": it keeps changing";
    return done(LockOutcome::NotAvailable);
}

void CFileLock::Release() {
    if (!m_held) {
        return;
    }
    m_held = false;
    std::string text;
    LockHolder holder;
    if (ReadFile(m_lockPath, text, {64 * 1024, 0}) && ParseLockHolder(text, holder) &&
        IsOurs(holder)) {
        ::unlink(m_lockPath.c_str());
    }
}

} // namespace platform
