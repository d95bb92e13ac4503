#pragma once
// The headless event loop. Posted messages are delivered in the order they
// were posted; between them, when nothing is queued, the loop takes the next
// user action: first the actions queued with QueueUserAction, then the input
// source (the session-script interpreter runs its next line there). A modal
// dialog's loop ends as soon as the dialog ends; messages still queued then
// are delivered by the loop outside it. When no input is left while a modal
// dialog is open, RunModal reports it and DoModal ends the dialog with -1.
#include <deque>
#include <functional>

#include "suite/dialoglib/EventLoop.h"

namespace headless {

class CHeadlessEventLoop : public IEventLoop {
public:
    // Returns false when there is no more input.
    using InputSource = std::function<bool()>;

    void Post(const PostedMessage& message) override { m_queue.Push(message); }
    bool RunModal(CWnd& dialog, const std::function<bool()>& isEnded) override;
    void DeliverPosted() override;

    void QueueUserAction(std::function<void()> action) { m_actions.push_back(std::move(action)); }
    void SetInputSource(InputSource source) { m_source = std::move(source); }
    size_t PendingMessages() const { return m_queue.Size(); }
    size_t PendingActions() const { return m_actions.size(); }
    // How many modal loops are running (nested dialogs count each).
    int ModalDepth() const { return m_depth; }
    // Runs queued user actions and delivers messages until neither is left
    // (the input source is not asked): a modeless dialog's life between
    // host calls.
    void RunUntilIdle();
    void Clear() {
        m_queue.Clear();
        m_actions.clear();
    }

private:
    bool NextUserAction();

    CMessageQueue m_queue;
    std::deque<std::function<void()>> m_actions;
    InputSource m_source;
    int m_depth = 0;
};

} // namespace headless
