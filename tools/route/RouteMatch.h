#pragma once
// Which kernel routes and stored lines a command means: those with every
// field it gives, a field not given matching any.
#include "AskedRoute.h"

#include <optional>

namespace routetool {

struct RouteFilter {
    net::Address destination;
    std::optional<std::uint8_t> length;   // none: any prefix length
    std::optional<net::Address> gateway;  // 0.0.0.0 or ::: on-link, no gateway
    std::optional<std::uint32_t> metric;
    NamedInterface interface;
    std::uint32_t table = net::MainTable;
    std::optional<net::RouteType> type;
};

// What a DELETE names, in its table (main when not given).
RouteFilter FilterOf(const Command &command, const NamedInterface &interface);
// Exactly this listed route, and the stored lines that are it.
RouteFilter FilterOf(const net::Route &route);
// The kernel routes a stored route is: every field of it, with the metric the
// kernel gives it, on its interface when it names one.
RouteFilter FilterOf(const IpStoredRoute &stored);

// A kernel route is on the named interface only when that interface exists.
bool Matches(const RouteFilter &filter, const net::Route &route);
// A stored route without an interface is the route on any interface.
bool Matches(const RouteFilter &filter, const IpStoredRoute &stored);

} // namespace routetool
