// The main table kept in kernel order, changed by the kernel's notifications.
#include "platform/LiveSourceParts.h"

#include <arpa/inet.h>

#include <algorithm>
#include <bit>
#include <map>
#include <tuple>

namespace net::live {

namespace {

// Where the kernel lists a route: its trie walk goes by destination, and
// within one destination by longer prefix, higher TOS, lower metric.
struct Key {
    std::uint32_t destination;
    int prefix;
    int tos;
    std::uint32_t metric;
};

Key KeyOf(const RouteRow &row)
{
    return {ntohl(row.destination), std::popcount(row.mask), row.tos, row.metric};
}

bool Less(const Key &a, const Key &b)
{
    return std::tie(a.destination, b.prefix, b.tos, a.metric) < std::tie(b.destination, a.prefix, a.tos, b.metric);
}

const RouteRow &RowOf(const RouteRow &row) { return row; }
const RouteRow &RowOf(const DefaultRoute &route) { return route.row; }

struct ByKey {
    bool operator()(const Key &a, const Key &b) const { return Less(a, b); }
    template <typename T>
    bool operator()(const T &a, const Key &b) const { return Less(KeyOf(RowOf(a)), b); }
    template <typename T>
    bool operator()(const Key &a, const T &b) const { return Less(a, KeyOf(RowOf(b))); }
};

void Made(RouteRow &row, const RouteEvent &event) { row = event.row; }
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

void Note(std::vector<RouteChange> *log, bool added, const RouteRow &row)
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

template <typename T>
bool Apply(std::vector<T> &table, const std::vector<RouteEvent> &events, std::vector<RouteChange> *log,
           bool defaultsOnly)
{
    struct Group {
        std::size_t begin;
        std::size_t end;
        std::vector<T> rows;
    };
    std::map<Key, Group, ByKey> groups;
    bool changed = false;
    for (const RouteEvent &event : events) {
        if (defaultsOnly && event.row.mask != 0)
            continue;
        const Key key = KeyOf(event.row);
        auto group = groups.find(key);
        if (group == groups.end()) {
            auto [first, last] = std::equal_range(table.begin(), table.end(), key, ByKey{});
            group = groups
                        .emplace(key, Group{std::size_t(first - table.begin()), std::size_t(last - table.begin()),
                                            std::vector<T>(first, last)})
                        .first;
        }
        changed |= ApplyOne(group->second.rows, event, log);
    }
    // The table changes in place, without a second copy of it: the stretches
    // between changed groups move by what the groups before them gained or
    // lost. Those moving towards the front go first, front to back, then
    // those moving towards the end, back to front, so none is overwritten
    // before it moved; the groups' rows then fill the gaps.
    struct Stretch {
        std::size_t begin;
        std::size_t end;
        std::ptrdiff_t shift;
    };
    std::vector<Stretch> stretches;
    stretches.reserve(groups.size() + 1);
    std::ptrdiff_t shift = 0;
    std::size_t at = 0;
    for (auto &[key, group] : groups) {
        stretches.push_back({at, group.begin, shift});
        shift += std::ptrdiff_t(group.rows.size()) - std::ptrdiff_t(group.end - group.begin);
        at = group.end;
    }
    stretches.push_back({at, table.size(), shift});
    const std::size_t size = table.size();
    if (shift > 0)
        table.resize(size + std::size_t(shift));
    for (const Stretch &stretch : stretches) {
        if (stretch.shift < 0)
            std::move(table.begin() + stretch.begin, table.begin() + stretch.end, table.begin() + stretch.begin + stretch.shift);
    }
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
        if (it->shift > 0)
            std::move_backward(table.begin() + it->begin, table.begin() + it->end, table.begin() + it->end + it->shift);
    }
    std::size_t next = 0;
    for (auto &[key, group] : groups) {
        // The stretch before this group says how far the group moved.
        std::move(group.rows.begin(), group.rows.end(), table.begin() + group.begin + stretches[next++].shift);
    }
    if (shift < 0)
        table.resize(size - std::size_t(-shift));
    return changed;
}

} // namespace

bool InKernelOrder(const std::vector<RouteRow> &routes)
{
    return std::is_sorted(routes.begin(), routes.end(),
                          [](const RouteRow &a, const RouteRow &b) { return Less(KeyOf(a), KeyOf(b)); });
}

bool ApplyEvents(std::vector<RouteRow> &routes, const std::vector<RouteEvent> &events, std::vector<RouteChange> &log)
{
    return Apply(routes, events, &log, false);
}

bool ApplyEvents(std::vector<DefaultRoute> &defaults, const std::vector<RouteEvent> &events)
{
    return Apply(defaults, events, nullptr, true);
}

void Difference(const std::vector<RouteRow> &before, const std::vector<RouteRow> &after, std::vector<RouteChange> &log)
{
    std::size_t i = 0, j = 0;
    while (i < before.size() || j < after.size()) {
        if (j == after.size() || (i < before.size() && Less(KeyOf(before[i]), KeyOf(after[j])))) {
            log.push_back({false, before[i++]});
            continue;
        }
        if (i == before.size() || Less(KeyOf(after[j]), KeyOf(before[i]))) {
            log.push_back({true, after[j++]});
            continue;
        }
        // The same key on both sides: the rows of one and not the other.
        const Key key = KeyOf(before[i]);
        std::size_t iEnd = i, jEnd = j;
        while (iEnd < before.size() && !Less(key, KeyOf(before[iEnd])))
            ++iEnd;
        while (jEnd < after.size() && !Less(key, KeyOf(after[jEnd])))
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
