#pragma once
// Small helpers for driving a formula engine through its C interface.
#include "zuzorori/FormulaDB.h"

#include <memory>
#include <string>
#include <vector>

namespace formula_test {

struct CEngineDeleter {
    void operator()(CFormulaEngine* engine) const { fdbDestroy(engine); }
};
using EnginePtr = std::unique_ptr<CFormulaEngine, CEngineDeleter>;

inline EnginePtr NewEngine() {
    return EnginePtr(fdbCreate());
}

// Calls a list function with count entries followed by a null entry.
inline std::vector<const char*> CList(const std::vector<std::string>& texts) {
    std::vector<const char*> list;
    for (const auto& text : texts) {
        list.push_back(text.c_str());
    }
    list.push_back(nullptr);
    return list;
}

inline bool NetOrder(FormulaDB engine, const std::vector<std::string>& names) {
    return fdbNetOrder(engine, static_cast<long>(names.size()), CList(names).data()) != 0;
}

inline bool PinOrder(FormulaDB engine, long net, const std::vector<std::string>& entries) {
    return fdbPinOrder(engine, net, static_cast<long>(entries.size()), CList(entries).data()) != 0;
}

// The cell's text in the given output mode; "<none>" when the cell does not exist.
inline std::string Get(FormulaDB engine, long column, long net, int mode = FDB_OUTPUT_CANONICAL) {
    fdbSetOutputMode(engine, mode);
    char buffer[FDB_TEXT_SIZE];
    if (!fdbGetFormula(engine, column, net, buffer)) {
        return "<none>";
    }
    return buffer;
}

inline std::string Stored(FormulaDB engine, const std::string& net, long column) {
    char buffer[FDB_TEXT_SIZE];
    if (!fdbGetStoredText(engine, net.c_str(), column, buffer)) {
        return "<none>";
    }
    return buffer;
}

} // namespace formula_test
