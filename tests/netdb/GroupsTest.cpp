// Differential pairs and matched-net groups.
#include "NetDbFixture.h"

using namespace netdb_test;

namespace {

// GoogleTest makes a fresh fixture object for each test, so each one starts from the unmodified
// small design and may leave pairs and groups behind.
class Pairs : public ::testing::Test {
protected:
    void SetUp() override { BuildSmallDesign(m_db); }
    // The lookup status is not checked, so name has to be one that BuildSmallDesign creates.
    long Id(const std::string& name) {
        CZuzOroriDBNet net;
        m_db.GetNetByPCBNetName(name, net);
        return net.GetId();
    }
    // Asks the net rather than the pair list, so a test can check that both sides agree. A net in
    // no pair gives 0.
    long PairOf(const std::string& name) {
        CZuzOroriDBNet net;
        m_db.GetNetByPCBNetName(name, net);
        return net.GetDiffPairNumber();
    }
    long GroupOf(const std::string& name) {
        CZuzOroriDBNet net;
        m_db.GetNetByPCBNetName(name, net);
        return net.GetMatchedNetNumber();
    }
    // Lists the pairs as number:first,second; in walk order. An empty slot leaves its side blank,
    // as in "2:,A1;" for a pair with only its second net.
    std::string Pairs_() {
        std::string out;
        CZuzOroriDBDiffPair pair;
        long number = 0;
        std::string a, b;
        for (int first = 1; m_db.GetNextDiffPair(pair, number, a, b, first) == zdb::kOk;
             first = 0) {
            out += std::to_string(number) + ":" + a + "," + b + ";";
        }
        return out;
    }
    // Each member is followed by a comma, so a group of two reads "1:A0,A1,;". Tolerances and
    // count are fetched because the call returns them, but they stay out of the text.
    std::string Groups() {
        std::string out;
        CZuzOroriDBMatchedNet group;
        long number = 0, count = 0;
        double lt = 0, dt = 0;
        int lu = 0, du = 0;
        for (int first = 1;
             m_db.GetNextMatchedNet(group, number, lt, lu, dt, du, count, first) == zdb::kOk;
             first = 0) {
            std::vector<std::string> names;
            group.GetNets(names);
            out += std::to_string(number) + ":";
            for (auto& n : names) {
                out += n + ",";
            }
            out += ";";
        }
        return out;
    }
    CZuzOroriDB m_db;
    CZuzOroriDBDiffPair m_pair;
    CZuzOroriDBMatchedNet m_group;
};

} // namespace

TEST_F(Pairs, NewDiffPairStatuses) {
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 7, "D+", "D-"), zdb::kOk);
    EXPECT_EQ(Pairs_(), "7:D+,D-;");
    // A third net for a full number.
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 7, "A0", ""), zdb::kNotFound);
    // Different classes.
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 8, "A0", "CLK"), zdb::kFail);
    // A net that does not exist.
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 8, "A0", "NOPE"), zdb::kUnexpected);
    // One net with the class of an existing one-net pair's member.
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 9, "A0", ""), zdb::kOk);
    // Pair 9 still has a free slot, so only the class can refuse: A0 is in DDR and CLK is in CLK.
    // A1, also in DDR, then fills the slot.
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 9, "CLK", ""), zdb::kFail);
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 9, "A1", ""), zdb::kOk);
    EXPECT_EQ(Pairs_(), "7:D+,D-;9:A0,A1;");
    // Naming the pair's own nets again changes nothing.
    EXPECT_EQ(m_db.NewDiffPair(m_pair, 7, "D-", "D+"), zdb::kOk);
    EXPECT_EQ(Pairs_(), "7:D+,D-;9:A0,A1;");
}

TEST_F(Pairs, AssigningMovesANetAndEmptyPairsGo) {
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 1, "A0", "A1"), zdb::kOk);
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 2, "A2", ""), zdb::kOk);
    // A1 sits in pair 1, so this call takes it out there and puts it in the free second slot of
    // pair 2. Pair 1 lives on with A0 alone.
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 2, "A1", ""), zdb::kOk);
    EXPECT_EQ(Pairs_(), "1:A0,;2:A2,A1;");
    EXPECT_EQ(PairOf("A1"), 2);
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 3, "A0", ""), zdb::kOk);
    EXPECT_EQ(Pairs_(), "2:A2,A1;3:A0,;") << "pair 1 lost its last net";
    // Number 0 stands for no pair. A2 leaves the first slot of pair 2 and A1 stays in the second
    // instead of moving up; pair 3 held only A0 and disappears.
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 0, "A2", "A0"), zdb::kOk);
    EXPECT_EQ(Pairs_(), "2:,A1;");
    EXPECT_EQ(PairOf("A0"), 0);
}

TEST_F(Pairs, NewPairRemovesVirtualPinsOfBothNets) {
    CZuzOroriDBNet a3;
    m_db.GetNetByPCBNetName("A3", a3);
    // U1-13 and U2-23 plus the virtual pin VP1-1.
    ASSERT_EQ(a3.GetPinCount(), 3);
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 4, "A2", "A3"), zdb::kOk);
    // a3 was fetched before the pairing and still has to report the new count, so a handle must
    // reflect later changes to its net.
    EXPECT_EQ(a3.GetPinCount(), 2);
    // A refused pair changes nothing.
    CZuzOroriDB db;
    // A second database is needed because A3 in m_db has already lost VP1.
    BuildSmallDesign(db);
    db.GetNetByPCBNetName("A3", a3);
    EXPECT_EQ(db.NewDiffPair(m_pair, 4, "A3", "CLK"), zdb::kFail);
    EXPECT_EQ(a3.GetPinCount(), 3);
}

TEST_F(Pairs, FindAndByIdOperations) {
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 7, "D+", "D-"), zdb::kOk);
    long number = 0, slot = 0, other = 0;
    ASSERT_EQ(m_db.FindDiffPair(m_pair, number, slot, Id("D-"), other), zdb::kOk);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(slot, 2);
    EXPECT_EQ(other, Id("D+"));
    EXPECT_EQ(m_db.FindDiffPair(m_pair, number, slot, Id("A0"), other), zdb::kNotFound);
    CZuzOroriDBNet otherNet;
    ASSERT_EQ(m_db.FindDiffPairOtherNet(Id("D+"), otherNet), zdb::kOk);
    EXPECT_EQ(otherNet.GetPCBNetName(), "D-");

    // The page's removal from many nets: zero each slot, delete when both are 0.
    long first = 0, second = 0;
    m_db.GetDiffPairFirstNetId(7, first);
    m_db.GetDiffPairSecondNetId(7, second);
    EXPECT_EQ(first, Id("D+"));
    // D- still holds the second slot, so pair 7 stays in place with its first slot free, and the
    // later calls can address it.
    EXPECT_EQ(m_db.SetDiffPairFirstNetId(7, 0), zdb::kOk);
    EXPECT_EQ(PairOf("D+"), 0);
    EXPECT_EQ(m_db.FindDiffPairOtherNet(Id("D-"), otherNet), zdb::kNotFound);
    EXPECT_EQ(m_db.SetDiffPairFirstNetId(7, Id("CLK")), zdb::kFail) << "class rule by id too";
    EXPECT_EQ(m_db.SetDiffPairFirstNetId(7, Id("D+")), zdb::kOk);
    EXPECT_EQ(m_db.SetDiffPairFirstNetId(7, 0), zdb::kOk);
    // This empties the last slot and the pair goes with it, which is why the DeleteDiffPair below
    // finds nothing.
    EXPECT_EQ(m_db.SetDiffPairSecondNetId(7, 0), zdb::kOk);
    EXPECT_EQ(Pairs_(), "");
    EXPECT_EQ(m_db.DeleteDiffPair(7), zdb::kNotFound);

    ASSERT_EQ(m_db.NewDiffPair(m_pair, 5, "D+", "D-"), zdb::kOk);
    EXPECT_EQ(m_db.DeleteDiffPair(5), zdb::kOk);
    EXPECT_EQ(PairOf("D+"), 0);
    EXPECT_EQ(PairOf("D-"), 0);
}

TEST_F(Pairs, DeletingWhileWalkingVisitsEachPairOnce) {
    for (long n : {1, 2, 3}) {
        ASSERT_EQ(m_db.NewDiffPair(m_pair, n, "A" + std::to_string(n), ""), zdb::kOk);
    }
    std::vector<long> seen;
    long number = 0;
    std::string a, b;
    for (int first = 1; m_db.GetNextDiffPair(m_pair, number, a, b, first) == zdb::kOk; first = 0) {
        seen.push_back(number);
        // The walk must find its next pair although the one it just returned is gone: deleting 1
        // has to lead on to 2, neither skipping to 3 nor ending early.
        m_db.DeleteDiffPair(number);
    }
    EXPECT_EQ(seen, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(Pairs_(), "");
}

TEST_F(Pairs, MatchedGroupsMoveNetsAndKeepTolerances) {
    ASSERT_EQ(m_db.NewMatchedNet(m_group, 1, 5, 3, 0, 0, {"A0", "A1", "A2"}), zdb::kOk);
    ASSERT_EQ(m_db.NewMatchedNet(m_group, 2, 0, 4, 1e-11, 9, {"A2", "A3"}), zdb::kOk);
    EXPECT_EQ(Groups(), "1:A0,A1,;2:A2,A3,;");
    EXPECT_EQ(GroupOf("A2"), 2);

    long index = 0, count = 0;
    double lt = 0, dt = 0;
    int lu = 0, du = 0;
    std::vector<long> ids;
    ASSERT_EQ(m_db.FindMatchedNets(index, 1, lt, lu, dt, du, ids, count), zdb::kOk);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ids, (std::vector<long>{Id("A0"), Id("A1")}));
    EXPECT_EQ(lt, 5.0);
    EXPECT_EQ(lu, 3);
    EXPECT_EQ(m_db.FindMatchedNets(index, 42, lt, lu, dt, du, ids, count), zdb::kNotFound);

    EXPECT_EQ(m_db.SetMatchedNetTolerances(2, 0, 0, 2e-11, 9), zdb::kOk);
    ASSERT_EQ(m_db.GetMatchedNetTolerances(2, lt, lu, dt, du), zdb::kOk);
    EXPECT_EQ(dt, 2e-11);
    EXPECT_EQ(m_db.GetMatchedNetTolerances(42, lt, lu, dt, du), zdb::kNotFound);
    EXPECT_EQ(m_db.SetMatchedNetTolerances(42, 0, 0, 0, 0), zdb::kNotFound);

    // Only the first n names count; an unknown name changes nothing.
    EXPECT_EQ(m_db.NewMatchedNet(m_group, 3, 0, 4, 0, 0, {"A0", "NOPE"}, 1), zdb::kOk);
    // A1 comes before the unknown name and still stays in group 1, so a list of names is applied
    // whole or not at all. Group 4 is not created either.
    EXPECT_EQ(m_db.NewMatchedNet(m_group, 4, 0, 4, 0, 0, {"A1", "NOPE"}), zdb::kUnexpected);
    EXPECT_EQ(Groups(), "1:A1,;2:A2,A3,;3:A0,;");

    // Number 0 takes nets out; a group left empty goes.
    ASSERT_EQ(m_db.NewMatchedNet(m_group, 0, 0, 4, 0, 0, {"A1", "A0"}), zdb::kOk);
    EXPECT_EQ(Groups(), "2:A2,A3,;");
    EXPECT_EQ(GroupOf("A1"), 0);
}

TEST_F(Pairs, SurviveSaveAndLoad) {
    testing_support::TempDir dir;
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 7, "D+", "D-"), zdb::kOk);
    ASSERT_EQ(m_db.NewDiffPair(m_pair, 3, "", "A0"), zdb::kOk);
    ASSERT_EQ(m_db.NewMatchedNet(m_group, 1, 5, 3, 0, 0, {"A2", "A1"}), zdb::kOk);
    const std::string path = dir.File("ZuzOroriDB.npr");
    ASSERT_EQ(m_db.Save(path.c_str()), zdb::kOk);
    CZuzOroriDB loaded;
    ASSERT_EQ(loaded.Load(path.c_str(), 0), zdb::kOk) << loaded.GetLastErrorText();
    EXPECT_EQ(Dump(loaded), Dump(m_db));
    // The loaded database keeps enforcing membership.
    EXPECT_EQ(loaded.NewDiffPair(m_pair, 7, "A3", ""), zdb::kNotFound);
}
