// The names generation tells a copy of the net names when it is stale: it
// moves on every change that can touch a name and on nothing else.
#include "NetDbFixture.h"

using namespace netdb_test;

TEST(NetDbNamesGeneration, MovesWhenNamesOrNetsChangeAndOnlyThen) {
    testing_support::TempDir dir;
    const std::string path = SaveSmallDesign(dir);
    CZuzOroriDB db;
    ASSERT_EQ(db.Load(path.c_str(), 0), zdb::kOk);
    CZuzOroriDBNet clk;
    ASSERT_EQ(db.GetNetByPCBNetName("CLK", clk), zdb::kOk);

    // Reads, other edits, refusals and saves leave the names as they were.
    auto unchanged = [&](const char* what, auto&& step) {
        const uint64_t before = db.GetNamesGeneration();
        step();
        EXPECT_EQ(db.GetNamesGeneration(), before) << what;
    };
    unchanged("iteration", [&] {
        CZuzOroriDBNet net;
        for (int first = 1; db.GetNextNet(net, first) == zdb::kOk; first = 0) {
        }
    });
    unchanged("class", [&] { EXPECT_EQ(clk.SetNetClass("FAST"), zdb::kOk); });
    unchanged("rename to the same name", [&] { EXPECT_EQ(db.RenameNet(clk.GetId(), "CLK"), 0); });
    unchanged("rename to a taken name", [&] { EXPECT_NE(db.RenameNet(clk.GetId(), "A0"), 0); });
    unchanged("rename to nothing", [&] { EXPECT_NE(clk.SetPCBNetName(""), 0); });
    unchanged("existing new net", [&] {
        CZuzOroriDBNet net;
        EXPECT_NE(db.NewNet(net, "A1"), 0);
    });
    unchanged("save", [&] { EXPECT_EQ(db.Save(dir.File("copy.npr").c_str()), zdb::kOk); });

    // Every change of a name or of the set of nets moves it on.
    auto changed = [&](const char* what, auto&& step) {
        const uint64_t before = db.GetNamesGeneration();
        step();
        EXPECT_NE(db.GetNamesGeneration(), before) << what;
    };
    changed("rename", [&] { EXPECT_EQ(db.RenameNet(clk.GetId(), "SYS_CLK"), zdb::kOk); });
    changed("rename through the record", [&] { EXPECT_EQ(clk.SetPCBNetName("CLK2"), zdb::kOk); });
    changed("new net", [&] {
        CZuzOroriDBNet net;
        EXPECT_EQ(db.NewNet(net, "EXTRA"), zdb::kOk);
    });
    changed("load", [&] { EXPECT_EQ(db.Load(path.c_str(), 0), zdb::kOk); });
    changed("failed load", [&] { EXPECT_NE(db.Load(dir.File("missing.npr").c_str(), 0), 0); });
    changed("new database", [&] { EXPECT_EQ(db.NewDatabase(0), zdb::kOk); });
    changed("close", [&] { db.Close(); });
}

TEST(NetDbNamesGeneration, NoTwoDatabasesShareAValue) {
    // A database made where another was freed must not look like it.
    uint64_t previous = 0;
    for (int i = 0; i < 3; ++i) {
        auto db = std::make_unique<CZuzOroriDB>();
        ASSERT_EQ(db->NewDatabase(0), zdb::kOk);
        EXPECT_NE(db->GetNamesGeneration(), previous);
        previous = db->GetNamesGeneration();
    }
    CZuzOroriDB a;
    CZuzOroriDB b;
    EXPECT_NE(a.GetNamesGeneration(), b.GetNamesGeneration());
    ASSERT_EQ(a.NewDatabase(0), zdb::kOk);
    ASSERT_EQ(b.NewDatabase(0), zdb::kOk);
    EXPECT_NE(a.GetNamesGeneration(), b.GetNamesGeneration());
}
