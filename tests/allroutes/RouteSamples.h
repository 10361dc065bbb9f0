/*
 * Turns short literals into the addresses, next hops and routes that the test tables need. A
 * RouteSample holds a case as written, and MakeRoute parses its destination and copies the rest
 * into a net::Route.
 */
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
    // The result is dereferenced unchecked, so the text must parse as an address.
    return *net::ParseAddress(text);
}

inline net::NextHop Hop(const char *gateway, std::uint32_t ifIndex, std::uint8_t weight = 1, std::uint8_t flags = 0)
{
    // An empty gateway text gives a default-constructed address, the form an on-link hop takes
    // here.
    return {*gateway ? Addr(gateway) : net::Address{}, ifIndex, weight, flags};
}

struct RouteSample {
    const char *destination;
    std::vector<net::NextHop> hops;
    std::uint32_t metric = 0;
    std::uint32_t table = net::MainTable;
    std::uint8_t protocol = 3; // boot
    std::uint8_t scope = 0;
    net::RouteType type = net::RouteType::Unicast;
    std::uint32_t flags = 0;
};

inline net::Route MakeRoute(const RouteSample &sample)
{
    net::Route route;
    route.destination = *net::ParsePrefix(sample.destination);
    route.hops = sample.hops;
    route.metric = sample.metric;
    route.table = sample.table;
    route.protocol = sample.protocol;
    route.scope = sample.scope;
    route.type = sample.type;
    route.flags = sample.flags;
    return route;
}

inline const allroutes::InterfaceNames &Interfaces()
{
    static const allroutes::InterfaceNames names{{1, "lo"}, {2, "eth0"}, {3, "eth1"}, {7, "WLAN-Home"}};
    return names;
}

inline const net::RouteNames names;
// Takes the address of names, so names has to stay defined above it.
inline const allroutes::RouteText text{&names, &Interfaces()};

} // namespace samples
