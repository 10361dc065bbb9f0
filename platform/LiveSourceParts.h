#pragma once
// The pieces the live source is built from. Internal to platform/.
#include "platform/NetworkSource.h"

#include "platform/netlink/NetlinkMessages.h"
#include "platform/netlink/NetlinkSocket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace net::live {

struct Link {
    DWORD index = 0;
    unsigned short type = 0; // ARPHRD_*
    bool loopback = false;
    bool up = false;         // IFF_UP: taking it down drops its routes
    bool ipv6 = false;       // has an IPv6 device that is not disabled
    std::string name;
    std::string alias;
    std::string kind;        // rtnetlink link kind: veth, bridge, ...
};

struct DefaultRoute {        // a main-table default route, every next hop of it
    RouteRow row;
    std::vector<netlink::NextHop> hops;
};

struct RouteDump {
    std::vector<RouteRow> routes;
    std::vector<DefaultRoute> defaults; // in route order
};

// The table's row for a route message.
RouteRow RowOf(const netlink::RouteMessage &read);

// One route notification of the main table.
struct RouteEvent {
    enum class Kind { Insert, Append, Replace, Remove };
    Kind kind = Kind::Insert;
    bool shown = false;      // a unicast route, a row of the table
    RouteRow row;
    std::vector<netlink::NextHop> hops; // default routes only
};

// Routes are kept as `ip -4 route show` lists them: by destination, then
// longer prefix, higher TOS, lower metric; routes equal in all of these in
// the order the kernel keeps them. True when a dump came in that order.
bool InKernelOrder(const std::vector<RouteRow> &routes);
// Applies the events in order, noting in `log` each row that came or went.
// True when anything changed.
bool ApplyEvents(std::vector<RouteRow> &routes, const std::vector<RouteEvent> &events, std::vector<RouteChange> &log);
bool ApplyEvents(std::vector<DefaultRoute> &defaults, const std::vector<RouteEvent> &events);
// The changes that turn one table in kernel order into another.
void Difference(const std::vector<RouteRow> &before, const std::vector<RouteRow> &after, std::vector<RouteChange> &log);

// The request side: dumps of the three tables. The socket opens on first
// use and again after a failure, so a process short of descriptors fails its
// queries until one is free, and then recovers.
class Netlink {
public:
    // Open, or opened now; false when the socket cannot be made.
    bool ready();
    bool dumpLinks(std::vector<Link> &links);
    bool dumpAddresses(std::vector<AddressRow> &addresses);
    bool dumpRoutes(RouteDump &dump);
    // Messages left out of the dumps so far because they could not be read.
    unsigned long long unreadable() const { return unreadable_; }

private:
    bool finish(const netlink::Status &status, unsigned long long unreadable);

    netlink::Socket socket_;
    unsigned long long unreadable_ = 0;
};

// What one read of the notifications asks the source to do.
struct Batch {
    bool everything = false; // nothing is known (no socket, or notifications lost): read all again
    bool links = false;      // links or addresses changed: read those small tables again
    bool routesGone = false; // the kernel may have dropped routes without telling: read the routes again
    unsigned long long unreadable = 0;
    std::vector<RouteEvent> routes; // main-table route changes, in order
};

// The notification side. It opens on first use, before the dump that use
// asks for, so no change falls between the two.
class Watcher {
public:
    explicit Watcher(int receiveBuffer) : receiveBuffer_(receiveBuffer) {}
    // Reads what is queued, without blocking. `links` are the links as last
    // read, to tell which one goes down.
    void drain(Batch &batch, const std::vector<Link> &links);
    int fd() const { return socket_.fd(); }

private:
    netlink::Socket socket_;
    int receiveBuffer_;
};

// "virtio_net Ethernet", "veth", "bridge", or the alias when one is set.
std::string DescriptionOf(const Link &link, const std::string &driver);
// The driver name the ethtool query reports, empty when it has none.
std::string DriverOf(const std::string &ifname);

struct ResolverPaths {
    std::string conf = "/etc/resolv.conf";
    std::string upstream = "/run/systemd/resolve/resolv.conf";
};

struct ResolverConf {
    std::vector<std::string> servers; // IPv4 name servers, dotted decimal
    std::string firstSearch;
};

// Name servers and search list as read from one resolv.conf-style file.
ResolverConf ReadResolverFile(const std::string &path);
// The name server the machine uses and the resolver's first search domain.
// Read by hand, as glibc reads it, for lines of any length.
ResolverConf ReadResolver(const ResolverPaths &paths);
// Host, domain and DNS servers.
NetworkParams ReadNetworkParams(const ResolverPaths &paths);

} // namespace net::live
