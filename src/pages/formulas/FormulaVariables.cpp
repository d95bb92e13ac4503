// The Delay Formulas page's variables "A".."Z" (locked by one-letter
// component names of the layout) and its default tolerances, shown on
// activation and stored by the dialog's save.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "app/HostState.h"
#include "app/LogicDbLink.h"
#include "components/db/ZuzOroriDB.h"
#include "pages/formulas/DelayFormulasPage.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "project/SetupFile.h"
#include "suite/dialoglib/Controls.h"
#include "suite/stringex/StringEx.h"

namespace pages {

namespace {

// Row r of the variables grid stands for the r-th letter, so row 1 is "A" and row 26 is "Z". The
// engine uses the same 1-based number, and m_lockedVariables has 27 entries so that it can be
// indexed by it directly.
constexpr int kVariableCount = 26;

// The engine's scale of a length unit: its size in tenths of a micrometre.
int ScaleOfUnit(int designUnit) {
    // All scales share one base, so an inch (25.4 mm) is 254000 and a thousandth of it 254. A unit
    // outside 0 to 3 gives 0.
    switch (designUnit) {
    case 0:
        return 254000; // in
    case 1:
        return 10000; // mm
    case 2:
        return 10; // um
    case 3:
        return 254; // th
    default:
        return 0;
    }
}

// The scale of a tolerance text from the unit it names, else the default unit's.
int ScaleOfText(const std::string& text, int defaultUnits) {
    // Works on a lowercased copy, so "5TH" and "5th" both give 254. The unit is found as a
    // substring anywhere in the text, and the first hit in the order in, th, mm, um decides.
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find("in") != std::string::npos) {
        return 254000;
    }
    if (lower.find("th") != std::string::npos) {
        return 254;
    }
    if (lower.find("mm") != std::string::npos) {
        return 10000;
    }
    if (lower.find("um") != std::string::npos) {
        return 10;
    }
    return ScaleOfUnit(defaultUnits);
}

// The layout's logic database of this host (empty when the project names none).
std::string LogicDbPath(const dialog::CHostTraits& traits) {
    using namespace project;
    // A host without this trait supplies the path itself; otherwise it is derived from the
    // project's setup file. Every failure on that way ends in an empty path, which the caller
    // takes as "no layout to look at".
    if (!traits.numbersFormulaNets) {
        return traits.logicDbPath;
    }
    _SetupFile* project = nullptr;
    if (setup_load(app::HostState().ProjectPath, &project) != kSetupOk || !project) {
        return {};
    }
    std::string path;
    const char* value = nullptr;
    if (setup_inq_key("VaelElecDesignInfo", "CDBDir", &value, project) == kSetupOk && value &&
        *value) {
        std::string folder;
        if (setup_resolve_relative(value, folder, project) == kSetupOk && !folder.empty()) {
            path = folder + "\\Layout\\LogicDB.lgc";
        }
    }
    // The path is already a string of its own here, so it outlives the project.
    setup_free(&project);
    return path;
}

// Nanoseconds of a time in seconds, without the binary noise of the division
// (0.2 ns stays 0.2).
double Nanoseconds(double seconds) {
    char text[32];
    // Twelve significant digits are fewer than a double holds, so an error in the last binary
    // places is rounded away before the text is read back.
    std::snprintf(text, sizeof text, "%.12g", seconds / 1e-9);
    return std::strtod(text, nullptr);
}

} // namespace

void CDelayFormulasPage::SetUpVariables() {
    if (!m_variables.Create(ids::IDC_VARIABLES_GRID, this, 1)) {
        return;
    }
    m_variables.AddColumn("");
    m_variables.AddColumn("");
    m_variables.SetAllColumnWidthPercentages({15, 85}, 1);
    m_variables.NoColumnHeadings();
    m_variables.SetSingleSelectMode(1);
    m_variables.ItemEditStaticControl(-1, 1, 1);
    // Column 1 carries the fixed labels "A=" to "Z="; only column 2 takes values.
    for (int r = 1; r <= kVariableCount; ++r) {
        m_variables.SetItem(std::string(1, static_cast<char>('A' + r - 1)) + "=", r, 1);
    }
    m_variables.SetValidationFunc([this](CKtGridCtrl&, int row, int col, std::string& text) {
        return ValidateVariable(row, col, text);
    });
    LockVariablesOfComponents();
    if (m_state.Host.onlyNetOrderEditable || m_state.Host.tvrHost) {
        m_variables.ItemEditStaticControl(-1, 2, 1);
    }
    // The id is captured by value because the handler runs long after this loop variable is gone.
    for (UINT id : {ids::IDC_TIME_TOLERANCE, ids::IDC_DISTANCE_TOLERANCE}) {
        SetCommandHandler(id, EN_CHANGE, [this, id] { OnToleranceEdited(id); });
    }
}

// A component named with a single letter takes that letter away from the variables: its row
// becomes read-only. Without a logic database file nothing is locked.
void CDelayFormulasPage::LockVariablesOfComponents() {
    const std::string path = LogicDbPath(m_state.Host);
    if (path.empty() || !platform::FileExists(path)) {
        return;
    }
    auto& link = app::HostLogicDbLink();
    if (!link) {
        link = std::make_unique<app::CLogicDbLink>();
    }
    std::vector<std::string> names;
    if (link->Open(nullptr, path.c_str(), 0)) {
        link->GetRefDesNames(names);
    }
    // Released whether or not Open succeeded; after a failed Open the name list is simply empty.
    link->Release();
    // The link serves nothing more in this dialog.
    link.reset();
    for (const std::string& name : names) {
        // Only a single capital letter counts: "R" locks row 18 ('R' - 'A' + 1), while "R1" and
        // "r" lock nothing.
        if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
            const int row = name[0] - 'A' + 1;
            m_lockedVariables[static_cast<size_t>(row)] = true;
            m_variables.ItemEditReadOnly(row, 2, 1);
        }
    }
}

// Rebuilds column 2 from the database and hands each variable to the engine on the way. It needs
// an open database, and clears all rows first so that a variable deleted since the last fill does
// not stay visible.
void CDelayFormulasPage::FillVariables() {
    auto& host = app::HostState();
    for (int r = 1; r <= kVariableCount; ++r) {
        m_variables.SetItem("", r, 2);
    }
    CZuzOroriDBDelayFormulaVariable variable;
    std::string name, value;
    // A `first` of 1 starts the enumeration and 0 continues it; the first result other than kOk
    // ends it.
    for (int first = 1;
         host.ZuzOroriDb->GetNextDelayFormulaVariable(variable, name, value, first) == zdb::kOk;
         first = 0) {
        if (name.empty() || name[0] < 'A' || name[0] > 'Z') {
            continue;
        }
        // The letter's number is the engine's column, and variables sit in its row 0. A variable
        // "C" with the value "5ns" is put as "C = 5ns" into column 3, row 0, and shown in grid row
        // 3.
        const int column = name[0] - 'A' + 1;
        const std::string text = name + " = " + value;
        // A value the engine refuses is not shown, so its row stays empty although the database
        // still holds the record.
        if (fdbPutFormula(host.FormulaEngine, column, 0, text.c_str())) {
            m_variables.SetItem(value, column, 2);
        }
    }
    if (m_state.Host.onlyNetOrderEditable) {
        for (int r = 1; r <= kVariableCount; ++r) {
            m_variables.ItemEditReadOnly(r, 2, 1);
        }
    }
    m_variables.SetTopRow(1);
}

// Checks an edited value and stores it at once in the engine and the database. Returns 1 to accept
// and 0 to refuse; `text` may come back changed, blanked or with a unit added. Cells outside
// column 2 are accepted untouched.
int CDelayFormulasPage::ValidateVariable(int row, int col, std::string& text) {
    auto& host = app::HostState();
    if (col != 2 || row < 1 || row > kVariableCount || !host.ZuzOroriDb) {
        return 1;
    }
    const std::string letter(1, static_cast<char>('A' + row - 1));
    if (text.find_first_not_of(' ') == std::string::npos) {
        // Clearing a variable removes it; the engine keeps its cell until the
        // next activation, and nothing waits to be saved.
        host.ZuzOroriDb->DeleteDelayFormulaVariable(letter);
        text.clear();
        return 1;
    }
    // A time is tried first, then a length. Only when the length lacks nothing but its unit is the
    // default length unit appended, so a bare "12" always becomes a length and never a time.
    double value = 0.0;
    int unit = 0;
    bool valid = CStringEx(text).IsTimeMeasure(value, unit, CStringEx::kDomainAny);
    if (!valid) {
        CStringEx length(text);
        valid = length.IsLinearMeasure(value, unit, CStringEx::kDomainAny);
        if (!valid && length.GetUnitStatus() == CStringEx::kUnitMissing) {
            const std::string withUnit = text + app::UnitSuffix(host.DefaultUnits);
            if (CStringEx(withUnit).IsLinearMeasure(value, unit, CStringEx::kDomainAny)) {
                // Written back so that the cell, the engine and the database all hold the text
                // with its unit.
                text = withUnit;
                valid = true;
            }
        }
    }
    if (!valid) {
        dialog::GridMessage(m_variables, platform::LoadString(ids::IDS_INVALID_VALUE));
        return 0;
    }
    const std::string formula = letter + " = " + text;
    // The engine is asked before the database is touched, so a refused formula leaves the stored
    // variable as it was.
    if (host.FormulaEngine && !fdbPutFormula(host.FormulaEngine, row, 0, formula.c_str())) {
        dialog::GridMessage(m_variables, fdbErrMessage(host.FormulaEngine));
        return 0;
    }
    // The old record goes first, so that the letter does not end up with two.
    host.ZuzOroriDb->DeleteDelayFormulaVariable(letter);
    CZuzOroriDBDelayFormulaVariable variable;
    host.ZuzOroriDb->NewDelayFormulaVariable(variable, letter, text);
    m_state.MarkChanged(m_variables, 2);
    return 1;
}

// Fills both tolerance fields from the database; a value that cannot be read leaves its field
// empty.
void CDelayFormulasPage::ShowTolerances() {
    auto& host = app::HostState();
    // Setting an edit control's text raises EN_CHANGE, and OnToleranceEdited would take it for the
    // user's edit without this flag.
    m_filling = true;
    auto* time = GetDlgItemAs<CEdit>(ids::IDC_TIME_TOLERANCE);
    auto* distance = GetDlgItemAs<CEdit>(ids::IDC_DISTANCE_TOLERANCE);
    const bool editable =
        !host.ReadOnly && !m_state.Host.onlyNetOrderEditable && !m_state.Host.tvrHost;
    if (time) {
        double nanoseconds = 0.0;
        int unitCode = 0;
        std::string text;
        if (host.ZuzOroriDb->GetDelayFormulaToleranceDelay(nanoseconds, unitCode) == zdb::kOk) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%gns", nanoseconds);
            text = buffer;
        }
        time->SetWindowText(text);
        // The modify flag is what the save goes by: cleared here, it is set again only by typing,
        // and an untouched field is skipped.
        time->SetModify(false);
        time->EnableWindow(editable);
    }
    if (distance) {
        std::int32_t count = 0;
        CStringEx text;
        if (host.ZuzOroriDb->GetDelayFormulaToleranceDistInUnits(count) == zdb::kOk) {
            // The database keeps the distance as a count of base units, converted here to the
            // default unit for display.
            text.SetLinearMeasure(count, host.DefaultUnits, host.DbBaseUnit);
        }
        distance->SetWindowText(text);
        distance->SetModify(false);
        distance->EnableWindow(editable);
    }
    m_filling = false;
}

// Only marks the change; the text is neither checked nor stored until SaveDefaultTolerances.
void CDelayFormulasPage::OnToleranceEdited(UINT id) {
    auto* field = GetDlgItemAs<CEdit>(id);
    if (m_filling || !field || !field->GetModify()) {
        return;
    }
    m_state.ChangeFlags[dialog::DelayFormulasChanged] = true;
    m_state.MarkChanged(m_grid, kFirstPin);
    m_state.OrderRefreshPending |= dialog::kOrderRowsSorted;
}

void CDelayFormulasPage::SaveDefaultTolerances() {
    if (!app::HostState().ZuzOroriDb) {
        return;
    }
    // Both savers rewrite their field in normal form, which must not count as a new edit. Their
    // results are not combined, so a refused time does not keep the distance from being saved.
    m_filling = true;
    SaveTimeTolerance();
    SaveDistanceTolerance();
    m_filling = false;
}

// Returns true also when there is nothing to save. Each refusal returns before the modify flag is
// cleared, so the next save tries the field again.
bool CDelayFormulasPage::SaveTimeTolerance() {
    auto& host = app::HostState();
    auto* field = GetDlgItemAs<CEdit>(ids::IDC_TIME_TOLERANCE);
    if (!field || !field->GetModify()) {
        return true;
    }
    CStringEx text(field->GetWindowText());
    double value = 0.0;
    int unitCode = 0;
    bool valid = text.IsTimeMeasure(value, unitCode, CStringEx::kDomainNonNegative);
    double seconds = text.GetSeconds();
    if (!valid && text.GetUnitStatus() == CStringEx::kUnitMissing) {
        // A bare number: its seconds written in nanoseconds and read again.
        CStringEx rewritten;
        rewritten.SetTimeMeasure(seconds, CStringEx::kNotationNano);
        valid = rewritten.IsTimeMeasure(value, unitCode, CStringEx::kDomainNonNegative);
        seconds = rewritten.GetSeconds();
    }
    if (!valid) {
        platform::MessageBox(ids::IDS_INVALID_TIME_TOLERANCE);
        return false;
    }
    CStringEx shown;
    shown.SetTimeMeasure(seconds, CStringEx::kNotationNano);
    field->SetWindowText(shown);
    if (host.FormulaEngine) {
        // The engine and the database get the same cleaned number, so 2e-10 seconds is stored as
        // 0.2 in both.
        const double nanoseconds = Nanoseconds(seconds);
        if (!fdbPutDefaultTolerance(host.FormulaEngine, nanoseconds, FDB_SCALE_NANOSECONDS)) {
            platform::MessageBox(fdbErrMessage(host.FormulaEngine));
            return false;
        }
        if (host.ZuzOroriDb->SetDelayFormulaToleranceDelay(nanoseconds, CStringEx::kNotationNano) !=
            zdb::kOk) {
            platform::MessageBox(ids::IDS_TIME_TOLERANCE_NOT_SET);
            return false;
        }
    }
    field->SetModify(false);
    return true;
}

// Follows the same course as SaveTimeTolerance, but a bare number gets the default length unit
// appended before it is read again.
bool CDelayFormulasPage::SaveDistanceTolerance() {
    auto& host = app::HostState();
    auto* field = GetDlgItemAs<CEdit>(ids::IDC_DISTANCE_TOLERANCE);
    if (!field || !field->GetModify()) {
        return true;
    }
    CStringEx text(field->GetWindowText());
    double value = 0.0;
    int unit = CStringEx::kNoDesignUnit;
    bool valid = text.IsLinearMeasure(value, unit, CStringEx::kDomainNonNegative);
    if (!valid && text.GetUnitStatus() == CStringEx::kUnitMissing) {
        text = field->GetWindowText() + app::UnitSuffix(host.DefaultUnits);
        valid = text.IsLinearMeasure(value, unit, CStringEx::kDomainNonNegative);
    }
    std::int32_t count = 0;
    if (valid) {
        text.GetBaseUnits(count, host.DbBaseUnit);
    }
    // A distance must come to at least one database base unit, so zero is refused here as well,
    // although the non-negative domain lets it through.
    if (!valid || (value >= 0 && count < 1)) {
        platform::MessageBox(ids::IDS_INVALID_DISTANCE_TOLERANCE);
        return false;
    }
    CStringEx shown;
    // Written in the unit the user typed, not the default one. The scale is then read from this
    // text, so "5th" gives the engine 254 whatever the default unit is.
    shown.SetLinearMeasure(count, unit, host.DbBaseUnit);
    field->SetWindowText(shown);
    const int scale = ScaleOfText(shown, host.DefaultUnits);
    if (host.FormulaEngine) {
        if (!fdbPutDefaultTolerance(host.FormulaEngine, value, scale)) {
            platform::MessageBox(fdbErrMessage(host.FormulaEngine));
            return false;
        }
        // The engine takes the value with its scale, the database the count of base units.
        if (host.ZuzOroriDb->SetDelayFormulaToleranceDistInUnits(count) != zdb::kOk) {
            platform::MessageBox(ids::IDS_DISTANCE_TOLERANCE_NOT_SET);
            return false;
        }
    }
    field->SetModify(false);
    return true;
}

} // namespace pages
