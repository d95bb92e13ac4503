/*
 * Keeps the plane nets of a job in two containers filled together: a vector that holds file order
 * for writing, and a hash set that answers lookups and rejects duplicates. Load passes the text
 * through the shared suitedb reader and parser and adds each record with AddPlaneNet; Serialize
 * turns the vector back into the same format for Save. A failed Load leaves the database empty
 * with the reason in the last error.
 */
#include "suite/db/JobPrefsDB.h"

#include "suite/db/TextDbFile.h"

namespace {

constexpr const char* kKind = "jobprefsdb";
constexpr int kVersion = 1;

} // namespace

long CJobPrefsDB::Load(const char* path, int) {
    Close();
    const std::string file = path ? path : "";
    std::string text;
    switch (suitedb::ReadTextFile(file, text, m_lastError)) {
    case suitedb::ReadResult::Ok:
        break;
    case suitedb::ReadResult::Missing:
        return kStatusMissing;
    case suitedb::ReadResult::Unreadable:
        return kStatusFail;
    }
    // Takes the message by value, so passing m_lastError itself is fine. Records added before the
    // bad one are dropped by Close.
    auto fail = [&](std::string message) {
        Close();
        m_lastError = std::move(message);
        return kStatusFail;
    };
    suitedb::TextDbContents contents;
    if (!suitedb::ParseTextDb(text, kKind, kVersion, file, contents, m_lastError)) {
        return fail(m_lastError);
    }
    for (const auto& record : contents.records) {
        const std::string where = file + ":" + std::to_string(record.line) + ": ";
        if (record.keyword != "plane") {
            return fail(where + "unknown record \"" + record.keyword + "\"");
        }
        if (!AddPlaneNet(record.value)) {
            return fail(where + "plane net \"" + record.value + "\" appears twice");
        }
    }
    // Set only after the whole file is accepted, so a null path in Save can't refer to a file that
    // failed to load.
    m_path = file;
    m_loaded = true;
    return kStatusOk;
}

// Leaves m_lastError alone, so the reason for a failure outlives the reset.
void CJobPrefsDB::Close() {
    m_loaded = false;
    m_path.clear();
    m_planeNets.clear();
    m_planeNetSet.clear();
}

long CJobPrefsDB::FindPlaneNet(const char* netName) const {
    if (!netName) {
        return kStatusNotPlaneNet;
    }
    return m_planeNetSet.count(netName) ? kStatusOk : kStatusNotPlaneNet;
}

bool CJobPrefsDB::AddPlaneNet(const std::string& netName) {
    // The name is checked before the insert, so a refused name enters neither container.
    if (!suitedb::IsStorableName(netName) || !m_planeNetSet.insert(netName).second) {
        return false;
    }
    m_planeNets.push_back(netName);
    return true;
}

std::string CJobPrefsDB::Serialize() const {
    std::string text = suitedb::TextDbHeader(kKind, kVersion, "Job preferences: plane nets.");
    for (const auto& net : m_planeNets) {
        text += "plane " + net + "\n";
    }
    return text;
}

long CJobPrefsDB::Save(const char* path) {
    return suitedb::SaveTextDb(path, m_path, Serialize(), "the job-preferences database",
                               m_lastError)
               ? kStatusOk
               : kStatusFail;
}
