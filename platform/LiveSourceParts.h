#pragma once
// The pieces the live source is built from. Internal to platform/.
#include "NetworkSource.h"

#include <cstdint>
#include <string>
#include <vector>

struct mnl_socket;
struct nlmsghdr;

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

// A NETLINK_ROUTE socket used for request/dump exchanges.
class Netlink {
public:
    Netlink();
    ~Netlink();
    Netlink(const Netlink &) = delete;
    Netlink &operator=(const Netlink &) = delete;

    bool ok() const { return sock_ != nullptr; }
    // Each dump is repeated while the kernel flags it as interrupted.
    bool dumpLinks(std::vector<Link> &links);
    bool dumpAddresses(std::vector<AddressRow> &addresses);
    bool dumpRoutes(RouteDump &dump);

private:
    using Handler = int (*)(const ::nlmsghdr *, void *);
    enum class Result { Done, Interrupted, Failed };
    Result exchange(::nlmsghdr *request, Handler handler, void *data);

    mnl_socket *sock_ = nullptr;
    unsigned portId_ = 0;
    unsigned seq_ = 0;
    std::vector<char> buffer_;
};

// The notification side: tells whether anything relevant changed since the
// last call, without blocking.
class Watcher {
public:
    Watcher();
    ~Watcher();
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    bool ok() const { return sock_ != nullptr; }
    struct Changes {
        bool links = false;  // links or addresses (routes may go with them)
        bool routes = false;
    };
    Changes drain();

private:
    mnl_socket *sock_ = nullptr;
    std::vector<char> buffer_;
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
