#include "xprobe/CrossProbe.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "xprobe/AliasCompare.h"
#include "xprobe/ReportHeader.h"
#include "xprobe/TableReader.h"

#include <algorithm>
#include <fstream>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xprobe {
namespace {

struct AliasRecord {
    std::int32_t flatNetIndex;
    std::int32_t pathIndex;  // 0: no path
    std::int32_t sheetIndex; // 0: no sheet
    char* name;
};

AliasKey KeyOf(const AliasRecord* r) {
    return {r->pathIndex, r->sheetIndex, r->name};
}

struct AliasLess {
    bool operator()(const AliasRecord* a, const AliasRecord* b) const {
        return CompareAliases(KeyOf(a), KeyOf(b)) < 0;
    }
    bool operator()(const AliasRecord* a, const AliasKey& b) const {
        return CompareAliases(KeyOf(a), b) < 0;
    }
};

struct Loaded {
    int state = kNothingLoaded;
    CRecordPool* pool = nullptr;
    DizTable* paths = nullptr;
    DizTable* sheets = nullptr;
    DizTable* flatNets = nullptr;
    DizTable* aliases = nullptr;
    std::vector<const char*> flatNetNames; // by index
    std::unordered_map<std::string_view, std::int32_t> pathIndexes;
    std::unordered_map<std::string_view, std::int32_t> sheetIndexes;
    std::vector<const AliasRecord*> aliasSet; // ordered, one record per alias
};

Loaded g_loaded;

constexpr const char* kReportTitle = "DIZ Based Cross Probing";
constexpr const char* kClosingRemark =
    "\n     Failed to read net data from DIZ\n     Have you successfully ran the Packager?\n";

int ReadNameRow() {
    std::int32_t index = 0;
    void** slot = nullptr;
    char* name = nullptr;
    if (ReadIndex(&index, &slot) && slot && ReadString(&name)) {
        *slot = name;
    }
    return 1;
}

int ReadAliasRow() {
    std::int32_t index = 0;
    void** slot = nullptr;
    if (!ReadIndex(&index, &slot) || !slot) {
        return 1;
    }
    auto* record = static_cast<AliasRecord*>(_m_new_r_rec(g_loaded.pool, sizeof(AliasRecord)));
    if (!record) {
        return 1;
    }
    if (ReadRef(g_loaded.flatNets, &record->flatNetIndex) &&
        ReadOptionalRef(g_loaded.paths, &record->pathIndex) &&
        ReadOptionalRef(g_loaded.sheets, &record->sheetIndex) && ReadString(&record->name)) {
        *slot = record;
    } else {
        _m_old_rec(g_loaded.pool, record, sizeof(AliasRecord));
    }
    return 1;
}

void IndexNames(const DizTable* table, std::unordered_map<std::string_view, std::int32_t>& index) {
    index.reserve(std::size_t(table->highestIndex));
    for (std::int32_t i = 1; i <= table->highestIndex; ++i) {
        if (table->slots[i]) {
            index.emplace(static_cast<const char*>(table->slots[i]), i); // the first one wins
        }
    }
}

void BuildLookups() {
    Loaded& d = g_loaded;
    d.flatNetNames.assign(std::size_t(d.flatNets->highestIndex) + 1, nullptr);
    for (std::int32_t i = 1; i <= d.flatNets->highestIndex; ++i) {
        d.flatNetNames[std::size_t(i)] = static_cast<const char*>(d.flatNets->slots[i]);
    }
    IndexNames(d.paths, d.pathIndexes);
    IndexNames(d.sheets, d.sheetIndexes);

    d.aliasSet.reserve(std::size_t(d.aliases->highestIndex));
    for (std::int32_t i = 1; i <= d.aliases->highestIndex; ++i) {
        if (d.aliases->slots[i]) {
            d.aliasSet.push_back(static_cast<const AliasRecord*>(d.aliases->slots[i]));
        }
    }
    // As an ordered set filled in index order: of aliases that compare
    // equal the first one stays.
    std::stable_sort(d.aliasSet.begin(), d.aliasSet.end(), AliasLess{});
    auto same = [](const AliasRecord* a, const AliasRecord* b) {
        return CompareAliases(KeyOf(a), KeyOf(b)) == 0;
    };
    d.aliasSet.erase(std::unique(d.aliasSet.begin(), d.aliasSet.end(), same), d.aliasSet.end());
}

// The stem of the database folder's name: "generic" for "...\generic.diz".
std::string Stem(const std::string& path) {
    std::string name = platform::BaseName(path);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Joins as the folder does: with '/' when the folder ends in one, else '\'.
char JoinSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() == '/' ? '/' : '\\';
}

bool LookUp(const std::unordered_map<std::string_view, std::int32_t>& index, const char* name,
            std::int32_t* result) {
    std::string_view key = name ? name : "";
    auto it = index.find(key);
    if (it != index.end()) {
        *result = it->second;
        return true;
    }
    *result = 0;
    return key.empty();
}

} // namespace

void UnloadDiz() {
    _m_close(g_loaded.pool);
    g_loaded = Loaded{};
}

int CrossProbeState() {
    return g_loaded.state;
}

int LoadDiz(const std::string& folder) {
    if (g_loaded.state == kLoaded || g_loaded.pool) {
        UnloadDiz();
    }
    std::string databasePath = folder + "generic.diz";
    g_loaded.pool = _m_open();

    std::ofstream report(kReportFileName, std::ios::out | std::ios::trunc);
    std::ostream* reportStream = report.is_open() ? &report : nullptr;
    if (reportStream) {
        WriteReportHeader(report, kReportTitle, folder.c_str(), 80);
    }

    int errors = 0;
    std::string basePath = databasePath + JoinSeparator(folder) + Stem(databasePath);
    if (!TableReaderInit(g_loaded.pool, 256, basePath.c_str(), &errors, reportStream)) {
        ++errors;
    }
    Loaded& d = g_loaded;
    struct Step {
        const char* name;
        const char* extension;
        DizTable** table;
        int (*handler)();
    };
    const Step steps[] = {{"TPaths", "tpa", &d.paths, ReadNameRow},
                          {"TSheets", "tsh", &d.sheets, ReadNameRow},
                          {"TFlat_Nets", "tfn", &d.flatNets, ReadNameRow},
                          {"TAliases", "tna", &d.aliases, ReadAliasRow}};
    for (const Step& step : steps) {
        if (errors > 0) {
            break;
        }
        ReadTable(step.name, step.extension, step.table, step.handler);
    }
    bool ok = errors == 0 && d.paths && d.sheets && d.flatNets && d.aliases;

    if (reportStream) {
        if (!ok) {
            report << kClosingRemark;
            report.close();
        } else {
            report.close();
            platform::DeleteFile(kReportFileName);
        }
    }
    if (!ok) {
        UnloadDiz();
        return 1;
    }
    BuildLookups();
    d.state = kLoaded;
    return 0;
}

int InitforXProbe(const char* projectPath) {
    std::string_view path = projectPath ? projectPath : "";
    auto last = path.find_last_of("\\/");
    std::string folder;
    if (last != std::string_view::npos && last > 0) {
        folder = std::string(path.substr(0, last + 1));
    }
    int result = LoadDiz(folder);
    if (result != 0) {
        platform::MessageBox(kLoadFailedMessage, platform::MbButtons::OK);
    }
    return result;
}

void ExitXProbe() {}

int TranslateNet(const char* aliasName, const char* pathName, const char* sheetName,
                 std::string* flatNetName) {
    const Loaded& d = g_loaded;
    if (d.state != kLoaded) {
        return d.state;
    }
    AliasKey key{0, 0, aliasName ? aliasName : ""};
    if (!LookUp(d.pathIndexes, pathName, &key.pathIndex) ||
        !LookUp(d.sheetIndexes, sheetName, &key.sheetIndex)) {
        return kAliasNotFound;
    }
    auto it = std::lower_bound(d.aliasSet.begin(), d.aliasSet.end(), key, AliasLess{});
    if (it == d.aliasSet.end() || CompareAliases(KeyOf(*it), key) != 0) {
        return kAliasNotFound;
    }
    const char* flat = d.flatNetNames[std::size_t((*it)->flatNetIndex)];
    if (flatNetName) {
        *flatNetName = flat ? flat : "";
    }
    return 0;
}

} // namespace xprobe
