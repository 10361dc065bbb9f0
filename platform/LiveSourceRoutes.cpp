// The routes kept in kernel order, changed by the kernel's notifications.
#include "platform/LiveSourceParts.h"
#include "base/MoveInPlace.h"

#include <arpa/inet.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <map>
#include <span>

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

bool Differs(const Ipv4Route &a, const Ipv4Route &b) { return !SameInFull(a, b); }
bool Differs(const DefaultRoute &a, const DefaultRoute &b) { return !SameInFull(a.row, b.row) || a.hops != b.hops; }

// Keeps the detailed rows of one key whole among the other routes, in step
// with that key's rows: the k-th detailed row is the k-th row among the other
// routes of its key. Does nothing without other routes to keep (the defaults).
class Mirror {
public:
    explicit Mirror(DetailedRoutes *detailed) : detailed_(detailed) {}

    // Before rows[at] goes.
    template <typename T>
    void removing(const std::vector<T> &rows, std::size_t at)
    {
        if (keeps() && IsDetailed(RowOf(rows[at])))
            erase(RowOf(rows[at]), DetailedBefore(rows, at));
    }
    // After rows[at] came from the event.
    template <typename T>
    void added(const std::vector<T> &rows, std::size_t at, const RouteEvent &event)
    {
        if (keeps() && IsDetailed(event.row))
            insert(event, DetailedBefore(rows, at), at == 0);
    }
    // After rows[at], which was `before`, was made the event's.
    template <typename T>
    void changed(const std::vector<T> &rows, std::size_t at, const Ipv4Route &before, const RouteEvent &event)
    {
        if (!keeps() || (!IsDetailed(before) && !IsDetailed(event.row)))
            return;
        const std::size_t k = DetailedBefore(rows, at);
        if (!IsDetailed(event.row)) {
            erase(before, k);
        } else if (!IsDetailed(before)) {
            insert(event, k, at == 0);
        } else if (const Spot spot = find(event.row, k); spot.found) {
            if (!(*spot.kth == event.whole)) {
                *spot.kth = event.whole;
                detailed_->changed = true;
            }
        } else {
            detailed_->lost = true;
        }
    }

private:
    using Iterator = std::vector<Route>::iterator;

    // None for the defaults, and none once out of step.
    bool keeps() const { return detailed_ && !detailed_->lost; }
    struct Spot {
        Iterator first, last; // the routes of the key
        Iterator kth;         // its k-th row, else `last`
        Iterator afterRows;   // after its last row, else `last`
        bool found = false;
        bool anyRow = false;
    };

    template <typename T>
    static std::size_t DetailedBefore(const std::vector<T> &rows, std::size_t at)
    {
        return std::size_t(std::count_if(rows.begin(), rows.begin() + std::ptrdiff_t(at),
                                         [](const T &row) { return IsDetailed(RowOf(row)); }));
    }

    Spot find(const Ipv4Route &row, std::size_t k)
    {
        std::vector<Route> &routes = detailed_->routes;
        if (!detailed_->ordered) {
            detailed_->lost = true;
            return {routes.end(), routes.end(), routes.end(), routes.end()};
        }
        auto [first, last] = std::equal_range(routes.begin(), routes.end(), RouteOf(row),
                                              [](const Route &a, const Route &b) { return KernelLess(a, b); });
        Spot spot{first, last, last, last};
        for (auto it = first; it != last; ++it) {
            if (!IsRow(*it))
                continue;
            if (!spot.found && k-- == 0) {
                spot.kth = it;
                spot.found = true;
            }
            spot.anyRow = true;
            spot.afterRows = it + 1;
        }
        return spot;
    }
    void erase(const Ipv4Route &row, std::size_t k)
    {
        const Spot spot = find(row, k);
        if (!spot.found) {
            detailed_->lost = true;
            return;
        }
        detailed_->routes.erase(spot.kth);
        detailed_->changed = true;
    }
    // Where the kernel puts it among routes of its key that are no rows cannot
    // be told: first when it is the first row, else after the rows.
    void insert(const RouteEvent &event, std::size_t k, bool front)
    {
        const Spot spot = find(event.row, k);
        if (detailed_->lost)
            return;
        const Iterator at = spot.found ? spot.kth : spot.anyRow ? spot.afterRows : front ? spot.first : spot.last;
        detailed_->routes.insert(at, event.whole);
        detailed_->changed = true;
    }

    DetailedRoutes *detailed_;
};

// The row the event names, made the event's: its spare bytes and next hops
// may differ. A change of them is noted as the row gone and come again.
template <typename T>
bool Remake(std::vector<T> &rows, std::size_t at, const RouteEvent &event, std::vector<RouteChange> *log,
            Mirror &mirror)
{
    const T before = rows[at];
    Made(rows[at], event);
    mirror.changed(rows, at, RowOf(before), event);
    if (!Differs(before, rows[at]))
        return false;
    Note(log, false, RowOf(before));
    Note(log, true, RowOf(rows[at]));
    return true;
}

// One event on the routes that share its key, as the kernel applies it:
// a plain add goes first among them, an append last, a replace takes the
// place of the first. Events the table already holds (notifications read
// after a dump that saw them) change nothing.
template <typename T>
bool ApplyOne(std::vector<T> &rows, const RouteEvent &event, std::vector<RouteChange> *log, Mirror &mirror)
{
    auto same = std::find_if(rows.begin(), rows.end(), [&](const T &row) { return RowOf(row) == event.row; });
    switch (event.kind) {
    case RouteEvent::Kind::Remove:
        if (!event.shown || same == rows.end())
            return false;
        Note(log, false, RowOf(*same));
        mirror.removing(rows, std::size_t(same - rows.begin()));
        rows.erase(same);
        return true;
    case RouteEvent::Kind::Insert:
    case RouteEvent::Kind::Append: {
        if (!event.shown)
            return false;
        if (same != rows.end())
            return Remake(rows, std::size_t(same - rows.begin()), event, log, mirror);
        const auto at = rows.insert(event.kind == RouteEvent::Kind::Insert ? rows.begin() : rows.end(), Make<T>(event));
        mirror.added(rows, std::size_t(at - rows.begin()), event);
        Note(log, true, event.row);
        return true;
    }
    case RouteEvent::Kind::Replace:
        if (!rows.empty() && event.shown && RowOf(rows.front()) == event.row)
            return Remake(rows, 0, event, log, mirror);
        if (!rows.empty()) {
            Note(log, false, RowOf(rows.front()));
            mirror.removing(rows, 0);
            rows.erase(rows.begin());
        }
        if (event.shown) {
            rows.insert(rows.begin(), Make<T>(event));
            mirror.added(rows, 0, event);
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
           bool defaultsOnly, DetailedRoutes *detailed)
{
    Mirror mirror(detailed);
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
        changed |= ApplyOne(group->second.rows, event, log, mirror);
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
// the notifications do not tell apart from a route of its own. The detailed
// rows among them are the rows' events' to change.
bool ApplyOther(std::vector<Route> &routes, const OtherRouteEvent &event, bool &changed)
{
    const Route &route = event.route;
    const bool ipv6 = route.family() == Family::V6;
    auto [first, last] = std::equal_range(routes.begin(), routes.end(), route,
                                          [](const Route &a, const Route &b) { return KernelLess(a, b); });
    const auto same = std::find_if(first, last, [&](const Route &r) { return !IsRow(r) && SameRoute(r, route); });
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
        if (const auto replaced = std::find_if(first, last, [](const Route &r) { return !IsRow(r); });
            replaced == last) {
            routes.insert(first, route);
            changed = true;
        } else {
            changed |= !(*replaced == route);
            *replaced = route;
        }
        return true;
    }
    return true;
}

// The rows of one key on both sides of a comparison: notes the rows of one
// and not the other, compared in full.
void NoteKeyChanges(std::span<const Ipv4Route> before, std::span<const Ipv4Route> after,
                    std::vector<RouteChange> &log)
{
    const auto in = [](std::span<const Ipv4Route> rows, const Ipv4Route &row) {
        return std::any_of(rows.begin(), rows.end(), [&](const Ipv4Route &other) { return SameInFull(other, row); });
    };
    for (const Ipv4Route &row : before)
        if (!in(after, row))
            log.push_back({false, row});
    for (const Ipv4Route &row : after)
        if (!in(before, row))
            log.push_back({true, row});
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

bool IsDetailed(const Ipv4Route &row)
{
    return (row.flags & Ipv4Route::Detailed) != 0;
}

bool SameInFull(const Ipv4Route &a, const Ipv4Route &b)
{
    return a == b && a.protocol == b.protocol && a.scope == b.scope && a.flags == b.flags;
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

bool ApplyEvents(std::vector<Ipv4Route> &routes, const std::vector<RouteEvent> &events, std::vector<RouteChange> &log,
                 DetailedRoutes *detailed)
{
    return Apply(routes, events, &log, false, detailed);
}

bool ApplyEvents(std::vector<DefaultRoute> &defaults, const std::vector<RouteEvent> &events)
{
    return Apply(defaults, events, nullptr, true, nullptr);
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

void RowMerge::take(const Ipv4Route &row)
{
    ++taken_;
    if (!ordered_)
        return;
    if (!run_.empty()) {
        if (KernelLess(row, run_.back())) {
            ordered_ = false;
            return;
        }
        if (KernelLess(run_.back(), row))
            settle();
    }
    run_.push_back(row);
}

void RowMerge::rewind(std::size_t taken)
{
    if (taken == taken_)
        return;
    if (taken != 0) {
        ordered_ = false;
        return;
    }
    run_.clear();
    at_ = 0;
    gaps_.clear();
    added_.clear();
    log_.clear();
    taken_ = 0;
    ordered_ = true;
}

void RowMerge::settle()
{
    const bool last = run_.empty();
    // The table's rows before the key are gone.
    const std::size_t before = at_;
    while (at_ < table_.size() && (last || KernelLess(table_[at_], run_.front())))
        log_.push_back({false, table_[at_++]});
    if (at_ > before)
        gaps_.push_back({before, at_, 0});
    if (last)
        return;
    // The rows of the key on both sides, compared in full as Difference does.
    const std::size_t begin = at_;
    while (at_ < table_.size() && !KernelLess(run_.front(), table_[at_]))
        ++at_;
    const std::span<const Ipv4Route> rows(table_.data() + begin, at_ - begin);
    if (!std::equal(rows.begin(), rows.end(), run_.begin(), run_.end(), SameInFull)) {
        NoteKeyChanges(rows, run_, log_);
        gaps_.push_back({begin, at_, run_.size()});
        added_.insert(added_.end(), run_.begin(), run_.end());
    }
    run_.clear();
}

bool RowMerge::finish(std::vector<Ipv4Route> &table, std::vector<RouteChange> &log)
{
    if (!ordered_)
        return false;
    if (!run_.empty())
        settle();
    settle(); // the table's rows after the dump's last
    std::size_t from = 0;
    MoveInPlace(table, gaps_, [&](std::size_t gap, std::size_t at) {
        std::copy_n(added_.begin() + std::ptrdiff_t(from), gaps_[gap].count, table.begin() + std::ptrdiff_t(at));
        from += gaps_[gap].count;
    });
    log.insert(log.end(), log_.begin(), log_.end());
    return true;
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
        NoteKeyChanges({before.data() + i, iEnd - i}, {after.data() + j, jEnd - j}, log);
        i = iEnd;
        j = jEnd;
    }
}

} // namespace net::live
