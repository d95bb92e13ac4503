#include "suite/dialoglib/EventLoop.h"

#include "suite/dialoglib/Wnd.h"

bool CMessageQueue::DeliverOne() {
    if (m_queue.empty()) {
        return false;
    }
    PostedMessage message = m_queue.front();
    m_queue.pop_front();
    if (CWnd* target = FromHandle(message.target)) {
        target->SendMessage(message.message, message.wParam, message.lParam);
    }
    return true;
}

namespace {

// With no front end installed there is no user: posted messages are delivered
// and a modal dialog that does not end by itself is reported back.
class CDefaultEventLoop : public IEventLoop {
public:
    void Post(const PostedMessage& message) override { m_queue.Push(message); }
    bool RunModal(CWnd&, const std::function<bool()>& isEnded) override {
        while (!isEnded()) {
            if (!m_queue.DeliverOne()) {
                return false;
            }
        }
        return true;
    }
    void DeliverPosted() override {
        while (m_queue.DeliverOne()) {
        }
    }

private:
    CMessageQueue m_queue;
};

CDefaultEventLoop& DefaultLoop() {
    static CDefaultEventLoop loop;
    return loop;
}

IEventLoop* g_loop = nullptr;

} // namespace

IEventLoop& EventLoop() {
    return g_loop ? *g_loop : DefaultLoop();
}
void InstallEventLoop(IEventLoop* loop) {
    g_loop = loop;
}
