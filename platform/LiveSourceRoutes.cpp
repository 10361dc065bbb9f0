// The routes kept in kernel order, changed by the kernel's notifications.
#include "platform/LiveSourceParts.h"
#include "base/MoveInPlace.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <map>

namespace net::live {

namespace {

// Routes of one key (kernel order alike) in a map: KernelLess alone decides.
struct ByKey {
    bool operator()(const Ipv4Route &a, const Ipv4Route &b) const { return KernelLess(a, b); }
};

const Ipv4Route &RowOf(const Ipv4Route &row) { return row; }
const Ipv4Route &RowOf(const DefaultRoute &route) { return route.row; }

struct RowByKey {
    template <typename A, typename B>
    bool operator()(const A &a, const B &b) const { return KernelLess(RowOf(a), RowOf(b)); }
};

void Made(Ipv4Route &row, const RouteEvent &event) { row = event.row; }
void Made(DefaultRoute &route, const RouteEvent &event)
{
    route.row = event.row;
    route.hops = event.hops;
}

template <typename T>
T Make(const RouteEvent &event)
{
    T made{};
    Made(made, event);
    return made;
}

void Note(std::vector<RouteChange> *log, bool added, const Ipv4Route &row)
{
    if (log)
        log->push_back({added, row});
}

// One event on the routes that share its key, as the kernel applies it:
// a plain add goes first among them, an append last, a replace takes the
// place of the first. Events the table already holds (notifications read
// after a dump that saw them) change nothing.
template <typename T>
bool ApplyOne(std::vector<T> &rows, const RouteEvent &event, std::vector<RouteChange> *log)
{
    auto same = std::find_if(rows.begin(), rows.end(), [&](const T &row) { return RowOf(row) == event.row; });
    switch (event.kind) {
    case RouteEvent::Kind::Remove:
        if (!event.shown || same == rows.end())
            return false;
        Note(log, false, RowOf(*same));
        rows.erase(same);
        return true;
    case RouteEvent::Kind::Insert:
    case RouteEvent::Kind::Append:
        if (!event.shown)
            return false;
        if (same != rows.end()) {
            Made(*same, event); // next hops beyond the first may differ
            return false;
        }
        rows.insert(event.kind == RouteEvent::Kind::Insert ? rows.begin() : rows.end(), Make<T>(event));
        Note(log, true, event.row);
        return true;
    case RouteEvent::Kind::Replace:
        if (!rows.empty() && event.shown && RowOf(rows.front()) == event.row) {
            Made(rows.front(), event);
            return false;
        }
        if (!rows.empty()) {
            Note(log, false, RowOf(rows.front()));
            rows.erase(rows.begin());
        }
        if (event.shown) {
            rows.insert(rows.begin(), Make<T>(event));
            Note(log, true, event.row);
        }
        return true;
    }
    return false;
}

// The events applied group by group: each key's routes are taken out once,
// changed, and put back with one pass over the table (MoveInPlace), so a
// burst costs one move of the table, not one per event.
template <typename T>
bool Apply(std::vector<T> &table, const std::vector<RouteEvent> &events, std::vector<RouteChange> *log,
           bool defaultsOnly)
{
    struct Group {
        std::size_t begin;
        std::size_t end;
        std::vector<T> rows;
    };
    std::map<Ipv4Route, Group, ByKey> groups;
    bool changed = false;
    for (const RouteEvent &event : events) {
        if (defaultsOnly && event.row.mask != 0)
            continue;
        auto group = groups.find(event.row);
        if (group == groups.end()) {
            auto [first, last] = std::equal_range(table.begin(), table.end(), event.row, RowByKey{});
            group = groups
                        .emplace(event.row, Group{std::size_t(first - table.begin()), std::size_t(last - table.begin()),
                                                  std::vector<T>(first, last)})
                        .first;
        }
        changed |= ApplyOne(group->second.rows, event, log);
    }
    std::vector<Gap> gaps;
    std::vector<Group *> filling;
    gaps.reserve(groups.size());
    filling.reserve(groups.size());
    for (auto &[key, group] : groups) {
        gaps.push_back({group.begin, group.end, group.rows.size()});
        filling.push_back(&group);
    }
    MoveInPlace(table, gaps, [&](std::size_t gap, std::size_t at) {
        std::move(filling[gap]->rows.begin(), filling[gap]->rows.end(), table.begin() + std::ptrdiff_t(at));
    });
    return changed;
}

// The same route as far as a notification tells it: its key, type and next hops.
bool SameRoute(const Route &a, const Route &b)
{
    if (KernelLess(a, b) || KernelLess(b, a) || a.destination != b.destination || a.type != b.type ||
        a.hops.size() != b.hops.size())
        return false;
    for (std::size_t i = 0; i < a.hops.size(); ++i) {
        if (a.hops[i].gateway != b.hops[i].gateway || a.hops[i].ifIndex != b.hops[i].ifIndex)
            return false;
    }
    return true;
}

// One event on the other routes; false when unsure. IPv6 keeps routes of
// one key as one multipath route, growing and shrinking hop by hop, which
// the notifications do not tell apart from a route of its own.
bool ApplyOther(std::vector<Route> &routes, const OtherRouteEvent &event, bool &changed)
{
    const Route &route = event.route;
    const bool ipv6 = route.family() == Family::V6;
    auto [first, last] = std::equal_range(routes.begin(), routes.end(), route,
                                          [](const Route &a, const Route &b) { return KernelLess(a, b); });
    const auto same = std::find_if(first, last, [&](const Route &r) { return SameRoute(r, route); });
    switch (event.kind) {
    case RouteEvent::Kind::Remove:
        if (same == last)
            return !ipv6 || first == last;
        routes.erase(same);
        changed = true;
        return true;
    case RouteEvent::Kind::Insert:
    case RouteEvent::Kind::Append:
        if (same != last) {
            changed |= !(*same == route);
            *same = route;
            return true;
        }
        if (ipv6 && first != last)
            return false;
        routes.insert(event.kind == RouteEvent::Kind::Insert ? first : last, route);
        changed = true;
        return true;
    case RouteEvent::Kind::Replace:
        if (ipv6 && last - first > 1)
            return false;
        if (first == last) {
            routes.insert(first, route);
            changed = true;
        } else {
            changed |= !(*first == route);
            *first = route;
        }
        return true;
    }
    return true;
}

} // namespace

bool IsRow(const Route &route)
{
    return route.family() == Family::V4 && route.table == MainTable && route.type == RouteType::Unicast &&
           !IsCached(route);
}

bool IsCached(const Route &route)
{
    return (route.flags & RTM_F_CLONED) != 0;
}

Ipv4Route RowOf(const Route &route)
{
    // An IPv6 gateway (RTA_VIA) has no place in the row: on-link, as before the model read it.
    return FirstHopOf(route);
}

bool InKernelOrder(const std::vector<Ipv4Route> &routes)
{
    return std::is_sorted(routes.begin(), routes.end(),
                          [](const Ipv4Route &a, const Ipv4Route &b) { return KernelLess(a, b); });
}

bool InKernelOrder(const std::vector<Route> &routes)
{
    return std::is_sorted(routes.begin(), routes.end(),
                          [](const Route &a, const Route &b) { return KernelLess(a, b); });
}

bool ApplyEvents(std::vector<Ipv4Route> &routes, const std::vector<RouteEvent> &events, std::vector<RouteChange> &log)
{
    return Apply(routes, events, &log, false);
}

bool ApplyEvents(std::vector<DefaultRoute> &defaults, const std::vector<RouteEvent> &events)
{
    return Apply(defaults, events, nullptr, true);
}

OtherOutcome ApplyOtherEvents(std::vector<Route> &routes, const std::vector<OtherRouteEvent> &events)
{
    OtherOutcome outcome;
    for (const OtherRouteEvent &event : events) {
        if (!ApplyOther(routes, event, outcome.changed)) {
            outcome.unsure = true;
            break;
        }
    }
    return outcome;
}

void Difference(const std::vector<Ipv4Route> &before, const std::vector<Ipv4Route> &after,
                std::vector<RouteChange> &log)
{
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && KernelLess(before[i], after[j]))) {
            log.push_back({false, before[i++]});
            continue;
        }
        if (i == before.size() || KernelLess(after[j], before[i])) {
            log.push_back({true, after[j++]});
            continue;
        }
        // The same key on both sides: the rows of one and not the other.
        const Ipv4Route &key = before[i];
        std::size_t iEnd = i, jEnd = j;
        while (iEnd < before.size() && !KernelLess(key, before[iEnd]))
            ++iEnd;
        while (jEnd < after.size() && !KernelLess(key, after[jEnd]))
            ++jEnd;
        for (std::size_t k = i; k < iEnd; ++k) {
            if (std::find(after.begin() + j, after.begin() + jEnd, before[k]) == after.begin() + jEnd)
                log.push_back({false, before[k]});
        }
        for (std::size_t k = j; k < jEnd; ++k) {
            if (std::find(before.begin() + i, before.begin() + iEnd, after[k]) == before.begin() + iEnd)
                log.push_back({true, after[k]});
        }
        i = iEnd;
        j = jEnd;
    }
}

} // namespace net::live
