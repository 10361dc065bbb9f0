/*
 * Runs the IP Helper queries as short call sequences and returns the filled block with its result
 * code in a QueryAnswer. The helpers take a zeroed block, learn the size needed from one call and
 * let a later call fill a block that fits. A failed allocation becomes an error code instead of an
 * exception. Records read through an answer lie in its block, so they last only as long as the
 * answer does.
 */
#include "netinfo/Queries.h"

#include <cstdio>
#include <new>

namespace {

constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;

// A zero-filled block, or none when it cannot be taken.
bool Take(QueryAnswer &answer, std::size_t size)
{
    try {
        answer.block = std::make_unique<unsigned char[]>(size);
        answer.size = size;
        return true;
    } catch (const std::bad_alloc &) {
        answer.block.reset();
        answer.size = 0;
        answer.code = ERROR_NOT_ENOUGH_MEMORY;
        return false;
    }
}

template <typename Record>
Record *BlockOf(QueryAnswer &answer)
{
    return reinterpret_cast<Record *>(answer.block.get());
}

// A first call into a block of `first` bytes, telling it `size` bytes are
// there; after `tooSmall` one call into a block of the size reported. The
// last call decides.
template <typename Record, typename Call>
QueryAnswer FirstThenFetch(std::size_t first, ULONG size, DWORD tooSmall, Call call)
{
    QueryAnswer answer;
    if (!Take(answer, first))
        return answer;
    // Any result other than tooSmall keeps the first block, and the call is repeated into it; only
    // the code of that repeat is stored.
    if (call(BlockOf<Record>(answer), &size) == tooSmall && !Take(answer, size))
        return answer;
    answer.code = call(BlockOf<Record>(answer), &size);
    return answer;
}

} // namespace

QueryAnswer QueryAdaptersInfo()
{
    return FirstThenFetch<IP_ADAPTER_INFO>(640, 640, ERROR_BUFFER_OVERFLOW, GetAdaptersInfo);
}

QueryAnswer QueryAdapterAddresses()
{
    QueryAnswer answer;
    // IPv4 is asked only when the IPv6 probe returns something other than the overflow code. If
    // neither asks for a block, the answer has none and ok() is false.
    for (ULONG family : {AF_INET6_FAMILY, AF_INET_FAMILY}) {
        ULONG size = 0;
        answer.code = GetAdaptersAddresses(family, 0, nullptr, nullptr, &size);
        if (answer.code != ERROR_BUFFER_OVERFLOW)
            continue;
        if (Take(answer, size))
            answer.code = GetAdaptersAddresses(family, 0, nullptr, BlockOf<IP_ADAPTER_ADDRESSES>(answer), &size);
        return answer;
    }
    return answer;
}

QueryAnswer QueryIfTable()
{
    // Announcing 0 bytes makes GetIfTable report the size needed rather than fill the 864-byte
    // block.
    return FirstThenFetch<MIB_IFTABLE>(864, 0, ERROR_INSUFFICIENT_BUFFER,
                                       [](MIB_IFTABLE *table, ULONG *size) { return GetIfTable(table, size, false); });
}

QueryAnswer QueryIpAddrTable()
{
    QueryAnswer answer;
    ULONG size = 0;
    // The result is ignored because only the size matters; if it stays 0, Take makes an empty
    // block and RowsIn finds no rows in it.
    GetIpAddrTable(nullptr, &size, false);
    if (Take(answer, size))
        answer.code = GetIpAddrTable(BlockOf<MIB_IPADDRTABLE>(answer), &size, false);
    return answer;
}

QueryAnswer QueryNetworkParams()
{
    return FirstThenFetch<FIXED_INFO>(584, 584, ERROR_BUFFER_OVERFLOW, GetNetworkParams);
}

bool ReadLoopbackRow(MIB_IFROW &row)
{
    {
        const QueryAnswer table = QueryIfTable();
        // The block starts zeroed, so a success that wrote nothing reads as 0 entries and ends
        // here.
        if (!table.ok() || table.size < sizeof(DWORD) || table.first<MIB_IFTABLE>()->dwNumEntries < 1)
            return false;
    }
    row = MIB_IFROW{};
    // GetIfEntry picks the row by the index already in it, so this has to follow the clearing.
    row.dwIndex = 1;
    return GetIfEntry(&row) == NO_ERROR;
}

void ReportOnConsole(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}
