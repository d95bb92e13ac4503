#pragma once
// CLogicDbLink: a link to the layout's logic database, which is opened at
// most once per process and shared by reference count. A link attaches to
// the shared database when one is open, or opens it; the last link released
// closes and frees it.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class CLogicDB;

namespace app {

class CLogicDbLink {
public:
    // Attaches when a shared logic database is open already.
    CLogicDbLink();
    // Releases the link.
    ~CLogicDbLink();
    CLogicDbLink(const CLogicDbLink&) = delete;
    CLogicDbLink& operator=(const CLogicDbLink&) = delete;

    // Releases the link, then opens the shared logic database at `path` (the
    // layout's "Work\Layout_Temp\LogicDB.lgc" when null) unless it is open
    // already, and attaches. 1 on success, 0 when the file could not be
    // opened (nothing is shared then).
    int Open(std::ostream* log, const char* path, int flag);
    // The sorted names of every reference designator; 0 when no logic
    // database is open.
    int GetRefDesNames(std::vector<std::string>& names);
    // Detaches. 1 when this was the last link and the database was closed.
    int Release();

    bool IsAttached() const { return m_attached; }
    CLogicDB* GetLogicDB() const { return m_pLogicDb; }

    // The shared database (null when none is open) and its link count.
    static CLogicDB* Shared();
    static int ReferenceCount();

private:
    bool AttachOnDemand();

    bool m_attached = false;
    CLogicDB* m_pLogicDb = nullptr;
};

// The link of the dialog open now (the start-up makes a new one for each).
std::unique_ptr<CLogicDbLink>& HostLogicDbLink();

} // namespace app
