/*
 * Builds a RouteFilter from a command, a listed route or a stored one, and tests listed and stored
 * routes against it. Both forms of Matches share MatchesKey and differ in the interface: a listed
 * route is compared by index, a stored one by name, which is why a filter carries both. An
 * optional field that is not set matches any value, while destination and table are compared for
 * every route.
 */
#include "RouteMatch.h"

#include <net/if.h>

namespace routetool {

namespace {

bool SameGateway(const net::Address &asked, const net::Address &gateway)
{
    return asked.unspecified() ? gateway.unspecified() : asked == gateway;
}

// The fields a kernel route and a stored one share.
bool MatchesKey(const RouteFilter &filter, const net::Prefix &destination, const net::Address &gateway,
                std::uint32_t metric, std::uint32_t table, net::RouteType type)
{
    return destination.address == filter.destination && (!filter.length || *filter.length == destination.length) &&
           (!filter.gateway || SameGateway(*filter.gateway, gateway)) && (!filter.metric || *filter.metric == metric) &&
           table == filter.table && (!filter.type || *filter.type == type);
}

} // namespace

RouteFilter FilterOf(const Command &command, const NamedInterface &interface)
{
    return {command.destination, command.prefixLength, command.gateway, command.metric, interface,
            command.table.value_or(net::MainTable), command.type};
}

RouteFilter FilterOf(const net::Route &route)
{
    NamedInterface interface;
    // A route of another type is on no interface of its own (IPv6 puts it on lo).
    if (route.type == net::RouteType::Unicast && route.ifIndex())
        interface = {true, route.ifIndex(), InterfaceName(route.ifIndex())};
    // Without a gateway the filter asks for an on-link one, through the zero address of the
    // route's family; an unset gateway would match any.
    const net::Address gateway = route.gateway().none() ? net::Address{route.family(), {}} : route.gateway();
    return {route.destination.address, route.destination.length, gateway, route.metric, interface, route.table,
            route.type};
}

RouteFilter FilterOf(const IpStoredRoute &stored)
{
    NamedInterface interface;
    // if_nametoindex gives 0 for a name no interface has, and Matches then finds no listed route:
    // the interface was given, so it is not ignored.
    if (!stored.ifName.empty())
        interface = {true, if_nametoindex(stored.ifName.c_str()), stored.ifName};
    const net::Address gateway = stored.gateway.none() ? net::Address{stored.destination.address.family, {}}
                                                       : stored.gateway;
    return {stored.destination.address, stored.destination.length, gateway, KernelMetric(stored), interface,
            stored.table, stored.type};
}

bool Matches(const RouteFilter &filter, const net::Route &route)
{
    return MatchesKey(filter, route.destination, route.gateway(), route.metric, route.table, route.type) &&
           (!filter.interface.given || (filter.interface.index != 0 && route.ifIndex() == filter.interface.index));
}

bool Matches(const RouteFilter &filter, const IpStoredRoute &stored)
{
    // A stored line with no interface matches whichever one was asked for.
    return MatchesKey(filter, stored.destination, stored.gateway, stored.metric, stored.table, stored.type) &&
           (!filter.interface.given || stored.ifName.empty() || stored.ifName == filter.interface.name);
}

} // namespace routetool
