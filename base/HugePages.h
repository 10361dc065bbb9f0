#pragma once
// Room for a large table, backed by huge pages where the kernel takes advice.
// A million rows written at once otherwise fault in one 4 KiB page at a time,
// and on a virtual machine each fault costs microseconds: thousands of them
// took a third of a full table's start.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

// A hint only: where the kernel refuses it, nothing changes.
inline void AdviseHugePages(const void *data, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (start + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (start + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// reserve(), with the new room advised.
template <class T>
void ReserveHuge(std::vector<T> &items, std::size_t count)
{
    if (count <= items.capacity())
        return;
    // Advised before the items move in: a page touched first is a small one.
    std::vector<T> room;
    room.reserve(count);
    AdviseHugePages(room.data(), room.capacity() * sizeof(T));
    room.insert(room.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
    items.swap(room);
}

// push_back(), growing as it does, with each new room advised.
template <class T>
void AppendHuge(std::vector<T> &items, const T &item)
{
    if (items.size() == items.capacity())
        ReserveHuge(items, std::max<std::size_t>(1024, items.capacity() * 2));
    items.push_back(item);
}
