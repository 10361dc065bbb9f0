#pragma once
// The query sequences of the IP Helper calls: a first call that may report
// the size needed, then at most one more call, whose answer decides.
#include "IpHelper.h"

#include <cstddef>
#include <memory>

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
