/*
 * Turns one route into the text of one table cell, for two route structures: the general one with
 * a list of next hops and the plain IPv4 one. Each RouteCell overload switches over the column.
 * The general one sends gateway and interface through a joining loop over the next hops, and gives
 * the type its own formatter when there are several hops. Names come from the two tables RouteText
 * points to, which are read without a null check, so both must be set before a call.
 */
#include "allroutes/RouteCells.h"

#include "allroutes/AddressChars.h"

#include <bit>
#include <string_view>

namespace allroutes {

namespace {

// The separator goes before each word, so text must already hold what the words follow: "unicast"
// with flags 5 and ", " becomes "unicast, dead, onlink". Bits other than 1, 4 and 16 add nothing.
void AppendFlagWords(std::string &text, std::uint32_t flags, std::string_view separator)
{
    if (flags & 1)
        text.append(separator).append("dead");
    if (flags & 4)
        text.append(separator).append("onlink");
    if (flags & 16)
        text.append(separator).append("linkdown");
}

std::string Joined(const net::Route &route, std::string (*hopText)(const net::NextHop &, const RouteText &),
                   const RouteText &text)
{
    std::string joined;
    for (const net::NextHop &hop : route.hops) {
        std::string one = hopText(hop, text);
        // A hop without text is left out together with its comma, so the gateway and interface
        // cells of one route can list different numbers of entries.
        if (one.empty())
            continue;
        if (!joined.empty())
            joined += ", ";
        joined += one;
    }
    return joined;
}

std::string HopGateway(const net::NextHop &hop, const RouteText &)
{
    return net::AddressText(hop.gateway);
}

std::string HopInterface(const net::NextHop &hop, const RouteText &text)
{
    return hop.ifIndex == 0 ? std::string() : InterfaceName(hop.ifIndex, *text.interfaces);
}

std::string MultipathText(const net::Route &route, const RouteText &text)
{
    std::string type = "multipath:";
    for (std::size_t i = 0; i < route.hops.size(); ++i) {
        const net::NextHop &hop = route.hops[i];
        type += i ? "; " : " ";
        if (!hop.gateway.none())
            type.append("via ").append(net::AddressText(hop.gateway)).append(" ");
        if (hop.ifIndex != 0)
            type.append("dev ").append(InterfaceName(hop.ifIndex, *text.interfaces)).append(" ");
        // Gateway and device each bring their own trailing space, so the weight follows correctly
        // when either is missing.
        type.append("weight ").append(std::to_string(hop.weight));
        AppendFlagWords(type, hop.flags, " ");
    }
    return type;
}

std::string TypeText(const net::Route &route, const RouteText &text)
{
    if (route.hops.size() > 1)
        return MultipathText(route, text);
    // A single hop's flags are shown as if they were the route's: a unicast route with flags 0
    // whose hop has flags 4 reads "unicast, onlink".
    const std::uint32_t hopFlags = route.hops.empty() ? 0 : route.hops.front().flags;
    return TypeWithFlags(route.type, route.flags | hopFlags);
}

} // namespace

std::string TypeWithFlags(net::RouteType type, std::uint32_t flags)
{
    std::string text = net::RouteNames::type(type);
    AppendFlagWords(text, flags, ", ");
    return text;
}

std::string InterfaceName(std::uint32_t ifIndex, const InterfaceNames &interfaces)
{
    const auto found = interfaces.find(ifIndex);
    return found != interfaces.end() ? found->second : std::to_string(ifIndex);
}

std::string RouteCell(const net::Route &route, RouteColumn column, const RouteText &text)
{
    switch (column) {
    case RouteColumn::Destination:
        return net::PrefixText(route.destination);
    case RouteColumn::Gateway:
        return Joined(route, HopGateway, text);
    case RouteColumn::Interface:
        return Joined(route, HopInterface, text);
    case RouteColumn::Metric:
        return std::to_string(route.metric);
    case RouteColumn::Protocol:
        return text.names->protocol(route.protocol);
    case RouteColumn::Table:
        return text.names->table(route.table);
    case RouteColumn::Scope:
        return text.names->scope(route.scope);
    case RouteColumn::Type:
        return TypeText(route, text);
    }
    return {};
}

std::string RouteCell(const net::Ipv4Route &route, RouteColumn column, const RouteText &text)
{
    switch (column) {
    case RouteColumn::Destination: {
        CharBuffer chars;
        chars.appendV4(route.destination);
        chars.append('/');
        chars.appendNumber(std::uint32_t(std::popcount(route.mask)));
        return std::string(chars.view());
    }
    case RouteColumn::Gateway: {
        if (route.gateway == 0)
            return {};
        CharBuffer chars;
        chars.appendV4(route.gateway);
        return std::string(chars.view());
    }
    case RouteColumn::Interface:
        return route.ifIndex == 0 ? std::string() : InterfaceName(route.ifIndex, *text.interfaces);
    case RouteColumn::Metric:
        return std::to_string(route.metric);
    case RouteColumn::Protocol:
        return text.names->protocol(route.protocol);
    case RouteColumn::Table:
        return text.names->table(net::MainTable);
    case RouteColumn::Scope:
        return text.names->scope(route.scope);
    case RouteColumn::Type:
        return TypeWithFlags(net::RouteType::Unicast, route.flags);
    }
    return {};
}

} // namespace allroutes
