#pragma once
// Routes written the short way, for the tables of cases in these tests.
#include "allroutes/RouteCells.h"
#include "platform/RouteNames.h"
#include "platform/model/Route.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace samples {

inline net::Address Addr(const char *text)
{
    return *net::ParseAddress(text);
}

inline net::NextHop Hop(const char *gateway, std::uint32_t ifIndex, std::uint8_t weight = 1, std::uint8_t flags = 0)
{
    return {*gateway ? Addr(gateway) : net::Address{}, ifIndex, weight, flags};
}

struct RouteSpec {
    const char *destination;
    std::vector<net::NextHop> hops;
    std::uint32_t metric = 0;
    std::uint32_t table = net::MainTable;
    std::uint8_t protocol = 3; // boot
    std::uint8_t scope = 0;
    net::RouteType type = net::RouteType::Unicast;
    std::uint32_t flags = 0;
};

inline net::Route MakeRoute(const RouteSpec &spec)
{
    net::Route route;
    route.destination = *net::ParsePrefix(spec.destination);
    route.hops = spec.hops;
    route.metric = spec.metric;
    route.table = spec.table;
    route.protocol = spec.protocol;
    route.scope = spec.scope;
    route.type = spec.type;
    route.flags = spec.flags;
    return route;
}

inline const allroutes::InterfaceNames &Interfaces()
{
    static const allroutes::InterfaceNames names{{1, "lo"}, {2, "eth0"}, {3, "eth1"}, {7, "WLAN-Home"}};
    return names;
}

inline const net::RouteNames names;
inline const allroutes::RouteText text{&names, &Interfaces()};

} // namespace samples
