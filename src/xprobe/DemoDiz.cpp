/*
 * Builds four tab-separated tables in memory and writes them out once the net names have passed
 * their check. One pass over the nets fills the net table, the alias table and the caller's alias
 * list together. Rows are numbered from 1, one more than the array positions, and an alias row
 * points to its net, path and sheet by these numbers.
 */
#include "xprobe/DemoDiz.h"

#include "xprobe/AliasCompare.h"

#include <filesystem>
#include <set>
#include <system_error>

namespace xprobe {
namespace {

struct Sheet {
    const char* name;
    int pathIndex;
    const char* prefix; // hierarchy prefix in the selection text
    const char* page;
};

// The order matters: pathIndex in kSheets is a position here plus one.
constexpr const char* kPaths[] = {"top", "cpu", "mem"};
// Sheet index i + 1; SheetName turns "\top" on page 01 into "top(01)".
constexpr Sheet kSheets[] = {{"top(01)", 1, "\\top", "1"},
                             {"top(02)", 1, "\\top", "2"},
                             {"cpu(01)", 2, "\\top\\cpu", "1"},
                             {"mem(01)", 3, "\\top\\mem", "1"}};

// The loader's own name order, so CLK and clk, or A[0] and A(0), count as one name. The loader
// keeps just the first of equal aliases on a sheet, so a plain string order would let through
// aliases that it drops.
struct FoldedLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return CompareAliasNames(a.c_str(), b.c_str()) < 0;
    }
};

// Unsigned, so that bytes from 0x80 up are not taken for negative values and thus for blanks.
bool IsBlank(unsigned char c) {
    return c <= 0x20 || c == 0x7f;
}

// Returns the problem as text, or an empty string for a usable name. The empty case is tested
// first because front() and back() need a character.
std::string CheckName(const std::string& name) {
    if (name.empty() || name.size() > 200) {
        return "net name \"" + name + "\" is empty or longer than 200 characters";
    }
    if (name.find_first_of("\t\n\r") != std::string::npos || IsBlank(name.front()) ||
        IsBlank(name.back())) {
        return "net name \"" + name + "\" holds a tab, a line feed or outer blanks";
    }
    return {};
}

// A name the selection text carries unchanged.
bool Selectable(const std::string& name) {
    return name.find_first_of("\\()[],=") == std::string::npos;
}

// An alias for net `number` not yet used on the sheet.
std::string AliasFor(const std::string& net, std::size_t number,
                     std::set<std::string, FoldedLess>& used) {
    std::string alias = Selectable(net) ? net : "N" + std::to_string(number);
    // If net 3 needs a substitute and N3 is taken on this sheet, it tries N3_2, then N3_3.
    for (int k = 2; used.count(alias); ++k) {
        alias = "N" + std::to_string(number) + "_" + std::to_string(k);
    }
    used.insert(alias);
    return alias;
}

} // namespace

platform::FileStatus WriteDemoDiz(const std::string& folder,
                                  const std::vector<std::string>& flatNets,
                                  std::vector<DemoAlias>* aliases) {
    for (const std::string& net : flatNets) {
        if (std::string problem = CheckName(net); !problem.empty()) {
            return platform::FileStatus::Fail(problem);
        }
    }
    std::string tpa = "Index\tPath_Name\n";
    for (std::size_t i = 0; i < std::size(kPaths); ++i) {
        tpa += std::to_string(i + 1) + "\t" + kPaths[i] + "\n";
    }
    std::string tsh = "Index\tSheet_Name\n";
    for (std::size_t i = 0; i < std::size(kSheets); ++i) {
        tsh += std::to_string(i + 1) + "\t" + kSheets[i].name + "\n";
    }
    std::string tfn = "Index\tFlat_Net_Name\n";
    std::string tna = "Index\tFlat_Net_Index\tPath_Index\tSheet_Index\tAlias_Name\n";
    // One set per sheet, so a net can keep the same alias on two sheets.
    std::set<std::string, FoldedLess> used[std::size(kSheets)];
    std::size_t aliasIndex = 0;
    // Takes zero-based positions. Net 0, "CLK", on sheet 2 gives path 2, sheet 3 in the table and
    // "net=\top\cpu\CLK(page=1)" in the list.
    auto addAlias = [&](std::size_t net, std::size_t sheet) {
        const Sheet& s = kSheets[sheet];
        std::string alias = AliasFor(flatNets[net], net + 1, used[sheet]);
        tna += std::to_string(++aliasIndex) + "\t" + std::to_string(net + 1) + "\t" +
               std::to_string(s.pathIndex) + "\t" + std::to_string(sheet + 1) + "\t" + alias + "\n";
        if (aliases) {
            aliases->push_back({flatNets[net], std::string("net=") + s.prefix + "\\" + alias +
                                                   "(page=" + s.page + ")"});
        }
    };
    for (std::size_t i = 0; i < flatNets.size(); ++i) {
        tfn += std::to_string(i + 1) + "\t" + flatNets[i] + "\n";
        addAlias(i, i % 2);
        // Remainder 0 adds an alias on cpu (position 2), 1 on mem (position 3), and 2 adds none.
        if (i % 3 != 2) {
            addAlias(i, 2 + i % 3);
        }
    }

    std::string base = platform::NativePath(folder);
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    base += "generic.diz";
    std::error_code ec;
    // A folder that already exists is no error, and the error code keeps failures from being
    // thrown.
    std::filesystem::create_directories(base, ec);
    if (ec) {
        return platform::FileStatus::Fail("cannot create \"" + base + "\": " + ec.message());
    }
    const std::pair<const char*, const std::string*> files[] = {
        {"tpa", &tpa}, {"tsh", &tsh}, {"tfn", &tfn}, {"tna", &tna}};
    // The first failed write ends the loop; files written before it stay.
    for (const auto& [extension, contents] : files) {
        auto status = platform::WriteFileAtomic(base + "/generic." + extension, *contents);
        if (!status) {
            return status;
        }
    }
    return {};
}

} // namespace xprobe
