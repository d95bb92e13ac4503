// The net grids' column tables: optional host columns with their own widths,
// and the check that refuses a table with a forgotten entry.
#include "pages/rules/NetGridPage.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using pages::CellKind;
using pages::CGridColumn;
using pages::CNetGridPage;

namespace {

constexpr std::array<CGridColumn, 4> kWithExtra{{
    {140, 40, CellKind::ReadOnly, 30},
    {141, 40, CellKind::Text, 30},
    {142, 20, CellKind::Text},
    {146, 0, CellKind::Static, 20, true},
}};

TEST(ColumnTable, OptionalColumnsComeWithTheirOwnWidths) {
    EXPECT_EQ(CNetGridPage::ShownColumns(kWithExtra, false).size(), 3u);
    EXPECT_EQ(CNetGridPage::ShownWidths(kWithExtra, false), (std::vector<int>{40, 40, 20}));
    EXPECT_EQ(CNetGridPage::ShownColumns(kWithExtra, true).size(), 4u);
    EXPECT_EQ(CNetGridPage::ShownWidths(kWithExtra, true), (std::vector<int>{30, 30, 20, 20}));
    EXPECT_TRUE(CNetGridPage::IsWholeTable(kWithExtra));
}

TEST(ColumnTable, ATableWithAForgottenEntryOrWidthIsRefused) {
    // One initialiser short of the page's column count: the last entry is empty.
    constexpr std::array<CGridColumn, 3> shortTable{{
        {140, 50, CellKind::ReadOnly},
        {141, 50, CellKind::Text},
    }};
    EXPECT_FALSE(CNetGridPage::IsWholeTable(shortTable));
    constexpr std::array<CGridColumn, 2> narrow{{
        {140, 50, CellKind::ReadOnly},
        {141, 40, CellKind::Text},
    }};
    EXPECT_FALSE(CNetGridPage::IsWholeTable(narrow));
    // The widths beside the optional column must fill the grid as well.
    constexpr std::array<CGridColumn, 3> optionalTooWide{{
        {140, 50, CellKind::ReadOnly, 50},
        {141, 50, CellKind::Text, 50},
        {146, 0, CellKind::Static, 13, true},
    }};
    EXPECT_FALSE(CNetGridPage::IsWholeTable(optionalTooWide));
}

} // namespace
