#pragma once
// A grid on a window, driven as a user would drive it, with a recorder for the
// callbacks the grid makes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "components/grid/GridCtrl.h"
#include "frontends/headless/GridDriver.h"

namespace grid_test {

class CTestWindow : public CWnd {
public:
    bool Make() { return CreateTopLevel(CRect{0, 0, 640, 480}); }
};

// A net-grid-like table: class, name, value; rows "NET1".."NETn".
class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.Make());
        ASSERT_TRUE(grid.Create(1001, &window, 1));
        grid.AddColumn(" Net Class");
        grid.AddColumn(" Net Name");
        grid.AddColumn(" Value");
    }

    void Fill(int rows) {
        for (int r = 1; r <= rows; ++r) {
            grid.SetItem(r % 2 ? "A" : "B", r, 1);
            grid.SetItem("NET" + std::to_string(r), r, 2);
            grid.SetItem(std::to_string(r * 10), r, 3);
        }
    }

    std::vector<int> Selected() const {
        std::vector<int> rows;
        grid.GetSelectedRows(rows, 1, 1);
        return rows;
    }

    CTestWindow window;
    CKtGridCtrl grid;
    std::vector<std::string> log;
    headless::CGridDriver driver{grid, "Net Order",
                                 [this](const std::string& line) { log.push_back(line); }};
    std::vector<std::string> calls; // what the callbacks saw, in order
};

inline void ExpectOk(const CUserActionResult& result) {
    EXPECT_TRUE(result.ok) << result.error;
}

} // namespace grid_test
