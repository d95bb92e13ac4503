#pragma once
// The lock file that tells editors of one design about each other: while a
// writable dialog is open, "<database>.lock" beside the database names who
// holds it (user, host, process id, start time). A lock whose process is
// gone from this host is stale and may be taken over.
#include <string>

namespace platform {

// Who holds (or held) a lock, as its file says.
struct LockHolder {
    std::string user;
    std::string host;
    long pid = 0;
    // The process's own start (clock ticks since boot, from /proc), so that a
    // process id the system gave out again is not taken for the holder.
    long long processStart = 0;
    std::string started; // local time the lock was taken, "YYYY-MM-DD HH:MM:SS"
};

enum class LockOutcome {
    Taken,        // the lock is ours
    TakenOver,    // the lock is ours; a stale one (GetFound) was replaced
    HeldByOther,  // another editor holds it (GetFound); nothing changed
    NotAvailable, // no lock could be made (GetError); nothing changed
};

class CFileLock {
public:
    // The lock of the file `path` (links followed, so that two paths to one
    // database share one lock).
    explicit CFileLock(const std::string& path);
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    LockOutcome Acquire();
    // Removes the lock file when it is still ours.
    void Release();
    bool IsHeld() const { return m_held; }
    const std::string& GetLockPath() const { return m_lockPath; }
    // The other or stale holder the last Acquire met.
    const LockHolder& GetFound() const { return m_found; }
    const std::string& GetError() const { return m_error; }

private:
    bool IsOurs(const LockHolder& holder) const;

    std::string m_lockPath;
    LockHolder m_self;
    LockHolder m_found;
    std::string m_error;
    bool m_held = false;
};

// This process as a lock holder, and a holder's lock-file text and back.
LockHolder CurrentLockHolder();
std::string FormatLockHolder(const LockHolder& holder);
bool ParseLockHolder(const std::string& text, LockHolder& holder);
// The start of a process in clock ticks since boot; 0 when unknown.
long long ProcessStartTicks(long pid);

} // namespace platform
