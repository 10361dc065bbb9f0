#pragma once
// The route a command names, as the kernel takes it and as a store line keeps it.
#include "Parse.h"

#include "platform/IpRouteStore.h"
#include "platform/model/Route.h"

#include <cstdint>
#include <string>

namespace routetool {

using routestore::IpStoredRoute;

// The name of the interface with this index; empty for 0 or an absent one.
std::string InterfaceName(std::uint32_t index);

// The interface a command names, as the kernel knows it (index) and as a
// stored line names it (name); either may be missing when the interface is absent.
struct NamedInterface {
    bool given = false;
    std::uint32_t index = 0;
    std::string name;
};

NamedInterface InterfaceOf(const Command &command);

// What the kernel gives an IPv6 route asked for without a metric, or with 0.
inline constexpr std::uint32_t Ipv6DefaultMetric = 1024;

// The metric the kernel gives a stored route: a line without one (or with 0)
// is an IPv6 route of metric 1024, an IPv4 route of metric 0.
std::uint32_t KernelMetric(const IpStoredRoute &route);

// The route ADD and CHANGE ask for, on the interface with `ifIndex` (0: none
// given). Unicast without a gateway is on-link; ONLINK sets the kernel's
// onlink flag. An IPv6 route without a
// metric is given the kernel's own 1024, which it gets anyway.
net::Route AskedRoute(const Command &command, std::uint32_t ifIndex);

// A listed route as a request that makes it again: every next hop and the
// preferred source, without the flags only the kernel may set.
net::Route RemadeRoute(const net::Route &listed);

// The route as a store line keeps it, its interface by `ifName`.
IpStoredRoute StoredOf(const net::Route &route, const std::string &ifName);

// "10.80.0.0/16 via 192.168.77.1 dev v0 metric 20", as the watcher logs
// routes, with a type other than unicast before it.
std::string RouteWords(const net::Route &route);
// The same, with a table other than main after it.
std::string FullRouteText(const net::Route &route);

} // namespace routetool
