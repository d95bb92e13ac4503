// The record pool: records stay distinct and zero-filled across chunks,
// resized records keep their contents, and the limit holds throughout.
#include "xprobe/RecordPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace xprobe {
namespace {

// Puts CRecordPool through allocation, reuse, resizing and its byte limit, with a new pool in each
// test. Records are raw memory: the caller states the size again when resizing a record or giving
// it back. The tests fill records with known bytes and read them back later, so a record that
// overlaps another or was not cleared shows up as a wrong value.
bool AllZero(const void* p, std::size_t n) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) {
        if (bytes[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(RecordPool, RecordsAcrossManyChunksAreDistinctAndCleared) {
    CRecordPool pool;
    std::vector<std::uint32_t*> records;
    for (std::uint32_t i = 0; i < 400000; ++i) { // several growing chunks
        auto* r = static_cast<std::uint32_t*>(pool.NewRecord(24));
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(r) % 8, 0u);
        ASSERT_TRUE(AllZero(r, 24));
        r[0] = i;
        // Index 5 covers bytes 20 to 23, the end of the 24-byte record, so with r[0] both edges
        // carry a mark that an overlapping neighbour would spoil.
        r[5] = ~i;
        records.push_back(r);
    }
    // Checked only after the last allocation, so that a later record written over an earlier one
    // is noticed.
    for (std::uint32_t i = 0; i < records.size(); ++i) {
        ASSERT_EQ(records[i][0], i);
        ASSERT_EQ(records[i][5], ~i);
    }
}

TEST(RecordPool, ReusedLastRecordIsClearedAgain) {
    CRecordPool pool;
    auto* r = static_cast<char*>(pool.NewRecord(32));
    std::memset(r, 0x5a, 32);
    pool.OldRecord(r, 32);
    auto* again = static_cast<char*>(pool.NewRecord(32));
    // Getting the same address back proves that the zeros come from clearing the 0x5a bytes and
    // not from unused memory.
    EXPECT_EQ(again, r);
    EXPECT_TRUE(AllZero(again, 32));
}

TEST(RecordPool, ResizedRecordsKeepContentsAndClearTheRest) {
    CRecordPool pool;
    struct Case {
        std::size_t from, to;
    };
    for (Case c :
         {Case{64, 100000}, Case{100000, 5000000}, Case{5000000, 40000}, Case{40000, 64}}) {
        auto* r = static_cast<unsigned char*>(pool.NewRecord(c.from));
        ASSERT_NE(r, nullptr);
        for (std::size_t i = 0; i < c.from; ++i) {
            // The multiplier is odd, so the pattern repeats only after 256 bytes and contents
            // moved by fewer bytes do not match.
            r[i] = static_cast<unsigned char>(i * 31 + 7);
        }
        auto* resized = static_cast<unsigned char*>(pool.ResizeRecord(r, c.from, c.to));
        ASSERT_NE(resized, nullptr) << c.from << " to " << c.to;
        std::size_t kept = c.from < c.to ? c.from : c.to;
        for (std::size_t i = 0; i < kept; ++i) {
            ASSERT_EQ(resized[i], static_cast<unsigned char>(i * 31 + 7)) << i;
        }
        if (c.to > c.from) {
            EXPECT_TRUE(AllZero(resized + c.from, c.to - c.from));
        }
        // The record now has the size c.to, and that is the size to give back.
        pool.OldRecord(resized, c.to);
    }
}

TEST(RecordPool, LimitHoldsForNewAndResizedRecords) {
    CRecordPool pool(4u << 20);
    void* big = pool.NewRecord(3u << 20);
    ASSERT_NE(big, nullptr);
    // 3 MiB are held, so 2 MiB more would pass the 4 MiB limit.
    EXPECT_EQ(pool.NewRecord(2u << 20), nullptr);
    // Growing past the limit fails and leaves the record as it was.
    static_cast<char*>(big)[0] = 'x';
    EXPECT_EQ(pool.ResizeRecord(big, 3u << 20, 5u << 20), nullptr);
    EXPECT_EQ(static_cast<char*>(big)[0], 'x');
    EXPECT_LE(pool.BytesHeld(), std::size_t(4u << 20));
    // Small records go on in first-size chunks near the limit.
    std::size_t small = 0;
    while (pool.NewRecord(1000)) {
        ++small;
    }
    EXPECT_GT(small, 100u);
    EXPECT_LE(pool.BytesHeld(), std::size_t(4u << 20));
    pool.OldRecord(big, 3u << 20);
    // This fits only because big was given back; the small records are still held.
    EXPECT_NE(pool.NewRecord(2u << 20), nullptr);
}

} // namespace
} // namespace xprobe
