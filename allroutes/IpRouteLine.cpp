#include "allroutes/IpRouteLine.h"

#include <cstdio>

namespace allroutes {

namespace {

constexpr std::uint8_t ProtocolBoot = 3; // RTPROT_BOOT

// The names every ip knows without its files. A protocol or a scope named
// only in this machine's files is given by its number, so that the line
// reads the same wherever it is pasted.
const net::RouteNames &BuiltInNames()
{
    static const net::RouteNames names;
    return names;
}
constexpr std::uint8_t ScopeGlobal = 0, ScopeLink = 253, ScopeHost = 254;

// The scope ip gives a route added without one.
std::uint8_t DefaultScope(const net::Route &route)
{
    if (route.family() == net::Family::V6)
        return ScopeGlobal;
    switch (route.type) {
    case net::RouteType::Local:
        return ScopeHost;
    case net::RouteType::Broadcast:
    case net::RouteType::Multicast:
    case net::RouteType::Anycast:
        return ScopeLink;
    case net::RouteType::Unicast:
        return route.hops.size() == 1 && route.gateway().none() ? ScopeLink : ScopeGlobal;
    default:
        return ScopeGlobal;
    }
}

void AppendHop(std::string &line, const net::Route &route, const net::NextHop &hop, const RouteText &text)
{
    if (!hop.gateway.none()) {
        line += " via ";
        if (hop.gateway.family != route.family())
            line += hop.gateway.family == net::Family::V6 ? "inet6 " : "inet ";
        line += net::AddressText(hop.gateway);
    }
    if (hop.ifIndex != 0)
        line.append(" dev ").append(InterfaceName(hop.ifIndex, *text.interfaces));
}

} // namespace

std::string IpRouteLine(const net::Route &route, const RouteText &text)
{
    std::string line = "route add ";
    if (route.type != net::RouteType::Unicast)
        line.append(net::RouteNames::type(route.type)).append(" ");
    line += net::PrefixText(route.destination);
    if (route.hops.size() == 1) {
        AppendHop(line, route, route.hops.front(), text);
        if ((route.flags | route.hops.front().flags) & 4)
            line += " onlink";
    }
    if (route.tos != 0) {
        char tos[8];
        std::snprintf(tos, sizeof tos, "0x%02x", route.tos);
        line.append(" tos ").append(tos);
    }
    if (route.protocol != ProtocolBoot)
        line.append(" proto ").append(BuiltInNames().protocol(route.protocol));
    if (route.scope != DefaultScope(route))
        line.append(" scope ").append(BuiltInNames().scope(route.scope));
    if (!route.source.none())
        line.append(" src ").append(net::AddressText(route.source));
    if (route.metric != 0)
        line.append(" metric ").append(std::to_string(route.metric));
    // A table by its number, as the store writes it: a name of this
    // machine's rt_tables means nothing where that file does not have it.
    if (route.table != net::MainTable)
        line.append(" table ").append(std::to_string(route.table));
    if (route.hops.size() > 1) {
        for (const net::NextHop &hop : route.hops) {
            line += " nexthop";
            AppendHop(line, route, hop, text);
            line.append(" weight ").append(std::to_string(hop.weight));
            if (hop.flags & 4)
                line += " onlink";
        }
    }
    return line;
}

} // namespace allroutes
