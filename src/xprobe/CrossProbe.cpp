#include "xprobe/CrossProbe.h"

#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "xprobe/AliasCompare.h"
#include "xprobe/PoolMemory.h"
#include "xprobe/ReportHeader.h"
#include "xprobe/TableReader.h"

#include <algorithm>
#include <fstream>
#include <streambuf>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xprobe {
namespace {

struct AliasRecord {
    std::int32_t flatNetIndex;
    std::int32_t pathIndex;  // 0: no path
    std::int32_t sheetIndex; // 0: no sheet
    std::uint32_t group;     // set while the alias set is built
    char* name;
};

// One alias of the ordered set, with the start of its name's ordering key
// beside it so that most comparisons need not read the name.
struct AliasEntry {
    std::uint64_t prefix;
    const AliasRecord* record;
};

// The order of the names of one path and sheet.
int CompareNames(const AliasEntry& a, const AliasEntry& b) {
    if (a.prefix != b.prefix) {
        return a.prefix < b.prefix ? -1 : 1;
    }
    return CompareAliasNames(a.record->name, b.record->name);
}

// A function object rather than a function, so that sorting and searching
// compare prefixes inline.
struct NameLess {
    bool operator()(const AliasEntry& a, const AliasEntry& b) const {
        if (a.prefix != b.prefix) {
            return a.prefix < b.prefix;
        }
        return CompareAliasNames(a.record->name, b.record->name) < 0;
    }
};

std::uint64_t GroupKey(std::int32_t pathIndex, std::int32_t sheetIndex) {
    return std::uint64_t(std::uint32_t(pathIndex)) << 32 | std::uint32_t(sheetIndex);
}

// The aliases of one path and sheet: a range of the alias set.
struct AliasGroup {
    std::size_t first;
    std::size_t count;
};

struct Loaded {
    int state = kNothingLoaded;
    CRecordPool* pool = nullptr;
    DizTable* paths = nullptr;
    DizTable* sheets = nullptr;
    DizTable* flatNets = nullptr;
    DizTable* aliases = nullptr;
    std::unordered_map<std::string_view, std::int32_t> pathIndexes;
    std::unordered_map<std::string_view, std::int32_t> sheetIndexes;
    // The alias set: ordered by path index, sheet index and name, one entry
    // per alias; each path and sheet pair's range is found by its key.
    CMappedArray<AliasEntry> aliasSet;
    std::unordered_map<std::uint64_t, AliasGroup> aliasGroups;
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

// Orders the aliases of the table as the alias set does, keeping the first
// of equal aliases. Aliases are placed by path and sheet first (a counting
// sort over the few path and sheet pairs, which keeps table order), then the
// names of each pair are sorted stably.
void BuildAliasSet(const DizTable* aliases, std::int32_t highestSheet,
                   CMappedArray<AliasEntry>& set,
                   std::unordered_map<std::uint64_t, AliasGroup>& groups) {
    std::vector<std::uint64_t> keys; // by group number
    std::vector<std::size_t> counts;
    std::unordered_map<std::uint64_t, std::uint32_t> numberOf;
    // Most sheets lie on one path: the group last seen on each sheet answers
    // without the hash.
    struct Seen {
        std::int32_t pathIndex = -1;
        std::uint32_t group = 0;
    };
    std::vector<Seen> lastOnSheet(std::size_t(highestSheet) + 1);
    for (std::int32_t i = 1; i <= aliases->highestIndex; ++i) {
        auto* r = static_cast<AliasRecord*>(aliases->slots[i]);
        if (!r) {
            continue;
        }
        Seen& seen = lastOnSheet[std::size_t(r->sheetIndex)];
        if (seen.pathIndex != r->pathIndex) {
            std::uint64_t key = GroupKey(r->pathIndex, r->sheetIndex);
            auto [it, added] = numberOf.try_emplace(key, std::uint32_t(keys.size()));
            if (added) {
                keys.push_back(key);
                counts.push_back(0);
            }
            seen = {r->pathIndex, it->second};
        }
        r->group = seen.group;
        ++counts[seen.group];
    }
    std::vector<std::uint32_t> inOrder(keys.size());
    for (std::uint32_t g = 0; g < inOrder.size(); ++g) {
        inOrder[g] = g;
    }
    std::sort(inOrder.begin(), inOrder.end(),
              [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::size_t> firsts(keys.size()), next(keys.size());
    std::size_t total = 0;
    for (std::uint32_t g : inOrder) {
        firsts[g] = next[g] = total;
        total += counts[g];
    }

    set = CMappedArray<AliasEntry>(total);
    for (std::int32_t i = 1; i <= aliases->highestIndex; ++i) {
        if (const auto* r = static_cast<const AliasRecord*>(aliases->slots[i])) {
            set[next[r->group]++] = {AliasNamePrefix(r->name), r};
        }
    }
    // Sort each group and drop the later of equal names, closing up the set.
    groups.reserve(keys.size());
    std::size_t kept = 0;
    for (std::uint32_t g : inOrder) {
        auto begin = set.begin() + std::ptrdiff_t(firsts[g]);
        auto end = begin + std::ptrdiff_t(counts[g]);
        std::stable_sort(begin, end, NameLess{});
        end = std::unique(begin, end, [](const AliasEntry& a, const AliasEntry& b) {
            return CompareNames(a, b) == 0;
        });
        std::size_t count = std::size_t(end - begin);
        std::move(begin, end, set.begin() + std::ptrdiff_t(kept));
        groups.emplace(keys[g], AliasGroup{kept, count});
        kept += count;
    }
    set.Truncate(kept);
}

void BuildLookups() {
    Loaded& d = g_loaded;
    // The flat net names by index are TFlat_Nets' own slots.
    IndexNames(d.paths, d.pathIndexes);
    IndexNames(d.sheets, d.sheetIndexes);

    BuildAliasSet(d.aliases, d.sheets->highestIndex, d.aliasSet, d.aliasGroups);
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

namespace {

// Passes the report on up to kMaxReportBytes, then writes one last line
// saying so and drops the rest: a table that never ends must not fill the
// disk through its report.
class CCappedReportBuffer : public std::streambuf {
public:
    explicit CCappedReportBuffer(std::streambuf* target) : m_target(target) {}

protected:
    int_type overflow(int_type ch) override {
        if (traits_type::eq_int_type(ch, traits_type::eof())) {
            return traits_type::not_eof(ch);
        }
        const char c = traits_type::to_char_type(ch);
        xsputn(&c, 1);
        return ch;
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        if (m_full) {
            return count;
        }
        const auto room = static_cast<std::streamsize>(kMaxReportBytes - m_written);
        if (count <= room) {
            m_written += static_cast<std::size_t>(count);
            m_target->sputn(text, count);
            return count;
        }
        m_full = true;
        // End at the last whole line that fits, then the closing note.
        std::streamsize keep = room;
        while (keep > 0 && text[keep - 1] != '\n') {
            --keep;
        }
        m_target->sputn(text, keep);
        if (keep == 0 && m_written > 0) {
            m_target->sputc('\n');
        }
        const std::string note = "     The report stops here: it reached " +
                                 std::to_string(kMaxReportBytes) + " bytes.\n";
        m_target->sputn(note.data(), static_cast<std::streamsize>(note.size()));
        return count;
    }
    int sync() override { return m_target->pubsync(); }

private:
    std::streambuf* m_target;
    std::size_t m_written = 0;
    bool m_full = false;
};

} // namespace

int LoadDiz(const std::string& folder) {
    if (g_loaded.state == kLoaded || g_loaded.pool) {
        UnloadDiz();
    }
    std::string databasePath = folder + "generic.diz";
    g_loaded.pool = _m_open();

    std::ofstream reportFile(kReportFileName, std::ios::out | std::ios::trunc);
    CCappedReportBuffer capped(reportFile.rdbuf());
    std::ostream report(&capped);
    std::ostream* reportStream = reportFile.is_open() ? &report : nullptr;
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
            report.flush();
            reportFile.close();
        } else {
            reportFile.close();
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
    const char* name = aliasName ? aliasName : "";
    std::int32_t pathIndex = 0, sheetIndex = 0;
    if (!LookUp(d.pathIndexes, pathName, &pathIndex) ||
        !LookUp(d.sheetIndexes, sheetName, &sheetIndex)) {
        return kAliasNotFound;
    }
    auto group = d.aliasGroups.find(GroupKey(pathIndex, sheetIndex));
    if (group == d.aliasGroups.end()) {
        return kAliasNotFound;
    }
    AliasRecord wanted{0, pathIndex, sheetIndex, 0, const_cast<char*>(name)};
    AliasEntry key{AliasNamePrefix(name), &wanted};
    auto begin = d.aliasSet.begin() + std::ptrdiff_t(group->second.first);
    auto end = begin + std::ptrdiff_t(group->second.count);
    auto it = std::lower_bound(begin, end, key, NameLess{});
    if (it == end || CompareNames(*it, key) != 0) {
        return kAliasNotFound;
    }
    void* flat = nullptr;
    FindRow(d.flatNets, it->record->flatNetIndex, &flat);
    if (flatNetName) {
        *flatNetName = flat ? static_cast<const char*>(flat) : "";
    }
    return 0;
}

} // namespace xprobe
