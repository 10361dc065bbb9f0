#include "routes/RouteListUpdate.h"

#include "netinfo/AdapterLookups.h"
#include "routes/ListActions.h"
#include "routes/RouteRows.h"

#include <algorithm>

namespace {

constexpr char kGeneration[] = "shownGeneration";
constexpr char kKernelOrder[] = "shownInKernelOrder";

RowListModel::Less SourceOrder(const RowListModel *items)
{
    return [items](RowId a, RowId b) { return KernelLess(items->row(a), items->row(b)); };
}

// The list's rows with the same place in the kernel's order as `row`.
auto SamePlace(const RowListModel *items, const ListRow &row)
{
    const std::vector<RowId> &order = items->sourceOrder();
    struct ByKey {
        const RowListModel *items;
        bool operator()(RowId a, const ListRow &b) const { return KernelLess(items->row(a), b); }
        bool operator()(const ListRow &a, RowId b) const { return KernelLess(a, items->row(b)); }
    };
    return std::equal_range(order.begin(), order.end(), row, ByKey{items});
}

} // namespace

unsigned long long ShownGeneration(const ListView *List)
{
    return List->property(kGeneration).toULongLong();
}

void SetShownGeneration(ListView *List, unsigned long long Generation, bool KernelOrder)
{
    List->setProperty(kGeneration, QVariant::fromValue<qulonglong>(Generation));
    List->setProperty(kKernelOrder, KernelOrder);
}

bool ApplyRouteChanges(ListView *List, const net::Changes &Changes)
{
    RowListModel *items = List->Items();
    if (!Changes.complete || ShownGeneration(List) == 0 || !List->property(kKernelOrder).toBool())
        return false;
    std::vector<RowId> removed;
    std::vector<ListRow> added;
    for (const net::RouteChange &change : Changes.routes) {
        const ListRow row = ListRowOf(change.row);
        const auto [first, last] = SamePlace(items, row);
        const auto pending = std::find(added.begin(), added.end(), row);
        if (!change.added) {
            if (pending != added.end()) {
                added.erase(pending);
                continue;
            }
            const auto found = std::find_if(first, last, [&](RowId id) {
                return items->row(id) == row && std::find(removed.begin(), removed.end(), id) == removed.end();
            });
            if (found == last)
                return false;
            removed.push_back(*found);
            continue;
        }
        // A route that goes and comes back in one batch keeps its row.
        const auto back = std::find_if(removed.begin(), removed.end(), [&](RowId id) { return items->row(id) == row; });
        if (back != removed.end()) {
            removed.erase(back);
            continue;
        }
        const auto staying = std::count_if(first, last, [&](RowId id) {
            return std::find(removed.begin(), removed.end(), id) == removed.end();
        });
        const bool tie = std::any_of(added.begin(), added.end(), [&](const ListRow &other) {
            return !KernelLess(other, row) && !KernelLess(row, other);
        });
        if (staying > 0 || tie)
            return false;
        added.push_back(row);
    }
    for (const ListRow &row : added) {
        if (!items->hasName(row.cells[3]))
            items->setName(row.cells[3], FriendlyNameOfIndex(row.cells[3]));
    }
    List->KeepingTopRow([&] { items->applyBatch(removed, added, SourceOrder(items), ShownOrder(items)); });
    SetShownGeneration(List, Changes.generation, true);
    return true;
}

void RenameInterfaces(ListView *List)
{
    RowListModel *items = List->Items();
    for (std::uint32_t key : items->nameKeys())
        items->setName(key, FriendlyNameOfIndex(key));
}

RowListModel::Less ShownOrder(const RowListModel *Items)
{
    const int column = Items->sortColumn();
    return [Items, column](RowId a, RowId b) { return CompareRows(Items, a, b, column) < 0; };
}

void SortAgain(ListView *List, int Column)
{
    RowListModel *items = List->Items();
    items->sortRows(
        Column, [items, Column](RowId a, RowId b) { return CompareRows(items, a, b, Column) < 0; },
        SortKeyOf(items, Column));
}
