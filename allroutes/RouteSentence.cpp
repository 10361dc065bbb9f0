/*
 * Writes a route in the word order of `ip route`, starting from either a kernel route or the
 * fields of a command line. The first form takes gateway and interface from RouteCell, the second
 * straight from the fields. Both leave out the type when it is unicast and the table when it is
 * main.
 */
#include "allroutes/RouteSentence.h"

namespace allroutes {

std::string RouteSentence(const net::Route &route, const RouteText &text)
{
    std::string sentence;
    if (route.type != net::RouteType::Unicast)
        sentence = net::RouteNames::type(route.type) + " ";
    sentence += net::PrefixText(route.destination);
    if (const std::string gateway = RouteCell(route, RouteColumn::Gateway, text); !gateway.empty())
        sentence += " via " + gateway;
    if (const std::string device = RouteCell(route, RouteColumn::Interface, text); !device.empty())
        sentence += " dev " + device;
    // A kernel route has a metric in every case, so 0 is told too.
    sentence += " metric " + std::to_string(route.metric);
    if (route.table != net::MainTable)
        sentence += " table " + text.names->table(route.table);
    return sentence;
}

std::string RouteSentence(const RouteFields &route, const net::RouteNames &names)
{
    std::string sentence;
    if (route.type && *route.type != net::RouteType::Unicast)
        sentence = net::RouteNames::type(*route.type) + " ";
    sentence += net::PrefixText(route.destination);
    if (!route.gateway.unspecified())
        sentence += " via " + net::AddressText(route.gateway);
    if (!route.ifName.empty())
        sentence += " dev " + route.ifName;
    // Here the metric is optional: one not given is left out, while a given 0 is told.
    if (route.metric)
        sentence += " metric " + std::to_string(*route.metric);
    if (route.table && *route.table != net::MainTable)
        sentence += " table " + names.table(*route.table);
    return sentence;
}

} // namespace allroutes
