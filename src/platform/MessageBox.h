#pragma once
// Message boxes. The core asks through this interface; the headless backend
// answers from a queue and logs every box, the Qt front end shows QMessageBox.
#include <deque>
#include <string>
#include <vector>

namespace platform {

enum class MbButtons { OK, OKCancel, YesNo };
enum class MbIcon { None, Warning, Error, Question };
// Values follow the classic dialog result codes the callers compare with.
enum class MbResult { OK = 1, Cancel = 2, Yes = 6, No = 7 };

const char* MbResultName(MbResult r); // "OK", "Cancel", "Yes", "No"

struct MessageBoxRequest {
    std::string text;
    std::string caption;
    MbButtons buttons = MbButtons::OK;
    MbIcon icon = MbIcon::None;
};

class IMessageBoxService {
public:
    virtual ~IMessageBoxService() = default;
    virtual MbResult Show(const MessageBoxRequest& request) = 0;
};

// Shows a box through the installed service (headless by default).
MbResult MessageBox(const std::string& text, MbButtons buttons = MbButtons::OK,
                    MbIcon icon = MbIcon::None, const std::string& caption = {});
// Same, with the text taken from the library's string table.
MbResult MessageBox(unsigned stringId, MbButtons buttons = MbButtons::OK,
                    MbIcon icon = MbIcon::None, const std::string& caption = {});

// The service in use; a null argument reinstates the headless one.
IMessageBoxService& MessageBoxService();
void InstallMessageBoxService(IMessageBoxService* service);

// Headless: answers come from a queue; with none queued the default button
// (the first: OK or Yes) is pressed. Every box is logged with its answer.
class CHeadlessMessageBoxes : public IMessageBoxService {
public:
    struct Shown {
        MessageBoxRequest request;
        MbResult answer;
    };
    MbResult Show(const MessageBoxRequest& request) override;
    void QueueAnswer(MbResult answer) { m_answers.push_back(answer); }
    const std::vector<Shown>& Log() const { return m_log; }
    size_t QueuedAnswers() const { return m_answers.size(); }
    void Clear() {
        m_log.clear();
        m_answers.clear();
    }

private:
    std::deque<MbResult> m_answers;
    std::vector<Shown> m_log;
};

CHeadlessMessageBoxes& HeadlessMessageBoxes();

} // namespace platform
