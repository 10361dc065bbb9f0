#pragma once
// Main-table IPv4 routes over rtnetlink: add, delete, list.
#include "Outcome.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct mnl_socket;
struct nlmsghdr;

namespace routetool {

// A main-table IPv4 route as the kernel lists it. Addresses in host order.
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

class RouteSocket {
public:
    RouteSocket();
    ~RouteSocket();
    RouteSocket(const RouteSocket &) = delete;
    RouteSocket &operator=(const RouteSocket &) = delete;

    // Opens the socket; fails with the errno text.
    Outcome open();
    // Adds a route that must not exist yet. gateway 0 with ifIndex set: on-link.
    Outcome add(const Route &route);
    // Deletes exactly this listed route.
    Outcome remove(const Route &route);
    // Lists every main-table IPv4 route, in kernel order.
    Outcome list(std::vector<Route> &routes);

private:
    Outcome request(nlmsghdr *message, std::vector<Route> *routes);

    mnl_socket *socket_ = nullptr;
    unsigned portId_ = 0;
    unsigned sequence_ = 0;
};

} // namespace routetool
