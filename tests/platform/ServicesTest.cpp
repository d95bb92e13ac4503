// The smaller platform services: language choice, resource guards, help,
// assertion reports, the desktop and the library's folder.
#include "ScopedEnv.h"
#include "platform/Assert.h"
#include "platform/Desktop.h"
#include "platform/Help.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <unistd.h>

using namespace platform;

namespace {

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides alone, even when it
// names neither language. In the row with "C" in LC_MESSAGES and "ja_JP.UTF-8" in LANG, "C" ends
// the search and the answer is English.
TEST(Language, LcAllThenLcMessagesThenLangDecide) {
    using L = Language;
    struct Case {
        std::optional<std::string> all, messages, lang;
        Language expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, L::English},
        {std::nullopt, std::nullopt, "ja_JP.UTF-8", L::Japanese},
        {std::nullopt, std::nullopt, "en_US.UTF-8", L::English},
        {std::nullopt, "ja_JP.eucJP", "en_US.UTF-8", L::Japanese},
        {std::nullopt, "C", "ja_JP.UTF-8", L::English},
        {"en_GB.UTF-8", "ja_JP", "ja_JP", L::English},
        {"ja", std::nullopt, "en_US", L::Japanese},
        {"", "", "ja_JP", L::Japanese}, // empty values do not count
        {"POSIX", std::nullopt, std::nullopt, L::English},
        {"j", std::nullopt, std::nullopt, L::English},
    };
    for (const Case& c : cases) {
        // A new ScopedEnv for each row puts the old values back before the next row starts. All
        // three variables are set or unset every time, so the locale of the machine running the
        // tests cannot decide a row.
        ScopedEnv env;
        env.Set("LC_ALL", c.all).Set("LC_MESSAGES", c.messages).Set("LANG", c.lang);
        EXPECT_EQ(LanguageFromEnvironment(), c.expected)
            << c.all.value_or("-") << " / " << c.messages.value_or("-") << " / "
            << c.lang.value_or("-");
    }
}

TEST(Language, AnExplicitSettingWinsOverTheEnvironmentUntilCleared) {
    ScopedEnv env;
    env.Set("LC_ALL", "ja_JP.UTF-8");
    // An explicit setting outranks the environment, so one left by an earlier test would hide the
    // LC_ALL value set above.
    ClearLanguageSetting();
    EXPECT_EQ(CurrentLanguage(), Language::Japanese);
    SetLanguage(Language::English);
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_EQ(LoadString(10077), "Saving data...");
    ClearLanguageSetting();
    EXPECT_EQ(CurrentLanguage(), Language::Japanese);
    // LoadString without a language follows the current one, so it must have gone back to Japanese
    // together with CurrentLanguage().
    EXPECT_EQ(LoadString(10077), LoadString(10077, Language::Japanese));
    ClearLanguageSetting();
}

TEST(Language, UnknownIdsGiveAnEmptyText) {
    EXPECT_EQ(LoadString(4000000000u, Language::English), "");
    EXPECT_EQ(LoadString(4000000000u, Language::Japanese), "");
    // LoadString gives "" both for an unknown ID and for an entry whose text is empty; HasString
    // is what tells the two apart.
    EXPECT_FALSE(HasString(4000000000u, Language::Japanese));
}

TEST(ResourceGuard, NestsAndHandsTheHostItsResourcesDuringACallback) {
    EXPECT_FALSE(LibraryResourcesCurrent());
    {
        CResourceGuard entry;
        EXPECT_TRUE(LibraryResourcesCurrent());
        {
            CResourceGuard inner;
            EXPECT_TRUE(LibraryResourcesCurrent());
        }
        EXPECT_TRUE(LibraryResourcesCurrent()) << "leaving the inner guard ended the outer one";
        {
            // The scope must hide the library's resources although the entry guard is still alive,
            // and give them back when it ends.
            CHostResourceScope callback;
            EXPECT_FALSE(LibraryResourcesCurrent());
            {
                // The host calls back into the library from its callback.
                CResourceGuard reentry;
                EXPECT_TRUE(LibraryResourcesCurrent());
            }
            // The end of the re-entry guard has to return to the state it found, which is the
            // host's, and not to that of the outermost guard.
            EXPECT_FALSE(LibraryResourcesCurrent());
        }
        EXPECT_TRUE(LibraryResourcesCurrent()) << "ours again after the callback";
    }
    EXPECT_FALSE(LibraryResourcesCurrent());
}

TEST(Help, EachRequestIsLoggedWithFileAndNumber) {
    // The log is shared by the whole program, so it is emptied first; otherwise the count of three
    // below would include earlier requests.
    HeadlessHelp().Clear();
    HelpOpenContext("/lib/zuzorori.hlp", 0x20066);
    HelpOpenTopic("/lib/zuzorori_nava.hlp", 131204);
    HelpQuit("/lib/zuzorori.hlp");
    const auto& log = HeadlessHelp().Log();
    // This is an ASSERT because indexing a shorter log below would be undefined behaviour.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].kind, HelpRequest::Kind::Context);
    EXPECT_EQ(log[0].file, "/lib/zuzorori.hlp");
    EXPECT_EQ(log[0].value, 0x20066u);
    EXPECT_EQ(log[1].kind, HelpRequest::Kind::Topic);
    EXPECT_EQ(log[1].file, "/lib/zuzorori_nava.hlp");
    EXPECT_EQ(log[1].value, 131204u);
    EXPECT_EQ(log[2].kind, HelpRequest::Kind::Quit);
    HeadlessHelp().Clear();
}

TEST(Assertions, AreLoggedWithTextAndModuleAndTheProgramGoesOn) {
    ClearAssertionLog();
    ReportAssertion("nUnits >= 0 && nUnits <= 3", "UConvert");
    // Reaching this second call is itself part of the test: the first report returned instead of
    // ending the program.
    ReportAssertion("second", "UBaseCon");
    ASSERT_EQ(AssertionLog().size(), 2u);
    EXPECT_EQ(AssertionLog()[0].text, "nUnits >= 0 && nUnits <= 3");
    EXPECT_EQ(AssertionLog()[0].module, "UConvert");
    EXPECT_EQ(AssertionLog()[1].module, "UBaseCon");
    ClearAssertionLog();
    EXPECT_TRUE(AssertionLog().empty());
}

TEST(Assertions, WithoutTheQuietSwitchTheyAlsoGoToStandardError) {
    ScopedEnv env;
    // The variable is unset here so that a test run started with it cannot silence the output this
    // test waits for.
    env.Set("NETPROPS_QUIET_ASSERTS", std::nullopt);
    ::testing::internal::CaptureStderr();
    ReportAssertion("x > 0", "UConvert");
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("UConvert"), std::string::npos) << err;
    EXPECT_NE(err.find("x > 0"), std::string::npos) << err;
    ClearAssertionLog();
}

TEST(Desktop, HeadlessWorkAreaAndMetricsAreConfigurable) {
    CHeadlessDesktop& desktop = HeadlessDesktop();
    // The old area and metrics are copied because the headless desktop is shared, and both are put
    // back at the end for later tests.
    const Rect oldArea = desktop.WorkArea();
    const WindowMetrics oldMetrics = desktop.Metrics();
    EXPECT_GT(Desktop().WorkArea().Width(), 0);
    EXPECT_GT(Desktop().WorkArea().Height(), 0);

    desktop.SetWorkArea({0, 40, 1280, 1024});
    desktop.SetMetrics({19, 5, 2});
    EXPECT_EQ(Desktop().WorkArea(), (Rect{0, 40, 1280, 1024}));
    // The last two numbers are the right and bottom edges, not a size: 1024 - 40 = 984.
    EXPECT_EQ(Desktop().WorkArea().Height(), 984);
    EXPECT_EQ(Desktop().Metrics().captionHeight, 19);
    EXPECT_EQ(Desktop().Metrics().sizingFrameHeight, 5);
    EXPECT_EQ(Desktop().Metrics().dialogFrameHeight, 2);

    // A front end installs its own desktop; null brings the headless one back.
    struct Fixed : IDesktop {
        Rect WorkArea() const override { return {10, 10, 20, 20}; }
        WindowMetrics Metrics() const override { return {1, 1, 1}; }
    } fixed;
    InstallDesktop(&fixed);
    EXPECT_EQ(Desktop().WorkArea(), (Rect{10, 10, 20, 20}));
    // The installed desktop is a local object, so it must be taken out before the test returns, or
    // Desktop() would be left with a dangling pointer.
    InstallDesktop(nullptr);
    // The headless desktop kept the area set earlier while the other one stood in for it.
    EXPECT_EQ(Desktop().WorkArea(), (Rect{0, 40, 1280, 1024}));
    desktop.SetWorkArea(oldArea);
    desktop.SetMetrics(oldMetrics);
}

TEST(LibraryFolder, IsTheAbsoluteFolderOfTheModuleEndingInASeparator) {
    // Linked statically here, the module is this test program.
    char exe[PATH_MAX] = {};
    // readlink writes no terminating null. The zeroed buffer with one byte held back supplies it,
    // even for a path that fills the rest.
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    std::string expected(exe);
    // Everything after the last slash goes and the slash stays: "/build/bin/tests" becomes
    // "/build/bin/".
    expected.erase(expected.find_last_of('/') + 1);
    EXPECT_EQ(LibraryFolder(), expected);

    // Still right after the current folder changes.
    char cwd[PATH_MAX] = {};
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(::chdir("/"), 0);
    // An EXPECT lets the test go on after a failure, so the old current folder is still restored
    // below.
    EXPECT_EQ(LibraryFolder(), expected);
    ASSERT_EQ(::chdir(cwd), 0);
}

TEST(LibraryFolder, AnOverrideGainsItsSeparatorAndClears) {
    const std::string real = LibraryFolder();
    SetLibraryFolderOverride("/opt/netprops/lib");
    EXPECT_EQ(LibraryFolder(), "/opt/netprops/lib/");
    SetLibraryFolderOverride("/opt/other/");
    // A folder that already ends in a separator must not gain a second one.
    EXPECT_EQ(LibraryFolder(), "/opt/other/");
    SetLibraryFolderOverride("");
    EXPECT_EQ(LibraryFolder(), real);
}

} // namespace
