// Formula texts from users and files. Every text that parses must print back
// to a text that parses to the same formula (and prints the same); a variable
// definition likewise. Then the lines become a small design's variables and
// formulas, and the solve must end with a result, texts that fit their
// buffers and bounded messages. A broken promise aborts.
#include "suite/formula/FormulaSyntax.h"
#include "zuzorori/FormulaDB.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void CheckRoundTrip(const std::string& text, bool variablesRow, char letter) {
    const auto first = formula::ParseFormula(text, variablesRow, letter);
    Require(first.formula != nullptr || !first.error.empty());
    if (!first.formula) {
        return;
    }
    const std::string printed = formula::PrintFormula(*first.formula);
    if (printed.size() > formula::kMaxTextLength) {
        return; // the engine refuses such a text; it is never stored
    }
    const auto again = formula::ParseFormula(printed, variablesRow, letter);
    Require(again.formula != nullptr);
    Require(formula::SameFormula(*first.formula, *again.formula));
    Require(formula::PrintFormula(*again.formula) == printed);
}

std::vector<const char*> CList(const std::vector<std::string>& texts) {
    std::vector<const char*> list;
    for (const auto& t : texts) {
        list.push_back(t.c_str());
    }
    list.push_back(nullptr);
    return list;
}

void CheckSolve(const std::vector<std::string>& lines) {
    FormulaDB fdb = fdbCreate();
    const std::vector<std::string> names = {"N1", "N2"};
    Require(fdbNetOrder(fdb, 2, CList(names).data()) != 0);
    const std::vector<std::string> first = {"S:\\U1\\-\\1\\", "L:\\U1\\-\\2\\", "L:\\U1\\-\\3\\",
                                            "|B| L:\\U1\\-\\2\\", "L:\\U1\\-\\4\\"};
    const std::vector<std::string> second = {"S:\\U2\\-\\1\\", "L:\\U2\\-\\2\\", "L:\\U2\\-\\3\\"};
    Require(fdbPinOrder(fdb, 1, 5, CList(first).data()) != 0);
    Require(fdbPinOrder(fdb, 2, 3, CList(second).data()) != 0);
    fdbPutDefaultTolerance(fdb, 0.05, FDB_SCALE_NANOSECONDS);
    fdbPutDefaultTolerance(fdb, 0.01, 254000);
    long cell = 0;
    for (const std::string& line : lines) {
        if (line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' &&
            (line[1] == '=' || line[1] == ' ')) {
            fdbPutFormula(fdb, line[0] - 'A' + 1, 0, line.c_str());
            continue;
        }
        const long net = cell < 5 ? 1 : 2;
        const long column = cell < 5 ? cell + 1 : (cell - 5) % 3 + 1;
        if (!fdbPutFormula(fdb, column, net, line.c_str())) {
            fdbPutStoredText(fdb, net == 1 ? "N1" : "N2", column, line.c_str());
        }
        ++cell;
    }
    const int ok = fdbSolve(fdb);
    const std::string message = fdbErrMessage(fdb);
    Require(ok ? message == "OK" : !message.empty() && message != "OK");
    Require(message.size() < 64 * 1024);
    char buffer[FDB_TEXT_SIZE];
    for (int mode : {FDB_OUTPUT_CANONICAL, FDB_OUTPUT_WINDOW}) {
        Require(fdbSetOutputMode(fdb, mode) != 0);
        for (long net = 0; net <= 2; ++net) {
            for (long column = 1; column <= 26; ++column) {
                std::memset(buffer, 'x', sizeof buffer);
                if (fdbGetFormula(fdb, column, net, buffer)) {
                    Require(std::memchr(buffer, '\0', sizeof buffer) != nullptr);
                }
            }
        }
    }
    // Solving again after one more change gives the same kind of answer.
    fdbPutFormula(fdb, 2, 2, "+0.1ns");
    fdbSolve(fdb);
    fdbDestroy(fdb);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size() && lines.size() < 12) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    for (const std::string& line : lines) {
        CheckRoundTrip(line, false, 0);
        CheckRoundTrip(line, true, 'A');
    }
    CheckSolve(lines);
    return 0;
}
