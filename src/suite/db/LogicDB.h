#pragma once
// CLogicDB: the layout's logic database ("Work\Layout_Temp\LogicDB.lgc"). The
// net-properties editor reads only its reference designators, through a
// sorted reference-designator tree built on first request. File format:
// docs/suite-databases.md.
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

class CLogicDB {
public:
    static constexpr const char* kDefaultPath = "Work\\Layout_Temp\\LogicDB.lgc";
    static constexpr long kStatusOk = 0;
    static constexpr long kStatusFail = static_cast<long>(0x80004005L);
    static constexpr long kStatusMissing = static_cast<long>(0x80070002L);

    CLogicDB();
    ~CLogicDB();
    CLogicDB(const CLogicDB&) = delete;
    CLogicDB& operator=(const CLogicDB&) = delete;

    // Opens the file at `path` (kDefaultPath, relative to the current folder,
    // when null). Problems are also written to `log` when given. `mode` and
    // `flag` are accepted for the suite's callers and change nothing here.
    long Open(const char* path, std::ostream* log = nullptr, int mode = 1, int flag = 0);
    void Close();
    bool IsOpen() const { return m_open; }

    // The reference-designator tree: built on the first call, kept until
    // CloseRefDesTree or Close. Names sort numerically and case-insensitively
    // ("R2" before "R10").
    void BuildRefDesTree();
    bool IsRefDesTreeBuilt() const { return m_tree != nullptr; }
    void CloseRefDesTree();
    // The sorted names of all reference designators (builds the tree).
    std::vector<std::string> GetRefDesNames();

    // Reference designators in file order.
    const std::vector<std::string>& GetRefDes() const { return m_refDes; }
    // False when the designator exists already or the name cannot be stored.
    bool AddRefDes(const std::string& name);

    long Save(const char* path = nullptr);
    std::string Serialize() const;
    const std::string& GetLastError() const { return m_lastError; }

private:
    struct NumNoCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using RefDesTree = std::set<std::string, NumNoCaseLess>;

    bool m_open = false;
    std::string m_path;
    std::string m_lastError;
    std::vector<std::string> m_refDes;
    std::unordered_set<std::string> m_refDesSet;
    std::unique_ptr<RefDesTree> m_tree;
};
