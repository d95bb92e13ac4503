/*
 * Turns what happens in a windowed session into lines of text and answers its message boxes
 * without a screen. The constructor puts the object in place as event loop, window front end and
 * message-box service, and the destructor takes it out again. As windows are created it picks
 * those worth watching, and their later changes reach OnWndChanged, which filters them. Boxes
 * arrive through Show, which has the platform's queue choose the answer. Both paths end in Log, so
 * the transcript keeps boxes and window events in the order they happened.
 */
#include "frontends/headless/HeadlessFrontEnd.h"

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"

namespace headless {

// Keeps a text with line breaks on one transcript line. Characters without a case here, such as a
// carriage return, pass through unchanged.
std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out + "\"";
}

std::string DescribeWnd(const CWnd& wnd) {
    std::string id =
        wnd.GetDlgCtrlID() == IDC_STATIC ? std::string("-") : std::to_string(wnd.GetDlgCtrlID());
    // A dialog is named by its template ID instead of its control ID.
    if (const auto* dlg = dynamic_cast<const CKTDialog*>(&wnd)) {
        id = std::to_string(dlg->GetTemplateID());
    }
    return std::string(WndKindName(wnd.GetKind())) + " " + id + " " + Quote(wnd.GetWindowText());
}

// The previous front end must be read before this object is installed, or the destructor would put
// back a pointer to itself.
CHeadlessFrontEnd::CHeadlessFrontEnd() : m_previousFrontEnd(WndFrontEnd()) {
    InstallEventLoop(&m_loop);
    InstallWndFrontEnd(this);
    platform::InstallMessageBoxService(this);
}

CHeadlessFrontEnd::~CHeadlessFrontEnd() {
    // Windows that outlive the front end must not call back into it.
    for (HWND hwnd : m_watched) {
        // The set holds handles, not pointers, so a window that no longer exists is looked up as
        // null and skipped.
        if (CWnd* wnd = FromHandle(hwnd)) {
            wnd->RemoveView(this);
        }
    }
    platform::InstallMessageBoxService(nullptr);
    InstallWndFrontEnd(m_previousFrontEnd);
    InstallEventLoop(nullptr);
}

void CHeadlessFrontEnd::Log(const std::string& line) {
    m_transcript.push_back(line);
    if (m_sink) {
        m_sink(line);
    }
}

void CHeadlessFrontEnd::QueueAnswer(platform::MbResult answer) {
    platform::HeadlessMessageBoxes().QueueAnswer(answer);
}

size_t CHeadlessFrontEnd::QueuedAnswers() const {
    return platform::HeadlessMessageBoxes().QueuedAnswers();
}

platform::MbResult CHeadlessFrontEnd::Show(const platform::MessageBoxRequest& request) {
    // The platform's headless boxes keep the answer queue and their own log.
    platform::MbResult answer = platform::HeadlessMessageBoxes().Show(request);
    m_boxes.push_back(
        ShownBox{request.text, request.caption, request.buttons, request.icon, answer});
    Log("message " + Quote(request.text) + " -> " + platform::MbResultName(answer));
    return answer;
}

bool CHeadlessFrontEnd::TakeMessage(ShownBox* box) {
    if (m_taken >= m_boxes.size()) {
        return false;
    }
    // A null box drops the message. Taking only moves an index, so MessagesShown still lists the
    // boxes already taken.
    if (box) {
        *box = m_boxes[m_taken];
    }
    ++m_taken;
    return true;
}

void CHeadlessFrontEnd::OnWndCreated(CWnd& wnd) {
    WndKind kind = wnd.GetKind();
    // The ID is compared when the edit is created, so SetStatusLineId has to run before the dialog
    // is built.
    if (kind == WndKind::PushButton || kind == WndKind::Dialog ||
        (kind == WndKind::Edit && wnd.GetDlgCtrlID() == m_statusLineId)) {
        wnd.AddView(this);
        m_watched.insert(wnd.GetSafeHwnd());
    }
}

void CHeadlessFrontEnd::OnWndDestroyed(CWnd& wnd) {
    wnd.RemoveView(this);
    m_watched.erase(wnd.GetSafeHwnd());
}

void CHeadlessFrontEnd::OnWndChanged(CWnd& wnd, WndChange change) {
    WndKind kind = wnd.GetKind();
    if (kind == WndKind::Dialog) {
        if (change == WndChange::Visible) {
            Log(DescribeWnd(wnd) + (wnd.GetShowState() ? " shown" : " hidden"));
        } else if (change == WndChange::Destroyed) {
            Log(DescribeWnd(wnd) + " closed");
        }
        return;
    }
    if (kind == WndKind::Edit) {
        if (change == WndChange::Text && wnd.GetDlgCtrlID() == m_statusLineId) {
            m_lastStatus = wnd.GetWindowText();
            m_statusHistory.push_back(m_lastStatus);
            Log("status " + Quote(m_lastStatus));
        }
        return;
    }
    // Buttons: what a person notices, once their dialog is on the screen.
    CWnd* top = &wnd;
    while (top->GetParent()) {
        top = top->GetParent();
    }
    // Button changes made while the topmost window is hidden leave no line.
    if (!top->GetShowState()) {
        return;
    }
    switch (change) {
    case WndChange::Enabled:
        Log(DescribeWnd(wnd) + (wnd.IsWindowEnabled() ? " enabled" : " disabled"));
        break;
    case WndChange::Visible:
        Log(DescribeWnd(wnd) + (wnd.GetShowState() ? " shown" : " hidden"));
        break;
    case WndChange::Text:
        Log(DescribeWnd(wnd) + " text");
        break;
    default:
        break;
    }
}

} // namespace headless
