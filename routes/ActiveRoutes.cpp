// The active routes: one row for each entry of the IP forward table.
#include "routes/RouteLists.h"

#include "netinfo/AdapterLookups.h"
#include "netinfo/IpConfiguration.h"
#include "netinfo/Queries.h"
#include "widgets/ListView.h"

void ListActiveRoutes(TListView *List)
{
    BulkFill fill(List);
    const QueryAnswer answer = QueryIpForwardTable();
    if (!answer.ok()) {
        ReportOnConsole("\tGetIpForwardTable failed.\n");
        return;
    }
    const std::size_t rows = RowsIn<MIB_IPFORWARDTABLE>(answer);
    List->Items()->reserve(rows, rows * 40);
    const MIB_IPFORWARDROW *row = answer.first<MIB_IPFORWARDTABLE>()->table;
    for (std::size_t i = 0; i < rows; ++i)
        List->AddRow(TextOfAddress(row[i].dwForwardDest), TextOfAddress(row[i].dwForwardMask),
                     TextOfAddress(row[i].dwForwardNextHop), FriendlyNameOfIndex(row[i].dwForwardIfIndex));
}
