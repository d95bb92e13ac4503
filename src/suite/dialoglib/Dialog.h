#pragma once
// CKTDialog: the suite's dialog base. A dialog is built from its template
// (resources/dialogs), runs modal (DoModal until EndDialog) or modeless
// (Create until DestroyWindow, then PostNcDestroy), routes its controls'
// commands by ID, moves and sizes registered controls with four growth
// factors as it is resized, and keeps a window placement (normal rectangle,
// flags, show state) that a host may restore through m_pLoadWindowPlacement.
#include <string>
#include <vector>

#include "suite/dialoglib/Wnd.h"

// Show commands and placement flags, with the classic values.
inline constexpr UINT SW_HIDE = 0;
inline constexpr UINT SW_SHOWNORMAL = 1;
inline constexpr UINT SW_SHOWMINIMIZED = 2;
inline constexpr UINT SW_SHOWMAXIMIZED = 3;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT WPF_SETMINPOSITION = 0x0001;
inline constexpr UINT WPF_RESTORETOMAXIMIZED = 0x0002;

struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = SW_SHOWNORMAL;
    CPoint ptMinPosition{-1, -1};
    CPoint ptMaxPosition{-1, -1};
    CRect rcNormalPosition;
};

// DoModal's result when the dialog could not be built (no such template).
inline constexpr int IDABORT_BUILD = -1;

class CButton;
struct CUserActionResult;

class CKTDialog : public CWnd {
public:
    explicit CKTDialog(UINT nIDTemplate, CWnd* pParent = nullptr);
    ~CKTDialog() override;
    WndKind GetKind() const override { return WndKind::Dialog; }

    UINT GetTemplateID() const { return m_nIDTemplate; }
    // The suite application this dialog belongs to (placement records are
    // kept per application).
    void SetAppID(int appId) { m_appId = appId; }
    int GetAppID() const { return m_appId; }

    // Modal: builds the window and its controls, runs OnInitDialog, shows the
    // window and runs the event loop until EndDialog; then destroys the window
    // and returns the result. -1 when the template is missing, or when the
    // event loop ran out of input with the dialog still open (no user left).
    virtual int DoModal();
    // Modeless: builds the window and its controls as a child of the owner,
    // runs OnInitDialog and shows it (unless it ended itself there). False
    // when the template is missing or the dialog ended during initialisation.
    virtual bool Create(CWnd* pOwner = nullptr);
    bool IsModal() const { return m_modal; }
    // The owner given at construction or to Create (not a parent: a dialog
    // is a top-level window).
    CWnd* GetOwner() const { return m_pParentWnd; }
    bool DestroyWindow() override;
    // Ends the modal loop with the result; a modeless dialog is hidden.
    void EndDialog(int result);
    bool IsEnded() const { return m_ended; }
    int GetResult() const { return m_result; }

    // Resize layout. As the dialog grows by (dx, dy) from its size when the
    // control was registered, the control moves right by xMove*dx and grows
    // by xSize*dx, moves down by yMove*dy and grows by ySize*dy. So
    // (0, 1, 0, 1) follows the width and height, (1, 0, 1, 0) follows the
    // bottom right corner, (0, 0, 1, 0) moves down with the bottom edge.
    bool SetControl(UINT nID, double xMove, double xSize, double yMove, double ySize);
    bool SetControl(CWnd* pControl, double xMove, double xSize, double yMove, double ySize);

    // Placement. The normal rectangle is the window's rectangle when it is
    // neither minimised nor maximised.
    bool GetWindowPlacement(WINDOWPLACEMENT* placement) const;
    bool SetWindowPlacement(const WINDOWPLACEMENT* placement);
    UINT GetShowCommand() const; // SW_HIDE, SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED
    bool IsIconic() const { return GetShowCommand() == SW_SHOWMINIMIZED; }
    bool IsZoomed() const { return GetShowCommand() == SW_SHOWMAXIMIZED; }
    void Minimize();
    void Maximize();
    void Restore();

    // Moves (unless SWP_NOMOVE) to (x, y), sizes (unless SWP_NOSIZE) to
    // cx by cy, raises it (unless SWP_NOZORDER), shows or hides it
    // (SWP_SHOWWINDOW, SWP_HIDEWINDOW). False when there is no window.
    bool SetWindowPos(int x, int y, int cx, int cy, UINT flags);
    // Brings the window to the top of the window order.
    void BringWindowToTop();
    // Position in the window order; a greater value is nearer the top.
    unsigned long GetZOrder() const { return m_zOrder; }

    // The dialog's icons (resource IDs; 0 is none).
    void SetIcon(UINT iconId, bool bigIcon);
    UINT GetIcon(bool bigIcon) const { return bigIcon ? m_bigIcon : m_smallIcon; }

    // Called with (template ID, placement to fill, application ID); nonzero
    // means the record was filled. Null while no host has given one.
    static int (*m_pLoadWindowPlacement)(UINT nIDTemplate, WINDOWPLACEMENT* placement, int appId);

    // Top-level dialogs that exist, oldest first.
    static std::vector<CKTDialog*> GetOpenDialogs();

    // The button the Enter key presses: the one the focused edit names
    // (CEdit::SetEnterButton) when it is shown and enabled, else the first
    // shown default button; null when there is none.
    CButton* GetEnterButton() const;
    // The Enter key: the focused edit's own button is pressed with the focus
    // left in the edit; the default button is clicked as a person would.
    CUserActionResult UserEnter();

    // The data exchange between members and controls: save = true copies from
    // the controls. A false return (a validation refused) keeps the dialog.
    bool UpdateData(bool save = true);

protected:
    virtual bool OnInitDialog() { return true; }
    virtual void OnOK();     // ends with IDOK after UpdateData
    virtual void OnCancel(); // ends with IDCANCEL
    // A close request (the window's close box, WM_CLOSE): by default OnCancel.
    virtual void OnClose() { OnCancel(); }
    virtual bool DoDataExchange(bool /*save*/) { return true; }

    bool OnCommand(UINT nID, UINT code) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(int cx, int cy) override;

    // Builds the window from the template: top-level when pParent is not a
    // window that holds pages, otherwise as a child (tab pages).
    bool BuildFromTemplate(CWnd* pParent, bool asChild, const CRect& childRect = {});

    bool m_modal = false;

private:
    struct LayoutEntry {
        HWND control;
        CRect original;
        double xMove, xSize, yMove, ySize;
        int baseCx, baseCy;
    };

    UINT m_nIDTemplate;
    CWnd* m_pParentWnd;
    int m_appId = 0;
    bool m_ended = false;
    int m_result = 0;
    UINT m_bigIcon = 0;
    UINT m_smallIcon = 0;
    UINT m_showState = SW_SHOWNORMAL;
    UINT m_placementFlags = 0;
    CRect m_normalRect;
    unsigned long m_zOrder = 0;
    std::vector<LayoutEntry> m_layout;
};
