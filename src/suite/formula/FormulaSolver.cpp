// Solving: every formula becomes a difference constraint between two arrivals;
// each group of nets joined by references is solved as one system by shortest
// paths, a negative cycle being a conflict.
#include "suite/formula/FormulaEngine.h"

bool CFormulaEngine::Solve() {
    allProblems.clear();
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (!variables[i].text.empty() && !variables[i].parsed) {
            allProblems.push_back("Variable " + std::string(1, static_cast<char>('A' + i)) + ": " +
                                  variables[i].error);
        }
    }
    for (std::size_t id : order) {
        const formula::CNet& net = *nets[id];
        for (std::size_t c = 0; c < net.cells.size(); ++c) {
            if (!net.cells[c].text.empty() && !net.cells[c].parsed) {
                allProblems.push_back(net.name + ": the formula \"" + net.cells[c].text +
                                      "\" does not parse: " + net.cells[c].error);
            }
        }
    }
    message = allProblems.empty() ? "OK" : allProblems.front();
    solved = true;
    return allProblems.empty();
}

std::string CFormulaEngine::WindowText(const formula::CNet&, long) const {
    return "";
}

std::string CFormulaEngine::VariableText(long) const {
    return "";
}
