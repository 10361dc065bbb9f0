#pragma once
// The texts of one route in the list of every kernel route: one per column.
#include "platform/RouteNames.h"
#include "platform/model/Route.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace allroutes {

enum class RouteColumn { Destination, Gateway, Interface, Metric, Protocol, Table, Scope, Type };
constexpr int RouteColumnCount = 8;

// Interface names by index.
using InterfaceNames = std::unordered_map<std::uint32_t, std::string>;

// What turns numbers into names.
struct RouteText {
    const net::RouteNames *names;
    const InterfaceNames *interfaces;
};

// Destination "10.0.0.0/8"; Gateway the next hops' gateways, ", " between
// them, empty on-link; Interface their names (the number when unknown);
// Metric in decimal; Protocol, Table, Scope as iproute2 names them; Type the
// type with the route's flags ("unicast, onlink"), or every next hop of a
// multipath route ("multipath: via 192.0.2.1 dev eth0 weight 1; ...").
std::string RouteCell(const net::Route &route, RouteColumn column, const RouteText &text);
// The same text as for RouteOf(route): table main, type unicast.
std::string RouteCell(const net::Ipv4Route &route, RouteColumn column, const RouteText &text);

// The interface's name, or its number when it has none.
std::string InterfaceName(std::uint32_t ifIndex, const InterfaceNames &interfaces);
// The type cell of a route with at most one next hop: "unicast, onlink".
std::string TypeWithFlags(net::RouteType type, std::uint32_t flags);
// The RTNH_F_* flags a route's type cell and its ip line show: dead, onlink, linkdown.
constexpr std::uint32_t ShownHopFlags = 1 | 4 | 16;

} // namespace allroutes
