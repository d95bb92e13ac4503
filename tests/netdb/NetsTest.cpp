// Nets, pins, topology and per-net values.
#include "NetDbFixture.h"

#include <tuple>

using namespace netdb_test;

TEST_F(NetDb, IteratesInDatabaseOrderAndFindsByNameAndId) {
    EXPECT_EQ(m_db.GetNetCount(), 7);
    std::vector<std::string> names;
    CZuzOroriDBNet net;
    // The position of the walk is kept by the database, not by the record: first = 1 rewinds it
    // and 0 moves on, so the loop has to clear the flag after its first step.
    for (int first = 1; m_db.GetNextNet(net, first) == zdb::kOk; first = 0) {
        names.push_back(net.GetPCBNetName());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"A0", "A1", "A2", "A3", "CLK", "D+", "D-"}));
    EXPECT_NE(m_db.GetNextNet(net, 0), zdb::kOk) << "stays at the end";
    ASSERT_EQ(m_db.GetNextNet(net, 1), zdb::kOk) << "first = 1 starts over";
    EXPECT_EQ(net.GetPCBNetName(), "A0");

    CZuzOroriDBNet clk = Net("CLK");
    CZuzOroriDBNet again;
    // Two records fetched separately, one by name and one by id, compare equal when they stand for
    // the same net.
    ASSERT_EQ(m_db.GetNetById(clk.GetId(), again), zdb::kOk);
    EXPECT_TRUE(again == clk);
    EXPECT_EQ(m_db.GetNetByPCBNetName("clk", net), zdb::kNotFound) << "names are exact";
    std::string cls;
    EXPECT_EQ(m_db.GetNetClass(clk.GetId(), cls), zdb::kOk);
    EXPECT_EQ(cls, "CLK");
    EXPECT_EQ(m_db.GetNetClass(999, cls), zdb::kNotFound);
}

TEST_F(NetDb, RenameRefusesNamesOtherNetsHave) {
    CZuzOroriDBNet a0 = Net("A0");
    EXPECT_EQ(m_db.RenameNet(a0.GetId(), "A1"), zdb::kInvalidArg);
    EXPECT_EQ(m_db.RenameNet(a0.GetId(), ""), zdb::kInvalidArg);
    // Both refusals must leave the old name in place, not a half-made change.
    EXPECT_EQ(a0.GetPCBNetName(), "A0");
    EXPECT_EQ(m_db.RenameNet(a0.GetId(), "A0"), zdb::kOk) << "its own name is fine";
    // The record keeps standing for its net across a rename, so a0 still equals the net found
    // under the new name, while the old name finds nothing.
    EXPECT_EQ(a0.SetPCBNetName("ADDR0"), zdb::kOk);
    CZuzOroriDBNet found;
    EXPECT_EQ(m_db.GetNetByPCBNetName("A0", found), zdb::kNotFound);
    ASSERT_EQ(m_db.GetNetByPCBNetName("ADDR0", found), zdb::kOk);
    EXPECT_TRUE(found == a0);
    CZuzOroriDBNet dup;
    EXPECT_EQ(m_db.NewNet(dup, "ADDR0"), zdb::kInvalidArg);
}

TEST_F(NetDb, PinsByOrderAndName) {
    CZuzOroriDBNet clk = Net("CLK");
    EXPECT_EQ(clk.GetPinCount(), 3);
    std::string name, type;
    ASSERT_EQ(clk.FindPin(2, name, type), zdb::kOk);
    EXPECT_EQ(name, "R1-1");
    EXPECT_EQ(type, "L");
    EXPECT_EQ(clk.FindPin(9, name, type), zdb::kNotFound);
    long order = 0, from = 0;
    // The second number is the order of the pin this one is reached from. R1-1 and R2-1 both come
    // from pin 1, so CLK branches at U1-3 and R2-1 gives (3, 1).
    ASSERT_EQ(clk.FindPinOrder("R2-1", order, from), zdb::kOk);
    EXPECT_EQ(std::tie(order, from), std::make_tuple(3L, 1L));
    // A pin is matched by its whole name; a leading part of one finds nothing.
    EXPECT_EQ(clk.FindPinOrder("R2-", order, from), zdb::kNotFound);

    CZuzOroriDBPin pin;
    ASSERT_EQ(clk.GetPin("R2-1", pin), zdb::kOk);
    // The pin record writes through to the net: the walk below sees R2-1 moved from 3<1 to 5<2.
    // Orders may have gaps, as nothing renumbers 5 to 4.
    pin.SetPinOrder(5, 2);
    pin.SetDelayFormula("@R1-1+1ns");
    std::string ref, num, formula;
    EXPECT_EQ(pin.GetRefPin(ref, num), zdb::kOk);
    EXPECT_EQ(ref + "/" + num, "R2/1");
    EXPECT_EQ(pin.GetPinType(), "T");

    std::vector<std::string> seen;
    for (int first = 1;
         clk.GetNextPin(pin, ref, num, type, order, from, formula, first) == zdb::kOk; first = 0) {
        seen.push_back(ref + "-" + num + ":" + std::to_string(order) + "<" + std::to_string(from) +
                       " " + formula);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"U1-3:1<0 ", "R1-1:2<1 @U1-3+0.1ns",
                                              "R2-1:5<2 @R1-1+1ns"}));
}

// Only a change from the forced order to another type drops virtual pins. Forced to chain takes A3
// from 3 pins to 2, while forced to forced, or any change that starts from chain, keeps all 3.
TEST_F(NetDb, LeavingTheForcedOrderRemovesVirtualPins) {
    struct Case {
        const char* change;
        bool forcedBefore;
        long pinsAfter;
    } cases[] = {
        {"free", true, 2},   {"chain", true, 2}, {"force", true, 3},
        {"chain", false, 3}, {"free", false, 3},
    };
    // Each case builds its own database, since a removed virtual pin does not return when the type
    // is set back.
    for (const Case& c : cases) {
        CZuzOroriDB db;
        BuildSmallDesign(db);
        CZuzOroriDBNet a3;
        db.GetNetByPCBNetName("A3", a3);
        ASSERT_EQ(a3.GetPinCount(), 3);
        if (c.forcedBefore) {
            a3.SetOrderTypeForce();
        } else {
            a3.SetOrderTypeChain();
        }
        std::string change = c.change;
        if (change == "free") {
            a3.SetOrderTypeFree();
            EXPECT_TRUE(a3.IsOrderTypeFree());
        } else if (change == "chain") {
            a3.SetOrderTypeChain();
            EXPECT_TRUE(a3.IsOrderTypeChain());
        } else {
            a3.SetOrderTypeForce();
            EXPECT_TRUE(a3.IsOrderTypeForce());
        }
        EXPECT_EQ(a3.GetPinCount(), c.pinsAfter) << c.change << " forced=" << c.forcedBefore;
        std::string name, type;
        long order = 0, from = 0;
        // The count alone could hide the loss of a real pin, so this checks that VP1-1 is the one
        // that went or stayed.
        EXPECT_EQ(a3.FindPinOrder("VP1-1", order, from) == zdb::kOk, c.pinsAfter == 3);
    }
}

TEST_F(NetDb, ValuesReportWhetherTheyAreSet) {
    CZuzOroriDBNet n = Net("A0");
    double v = 0;
    int u = 0;
    long vias = 0;
    // Fresh nets carry no limits.
    EXPECT_NE(n.GetMaxDelay(v, u), zdb::kOk);
    EXPECT_NE(n.GetMaxTraceLength(v, u), zdb::kOk);
    EXPECT_NE(n.GetPercentManhattan(v), zdb::kOk);
    EXPECT_NE(n.GetMaxCrosstalk(v, u), zdb::kOk);
    // A getter that reports no value still overwrites its outputs: these are what the failed
    // crosstalk call left, so callers must test the status before using them.
    EXPECT_EQ(std::make_tuple(v, u), std::make_tuple(-1.0, 13));
    EXPECT_NE(n.GetParallelRulesFactor(v), zdb::kOk);
    EXPECT_NE(n.GetMaxStubLength(v, u), zdb::kOk);
    EXPECT_EQ(v, -1.0);
    EXPECT_NE(n.GetMaxNumVias(vias), zdb::kOk);
    EXPECT_EQ(vias, -1);
    EXPECT_NE(n.GetSupplyVoltage(v, u), zdb::kOk);
    EXPECT_TRUE(n.JumpersAllowed());

    n.SetMaxDelay(1.5e-9, 9);
    ASSERT_EQ(n.GetMaxDelay(v, u), zdb::kOk);
    EXPECT_EQ(std::make_tuple(v, u), std::make_tuple(1.5e-9, 9));
    // For the delay, zero means no limit and clears the 1.5 ns set above.
    n.SetMaxDelay(0, 13);
    EXPECT_NE(n.GetMaxDelay(v, u), zdb::kOk);

    // Lengths are kept as base-unit counts: 10 th is 254000 nm.
    n.SetMaxTraceLength(10, 3);
    ASSERT_EQ(n.GetMaxTraceLength(v, u), zdb::kOk);
    EXPECT_EQ(std::make_tuple(v, u), std::make_tuple(10.0, 3));
    std::int32_t count = 0;
    // The database call gives the stored count, 10 * 25400 = 254000, where the record's getter
    // converts it back to 10 in unit 3.
    m_db.GetNetMaxTraceLength(n.GetId(), count, u);
    EXPECT_EQ(count, 254000);
    n.SetMaxTraceLength(0, 77); // a clearing may name any unit
    EXPECT_NE(n.GetMaxTraceLength(v, u), zdb::kOk);

    // Values above 100 are kept as given, not cut to 100.
    n.SetPercentManhattan(120);
    EXPECT_EQ(n.GetPercentManhattan(v), zdb::kOk);
    EXPECT_EQ(v, 120.0);
    n.SetMaxCrosstalk(0.2, 6);
    EXPECT_EQ(n.GetMaxCrosstalk(v, u), zdb::kOk);
    n.SetParallelRulesFactor(1.5);
    EXPECT_EQ(n.GetParallelRulesFactor(v), zdb::kOk);
    n.SetMaxStubLength(0, 1);
    EXPECT_EQ(n.GetMaxStubLength(v, u), zdb::kOk) << "a zero stub is a limit";
    // Since zero is a real stub limit, a negative length is what clears it.
    n.SetMaxStubLength(-1.0, 1);
    EXPECT_NE(n.GetMaxStubLength(v, u), zdb::kOk);
    // Zero vias is a limit too; the unset state reads as -1.
    n.SetMaxNumVias(0);
    EXPECT_EQ(n.GetMaxNumVias(vias), zdb::kOk);
    n.SetSupplyVoltage(3.3, 6);
    EXPECT_EQ(n.GetSupplyVoltage(v, u), zdb::kOk);
    n.AllowJumpers(0);
    EXPECT_FALSE(n.JumpersAllowed());
}

TEST_F(NetDb, RecordsGoStaleWhenTheDatabaseCloses) {
    CZuzOroriDBNet n = Net("CLK");
    CZuzOroriDBPin pin;
    ASSERT_EQ(n.GetPin("U1-3", pin), zdb::kOk);
    // Closing invalidates net and pin records alike. Their calls stay defined: the name reads as
    // empty and a setter returns kUnexpected.
    m_db.Close();
    EXPECT_FALSE(n.IsValid());
    EXPECT_FALSE(pin.IsValid());
    EXPECT_EQ(n.GetPCBNetName(), "");
    EXPECT_EQ(n.SetMaxNumVias(3), zdb::kUnexpected);
    EXPECT_EQ(m_db.GetNetCount(), 0);
    // The same design is built again in the same object, so a net named CLK exists once more; the
    // old record must still not attach itself to it.
    BuildSmallDesign(m_db);
    EXPECT_FALSE(n.IsValid()) << "a record does not come back to life in a new database";
}
