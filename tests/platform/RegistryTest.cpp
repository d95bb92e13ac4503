/*
 * Checks a registry of text values kept in one JSON file, whose folder is found through
 * environment variables. A write replaces the file atomically, so a failed one leaves the old
 * value readable. A file that cannot be parsed is renamed aside and a fresh one started, while one
 * that cannot be read is left alone and the call fails. RegLastError gives the reason afterwards.
 */
#include "platform/Registry.h"
#include "ScopedEnv.h"
#include "platform/Files.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

using namespace platform;
using testing_support::TempDir;

namespace {

const char kKey[] = "Software\\Halvane\\KTCorvantPCB\\Board\\Settings";

TEST(RegistryLocation, OwnFolderOverridesXdgWhichOverridesHome) {
    // nullopt leaves a variable unset and an empty text sets it to nothing; both are passed over
    // for the next choice. NETPROPS_CONFIG_HOME is used as it stands, while XDG_CONFIG_HOME gets
    // /netprops and HOME gets /.config/netprops added.
    struct Case {
        std::optional<std::string> own, xdg, home;
        std::string folder;
    };
    const Case cases[] = {
        {"/tmp/own", "/tmp/xdg", "/home/u", "/tmp/own"},
        {std::nullopt, "/tmp/xdg", "/home/u", "/tmp/xdg/netprops"},
        {"", "/tmp/xdg", "/home/u", "/tmp/xdg/netprops"},
        {std::nullopt, std::nullopt, "/home/u", "/home/u/.config/netprops"},
        {std::nullopt, "", "/home/u", "/home/u/.config/netprops"},
    };
    for (const Case& c : cases) {
        ScopedEnv env;
        env.Set("NETPROPS_CONFIG_HOME", c.own).Set("XDG_CONFIG_HOME", c.xdg).Set("HOME", c.home);
        EXPECT_EQ(ConfigFolder(), c.folder);
        EXPECT_EQ(RegistryFilePath(), c.folder + "/registry.json");
    }
}

TEST(RegistryLocation, WithoutHomeUsesTheAccountsHomeNotTheCurrentFolder) {
    ScopedEnv env;
    env.Set("NETPROPS_CONFIG_HOME", std::nullopt).Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("HOME", std::nullopt);
    // rfind with position 0 tests for a prefix, so this rejects a path that starts at the current
    // folder.
    EXPECT_EQ(ConfigFolder().rfind("./", 0), std::string::npos) << ConfigFolder();
    EXPECT_TRUE(ConfigFolder().ends_with("/.config/netprops")) << ConfigFolder();
}

class Registry : public ::testing::Test {
protected:
    // Keeps the tests away from the user's own settings.
    void SetUp() override { m_env.Set("NETPROPS_CONFIG_HOME", m_dir.File("config")); }
    // m_env points at a folder inside m_dir. Members are destroyed in reverse order, so the
    // environment goes before the folder does.
    TempDir m_dir;
    ScopedEnv m_env;
};

TEST_F(Registry, ValuesRoundTripAcrossKeysAndSurviveRewrites) {
    EXPECT_FALSE(RegGetString(kKey, "Geometry").has_value());
    ASSERT_TRUE(RegSetString(kKey, "Geometry", "0 1 10 20 400 300")) << RegLastError();
    ASSERT_TRUE(RegSetString("Other\\Key", "Name", "日本語 \"quoted\" \\ back"));
    // Both keys share one file, so the other key with its quotes, backslash and Japanese text must
    // come through a change to this one.
    ASSERT_TRUE(RegSetString(kKey, "Geometry", "5 6 7 8"));
    EXPECT_EQ(RegGetString(kKey, "Geometry"), "5 6 7 8");
    EXPECT_EQ(RegGetString("Other\\Key", "Name"), "日本語 \"quoted\" \\ back");
    EXPECT_FALSE(RegGetString(kKey, "Missing").has_value());
    EXPECT_FALSE(RegGetString("Missing\\Key", "Geometry").has_value());

    ASSERT_TRUE(RegDeleteValue(kKey, "Geometry"));
    EXPECT_FALSE(RegGetString(kKey, "Geometry").has_value());
    EXPECT_EQ(RegGetString("Other\\Key", "Name"), "日本語 \"quoted\" \\ back");
    EXPECT_TRUE(RegDeleteValue(kKey, "Geometry")) << "deleting an absent value is not a failure";
    EXPECT_TRUE(RegLastError().empty());
}

TEST_F(Registry, WritesReplaceTheFileAtomically) {
    ASSERT_TRUE(RegSetString(kKey, "Geometry", "old"));
    const std::string before = m_dir.Read("config/registry.json");
    for (FileStep step : {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Rename}) {
        SetFaultHook([step](FileStep s, const std::string&) { return s == step; });
        EXPECT_FALSE(RegSetString(kKey, "Geometry", "new")) << FileStepName(step);
        SetFaultHook(nullptr);
        EXPECT_FALSE(RegLastError().empty()) << FileStepName(step);
        EXPECT_EQ(m_dir.Read("config/registry.json"), before) << FileStepName(step);
        // The lookup after a failed write must give old, so the new value may not linger in
        // memory.
        EXPECT_EQ(RegGetString(kKey, "Geometry"), "old") << FileStepName(step);
    }
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(m_dir.File("config"))) {
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left beside the registry";
}

TEST_F(Registry, ADamagedFileIsSetAsideWholeAndAFreshOneUsed) {
    // The samples fail in different ways: not JSON, the wrong kind of value at the top, key or
    // value level, bytes that are not UTF-8, nesting that could exhaust a recursive parser's
    // stack, and a value of 5 << 20 = 5242880 characters.
    const std::string damaged[] = {
        "{ not json",
        "[1, 2]",
        "{\"Software\\\\Key\": \"a string where a key belongs\"}",
        "{\"K\": {\"N\": [\"a list where a text belongs\"]}}",
        "\xff\xfe{}",
        // Nested far deeper than keys and values: neither parsed nor written.
        std::string(100000, '[') + std::string(100000, ']'),
        "{\"K\": " + std::string(10000, '[') + std::string(10000, ']') + "}",
        // Larger than any registry of ours.
        "{\"K\": {\"N\": \"" + std::string(5 << 20, 'x') + "\"}}",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text.substr(0, 40));
        // Starts from an empty folder, as the files left by the previous round would spoil the
        // count.
        std::filesystem::remove_all(m_dir.File("config"));
        m_dir.Write("config/registry.json", text);
        // This first read is what renames the damaged file; the write further down then creates
        // registry.json anew.
        EXPECT_FALSE(RegGetString("Software\\Key", "Geometry").has_value());
        EXPECT_NE(RegLastError().find("set aside as"), std::string::npos) << RegLastError();
        std::vector<std::filesystem::path> aside;
        for (auto& e : std::filesystem::directory_iterator(m_dir.File("config"))) {
            aside.push_back(e.path());
        }
        ASSERT_EQ(aside.size(), 1u) << "the damaged file was renamed, nothing else";
        EXPECT_EQ(aside[0].filename().string().rfind("registry.json.damaged-", 0), 0u);
        std::string kept;
        ASSERT_TRUE(ReadFile(aside[0].string(), kept));
        EXPECT_EQ(kept, text) << "the damaged file is kept whole";
        ASSERT_TRUE(RegSetString("Software\\Key", "Geometry", "1 2 3 4")) << RegLastError();
        EXPECT_LT(m_dir.Read("config/registry.json").size(), 200u) << "fresh, not rewritten";
        EXPECT_EQ(RegGetString("Software\\Key", "Geometry"), "1 2 3 4");
    }
}

TEST_F(Registry, AnUnreadableFileIsKeptAndReported) {
    m_dir.Write("config/registry.json", "{\"K\": {\"N\": \"v\"}}");
    // Root reads any file: the fault hook stands in for the permission.
    SetFaultHook([](FileStep s, const std::string& p) {
        return s == FileStep::Read && p.ends_with("registry.json");
    });
    EXPECT_FALSE(RegGetString("K", "N").has_value());
    // The write must fail too: starting a fresh file here would throw away good contents that
    // merely could not be read.
    EXPECT_FALSE(RegSetString("K", "N", "w"));
    SetFaultHook(nullptr);
    EXPECT_NE(RegLastError().find("registry.json"), std::string::npos) << RegLastError();
    EXPECT_EQ(RegGetString("K", "N"), "v");

    // The same check with real permission bits in place of the hook.
    if (::geteuid() != 0) { // root reads any file
        m_dir.Write("config/registry.json", "{\"K\": {\"N\": \"v\"}}");
        ::chmod(m_dir.File("config/registry.json").c_str(), 0);
        EXPECT_FALSE(RegGetString("K", "N").has_value());
        EXPECT_FALSE(RegSetString("K", "N", "w"));
        EXPECT_NE(RegLastError().find("registry.json"), std::string::npos) << RegLastError();
        ::chmod(m_dir.File("config/registry.json").c_str(), 0600);
        EXPECT_EQ(RegGetString("K", "N"), "v");
    }
}

TEST_F(Registry, TextThatIsNotUtf8IsRefusedWithoutTouchingTheFile) {
    ASSERT_TRUE(RegSetString("K", "N", "v"));
    const std::string before = m_dir.Read("config/registry.json");
    EXPECT_FALSE(RegSetString("K\xff", "N", "v"));
    // 0xC3 opens a two-byte sequence and the text ends before its second byte; 0xFF, used in the
    // key above, occurs nowhere in UTF-8.
    EXPECT_FALSE(RegSetString("K", "N", "bad \xc3"));
    EXPECT_NE(RegLastError().find("UTF-8"), std::string::npos) << RegLastError();
    EXPECT_EQ(m_dir.Read("config/registry.json"), before);
}

TEST_F(Registry, AFolderWhereTheFileBelongsIsReported) {
    std::filesystem::create_directories(m_dir.File("config/registry.json"));
    // A folder at the file's path can be neither read as a registry nor replaced by one, so the
    // write fails and says why.
    EXPECT_FALSE(RegSetString("K", "N", "v"));
    EXPECT_NE(RegLastError().find("folder"), std::string::npos) << RegLastError();
}

} // namespace
