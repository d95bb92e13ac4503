// LoadFdb over damaged formula-engine rows. The input's lines become the rows
// of a version-2 file (the checksum made to match, as a file written by other
// code would carry one): "O number<TAB>name" net order, "E net<TAB>position
// <TAB>entry" pin entries, "C net<TAB>column<TAB>text" cells. The file loads
// or is refused with a reason; the engine takes the rows or LoadFdb refuses
// them with a reason and leaves it empty; and what it took saves and reloads
// to the same engine state.
#include "components/db/HostFormulaEngine.h"
#include "components/db/SqliteHandles.h"
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& line, char separator, std::size_t parts) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (out.size() + 1 < parts) {
        const std::size_t at = line.find(separator, start);
        if (at == std::string::npos) {
            break;
        }
        out.push_back(line.substr(start, at - start));
        start = at + 1;
    }
    out.push_back(line.substr(start));
    return out;
}

// A small design with a custom net, variables and both tolerances: the rows
// of the input must pass the file's checks beside them.
std::string BaseFile() {
    static const std::string bytes = [] {
        ZdbData data;
        ZdbNet clk;
        clk.name = "CLK";
        clk.orderType = ZdbOrderType::Force;
        clk.ordered = true;
        clk.pins = {{"U1", "1", "S", "", 1, 0}, {"U2", "1", "L", "", 2, 1}};
        data.nets.push_back(clk);
        data.variables = {{"A", "0.1ns"}, {"B", "2*A"}};
        data.toleranceTime = 0.2;
        data.toleranceDistance = 12700;
        std::string out, error;
        if (zdbfile::Encode(data, out, error) != zdb::kOk) {
            std::abort();
        }
        return out;
    }();
    return bytes;
}

// The base file with the input's engine rows and a matching checksum; empty
// when SQLite refuses the rows.
std::string FileWithRows(const std::string& input) {
    std::string base = BaseFile();
    CSqliteDb db;
    if (db.OpenMemory() != SQLITE_OK) {
        std::abort();
    }
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(base.size()));
    std::memcpy(copy, base.data(), base.size());
    if (sqlite3_deserialize(db.Get(), "main", copy, static_cast<sqlite3_int64>(base.size()),
                            static_cast<sqlite3_int64>(base.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) !=
        SQLITE_OK) {
        std::abort();
    }
    CSqliteStatement order(db.Get(), "INSERT INTO fdb_net_order VALUES(?,?)");
    CSqliteStatement entry(db.Get(), "INSERT INTO fdb_pin_entries VALUES(?,?,?)");
    CSqliteStatement cell(db.Get(), "INSERT INTO formula_cells VALUES(?,?,?)");
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = input.find('\n', start);
        if (end == std::string::npos) {
            end = input.size();
        }
        const std::string line = input.substr(start, end - start);
        start = end + 1;
        if (line.size() < 2 || line[1] != ' ') {
            continue;
        }
        const std::vector<std::string> f = Split(line.substr(2), '\t', 3);
        CSqliteStatement* st = line[0] == 'O'   ? &order
                               : line[0] == 'E' ? &entry
                               : line[0] == 'C' ? &cell
                                                : nullptr;
        if (st == nullptr) {
            continue;
        }
        if (st == &order && f.size() >= 2) {
            st->Bind(1, static_cast<std::int64_t>(std::strtoll(f[0].c_str(), nullptr, 10)));
            st->Bind(2, std::string_view(f[1]));
        } else if (st != &order && f.size() == 3) {
            st->Bind(1, std::string_view(f[0]));
            st->Bind(2, static_cast<std::int64_t>(std::strtoll(f[1].c_str(), nullptr, 10)));
            st->Bind(3, std::string_view(f[2]));
        } else {
            continue;
        }
        if (st->Step() != SQLITE_DONE) {
            return {}; // a repeated order number
        }
        st->Reset();
    }
    const std::string sum = zdbfile::ContentChecksum(db.Get());
    CSqliteStatement seal(db.Get(), "UPDATE content_checksum SET value=?");
    seal.Bind(1, std::string_view(sum));
    if (seal.Step() != SQLITE_DONE) {
        std::abort();
    }
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db.Get(), "main", &size, 0);
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    return out;
}

// The engine's whole state through its persistence calls.
std::string EngineState(FormulaDB engine) {
    std::string out;
    char text[FDB_TEXT_SIZE];
    for (int first = 1; fdbGetNextNet(engine, first, text); first = 0) {
        out += "O " + std::string(text) + "\n";
    }
    for (long i = 0; fdbGetKnownNet(engine, i, text); ++i) {
        const std::string name = text;
        const long entries = fdbGetPinEntryCount(engine, name.c_str());
        for (long e = 0; e < entries; ++e) {
            fdbGetPinEntry(engine, name.c_str(), e, text);
            out += "E " + name + " " + text + "\n";
        }
        for (long column = 1; column <= std::max(entries, 40L); ++column) {
            if (fdbGetStoredText(engine, name.c_str(), column, text) && *text) {
                out += "C " + name + " " + std::to_string(column) + " " + text + "\n";
            }
        }
    }
    for (long column = 1; column <= 26; ++column) {
        if (fdbGetStoredText(engine, "", column, text) && *text) {
            out += "V " + std::string(text) + "\n";
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) {
        return 0;
    }
    std::string bytes = FileWithRows(std::string(reinterpret_cast<const char*>(data), size));
    if (bytes.empty()) {
        return 0;
    }
    ZdbData loaded;
    std::string error;
    std::string copy = bytes;
    if (zdbfile::Decode(bytes, loaded, error) != zdb::kOk) {
        if (error.empty()) {
            std::abort(); // a refusal must say why
        }
        return 0;
    }
    // A host's read of the engine's rows alone gives the same rows.
    ZdbData lean;
    if (zdbfile::Decode(copy, lean, error, true) != zdb::kOk ||
        !(lean.formulaEngine == loaded.formulaEngine) || lean.variables != loaded.variables) {
        std::abort();
    }
    // Through the database object: write the accepted file and load it.
    CZuzOroriDB db;
    if (db.NewDatabase(0) != zdb::kOk ||
        db.SetFormulaEngineRows(loaded.formulaEngine) != zdb::kOk) {
        std::abort(); // what Load accepted keeps the stored rules
    }
    FormulaEnginePtr engine = NewFormulaEngine();
    int cells = 0;
    if (db.LoadFdb(engine.get(), cells) != zdb::kOk) {
        if (db.GetLastErrorText().empty() || !EngineState(engine.get()).empty()) {
            std::abort(); // a refusal says why and leaves the engine empty
        }
        return 0;
    }
    const std::string state = EngineState(engine.get());
    if (db.SaveFdb(engine.get()) != zdb::kOk) {
        std::abort(); // what the engine holds can be stored
    }
    ZdbData again;
    again.formulaEngine = db.GetFormulaEngineRows();
    std::string saved;
    if (zdbfile::Encode(again, saved, error) != zdb::kOk) {
        std::abort();
    }
    ZdbData reread;
    if (zdbfile::Decode(saved, reread, error) != zdb::kOk ||
        !(reread.formulaEngine == again.formulaEngine)) {
        std::abort(); // a saved file reloads with the same rows
    }
    CZuzOroriDB second;
    FormulaEnginePtr back = NewFormulaEngine();
    if (second.NewDatabase(0) != zdb::kOk ||
        second.SetFormulaEngineRows(reread.formulaEngine) != zdb::kOk ||
        second.LoadFdb(back.get(), cells) != zdb::kOk) {
        std::abort();
    }
    if (EngineState(back.get()) != state) {
        std::abort(); // and gives the same engine state
    }
    return 0;
}
