#pragma once
// CKtNVTabCtrlSheet and CKtNVTabCtrlPage: a tab control that shows one page
// at a time. Pages are dialogs built from their own templates as children of
// the sheet, the first time they are shown. Switching pages asks the page
// being left first: OnPreKillActive returning 1 keeps it, then OnKillActive
// returning false keeps it; only then is it hidden and the new page shown and
// told OnSetActive. A page may hold a sheet of its own.
#include <functional>
#include <string>
#include <vector>

#include "suite/dialoglib/Controls.h"
#include "suite/dialoglib/Dialog.h"

class CKtNVTabCtrlSheet;

class CKtNVTabCtrlPage : public CKTDialog {
public:
    explicit CKtNVTabCtrlPage(UINT nIDTemplate);
    ~CKtNVTabCtrlPage() override;
    WndKind GetKind() const override { return WndKind::TabPage; }

    // The tab's caption: the page template's caption.
    std::string GetTitle() const;
    CKtNVTabCtrlSheet* GetSheet() const { return m_pSheet; }
    bool IsActive() const;

    // The page becomes the one shown: by default shows it and answers true.
    // The sheet does not look at the answer.
    virtual bool OnSetActive();
    // Asked before the page is left: 0 lets it go, 1 keeps it shown.
    virtual int OnPreKillActive() { return 0; }
    // The page is being left: by default copies its controls' data into its
    // members (UpdateData) and lets it go; false keeps it shown.
    virtual bool OnKillActive();

protected:
    // A page ends with its dialog, never by itself: OK and Cancel on a page
    // are the dialog's.
    void OnOK() override {}
    void OnCancel() override {}

private:
    friend class CKtNVTabCtrlSheet;
    bool CreatePage(CKtNVTabCtrlSheet& sheet);
    CKtNVTabCtrlSheet* m_pSheet = nullptr;
};

class CKtNVTabCtrlSheet : public CWnd {
public:
    // Height of the tab strip above the pages, in pixels.
    static constexpr int kTabStripHeight = 24;

    CKtNVTabCtrlSheet() = default;
    ~CKtNVTabCtrlSheet() override;
    WndKind GetKind() const override { return WndKind::TabSheet; }
    // Takes over the tab control the parent's template placed with this ID.
    bool Create(UINT nID, CWnd* pParent, const CRect& rect = {});

    // Pages are not owned; they live as members of their dialog or page.
    int AddPage(CKtNVTabCtrlPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CKtNVTabCtrlPage* GetPage(int index) const;
    int GetPageIndex(const CKtNVTabCtrlPage* page) const;
    int GetActiveIndex() const { return m_active; }
    CKtNVTabCtrlPage* GetActivePage() const { return GetPage(m_active); }
    std::string GetTabText(int index) const;
    int FindTab(const std::string& caption) const; // ignores the & mark; -1 when none

    // Shows the page at index through the leave and show steps above. False
    // when the page being left refused or the index is out of range.
    bool SetActivePage(int index);
    bool SetActivePage(CKtNVTabCtrlPage* page) { return SetActivePage(GetPageIndex(page)); }

    // Asked before a click changes the tab; nonzero refuses the change.
    void SetSelChangingFunc(std::function<int()> f) { m_onSelChanging = std::move(f); }

    // A person clicks a tab: the selection-changing question, then the leave
    // and show steps; the parent hears TCN_SELCHANGE when the tab changed.
    CUserActionResult ClickTab(int index);

    // The rectangle pages take, in the sheet's own coordinates.
    CRect GetPageRect() const;

protected:
    void OnSize(int cx, int cy) override;
    void OnDestroy() override;

private:
    friend class CKtNVTabCtrlPage;
    void ForgetPage(CKtNVTabCtrlPage* page);

    std::vector<CKtNVTabCtrlPage*> m_pages;
    int m_active = -1;
    std::function<int()> m_onSelChanging;
};
