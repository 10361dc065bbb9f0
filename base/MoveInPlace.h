#pragma once
// Changing a long ordered vector at a few places without a second copy of it.
// Qt-free and generic, for any table kept in order.
#include <algorithm>
#include <cstddef>
#include <vector>

// Items [begin, end) of the vector as it was, which make way for `count` new ones.
struct Gap {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t count = 0;
};

// Moves the items between the gaps so that each gap becomes room for its
// count of new items, then calls fill(gap's index, where its room starts) for
// the caller to put them there. Gaps are in order and do not overlap. Each
// stretch between gaps moves once, by what the gaps before it gained or lost:
// those moving towards the front first, front to back, then those moving
// towards the end, back to front, so none is overwritten before it moved.
template <typename T, typename Fill>
void MoveInPlace(std::vector<T> &items, const std::vector<Gap> &gaps, Fill fill)
{
    struct Stretch {
        std::size_t begin;
        std::size_t end;
        std::ptrdiff_t shift;
    };
    std::vector<Stretch> stretches;
    stretches.reserve(gaps.size() + 1);
    std::ptrdiff_t shift = 0;
    std::size_t at = 0;
    for (const Gap &gap : gaps) {
        stretches.push_back({at, gap.begin, shift});
        shift += std::ptrdiff_t(gap.count) - std::ptrdiff_t(gap.end - gap.begin);
        at = gap.end;
    }
    stretches.push_back({at, items.size(), shift});
    const std::size_t size = items.size();
    if (shift > 0)
        items.resize(size + std::size_t(shift));
    for (const Stretch &stretch : stretches) {
        if (stretch.shift < 0)
            std::move(items.begin() + stretch.begin, items.begin() + stretch.end,
                      items.begin() + std::ptrdiff_t(stretch.begin) + stretch.shift);
    }
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
        if (it->shift > 0)
            std::move_backward(items.begin() + it->begin, items.begin() + it->end,
                               items.begin() + std::ptrdiff_t(it->end) + it->shift);
    }
    // The stretch before a gap says how far the gap moved.
    for (std::size_t i = 0; i < gaps.size(); ++i)
        fill(i, std::size_t(std::ptrdiff_t(gaps[i].begin) + stretches[i].shift));
    if (shift < 0)
        items.resize(size - std::size_t(-shift));
}
