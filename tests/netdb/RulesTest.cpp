// Parallelism rules, formula variables, default tolerances and formula cells.
#include "NetDbFixture.h"

using namespace netdb_test;

// Rules come back in the order they were added, not sorted by gap: 300 was added first and stays
// ahead of 100. Same-net and adjacent-net rules are separate lists, so deleting one kind leaves
// the other.
TEST(NetDbRules, RulesKeepTheirOrderUntilDeleted) {
    CZuzOroriDB db;
    BuildSmallDesign(db);
    CZuzOroriDBParallelRulesSameNet same;
    CZuzOroriDBParallelRulesAdjacentNet adj;
    db.NewParallelRulesSameNet(same, 300, 400, 3);
    db.NewParallelRulesSameNet(same, 100, 200, 1);
    db.NewParallelRulesAdjacentNet(adj, 5, 6, 0);
    std::int32_t gap = 0, length = 0;
    int unit = 0;
    std::vector<std::int32_t> gaps;
    for (int first = 1; db.GetNextParallelRulesSameNet(same, gap, length, unit, first) == 0;
         first = 0) {
        gaps.push_back(gap);
    }
    EXPECT_EQ(gaps, (std::vector<std::int32_t>{300, 100}));
    // The failed call that ended the loop leaves the record on the last rule it reached, the one
    // added with unit 1.
    EXPECT_EQ(same.GetRule().designUnit, 1);
    ASSERT_EQ(db.GetNextParallelRulesAdjacentNet(adj, gap, length, unit, 1), zdb::kOk);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(db.DeleteAllParallelRulesSameNet(), zdb::kOk);
    EXPECT_NE(db.GetNextParallelRulesSameNet(same, gap, length, unit, 1), zdb::kOk);
    EXPECT_EQ(db.GetNextParallelRulesAdjacentNet(adj, gap, length, unit, 1), zdb::kOk)
        << "the other kind stays";
}

// Variables are keyed by name and listed in name order: adding B, A and B again gives two entries,
// A first, with B holding the later 3ns.
TEST(NetDbRules, VariablesByNameAndTolerances) {
    CZuzOroriDB db;
    BuildSmallDesign(db);
    CZuzOroriDBDelayFormulaVariable var;
    db.NewDelayFormulaVariable(var, "B", "2ns");
    db.NewDelayFormulaVariable(var, "A", "1.6in");
    db.NewDelayFormulaVariable(var, "B", "3ns"); // replaces
    std::string name, value, all;
    for (int first = 1; db.GetNextDelayFormulaVariable(var, name, value, first) == 0; first = 0) {
        all += name + "=" + value + ";";
    }
    EXPECT_EQ(all, "A=1.6in;B=3ns;");
    EXPECT_EQ(db.DeleteDelayFormulaVariable("A"), zdb::kOk);
    EXPECT_EQ(db.DeleteDelayFormulaVariable("A"), zdb::kNotFound);

    // Starting from -1 proves that the getters wrote the defaults of 0.0, 9 and 0 instead of
    // leaving the variables alone.
    double ns = -1;
    int code = -1;
    std::int32_t dist = -1;
    db.GetDelayFormulaToleranceDelay(ns, code);
    db.GetDelayFormulaToleranceDistInUnits(dist);
    EXPECT_EQ(std::make_tuple(ns, code, dist), std::make_tuple(0.0, 9, 0));
    db.SetDelayFormulaToleranceDelay(0.2, 9);
    db.SetDelayFormulaToleranceDistInUnits(12700);
    db.GetDelayFormulaToleranceDelay(ns, code);
    db.GetDelayFormulaToleranceDistInUnits(dist);
    EXPECT_EQ(std::make_tuple(ns, code, dist), std::make_tuple(0.2, 9, 12700));
}
