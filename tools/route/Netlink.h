#pragma once
// Routes over rtnetlink: requests for routes of either family, built from the
// route model; the socket adds, replaces, deletes and lists routes of either
// family in any table.
#include "Outcome.h"

#include "platform/model/Route.h"
#include "platform/netlink/NetlinkMessages.h"
#include "platform/netlink/NetlinkSocket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace routetool {

// An RTM_NEWROUTE or RTM_DELROUTE (`type`) for `route`, of either family, with
// these NLM_F_ flags. Several next hops go as RTA_MULTIPATH, none as no
// gateway or interface at all (a blackhole). A delete matches any scope and
// names the metric even when it is 0, so that only this route goes.
void PutRoute(nlmsghdr *message, const net::Route &route, std::uint16_t type, std::uint16_t flags);

// The route the tool adds: static, unicast, in the main table. A gateway of
// 0.0.0.0 is none: on-link on `ifIndex`. ifIndex 0: wherever the gateway is on-link.
net::Route StaticRoute(const net::Prefix &destination, const net::Address &gateway, std::uint32_t metric,
                       std::uint32_t ifIndex);

// A main-table route as a dump or a notification carries it, with its first
// next hop only: the tool adds, finds and deletes routes by that one.
net::Route RouteOf(const netlink::RouteMessage &read);
net::Route RouteOf(const net::Route &read);
// Whether a message is of the only routes the tool keeps: IPv4, main table.
bool IsMainIpv4(const netlink::RouteMessage &read);

// The requests a change is made of, apart from the socket so that a test can
// stand between a change and the kernel and refuse a chosen step.
class RouteRequests {
public:
    // Adds a route that must not exist yet.
    virtual Outcome add(const net::Route &route) = 0;
    // Puts `route` in the place of the first route with its kernel identity
    // (table, prefix, tos and metric; IPv6 without tos), or adds it.
    virtual Outcome replace(const net::Route &route) = 0;
    // Deletes exactly this listed route.
    virtual Outcome remove(const net::Route &route) = 0;
    // Every route of one family in one table, in kernel order and whole (every
    // next hop, the preferred source). A table the kernel does not have holds
    // none. A route message that cannot be read is left out and counted.
    virtual Outcome list(net::Family family, std::uint32_t table, std::vector<net::Route> &routes,
                         unsigned *unreadable = nullptr) = 0;

protected:
    ~RouteRequests() = default;
};

class RouteSocket final : public RouteRequests {
public:
    // Opens the socket; fails with the errno text.
    Outcome open();
    Outcome add(const net::Route &route) override;
    Outcome replace(const net::Route &route) override;
    Outcome remove(const net::Route &route) override;
    Outcome list(net::Family family, std::uint32_t table, std::vector<net::Route> &routes,
                 unsigned *unreadable = nullptr) override;
    // Lists every main-table IPv4 route, in kernel order, as RouteOf gives
    // them. A route message that cannot be read is left out and counted in
    // `unreadable`.
    Outcome list(std::vector<net::Route> &routes, unsigned *unreadable = nullptr);

private:
    Outcome change(const net::Route &route, std::uint16_t type, std::uint16_t flags);
    netlink::Socket socket_;
};

} // namespace routetool
