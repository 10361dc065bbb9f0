/*
 * Holds the routes of the list in two forms and fills, updates, filters and sorts them. A RowId
 * indexes compact_, and a slot there flagged Detailed leads on to the full route in wholes_.
 * fill() merges the snapshot's two sorted lists; applyChanges() and idOf() later search
 * sourceOrder(), so that must stay in the order Before() defines. Batches first collect the ids
 * that go and come, then place them, and release the old ones last. Filtering and cell texts both
 * depend on names_ and interfaces_, so the filter is prepared again whenever one of these changes.
 */
#include "allroutes/AllRouteModel.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>

using allroutes::RouteCell;
using allroutes::RouteColumn;

namespace {

// Where a route stands in the kernel's order of every table, for either
// form; IPv6 routes, always whole, are ordered by KernelLess itself.
using OrderKey = std::tuple<net::Family, std::uint32_t, std::uint32_t, std::uint32_t, int, int, std::uint32_t>;

// Every compact row counts as a main table route. The address is turned to host order so that
// comparing numbers follows the address from its first byte on.
OrderKey KeyOf(const net::Ipv4Route &row)
{
    // Prefix length and TOS are negated to put larger ones first: a /24 gives -24 and comes before
    // a /16 with -16.
    return {net::Family::V4, net::MainTable & 255, net::MainTable, ntohl(row.destination), -std::popcount(row.mask),
            -int(row.tos), row.metric};
}

// Must yield the same values as the compact overload for the same route, since both kinds are
// compared with each other. The table's low byte goes before its full number: table 1000 is placed
// by 1000 & 255 = 232.
OrderKey KeyOf(const net::Route &route)
{
    return {route.family(), route.table & 255, route.table, route.destination.address.v4(),
            -int(route.destination.length), -int(route.tos), route.metric};
}

template <class A, class B>
bool Before(const A &a, const B &b)
{
    // A mixed pair is compared by key. With an IPv6 route on one side the family, first in the
    // key, already decides.
    if constexpr (std::is_same_v<A, net::Route> && std::is_same_v<B, net::Route>)
        return net::KernelLess(a, b);
    else
        return KeyOf(a) < KeyOf(b);
}

// Addresses as numbers: the family first, then the bytes, then the length.
int CompareAddresses(const net::Address &a, int aLength, const net::Address &b, int bLength)
{
    // The lengths take part only when family and bytes are equal, so a shorter prefix of the same
    // address comes first.
    const auto left = std::tie(a.family, a.bytes, aLength);
    const auto right = std::tie(b.family, b.bytes, bLength);
    return left < right ? -1 : right < left ? 1 : 0;
}

template <class T>
int Compare(const T &a, const T &b)
{
    return a < b ? -1 : b < a ? 1 : 0;
}

QStringList Headers()
{
    // The order must be that of RouteColumn, as column numbers are cast to it.
    return {AllRouteModel::tr("Destination"), AllRouteModel::tr("Gateway"), AllRouteModel::tr("Interface"),
            AllRouteModel::tr("Metric"),      AllRouteModel::tr("Protocol"), AllRouteModel::tr("Table"),
            AllRouteModel::tr("Scope"),       AllRouteModel::tr("Type")};
}

} // namespace

AllRouteModel::AllRouteModel(QObject *parent) : RowListModel(Headers(), parent), names_(net::RouteNames::Read())
{
}

std::string AllRouteModel::cell(RowId id, int column) const
{
    if (column < 0 || column >= kColumns)
        return {};
    // The form has to be known before the slot is read: in a whole row's slot the destination is a
    // place in wholes_, not an address.
    if (isWhole(id))
        return RouteCell(whole(id), RouteColumn(column), routeText());
    return RouteCell(compact_[id], RouteColumn(column), routeText());
}

// A route of another type than unicast says so in its first column too, as
// `ip route` lists it: the Type column may be out of sight. The cell itself,
// which sorting, copying and finding rows read, stays the destination.
QVariant AllRouteModel::data(const QModelIndex &index, int role) const
{
    if (index.column() == int(RouteColumn::Destination) && index.isValid() && index.row() < count() &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)) {
        const RowId id = idAt(index.row());
        // Compact rows carry no type to show and go on to the base class.
        if (isWhole(id) && whole(id).type != net::RouteType::Unicast)
            return QString::fromStdString(net::RouteNames::type(whole(id).type) + " " + cell(id, index.column()));
    }
    return RowListModel::data(index, role);
}

net::Route AllRouteModel::route(RowId id) const
{
    if (isWhole(id))
        return whole(id);
    // A compact row is expanded into a new route on each call, so loops over many rows do better
    // to read compact_ directly.
    net::Route route = net::RouteOf(compact_[id]);
    return route;
}

// The row must not carry Detailed, or its destination would be taken for a place in wholes_. The
// callers ask takes() first, which turns such rows away.
RowId AllRouteModel::store(const net::Ipv4Route &row)
{
    const RowId id = newId();
    Store(compact_, id, row);
    return id;
}

RowId AllRouteModel::store(const net::Route &route)
{
    const RowId id = newId();
    // compact_ has a slot for each RowId, for whole rows too, so it grows when the new id lies
    // past its end.
    if (id >= compact_.size())
        compact_.resize(std::size_t(id) + 1);
    // The compact slot marks the row whole and says where it is kept.
    std::uint32_t slot = std::uint32_t(wholes_.size());
    if (freeSlots_.empty()) {
        wholes_.push_back(route);
    } else {
        // A place given back is used before wholes_ grows: with five places and 2 free, the route
        // goes to 2 and the size stays five.
        slot = freeSlots_.back();
        freeSlots_.pop_back();
        wholes_[slot] = route;
    }
    compact_[id] = net::Ipv4Route{};
    compact_[id].destination = slot;
    compact_[id].flags = net::Ipv4Route::Detailed;
    return id;
}

bool AllRouteModel::takes(const net::Ipv4Route &row) const
{
    // A detailed row is among the other routes, whole.
    return !(row.flags & net::Ipv4Route::Detailed) && filter_.matches(row, routeText());
}

bool AllRouteModel::takes(const net::Route &route) const
{
    // Routes of the local table need the filter's explicit consent, even when they match it
    // otherwise.
    return (route.table != net::LocalTable || filter_.showsLocal()) && filter_.matches(route, routeText());
}

// Picks the overload of Before() for the two forms, so that comparing compact rows never expands
// them to full routes.
bool AllRouteModel::kernelLess(RowId a, RowId b) const
{
    const bool isWholeA = isWhole(a);
    const bool isWholeB = isWhole(b);
    if (isWholeA && isWholeB)
        return Before(whole(a), whole(b));
    if (isWholeA)
        return Before(whole(a), compact_[b]);
    if (isWholeB)
        return Before(compact_[a], whole(b));
    return Before(compact_[a], compact_[b]);
}

void AllRouteModel::fill(const net::Snapshot &state)
{
    beginBulk();
    clear();
    // Counts the routes before filtering, so it is an upper bound.
    reserve(state.routes.size() + state.otherRoutes.size());
    // The two lists, each in the kernel's order, merged into one.
    auto row = state.routes.begin();
    auto other = state.otherRoutes.begin();
    while (row != state.routes.end() || other != state.otherRoutes.end()) {
        // On equal keys the compact row goes first. Routes the filter rejects are passed over but
        // still advance the merge.
        if (other == state.otherRoutes.end() || (row != state.routes.end() && !Before(*other, *row))) {
            if (takes(*row))
                appendId(store(*row));
            ++row;
        } else {
            if (takes(*other))
                appendId(store(*other));
            ++other;
        }
    }
    generation_ = state.generation;
    endBulk();
}

// Turns the change list into ids to remove and to add, without touching the shown rows. Changes
// the filter rejects are skipped; false means the changes do not fit the rows held.
bool AllRouteModel::applyRows(const std::vector<net::RouteChange> &changes, std::vector<RowId> &removed,
                              std::vector<RowId> &added)
{
    const std::vector<RowId> &order = sourceOrder();
    std::vector<net::Ipv4Route> adding;
    for (const net::RouteChange &change : changes) {
        const net::Ipv4Route &row = change.row;
        if (!takes(row))
            continue;
        // Several routes may share a key and differ in the gateway, say, so this only narrows the
        // search and isRow compares in full. equal_range calls the comparison with the id on
        // either side, hence the test for which argument is the RowId.
        const auto [first, last] = std::equal_range(order.begin(), order.end(), KeyOf(row),
                                                    [this](const auto &a, const auto &b) {
                                                        if constexpr (std::is_same_v<std::decay_t<decltype(a)>, RowId>)
                                                            return keyOf(a) < b;
                                                        else
                                                            return a < keyOf(b);
                                                    });
        const auto isRow = [&](RowId id) { return !isWhole(id) && compact_[id] == row; };
        const auto pending = std::find(adding.begin(), adding.end(), row);
        if (!change.added) {
            // Added and removed again within the batch: the two cancel out and nothing is stored.
            if (pending != adding.end()) {
                adding.erase(pending);
                continue;
            }
            // Ids already in removed are skipped, so that two removals of equal rows take two
            // different ids.
            const auto found = std::find_if(first, last, [&](RowId id) {
                return isRow(id) && std::find(removed.begin(), removed.end(), id) == removed.end();
            });
            if (found == last)
                return false;
            removed.push_back(*found);
            continue;
        }
        // A route that goes and comes back in one batch keeps its row.
        const auto back = std::find_if(removed.begin(), removed.end(), isRow);
        if (back != removed.end()) {
            removed.erase(back);
            continue;
        }
        // The same row added twice in a batch makes it fail, and the caller fills the list again.
        if (pending != adding.end())
            return false;
        adding.push_back(row);
    }
    // Stored only after every change was accepted, so a batch that fails leaves no stray rows in
    // compact_.
    for (const net::Ipv4Route &row : adding)
        added.push_back(store(row));
    return true;
}

// The other routes as the source holds them now against the whole rows
// shown: both in the kernel's order, so one pass finds what went and came.
void AllRouteModel::applyOthers(const std::vector<net::Route> &others, std::vector<RowId> &removed,
                                std::vector<RowId> &added)
{
    std::vector<RowId> shown;
    for (RowId id : sourceOrder()) {
        if (isWhole(id))
            shown.push_back(id);
    }
    std::vector<const net::Route *> now;
    for (const net::Route &route : others) {
        if (takes(route))
            now.push_back(&route);
    }
    std::size_t i = 0, j = 0;
    while (i < shown.size() || j < now.size()) {
        // Read anew on each pass: store() may grow wholes_ and move its routes, so this pointer
        // must not be used after it. The pointers in now lead into others and stay valid.
        const net::Route *before = i < shown.size() ? &whole(shown[i]) : nullptr;
        // With shown A, C and now B, C: A is removed, then B is added, then the two C meet as one
        // group below.
        if (!before || (j < now.size() && Before(*now[j], *before))) {
            added.push_back(store(*now[j++]));
            continue;
        }
        if (j == now.size() || Before(*before, *now[j])) {
            removed.push_back(shown[i++]);
            continue;
        }
        // One key on both sides: the routes of one and not the other.
        std::size_t iEnd = i, jEnd = j;
        // Both lists are sorted, so "not before" means an equal key here. Each group takes at
        // least one route from either side, which keeps the outer loop moving.
        while (iEnd < shown.size() && !Before(*before, whole(shown[iEnd])))
            ++iEnd;
        while (jEnd < now.size() && !Before(*before, *now[jEnd]))
            ++jEnd;
        // Routes equal on both sides keep their row: shown via X and Y against now via Y and Z
        // removes X, adds Z and leaves Y alone.
        for (std::size_t k = i; k < iEnd; ++k) {
            const net::Route &old = whole(shown[k]);
            if (std::none_of(now.begin() + std::ptrdiff_t(j), now.begin() + std::ptrdiff_t(jEnd),
                             [&](const net::Route *route) { return *route == old; }))
                removed.push_back(shown[k]);
        }
        for (std::size_t k = j; k < jEnd; ++k) {
            if (std::none_of(shown.begin() + std::ptrdiff_t(i), shown.begin() + std::ptrdiff_t(iEnd),
                             [&](RowId id) { return whole(id) == *now[k]; }))
                added.push_back(store(*now[k]));
        }
        i = iEnd;
        j = jEnd;
    }
}

bool AllRouteModel::applyChanges(const net::Changes &changes, const net::Snapshot &state)
{
    // Without a first fill there are no rows to apply changes to.
    if (!changes.complete || generation_ == 0)
        return false;
    std::vector<RowId> removed;
    std::vector<RowId> added;
    if (!applyRows(changes.routes, removed, added))
        return false;
    if (changes.otherRoutes)
        applyOthers(state.otherRoutes, removed, added);
    placeBatch(
        removed, added, [this](RowId a, RowId b) { return kernelLess(a, b); },
        [this](RowId a, RowId b) { return shownLess(a, b); });
    // Only after placeBatch(), because the comparisons handed to it read rows through the flag and
    // place that release() clears. The added rows were stored before this, so they cannot have
    // taken these places.
    for (RowId id : removed)
        release(id);
    // Moves on only when the batch was applied; after a failure the next request still starts from
    // the old generation.
    generation_ = changes.generation;
    return true;
}

AllRouteModel::OrderKey AllRouteModel::keyOf(RowId id) const
{
    return isWhole(id) ? KeyOf(whole(id)) : KeyOf(compact_[id]);
}

// Gives the order sortBy()'s numeric keys must agree with, since batches are placed by this and
// full sorts by those keys where there is one.
int AllRouteModel::compareColumn(RowId a, RowId b, int column) const
{
    const net::Route left = route(a);
    const net::Route right = route(b);
    switch (RouteColumn(column)) {
    case RouteColumn::Destination:
        return CompareAddresses(left.destination.address, left.destination.length, right.destination.address,
                                right.destination.length);
    case RouteColumn::Gateway:
        // Gateways have no prefix length, so both sides pass 0.
        return CompareAddresses(left.gateway(), 0, right.gateway(), 0);
    case RouteColumn::Metric:
        return Compare(left.metric, right.metric);
    case RouteColumn::Table:
        return Compare(left.table, right.table);
    default:
        // The other columns compare as plain text, so eth10 comes before eth2. A column out of
        // range has empty cells, and all rows are equal in it.
        return Compare(cell(a, column), cell(b, column));
    }
}

bool AllRouteModel::shownLess(RowId a, RowId b) const
{
    const int order = compareColumn(a, b, sortColumn());
    // Descending tests for greater instead of negating the ascending result: equal rows must not
    // be less than each other, or the sort's ordering would be invalid.
    return sortOrder_ == Qt::AscendingOrder ? order < 0 : order > 0;
}

void AllRouteModel::sortBy(int column, Qt::SortOrder order)
{
    // Set before sorting, since shownLess() reads it.
    sortOrder_ = order;
    const bool up = order == Qt::AscendingOrder;
    // Numbers for the rows that have one, read once each: a million rows
    // sort in a fraction of a second instead of formatting cells per compare.
    std::map<std::string, std::uint64_t> ranks;
    const auto column_ = RouteColumn(column);
    const bool byText = column_ == RouteColumn::Interface || column_ == RouteColumn::Protocol ||
                        column_ == RouteColumn::Scope || column_ == RouteColumn::Type;
    if (byText) {
        for (RowId id : sourceOrder())
            ranks.emplace(cell(id, column), 0);
        // The map is ordered by text, so counting through it gives ranks in text order: dummy0,
        // eth0, wan1 become 0, 1, 2. Rows with the same text share a rank.
        std::uint64_t rank = 0;
        for (auto &[text, value] : ranks)
            value = rank++;
    }
    // Whole rows get no number for Destination and Gateway, as an IPv6 address does not fit in 64
    // bits. sortRows() also receives shownLess(), which can compare those.
    const SortKey key = [&, column_](RowId id) -> std::optional<std::uint64_t> {
        std::optional<std::uint64_t> value;
        const net::Route *whole = isWhole(id) ? &this->whole(id) : nullptr;
        if (byText) {
            value = ranks.at(cell(id, column));
        } else if (!whole) {
            const net::Ipv4Route &row = compact_[id];
            switch (column_) {
            case RouteColumn::Destination:
                value = std::uint64_t(ntohl(row.destination)) << 8 | std::uint64_t(std::popcount(row.mask));
                break;
            case RouteColumn::Gateway:
                // On-link sorts first, as an address of no family.
                value = row.gateway ? (std::uint64_t(1) << 32 | ntohl(row.gateway)) : 0;
                break;
            case RouteColumn::Metric:
                value = row.metric;
                break;
            case RouteColumn::Table:
                value = net::MainTable;
                break;
            default:
                break;
            }
        } else if (column_ == RouteColumn::Metric) {
            value = whole->metric;
        } else if (column_ == RouteColumn::Table) {
            value = whole->table;
        }
        // Inverting the bits reverses the order without a second comparison: ~200 is less than
        // ~100, so metric 200 comes first.
        if (value && !up)
            value = ~*value;
        return value;
    };
    sortRows(column, [this](RowId a, RowId b) { return shownLess(a, b); }, key);
}

// Changes only what takes() accepts from now on; the rows shown stay until fill() or narrowTo()
// goes over them.
void AllRouteModel::setFilter(allroutes::RouteFilter filter)
{
    filter_ = std::move(filter);
    filter_.prepare(routeText());
}

bool AllRouteModel::narrowTo(allroutes::RouteFilter filter)
{
    // Asked while filter_ is still the old one. Rows the old filter left out are not held here, so
    // a wider filter cannot be served in place.
    if (!filter.narrows(filter_))
        return false;
    setFilter(std::move(filter));
    keepRows([this](RowId id) {
        // Decided before release(), which clears the flag that tells the row's form.
        const bool kept = isWhole(id) ? takes(whole(id)) : takes(compact_[id]);
        if (!kept)
            release(id);
        return kept;
    });
    return true;
}

void AllRouteModel::setNames(net::RouteNames names)
{
    names_ = std::move(names);
    // The filter is matched against these names, so it is prepared again before the next takes().
    filter_.prepare(routeText());
    for (int column : {int(RouteColumn::Protocol), int(RouteColumn::Table), int(RouteColumn::Scope)})
        columnChanged(column);
}

void AllRouteModel::setInterfaces(const std::vector<net::Adapter> &adapters)
{
    allroutes::InterfaceNames names;
    for (const net::Adapter &adapter : adapters)
        names.emplace(std::uint32_t(adapter.index), adapter.name);
    // Unchanged names end here, which spares callers that pass the adapters on every refill a
    // needless repaint.
    if (names == interfaces_)
        return;
    interfaces_ = std::move(names);
    filter_.prepare(routeText());
    columnChanged(int(RouteColumn::Interface));
    columnChanged(int(RouteColumn::Type));
}

std::optional<RowId> AllRouteModel::idOf(const net::Route &route) const
{
    const std::vector<RowId> &order = sourceOrder();
    const auto rowBefore = [this](RowId id, const net::Route &r) {
        return isWhole(id) ? Before(whole(id), r) : Before(compact_[id], r);
    };
    // Walks the rows that tie with the route in kernel order and returns the first with its
    // destination. The gateway is not compared, so of routes differing only in it the first one is
    // found. Compact rows are searched by key but expanded for the end test, so KernelLess() must
    // agree with the keys for IPv4.
    for (auto it = std::lower_bound(order.begin(), order.end(), route, rowBefore);
         it != order.end() && !Before(route, this->route(*it)); ++it) {
        if (this->route(*it).destination == route.destination)
            return *it;
    }
    return std::nullopt;
}

int AllRouteModel::rowOf(const net::Route &route) const
{
    const std::optional<RowId> id = idOf(route);
    return id ? rowOfId(*id) : -1;
}

void AllRouteModel::release(RowId id)
{
    if (!isWhole(id))
        return;
    const std::uint32_t slot = compact_[id].destination;
    // The place is emptied, not erased: erasing would shift the later routes and break the places
    // other slots hold.
    wholes_[slot] = net::Route{};
    freeSlots_.push_back(slot);
    // With the flag gone a second call does nothing, so a place cannot enter freeSlots_ twice.
    compact_[id].flags = 0;
}

// All three go together: a free place left over would make store() write beyond the emptied
// wholes_.
void AllRouteModel::clearRows()
{
    compact_.clear();
    wholes_.clear();
    freeSlots_.clear();
}
