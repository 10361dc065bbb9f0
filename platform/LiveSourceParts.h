#pragma once
// The pieces the live source is built from. Internal to platform/.
#include "base/MoveInPlace.h"
#include "platform/LiveSource.h"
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
    bool carrier = false;    // IFF_LOWER_UP: losing it marks its routes linkdown
    bool ipv6 = false;       // has an IPv6 device that is not disabled
    std::string name;
    std::string alias;
    std::string kind;        // rtnetlink link kind: veth, bridge, ...
};

struct DefaultRoute {        // a main-table default route, every next hop of it
    Ipv4Route row;
    std::vector<NextHop> hops;
};

// A dump's rows set against the table as it is, row by row as they come, so
// that a read of the whole table holds what changed, not a second copy of it.
// Both in kernel order: a dump that is not cannot be merged.
class RowMerge {
public:
    explicit RowMerge(const std::vector<Ipv4Route> &table) : table_(table) {}
    // The dump's next row.
    void take(const Ipv4Route &row);
    // Rows taken so far, and back to such a count when the dump makes an
    // attempt again: to none, or to where it is (else the merge is lost).
    std::size_t taken() const { return taken_; }
    void rewind(std::size_t taken);
    // After the last row: false when the dump was out of order, and then
    // nothing changed. Else turns the table into the dump's rows and notes
    // each row that came or went, as Difference does.
    bool finish(std::vector<Ipv4Route> &table, std::vector<RouteChange> &log);

private:
    void settle(); // the taken rows of one key, against the table's
    const std::vector<Ipv4Route> &table_;
    std::vector<Ipv4Route> run_;   // the dump's rows of the key being taken
    std::size_t at_ = 0;           // the table's rows before it are settled
    std::vector<Gap> gaps_;        // where the table differs
    std::vector<Ipv4Route> added_; // each gap's rows, in gap order
    std::vector<RouteChange> log_;
    std::size_t taken_ = 0;
    bool ordered_ = true;
};

struct RouteDump {
    RowMerge *merge = nullptr;          // set: the rows go there, not into `routes`
    std::vector<Ipv4Route> routes;      // the rows: IPv4 unicast routes of the main table
    std::vector<DefaultRoute> defaults; // in route order
    // Every other route, and the detailed rows whole, IPv4 then IPv6, as dumped.
    std::vector<Route> others;
};

// A main-table IPv4 unicast route: a row of the table, of its first next hop.
bool IsRow(const Route &route);
// A copy the kernel keeps of a route for one destination (an exception), no route of a table.
bool IsCached(const Route &route);
// The table's row for a route.
Ipv4Route RowOf(const Route &route);
// A row with more than its compact form holds: kept whole among the other routes too.
bool IsDetailed(const Ipv4Route &row);
// Equal in every field, the spare bytes (protocol, scope, flags) included.
bool SameInFull(const Ipv4Route &a, const Ipv4Route &b);

// One route notification of the main table.
struct RouteEvent {
    enum class Kind { Insert, Append, Replace, Remove };
    Kind kind = Kind::Insert;
    bool shown = false;      // a unicast route, a row of the table
    Ipv4Route row;
    std::vector<NextHop> hops; // default routes only
    Route whole;             // detailed rows only: the route itself
};

// One notification of any other route.
struct OtherRouteEvent {
    RouteEvent::Kind kind = RouteEvent::Kind::Insert;
    Route route;
};

// Routes are kept as `ip -4 route show` lists them: by destination, then
// longer prefix, higher TOS, lower metric; routes equal in all of these in
// the order the kernel keeps them. True when a dump came in that order.
bool InKernelOrder(const std::vector<Ipv4Route> &routes);
bool InKernelOrder(const std::vector<Route> &routes);
// The other routes, in kernel order, where the rows' events keep the
// detailed rows whole: each such row stands among the routes of its key in
// the order of the rows, the routes that are no rows left where they are.
struct DetailedRoutes {
    std::vector<Route> &routes;
    bool ordered = true; // else they cannot be changed in place
    bool changed = false;
    bool lost = false;   // a detailed row that could not be changed in place: read them again
};
// Applies the events in order, noting in `log` each row that came or went; a
// row whose spare bytes changed is noted as gone and come again. True when
// any row changed.
bool ApplyEvents(std::vector<Ipv4Route> &routes, const std::vector<RouteEvent> &events, std::vector<RouteChange> &log,
                 DetailedRoutes *detailed = nullptr);
bool ApplyEvents(std::vector<DefaultRoute> &defaults, const std::vector<RouteEvent> &events);
// The changes that turn one table in kernel order into another. Rows are
// compared in full: one whose spare bytes changed goes and comes again.
void Difference(const std::vector<Ipv4Route> &before, const std::vector<Ipv4Route> &after,
                std::vector<RouteChange> &log);

struct OtherOutcome {
    bool changed = false;
    // An event that cannot be placed for certain: IPv6 routes of one key
    // merge into one multipath route and leave it hop by hop. Read them again.
    bool unsure = false;
};
// Applies the events in order to routes in kernel order, as the kernel does:
// see ApplyEvents. The detailed rows among them are left to the rows' events.
// Stops at the first event it is unsure of.
OtherOutcome ApplyOtherEvents(std::vector<Route> &routes, const std::vector<OtherRouteEvent> &events);

// The request side: dumps of links, addresses, routes and rules. The socket opens on first
// use and again after a failure, so a process short of descriptors fails its
// queries until one is free, and then recovers.
class Netlink {
public:
    // Open, or opened now; false when the socket cannot be made.
    bool ready();
    bool dumpLinks(std::vector<Link> &links);
    bool dumpAddresses(std::vector<AddressRow> &addresses);
    // Every table of both families.
    bool dumpRoutes(RouteDump &dump);
    // IPv4 then IPv6; a family the kernel has no rules for has none.
    bool dumpRules(std::vector<Rule> &rules);

private:
    netlink::Socket socket_;
};

// What one read of the notifications asks the source to do.
struct Batch {
    bool everything = false; // nothing is known (no socket, or notifications lost): read all again
    bool links = false;      // links or addresses changed: read those small tables again
    // The kernel may have dropped routes, or changed their flags, without
    // telling: read the routes again.
    bool routesGone = false;
    bool rules = false;      // policy rules changed: read them again (they are few)
    std::vector<RouteEvent> routes; // main-table IPv4 route changes, in order
    std::vector<OtherRouteEvent> others; // changes of every route that is no row, in order
};

// The notification side. It opens on first use, before the dump that use
// asks for, so no change falls between the two.
class Watcher {
public:
    explicit Watcher(int receiveBuffer) : receiveBuffer_(receiveBuffer) {}
    // Reads what is queued, without blocking. `links` are the links as last
    // read, to tell which one goes down or gains or loses its carrier.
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

using ResolverPaths = LiveSource::Files;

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
