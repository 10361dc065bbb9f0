/*
 * Builds the route tool's commands as lists of words, one per argument, out of a RouteFields. ADD
 * and CHANGE share StoringLine, and the DELETE forms end in AppendTail as ADD and CHANGE do, so
 * the order of the optional words is settled in one place. FieldsOf goes the other way, from a
 * kernel route to RouteFields, and Completed fills in the metric, table and type a line may leave
 * out. No state is kept between calls.
 */
#include "allroutes/RouteLines.h"

#include "platform/RouteNames.h"

#include <linux/rtnetlink.h>

namespace allroutes {

namespace {

constexpr std::uint32_t KernelMetricV6 = 1024;

// On-link and the types without a next hop are written as the family's
// unspecified address.
std::string GatewayWord(const RouteFields &route)
{
    if (!route.gateway.unspecified())
        return net::AddressText(route.gateway);
    return route.destination.address.family == net::Family::V6 ? "::" : "0.0.0.0";
}

std::string ProtocolWord(std::uint8_t protocol, const net::RouteNames *names)
{
    if (!names)
        return std::to_string(protocol);
    const std::string name = names->protocol(protocol);
    // The name is turned back into a number first, so one that would read as another protocol, or
    // not at all, gives way to the digits.
    return names->protocolId(name) == protocol ? name : std::to_string(protocol);
}

// `withOrigin`: the words that make a route rather than name one (ONLINK,
// PROTO, SRC), which DELETE does not take.
void AppendTail(std::vector<std::string> &line, const RouteFields &route, bool withOrigin,
                const net::RouteNames *names = nullptr)
{
    // Tests whether a metric was given, not its value: a given 0 is still written as METRIC 0.
    if (route.metric)
        line.insert(line.end(), {"METRIC", std::to_string(*route.metric)});
    if (!route.ifName.empty())
        line.insert(line.end(), {"IF", route.ifName});
    if (withOrigin && route.onLink)
        line.push_back("ONLINK");
    if (route.table)
        line.insert(line.end(), {"TABLE", std::to_string(*route.table)});
    if (route.type)
        line.insert(line.end(), {"TYPE", net::RouteNames::type(*route.type)});
    if (!withOrigin)
        return;
    if (route.protocol)
        line.insert(line.end(), {"PROTO", ProtocolWord(*route.protocol, names)});
    if (!route.source.none())
        line.insert(line.end(), {"SRC", net::AddressText(route.source)});
}

std::vector<std::string> StoringLine(const char *verb, const RouteFields &route, const net::RouteNames *names)
{
    std::vector<std::string> line{"route", verb};
    if (route.keep)
        line.push_back("-p");
    line.push_back(net::PrefixText(route.destination));
    line.push_back(GatewayWord(route));
    AppendTail(line, route, true, names);
    return line;
}

} // namespace

bool ToolType(net::RouteType type)
{
    // A type not listed here is refused, so a new one stays out until it is added.
    switch (type) {
    case net::RouteType::Unicast:
    case net::RouteType::Blackhole:
    case net::RouteType::Unreachable:
    case net::RouteType::Prohibit:
    case net::RouteType::Throw:
        return true;
    default:
        return false;
    }
}

bool HasNextHop(net::RouteType type)
{
    return type == net::RouteType::Unicast;
}

std::vector<std::string> AddLine(const RouteFields &route, const net::RouteNames *names)
{
    return StoringLine("ADD", route, names);
}

std::vector<std::string> ChangeLine(const RouteFields &route, const net::RouteNames *names)
{
    return StoringLine("CHANGE", route, names);
}

std::vector<std::string> DeleteLine(const RouteFields &route)
{
    std::vector<std::string> line{"route", "DELETE", net::PrefixText(route.destination)};
    if (!route.gateway.unspecified())
        line.push_back(net::AddressText(route.gateway));
    AppendTail(line, route, false);
    return line;
}

std::vector<std::string> ExactDeleteLine(const RouteFields &route)
{
    std::vector<std::string> line{"route", "DELETE", net::PrefixText(route.destination), GatewayWord(route)};
    AppendTail(line, route, false);
    return line;
}

RouteFields Completed(RouteFields route)
{
    // Fills gaps only; an IPv6 route given with metric 0 keeps 0 and does not become 1024.
    if (!route.metric)
        route.metric = route.destination.address.family == net::Family::V6 ? KernelMetricV6 : 0;
    if (!route.table)
        route.table = net::MainTable;
    if (!route.type)
        route.type = net::RouteType::Unicast;
    return route;
}

RouteFields FieldsOf(const net::Route &route, const std::string &ifName, bool stored)
{
    RouteFields fields;
    fields.destination = route.destination;
    // With several hops no single gateway or interface could stand for the route, so both stay
    // empty.
    if (HasNextHop(route.type) && route.hops.size() == 1) {
        fields.gateway = route.gateway();
        fields.ifName = ifName;
    }
    fields.metric = route.metric;
    fields.table = route.table;
    fields.type = route.type;
    fields.protocol = route.protocol;
    fields.source = route.source;
    // The count is tested before front(), which must not be called on an empty list. The on-link
    // flag may be set on the route or on its hop; either counts.
    fields.onLink = HasNextHop(route.type) && route.hops.size() == 1 &&
                    ((route.flags | route.hops.front().flags) & RTNH_F_ONLINK) != 0;
    fields.keep = stored;
    return fields;
}

std::string LineText(const std::vector<std::string> &command)
{
    std::string text;
    // Words are joined without quoting, so the text is for reading; to run the command, use the
    // list.
    for (const std::string &word : command)
        text += (text.empty() ? "" : " ") + word;
    return text;
}

} // namespace allroutes
