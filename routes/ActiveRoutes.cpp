// The active routes: one row for each entry of the IP forward table.
#include "routes/RouteLists.h"

#include "netinfo/AdapterLookups.h"
#include "netinfo/Queries.h"
#include "routes/RouteListUpdate.h"
#include "routes/RouteRows.h"
#include "widgets/ListView.h"

#include <unordered_set>

// The rows come from the source's table itself, not from a copy of it in an
// IP Helper block: at a million routes the block alone would be 56 MB, and
// the list keeps what places a route in the kernel's order, which the
// block's rows do not carry (TOS). A forced answer fails the listing as the
// block's fetch would.
void ListActiveRoutes(ListView *List)
{
    BulkFill fill(List);
    net::NetworkSource &source = net::CurrentSource();
    const net::Snapshot &state = source.current();
    if (source.forcedAnswer(net::Call::IpForwardTable)) {
        SetShownGeneration(List, 0, false);
        ReportOnConsole("\tGetIpForwardTable failed.\n");
        return;
    }
    RowListModel *items = List->Items();
    // Room to grow by live changes without moving the rows: untouched room
    // takes address space, not memory.
    items->reserve(state.routes.size() + state.routes.size() / 4 + 1024);
    // The rows are copied before any name is looked up: a look-up may bring
    // the source up to date.
    std::unordered_set<DWORD> interfaces;
    DWORD lastInterface = 0;
    bool ordered = true;
    ListRow previous;
    for (const net::Ipv4Route &route : state.routes) {
        const ListRow row = ListRowOf(route);
        if (route.ifIndex != lastInterface || interfaces.empty())
            interfaces.insert(lastInterface = route.ifIndex);
        if (!items->sourceOrder().empty() && KernelLess(row, previous))
            ordered = false;
        items->appendAddressRow(row);
        previous = row;
    }
    SetShownGeneration(List, state.generation, ordered);
    for (DWORD index : interfaces)
        items->setName(index, FriendlyNameOfIndex(index));
}
