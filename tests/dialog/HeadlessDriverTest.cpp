// A person at the headless front end: the modal dialog driven by name, as a
// session script drives it, from the first tab to the saved file.
#include "DialogFixture.h"

#include "app/HostState.h"
#include "components/db/ZuzOroriDB.h"
#include "frontends/headless/Driver.h"
#include "frontends/headless/GridDriver.h"
#include "frontends/headless/HeadlessFrontEnd.h"

using namespace dialog_test;

namespace {

// Reads the class from the file through a database object of its own, so the answer shows what was
// saved and not what the dialog holds in memory. A failed load or an unknown net gives "?", which
// matches no class used here.
std::string ClassOf(const std::string& path, const std::string& net) {
    CZuzOroriDB db;
    CZuzOroriDBNet record;
    if (db.Load(path.c_str(), 1) != 0 || db.GetNetByPCBNetName(net, record) != 0) {
        return "?";
    }
    return record.GetNetClass();
}

// Matches part of a line, so a caller need not know what else the front end writes around the
// text.
bool InTranscript(const headless::CHeadlessFrontEnd& fe, const std::string& line) {
    for (const std::string& l : fe.Transcript()) {
        if (l.find(line) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

TEST_F(DialogTest, PersonEditsAClassSortsAnotherPageAndPressesOk) {
    WriteDesign(NumberedNets(5, {"A", "B"}));
    app::HostState().HostMode = "-KTPCB";
    LoadDatabases();
    headless::CHeadlessFrontEnd frontEnd;
    headless::CHeadlessDriver driver(frontEnd);
    dialog::CZuzOroriDlg dlg;
    std::vector<std::string> calls;
    dialog::CHostCallbacks callbacks;
    callbacks.ok = [&] { calls.push_back("OK"); };
    callbacks.close = [&] { calls.push_back("Close"); };
    dlg.SetCallbacks(callbacks);

    // DoModal does not return until the dialog ends, so the user's steps are queued beforehand and
    // run from inside its loop. The lambdas capture locals by reference, which holds because
    // DoModal returns before this function does.
    auto& loop = frontEnd.Loop();
    loop.QueueUserAction([&] {
        // Nothing has changed yet, so OK must still be disabled. The edit that follows is what
        // makes the later press of OK possible.
        EXPECT_EQ(driver.DescribeButtons().find("button 1 \"OK\" disabled") != std::string::npos,
                  true)
            << driver.DescribeButtons();
        auto netOrder = headless::CGridDriver::Find(driver, "Net Order");
        // A failed ASSERT_TRUE leaves just this lambda, not the test.
        ASSERT_TRUE(netOrder);
        EXPECT_TRUE(netOrder->Click(3, 2).ok);
        GridCommitResult outcome{};
        EXPECT_TRUE(netOrder->Edit(3, 1, "B", &outcome).ok);
        EXPECT_EQ(outcome, GridCommitResult::Accepted);
        EXPECT_TRUE(driver.Choose("Default units:", "mm").ok);
    });
    loop.QueueUserAction([&] {
        EXPECT_TRUE(driver.SwitchTab("Timing & Differential Pairs").ok);
        auto timing = headless::CGridDriver::Find(driver, "Timing & Differential Pairs");
        ASSERT_TRUE(timing);
        EXPECT_TRUE(timing->ClickHeader(1).ok);
        // After the sort on column 1, a net of class "A" must be in the first row, although N3 has
        // just moved to "B" on the other page.
        EXPECT_EQ(timing->Grid().GetItemString(1, 1), "A");
        EXPECT_TRUE(driver.Press("OK").ok);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // OK must call its own callback once and must not call close as well.
    EXPECT_EQ(calls, (std::vector<std::string>{"OK"}));
    EXPECT_EQ(ClassOf(m_dbPath, "N3"), "B");
    // 1 is the index of "mm" in the unit list, so the choice made in the first action reached the
    // shared host state.
    EXPECT_EQ(app::HostState().DefaultUnits, 1);
    EXPECT_TRUE(InTranscript(frontEnd, "\"Net Properties\" shown"));
    EXPECT_EQ(frontEnd.GetLastStatus(), "Data saved.");
}

TEST_F(DialogTest, PersonPressesEscapeOnTheSchematicHostsDialog) {
    WriteDesign(NumberedNets(2, {"A", "B"}));
    app::HostState().HostMode = "-KTSW";
    LoadDatabases();
    headless::CHeadlessFrontEnd frontEnd;
    headless::CHeadlessDriver driver(frontEnd);
    dialog::CZuzOroriDlg dlg;
    std::vector<std::string> calls;
    dialog::CHostCallbacks callbacks;
    // The apply callback is installed to prove that it stays silent: a call would add a second
    // entry to the list compared below.
    callbacks.apply = [&] { calls.push_back("Apply"); };
    callbacks.close = [&] { calls.push_back("Close"); };
    dlg.SetCallbacks(callbacks);
    frontEnd.Loop().QueueUserAction([&] {
        auto netOrder = headless::CGridDriver::Find(driver, "Net Order");
        ASSERT_TRUE(netOrder);
        EXPECT_TRUE(netOrder->Edit(1, 1, "B").ok);
        EXPECT_TRUE(driver.Escape().ok);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(calls, (std::vector<std::string>{"Close"}));
    // The edit had set N1 to "B" in the dialog, so finding "A" in the file shows that Escape
    // discarded it.
    EXPECT_EQ(ClassOf(m_dbPath, "N1"), "A");
}
