#pragma once
// The pieces the live source is built from. Internal to platform/.
#include "NetworkSource.h"

#include "NetlinkSocket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace net::live {

struct Link {
    DWORD index = 0;
    unsigned short type = 0; // ARPHRD_*
    bool loopback = false;
    bool ipv6 = false;       // has an IPv6 device that is not disabled
    std::string name;
    std::string alias;
    std::string kind;        // rtnetlink link kind: veth, bridge, ...
};

struct DefaultRoute {        // one next hop of a main-table default route
    DWORD ifIndex = 0;
    DWORD gateway = 0;       // network byte order, 0 when on-link
};

struct RouteDump {
    std::vector<RouteRow> routes;
    std::vector<DefaultRoute> defaults; // in route order
};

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

// The notification side: tells whether anything relevant changed since the
// last call, without blocking.
class Watcher {
public:
    struct Changes {
        bool links = false;  // links or addresses (routes may go with them)
        bool routes = false;
    };
    // Everything counts as changed while the socket cannot be opened, on the
    // call that opens it, and when notifications were lost.
    Changes drain();

private:
    netlink::Socket socket_;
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
// The system file is read through glibc's resolver state.
ResolverConf ReadResolver(const ResolverPaths &paths);
// Host, domain and DNS servers.
NetworkParams ReadNetworkParams(const ResolverPaths &paths);

} // namespace net::live
