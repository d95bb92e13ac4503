/*
 * Checks that message boxes can be answered without a screen. MessageBox passes its request to the
 * installed service, or to the headless one when none is installed; that one logs the request and
 * answers from a queue, falling back to the default button. Text can be given directly or by a
 * string id looked up in the library's table for the current language. The queue, log, language
 * and installed service outlive a single call, so tests have to put them back.
 */
#include "platform/MessageBox.h"
#include "platform/Resources.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Clears the shared queue and log on both sides of a test, so leftovers from elsewhere in the
// program cannot answer its boxes, and drops the language setting a test made.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override { HeadlessMessageBoxes().Clear(); }
    void TearDown() override {
        HeadlessMessageBoxes().Clear();
        ClearLanguageSetting();
    }
    const std::vector<CHeadlessMessageBoxes::Shown>& Log() { return HeadlessMessageBoxes().Log(); }
};

TEST_F(MessageBoxes, WithNothingQueuedTheDefaultButtonIsPressed) {
    struct Case {
        MbButtons buttons;
        MbResult pressed;
    };
    for (Case c : {Case{MbButtons::OK, MbResult::OK}, Case{MbButtons::OKCancel, MbResult::OK},
                   Case{MbButtons::YesNo, MbResult::Yes}}) {
        EXPECT_EQ(MessageBox("text", c.buttons), c.pressed);
    }
    EXPECT_EQ(Log().size(), 3u);
}

TEST_F(MessageBoxes, QueuedAnswersAreTakenInOrderAndLoggedWithEveryBox) {
    HeadlessMessageBoxes().QueueAnswer(MbResult::Cancel);
    HeadlessMessageBoxes().QueueAnswer(MbResult::No);
    EXPECT_EQ(MessageBox("Continue?", MbButtons::OKCancel, MbIcon::Question, "Net Properties"),
              MbResult::Cancel);
    EXPECT_EQ(MessageBox("Remove pins?", MbButtons::YesNo, MbIcon::Warning), MbResult::No);
    // The queue is empty by now, so this box gets its default.
    EXPECT_EQ(MessageBox("Failed", MbButtons::OK, MbIcon::Error), MbResult::OK);
    EXPECT_EQ(HeadlessMessageBoxes().QueuedAnswers(), 0u);

    ASSERT_EQ(Log().size(), 3u);
    EXPECT_EQ(Log()[0].request.text, "Continue?");
    EXPECT_EQ(Log()[0].request.caption, "Net Properties");
    EXPECT_EQ(Log()[0].request.buttons, MbButtons::OKCancel);
    EXPECT_EQ(Log()[0].request.icon, MbIcon::Question);
    EXPECT_EQ(Log()[0].answer, MbResult::Cancel);
    EXPECT_EQ(Log()[1].request.icon, MbIcon::Warning);
    EXPECT_EQ(Log()[1].answer, MbResult::No);
    EXPECT_EQ(Log()[2].request.icon, MbIcon::Error);
    EXPECT_STREQ(MbResultName(Log()[2].answer), "OK");
}

TEST_F(MessageBoxes, AnAnswerTheBoxDoesNotOfferWaitsForABoxThatDoes) {
    // An unexpected information box must not swallow the answer meant for
    // the question that follows it.
    HeadlessMessageBoxes().QueueAnswer(MbResult::No);
    // No is not among this box's buttons nor the next one's, so both take their default OK and No
    // stays queued until the YesNo box.
    EXPECT_EQ(MessageBox("Information", MbButtons::OK), MbResult::OK);
    EXPECT_EQ(MessageBox("Save?", MbButtons::OKCancel), MbResult::OK);
    EXPECT_EQ(HeadlessMessageBoxes().QueuedAnswers(), 1u);
    EXPECT_EQ(MessageBox("Delete?", MbButtons::YesNo), MbResult::No);
    EXPECT_EQ(HeadlessMessageBoxes().QueuedAnswers(), 0u);
}

TEST_F(MessageBoxes, ByStringIdTheTextComesFromTheLibrarysTableInItsLanguage) {
    SetLanguage(Language::English);
    MessageBox(10015);
    SetLanguage(Language::Japanese);
    MessageBox(10015, MbButtons::OKCancel, MbIcon::Error);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[0].request.text, "There are no nets in the ZuzOroriDB.");
    EXPECT_EQ(Log()[1].request.text, "ZuzOroriDB にネットがありません。");
    EXPECT_NE(Log()[1].request.text, Log()[0].request.text);
    EXPECT_EQ(Log()[1].request.icon, MbIcon::Error);
}

// A front end that records whether the library's resources were current
// while its box was up.
class RecordingService : public IMessageBoxService {
public:
    MbResult Show(const MessageBoxRequest& request) override {
        texts.push_back(request.text);
        // Sampled inside Show, because the resources are current only while a box given by id is
        // up.
        resourcesCurrent.push_back(LibraryResourcesCurrent());
        return MbResult::Cancel;
    }
    std::vector<std::string> texts;
    std::vector<bool> resourcesCurrent;
};

TEST_F(MessageBoxes, AnInstalledServiceAnswersAndSeesTheLibrarysResourcesForStringIds) {
    SetLanguage(Language::English);
    RecordingService service;
    // The service is a local, so it must be uninstalled before the test returns. Its Cancel also
    // differs from the headless default OK for these buttons, which shows who answered.
    InstallMessageBoxService(&service);
    EXPECT_EQ(MessageBox(10005, MbButtons::OKCancel), MbResult::Cancel);
    MessageBox("plain text");
    InstallMessageBoxService(nullptr);
    EXPECT_EQ(service.texts,
              (std::vector<std::string>{"Branching operation is incomplete!", "plain text"}));
    EXPECT_EQ(service.resourcesCurrent, (std::vector<bool>{true, false}));
    EXPECT_FALSE(LibraryResourcesCurrent()) << "the guard outlived the box";
    EXPECT_TRUE(Log().empty()) << "the headless service answered while another was installed";
    MessageBox("headless again");
    EXPECT_EQ(Log().size(), 1u);
}

} // namespace
