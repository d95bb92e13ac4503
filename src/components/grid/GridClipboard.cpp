// The grid's clipboard texts: the selection copied as tab-separated lines, and
// a pasted text typed cell by cell through the page's validation.
#include <string_view>

#include "components/grid/GridCtrl.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Lines of tab-separated cells; a line end may be "\r\n", and the text's
// last line end makes no empty line.
std::vector<std::vector<std::string>> SplitCells(std::string_view text) {
    std::vector<std::vector<std::string>> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        std::vector<std::string> cells;
        for (;;) {
            const size_t tab = line.find('\t');
            cells.emplace_back(line.substr(0, tab));
            if (tab == std::string_view::npos) {
                break;
            }
            line.remove_prefix(tab + 1);
        }
        lines.push_back(std::move(cells));
    }
    return lines;
}

} // namespace

std::string CKtGridCtrl::CopySelectionText() const {
    std::vector<int> rows;
    GetSelectedRows(rows, 1, 1);
    if (rows.empty()) {
        return {};
    }
    bool wholeRows = true;
    for (int row : rows) {
        for (int col = 1; col <= GetColCount() && wholeRows; ++col) {
            wholeRows = IsItemSelected(row, col);
        }
    }
    std::string text;
    auto addLine = [&](int row, bool all) {
        bool first = true;
        for (int col = 1; col <= GetColCount(); ++col) {
            if (!all && !IsItemSelected(row, col)) {
                continue;
            }
            if (!first) {
                text += '\t';
            }
            first = false;
            const std::string& cell = GetItemString(row, col);
            text += row == 0 ? std::string(Trimmed(cell)) : cell;
        }
        text += '\n';
    };
    if (wholeRows && m_showHeadings) {
        addLine(0, true);
    }
    for (int row : rows) {
        addLine(row, wholeRows);
    }
    return text;
}

int CKtGridCtrl::PasteCell(int row, int col, const std::string& text) {
    const CKtGridCellFormat& format = GetCellFormat(row, col);
    // Passed over without the refusal notice: a block pasted over display
    // columns is no attempt to type into them.
    if (!IsCellEditable(row, col) || (format.kind == GridCellKind::Combo && !format.comboTyping)) {
        return 0;
    }
    if (!UserBeginEdit(row, col)) {
        return 0;
    }
    UserTypeText(text);
    if (UserCommitEdit() == GridCommitResult::Accepted) {
        return 1;
    }
    // Refused (the page said why) or ignored: abandoned as Escape would.
    UserCancelEdit();
    return -1;
}

void CKtGridCtrl::SelectForPaste(const std::vector<int>& rows, int row, int col) {
    ClearSelection();
    for (int r : rows) {
        if (r >= 1 && r <= GetRowCount()) {
            SelectRowRange(r, r);
        }
    }
    m_anchorRow = row;
    Notify([&](IGridView& v) { v.OnSelectionChanged(*this); });
    SetCurrentCell(row, col);
    if (m_keyDone && GetCurrentCell(row, col)) {
        m_keyDone(*this, 'V', row, col);
    }
}

CGridPasteResult CKtGridCtrl::UserPaste(const std::string& text) {
    CGridPasteResult result;
    std::vector<std::vector<std::string>> lines = SplitCells(text);
    // A heading line, as a copy of whole rows starts, is no data.
    if (!lines.empty() && m_showHeadings) {
        bool headings = lines.front().size() <= static_cast<size_t>(GetColCount());
        for (size_t i = 0; i < lines.front().size() && headings; ++i) {
            headings =
                Trimmed(lines.front()[i]) == Trimmed(GetItemString(0, static_cast<int>(i) + 1));
        }
        if (headings) {
            lines.erase(lines.begin());
        }
    }
    int row0 = 0, col0 = 0;
    if (lines.empty() || !TakeFocus() || !CommitEditorForKey() || !GetCurrentCell(row0, col0)) {
        return result;
    }
    auto finish = [&] {
        if (m_pasteDone) {
            m_pasteDone(*this, result);
        }
        return result;
    };
    if (lines.size() == 1 && lines.front().size() == 1) {
        // One value: one edit, which the page applies to the rows selected.
        const int taken = PasteCell(row0, col0, lines.front().front());
        result.cellsTaken = taken > 0 ? 1 : 0;
        result.cellsSkipped = taken == 0 ? 1 : 0;
        if (taken < 0) {
            result.refusedRow = row0;
            result.refusedCol = col0;
        }
        return finish();
    }
    std::vector<int> selection;
    GetSelectedRows(selection, 1, 1);
    for (size_t i = 0; i < lines.size() && !result.Stopped(); ++i) {
        const int row = row0 + static_cast<int>(i);
        if (row > GetRowCount()) {
            break;
        }
        // Each pasted row goes to its own row only.
        SelectForPaste({row}, row, col0);
        for (size_t j = 0; j < lines[i].size(); ++j) {
            const int col = col0 + static_cast<int>(j);
            if (col > GetColCount()) {
                break;
            }
            const int taken = PasteCell(row, col, lines[i][j]);
            if (taken < 0) {
                result.refusedRow = row;
                result.refusedCol = col;
                break;
            }
            (taken > 0 ? result.cellsTaken : result.cellsSkipped) += 1;
        }
    }
    SelectForPaste(selection, row0, col0);
    return finish();
}
