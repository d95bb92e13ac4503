// Long random runs of user and program operations, with callbacks that
// themselves change the grid (delete, insert, sort, refuse), checking after
// every step that the grid's bookkeeping still agrees with its cells.
#include <random>

#include "GridTestSupport.h"

using namespace grid_test;

namespace {

// Counts the selection afresh from the single cells and holds the grid's own answers against it. A
// failed ASSERT leaves only this function, so the caller has to look for fatal failures itself.
void ExpectConsistent(const CKtGridCtrl& grid, int step) {
    int selectedRows = 0;
    for (int row = 1; row <= grid.GetRowCount(); ++row) {
        bool any = false;
        for (int col = 1; col <= grid.GetColCount(); ++col) {
            any = any || grid.GetItem(row, col)->selected;
        }
        selectedRows += any ? 1 : 0;
        ASSERT_EQ(grid.IsItemSelected(row, -1), any) << "step " << step << " row " << row;
    }
    ASSERT_EQ(grid.GetSelectedRowCount(), selectedRows) << "step " << step;
    std::vector<int> rows;
    ASSERT_EQ(grid.GetSelectedRows(rows, 1, 1), selectedRows) << "step " << step;
    int row = 0, col = 0;
    // With no current cell there is nothing to check; with one, deleted rows must not have left it
    // past the end.
    if (grid.GetCurrentCell(row, col)) {
        ASSERT_GE(row, 1);
        ASSERT_LE(row, grid.GetRowCount());
    }
    if (grid.GetEditCell(row, col)) {
        ASSERT_GE(row, 1) << "step " << step;
        ASSERT_LE(row, grid.GetRowCount()) << "step " << step;
    }
    ASSERT_GE(grid.GetTopRow(), 1);
    // An empty grid keeps 1 as its top row, hence the max.
    ASSERT_LE(grid.GetTopRow(), std::max(1, grid.GetRowCount()));
    for (const CKtGridCover& c : grid.GetCovers()) {
        ASSERT_GE(c.row1, 1) << "step " << step;
        ASSERT_LE(c.row2, grid.GetRowCount()) << "step " << step;
    }
}

// A view like a front end's table model: it keeps only what the notices tell
// it (here a copy of the texts, to check that no change goes untold).
class CMirrorView : public IGridView {
public:
    // Drops all that was held and reads every cell again, so it serves both as the first fill and
    // as the answer to changes too wide to patch.
    void OnGridReset(CKtGridCtrl& g) override {
        texts.assign(static_cast<size_t>(g.GetRowCount()), {});
        for (int r = 1; r <= g.GetRowCount(); ++r) {
            ReadRow(g, r);
        }
    }
    void OnCellsChanged(CKtGridCtrl& g, int r1, int c1, int r2, int c2) override {
        // The rows are cut to those the mirror holds, so a notice that starts at the heading or
        // runs past the end touches only real rows.
        for (int r = std::max(r1, 1); r <= r2 && r <= static_cast<int>(texts.size()); ++r) {
            for (int c = c1; c <= c2 && c <= static_cast<int>(texts[r - 1].size()); ++c) {
                texts[r - 1][c - 1] = g.GetItemString(r, c);
            }
        }
    }
    void OnRowsInserted(CKtGridCtrl& g, int first, int count) override {
        // The empty rows must be in place before ReadRow fills them by index. With first 3 and
        // count 2 they go in before index 2, and rows 3 and 4 are then read.
        texts.insert(texts.begin() + (first - 1), static_cast<size_t>(count), {});
        for (int r = first; r < first + count; ++r) {
            ReadRow(g, r);
        }
    }
    void OnRowsRemoved(CKtGridCtrl&, int first, int count) override {
        texts.erase(texts.begin() + (first - 1), texts.begin() + (first - 1 + count));
    }
    void OnColumnsInserted(CKtGridCtrl& g, int, int) override { OnGridReset(g); }
    // The texts are moved without reading the grid, so a wrong map shows up in Matches. Entry 0 is
    // not used; newRowOf[2] = 5 takes texts[1] to moved[4].
    void OnRowsMoved(CKtGridCtrl&, const std::vector<int>& newRowOf) override {
        std::vector<std::vector<std::string>> moved(texts.size());
        for (size_t r = 1; r < newRowOf.size(); ++r) {
            moved[static_cast<size_t>(newRowOf[r] - 1)] = std::move(texts[r - 1]);
        }
        texts = std::move(moved);
    }
    void ReadRow(CKtGridCtrl& g, int r) {
        auto& row = texts[static_cast<size_t>(r - 1)];
        row.clear();
        for (int c = 1; c <= g.GetColCount(); ++c) {
            row.push_back(g.GetItemString(r, c));
        }
    }
    bool Matches(const CKtGridCtrl& g) const {
        // The sizes are compared first because the loops below index texts by the grid's rows.
        if (static_cast<int>(texts.size()) != g.GetRowCount()) {
            return false;
        }
        for (int r = 1; r <= g.GetRowCount(); ++r) {
            for (int c = 1; c <= g.GetColCount(); ++c) {
                if (texts[r - 1][c - 1] != g.GetItemString(r, c)) {
                    return false;
                }
            }
        }
        return true;
    }
    std::vector<std::vector<std::string>> texts;
};

} // namespace

TEST_F(GridTest, RandomRunsKeepTheGridConsistent) {
    // Fixed seeds let a failing run be repeated, and the failure messages name the seed and step
    // where they can.
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        std::mt19937 rng(seed);
        // Both ends are included. The standard fixes the numbers of mt19937 but not how this
        // distribution uses them, so a seed may give another run with another standard library.
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        grid.DeleteRows(-1, -1);
        Fill(12);
        CMirrorView mirror;
        // The mirror is filled before it is added as a view, because later notices tell it only of
        // changes.
        mirror.OnGridReset(grid);
        grid.AddGridView(&mirror);
        int records[64] = {};
        // The callback may look at the grid while rows are being deleted.
        grid.SetDeleteUserDataFunc([&](CKtGridCtrl& g, int, void*) { ExpectConsistent(g, -1); });
        // Callbacks that change the grid under the action running.
        auto meddle = [&](CKtGridCtrl& g) {
            switch (pick(0, 9)) {
            case 0:
                if (g.GetRowCount() > 1) {
                    const int first = pick(1, g.GetRowCount());
                    g.DeleteRows(first, pick(first, g.GetRowCount()));
                }
                break;
            case 1:
                // The upper limit of one past the last row lets a row be added at the end too.
                g.AddRow(pick(1, g.GetRowCount() + 1));
                break;
            case 2:
                g.ClearSortInfoArray();
                g.SetSortInfoArrayKey(pick(1, 3), pick(0, 1), pick(0, 1), pick(0, 1));
                g.MultiKeySortItems();
                break;
            default:
                break;
            }
        };
        grid.SetValidationFunc([&](CKtGridCtrl& g, int, int, std::string& text) {
            meddle(g);
            // The text is changed even when the answer is a refusal, which comes about one time in
            // four.
            text += "!";
            return pick(0, 3) != 0 ? 1 : 0;
        });
        grid.SetLButtonDownFunc([&](CKtGridCtrl& g, int, int, UINT, CPoint) {
            meddle(g);
            return pick(0, 5) != 0 ? 1 : 0;
        });
        grid.SetLButtonHitFunc([&](CKtGridCtrl& g, int, int, int, int, CPoint, UINT, UINT) {
            meddle(g);
            return pick(0, 5) != 0 ? 1 : 0;
        });
        grid.SetNavigationFunc([&](CKtGridCtrl& g, UINT, int, int) {
            meddle(g);
            return pick(0, 5) != 0 ? 1 : 0;
        });
        grid.SetComboSelectionFunc([&](CKtGridCtrl& g, int, int, int, const std::string&) {
            meddle(g);
            return pick(0, 1);
        });
        grid.ItemEditComboBox(
            [&](CKtGridCtrl& g, int, int, CKtGridComboList& list) {
                meddle(g);
                list.AddString("x");
                list.AddString("y");
            },
            -1, 1, 1);
        const UINT keys[] = {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT, VK_TAB, VK_RETURN, VK_ESCAPE};
        for (int step = 0; step < 3000; ++step) {
            const int rows = grid.GetRowCount();
            // The ranges reach past the cells on purpose: row 0 is the heading, rows + 1 lies
            // below the last row, and columns 0 and 4 lie on either side of the three in use.
            const int row = pick(0, rows + 1), col = pick(0, 4);
            const UINT flags = static_cast<UINT>(pick(0, 1) * MK_CONTROL | pick(0, 1) * MK_SHIFT);
            switch (pick(0, 15)) {
            case 0:
                grid.UserClick(row, col, flags);
                break;
            case 1:
                grid.UserDrag(row, col, pick(0, rows), pick(1, 3), flags);
                break;
            case 2:
                if (grid.UserBeginEdit(row, col)) {
                    grid.UserTypeText("t" + std::to_string(step));
                }
                break;
            case 3:
                grid.UserCommitEdit();
                break;
            case 4:
                grid.UserKey(keys[pick(0, 6)]);
                break;
            case 5:
                if (grid.UserOpenComboList(row, 1)) {
                    // The list has items 0 and 1, so -1 and 2 try a choice outside it.
                    grid.UserChooseComboItem(pick(-1, 2));
                }
                break;
            case 6:
                grid.UserScroll(pick(-2, rows + 2));
                break;
            case 7:
                grid.SetItem("s", pick(-1, rows + 2), pick(1, 3));
                break;
            case 8:
                if (rows > 0) {
                    // The two rows are drawn apart, so the first may be greater than the last.
                    grid.DeleteRows(pick(1, rows), pick(1, rows));
                }
                break;
            case 9:
                grid.SetItemRangeSelected(pick(-1, rows), pick(-1, 3), pick(-1, rows), pick(-1, 3),
                                          pick(0, 1));
                break;
            case 10:
                grid.SetCoveredCellsRowCol(row, col, row + pick(0, 2), col + pick(0, 1));
                break;
            case 11:
                grid.SetItemUserData(row, &records[pick(0, 63)]);
                break;
            case 12:
                meddle(grid);
                break;
            case 13:
                grid.SelectAllItems(pick(0, 1));
                break;
            case 14:
                // Either lock may stay on for many steps, while other operations go on changing
                // the grid.
                grid.LockUpdate(pick(0, 1));
                if (pick(0, 1)) {
                    grid.SetGridLock(pick(0, 3) != 0);
                }
                break;
            default:
                grid.UserCancelEdit();
                break;
            }
            ExpectConsistent(grid, step);
            // The mirror is compared only when neither lock holds. The first such step after a
            // lock also checks that the mirror has caught up with what changed meanwhile.
            if (!grid.IsUpdateLocked() && grid.GetGridLock()) {
                ASSERT_TRUE(mirror.Matches(grid)) << "seed " << seed << " step " << step;
            }
            // An ASSERT that failed in ExpectConsistent, here or in the delete callback, has ended
            // only that function; this ends the whole run.
            if (HasFatalFailure()) {
                return;
            }
            if (grid.GetRowCount() > 40) {
                // Rows 30 to the end go, leaving 29, which keeps the grid small enough for the
                // full check after every step.
                grid.DeleteRows(30, -1);
            }
            // An empty grid would leave most of the later operations nothing to act on.
            if (grid.GetRowCount() == 0) {
                Fill(5);
            }
        }
        grid.SetDeleteUserDataFunc(nullptr);
        // The locks are left as chance set them, so both are released before the next seed starts.
        grid.LockUpdate(0);
        grid.SetGridLock(1);
        // The mirror ends with this pass of the loop, and the next pass begins by deleting rows,
        // so the grid must no longer hold its address.
        grid.RemoveGridView(&mirror);
    }
}
