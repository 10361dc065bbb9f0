// Gaps filled in place leave the vector a copy-and-splice would make.
#include "base/MoveInPlace.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// Gaps made and filled by building a new vector.
std::vector<std::string> Spliced(const std::vector<std::string> &items, const std::vector<Gap> &gaps,
                                 const std::vector<std::vector<std::string>> &fills)
{
    std::vector<std::string> out;
    // `at` is the first item not yet copied. Each pass copies the items from there up to the gap,
    // appends the fill and then jumps to the gap's end, which drops the items inside it. The gaps
    // must therefore be in ascending order and must not overlap.
    std::size_t at = 0;
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        out.insert(out.end(), items.begin() + std::ptrdiff_t(at), items.begin() + std::ptrdiff_t(gaps[i].begin));
        out.insert(out.end(), fills[i].begin(), fills[i].end());
        at = gaps[i].end;
    }
    out.insert(out.end(), items.begin() + std::ptrdiff_t(at), items.end());
    return out;
}

TEST(MoveInPlace, EqualsASplicedCopyForAnyMixOfGrowingAndShrinkingGaps)
{
    // With a fixed seed and plain modulo instead of a library distribution, every run builds the
    // same rounds, so a reported round number can be reproduced.
    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        std::vector<std::string> items;
        const int size = int(random() % 60);
        for (int i = 0; i < size; ++i)
            items.push_back("old" + std::to_string(i));
        std::vector<Gap> gaps;
        std::vector<std::vector<std::string>> fills;
        std::size_t at = 0;
        // A gap may start where the last one ended, or at the very end of the items.
        while (at <= items.size() && random() % 4) {
            Gap gap;
            gap.begin = at + random() % 5;
            if (gap.begin > items.size())
                break;
            // An empty range makes a pure insertion, and a count of 0 a pure removal. With 60
            // items, a gap at 58 that draws 3 is cut from 61 to 60.
            gap.end = std::min(items.size(), gap.begin + random() % 4);
            gap.count = random() % 4;
            std::vector<std::string> fill;
            for (std::size_t k = 0; k < gap.count; ++k)
                fill.push_back("new" + std::to_string(gaps.size()) + "." + std::to_string(k));
            gaps.push_back(gap);
            fills.push_back(fill);
            at = gap.end;
        }
        const std::vector<std::string> expected = Spliced(items, gaps, fills);
        MoveInPlace(items, gaps, [&](std::size_t gap, std::size_t where) {
            for (std::size_t k = 0; k < fills[gap].size(); ++k)
                items[where + k] = fills[gap][k];
        });
        ASSERT_EQ(items, expected) << "round " << round;
    }
}

} // namespace
