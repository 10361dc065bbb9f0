#pragma once
// Routes over rtnetlink: requests for routes of either family, built from the
// route model; the socket adds, deletes and lists main-table IPv4 routes.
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

class RouteSocket {
public:
    // Opens the socket; fails with the errno text.
    Outcome open();
    // Adds a route that must not exist yet.
    Outcome add(const net::Route &route);
    // Deletes exactly this listed route.
    Outcome remove(const net::Route &route);
    // Lists every main-table IPv4 route, in kernel order. A route message
    // that cannot be read is left out and counted in `unreadable`.
    Outcome list(std::vector<net::Route> &routes, unsigned *unreadable = nullptr);

private:
    netlink::Socket socket_;
};

} // namespace routetool
