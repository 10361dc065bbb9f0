#pragma once
// The query sequences of the IP Helper calls: a first call that may report
// the size needed, then at most one more call, whose answer decides.
#include "platform/IpHelper.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

struct QueryAnswer {
    DWORD code = ERROR_NOT_SUPPORTED;
    std::unique_ptr<unsigned char[]> block;
    std::size_t size = 0; // bytes in the block

    bool ok() const { return code == NO_ERROR && block; }
    template <typename Record>
    const Record *first() const { return reinterpret_cast<const Record *>(block.get()); }
};

// 640 bytes first; after "too small" a block of the size reported.
QueryAnswer QueryAdaptersInfo();
// The AF_INET6 list, or the AF_INET list when the AF_INET6 probe does not
// ask for a block.
QueryAnswer QueryAdapterAddresses();
QueryAnswer QueryIfTable();
QueryAnswer QueryIpAddrTable();
QueryAnswer QueryNetworkParams();
// The loopback interface row: the interface table answers with at least one
// entry and the row of index 1 reads.
bool ReadLoopbackRow(MIB_IFROW &row);

// The rows of a table answer (MIB_IPADDRTABLE, MIB_IPFORWARDTABLE): never
// past the block, whatever count it holds.
template <typename Table>
std::size_t RowsIn(const QueryAnswer &answer)
{
    const std::size_t header = offsetof(Table, table);
    if (!answer.block || answer.size < header)
        return 0;
    return std::min<std::size_t>(answer.first<Table>()->dwNumEntries,
                                 (answer.size - header) / sizeof(answer.first<Table>()->table[0]));
}

// A fixed-size text field of a record, up to its first NUL.
template <std::size_t N>
std::string TextOf(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// A failure the program reports on the standard output only; a windowed
// program has no console, so the user sees nothing.
void ReportOnConsole(const char *line);
