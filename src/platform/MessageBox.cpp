/*
 * Shows message boxes through one replaceable service. MessageBox builds a request, hands it to
 * the installed service, or to the headless one when none is installed, and returns the answer.
 * The headless service answers from its queue or with the default button and logs each box.
 */
#include "platform/MessageBox.h"

#include "platform/Resources.h"

namespace platform {
namespace {
IMessageBoxService* g_service = nullptr;

MbResult DefaultButton(MbButtons buttons) {
    return buttons == MbButtons::YesNo ? MbResult::Yes : MbResult::OK;
}

// Keeps a queued answer from being given to a box without that button.
bool Offers(MbButtons buttons, MbResult answer) {
    switch (buttons) {
    case MbButtons::OK:
        return answer == MbResult::OK;
    case MbButtons::OKCancel:
        return answer == MbResult::OK || answer == MbResult::Cancel;
    case MbButtons::YesNo:
        return answer == MbResult::Yes || answer == MbResult::No;
    }
    return false;
}
} // namespace

const char* MbResultName(MbResult r) {
    switch (r) {
    case MbResult::OK:
        return "OK";
    case MbResult::Cancel:
        return "Cancel";
    case MbResult::Yes:
        return "Yes";
    case MbResult::No:
        return "No";
    }
    return "?";
}

CHeadlessMessageBoxes& HeadlessMessageBoxes() {
    static CHeadlessMessageBoxes boxes;
    return boxes;
}

IMessageBoxService& MessageBoxService() {
    return g_service ? *g_service : HeadlessMessageBoxes();
}

void InstallMessageBoxService(IMessageBoxService* service) {
    // The pointer is not owned, so the service must stay alive until it is replaced.
    g_service = service;
}

MbResult CHeadlessMessageBoxes::Show(const MessageBoxRequest& request) {
    // With Cancel at the front of the queue, a YesNo box returns Yes and leaves Cancel for a later
    // OKCancel box.
    MbResult answer = DefaultButton(request.buttons);
    if (!m_answers.empty()) {
        // A queued answer the box does not offer cannot be pressed; the
        // default button is pressed instead and the answer stays queued.
        if (Offers(request.buttons, m_answers.front())) {
            answer = m_answers.front();
            m_answers.pop_front();
        }
    }
    m_log.push_back({request, answer});
    return answer;
}

MbResult MessageBox(const std::string& text, MbButtons buttons, MbIcon icon,
                    const std::string& caption) {
    return MessageBoxService().Show({text, caption, buttons, icon});
}

MbResult MessageBox(unsigned stringId, MbButtons buttons, MbIcon icon, const std::string& caption) {
    CResourceGuard guard;
    return MessageBox(LoadString(stringId), buttons, icon, caption);
}

} // namespace platform
