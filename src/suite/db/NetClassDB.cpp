/*
 * Stores net classes grouped in named schemes and converts them to and from a text database. In
 * the file a scheme record opens a group and the class records after it belong to that group, so
 * both Load and Serialize depend on record order. The database owns its schemes and finds them by
 * name through a map of raw pointers, while each scheme finds its classes through a map of
 * positions. Both levels refuse duplicate names, but the same class may appear in several schemes.
 */
#include "suite/db/NetClassDB.h"

#include "suite/db/TextDbFile.h"

namespace {

constexpr const char* kKind = "netclassdb";
constexpr int kVersion = 1;

} // namespace

// The pointer leads into the scheme's vector, so a later AddNetClass can invalidate it when the
// vector grows. Fetch it again after adding.
const CNetClass* CNetClassScheme::GetNetClass(int index) const {
    if (index < 0 || index >= GetNetClassCount()) {
        return nullptr;
    }
    return &m_classes[static_cast<size_t>(index)];
}

const CNetClass* CNetClassScheme::FindNetClass(const std::string& baseName) const {
    auto it = m_byName.find(baseName);
    return it == m_byName.end() ? nullptr : &m_classes[it->second];
}

bool CNetClassScheme::AddNetClass(const std::string& baseName) {
    // The map stores the position the class is about to take, which is the current size: the third
    // class gets index 2. Positions stay right when the vector reallocates, and the map refuses a
    // duplicate before the vector is touched.
    if (!m_byName.emplace(baseName, m_classes.size()).second) {
        return false;
    }
    m_classes.emplace_back(baseName);
    return true;
}

// Closes before reading, so the early returns for an unreadable or missing file already leave an
// empty database. Later failures go through the lambda, which discards what was added so far.
long CNetClassDB::Load(long& errorCode, const char* path, int, int) {
    Close();
    errorCode = kErrorNone;
    const std::string file = path ? path : "";
    std::string text;
    switch (suitedb::ReadTextFile(file, text, m_lastError)) {
    case suitedb::ReadResult::Ok:
        break;
    case suitedb::ReadResult::Missing:
        errorCode = kErrorMissing;
        return kStatusFail;
    case suitedb::ReadResult::Unreadable:
        errorCode = kErrorUnreadable;
        return kStatusFail;
    }
    suitedb::TextDbContents contents;
    auto fail = [&](std::string message) {
        Close();
        m_lastError = std::move(message);
        errorCode = kErrorUnreadable;
        return kStatusFail;
    };
    if (!suitedb::ParseTextDb(text, kKind, kVersion, file, contents, m_lastError)) {
        return fail(m_lastError);
    }
    // The scheme that receives class records, null until the first scheme record. It stays valid
    // while more schemes are added, because each one is allocated separately.
    CNetClassScheme* current = nullptr;
    for (const auto& record : contents.records) {
        const std::string where = file + ":" + std::to_string(record.line) + ": ";
        if (record.keyword == "scheme") {
            current = NewScheme(record.value);
            if (!current) {
                return fail(where + "scheme \"" + record.value + "\" appears twice");
            }
        } else if (record.keyword == "class") {
            if (!current) {
                return fail(where + "class \"" + record.value + "\" before any scheme");
            }
            if (!current->AddNetClass(record.value)) {
                return fail(where + "class \"" + record.value + "\" appears twice in scheme \"" +
                            current->GetStaticName() + "\"");
            }
        } else {
            return fail(where + "unknown record \"" + record.keyword + "\"");
        }
    }
    m_path = file;
    return kStatusOk;
}

CNetClassScheme* CNetClassDB::FindSchemeByStaticName(const char* staticName) {
    if (!staticName) {
        return nullptr;
    }
    auto it = m_byName.find(staticName);
    return it == m_byName.end() ? nullptr : it->second;
}

const CNetClassScheme* CNetClassDB::FindSchemeByStaticName(const char* staticName) const {
    // Casting away const is harmless here because the other overload only looks up and changes
    // nothing.
    return const_cast<CNetClassDB*>(this)->FindSchemeByStaticName(staticName);
}

const CNetClassScheme* CNetClassDB::GetScheme(int index) const {
    if (index < 0 || index >= GetSchemeCount()) {
        return nullptr;
    }
    return m_schemes[static_cast<size_t>(index)].get();
}

// The vector owns the scheme and the map keeps a plain pointer to it. Returned pointers remain
// good as further schemes are added, until Close destroys them.
CNetClassScheme* CNetClassDB::NewScheme(const std::string& staticName) {
    if (!suitedb::IsStorableName(staticName) || m_byName.count(staticName)) {
        return nullptr;
    }
    m_schemes.push_back(std::make_unique<CNetClassScheme>(staticName));
    CNetClassScheme* scheme = m_schemes.back().get();
    m_byName.emplace(staticName, scheme);
    return scheme;
}

long CNetClassDB::NewNetClass(const char* baseName) {
    const std::string name = baseName ? baseName : "";
    // Checked before the master scheme is looked up, so a refused name does not leave a new, empty
    // "(Master)" behind.
    if (!suitedb::IsStorableName(name)) {
        return kStatusFail;
    }
    CNetClassScheme* master = FindSchemeByStaticName(kMasterScheme);
    if (!master) {
        // Can't return null here: the name is storable and the lookup has just shown that it is
        // not taken.
        master = NewScheme(kMasterScheme);
    }
    return NewNetClass(*master, name);
}

long CNetClassDB::NewNetClass(CNetClassScheme& scheme, const std::string& baseName) {
    if (!suitedb::IsStorableName(baseName)) {
        return kStatusFail;
    }
    return scheme.AddNetClass(baseName) ? kStatusOk : kStatusExists;
}

// Writes each scheme line ahead of its classes, for example "scheme (Master)" followed by "class
// CLK". Load refuses a class that comes before any scheme.
std::string CNetClassDB::Serialize() const {
    std::string text = suitedb::TextDbHeader(kKind, kVersion, "Net classes by scheme, in order.");
    for (const auto& scheme : m_schemes) {
        text += "scheme " + scheme->GetStaticName() + "\n";
        for (int i = 0; i < scheme->GetNetClassCount(); ++i) {
            text += "class " + scheme->GetNetClass(i)->GetBaseName() + "\n";
        }
    }
    return text;
}

long CNetClassDB::Save(const char* path) {
    return suitedb::SaveTextDb(path, m_path, Serialize(), "the net-class database", m_lastError)
               ? kStatusOk
               : kStatusFail;
}

// Ends every scheme and class pointer handed out earlier. The last error is kept, so Load can
// still report why it failed.
void CNetClassDB::Close() {
    m_path.clear();
    m_schemes.clear();
    m_byName.clear();
}
