// A net's change stamp moves with every change of that net, its pins and its
// membership, and with nothing else; no two states of any net share one.
#include "NetDbFixture.h"

#include <functional>
#include <set>

using namespace netdb_test;

namespace {

// Checks the stamp contract in two tests that share the fixture's m_db. The first holds one CLK
// record throughout and runs two tables of named steps against it: steps that must leave its stamp
// alone, then steps that must each give it a new one. A0 serves as the bystander net. The second
// loads one saved design twice and compares the stamps CLK gets.
class NetDbChangeStamp : public NetDb {
protected:
    // Looks the pin up afresh by net and pin name on each call, so the net must bear that name at
    // that moment. A failed lookup is reported but does not stop the test; the default pin is then
    // returned.
    CZuzOroriDBPin Pin(const std::string& net, const std::string& pinName) {
        CZuzOroriDBPin pin;
        EXPECT_EQ(Net(net).GetPin(pinName, pin), zdb::kOk) << pinName;
        return pin;
    }
};

} // namespace

TEST_F(NetDbChangeStamp, MovesWithEveryChangeOfTheNetAndOnlyThen) {
    CZuzOroriDBNet clk = Net("CLK");
    const CZuzOroriDBNet other = Net("A0");
    // Collects stamps already given, to catch reuse as well as a lack of movement. Equal stamps
    // would collapse to one entry, hence the size check below.
    std::set<std::uint64_t> seen{clk.GetChangeStamp(), other.GetChangeStamp()};
    ASSERT_EQ(seen.size(), 2u) << "two nets share a stamp";
    // Zero must stay free for live nets, because a record of a closed database answers 0.
    ASSERT_EQ(seen.count(0), 0u);

    // Reads, and changes of other nets, leave CLK's stamp.
    const std::vector<std::pair<const char*, std::function<void()>>> reads = {
        {"values",
         [&] {
             double value = 0;
             int unit = 0;
             long count = 0;
             clk.GetMaxDelay(value, unit);
             clk.GetMaxTraceLength(value, unit);
             clk.GetMaxCrosstalk(value, unit);
             clk.GetMaxNumVias(count);
             clk.GetSupplyVoltage(value, unit);
             clk.GetNetClass();
             clk.GetPCBNetNameView();
             clk.IsOrderTypeForce();
         }},
        {"pins",
         [&] {
             std::vector<CZuzOroriDBPinView> views;
             clk.GetPinViews(views);
             std::string name, type, formula;
             clk.FindPin(2, name, type);
             CZuzOroriDBPin pin = Pin("CLK", "R1-1");
             pin.GetDelayFormula(formula);
             pin.GetPinOrder();
         }},
        {"another net", [&] { EXPECT_EQ(Net("A0").SetNetClass("FAST"), zdb::kOk); }},
        {"refused rename", [&] { EXPECT_NE(clk.SetPCBNetName("A0"), zdb::kOk); }},
    };
    // The stamp is read again before each step, so a failure is charged to the step that caused
    // it.
    for (const auto& [what, step] : reads) {
        const std::uint64_t before = clk.GetChangeStamp();
        step();
        EXPECT_EQ(clk.GetChangeStamp(), before) << what;
    }

    // Every change of CLK moves it to a stamp no net had before; the other
    // net keeps its own.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"class", [&] { EXPECT_EQ(clk.SetNetClass("FAST"), zdb::kOk); }},
        {"rename", [&] { EXPECT_EQ(clk.SetPCBNetName("SYS_CLK"), zdb::kOk); }},
        {"rename by id", [&] { EXPECT_EQ(m_db.RenameNet(clk.GetId(), "CLK"), zdb::kOk); }},
        {"order type", [&] { EXPECT_EQ(clk.SetOrderTypeChain(), zdb::kOk); }},
        {"forced", [&] { EXPECT_EQ(clk.SetOrderTypeForce(), zdb::kOk); }},
        {"ordered", [&] { EXPECT_EQ(clk.SetOrderTypeOrdered(1), zdb::kOk); }},
        {"maximum delay", [&] { EXPECT_EQ(clk.SetMaxDelay(2e-9, 9), zdb::kOk); }},
        {"vias", [&] { EXPECT_EQ(clk.SetMaxNumVias(3), zdb::kOk); }},
        {"jumpers", [&] { EXPECT_EQ(clk.AllowJumpers(0), zdb::kOk); }},
        {"new pin",
         [&] {
             CZuzOroriDBPin pin;
             EXPECT_EQ(clk.NewPin(pin, "U9", "1", "L", 0, 0), zdb::kOk);
         }},
        {"pin order", [&] { EXPECT_EQ(Pin("CLK", "R1-1").SetPinOrder(4, 1), zdb::kOk); }},
        {"pin type", [&] { EXPECT_EQ(Pin("CLK", "R1-1").SetPinType("T"), zdb::kOk); }},
        {"pin formula", [&] { EXPECT_EQ(Pin("CLK", "R1-1").SetDelayFormula("+0.2ns"), zdb::kOk); }},
        {"joins a pair",
         [&] {
             CZuzOroriDBDiffPair pair;
             EXPECT_EQ(m_db.NewDiffPair(pair, 7, "CLK", ""), zdb::kOk);
         }},
        {"its pair deleted", [&] { EXPECT_EQ(m_db.DeleteDiffPair(7), zdb::kOk); }},
        {"joins a group",
         [&] {
             CZuzOroriDBMatchedNet group;
             EXPECT_EQ(m_db.NewMatchedNet(group, 3, 0, 4, 0, 9, {"CLK"}), zdb::kOk);
         }},
    };
    // The order matters: the rename by id restores the name CLK, which the later pin, pair and
    // group steps look up, and pair 7 must exist before it is deleted.
    for (const auto& [what, step] : changes) {
        const std::uint64_t otherBefore = Net("A0").GetChangeStamp();
        step();
        const std::uint64_t now = clk.GetChangeStamp();
        // The insert fails if the stamp stood still or returned to an earlier value. Being named
        // CLK again, for instance, must not bring back the first stamp.
        EXPECT_TRUE(seen.insert(now).second) << what << ": a stamp given before";
        EXPECT_EQ(Net("A0").GetChangeStamp(), otherBefore) << what;
    }

    // A closed database's records have none.
    m_db.Close();
    EXPECT_EQ(clk.GetChangeStamp(), 0u);
}

TEST_F(NetDbChangeStamp, ALoadedDatabaseGivesNewStamps) {
    testing_support::TempDir dir;
    const std::string path = SaveSmallDesign(dir);
    ASSERT_EQ(m_db.Load(path.c_str(), 0), zdb::kOk);
    const std::uint64_t first = Net("CLK").GetChangeStamp();
    // Same path and same bytes, so nothing but the act of loading can set the two stamps apart.
    ASSERT_EQ(m_db.Load(path.c_str(), 0), zdb::kOk);
    const std::uint64_t again = Net("CLK").GetChangeStamp();
    EXPECT_NE(first, 0u);
    EXPECT_NE(again, first) << "the same net loaded again must not look unchanged";
}
