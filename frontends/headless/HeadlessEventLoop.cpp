/*
 * Runs modal loops and an idle loop over one shared message queue and one queue of user actions.
 * Both loops deliver waiting messages before taking an action, so each action meets the effects of
 * the one before. An action may open a nested modal loop, which draws on the same queues.
 */
#include "frontends/headless/HeadlessEventLoop.h"

namespace headless {

bool CHeadlessEventLoop::NextUserAction() {
    if (!m_actions.empty()) {
        // Taken off the queue before it runs, because the action may queue others or start a
        // nested loop that takes the next one.
        auto action = std::move(m_actions.front());
        m_actions.pop_front();
        action();
        return true;
    }
    return m_source ? m_source() : false;
}

bool CHeadlessEventLoop::RunModal(CWnd&, const std::function<bool()>& isEnded) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_depth);
    while (true) {
        // A message may end the dialog; the rest wait for the outer loop.
        while (!isEnded() && m_queue.DeliverOne()) {
        }
        if (isEnded()) {
            return true;
        }
        if (!NextUserAction()) {
            return isEnded();
        }
    }
}

void CHeadlessEventLoop::DeliverPosted() {
    while (m_queue.DeliverOne()) {
    }
}

void CHeadlessEventLoop::RunUntilIdle() {
    while (true) {
        DeliverPosted();
        if (m_actions.empty()) {
            return;
        }
        auto action = std::move(m_actions.front());
        m_actions.pop_front();
        action();
    }
}

} // namespace headless
