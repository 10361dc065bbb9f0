// The active routes: one row for each entry of the IP forward table.
#include "routes/RouteLists.h"

#include "netinfo/AdapterLookups.h"
#include "netinfo/Queries.h"
#include "routes/RouteRowModel.h"

#include <unordered_set>

// The rows come from the source's table itself, not from a copy of it in an
// IP Helper block: at a million routes the block alone would be 56 MB, and
// the list keeps what places a route in the kernel's order, which the
// block's rows do not carry (TOS). A forced answer fails the listing as the
// block's fetch would.
void ListActiveRoutes(ListView *List)
{
    RouteRowModel *items = RouteRows(List);
    BulkFill fill(List);
    net::NetworkSource &source = net::CurrentSource();
    const net::Snapshot &state = source.current();
    if (source.forcedAnswer(net::Call::IpForwardTable)) {
        items->setShown(0, false);
        ReportOnConsole("\tGetIpForwardTable failed.\n");
        return;
    }
    // Room to grow by live changes without moving the rows: untouched room
    // takes address space, not memory.
    items->reserve(state.routes.size() + state.routes.size() / 4 + 1024);
    // The rows are copied before any name is looked up: a look-up may bring
    // the source up to date.
    std::unordered_set<DWORD> interfaces;
    DWORD lastInterface = 0;
    bool ordered = true;
    net::Ipv4Route previous;
    for (const net::Ipv4Route &route : state.routes) {
        if (route.ifIndex != lastInterface || interfaces.empty())
            interfaces.insert(lastInterface = route.ifIndex);
        if (!items->sourceOrder().empty() && net::KernelLess(route, previous))
            ordered = false;
        items->appendRoute(route);
        previous = route;
    }
    items->setShown(state.generation, ordered);
    for (DWORD index : interfaces)
        items->setName(index, FriendlyNameOfIndex(index));
}
