// Room advised for huge pages holds the same items as room a vector made itself.
#include "base/HugePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HugePages, ReservedRoomKeepsTheItemsInOrder)
{
    std::vector<std::string> items{"a", "b", "c"};
    ReserveHuge(items, 1 << 20); // 32 MB of room: several huge pages advised
    EXPECT_GE(items.capacity(), std::size_t(1) << 20);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b", "c"}));

    // Asking for less room than there is leaves the block where it is.
    const std::string *block = items.data();
    ReserveHuge(items, 10);
    EXPECT_EQ(items.data(), block);
}

TEST(HugePages, AppendingGrowsLikePushBack)
{
    std::vector<unsigned> appended;
    std::vector<unsigned> pushed;
    for (unsigned i = 0; i < 3'000'000; ++i) { // past several moves to larger room
        AppendHuge(appended, i * 7);
        pushed.push_back(i * 7);
    }
    EXPECT_EQ(appended, pushed);
}

} // namespace
