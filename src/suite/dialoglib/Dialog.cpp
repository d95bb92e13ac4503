/*
 * Creates dialogs from templates and carries them through their life as a modal run, a modeless
 * window or a child page. BuildFromTemplate makes the window and its controls while hidden;
 * DoModal and Create then call OnInitDialog before anything is shown. EndDialog only records the
 * result and a flag, which ends the modal loop, and DoModal destroys the window afterwards.
 * Handlers may destroy a dialog at several points, so the code tests the saved handle before going
 * on. The remaining code handles resizing, window placement and the Enter key.
 */
#include "suite/dialoglib/Dialog.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/DialogTemplate.h"
#include "suite/dialoglib/EventLoop.h"

int (*CKTDialog::m_pLoadWindowPlacement)(UINT, WINDOWPLACEMENT*, int) = nullptr;

namespace {

// Rises with each dialog opened or raised, so the highest m_zOrder belongs to the one brought
// forward last.
unsigned long g_zCounter = 0;

// The list does not own its dialogs. A pointer must leave it before the object dies, which is why
// both the destructor and DestroyWindow call Forget.
std::vector<CKTDialog*>& OpenDialogs() {
    static std::vector<CKTDialog*> dialogs;
    return dialogs;
}

// Does nothing for a dialog that is not listed, such as a child page or one already removed.
void Forget(CKTDialog* dlg) {
    auto& open = OpenDialogs();
    open.erase(std::remove(open.begin(), open.end(), dlg), open.end());
}

} // namespace

CKTDialog::CKTDialog(UINT nIDTemplate, CWnd* pParent)
    : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParent) {}

CKTDialog::~CKTDialog() {
    Forget(this);
}

// Hands out a copy, so a caller can close dialogs while looping over it; the pointers in it may
// then be stale.
std::vector<CKTDialog*> CKTDialog::GetOpenDialogs() {
    return OpenDialogs();
}

bool CKTDialog::BuildFromTemplate(CWnd* pParent, bool asChild, const CRect& childRect) {
    const CDialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
    if (!t) {
        return false;
    }
    // Cleared so that the same object can be run again; a flag left from the last run would make
    // DoModal skip its loop.
    m_ended = false;
    m_result = 0;
    m_layout.clear();
    CRect rect = t->ToPixels(CRect{0, 0, t->cx, t->cy});
    if (asChild) {
        // A default rectangle means none was given, and the template's own size is kept.
        if (childRect != CRect{}) {
            rect = childRect;
        }
        ShowWindow(false); // shown by the sheet once initialised
        if (!CreateChild(0, pParent, rect)) {
            return false;
        }
    } else {
        // A new top-level window opens centred on the work area, as a dialog
        // without a position of its own does.
        platform::Rect work = platform::Desktop().WorkArea();
        // In a work area from 0 to 1920, a dialog 400 wide gets left = 760. One that is 2000 wide
        // gets -40 and overhangs equally on both sides.
        int left = work.left + (work.Width() - rect.Width()) / 2;
        int top = work.top + (work.Height() - rect.Height()) / 2;
        rect = CRect{left, top, left + rect.Width(), top + rect.Height()};
        ShowWindow(false);
        if (!CreateTopLevel(rect)) {
            return false;
        }
        // Listed only once the window exists, so a failed creation leaves no entry behind.
        OpenDialogs().push_back(this);
        m_zOrder = ++g_zCounter;
        m_showState = SW_SHOWNORMAL;
        m_placementFlags = 0;
        m_normalRect = rect;
    }
    SetWindowText(t->caption);
    std::string error;
    if (!CreateControlsFromTemplate(*t, *this, &error)) {
        DestroyWindow();
        return false;
    }
    // A page was announced by CreateChild; a top-level dialog is announced
    // once its controls exist.
    if (!asChild) {
        Changed(WndChange::Created);
    }
    return true;
}

int CKTDialog::DoModal() {
    m_modal = true;
    if (!BuildFromTemplate(m_pParentWnd, false)) {
        m_modal = false;
        return IDABORT_BUILD;
    }
    // OnInitDialog and the loop may destroy the window, so from here on the handle tells whether
    // it still exists.
    HWND self = GetSafeHwnd();
    OnInitDialog();
    // A dialog that ended itself while initialising is never shown and its loop never starts.
    if (FromHandle(self) && !m_ended) {
        ShowWindow(true);
        BringWindowToTop();
        if (!EventLoop().RunModal(*this, [this, self] { return !FromHandle(self) || m_ended; })) {
            if (FromHandle(self) && !m_ended) {
                EndDialog(IDABORT_BUILD); // no user left to answer the dialog
            }
        }
    }
    // Members are used here even if the window has already gone, so an object run with DoModal
    // must outlive its window.
    int result = m_result;
    if (FromHandle(self)) {
        DestroyWindow();
    }
    m_modal = false;
    return result;
}

bool CKTDialog::DestroyWindow() {
    if (!IsWindow()) {
        return false;
    }
    Forget(this);
    return CWnd::DestroyWindow(); // may delete this (PostNcDestroy)
}

bool CKTDialog::Create(CWnd* pOwner) {
    m_modal = false;
    // A null owner keeps the parent given to the constructor.
    if (pOwner) {
        m_pParentWnd = pOwner;
    }
    if (!BuildFromTemplate(m_pParentWnd, false)) {
        return false;
    }
    HWND self = GetSafeHwnd();
    OnInitDialog();
    // The dialog may have ended or destroyed itself while initialising; the
    // object may be gone then, so only the handle is looked at.
    if (!FromHandle(self)) {
        return false;
    }
    // The window still exists here; EndDialog has only hidden it.
    if (m_ended) {
        return false;
    }
    const CDialogTemplate* t = FindDialogTemplate(m_nIDTemplate);
    // A template without the "visible" style leaves it to the caller to show the dialog.
    if (!t || t->HasStyle("visible")) {
        ShowWindow(true);
        BringWindowToTop();
    }
    return true;
}

// In a modal run the window stays up until DoModal destroys it. A modeless one is only hidden and
// remains in GetOpenDialogs until DestroyWindow. If called twice, the later result counts.
void CKTDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    if (!m_modal && IsWindow()) {
        ShowWindow(false);
    }
}

bool CKTDialog::UpdateData(bool save) {
    return DoDataExchange(save);
}

void CKTDialog::OnOK() {
    // A failed exchange keeps the dialog open so that the entry can be corrected.
    if (!UpdateData(true)) {
        return;
    }
    EndDialog(IDOK);
}

void CKTDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

bool CKTDialog::OnCommand(UINT nID, UINT code) {
    // Handlers the dialog registered go first, so its own handler for IDOK or IDCANCEL replaces
    // the default closing.
    if (CWnd::OnCommand(nID, code)) {
        return true;
    }
    // Buttons also report focus changes under the same ID, and those must not close the dialog.
    if (code != BN_CLICKED) {
        return false;
    }
    if (nID == IDOK) {
        OnOK();
        return true;
    }
    if (nID == IDCANCEL) {
        OnCancel();
        return true;
    }
    return false;
}

LRESULT CKTDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // A close request goes to OnClose unless the dialog set its own handler.
    if (message == WM_CLOSE && !HasMessageHandler(WM_CLOSE)) {
        OnClose();
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

bool CKTDialog::SetControl(UINT nID, double xMove, double xSize, double yMove, double ySize) {
    return SetControl(GetDlgItem(nID), xMove, xSize, yMove, ySize);
}

bool CKTDialog::SetControl(CWnd* pControl, double xMove, double xSize, double yMove, double ySize) {
    if (!pControl || !pControl->IsWindow()) {
        return false;
    }
    // Takes the control's rectangle and the dialog's size as they are now as the base for later
    // resizes, so the control must already be in place. The handle is stored instead of the
    // pointer so that OnSize can skip a control destroyed since.
    LayoutEntry entry{
        pControl->GetSafeHwnd(), pControl->GetWindowRect(), xMove, xSize, yMove, ySize,
        GetWindowRect().Width(), GetWindowRect().Height()};
    // Registering a control again replaces its entry and its base, so each control is moved once
    // per resize.
    for (auto& e : m_layout) {
        if (e.control == entry.control) {
            e = entry;
            return true;
        }
    }
    m_layout.push_back(entry);
    return true;
}

void CKTDialog::OnSize(int cx, int cy) {
    for (const auto& e : m_layout) {
        CWnd* control = FromHandle(e.control);
        if (!control) {
            continue;
        }
        // From the rectangle at registration, so that repeated resizes do
        // not gather rounding errors.
        double dx = cx - e.baseCx;
        double dy = cy - e.baseCy;
        // A factor of 1 follows the full change and 0 ignores it. With left 10, xMove 0.5 and a
        // dialog 101 wider, lround(50.5) is 51 and left becomes 61.
        int left = e.original.left + int(std::lround(e.xMove * dx));
        int top = e.original.top + int(std::lround(e.yMove * dy));
        // Sizes stop at zero: width 80 with xSize 1 in a dialog 100 narrower would be -20 and
        // becomes 0.
        int width = std::max(0, e.original.Width() + int(std::lround(e.xSize * dx)));
        int height = std::max(0, e.original.Height() + int(std::lround(e.ySize * dy)));
        control->MoveWindow(CRect{left, top, left + width, top + height});
    }
}

UINT CKTDialog::GetShowCommand() const {
    // m_showState keeps its value while the window is hidden, so visibility has to be asked first.
    if (!GetShowState()) {
        return SW_HIDE;
    }
    return m_showState;
}

bool CKTDialog::GetWindowPlacement(WINDOWPLACEMENT* placement) const {
    if (!placement || !IsWindow()) {
        return false;
    }
    placement->length = sizeof(WINDOWPLACEMENT);
    placement->flags = m_placementFlags;
    placement->showCmd = GetShowCommand();
    // In the normal state the current rectangle is the valid one; otherwise the rectangle saved
    // before minimising or maximising is reported.
    placement->rcNormalPosition = m_showState == SW_SHOWNORMAL ? GetWindowRect() : m_normalRect;
    return true;
}

bool CKTDialog::SetWindowPlacement(const WINDOWPLACEMENT* placement) {
    if (!placement || !IsWindow()) {
        return false;
    }
    m_placementFlags = placement->flags;
    m_normalRect = placement->rcNormalPosition;
    switch (placement->showCmd) {
    case SW_HIDE:
        ShowWindow(false);
        break;
    case SW_SHOWMINIMIZED:
        Minimize();
        break;
    case SW_SHOWMAXIMIZED:
        Maximize();
        break;
    // Any other command counts as normal, and the window is moved before it is shown.
    default:
        m_showState = SW_SHOWNORMAL;
        MoveWindow(m_normalRect);
        ShowWindow(true);
        break;
    }
    return true;
}

void CKTDialog::Minimize() {
    if (m_showState == SW_SHOWNORMAL) {
        m_normalRect = GetWindowRect();
    }
    // Tells Restore which state to return to.
    if (m_showState == SW_SHOWMAXIMIZED) {
        m_placementFlags |= WPF_RESTORETOMAXIMIZED;
    } else {
        m_placementFlags &= ~WPF_RESTORETOMAXIMIZED;
    }
    m_showState = SW_SHOWMINIMIZED;
    ShowWindow(true);
    Changed(WndChange::Style);
}

void CKTDialog::Maximize() {
    // Saved only from the normal state; otherwise the full work area could replace the rectangle
    // that Restore needs.
    if (m_showState == SW_SHOWNORMAL) {
        m_normalRect = GetWindowRect();
    }
    m_showState = SW_SHOWMAXIMIZED;
    ShowWindow(true);
    MoveWindow(platform::Desktop().WorkArea());
    Changed(WndChange::Style);
}

void CKTDialog::Restore() {
    // After Maximize and Minimize, the first Restore maximises again and the second returns to
    // m_normalRect. The flag is cleared first so that the second call does not come back here.
    if (m_showState == SW_SHOWMINIMIZED && (m_placementFlags & WPF_RESTORETOMAXIMIZED)) {
        m_placementFlags &= ~WPF_RESTORETOMAXIMIZED;
        Maximize();
        return;
    }
    m_showState = SW_SHOWNORMAL;
    MoveWindow(m_normalRect);
    ShowWindow(true);
    Changed(WndChange::Style);
}

bool CKTDialog::SetWindowPos(int x, int y, int cx, int cy, UINT flags) {
    if (!IsWindow()) {
        return false;
    }
    CRect r = GetWindowRect();
    // Size is applied before position, so the move below carries the new size. From (10,10) at
    // 100x50, a call with 30, 40, 200, 80 gives (30,40)-(230,120). Negative sizes count as 0.
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(0, cx);
        r.bottom = r.top + std::max(0, cy);
    }
    if (!(flags & SWP_NOMOVE)) {
        int w = r.Width(), h = r.Height();
        r = CRect{x, y, x + w, y + h};
    }
    MoveWindow(r);
    // A minimised or maximised window keeps its saved rectangle for Restore.
    if (m_showState == SW_SHOWNORMAL) {
        m_normalRect = r;
    }
    if (!(flags & SWP_NOZORDER)) {
        BringWindowToTop();
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(true);
    }
    // Comes after the show flag, so hiding wins when both are given.
    if (flags & SWP_HIDEWINDOW) {
        ShowWindow(false);
    }
    return true;
}

void CKTDialog::BringWindowToTop() {
    if (!IsWindow()) {
        return;
    }
    m_zOrder = ++g_zCounter;
    Changed(WndChange::Focus);
}

void CKTDialog::SetIcon(UINT iconId, bool bigIcon) {
    (bigIcon ? m_bigIcon : m_smallIcon) = iconId;
    Changed(WndChange::Icon);
}

CButton* CKTDialog::GetEnterButton() const {
    // An edit that runs its own command on Enter (a search field) takes the
    // key while it has the focus and lies in this dialog.
    if (auto* edit = dynamic_cast<CEdit*>(CWnd::GetFocus()); edit && edit->GetEnterButton() != 0) {
        bool inside = false;
        // Climbs from the edit to the top, so an edit on a child page also counts as inside this
        // dialog.
        for (const CWnd* w = edit; w; w = w->GetParent()) {
            inside = inside || w == this;
        }
        CWnd* parent = edit->GetParent();
        // Looked up in the edit's own parent, because the ID names a sibling. If that button is
        // missing, hidden or disabled, the default button is used instead.
        auto* button = parent ? parent->GetDlgItemAs<CButton>(edit->GetEnterButton()) : nullptr;
        if (inside && button && button->IsWindowVisible() && button->IsWindowEnabled()) {
            return button;
        }
    }
    CButton* target = nullptr;
    // Walks depth first and keeps the first visible default button. A disabled one is still
    // returned, and Click then refuses it with a reason.
    std::function<void(const CWnd&)> walk = [&](const CWnd& w) {
        for (CWnd* child : w.GetChildren()) {
            if (target || !child->IsWindow()) {
                continue;
            }
            auto* b = dynamic_cast<CButton*>(child);
            if (b && b->IsDefault() && b->IsWindowVisible()) {
                target = b;
            }
            walk(*child);
        }
    };
    walk(*this);
    return target;
}

CUserActionResult CKTDialog::UserEnter() {
    CButton* target = GetEnterButton();
    if (!target) {
        return CUserActionResult::Fail("no default button is shown");
    }
    auto* edit = dynamic_cast<CEdit*>(CWnd::GetFocus());
    // Matching both ID and parent shows that the focused edit chose this button, so it is pressed
    // without taking the focus from the edit. Any other default button is clicked and receives the
    // focus.
    if (edit && edit->GetEnterButton() == target->GetDlgCtrlID() &&
        edit->GetParent() == target->GetParent()) {
        return target->PressByKey();
    }
    return target->Click();
}
