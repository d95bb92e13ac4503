#pragma once
// The frame every net-rules sub-page shares: a tab page with one net grid,
// built from the page's column table when the page is first shown, the
// shared hit and scroll callbacks, the header sort and class selection on a
// click, the status line on a key move, and the refill and reselection when
// the page is shown. Each sub-page declares its columns and adds its fills
// and validation.
#include <span>
#include <string>
#include <vector>

#include "components/grid/GridCtrl.h"
#include "dialog/NetGridState.h"
#include "dialogs/NetPropertiesIds.h"
#include "suite/dialoglib/TabCtrl.h"

namespace pages {

// How a column's cells are edited. The base sets up the kinds it can alone
// (read-only, static, ellipsis); text cells need nothing, and a page sets up
// its combo boxes and spin controls in SetUpColumns, because those need the
// page's fill and check functions.
enum class CellKind { Text, ReadOnly, Static, Ellipsis, Combo, Spin };

// One column of a net grid. `optional` columns appear only where the page's
// ShowsOptionalColumns says so (a host's extra column); `widthWithOptional`
// is the width when they do (0: `width`, and for an optional column its only
// width).
struct CGridColumn {
    unsigned headingId;
    int width;
    CellKind kind;
    int widthWithOptional = 0;
    bool optional = false;
};

// Columns 1 and 2 of every net grid, which the base validates.
enum SharedColumn { kClassColumn = 1, kNameColumn = 2 };

class CNetGridPage : public CKtNVTabCtrlPage, public dialog::INetGridPage {
public:
    CNetGridPage(UINT nIDTemplate, UINT gridId, dialog::NetPage page, dialog::CNetGridState& state);

    dialog::NetPage GetNetPage() const override { return m_page; }
    CKtGridCtrl* GetGrid() override { return m_grid.IsWindow() ? &m_grid : nullptr; }
    UINT GetGridId() const { return m_gridId; }

    bool OnSetActive() override;
    bool OnKillActive() override;

    // The columns shown with or without the optional ones, and their width
    // percentages; the base builds the grid from these.
    static std::vector<const CGridColumn*> ShownColumns(std::span<const CGridColumn> table,
                                                        bool withOptional);
    static std::vector<int> ShownWidths(std::span<const CGridColumn> table, bool withOptional);
    // Every entry has a heading, and the widths fill the grid with and
    // without the optional columns.
    static bool IsWholeTable(std::span<const CGridColumn> table);

protected:
    bool OnInitDialog() override;

    // The page's column table, column 1 first; the page's column enum
    // (kClass = 1, kName, ...) names its entries.
    virtual std::span<const CGridColumn> GetColumns() const = 0;
    // Whether the host gets the table's optional columns.
    virtual bool ShowsOptionalColumns() const { return false; }
    // The page's combo boxes and spin controls, and its own layout.
    virtual void SetUpColumns() {}
    // Validation of an edited cell, switching on the page's column names;
    // the shared part handles columns 1 and 2 and refuses the others.
    virtual int Validate(int row, int col, std::string& text);
    // Whether the one validation after a Cancel is accepted unchecked
    // (SkipNextValidation) before Validate is asked.
    virtual bool MaySkipValidation() const { return true; }
    // After the grid has been shown (read-only and host adjustments).
    virtual void AfterShow() {}
    // After the page was left.
    virtual void OnLeft() {}
    // Column 1 of a body click selects the nets of its class, except where
    // column 1 is the class editor.
    virtual bool ClassClickSelects() const { return true; }
    // A click on a body row, before the status line shows the selection.
    virtual void OnBodyClick() {}
    // A click on a body row (the class selection and the status line), and
    // an arrow key from `row` (the status line).
    virtual int OnRowClicked(int row, int col, UINT keyFlags);
    virtual int OnNavigation(UINT virtualKey, int row);

    // Whether every cell of this page's grid is display-only for the host.
    virtual bool AllStaticForHost() const;

    // The number of columns the grid shows.
    int GetShownColumnCount() const;

    dialog::CNetGridState& m_state;
    CKtGridCtrl m_grid;

private:
    bool BuildColumns();
    int OnClicked(int row, int col, UINT keyFlags);

    UINT m_gridId;
    dialog::NetPage m_page;
    HWND m_initialisedFor = 0;
};

} // namespace pages
