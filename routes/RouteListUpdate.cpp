/*
 * Brings the active route list up to date from a batch of route changes and keeps its interface
 * names and sort order current. A batch is first planned against the rows as they stand, as one
 * set of rows to take out and one of routes to put in. Only when every change has found its place
 * are new interfaces named and both sets handed to the model in a single applyBatch. Rows are
 * looked up by binary search in the model's source order, so that order has to agree with
 * net::KernelLess.
 */
#include "routes/RouteListUpdate.h"

#include "netinfo/AdapterLookups.h"
#include "routes/ListActions.h"
#include "routes/RouteRowModel.h"

#include <algorithm>

namespace {

// A row given as texts stands where an empty route would.
const net::Ipv4Route &RouteAt(const RouteRowModel *items, RowId id)
{
    // Static because a reference to it is returned and has to outlive the call.
    static const net::Ipv4Route none;
    const net::Ipv4Route *route = items->route(id);
    return route ? *route : none;
}

RowListModel::Less SourceOrder(const RouteRowModel *items)
{
    return [items](RowId a, RowId b) { return net::KernelLess(RouteAt(items, a), RouteAt(items, b)); };
}

// The list's rows with the same place in the kernel's order as `route`.
auto SamePlace(const RouteRowModel *items, const net::Ipv4Route &route)
{
    const std::vector<RowId> &order = items->sourceOrder();
    // The search compares a row with a route both ways round, so both overloads are needed.
    struct ByKey {
        const RouteRowModel *items;
        bool operator()(RowId a, const net::Ipv4Route &b) const { return net::KernelLess(RouteAt(items, a), b); }
        bool operator()(const net::Ipv4Route &a, RowId b) const { return net::KernelLess(a, RouteAt(items, b)); }
    };
    return std::equal_range(order.begin(), order.end(), route, ByKey{items});
}

} // namespace

bool ApplyRouteChanges(ListView *List, const net::Changes &Changes)
{
    RouteRowModel *items = RouteRows(List);
    // SamePlace gives meaningful ranges only over rows sorted in the kernel's order, so this check
    // comes before any lookup.
    if (!Changes.complete || items->shownGeneration() == 0 || !items->inKernelOrder())
        return false;
    std::vector<RowId> removed;
    std::vector<net::Ipv4Route> added;
    for (const net::RouteChange &change : Changes.routes) {
        const net::Ipv4Route &row = change.row;
        const auto [first, last] = SamePlace(items, row);
        const auto pending = std::find(added.begin(), added.end(), row);
        if (!change.added) {
            // A route added and then removed within the batch cancels out: it never had a row, so
            // none is looked for.
            if (pending != added.end()) {
                added.erase(pending);
                continue;
            }
            // Rows already marked for removal are passed over, so two removals of equal routes
            // take two different rows.
            const auto found = std::find_if(first, last, [&](RowId id) {
                return RouteAt(items, id) == row && std::find(removed.begin(), removed.end(), id) == removed.end();
            });
            if (found == last)
                return false;
            removed.push_back(*found);
            continue;
        }
        // A route that goes and comes back in one batch keeps its row.
        const auto back = std::find_if(removed.begin(), removed.end(), [&](RowId id) { return RouteAt(items, id) == row; });
        if (back != removed.end()) {
            removed.erase(back);
            continue;
        }
        // Rows on their way out do not count. If A is removed and then B with the same place is
        // added, none stays and B is accepted; in the opposite order A still stands there and the
        // answer is false.
        const auto staying = std::count_if(first, last, [&](RowId id) {
            return std::find(removed.begin(), removed.end(), id) == removed.end();
        });
        const bool tie = std::any_of(added.begin(), added.end(), [&](const net::Ipv4Route &other) {
            return !net::KernelLess(other, row) && !net::KernelLess(row, other);
        });
        if (staying > 0 || tie)
            return false;
        added.push_back(row);
    }
    // The names go in before the rows, because ShownOrder sorts by cell text and the fourth cell
    // is the interface's name.
    for (const net::Ipv4Route &row : added) {
        if (!items->hasName(row.ifIndex))
            items->setName(row.ifIndex, FriendlyNameOfIndex(row.ifIndex));
    }
    List->KeepingTopRow([&] { items->applyBatch(removed, added, SourceOrder(items), ShownOrder(items)); });
    items->setShown(Changes.generation, true);
    return true;
}

void RenameInterfaces(ListView *List)
{
    RouteRowModel *items = RouteRows(List);
    // nameKeys returns a copy, so setName may change the map meanwhile; names that did not change
    // cause no repaint.
    for (std::uint32_t key : items->nameKeys())
        items->setName(key, FriendlyNameOfIndex(key));
}

RowListModel::Less ShownOrder(const RowListModel *Items)
{
    const int column = Items->sortColumn();
    // The column is fixed when the order is made; the model is held by pointer and must outlive
    // it.
    return [Items, column](RowId a, RowId b) { return CompareRows(Items, a, b, column) < 0; };
}

void SortAgain(ListView *List, int Column)
{
    RowListModel *items = List->Items();
    items->sortRows(
        Column, [items, Column](RowId a, RowId b) { return CompareRows(items, a, b, Column) < 0; },
        SortKeyOf(items, Column));
}
