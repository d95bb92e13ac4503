/*
 * Holds reference designators in file order in a vector, with a hash set beside it to reject exact
 * duplicates and an optional sorted tree for ordered output. Open fills the first two from a text
 * database; the tree is built when first requested and is then kept in step by AddRefDes. Close
 * drops all three. Serialize writes from the vector, so sorting never changes the order in the
 * file.
 */
#include "suite/db/LogicDB.h"

#include "suite/db/TextDbFile.h"
#include "suite/stringex/StringEx.h"

#include <ostream>

namespace {

constexpr const char* kKind = "logicdb";
constexpr int kVersion = 1;

} // namespace

CLogicDB::CLogicDB() = default;
CLogicDB::~CLogicDB() = default;

// The set treats two names as the same when neither sorts before the other, so a plain case-blind
// comparison would lose one of "R1" and "r1". The fallback compares bytes and puts "R1" first, as
// 'R' is 82 and 'r' is 114.
bool CLogicDB::NumNoCaseLess::operator()(const std::string& a, const std::string& b) const {
    int order = CStringEx::CompareNumNoCase(a.c_str(), b.c_str());
    // Names equal but for case (or leading zeros) still need a fixed order.
    return order != 0 ? order < 0 : a < b;
}

// Closes the current database first, so a failed open does not bring back the earlier contents.
long CLogicDB::Open(const char* path, std::ostream* log, int, int) {
    Close();
    const std::string file = path ? path : kDefaultPath;
    // The one exit for failures: it empties the database, keeps the message and copies it to the
    // log. The by-value message lets callers pass m_lastError.
    auto fail = [&](long status, std::string message) {
        Close();
        m_lastError = std::move(message);
        if (log) {
            *log << m_lastError << '\n';
        }
        return status;
    };
    std::string text;
    switch (suitedb::ReadTextFile(file, text, m_lastError)) {
    case suitedb::ReadResult::Ok:
        break;
    case suitedb::ReadResult::Missing:
        return fail(kStatusMissing, m_lastError);
    case suitedb::ReadResult::Unreadable:
        return fail(kStatusFail, m_lastError);
    }
    suitedb::TextDbContents contents;
    if (!suitedb::ParseTextDb(text, kKind, kVersion, file, contents, m_lastError)) {
        return fail(kStatusFail, m_lastError);
    }
    for (const auto& record : contents.records) {
        const std::string where = file + ":" + std::to_string(record.line) + ": ";
        if (record.keyword != "refdes") {
            return fail(kStatusFail, where + "unknown record \"" + record.keyword + "\"");
        }
        if (!AddRefDes(record.value)) {
            return fail(kStatusFail,
                        where + "reference designator \"" + record.value + "\" appears twice");
        }
    }
    m_path = file;
    m_open = true;
    return kStatusOk;
}

void CLogicDB::Close() {
    CloseRefDesTree();
    m_open = false;
    m_path.clear();
    m_refDes.clear();
    m_refDesSet.clear();
}

void CLogicDB::BuildRefDesTree() {
    if (m_tree) {
        return;
    }
    // Built from the vector in one go; while the tree exists this method returns early, so it
    // relies on AddRefDes for later names.
    m_tree = std::make_unique<RefDesTree>(m_refDes.begin(), m_refDes.end());
}

void CLogicDB::CloseRefDesTree() {
    m_tree.reset();
}

std::vector<std::string> CLogicDB::GetRefDesNames() {
    BuildRefDesTree();
    return std::vector<std::string>(m_tree->begin(), m_tree->end());
}

bool CLogicDB::AddRefDes(const std::string& name) {
    if (!suitedb::IsStorableName(name) || !m_refDesSet.insert(name).second) {
        return false;
    }
    m_refDes.push_back(name);
    // Without this insert a tree built earlier would miss the new name until it was closed and
    // rebuilt.
    if (m_tree) {
        m_tree->insert(name);
    }
    return true;
}

std::string CLogicDB::Serialize() const {
    std::string text =
        suitedb::TextDbHeader(kKind, kVersion, "Logic database: reference designators.");
    for (const auto& name : m_refDes) {
        text += "refdes " + name + "\n";
    }
    return text;
}

// Does not change m_path: after saving to another file, a null path still means the file that was
// opened.
long CLogicDB::Save(const char* path) {
    return suitedb::SaveTextDb(path, m_path, Serialize(), "the logic database", m_lastError)
               ? kStatusOk
               : kStatusFail;
}
