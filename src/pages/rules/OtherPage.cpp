/*
 * Supplies the columns, cell values and edit handling that the shared net grid page needs for its
 * stub length, via, pin count, voltage and jumper columns. FillOwnColumns turns one net's database
 * values into cell texts. In the other direction, Validate reads an edited text, writes it to the
 * selected nets and their cells together, and marks the change in the shared grid state. Both
 * callbacks answer 1 to accept and 0 to refuse, and a refusal leaves the nets as they were. The
 * state's one-shot SkipNextValidation flag lets a single validation pass unchecked.
 */
#include "pages/rules/OtherPage.h"

#include <array>

#include "app/HostState.h"
#include "components/db/ZuzOroriDBRecords.h"
#include "dialog/NetGridState.h"
#include "pages/rules/RuleValues.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "suite/stringex/StringEx.h"

namespace pages {

namespace {

// Widths without the Jumpers column, then with it.
constexpr std::array<CGridColumn, COtherPage::kColumnCount> kColumns{{
    {ids::IDS_OTHER_CLASS_HEADING, 20, CellKind::ReadOnly, 15},
    {ids::IDS_OTHER_NAME_HEADING, 20, CellKind::Text, 15},
    {ids::IDS_OTHER_MAX_STUB_HEADING, 16, CellKind::Text},
    {ids::IDS_OTHER_MAX_VIAS_HEADING, 10, CellKind::Spin},
    {ids::IDS_OTHER_PIN_COUNT_HEADING, 14, CellKind::Static},
    {ids::IDS_OTHER_SUPPLY_VOLTAGE_HEADING, 20, CellKind::Text, 17},
    {ids::IDS_OTHER_JUMPERS_HEADING, 0, CellKind::Static, 13, true},
}};

const char* JumperText(bool allowed) {
    return allowed ? "Allowed" : "Restricted";
}

} // namespace

std::span<const CGridColumn> COtherPage::GetColumns() const {
    return kColumns;
}

void COtherPage::SetUpColumns() {
    m_grid.ItemEditSpinControl(
        [](CKtGridCtrl& grid, int row, int col, std::string& text) {
            // CheckViaSpin gets the text by reference and its answer is handed on to the grid. On
            // a refusal the cell is redrawn, so that it does not keep showing the rejected spin
            // value.
            const int answer = CheckViaSpin(text);
            if (!answer) {
                grid.RedrawRowCol(row, col);
            }
            return answer;
        },
        -1, kMaxVias);
    m_grid.SetComboSelectionFunc(
        [this](CKtGridCtrl&, int row, int col, int, const std::string& text) {
            return OnComboSelection(row, col, text);
        });
    // The grid grows with the page; the supply-voltage note stays at its
    // right and the unit hint below it.
    SetControl(IDC_OTHER_GRID, 0, 1, 0, 1);
    SetControl(IDC_SUPPLY_VOLTAGE_NOTE, 1, 0, 0, 0);
    SetControl(IDC_STUB_UNITS_NOTE, 0, 1, 1, 0);
}

void COtherPage::FillOwnColumns(int row, CZuzOroriDBNet& net) {
    // Each cell is written once, empty where the database holds no value.
    double stub = 0.0;
    int unit = 0;
    // The getters answer 0 on success. A negative stub length counts as no value and leaves the
    // cell empty, while 0 is shown as a real limit.
    const bool hasStub = net.GetMaxStubLength(stub, unit) == 0 && stub >= 0.0;
    m_grid.SetItem(hasStub ? StubLengthText(stub, unit, app::HostState().DbBaseUnit)
                           : std::string(),
                   row, kMaxStubLength);
    long vias = 0;
    m_grid.SetItem(net.GetMaxNumVias(vias) == 0 ? std::to_string(vias) : std::string(), row,
                   kMaxVias);
    m_grid.SetItem(std::to_string(net.GetPinCount()), row, kPinCount);
    double volts = 0.0;
    int notation = 0;
    m_grid.SetItem(net.GetSupplyVoltage(volts, notation) == 0 ? SupplyVoltageText(volts)
                                                              : std::string(),
                   row, kSupplyVoltage);
    // The Jumpers column exists only on hosts that ask for it, and it is the last one, so the
    // grid's column count tells whether there is a cell to fill.
    if (m_grid.GetColCount() >= kJumpers) {
        m_grid.SetItem(JumperText(net.JumpersAllowed()), row, kJumpers);
    }
}

// Stub length, vias and voltage are read and stored here. Class and name go to the base page,
// while pin count and Jumpers have nothing to parse and are accepted when their column is shown.
int COtherPage::Validate(int row, int col, std::string& text) {
    if (col != kMaxStubLength && col != kMaxVias && col != kSupplyVoltage) {
        // The flag is cleared as it is used, so only one validation is let through. Both branches
        // must consume it, or a later, unrelated edit would pass unchecked.
        if (m_state.SkipNextValidation) {
            m_state.SkipNextValidation = false;
            return 1;
        }
        if (col == kPinCount || col == kJumpers) {
            return col <= GetShownColumnCount() ? 1 : 0;
        }
        return CNetGridPage::Validate(row, col, text);
    }
    if (m_state.SkipNextValidation) {
        m_state.SkipNextValidation = false;
        return 1;
    }
    const auto& host = app::HostState();
    CTypedValue read;
    switch (col) {
    case kMaxStubLength:
        read = ReadMaxStubLength(text, host.DefaultUnits, host.DbBaseUnit);
        break;
    case kMaxVias:
        read = ReadMaxVias(text);
        break;
    // The test at the top leaves only supply voltage for the default case, here and in the write
    // below.
    default:
        read = ReadSupplyVoltage(text);
        break;
    }
    if (!read.accepted) {
        dialog::GridMessage(m_grid, read.messageId);
        return 0;
    }
    // The text as read replaces what was typed, in the edited cell through the reference and in
    // the same column of the selected rows, so that they read alike.
    text = read.text;
    bool written = false;
    m_state.ForEachSelectedNet(m_grid, [&](int selected, CZuzOroriDBNet& net) {
        written = true;
        m_grid.SetItem(text, selected, col);
        switch (col) {
        case kMaxStubLength:
            net.SetMaxStubLength(read.value, read.unit);
            break;
        case kMaxVias:
            net.SetMaxNumVias(read.count);
            break;
        default:
            net.SetSupplyVoltage(read.value, read.unit);
            break;
        }
    });
    // One mark for the whole selection: the flag and the buttons are the
    // same after the first row.
    if (written) {
        m_state.MarkChanged(m_grid, col);
    }
    m_state.CountSelectedRows(m_grid);
    return 1;
}

// For a Jumpers cell the choice is parsed before a net is touched, so an unknown text changes
// nothing. Other columns only refresh the selected-row count.
int COtherPage::OnComboSelection(int /*row*/, int col, const std::string& text) {
    if (col == kJumpers) {
        bool allowed = true;
        if (!ReadJumperChoice(text, allowed)) {
            platform::MessageBox(IDS_INVALID_JUMPER_CHOICE);
            return 0;
        }
        int currentRow = 0, currentCol = col;
        m_grid.GetCurrentCell(currentRow, currentCol);
        m_state.ForEachSelectedNet(m_grid, [&](int selected, CZuzOroriDBNet& net) {
            m_grid.SetItem(text, selected, kJumpers);
            m_state.MarkChanged(m_grid, currentCol);
            net.AllowJumpers(allowed ? 1 : 0);
        });
    }
    m_state.CountSelectedRows(m_grid);
    return 1;
}

void COtherPage::AfterShow() {
    // In a read-only dialog the cells are made static once the page is shown, which overrides the
    // text and spin kinds given in the column table.
    if (app::HostState().ReadOnly) {
        m_grid.ItemEditStaticControl(-1, -1, 1);
    }
}

} // namespace pages
