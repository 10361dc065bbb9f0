#pragma once
// Main-table IPv4 routes over rtnetlink: add, delete, list.
#include "Outcome.h"

#include "platform/netlink/NetlinkMessages.h"
#include "platform/netlink/NetlinkSocket.h"

#include <cstdint>
#include <string>
#include <vector>

namespace routetool {

// A main-table IPv4 route as the kernel lists it. Addresses in host order,
// like the parsed command line; the change to and from the kernel's network
// order happens only in Netlink.cpp.
struct Route {
    std::uint32_t destination = 0;
    int prefixLength = 0;
    std::uint32_t gateway = 0;  // 0: none (on-link)
    std::uint32_t ifIndex = 0;  // 0: none
    std::uint32_t priority = 0;
    std::uint8_t tos = 0;
    std::uint8_t protocol = 0;
    std::uint8_t type = 0;
};

// An RTM_NEWROUTE for `route` with these NLM_F_ flags, as add() sends it.
void PutNewRoute(nlmsghdr *message, const Route &route, int flags);
// A main-table route as a dump or a notification carries it.
Route RouteOf(const netlink::RouteMessage &read);

class RouteSocket {
public:
    // Opens the socket; fails with the errno text.
    Outcome open();
    // Adds a route that must not exist yet. gateway 0 with ifIndex set: on-link.
    Outcome add(const Route &route);
    // Deletes exactly this listed route.
    Outcome remove(const Route &route);
    // Lists every main-table IPv4 route, in kernel order. A route message
    // that cannot be read is left out and counted in `unreadable`.
    Outcome list(std::vector<Route> &routes, unsigned *unreadable = nullptr);

private:
    netlink::Socket socket_;
};

} // namespace routetool
