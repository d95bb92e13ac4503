// Load and Save on real files.
#include "NetDbFixture.h"

using namespace netdb_test;
using testing_support::TempDir;

TEST(NetDbFile, SaveThenLoadKeepsEverything) {
    TempDir dir;
    CZuzOroriDB db;
    BuildSmallDesign(db);
    CZuzOroriDBNet net;
    db.GetNetByPCBNetName("A0", net);
    net.SetMaxTraceLength(5, 3);
    net.SetMaxCrosstalk(0.2, 6);
    net.SetMaxStubLength(5, 3);
    net.SetMaxNumVias(3);
    net.SetSupplyVoltage(3.3, 6);
    net.AllowJumpers(0);
    net.SetPercentManhattan(120);
    CZuzOroriDBDiffPair pair;
    ASSERT_EQ(db.NewDiffPair(pair, 7, "D+", "D-"), zdb::kOk);
    CZuzOroriDBMatchedNet group;
    ASSERT_EQ(db.NewMatchedNet(group, 1, 5, 3, 0, 0, {"A0", "A1"}), zdb::kOk);
    CZuzOroriDBParallelRulesSameNet same;
    db.NewParallelRulesSameNet(same, 127000, 2540000, 3);
    CZuzOroriDBParallelRulesAdjacentNet adj;
    db.NewParallelRulesAdjacentNet(adj, 1000, 2000, 1);
    CZuzOroriDBDelayFormulaVariable var;
    db.NewDelayFormulaVariable(var, "A", "1.6in");
    db.SetDelayFormulaToleranceDelay(0.2, 9);
    db.SetDelayFormulaToleranceDistInUnits(12700);
    CFormulaCells cells{{{"CLK", 2, "@U1-3+0.1ns"}, {"", 1, "A = 1.6in"}}};
    db.SaveFdb(&cells);
    const std::string path = dir.File("ZuzOroriDB.npr");
    ASSERT_EQ(db.Save(path.c_str()), zdb::kOk) << db.GetLastErrorText();
    const std::string before = Dump(db);

    CZuzOroriDB loaded;
    ASSERT_EQ(loaded.Load(path.c_str(), 0), zdb::kOk) << loaded.GetLastErrorText();
    EXPECT_EQ(Dump(loaded), before);
    EXPECT_EQ(CountTempFilesBeside(path), 0);
}
