// The layers of docs/ARCHITECTURE.md, kept as written: every #include in src/,
// frontends/, tools/ and include/ must follow the dependencies its folder
// declares below, directly or through the folders it depends on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// One part of the stack: its folders (relative to the source tree; a file
// belongs to the longest folder that holds it) and the parts it may use.
// Folders of one library that use each other (the dialog and its pages) are
// one part. The edges follow the DEPS of the folders' CMakeLists.txt; the Qt
// front end and the tool link everything but may use only what is listed.
struct LayerPart {
    std::string name;
    std::vector<std::string> folders;
    std::vector<std::string> uses;
};

const std::vector<LayerPart> kParts = {
    {"platform", {"src/platform"}, {}},
    {"units", {"src/units"}, {"platform"}},
    {"stringex", {"src/suite/stringex"}, {"units"}},
    {"dialoglib", {"src/suite/dialoglib"}, {"stringex"}},
    {"suitedb", {"src/suite/db"}, {"stringex"}},
    {"netdb", {"src/components/db"}, {"units", "formula"}},
    {"grid", {"src/components/grid"}, {"dialoglib"}},
    {"project", {"src/project"}, {"platform"}},
    {"xprobe", {"src/xprobe"}, {"platform"}},
    {"interchange", {"src/interchange"}, {"netdb", "suitedb", "xprobe"}},
    {"app", {"src/app"}, {"netdb", "suitedb", "dialoglib"}},
    {"dialog", {"src/dialog", "src/pages"}, {"app", "grid", "project"}},
    {"startup", {"src/app/startup"}, {"dialog", "xprobe"}},
    {"hostheader", {"include/zuzorori"}, {}},
    {"formula", {"src/suite/formula"}, {"hostheader"}},
    {"hostapi", {"src/app/export"}, {"startup", "hostheader"}},
    {"headless", {"frontends/headless"}, {"grid"}},
    {"script", {"frontends/script"}, {"headless", "hostapi", "interchange"}},
    {"qt", {"frontends/qt"}, {"headless", "hostapi"}},
    {"tool", {"tools/netprops"}, {"qt", "script"}},
};

const char* const kScannedFolders[] = {"src", "frontends", "tools", "include"};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class CLayerCheck {
public:
    CLayerCheck(const fs::path& root, const std::vector<LayerPart>& parts) : m_root(root) {
        for (const auto& part : parts) {
            for (const auto& folder : part.folders) {
                m_partOfFolder[folder] = part.name;
            }
            m_uses[part.name] = std::set<std::string>(part.uses.begin(), part.uses.end());
        }
        // A part may use what the parts it uses may use.
        for (bool grew = true; grew;) {
            grew = false;
            for (auto& [name, uses] : m_uses) {
                for (const auto& used : std::set<std::string>(uses)) {
                    for (const auto& further : m_uses[used]) {
                        grew |= further != name && uses.insert(further).second;
                    }
                }
            }
        }
    }

    // One line per include that its folder's dependencies do not allow, and
    // per file in a folder that declares none.
    std::vector<std::string> Problems(const std::vector<std::string>& scanned) const {
        static const std::regex include(R"(^[ \t]*#[ \t]*include[ \t]*[<"]([^">]+)[">])",
                                        std::regex::multiline);
        std::vector<std::string> problems;
        for (const auto& top : scanned) {
            if (!fs::is_directory(m_root / top)) {
                continue;
            }
            for (const auto& entry : fs::recursive_directory_iterator(m_root / top)) {
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp")) {
                    continue;
                }
                const std::string file = fs::relative(entry.path(), m_root).generic_string();
                const std::string* from = PartOf(file);
                if (!from) {
                    problems.push_back(file + ": its folder declares no dependencies");
                    continue;
                }
                const std::string code = ReadText(entry.path());
                for (auto it = std::sregex_iterator(code.begin(), code.end(), include);
                     it != std::sregex_iterator(); ++it) {
                    std::string target = Resolve(entry.path().parent_path(), (*it)[1].str());
                    if (target.empty()) {
                        continue; // a system or third-party header, or a generated one
                    }
                    const std::string* to = PartOf(target);
                    if (!to || *to == *from || m_uses.at(*from).count(*to)) {
                        continue;
                    }
                    problems.push_back(file + " includes " + target + ": " + *from +
                                       " may not use " + *to);
                }
            }
        }
        return problems;
    }

private:
    // The part of the longest declared folder holding the file.
    const std::string* PartOf(const std::string& file) const {
        const std::string* best = nullptr;
        size_t bestLength = 0;
        for (const auto& [folder, part] : m_partOfFolder) {
            if (file.size() > folder.size() && file.compare(0, folder.size(), folder) == 0 &&
                file[folder.size()] == '/' && folder.size() > bestLength) {
                best = &part;
                bestLength = folder.size();
            }
        }
        return best;
    }

    // The included file as the compiler finds it (the including folder, then
    // the include roots src/, include/ and the source tree), relative to the
    // tree; empty when it is not in the tree.
    std::string Resolve(const fs::path& including, const std::string& name) const {
        for (const fs::path& base : {including, m_root / "src", m_root / "include", m_root}) {
            fs::path candidate = (base / name).lexically_normal();
            if (fs::is_regular_file(candidate)) {
                return fs::relative(candidate, m_root).generic_string();
            }
        }
        return {};
    }

    fs::path m_root;
    std::map<std::string, std::string> m_partOfFolder;
    std::map<std::string, std::set<std::string>> m_uses;
};

TEST(Layers, EveryIncludeFollowsTheDeclaredDependencies) {
    const fs::path root = testing_support::SourceDir();
    ASSERT_TRUE(fs::is_directory(root / "src")) << root;
    std::vector<std::string> scanned(std::begin(kScannedFolders), std::end(kScannedFolders));
    for (const auto& problem : CLayerCheck(root, kParts).Problems(scanned)) {
        ADD_FAILURE() << problem;
    }
}

TEST(Layers, CheckFindsUpwardAndUndeclaredIncludes) {
    testing_support::TempDir dir;
    dir.Write("src/low/Low.h", "#include <vector>\n#include \"low/Other.h\"\n");
    dir.Write("src/low/Other.h", "");
    dir.Write("src/low/Up.cpp", "#include \"high/High.h\"\n");
    dir.Write("src/mid/Mid.cpp", "  #  include \"low/Low.h\"\n#include \"Near.h\"\n");
    dir.Write("src/mid/Near.h", "");
    dir.Write("src/high/High.h", "#include <low/Low.h>\n#include \"high/inner/Inner.h\"\n");
    dir.Write("src/high/inner/Inner.h", "#include \"../../mid/Near.h\"\n");
    dir.Write("frontends/front/Front.cpp", "#include \"src/high/High.h\"\n#include \"low/Low.h\"\n"
                                           "#include \"frontends/stray/Stray.h\"\n");
    dir.Write("frontends/stray/Stray.h", "");
    const std::vector<LayerPart> parts = {
        {"low", {"src/low"}, {}},
        {"mid", {"src/mid"}, {"low"}},
        {"high", {"src/high"}, {"mid"}},
        {"front", {"frontends/front"}, {"high"}},
    };
    auto problems = CLayerCheck(dir.Path(), parts).Problems({"src", "frontends"});
    std::set<std::string> got(problems.begin(), problems.end());
    EXPECT_EQ(got, (std::set<std::string>{
                       "src/low/Up.cpp includes src/high/High.h: low may not use high",
                       "frontends/stray/Stray.h: its folder declares no dependencies",
                   }));
}

} // namespace
