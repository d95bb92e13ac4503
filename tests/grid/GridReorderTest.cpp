// Rows put in an order a page computes: texts, user data, the current cell
// and an open editor follow their rows; an order that is no arrangement of
// the rows changes nothing.
#include "GridTestSupport.h"

namespace grid_test {
namespace {

TEST_F(GridTest, ReorderRowsMovesRowsWithWhatTheyHold) {
    Fill(4);
    int data[4] = {1, 2, 3, 4};
    for (int r = 1; r <= 4; ++r) {
        grid.SetItemUserData(r, &data[r - 1]);
    }
    grid.SetCurrentCell(4, 3);
    ASSERT_TRUE(grid.UserBeginEdit(2, 3));
    grid.UserTypeText("typed");
    const uint64_t generation = grid.GetRowsGeneration();

    grid.ReorderRows({3, 1, 0, 2}); // rows 4, 2, 1, 3
    EXPECT_EQ("NET4", grid.GetItemString(1, 2));
    EXPECT_EQ("NET2", grid.GetItemString(2, 2));
    EXPECT_EQ(&data[0], grid.GetItemUserData(3));
    EXPECT_NE(generation, grid.GetRowsGeneration());
    int row = 0, col = 0;
    ASSERT_TRUE(grid.GetEditCell(row, col));
    EXPECT_EQ(2, row) << "the editor stays on its row";
    EXPECT_EQ(GridCommitResult::Accepted, grid.UserCommitEdit());
    EXPECT_EQ("typed", grid.GetItemString(2, 3));
    EXPECT_EQ("NET2", grid.GetItemString(2, 2));

    for (const std::vector<uint32_t>& bad :
         {std::vector<uint32_t>{0, 1, 2}, {0, 0, 1, 2}, {0, 1, 2, 4}}) {
        grid.ReorderRows(bad);
        EXPECT_EQ("NET4", grid.GetItemString(1, 2));
        EXPECT_EQ("NET3", grid.GetItemString(4, 2));
    }
}

} // namespace
} // namespace grid_test
