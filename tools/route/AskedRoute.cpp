/*
 * Converts a route between a command, the kernel's net::Route and the store's IpStoredRoute, and
 * words it for messages. Change resolves the interface first, passes its index to AskedRoute, then
 * makes the stored line from that same request, so defaults filled in here reach the store too.
 */
#include "AskedRoute.h"

#include "Apply.h"
#include "platform/RouteNames.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

namespace routetool {

std::string InterfaceName(std::uint32_t index)
{
    char name[IF_NAMESIZE] = {};
    return index && if_indextoname(index, name) ? std::string(name) : std::string();
}

NamedInterface InterfaceOf(const Command &command)
{
    // An index wins over a name; its name stays empty when no such interface exists.
    if (command.ifIndex)
        return {true, command.ifIndex, InterfaceName(command.ifIndex)};
    // An absent name yields index 0 with given still true, which is how Change tells it from no
    // interface named.
    if (!command.ifName.empty())
        return {true, if_nametoindex(command.ifName.c_str()), command.ifName};
    return {};
}

std::uint32_t KernelMetric(const IpStoredRoute &route)
{
    const bool v6 = route.destination.address.family == net::Family::V6;
    return v6 && route.metric == 0 ? Ipv6DefaultMetric : route.metric;
}

net::Route AskedRoute(const Command &command, std::uint32_t ifIndex)
{
    net::Route route;
    route.destination = {command.destination, command.prefixLength.value_or(std::uint8_t(command.destination.bits()))};
    route.table = command.table.value_or(net::MainTable);
    route.type = command.type.value_or(net::RouteType::Unicast);
    route.protocol = command.protocol.value_or(RTPROT_STATIC);
    route.source = command.source;
    route.metric = command.metric.value_or(0);
    // Filled in before Change compares metrics: a listed IPv6 route shows 1024, so 0 would not
    // match it.
    if (route.family() == net::Family::V6 && route.metric == 0)
        route.metric = Ipv6DefaultMetric;
    // Other types get no next hop, so a gateway or interface in the command is dropped.
    if (route.type == net::RouteType::Unicast) {
        net::NextHop hop;
        if (command.gateway && !command.gateway->unspecified())
            hop.gateway = *command.gateway;
        hop.ifIndex = ifIndex;
        route.hops.push_back(hop);
        route.scope = hop.gateway.none() ? RT_SCOPE_LINK : RT_SCOPE_UNIVERSE;
        if (command.onLink)
            route.flags |= RTNH_F_ONLINK;
    }
    return route;
}

// Delete and Change put routes back with this when a later step fails.
net::Route RemadeRoute(const net::Route &listed)
{
    net::Route route = listed;
    // The kernel refuses a request that sets dead or linkdown.
    route.flags &= RTNH_F_ONLINK;
    for (net::NextHop &hop : route.hops)
        hop.flags &= RTNH_F_ONLINK;
    return route;
}

IpStoredRoute StoredOf(const net::Route &route, const std::string &ifName)
{
    IpStoredRoute stored;
    stored.destination = route.destination;
    if (!route.gateway().unspecified())
        stored.gateway = route.gateway();
    stored.ifName = ifName;
    stored.metric = route.metric;
    stored.table = route.table;
    stored.type = route.type;
    stored.protocol = route.protocol;
    stored.source = route.source;
    // AskedRoute sets the flag on the route itself, but a next hop can carry it too, so both are
    // read.
    stored.onLink = ((route.flags | (route.hops.empty() ? 0 : route.hops.front().flags)) & RTNH_F_ONLINK) != 0;
    return stored;
}

std::string RouteWords(const net::Route &route)
{
    std::string text = RouteText(route, InterfaceName(route.ifIndex()));
    if (route.type != net::RouteType::Unicast)
        text = net::RouteNames::type(route.type) + " " + text;
    return text;
}

std::string FullRouteText(const net::Route &route)
{
    std::string text = RouteWords(route);
    if (route.table != net::MainTable)
        text += " table " + std::to_string(route.table);
    return text;
}

} // namespace routetool
