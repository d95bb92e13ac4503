// Registered, sent and posted messages; command routing by control ID.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"
#include "suite/dialoglib/EventLoop.h"

namespace {

// Registered numbers start at 0xC000, above the fixed window messages. An empty name gets 0, which
// is no message number, so a caller can test for failure.
TEST(RegisteredMessages, SameNameSameNumberWithinTheProcess) {
    UINT a = RegisterWindowMessage("NETPROP_TEST_EVENT_A");
    UINT b = RegisterWindowMessage("NETPROP_TEST_EVENT_B");
    EXPECT_GE(a, 0xC000u);
    EXPECT_GE(b, 0xC000u);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, RegisterWindowMessage("NETPROP_TEST_EVENT_A"));
    EXPECT_EQ(0u, RegisterWindowMessage(""));
}

// A modeless dialog over the test template, with a record of what ran.
class CRecordingDialog : public CKTDialog {
public:
    CRecordingDialog() : CKTDialog(9000) {}
    std::vector<std::string> events;

protected:
    // Control 3 needs a handler of its own, while OK and Cancel reach the virtual OnOK and
    // OnCancel without one.
    bool OnInitDialog() override {
        events.push_back("init");
        SetCommandHandler(3, BN_CLICKED, [this] { events.push_back("apply"); });
        return true;
    }
    void OnOK() override { events.push_back("ok"); }
    void OnCancel() override { events.push_back("cancel"); }
};

// Two messages are posted before one is sent, yet the sent one runs first because sending does not
// go through the queue. The log shows it: "sent 3" and "after send" come before "posted 1".
TEST(Messages, SentRunsAtOncePostedWaitsForTheLoop) {
    CRecordingDialog dlg;
    ASSERT_TRUE(dlg.Create());
    UINT sent = RegisterWindowMessage("NETPROP_TEST_SENT");
    UINT posted = RegisterWindowMessage("NETPROP_TEST_POSTED");
    // The handler's return value travels back through SendMessage, which is why the caller can
    // expect 42.
    dlg.SetMessageHandler(sent, [&](WPARAM w, LPARAM) {
        dlg.events.push_back("sent " + std::to_string(w));
        return LRESULT(42);
    });
    dlg.SetMessageHandler(posted, [&](WPARAM w, LPARAM) {
        dlg.events.push_back("posted " + std::to_string(w));
        // A handler that sends while the loop delivers: runs inside it.
        dlg.SendMessage(sent, 9);
        return LRESULT(0);
    });

    // Posting just queues the message, so nothing is logged until DeliverPosted runs. Posted
    // messages then arrive in the order they were queued, each followed by the "sent 9" its
    // handler sends before the next one is taken.
    ASSERT_TRUE(dlg.PostMessage(posted, 1));
    ASSERT_TRUE(dlg.PostMessage(posted, 2));
    EXPECT_EQ(42, dlg.SendMessage(sent, 3));
    dlg.events.push_back("after send");
    EventLoop().DeliverPosted();

    std::vector<std::string> expected = {"init",   "sent 3",   "after send", "posted 1",
                                         "sent 9", "posted 2", "sent 9"};
    EXPECT_EQ(expected, dlg.events);
    dlg.DestroyWindow();
}

// The counter lives outside the inner block because it is read after the dialog object has gone.
// The first post is accepted while the window exists, and the loop runs after both window and
// object are gone, so delivery must drop the message instead of calling into the dead dialog.
TEST(Messages, PostedToADestroyedWindowIsDropped) {
    UINT posted = RegisterWindowMessage("NETPROP_TEST_DROPPED");
    int delivered = 0;
    {
        CRecordingDialog dlg;
        ASSERT_TRUE(dlg.Create());
        dlg.SetMessageHandler(posted, [&](WPARAM, LPARAM) {
            ++delivered;
            return LRESULT(0);
        });
        ASSERT_TRUE(dlg.PostMessage(posted));
        dlg.DestroyWindow();
        EXPECT_FALSE(dlg.PostMessage(posted)); // no window, nothing queued
    }
    EventLoop().DeliverPosted();
    EXPECT_EQ(0, delivered);
}

TEST(Commands, RouteByControlIdWithDefaultsForOkCancel) {
    CRecordingDialog dlg;
    ASSERT_TRUE(dlg.Create());
    auto* ok = dlg.GetDlgItemAs<CButton>(IDOK);
    auto* apply = dlg.GetDlgItemAs<CButton>(3);
    auto* cancel = dlg.GetDlgItemAs<CButton>(IDCANCEL);
    ASSERT_TRUE(ok && apply && cancel);
    EXPECT_TRUE(apply->Click());
    EXPECT_TRUE(ok->Click());
    EXPECT_TRUE(cancel->Click());
    dlg.SendMessage(WM_CLOSE); // a close request defaults to OnCancel
    std::vector<std::string> expected = {"init", "apply", "ok", "cancel", "cancel"};
    EXPECT_EQ(expected, dlg.events);

    apply->EnableWindow(false);
    // The result is kept because it serves twice: it tests as false and carries the reason in its
    // error text.
    auto refused = apply->Click();
    EXPECT_FALSE(refused);
    EXPECT_NE(std::string::npos, refused.error.find("disabled"));
    // The button is enabled again before it is hidden, so that being hidden is the sole reason for
    // the second refusal.
    apply->EnableWindow(true);
    apply->ShowWindow(false);
    EXPECT_FALSE(apply->Click());
    // Still the five events from before, so neither refused click reached the command handler.
    EXPECT_EQ(5u, dlg.events.size());
    dlg.DestroyWindow();
}

TEST(Focus, LosingWindowLearnsWhoGetsIt) {
    class CFocusEdit : public CEdit {
    public:
        CWnd* lostTo = nullptr;
        // Starts as a non-null marker that is compared but never dereferenced, so a null passed to
        // OnSetFocus can be told from no call at all.
        CWnd* gotFrom = reinterpret_cast<CWnd*>(1);

    protected:
        void OnKillFocus(CWnd* pNew) override { lostTo = pNew; }
        void OnSetFocus(CWnd* pOld) override { gotFrom = pOld; }
    };
    CRecordingDialog dlg;
    ASSERT_TRUE(dlg.Create());
    CFocusEdit a, b;
    ASSERT_TRUE(a.Create(7001, &dlg));
    ASSERT_TRUE(b.Create(7002, &dlg));
    // The ID 7003 is free, so this refusal comes from b already having a window. The clash below
    // is the reverse: a fresh object with an ID in use.
    EXPECT_FALSE(b.Create(7003, &dlg)) << "a window is created once";
    CFocusEdit clash;
    EXPECT_FALSE(clash.Create(7001, &dlg)) << "the ID is taken";
    // Giving a the focus first means that the second call makes a lose it to b, so both callbacks
    // get a known partner.
    a.SetFocus();
    b.SetFocus();
    EXPECT_EQ(&b, a.lostTo);
    EXPECT_EQ(&a, b.gotFrom);
    EXPECT_EQ(&b, CWnd::GetFocus());

    // A button that takes the focus tells its parent, which can ask where the
    // focus came from (the last list or edit a person used).
    UINT focusedButton = 0;
    CWnd* cameFrom = nullptr;
    // The handler runs during the click, as the button takes the focus. By then the previous focus
    // must already be b, or cameFrom would be wrong.
    dlg.SetCommandHandler(IDOK, BN_SETFOCUS, [&] {
        focusedButton = IDOK;
        cameFrom = CWnd::GetPreviousFocus();
    });
    ASSERT_TRUE(dlg.GetDlgItemAs<CButton>(IDOK)->Click());
    EXPECT_EQ(UINT(IDOK), focusedButton);
    EXPECT_EQ(&b, cameFrom);
    EXPECT_EQ(&a, b.gotFrom) << "unchanged: b only lost the focus";
    EXPECT_EQ(dlg.GetDlgItem(IDOK), b.lostTo);

    // Destroying the dialog also takes down the edits created with it as their parent. Both focus
    // pointers must be cleared then, since they would otherwise refer to windows that no longer
    // exist.
    dlg.DestroyWindow();
    EXPECT_EQ(nullptr, CWnd::GetFocus());
    EXPECT_EQ(nullptr, CWnd::GetPreviousFocus()) << "gone with its window";
    EXPECT_FALSE(a.IsWindow());
}

} // namespace
