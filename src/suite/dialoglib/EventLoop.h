#pragma once
// The event loop a dialog runs on. The core only queues posted messages and
// asks the loop to run a modal dialog until it ends; the front end in use
// (headless or Qt) decides where user input comes from.
#include <deque>
#include <functional>

#include "suite/dialoglib/WinTypes.h"

class CWnd;
using HWND = std::uint64_t;

struct PostedMessage {
    HWND target = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

class IEventLoop {
public:
    virtual ~IEventLoop() = default;
    // Queues a message for later delivery.
    virtual void Post(const PostedMessage& message) = 0;
    // Runs until isEnded() holds, delivering posted messages and user input.
    // Returns false when the loop had nothing more to do before the dialog
    // ended (the caller then ends the dialog itself).
    virtual bool RunModal(CWnd& dialog, const std::function<bool()>& isEnded) = 0;
    // Delivers every message queued so far (and those they post), then returns.
    virtual void DeliverPosted() = 0;
};

// The loop in use; the default delivers posted messages and has no user input.
IEventLoop& EventLoop();
void InstallEventLoop(IEventLoop* loop); // null reinstates the default

// The posted-message queue shared by loops: delivery skips windows gone.
class CMessageQueue {
public:
    void Push(const PostedMessage& message) { m_queue.push_back(message); }
    bool Empty() const { return m_queue.empty(); }
    size_t Size() const { return m_queue.size(); }
    // Delivers the oldest message; false when there was none.
    bool DeliverOne();
    void Clear() { m_queue.clear(); }

private:
    std::deque<PostedMessage> m_queue;
};
