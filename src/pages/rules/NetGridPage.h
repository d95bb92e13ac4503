#pragma once
// The frame every net-rules sub-page shares: a tab page with one net grid,
// created with its headings and widths when the page is first shown, the
// shared hit and scroll callbacks, the header sort and class selection on a
// click, the status line on a key move, and the refill and reselection when
// the page is shown. Each sub-page adds its own columns.
#include <string>
#include <vector>

#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "suite/dialoglib/TabCtrl.h"

namespace pages {

class CNetGridPage : public CKtNVTabCtrlPage, public dialog::INetGridPage {
public:
    CNetGridPage(UINT nIDTemplate, UINT gridId, dialog::NetPage page, dialog::CNetGridState& state);

    dialog::NetPage GetNetPage() const override { return m_page; }
    CKtGridCtrl* GetGrid() override { return m_grid.IsWindow() ? &m_grid : nullptr; }
    UINT GetGridId() const { return m_gridId; }

    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;

    // Headings (string IDs from firstHeading) and width percentages.
    virtual int GetColumnCount() const = 0;
    virtual unsigned GetFirstHeadingId() const = 0;
    virtual std::vector<int> GetColumnWidths() const = 0;
    // The page's own cell kinds, after the shared ones.
    virtual void SetUpColumns() {}
    // Validation of an edited cell; the shared part handles columns 1 and 2.
    virtual int Validate(int row, int col, std::string& text);
    // After the grid has been shown (read-only and host adjustments).
    virtual void AfterShow() {}
    // Column 1 of a body click selects the nets of its class, except where
    // column 1 is the class editor.
    virtual bool ClassClickSelects() const { return true; }

    // Whether every cell of this page's grid is display-only for the host.
    virtual bool AllStaticForHost() const;

    dialog::CNetGridState& m_state;
    CKtGridCtrl m_grid;

private:
    int OnClicked(int row, int col);

    UINT m_gridId;
    dialog::NetPage m_page;
    HWND m_initialisedFor = 0;
};

} // namespace pages
