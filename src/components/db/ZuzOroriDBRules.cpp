// Parallelism rules, formula variables and default tolerances.
#include "components/db/ZuzOroriDB.h"
#include "components/db/ZuzOroriDBData.h"

namespace {

// Copies the rule at the cursor and steps past it. A nonzero first rewinds to index 0 beforehand,
// so with two rules the calls first = 1, 0, 0 give rule 0, rule 1 and then kNotFound. At the end
// neither out nor the cursor changes, so a rule appended afterwards is returned by the next call.
long NextRule(const std::vector<CZuzOroriDBParallelRule>& rules, std::size_t& cursor, int first,
              CZuzOroriDBParallelRule& out) {
    if (first) {
        cursor = 0;
    }
    if (cursor >= rules.size()) {
        return zdb::kNotFound;
    }
    out = rules[cursor++];
    return zdb::kOk;
}

} // namespace

long CZuzOroriDB::GetNextParallelRulesSameNet(CZuzOroriDBParallelRulesSameNet& rule,
                                              std::int32_t& gap, std::int32_t& length,
                                              int& designUnit, int first) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // The rule is read straight into the caller's record. The cursor is separate from the
    // adjacent-layer one, so both lists can be walked at the same time.
    long st = NextRule(m_data->sameLayerRules, m_sameRuleCursor, first, rule.m_rule);
    if (st == zdb::kOk) {
        gap = rule.m_rule.gap;
        length = rule.m_rule.length;
        designUnit = rule.m_rule.designUnit;
    }
    return st;
}

long CZuzOroriDB::GetNextParallelRulesAdjacentNet(CZuzOroriDBParallelRulesAdjacentNet& rule,
                                                  std::int32_t& gap, std::int32_t& length,
                                                  int& designUnit, int first) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    long st = NextRule(m_data->adjacentLayerRules, m_adjacentRuleCursor, first, rule.m_rule);
    // Past the end the three output values keep what the caller had in them, so the status must be
    // checked before they are used.
    if (st == zdb::kOk) {
        gap = rule.m_rule.gap;
        length = rule.m_rule.length;
        designUnit = rule.m_rule.designUnit;
    }
    return st;
}

long CZuzOroriDB::NewParallelRulesSameNet(CZuzOroriDBParallelRulesSameNet& rule, std::int32_t gap,
                                          std::int32_t length, int designUnit) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // The caller's record receives the same values as the list. Nothing is compared with the rules
    // already there, so adding equal values twice stores two rules.
    rule.m_rule = CZuzOroriDBParallelRule{gap, length, designUnit};
    m_data->sameLayerRules.push_back(rule.m_rule);
    return zdb::kOk;
}

long CZuzOroriDB::NewParallelRulesAdjacentNet(CZuzOroriDBParallelRulesAdjacentNet& rule,
                                              std::int32_t gap, std::int32_t length,
                                              int designUnit) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    rule.m_rule = CZuzOroriDBParallelRule{gap, length, designUnit};
    m_data->adjacentLayerRules.push_back(rule.m_rule);
    return zdb::kOk;
}

long CZuzOroriDB::DeleteAllParallelRulesSameNet() {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    m_data->sameLayerRules.clear();
    // Reset together with the list: a cursor left at 3 would make a walk continued with first = 0
    // skip the first three rules added later.
    m_sameRuleCursor = 0;
    return zdb::kOk;
}

long CZuzOroriDB::DeleteAllParallelRulesAdjacentNet() {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    m_data->adjacentLayerRules.clear();
    m_adjacentRuleCursor = 0;
    return zdb::kOk;
}

// ---- Variables

long CZuzOroriDB::GetNextDelayFormulaVariable(CZuzOroriDBDelayFormulaVariable& variable,
                                              std::string& name, std::string& value, int first) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // The cursor is a copy of the last name returned, not an iterator, so variables may be added
    // or deleted between calls.
    if (first) {
        m_variableCursorStarted = false;
        m_variableCursor.clear();
    }
    auto& vars = m_data->variables;
    // Continues with the first name sorting after the last one returned. With A, B and C stored
    // and A just returned, deleting A still leads to B, and deleting B leads to C.
    auto it = m_variableCursorStarted ? vars.upper_bound(m_variableCursor) : vars.begin();
    if (it == vars.end()) {
        return zdb::kNotFound;
    }
    m_variableCursorStarted = true;
    m_variableCursor = it->first;
    variable.m_name = name = it->first;
    variable.m_value = value = it->second;
    return zdb::kOk;
}

long CZuzOroriDB::NewDelayFormulaVariable(CZuzOroriDBDelayFormulaVariable& variable,
                                          const std::string& name, const std::string& value) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    if (name.empty()) {
        return zdb::kInvalidArg;
    }
    // An existing name has its value replaced and the call still returns kOk, so this also serves
    // to change a variable.
    m_data->variables[name] = value;
    variable.m_name = name;
    variable.m_value = value;
    return zdb::kOk;
}

long CZuzOroriDB::DeleteDelayFormulaVariable(const std::string& name) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // The count of erased entries tells whether the name existed. A walk in progress needs no
    // adjustment, because its cursor is a name of its own.
    return m_data->variables.erase(name) != 0 ? zdb::kOk : zdb::kNotFound;
}

// ---- Default tolerances

long CZuzOroriDB::GetDelayFormulaToleranceDelay(double& value, int& unitCode) const {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    value = m_data->toleranceTime;
    unitCode = m_data->toleranceTimeUnit;
    return zdb::kOk;
}

long CZuzOroriDB::SetDelayFormulaToleranceDelay(double value, int unitCode) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // Number and unit code belong together and are stored as given, without conversion or range
    // check; the getter hands back the same pair.
    m_data->toleranceTime = value;
    m_data->toleranceTimeUnit = unitCode;
    return zdb::kOk;
}

long CZuzOroriDB::GetDelayFormulaToleranceDistInUnits(std::int32_t& count) const {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    count = m_data->toleranceDistance;
    return zdb::kOk;
}

long CZuzOroriDB::SetDelayFormulaToleranceDistInUnits(std::int32_t count) {
    if (!m_data) {
        return zdb::kUnexpected;
    }
    // A plain count with no unit code beside it, unlike the delay tolerance.
    m_data->toleranceDistance = count;
    return zdb::kOk;
}
