// A failure at any write, sync or rename step of an import leaves the design
// folder as it was: the old files byte for byte, no new or temporary file.
#include "FolderSnapshot.h"
#include "interchange/DesignFiles.h"
#include "platform/Files.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace interchange;
using interchange_test::Fixture;
using interchange_test::Snapshot;
using testing_support::TempDir;

namespace {

// Import steps are made to fail one at a time, and the folder is compared with its state
// beforehand. CFailNthStep hooks into the file layer and fails step n; the tests raise n from 0
// until an import succeeds, so they need not know how many steps there are. This small design
// replaces the rich fixture, and since it has no reference designators the import must also remove
// a file. The later tests cover permissions, a target that is no folder, and exports from damaged
// or absent databases.
const char* kOther = R"json({"format": "netprops-design", "version": 1,
    "nets": [{"name": "ONLY", "pins": [{"ref": "U9", "pin": "1", "type": "S"}]}],
    "net_classes": {"(Master)": ["(Default)"]}, "plane_nets": ["ONLY"]})json";

// Fails the n-th file step (counting from 0) of whatever runs while it lives.
class CFailNthStep {
public:
    // The hook holds a pointer to this object, so the object must not be copied or moved while it
    // is installed.
    explicit CFailNthStep(int n) {
        platform::SetFaultHook([this, n](platform::FileStep step, const std::string&) {
            // The count goes up on every call, so just one step fails: with n = 2 the calls
            // numbered 0 and 1 pass, the third fails, and later ones pass again, including any
            // made while undoing the import.
            if (m_calls++ == n) {
                m_failed = platform::FileStepName(step);
                return true;
            }
            return false;
        });
    }
    // Removes the hook instead of restoring an earlier one, so two of these must not be nested.
    ~CFailNthStep() { platform::SetFaultHook(nullptr); }
    const std::string& Failed() const { return m_failed; }

private:
    int m_calls = 0;
    // Stays empty as long as step n has not been reached, which tells a full run from a failed
    // one.
    std::string m_failed;
};

// Uses EXPECT because ASSERT cannot return from a function with a result; after a failed export
// the caller still gets whatever text there is.
std::string ExportOf(const TempDir& dir) {
    std::string json;
    std::string error;
    EXPECT_EQ(ExportDesignJson(dir.File(kZuzOroriDbFile), json, error), DesignResult::Ok) << error;
    return json;
}

// A failed round leaves the folder as it was, so each round starts from the same state and n
// always counts along the same sequence of steps.
TEST(DesignImportFailure, EveryFailedStepLeavesTheOldDesign) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(ImportDesignJson(Fixture("rich-design.json"), dir.Path(), error), DesignResult::Ok);
    const auto before = Snapshot(dir.Path());
    std::set<std::string> stepsSeen;
    int n = 0;
    for (;; ++n) {
        // Keeps a fault that never stops firing from looping forever.
        ASSERT_LT(n, 500) << "the import never got through";
        DesignResult result;
        {
            // The inner block removes the hook before the folder is examined.
            CFailNthStep fault(n);
            result = ImportDesignJson(kOther, dir.Path(), error);
            if (result == DesignResult::Ok) {
                // Success with a recorded failure would mean that the import had swallowed an
                // error.
                EXPECT_TRUE(fault.Failed().empty());
                break;
            }
            stepsSeen.insert(fault.Failed());
        }
        SCOPED_TRACE("failed step " + std::to_string(n));
        EXPECT_EQ(result, DesignResult::Failed);
        EXPECT_FALSE(error.empty());
        // Fatal, because the rounds after a changed folder would start from another design.
        ASSERT_EQ(Snapshot(dir.Path()), before);
    }
    // On leaving the loop, n equals the number of steps in an undisturbed import, here at least
    // nine.
    EXPECT_GT(n, 8);
    // Proves that each kind of step was among those failed, so the loop did not miss one silently.
    for (const char* step : {"create", "write", "sync", "rename", "sync folder"}) {
        EXPECT_EQ(stepsSeen.count(step), 1u) << step;
    }
    // The design without reference designators took the old logic database away.
    const auto after = Snapshot(dir.Path());
    EXPECT_EQ(after.count(kLogicDbFile), 0u);
    EXPECT_NE(ExportOf(dir).find("\"ONLY\""), std::string::npos);
}

// Two folder levels are absent here, so undoing the import has to take away the parent "new" as
// well as the design folder.
TEST(DesignImportFailure, FailedImportIntoANewFolderLeavesNoFolder) {
    TempDir dir;
    const std::string target = dir.File("new/design");
    std::string error;
    for (int n = 0;; ++n) {
        ASSERT_LT(n, 500);
        CFailNthStep fault(n);
        if (ImportDesignJson(Fixture("rich-design.json"), target, error) == DesignResult::Ok) {
            break;
        }
        SCOPED_TRACE("failed step " + std::to_string(n));
        EXPECT_FALSE(std::filesystem::exists(dir.File("new"))) << error;
    }
    // The rich fixture has reference designators, so the import that gets through also writes the
    // logic database.
    EXPECT_TRUE(std::filesystem::exists(target + "/" + kLogicDbFile));
}

TEST(DesignImportFailure, ImportKeepsPermissionsOfReplacedFiles) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(ImportDesignJson(kOther, dir.Path(), error), DesignResult::Ok);
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
    // that lost the old mode would show.
    std::filesystem::permissions(dir.File(kJobPrefsDbFile), std::filesystem::perms(0640));
    ASSERT_EQ(ImportDesignJson(Fixture("rich-design.json"), dir.Path(), error), DesignResult::Ok);
    EXPECT_EQ(std::filesystem::status(dir.File(kJobPrefsDbFile)).permissions(),
              std::filesystem::perms(0640));
}

// A wrong target counts as the caller's mistake, hence BadInput and not Failed, and the file in
// the way keeps its content.
TEST(DesignImportFailure, TargetThatIsAFileIsBadInput) {
    TempDir dir;
    const std::string file = dir.Write("plain", "x");
    std::string error;
    EXPECT_EQ(ImportDesignJson(kOther, file, error), DesignResult::BadInput);
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
    EXPECT_EQ(dir.Read("plain"), "x");
}

TEST(DesignExport, BadSideFileIsReportedWithItsName) {
    TempDir dir;
    std::string error;
    ASSERT_EQ(ImportDesignJson(kOther, dir.Path(), error), DesignResult::Ok);
    // The first line is a proper header and the fault sits on the second, which is the 2 expected
    // in the message.
    dir.Write(kNetClassDbFile, "netclassdb 1\nclass early\n");
    std::string json;
    EXPECT_EQ(ExportDesignJson(dir.File(kZuzOroriDbFile), json, error), DesignResult::BadInput);
    EXPECT_NE(error.find("NetClassDB.ncl:2: class \"early\" before any scheme"), std::string::npos)
        << error;
    // Missing side files read as empty.
    std::filesystem::remove(dir.File(kNetClassDbFile));
    std::filesystem::remove(dir.File(kJobPrefsDbFile));
    ASSERT_EQ(ExportDesignJson(dir.File(kZuzOroriDbFile), json, error), DesignResult::Ok) << error;
    // An absent side file still yields its member, written as an empty object or array.
    EXPECT_NE(json.find("\"net_classes\": {}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"plane_nets\": []"), std::string::npos);
}

TEST(DesignExport, NotADatabaseIsBadInput) {
    TempDir dir;
    const std::string path = dir.Write("ZuzOroriDB.npr", "just text");
    std::string json;
    std::string error;
    EXPECT_EQ(ExportDesignJson(path, json, error), DesignResult::BadInput);
    EXPECT_NE(error.find("ZuzOroriDB.npr"), std::string::npos) << error;
    // The output text stays empty when the export fails.
    EXPECT_TRUE(json.empty());
}

} // namespace
