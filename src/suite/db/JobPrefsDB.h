#pragma once
// CJobPrefsDB: the suite's job-preferences database ("JobPrefsDB.jpf"). The
// net-properties editor needs one thing from it: which nets are plane nets
// (power and ground planes, which cannot be ordered). File format:
// docs/suite-databases.md.
#include <string>
#include <unordered_set>
#include <vector>

class CJobPrefsDB {
public:
    static constexpr long kStatusOk = 0;
    static constexpr long kStatusNotPlaneNet = 1;
    static constexpr long kStatusFail = static_cast<long>(0x80004005L);
    static constexpr long kStatusMissing = static_cast<long>(0x80070002L); // no such file

    // Reads the file; 0, kStatusMissing, or kStatusFail for a file that cannot
    // be read or is not a job-preferences database (GetLastError() says why).
    long Load(const char* path, int reserved = 0);
    void Close();

    // 0 when `netName` is a plane net, kStatusNotPlaneNet otherwise.
    long FindPlaneNet(const char* netName) const;

    // Plane nets in file order.
    const std::vector<std::string>& GetPlaneNets() const { return m_planeNets; }
    // False when the net is a plane net already or the name cannot be stored.
    bool AddPlaneNet(const std::string& netName);

    long Save(const char* path = nullptr);
    std::string Serialize() const;

    bool IsLoaded() const { return m_loaded; }
    const std::string& GetLastError() const { return m_lastError; }

private:
    bool m_loaded = false;
    std::string m_path;
    std::string m_lastError;
    std::vector<std::string> m_planeNets;
    std::unordered_set<std::string> m_planeNetSet;
};
