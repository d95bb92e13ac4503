// Lifecycle, nets and by-id operations of the net-properties database.
#include "components/db/ZuzOroriDB.h"

#include "components/db/ZuzOroriDBData.h"

#include <atomic>

namespace {
// One counter serves the whole process, so two database objects never hold the same number and a
// value kept from one cannot match another. The first number given out is 1.
std::uint64_t NextNamesGeneration() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
} // namespace

CZuzOroriDB::CZuzOroriDB() : m_namesGeneration(NextNamesGeneration()) {}
CZuzOroriDB::~CZuzOroriDB() = default;

// Closes first, so a failed load leaves the object closed with the reason in m_lastError. The file
// is read into a separate ZdbData that becomes m_data only once the read has succeeded.
long CZuzOroriDB::Load(const char* path, int readOnly) {
    Close();
    if (path == nullptr || *path == '\0') {
        m_lastError = "No database file was named.";
        return zdb::kFileNotFound;
    }
    auto data = std::make_unique<ZdbData>();
    // Taken before reading: a file replaced while it was read then counts as
    // changed, never the other way round.
    std::optional<platform::FileStamp> stamp = platform::GetFileStamp(path);
    if (long st = zdbfile::Read(path, *data, m_lastError); st != zdb::kOk) {
        return st;
    }
    m_diskStamp = stamp;
    data->path = path;
    data->readOnly = readOnly != 0;
    m_data = std::move(data);
    NamesChanged();
    m_lastError.clear();
    return zdb::kOk;
}

// A bad unit is refused before Close, so the open database survives that call. The new data has no
// path until the first Save names one.
long CZuzOroriDB::NewDatabase(int baseUnit) {
    if (baseUnit != 0 && baseUnit != 1) {
        return zdb::kInvalidArg;
    }
    Close();
    m_data = std::make_unique<ZdbData>();
    m_data->baseUnit = baseUnit;
    NamesChanged();
    return zdb::kOk;
}

long CZuzOroriDB::Save(const char* path) {
    if (!m_data) {
        m_lastError = "The database is not open.";
        return zdb::kUnexpected;
    }
    if (m_data->readOnly) {
        m_lastError = "The database was opened read-only and cannot be saved.";
        return zdb::kReadOnly;
    }
    // A null or empty path means the file the database came from.
    std::string target = path != nullptr && *path != '\0' ? std::string(path) : m_data->path;
    if (target.empty()) {
        m_lastError = "No database file was named.";
        return zdb::kInvalidArg;
    }
    if (platform::IsReadOnlyFile(target)) {
        m_lastError =
            "The file " + platform::NativePath(target) + " is read-only; it was not replaced.";
        return zdb::kReadOnly;
    }
    if (long st = zdbfile::Write(target, *m_data, m_lastError); st != zdb::kOk) {
        return st;
    }
    // A new database adopts the first file it is saved to. One loaded from A and saved to B keeps
    // A as its path, along with A's stamp, so IsChangedOnDisk goes on watching A.
    if (m_data->path.empty()) {
        m_data->path = target;
    }
    // Without a new stamp, our own write would look like a change made by someone else.
    if (target == m_data->path) {
        m_diskStamp = platform::GetFileStamp(target);
    }
    m_lastError.clear();
    return zdb::kOk;
}

void CZuzOroriDB::NamesChanged() {
    m_namesGeneration = NextNamesGeneration();
}

// Without a stamp from a load or save there is nothing to compare with, and the answer is false.
bool CZuzOroriDB::IsChangedOnDisk() const {
    if (!m_data || !m_diskStamp) {
        return false;
    }
    return platform::GetFileStamp(m_data->path) != m_diskStamp;
}

// Raising m_generation sets net handles filled earlier apart from those of the next data, since
// GetNetById copies the number into each. m_lastError stays as it was.
void CZuzOroriDB::Close() {
    m_data.reset();
    m_diskStamp.reset();
    ++m_generation;
    NamesChanged();
    m_netCursor = 0;
    m_pairCursor = 0;
    m_groupCursor = 0;
    m_sameRuleCursor = 0;
    m_adjacentRuleCursor = 0;
    m_variableCursor.clear();
    m_variableCursorStarted = false;
}

bool CZuzOroriDB::IsOpen() const {
    return m_data != nullptr;
}
bool CZuzOroriDB::IsReadOnly() const {
    return m_data && m_data->readOnly;
}
// The reference points into m_data while a database is open, so copy the path before a call that
// closes or reloads.
const std::string& CZuzOroriDB::GetPath() const {
    return m_data ? m_data->path : m_emptyPath;
}
const std::string& CZuzOroriDB::GetLastErrorText() const {
    return m_lastError;
}

long CZuzOroriDB::GetNetCount() const {
    return m_data ? static_cast<long>(m_data->nets.size()) : 0;
}

long CZuzOroriDB::GetZuzOroriDBBaseUnit(int& baseUnit) const {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    baseUnit = m_data->baseUnit;
    return zdb::kOk;
}

// ---- Nets

long CZuzOroriDB::GetNextNet(CZuzOroriDBNet& net, int first) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (first) {
        m_netCursor = 0;
    }
    if (static_cast<std::size_t>(m_netCursor) >= m_data->nets.size()) {
        return zdb::kNotFound;
    }
    // Ids start at 1 and the cursor holds the last one given out, so it steps first: 0 becomes id
    // 1. With three nets the fourth call stops above with the cursor still at 3, and so do later
    // ones until `first` is set.
    ++m_netCursor;
    return GetNetById(m_netCursor, net);
}

long CZuzOroriDB::GetNetByPCBNetName(const std::string& name, CZuzOroriDBNet& net) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    long id = m_data->IdOf(name);
    return id == 0 ? zdb::kNotFound : GetNetById(id, net);
}

// The handle receives this object's address, the generation and the id, not the net's values. On
// failure the caller's handle is left untouched.
long CZuzOroriDB::GetNetById(long netId, CZuzOroriDBNet& net) {
    if (!m_data || !m_data->Net(netId)) {
        return m_data ? zdb::kNotFound : zdb::kUnexpected;
    }
    net = CZuzOroriDBNet();
    net.m_pDB = this;
    net.m_generation = m_generation;
    net.m_id = netId;
    return zdb::kOk;
}

long CZuzOroriDB::NewNet(CZuzOroriDBNet& net, const std::string& name,
                         const std::string& className) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (name.empty() || m_data->idByName.count(name) != 0) {
        return zdb::kInvalidArg;
    }
    ZdbNet n;
    n.name = name;
    n.className = className;
    m_data->nets.push_back(std::move(n));
    // The id is the position after appending, so existing ids do not move: with two nets present,
    // the new one gets 3.
    long id = static_cast<long>(m_data->nets.size());
    m_data->idByName.emplace(name, id);
    NamesChanged();
    return GetNetById(id, net);
}

long CZuzOroriDB::RenameNet(long netId, const std::string& newName) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    ZdbNet* n = m_data->Net(netId);
    if (n == nullptr) {
        return zdb::kNotFound;
    }
    // Must come before the duplicate test, which would find the net's own name and refuse it.
    if (newName == n->name) {
        return zdb::kOk;
    }
    if (newName.empty() || m_data->idByName.count(newName) != 0) {
        return zdb::kInvalidArg;
    }
    // The old key has to go while n->name still holds it; the id stays the same under the new
    // name.
    m_data->idByName.erase(n->name);
    n = m_data->ChangingNet(netId);
    n->name = newName;
    m_data->idByName.emplace(newName, netId);
    NamesChanged();
    return zdb::kOk;
}

// A null net has two causes: kUnexpected means no database is open, kNotFound that the id is
// unknown. The output is then not written.
long CZuzOroriDB::GetNetClass(long netId, std::string& className) const {
    const ZdbNet* n = m_data ? m_data->Net(netId) : nullptr;
    if (n == nullptr) {
        return m_data ? zdb::kNotFound : zdb::kUnexpected;
    }
    className = n->className;
    return zdb::kOk;
}

// The stored count and its unit code go out as they are; nothing is converted here.
long CZuzOroriDB::GetNetMaxTraceLength(long netId, std::int32_t& count, int& designUnit) const {
    const ZdbNet* n = m_data ? m_data->Net(netId) : nullptr;
    if (n == nullptr) {
        return m_data ? zdb::kNotFound : zdb::kUnexpected;
    }
    count = n->maxLength;
    designUnit = n->maxLengthUnit;
    return zdb::kOk;
}

long CZuzOroriDB::GetNetMaxDelay(long netId, double& seconds, int& unitCode) const {
    const ZdbNet* n = m_data ? m_data->Net(netId) : nullptr;
    if (n == nullptr) {
        return m_data ? zdb::kNotFound : zdb::kUnexpected;
    }
    seconds = n->maxDelay;
    unitCode = n->maxDelayUnit;
    return zdb::kOk;
}
