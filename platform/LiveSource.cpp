// The live source: dumps at start and when the kernel may have changed
// things without telling, otherwise applies the kernel's notifications.
#include "platform/LiveSource.h"

#include "base/HugePages.h"
#include "platform/LiveSourceParts.h"
#include "platform/RoutesNow.h"

#include <algorithm>
#include <chrono>

namespace net {

namespace {
// Host name and resolver files give no notification; they are re-read at most this often.
constexpr auto kParamsInterval = std::chrono::seconds(1);
// A system call costs microseconds here, and a route listing asks once or twice
// per route, so answers within this long of the last check reuse it. Anything
// that changed before then, including a route tool that has finished, is seen.
constexpr auto kCheckInterval = std::chrono::milliseconds(1);
// Route changes kept for a window that follows them; one that falls further
// behind reads the whole table again.
constexpr std::size_t kLogLimit = 1 << 16;

struct Logged {
    unsigned long long generation;
    RouteChange change;
};
} // namespace

struct LiveSource::State {
    explicit State(int notificationBuffer) : watcher(notificationBuffer) {}

    Files paths;
    live::Watcher watcher;
    live::Netlink netlink;
    bool linksStale = true;
    bool routesStale = true;
    bool rulesStale = true;
    // The last read failed: the answers built from it fail too, rather than
    // show a table that may be wrong.
    bool linksFailed = false;
    bool routesFailed = false;
    // A dump out of the order the events are applied in: dump on every change.
    bool routesOrdered = true;
    bool othersOrdered = true;
    bool routesEverRead = false;
    std::vector<live::Link> links;
    std::vector<AddressRow> addresses;
    live::RouteDump routes; // the dump's room; its defaults are the current ones
    Snapshot snapshot;
    unsigned long long dumps = 0;
    unsigned long long applied = 0;
    std::vector<Logged> log;
    unsigned long long logFloor = 0;         // every change after this generation is in the log
    unsigned long long interfacesChanged = 0; // generation of the last link or address change
    unsigned long long othersChanged = 0;     // generation of the last change of the other routes
    unsigned long long rulesChanged = 0;      // generation of the last change of the rules
    std::function<void()> hook;
    std::chrono::steady_clock::time_point checked;
    std::chrono::steady_clock::time_point paramsRead;
    bool everChecked = false;

    void readLinks();
    bool readRoutes(std::vector<RouteChange> &changes);
    bool dumpRoutes(live::RowMerge *merge); // into `routes`, or merged; false when it failed
    bool readRules();
    bool applyOthers(const std::vector<live::OtherRouteEvent> &events, bool &changed);
    bool placeGateways();
    bool readParams(std::chrono::steady_clock::time_point now);
    void refresh(std::chrono::steady_clock::time_point now);
    void keep(const std::vector<RouteChange> &changes, unsigned long long generation);
};

void LiveSource::State::readLinks()
{
    dumps += 2;
    linksFailed = !netlink.dumpLinks(links) || !netlink.dumpAddresses(addresses);
    if (linksFailed)
        return; // try again on the next question
    linksStale = false;

    std::sort(links.begin(), links.end(), [](const auto &a, const auto &b) { return a.index < b.index; });
    snapshot.interfaces.clear();
    snapshot.adapters.clear();
    std::vector<DWORD> loopbacks;
    for (const auto &link : links) {
        std::string description = live::DescriptionOf(link, live::DriverOf(link.name));
        snapshot.interfaces.push_back({link.index, description});
        if (link.loopback)
            loopbacks.push_back(link.index);
        Adapter adapter;
        adapter.index = link.index;
        adapter.name = link.name;
        adapter.description = std::move(description);
        adapter.hasIpv6 = link.ipv6;
        adapter.loopback = link.loopback;
        snapshot.adapters.push_back(std::move(adapter));
    }
    // Loopback addresses last, so the first row is the machine's own address.
    snapshot.addresses = addresses;
    std::stable_partition(snapshot.addresses.begin(), snapshot.addresses.end(), [&](const AddressRow &row) {
        return std::find(loopbacks.begin(), loopbacks.end(), row.index) == loopbacks.end();
    });
}

// True when the other routes changed.
bool LiveSource::State::readRoutes(std::vector<RouteChange> &changes)
{
    // Once read, the table is set against the next dump row by row as it
    // comes: a second copy of a million rows would be 24 MB at the window's
    // peak. A dump out of kernel order is read whole again and compared.
    bool merged = false;
    if (routesEverRead && routesOrdered) {
        live::RowMerge merge(snapshot.routes);
        if (!dumpRoutes(&merge))
            return false;
        merged = merge.finish(snapshot.routes, changes);
    }
    if (!merged) {
        if (!dumpRoutes(nullptr))
            return false;
        routesOrdered = live::InKernelOrder(routes.routes);
        // A window that follows changes learns what the new dump changed, not that everything did.
        if (routesEverRead)
            live::Difference(snapshot.routes, routes.routes, changes);
        std::swap(snapshot.routes, routes.routes);
        std::vector<Ipv4Route>().swap(routes.routes); // the old copy goes back to the system
    }
    routesEverRead = true;
    othersOrdered = live::InKernelOrder(routes.others);
    const bool othersChanged = routes.others != snapshot.otherRoutes;
    // Swapping keeps the other routes' room for the next dump.
    std::swap(snapshot.otherRoutes, routes.others);
    return othersChanged;
}

bool LiveSource::State::dumpRoutes(live::RowMerge *merge)
{
    dumps += 2; // one for each family
    // Before the first dump, room for a full table: untouched room takes
    // address space, not memory, and what is touched comes in huge pages.
    constexpr std::size_t kFirstRoom = 1 << 20;
    if (!merge)
        ReserveHuge(routes.routes, routesEverRead ? snapshot.routes.size() + snapshot.routes.size() / 8 : kFirstRoom);
    routes.merge = merge;
    routesFailed = !netlink.dumpRoutes(routes);
    routes.merge = nullptr;
    if (!routesFailed)
        routesStale = false;
    return !routesFailed;
}

// True when the rules changed. A failed read is made again at the next question.
bool LiveSource::State::readRules()
{
    dumps += 2; // one for each family
    std::vector<Rule> rules;
    if (!netlink.dumpRules(rules))
        return false;
    rulesStale = false;
    if (rules == snapshot.rules)
        return false;
    snapshot.rules = std::move(rules);
    return true;
}

// Applies the notifications of the other routes; false when they must be read again.
bool LiveSource::State::applyOthers(const std::vector<live::OtherRouteEvent> &events, bool &changed)
{
    if (!othersOrdered)
        return false;
    // An event it is unsure of leaves them half changed: the dump that follows replaces them.
    const live::OtherOutcome outcome = live::ApplyOtherEvents(snapshot.otherRoutes, events);
    changed = outcome.changed;
    return !outcome.unsure;
}

bool LiveSource::State::placeGateways()
{
    bool changed = false;
    for (auto &adapter : snapshot.adapters) {
        Address gateway = Address::FromV4(0);
        bool found = false;
        for (const live::DefaultRoute &route : routes.defaults) {
            for (const NextHop &hop : route.hops) {
                if (hop.ifIndex == adapter.index) {
                    // On-link, or through an IPv6 gateway: no IPv4 gateway to name.
                    if (hop.gateway.family == Family::V4)
                        gateway = hop.gateway;
                    found = true;
                    break;
                }
            }
            if (found)
                break;
        }
        std::string text = net::AddressText(gateway);
        changed |= text != adapter.gateway;
        adapter.gateway = std::move(text);
    }
    return changed;
}

bool LiveSource::State::readParams(std::chrono::steady_clock::time_point now)
{
    if (now - paramsRead < kParamsInterval)
        return false;
    paramsRead = now;
    NetworkParams params = live::ReadNetworkParams(paths);
    bool changed = params.hostName != snapshot.params.hostName || params.domainName != snapshot.params.domainName ||
                   params.dnsServers != snapshot.params.dnsServers;
    snapshot.params = std::move(params);
    return changed;
}

void LiveSource::State::keep(const std::vector<RouteChange> &changes, unsigned long long generation)
{
    for (const RouteChange &change : changes)
        log.push_back({generation, change});
    if (log.size() <= kLogLimit)
        return;
    // Forget the older half; a window behind it reads everything again.
    const std::size_t drop = log.size() - kLogLimit / 2;
    logFloor = log[drop - 1].generation;
    log.erase(log.begin(), log.begin() + drop);
}

void LiveSource::State::refresh(std::chrono::steady_clock::time_point now)
{
    live::Batch batch;
    watcher.drain(batch, links);
    if (batch.everything)
        linksStale = routesStale = rulesStale = true;
    if (batch.rules)
        rulesStale = true;
    if (batch.links)
        linksStale = true;
    if (batch.routesGone || (!batch.routes.empty() && !routesOrdered))
        routesStale = true;

    bool changed = false;
    bool interfaces = false;
    bool others = false;
    bool rules = false;
    std::vector<RouteChange> changes;
    if (!routesStale && !batch.others.empty()) {
        if (applyOthers(batch.others, others))
            applied += batch.others.size();
        else
            routesStale = true;
    }
    if (linksStale) {
        readLinks();
        changed = interfaces = true;
    }
    if (routesStale) {
        const bool first = !routesEverRead;
        others = readRoutes(changes) && !first;
        changed = true;
        if (first)
            logFloor = snapshot.generation + 1; // the first table is no change to follow
    } else if (!batch.routes.empty()) {
        applied += batch.routes.size();
        live::DetailedRoutes detailed{snapshot.otherRoutes, othersOrdered};
        changed |= live::ApplyEvents(snapshot.routes, batch.routes, changes, &detailed);
        changed |= live::ApplyEvents(routes.defaults, batch.routes);
        others |= detailed.changed;
        // The detailed rows' routes went out of step: read all again, told as the rows it changed.
        if (detailed.lost) {
            others |= readRoutes(changes);
            changed = true;
        }
    }
    if (rulesStale)
        rules = readRules();
    changed |= others || rules;
    if (changed && placeGateways())
        interfaces = true;
    if (readParams(now))
        changed = true;
    if (!changed)
        return;
    ++snapshot.generation;
    if (interfaces)
        interfacesChanged = snapshot.generation;
    if (others)
        othersChanged = snapshot.generation;
    if (rules)
        rulesChanged = snapshot.generation;
    keep(changes, snapshot.generation);
    if (hook)
        hook();
}

LiveSource::LiveSource() : LiveSource(Files{}) {}

LiveSource::LiveSource(Files files, int notificationBuffer) : state_(std::make_unique<State>(notificationBuffer))
{
    state_->paths = std::move(files);
}

LiveSource::~LiveSource() = default;

const Snapshot &LiveSource::current()
{
    State &s = *state_;
    auto now = std::chrono::steady_clock::now();
    if (s.everChecked && now - s.checked < kCheckInterval)
        return s.snapshot;
    s.everChecked = true;
    s.checked = now;
    s.refresh(now);
    return s.snapshot;
}

int LiveSource::routesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes)
{
    return ReadRoutesNow(table, destinations, routes);
}

int LiveSource::changeDescriptor()
{
    // The first question opens the notification socket.
    if (!state_->everChecked)
        current();
    return state_->watcher.fd();
}

unsigned long long LiveSource::update()
{
    State &s = *state_;
    s.everChecked = true;
    s.checked = std::chrono::steady_clock::now();
    s.refresh(s.checked);
    return s.snapshot.generation;
}

void LiveSource::setChangeHook(std::function<void()> hook)
{
    state_->hook = std::move(hook);
}

Changes LiveSource::changesSince(unsigned long long generation) const
{
    const State &s = *state_;
    Changes changes;
    changes.generation = s.snapshot.generation;
    if (generation < s.logFloor || generation > s.snapshot.generation)
        return changes;
    changes.complete = true;
    changes.interfaces = s.interfacesChanged > generation;
    changes.otherRoutes = s.othersChanged > generation;
    changes.rules = s.rulesChanged > generation;
    auto from = std::upper_bound(s.log.begin(), s.log.end(), generation,
                                 [](unsigned long long g, const Logged &logged) { return g < logged.generation; });
    for (auto it = from; it != s.log.end(); ++it)
        changes.routes.push_back(it->change);
    return changes;
}

std::optional<DWORD> LiveSource::forcedAnswer(Call call) const
{
    switch (call) {
    case Call::NetworkParams:
        return std::nullopt; // read from files, not the kernel
    case Call::IpForwardTable:
        return state_->routesFailed ? std::optional<DWORD>(ERROR_GEN_FAILURE) : std::nullopt;
    default:
        return state_->linksFailed ? std::optional<DWORD>(ERROR_GEN_FAILURE) : std::nullopt;
    }
}

unsigned long long LiveSource::dumpCount() const
{
    return state_->dumps;
}

unsigned long long LiveSource::appliedCount() const
{
    return state_->applied;
}

std::unique_ptr<NetworkSource> MakeLiveSource()
{
    return std::make_unique<LiveSource>();
}

} // namespace net
