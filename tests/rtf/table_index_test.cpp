// The index the reader interns formats and fonts with: every entry found again after any number
// of growths, nothing found that was never added, even when all hashes collide.
#include <deque>
#include <string>

#include <gtest/gtest.h>

#include "rtf/tableindex.h"

namespace {

struct Identity {
    int operator()(int value) const { return value; }
};

struct SpreadHash {
    std::size_t operator()(int value) const noexcept { return static_cast<std::size_t>(value); }
};

struct CollidingHash {
    std::size_t operator()(int) const noexcept { return 42; }
};

TEST(TableIndex, FindsEveryEntryAcrossGrowthAndNothingElse)
{
    for (const int count : {0, 1, 12, 13, 100000}) {
        std::deque<int> table = {-7, -3};
        rtf::TableIndex<std::deque<int>, Identity, SpreadHash> index(table);
        for (int value = 0; value < count; ++value) {
            table.push_back(value * 2);
            index.addLast();
        }
        EXPECT_EQ(index.find(-7), 0u);
        EXPECT_EQ(index.find(-3), 1u);
        for (int value = 0; value < count; ++value) {
            ASSERT_EQ(index.find(value * 2), static_cast<std::size_t>(value) + 2) << count;
            ASSERT_EQ(index.find(value * 2 + 1), index.npos) << count;
        }
    }
}

TEST(TableIndex, CollidingHashesStillFindTheirOwnEntry)
{
    std::deque<int> table;
    rtf::TableIndex<std::deque<int>, Identity, CollidingHash> index(table);
    for (int value = 0; value < 500; ++value) {
        table.push_back(value);
        index.addLast();
    }
    for (int value = 0; value < 500; ++value)
        EXPECT_EQ(index.find(value), static_cast<std::size_t>(value));
    EXPECT_EQ(index.find(500), index.npos);
}

}  // namespace
