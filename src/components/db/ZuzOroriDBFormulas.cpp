// The formula engine's state in the database: LoadFdb puts the stored rows,
// the variables and the default tolerances into an engine, SaveFdb takes the
// engine's rows back. Only the engine's public calls are used.
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBData.h"

#include <algorithm>
#include <array>

namespace {

// A buffer the engine fills; it always ends in a zero, whatever the engine did.
class CEngineText {
public:
    // Zeroing the whole buffer before each call keeps the tail of a longer earlier text out of a
    // shorter new one. The next Fill wipes the text, so Get must come first.
    char* Fill() {
        m_text.fill('\0');
        return m_text.data();
    }
    // Overwriting the last byte ends the text even when the engine used the whole buffer, so at
    // most FDB_TEXT_SIZE - 1 characters come back, as a copy.
    std::string Get() {
        m_text.back() = '\0';
        return m_text.data();
    }

private:
    std::array<char, FDB_TEXT_SIZE> m_text{};
};

// The pointers borrow from the strings, so the source vector must stay alive and unchanged while
// the engine call reads them. The closing null is extra: callers pass the count of texts without
// it.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& t : texts) {
        pointers.push_back(t.c_str());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Callers build this text as part of refuse's argument, so the engine's message is read before
// refuse clears the engine. Without a message it adds nothing, not even the colon.
std::string EngineReason(FormulaDB engine) {
    const char* why = fdbErrMessage(engine);
    return why != nullptr && *why != '\0' ? std::string(": ") + why : std::string();
}

// Size of a base unit in micrometres (base unit 0 = 1 nm, 1 = 10 nm).
double BaseUnitMicrometres(int baseUnit) {
    return baseUnit == 0 ? 0.001 : 0.01;
}

// Scale of fdbPutDefaultTolerance for micrometres: ten tenths of a micrometre.
constexpr int kScaleMicrometres = 10;

} // namespace

namespace zdbfile {

// All or nothing: the engine is cleared first, and a refusal at any step clears it again and sets
// the count back to 0. The error text is written only on a refusal.
long PutFormulaData(const ZdbData& data, FormulaDB engine, int& cellCount, std::string& error) {
    cellCount = 0;
    fdbClear(engine);
    auto refuse = [&](const std::string& why) {
        fdbClear(engine);
        cellCount = 0;
        error = (data.path.empty() ? std::string() : data.path + ": ") +
                "the formula engine refused " + why;
        return zdb::kInvalidDatabase;
    };
    const CFormulaEngineRows& rows = data.formulaEngine;
    for (const CFormulaEngineNet& net : rows.nets) {
        // A net without pin entries is passed over only here; its cells still go in through the
        // later loop.
        if (net.pinEntries.empty()) {
            continue;
        }
        const std::vector<const char*> entries = Pointers(net.pinEntries);
        if (!fdbSetPinEntries(engine, net.name.c_str(), static_cast<long>(net.pinEntries.size()),
                              entries.data())) {
            return refuse("the pin entries of the net '" + net.name + "'" + EngineReason(engine));
        }
    }
    if (!rows.netOrder.empty()) {
        const std::vector<const char*> names = Pointers(rows.netOrder);
        if (!fdbNetOrder(engine, static_cast<long>(rows.netOrder.size()), names.data())) {
            return refuse("the net order" + EngineReason(engine));
        }
    }
    // A second pass over the nets, so every net's pin entries and the net order are in place
    // before the first cell text is stored.
    for (const CFormulaEngineNet& net : rows.nets) {
        for (const CFormulaEngineCell& cell : net.cells) {
            if (!fdbPutStoredText(engine, net.name.c_str(), cell.column, cell.text.c_str())) {
                return refuse("cell " + std::to_string(cell.column) + " of the net '" + net.name +
                              "'" + EngineReason(engine));
            }
            ++cellCount;
        }
    }
    // The variables' records are the truth: net 0 holds exactly these.
    for (const auto& [name, value] : data.variables) {
        // The first letter picks the column: 'A' is 65 and gives 1, 'Z' is 90 and gives 26. A
        // lower-case 'a' gives 33 and an empty name -64, so both are skipped below.
        const int column = static_cast<unsigned char>(name[0]) - 64;
        const std::string text = name + " = " + value;
        if (column < 1 || column > 26 || !zdbformula::CheckText("", text).empty()) {
            continue; // no variable the engine can hold
        }
        if (!fdbPutStoredText(engine, "", column, text.c_str())) {
            return refuse("the variable " + name + EngineReason(engine));
        }
        ++cellCount;
    }
    // A tolerance of zero or less counts as not set and is not sent, so the engine keeps what it
    // has after the clear.
    if (data.toleranceTime > 0.0 &&
        !fdbPutDefaultTolerance(engine, data.toleranceTime, FDB_SCALE_NANOSECONDS)) {
        return refuse("the default time tolerance" + EngineReason(engine));
    }
    // The distance is a count of base units: 500 becomes 0.5 micrometres with base unit 0 and 5
    // with base unit 1.
    if (data.toleranceDistance > 0 &&
        !fdbPutDefaultTolerance(engine, data.toleranceDistance * BaseUnitMicrometres(data.baseUnit),
                                kScaleMicrometres)) {
        return refuse("the default distance tolerance" + EngineReason(engine));
    }
    return zdb::kOk;
}

} // namespace zdbfile

long CZuzOroriDB::LoadFdb(FormulaDB engine, int& cellCount) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (engine == nullptr) {
        return zdb::kInvalidArg;
    }
    return zdbfile::PutFormulaData(*m_data, engine, cellCount, m_lastError);
}

// Everything is gathered in a local first and stored by one checked call at the end, so refused
// rows leave the stored ones as they were.
long CZuzOroriDB::SaveFdb(FormulaDB engine) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (engine == nullptr) {
        return zdb::kInvalidArg;
    }
    CFormulaEngineRows rows;
    CEngineText text;
    const long ordered = fdbGetOrderCount(engine);
    // The flag is 1 for the first call and 0 afterwards. The size test runs before the call, so
    // with three ordered nets the engine is asked three times, or fewer if it runs out early.
    for (int first = 1; static_cast<long>(rows.netOrder.size()) < ordered &&
                        fdbGetNextNet(engine, first, text.Fill()) != 0;
         first = 0) {
        rows.netOrder.push_back(text.Get());
    }
    for (long index = 0; fdbGetKnownNet(engine, index, text.Fill()) != 0; ++index) {
        CFormulaEngineNet net;
        net.name = text.Get();
        if (net.name.empty()) {
            continue; // the variables' row has records of its own
        }
        const long entries = fdbGetPinEntryCount(engine, net.name.c_str());
        for (long i = 0; i < entries; ++i) {
            if (fdbGetPinEntry(engine, net.name.c_str(), i, text.Fill()) != 0) {
                net.pinEntries.push_back(text.Get());
            }
        }
        // The pin columns, or for a net without a pin order its cells by column.
        const long columns =
            std::min(fdbGetStoredColumnCount(engine, net.name.c_str()), zdbformula::kMaxColumn);
        // Columns count from 1, and empty ones are left out. That is why each cell carries its own
        // column number instead of relying on its place in the list.
        for (long column = 1; column <= columns; ++column) {
            if (fdbGetStoredText(engine, net.name.c_str(), column, text.Fill()) == 0) {
                continue;
            }
            if (std::string stored = text.Get(); !stored.empty()) {
                net.cells.push_back({column, std::move(stored)});
            }
        }
        if (!net.pinEntries.empty() || !net.cells.empty()) {
            rows.nets.push_back(std::move(net));
        }
    }
    // Sorting by name makes the stored rows independent of the engine's index order. The net order
    // list is not sorted, since its sequence is the information.
    std::sort(
        rows.nets.begin(), rows.nets.end(),
        [](const CFormulaEngineNet& a, const CFormulaEngineNet& b) { return a.name < b.name; });
    return SetFormulaEngineRows(std::move(rows));
}

const CFormulaEngineRows& CZuzOroriDB::GetFormulaEngineRows() const {
    // Without data the caller still gets a valid reference, to one shared empty object that lives
    // until the program ends.
    static const CFormulaEngineRows kNone;
    return m_data ? m_data->formulaEngine : kNone;
}

long CZuzOroriDB::SetFormulaEngineRows(CFormulaEngineRows rows) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // The check runs before the move, so on a refusal the old rows stay and only the error text
    // changes.
    if (std::string why = zdbformula::CheckRows(rows); !why.empty()) {
        m_lastError = why;
        return zdb::kInvalidArg;
    }
    m_data->formulaEngine = std::move(rows);
    return zdb::kOk;
}
