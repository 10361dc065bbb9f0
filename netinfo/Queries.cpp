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

} // namespace

QueryAnswer QueryAdaptersInfo()
{
    QueryAnswer answer;
    ULONG size = 640;
    if (!Take(answer, size))
        return answer;
    if (GetAdaptersInfo(BlockOf<IP_ADAPTER_INFO>(answer), &size) == ERROR_BUFFER_OVERFLOW && !Take(answer, size))
        return answer;
    answer.code = GetAdaptersInfo(BlockOf<IP_ADAPTER_INFO>(answer), &size);
    return answer;
}

QueryAnswer QueryAdapterAddresses()
{
    QueryAnswer answer;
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
    QueryAnswer answer;
    ULONG size = 0;
    if (!Take(answer, 864))
        return answer;
    if (GetIfTable(BlockOf<MIB_IFTABLE>(answer), &size, false) == ERROR_INSUFFICIENT_BUFFER && !Take(answer, size))
        return answer;
    answer.code = GetIfTable(BlockOf<MIB_IFTABLE>(answer), &size, false);
    return answer;
}

QueryAnswer QueryIpAddrTable()
{
    QueryAnswer answer;
    ULONG size = 0;
    GetIpAddrTable(nullptr, &size, false);
    if (Take(answer, size))
        answer.code = GetIpAddrTable(BlockOf<MIB_IPADDRTABLE>(answer), &size, false);
    return answer;
}

QueryAnswer QueryIpForwardTable()
{
    QueryAnswer answer;
    ULONG size = 0;
    if (!Take(answer, sizeof(DWORD) + sizeof(MIB_IPFORWARDROW)))
        return answer;
    if (GetIpForwardTable(BlockOf<MIB_IPFORWARDTABLE>(answer), &size, false) == ERROR_INSUFFICIENT_BUFFER
        && !Take(answer, size))
        return answer;
    answer.code = GetIpForwardTable(BlockOf<MIB_IPFORWARDTABLE>(answer), &size, false);
    return answer;
}

QueryAnswer QueryNetworkParams()
{
    QueryAnswer answer;
    ULONG size = 584;
    if (!Take(answer, size))
        return answer;
    if (GetNetworkParams(BlockOf<FIXED_INFO>(answer), &size) == ERROR_BUFFER_OVERFLOW && !Take(answer, size))
        return answer;
    answer.code = GetNetworkParams(BlockOf<FIXED_INFO>(answer), &size);
    return answer;
}

bool ReadLoopbackRow(MIB_IFROW &row)
{
    {
        const QueryAnswer table = QueryIfTable();
        if (!table.ok() || table.size < sizeof(DWORD) || table.first<MIB_IFTABLE>()->dwNumEntries < 1)
            return false;
    }
    row = MIB_IFROW{};
    row.dwIndex = 1;
    return GetIfEntry(&row) == NO_ERROR;
}

void ReportOnConsole(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}
