#pragma once
// The headless front end: while a CHeadlessFrontEnd exists it is the event
// loop, the message-box service and the window front end of the process.
// It shows nothing; it keeps a transcript of what a person would have seen:
// every message box (text and the answer given), every text of the status
// line, dialogs opening and closing, and changes of button states.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "frontends/headless/HeadlessEventLoop.h"
#include "platform/MessageBox.h"
#include "suite/dialoglib/Wnd.h"

namespace headless {

class CHeadlessFrontEnd : public IWndFrontEnd,
                          public IWndView,
                          public platform::IMessageBoxService {
public:
    // The control ID of the product's status line (a read-only edit).
    static constexpr UINT kDefaultStatusLineId = 183;

    CHeadlessFrontEnd();
    ~CHeadlessFrontEnd() override;
    CHeadlessFrontEnd(const CHeadlessFrontEnd&) = delete;
    CHeadlessFrontEnd& operator=(const CHeadlessFrontEnd&) = delete;

    CHeadlessEventLoop& Loop() { return m_loop; }

    // Which edit is the status line (dialogs name it by control ID).
    void SetStatusLineId(UINT id) { m_statusLineId = id; }
    UINT GetStatusLineId() const { return m_statusLineId; }
    // The last text each status line showed ("" before any).
    const std::string& GetLastStatus() const { return m_lastStatus; }
    const std::vector<std::string>& StatusHistory() const { return m_statusHistory; }

    // Message boxes: answers are queued (the default button when none is);
    // every box shown is kept until taken by TakeMessage.
    void QueueAnswer(platform::MbResult answer);
    size_t QueuedAnswers() const;
    struct ShownBox {
        std::string text;
        std::string caption;
        platform::MbButtons buttons;
        platform::MbIcon icon;
        platform::MbResult answer;
    };
    const std::vector<ShownBox>& MessagesShown() const { return m_boxes; }
    // The oldest box not yet taken, or false when none is left.
    bool TakeMessage(ShownBox* box);
    size_t UntakenMessages() const { return m_boxes.size() - m_taken; }

    // The transcript, one line per event.
    const std::vector<std::string>& Transcript() const { return m_transcript; }
    void Log(const std::string& line);
    // Also hands every new transcript line to a sink (a script's output).
    void SetLogSink(std::function<void(const std::string&)> sink) { m_sink = std::move(sink); }

    // IWndFrontEnd
    void OnWndCreated(CWnd& wnd) override;
    void OnWndDestroyed(CWnd& wnd) override;
    // IWndView
    void OnWndChanged(CWnd& wnd, WndChange change) override;
    // IMessageBoxService
    platform::MbResult Show(const platform::MessageBoxRequest& request) override;

private:
    CHeadlessEventLoop m_loop;
    IWndFrontEnd* m_previousFrontEnd;
    UINT m_statusLineId = kDefaultStatusLineId;
    std::string m_lastStatus;
    std::vector<std::string> m_statusHistory;
    std::vector<ShownBox> m_boxes;
    size_t m_taken = 0;
    std::vector<std::string> m_transcript;
    std::function<void(const std::string&)> m_sink;
    std::set<HWND> m_watched; // windows this front end is a view of
};

// "button 3 "&Apply" enabled" and the like: how the transcript names a window.
std::string DescribeWnd(const CWnd& wnd);
// Quotes a text for the transcript (backslash escapes for " \ newline tab).
std::string Quote(const std::string& text);

} // namespace headless
