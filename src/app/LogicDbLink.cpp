/*
 * Keeps one CLogicDB for the process and counts the links attached to it. Open creates the
 * database, and the Release that brings the count to zero closes and frees it. A link made before
 * the database is open stays detached, with a null GetLogicDB(), until Open or GetRefDesNames
 * attaches it.
 */
#include "app/LogicDbLink.h"

#include "suite/db/LogicDB.h"

namespace app {
namespace {

struct SharedLogicDb {
    std::unique_ptr<CLogicDB> db;
    int count = 0;
};

// Never destroyed: links held in other static objects may still release
// theirs while the process exits.
SharedLogicDb& Shared_() {
    static SharedLogicDb* shared = new SharedLogicDb;
    return *shared;
}

} // namespace

CLogicDB* CLogicDbLink::Shared() {
    return Shared_().db.get();
}

int CLogicDbLink::ReferenceCount() {
    return Shared_().count;
}

CLogicDbLink::CLogicDbLink() {
    AttachOnDemand();
}

CLogicDbLink::~CLogicDbLink() {
    Release();
}

bool CLogicDbLink::AttachOnDemand() {
    // Returning early keeps a link from being counted twice.
    if (m_attached) {
        return true;
    }
    SharedLogicDb& shared = Shared_();
    if (!shared.db) {
        return false;
    }
    ++shared.count;
    m_pLogicDb = shared.db.get();
    m_attached = true;
    return true;
}

int CLogicDbLink::Open(std::ostream* log, const char* path, int flag) {
    // If this was the last link, the database closes here and is reopened at the new path; if
    // others still hold it, it stays open and the path is not used.
    Release();
    SharedLogicDb& shared = Shared_();
    if (!shared.db) {
        auto db = std::make_unique<CLogicDB>();
        if (db->Open(path ? path : CLogicDB::kDefaultPath, log, 1, flag) != CLogicDB::kStatusOk) {
            shared.count = 0;
            return 0;
        }
        shared.db = std::move(db);
        shared.count = 0;
    }
    return AttachOnDemand() ? 1 : 0;
}

int CLogicDbLink::GetRefDesNames(std::vector<std::string>& names) {
    if (!AttachOnDemand()) {
        return 0;
    }
    names = m_pLogicDb->GetRefDesNames();
    return 1;
}

int CLogicDbLink::Release() {
    if (!m_attached) {
        return 0;
    }
    m_attached = false;
    m_pLogicDb = nullptr;
    SharedLogicDb& shared = Shared_();
    // With two links the first release leaves 1 and returns 0; the second reaches 0 and closes.
    if (--shared.count > 0) {
        return 0;
    }
    shared.count = 0;
    if (shared.db) {
        shared.db->CloseRefDesTree();
        shared.db->Close();
        shared.db.reset();
    }
    return 1;
}

std::unique_ptr<CLogicDbLink>& HostLogicDbLink() {
    static std::unique_ptr<CLogicDbLink> link;
    return link;
}

} // namespace app
