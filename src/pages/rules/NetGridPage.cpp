#include "pages/rules/NetGridPage.h"

#include <cassert>
#include <iterator>

#include "app/HostState.h"
#include "dialog/WindowPlacement.h"
#include "platform/Resources.h"

namespace pages {

CNetGridPage::CNetGridPage(UINT nIDTemplate, UINT gridId, dialog::NetPage page,
                           dialog::CNetGridState& state)
    : CKtNVTabCtrlPage(nIDTemplate), m_state(state), m_gridId(gridId), m_page(page) {
    m_state.RegisterPage(*this);
}

bool CNetGridPage::AllStaticForHost() const {
    return false;
}

std::vector<const CGridColumn*> CNetGridPage::ShownColumns(std::span<const CGridColumn> table,
                                                           bool withOptional) {
    std::vector<const CGridColumn*> shown;
    for (const CGridColumn& column : table) {
        if (!column.optional || withOptional) {
            shown.push_back(&column);
        }
    }
    return shown;
}

std::vector<int> CNetGridPage::ShownWidths(std::span<const CGridColumn> table, bool withOptional) {
    std::vector<int> widths;
    for (const CGridColumn* column : ShownColumns(table, withOptional)) {
        widths.push_back(withOptional && column->widthWithOptional > 0 ? column->widthWithOptional
                                                                       : column->width);
    }
    return widths;
}

int CNetGridPage::GetShownColumnCount() const {
    return static_cast<int>(ShownColumns(GetColumns(), ShowsOptionalColumns()).size());
}

bool CNetGridPage::IsWholeTable(std::span<const CGridColumn> table) {
    // A table shorter than the page's column enum leaves entries without a
    // heading; widths that do not fill the grid mean a column was forgotten.
    for (const CGridColumn& column : table) {
        if (column.headingId == 0) {
            return false;
        }
    }
    for (bool withOptional : {false, true}) {
        int sum = 0;
        for (int width : ShownWidths(table, withOptional)) {
            sum += width;
        }
        if (sum != 100) {
            return false;
        }
    }
    return true;
}

bool CNetGridPage::BuildColumns() {
    const bool withOptional = ShowsOptionalColumns();
    if (!IsWholeTable(GetColumns())) {
        assert(!"a column table lacks headings or widths");
        return false;
    }
    const std::vector<const CGridColumn*> shown = ShownColumns(GetColumns(), withOptional);
    for (const CGridColumn* column : shown) {
        m_grid.AddColumn(platform::LoadString(column->headingId));
    }
    // The grid must hold exactly the table's columns: the page's column
    // names index both, and the cell kinds below follow the table.
    if (m_grid.GetColCount() != static_cast<int>(shown.size())) {
        assert(!"net grid columns differ from the page's column table");
        return false;
    }
    m_grid.SetAllColumnWidthPercentages(ShownWidths(GetColumns(), withOptional), 1);
    // The widths the person set last time, when they fit these columns.
    if (!m_state.LayoutKey.empty()) {
        if (auto stored =
                dialog::LoadColumnWidths(m_state.LayoutKey, ColumnWidthsValue(), shown.size())) {
            m_grid.UserSetColumnWidthPercentages(*stored);
        }
    }
    for (int col = 1; col <= static_cast<int>(shown.size()); ++col) {
        switch (shown[static_cast<size_t>(col - 1)]->kind) {
        case CellKind::ReadOnly:
            m_grid.ItemEditReadOnly(-1, col, 1);
            break;
        case CellKind::Static:
            m_grid.ItemEditStaticControl(-1, col, 1);
            break;
        case CellKind::Ellipsis:
            m_grid.SetEllipsisCells(-1, col, 1);
            break;
        case CellKind::Text:
        case CellKind::Combo:
        case CellKind::Spin:
            break;
        }
    }
    return true;
}

std::string CNetGridPage::ColumnWidthsValue() const {
    static const char* const kNames[] = {"NetOrderColumns", "TimingColumns", "CrosstalkColumns",
                                         "OtherColumns"};
    const auto index = static_cast<size_t>(m_page);
    return index < std::size(kNames) ? kNames[index] : "Columns";
}

void CNetGridPage::StoreLayout() {
    if (m_grid.IsWindow() && m_grid.ColumnWidthsSetByUser() && !m_state.LayoutKey.empty()) {
        dialog::StoreColumnWidths(m_state.LayoutKey, ColumnWidthsValue(),
                                  m_grid.GetColumnWidthPercentages());
    }
}

bool CNetGridPage::OnInitDialog() {
    m_initialisedFor = GetSafeHwnd();
    if (!m_grid.Create(m_gridId, this, 1)) {
        return false;
    }
    m_grid.SetValidationFunc([this](CKtGridCtrl&, int row, int col, std::string& text) {
        // The one validation after a Cancel accepts unchecked where the page
        // allows it.
        if (MaySkipValidation() && m_state.SkipNextValidation) {
            m_state.SkipNextValidation = false;
            return 1;
        }
        return Validate(row, col, text);
    });
    m_grid.SetLButtonHitFunc(
        [this](CKtGridCtrl& grid, int row, int col, int row2, int col2, CPoint, UINT keyFlags,
               UINT) { return m_state.OnLButtonHit(grid, row, col, row2, col2, keyFlags); });
    m_grid.SetVScrollFunc(
        [this](CKtGridCtrl& grid, int topRow) { return m_state.OnVScroll(grid, topRow); });
    m_grid.SetLButtonClickedFunc([this](CKtGridCtrl&, int row, int col, UINT keyFlags, CPoint) {
        return OnClicked(row, col, keyFlags);
    });
    m_grid.SetNavigationFunc([](CKtGridCtrl&, UINT, int, int) { return 1; });
    // Counted once the grid has moved, so that the next edit applies to the
    // row the key selected.
    m_grid.SetKeyDoneFunc([this](CKtGridCtrl&, UINT key, int row, int) { OnKeyMoved(key, row); });
    // In a read-only dialog an attempt to type says why nothing happens.
    m_grid.SetEditRefusedFunc([this](CKtGridCtrl&, int, int) {
        if (app::HostState().ReadOnly) {
            m_state.Shell().SetStatusText(platform::LoadString(ids::IDS_READ_ONLY_STATUS));
        }
    });
    m_grid.SetPasteDoneFunc(
        [this](CKtGridCtrl&, const CGridPasteResult& result) { m_state.ShowPasteStatus(result); });
    // The rows' records belong to the dialog, which frees them itself.
    m_grid.SetDeleteUserDataFunc([](CKtGridCtrl&, int, void*) {});

    if (!BuildColumns()) {
        return false;
    }
    SetUpColumns();
    if (m_state.Restrictions.netNamesStatic) {
        m_grid.ItemEditStaticControl(-1, kNameColumn, 1);
    }
    // A read-only dialog shows every net grid's cells as display-only, the
    // class editor included, so no choice can mark the dialog changed.
    if (AllStaticForHost() || app::HostState().ReadOnly) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
    return true;
}

int CNetGridPage::Validate(int row, int col, std::string& text) {
    switch (col) {
    case kClassColumn:
        return 1;
    case kNameColumn:
        return m_state.RenameNet(m_grid, row, text);
    default:
        return 0;
    }
}

int CNetGridPage::OnClicked(int row, int col, UINT keyFlags) {
    if (row == 0) {
        m_state.SortByColumn(*this, col);
        return 1;
    }
    return OnRowClicked(row, col, keyFlags);
}

void CNetGridPage::OnKeyMoved(UINT, int) {
    m_state.ShowSelectionStatus(m_grid);
}

int CNetGridPage::OnRowClicked(int row, int col, UINT) {
    if (col == kClassColumn && ClassClickSelects()) {
        m_state.SelectNetsOfClass(m_grid, row);
    }
    OnBodyClick();
    m_state.ShowSelectionStatus(m_grid);
    return 1;
}

bool CNetGridPage::OnSetActive() {
    // The sheet builds a page's window the first time it shows it; the grid
    // is created then, once per window.
    if (m_initialisedFor != GetSafeHwnd()) {
        OnInitDialog();
    }
    CKtNVTabCtrlPage::OnSetActive();
    m_state.ShowPage(*this);
    AfterShow();
    return true;
}

bool CNetGridPage::OnKillActive() {
    if (!CKtNVTabCtrlPage::OnKillActive()) {
        return false;
    }
    m_state.LeavePage(*this);
    OnLeft();
    return true;
}

} // namespace pages
