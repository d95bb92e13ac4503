/*
 * Switches a tab control between pages that are built on first use. A click passes through
 * ClickTab to SetActivePage, which runs the leaving page's hooks, builds the next page through
 * CreatePage if needed, records it in m_active and activates it. Sheet and pages point at each
 * other without ownership, so each destructor clears the other's pointer and either may go first.
 * Hooks may destroy the sheet, so its handle is looked up again after them.
 */
#include "suite/dialoglib/TabCtrl.h"

#include <algorithm>

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/DialogTemplate.h"

// Page.

CKtNVTabCtrlPage::CKtNVTabCtrlPage(UINT nIDTemplate) : CKTDialog(nIDTemplate) {}

CKtNVTabCtrlPage::~CKtNVTabCtrlPage() {
    if (m_pSheet) {
        m_pSheet->ForgetPage(this);
    }
}

// Before the page is built, the template's caption labels the tab; afterwards a non-empty window
// text takes precedence, so a page can rename its tab.
std::string CKtNVTabCtrlPage::GetTitle() const {
    if (IsWindow() && !GetWindowText().empty()) {
        return GetWindowText();
    }
    const CDialogTemplate* t = FindDialogTemplate(GetTemplateID());
    return t ? t->caption : std::string();
}

bool CKtNVTabCtrlPage::IsActive() const {
    return m_pSheet && m_pSheet->GetActivePage() == this;
}

bool CKtNVTabCtrlPage::OnSetActive() {
    ShowWindow(true);
    return true;
}

bool CKtNVTabCtrlPage::OnKillActive() {
    return UpdateData(true);
}

// Calling this again on a built page does nothing, so OnInitDialog runs once per window.
bool CKtNVTabCtrlPage::CreatePage(CKtNVTabCtrlSheet& sheet) {
    if (IsWindow()) {
        return true;
    }
    if (!BuildFromTemplate(&sheet, true, sheet.GetPageRect())) {
        return false;
    }
    HWND self = GetSafeHwnd();
    OnInitDialog();
    // OnInitDialog may have destroyed the page's window; that counts as a failure to build.
    return FromHandle(self) != nullptr;
}

// Sheet.

CKtNVTabCtrlSheet::~CKtNVTabCtrlSheet() {
    // Otherwise a page outliving the sheet would call ForgetPage on a destroyed object.
    for (CKtNVTabCtrlPage* page : m_pages) {
        page->m_pSheet = nullptr;
    }
}

// Removing page 0 while page 2 is active makes the active index 1. Removing the active page leaves
// none active; no other is brought forward.
void CKtNVTabCtrlSheet::ForgetPage(CKtNVTabCtrlPage* page) {
    int index = GetPageIndex(page);
    if (index < 0) {
        return;
    }
    m_pages.erase(m_pages.begin() + index);
    if (m_active == index) {
        m_active = -1;
    } else if (m_active > index) {
        --m_active;
    }
}

bool CKtNVTabCtrlSheet::Create(UINT nID, CWnd* pParent, const CRect& rect) {
    return CreateChild(nID, pParent, rect);
}

// Refuses null and a page already on this sheet. Adding doesn't show the page; that takes
// SetActivePage.
int CKtNVTabCtrlSheet::AddPage(CKtNVTabCtrlPage* page) {
    if (!page || GetPageIndex(page) >= 0) {
        return -1;
    }
    page->m_pSheet = this;
    m_pages.push_back(page);
    Changed(WndChange::Content);
    return GetPageCount() - 1;
}

CKtNVTabCtrlPage* CKtNVTabCtrlSheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[index] : nullptr;
}

int CKtNVTabCtrlSheet::GetPageIndex(const CKtNVTabCtrlPage* page) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[i] == page) {
            return i;
        }
    }
    return -1;
}

std::string CKtNVTabCtrlSheet::GetTabText(int index) const {
    CKtNVTabCtrlPage* page = GetPage(index);
    return page ? page->GetTitle() : std::string();
}

int CKtNVTabCtrlSheet::FindTab(const std::string& caption) const {
    for (int i = 0; i < GetPageCount(); ++i) {
        if (StripMnemonic(GetTabText(i)) == StripMnemonic(caption)) {
            return i;
        }
    }
    return -1;
}

CRect CKtNVTabCtrlSheet::GetPageRect() const {
    const CRect& r = GetWindowRect();
    // A sheet 300 high gives pages 24 to 300; one 10 high gives an empty rectangle at 24, not a
    // negative height.
    int height = std::max(0, r.Height() - kTabStripHeight);
    return CRect{0, kTabStripHeight, r.Width(), kTabStripHeight + height};
}

bool CKtNVTabCtrlSheet::SetActivePage(int index) {
    CKtNVTabCtrlPage* next = GetPage(index);
    if (!next || !IsWindow()) {
        return false;
    }
    // No hooks run for the page already in front.
    if (index == m_active) {
        return true;
    }
    HWND self = GetSafeHwnd();
    CKtNVTabCtrlPage* current = GetActivePage();
    if (current && current->IsWindow()) {
        if (current->OnPreKillActive() == 1) {
            return false;
        }
        if (!current->OnKillActive()) {
            return false;
        }
        // The leave hooks can run page code that closes the dialog, taking the sheet with it.
        if (!FromHandle(self)) {
            return false;
        }
        current->ShowWindow(false);
    }
    // The new page is hidden until it has been initialised and activated, so
    // that its OnInitDialog and OnSetActive see it as not yet shown.
    if (!next->IsWindow() && !next->CreatePage(*this)) {
        // A page that cannot be built leaves the old one in front.
        if (FromHandle(self) && current && current->IsWindow()) {
            // It was hidden above, and m_active still names it because the index changes only
            // after a successful build.
            current->ShowWindow(true);
        }
        return false;
    }
    // Set before the report and OnSetActive, so both already see the new page as active.
    m_active = index;
    Changed(WndChange::Selection);
    // Showing the window is left to this call, so an override must call the base or show the page
    // itself.
    next->OnSetActive();
    return true;
}

// A refused change still returns success, since the click itself was possible.
CUserActionResult CKtNVTabCtrlSheet::ClickTab(int index) {
    std::string name = "tab control " + std::to_string(GetDlgCtrlID());
    if (!IsWindow() || !IsWindowVisible()) {
        return CUserActionResult::Fail(name + " is not shown");
    }
    if (!IsWindowEnabled()) {
        return CUserActionResult::Fail(name + " is disabled");
    }
    if (!GetPage(index)) {
        return CUserActionResult::Fail(name + " has no tab " + std::to_string(index));
    }
    if (index == m_active) {
        return {};
    }
    if (m_onSelChanging) {
        auto ask = m_onSelChanging;
        if (ask() != 0) {
            return {}; // refused: the tab stays, which is what the person sees
        }
    }
    HWND self = GetSafeHwnd();
    // Only clicks send this notification; code calling SetActivePage directly does not cause it.
    if (SetActivePage(index) && FromHandle(self)) {
        NotifyParent(TCN_SELCHANGE);
    }
    return {};
}

// With the old index kept, SetActivePage would take that page as already active and never rebuild
// it.
void CKtNVTabCtrlSheet::OnDestroy() {
    // The pages' windows go with the sheet's; the next showing rebuilds them.
    m_active = -1;
}

void CKtNVTabCtrlSheet::OnSize(int, int) {
    CRect pageRect = GetPageRect();
    for (CKtNVTabCtrlPage* page : m_pages) {
        // Pages not built yet get the current rectangle in CreatePage.
        if (page->IsWindow()) {
            page->MoveWindow(pageRect);
        }
    }
}
