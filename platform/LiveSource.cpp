// The live source: dumps on change, answers from the last snapshot otherwise.
#include "LiveSource.h"
#include "LiveSourceParts.h"

#include <arpa/inet.h>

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

std::string AddressText(DWORD address)
{
    char text[INET_ADDRSTRLEN];
    in_addr in{address};
    return inet_ntop(AF_INET, &in, text, sizeof text) ? text : "0.0.0.0";
}
} // namespace

struct LiveSource::State {
    live::ResolverPaths paths;
    // The watcher is opened before the first dump so no change falls between them.
    live::Watcher watcher;
    live::Netlink netlink;
    bool linksStale = true;
    bool routesStale = true;
    std::vector<live::Link> links;
    std::vector<AddressRow> addresses;
    live::RouteDump routes;
    Snapshot snapshot;
    unsigned long long dumps = 0;
    std::chrono::steady_clock::time_point checked;
    std::chrono::steady_clock::time_point paramsRead;
    bool everChecked = false;

    void readLinks();
    void readRoutes();
    void placeGateways();
    bool readParams(std::chrono::steady_clock::time_point now);
};

void LiveSource::State::readLinks()
{
    dumps += 2;
    if (!netlink.dumpLinks(links) || !netlink.dumpAddresses(addresses))
        return; // keep the last good answer and try again next time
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

void LiveSource::State::readRoutes()
{
    ++dumps;
    // Room for the table as it was and some growth, so a large dump does not reallocate.
    routes.routes.reserve(snapshot.routes.size() + snapshot.routes.size() / 8);
    if (!netlink.dumpRoutes(routes))
        return;
    routesStale = false;
    // Swapping keeps both vectors' room for the next dump.
    std::swap(snapshot.routes, routes.routes);
}

void LiveSource::State::placeGateways()
{
    for (auto &adapter : snapshot.adapters) {
        auto first = std::find_if(routes.defaults.begin(), routes.defaults.end(),
                                  [&](const live::DefaultRoute &route) { return route.ifIndex == adapter.index; });
        adapter.gateway = AddressText(first == routes.defaults.end() ? 0 : first->gateway);
    }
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

LiveSource::LiveSource() : LiveSource(Files{}) {}

LiveSource::LiveSource(Files files) : state_(std::make_unique<State>())
{
    state_->paths.conf = std::move(files.resolvConf);
    state_->paths.upstream = std::move(files.resolvedUpstream);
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

    auto changes = s.watcher.drain();
    if (changes.links) {
        // A link or address going away takes routes with it without a route notification.
        s.linksStale = true;
        s.routesStale = true;
    }
    if (changes.routes)
        s.routesStale = true;

    bool changed = false;
    if (s.linksStale) {
        s.readLinks();
        changed = true;
    }
    if (s.routesStale) {
        s.readRoutes();
        changed = true;
    }
    if (changed)
        s.placeGateways();
    if (s.readParams(now))
        changed = true;
    if (changed)
        ++s.snapshot.generation;
    return s.snapshot;
}

unsigned long long LiveSource::dumpCount() const
{
    return state_->dumps;
}

std::unique_ptr<NetworkSource> MakeLiveSource()
{
    return std::make_unique<LiveSource>();
}

} // namespace net
