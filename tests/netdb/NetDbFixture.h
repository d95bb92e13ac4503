#pragma once
// A small design on disk for the database tests.
#include "components/db/ZuzOroriDB.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace netdb_test {

// Nets A0..A3 of class "DDR" with two pins each (one virtual pin on A3),
// CLK of class "CLK" with three pins, and D+ / D- of class "USB".
void BuildSmallDesign(CZuzOroriDB& db);

// The small design in memory, with its nets by name.
class NetDb : public ::testing::Test {
protected:
    void SetUp() override { BuildSmallDesign(m_db); }
    CZuzOroriDBNet Net(const std::string& name) {
        CZuzOroriDBNet net;
        EXPECT_EQ(m_db.GetNetByPCBNetName(name, net), zdb::kOk) << name;
        return net;
    }
    CZuzOroriDB m_db;
};

// Everything the database holds, as text, for comparing two databases.
std::string Dump(CZuzOroriDB& db);

// A file whose application id, schema version and tables are ours.
std::string SaveSmallDesign(const testing_support::TempDir& dir,
                            const std::string& name = "ZuzOroriDB.npr");

// Files beside `path` whose names start with its file name and end in ".tmp".
int CountTempFilesBeside(const std::string& path);

} // namespace netdb_test
