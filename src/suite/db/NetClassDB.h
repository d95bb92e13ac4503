#pragma once
// CNetClassDB: the suite's net-class database ("NetClassDB.ncl"). Net classes
// are grouped in schemes; the "(Master)" scheme holds every class the design
// knows. File format: docs/suite-databases.md.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CNetClass {
public:
    explicit CNetClass(std::string baseName) : m_baseName(std::move(baseName)) {}
    const std::string& GetBaseName() const { return m_baseName; }

private:
    std::string m_baseName;
};

class CNetClassScheme {
public:
    explicit CNetClassScheme(std::string staticName) : m_staticName(std::move(staticName)) {}
    const std::string& GetStaticName() const { return m_staticName; }

    // The classes in the scheme's order.
    int GetNetClassCount() const { return static_cast<int>(m_classes.size()); }
    const CNetClass* GetNetClass(int index) const;
    const CNetClass* FindNetClass(const std::string& baseName) const;

    // False when the scheme has the class already.
    bool AddNetClass(const std::string& baseName);

private:
    std::string m_staticName;
    std::vector<CNetClass> m_classes;
    std::unordered_map<std::string, size_t> m_byName;
};

class CNetClassDB {
public:
    static constexpr const char* kMasterScheme = "(Master)";
    static constexpr long kStatusOk = 0;
    static constexpr long kStatusFail = static_cast<long>(0x80004005L);
    static constexpr long kStatusExists = static_cast<long>(0x80070057L);

    // Error codes of Load, shown to the user by the start-up.
    static constexpr long kErrorNone = 0;
    static constexpr long kErrorMissing = 2;    // "No NetClassDB."
    static constexpr long kErrorUnreadable = 3; // "Failed to Load the NetClassDB."

    // Reads the file at `path`. Returns 0, or kStatusFail with `errorCode` set
    // (2 for a missing file, 3 for one that cannot be read or is not a
    // net-class database); on failure the database is left empty.
    long Load(long& errorCode, const char* path, int reserved1 = 0, int reserved2 = 0);

    CNetClassScheme* FindSchemeByStaticName(const char* staticName);
    const CNetClassScheme* FindSchemeByStaticName(const char* staticName) const;

    // Schemes in file order.
    int GetSchemeCount() const { return static_cast<int>(m_schemes.size()); }
    const CNetClassScheme* GetScheme(int index) const;

    // Adds a scheme; null when one of that name exists or the name cannot be stored.
    CNetClassScheme* NewScheme(const std::string& staticName);

    // Adds `baseName` to the "(Master)" scheme (created when missing): 0 when
    // added, kStatusExists when the class is there already, kStatusFail for a
    // name that cannot be stored (empty or holding a line break).
    long NewNetClass(const char* baseName);
    // The same for any scheme.
    long NewNetClass(CNetClassScheme& scheme, const std::string& baseName);

    // Writes the database to `path`, or to the file it was loaded from when
    // null, atomically. 0 or kStatusFail with GetLastError() set.
    long Save(const char* path = nullptr);
    std::string Serialize() const;

    void Close();
    const std::string& GetLastError() const { return m_lastError; }
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
    std::string m_lastError;
    std::vector<std::unique_ptr<CNetClassScheme>> m_schemes;
    std::unordered_map<std::string, CNetClassScheme*> m_byName;
};
