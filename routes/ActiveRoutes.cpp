// The active routes: one row for each entry of the IP forward table.
#include "routes/RouteLists.h"

#include "app/Unit1.h"
#include "netinfo/AdapterLookups.h"
#include "IpHelper.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

namespace {

using Block = std::unique_ptr<unsigned char[]>;

Block ZeroFilledBlock(std::size_t size)
{
    try {
        return std::make_unique<unsigned char[]>(size);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

MIB_IPFORWARDTABLE *TableIn(const Block &block)
{
    return reinterpret_cast<MIB_IPFORWARDTABLE *>(block.get());
}

struct AddressText {
    char text[16];
};

AddressText TextOf(DWORD address)
{
    AddressText result;
    std::strncpy(result.text, inet_ntoa({address}), sizeof result.text - 1);
    result.text[sizeof result.text - 1] = '\0';
    return result;
}

// Never reads past the block, whatever count it holds.
std::size_t RowsIn(const MIB_IPFORWARDTABLE *table, std::size_t blockSize)
{
    const std::size_t header = offsetof(MIB_IPFORWARDTABLE, table);
    if (!table || blockSize < header)
        return 0;
    return std::min<std::size_t>(table->dwNumEntries, (blockSize - header) / sizeof(MIB_IPFORWARDROW));
}

void ListRows(TListView *list, const MIB_IPFORWARDTABLE *table, std::size_t blockSize)
{
    const std::size_t rows = RowsIn(table, blockSize);
    list->Items()->reserve(rows, rows * 40);
    for (std::size_t i = 0; i < rows; ++i) {
        const MIB_IPFORWARDROW &row = table->table[i];
        const AddressText destination = TextOf(row.dwForwardDest);
        const AddressText mask = TextOf(row.dwForwardMask);
        const AddressText nextHop = TextOf(row.dwForwardNextHop);
        list->AddRow(destination.text, mask.text, nextHop.text, FriendlyNameOfIndex(row.dwForwardIfIndex));
    }
}

} // namespace

void ListActiveRoutes()
{
    TListView *list = Form1->ListView2;
    BulkFill fill(list);
    // A size probe into a one-row block, then one fetch; the fetch decides.
    std::size_t blockSize = sizeof(DWORD) + sizeof(MIB_IPFORWARDROW);
    Block block = ZeroFilledBlock(blockSize);
    ULONG size = 0;
    if (GetIpForwardTable(TableIn(block), &size, false) == ERROR_INSUFFICIENT_BUFFER) {
        block.reset();
        blockSize = size;
        block = ZeroFilledBlock(blockSize);
    }
    if (GetIpForwardTable(TableIn(block), &size, false) != NO_ERROR) {
        std::fputs("\tGetIpForwardTable failed.\n", stdout);
        std::fflush(stdout);
        return;
    }
    ListRows(list, TableIn(block), block ? blockSize : 0);
}
