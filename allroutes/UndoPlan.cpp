/*
 * Decides whether a table still stands as a change left it, so that Undo can run. MadeRoute works
 * out which route a command produced, and ChangeAt later compares such a route, or an empty place,
 * with the routes found now. SamePlace is the loosest comparison and SameRoute builds on it. All
 * of them work on the lists passed in and ask the kernel nothing.
 */
#include "allroutes/UndoPlan.h"

#include <algorithm>

namespace allroutes {

namespace {

// On-link is said with no gateway or with the family's unspecified address.
bool SameGateway(const net::Address &a, const net::Address &b)
{
    return a.unspecified() ? b.unspecified() : a == b;
}

bool SameHops(const std::vector<net::NextHop> &a, const std::vector<net::NextHop> &b)
{
    // Hops are compared in order, and lists of different length are unequal.
    return std::ranges::equal(a, b, [](const net::NextHop &x, const net::NextHop &y) {
        return SameGateway(x.gateway, y.gateway) && x.ifIndex == y.ifIndex;
    });
}

constexpr std::uint8_t kToolProtocol = 4; // RTPROT_STATIC

} // namespace

bool SamePlace(const net::Route &a, const net::Route &b)
{
    return a.family() == b.family() && a.table == b.table && a.destination == b.destination &&
           a.metric == b.metric && a.tos == b.tos;
}

bool SameRoute(const net::Route &made, const net::Route &found)
{
    return SamePlace(made, found) && made.type == found.type && SameHops(made.hops, found.hops) &&
           made.source == found.source && made.protocol == found.protocol;
}

net::Route MadeRoute(const RouteFields &asked, std::uint32_t ifIndex, const std::vector<net::Route> &routesNow)
{
    // Completed sets metric, table and type, which the dereferences below rely on.
    const RouteFields full = Completed(asked);
    net::Route route;
    route.destination = full.destination;
    route.metric = *full.metric;
    route.table = *full.table;
    route.type = *full.type;
    // Types without a next hop keep an empty hop list, so they match only a route that has none
    // either.
    if (HasNextHop(route.type))
        route.hops.push_back({full.gateway.unspecified() ? net::Address{} : full.gateway, ifIndex});
    route.source = full.source;
    // The route tool's own protocol when the line gives none.
    route.protocol = full.protocol.value_or(kToolProtocol);
    // Protocol and source are left out of this match, because the kernel's own values for them are
    // what the result should carry.
    const auto made = std::ranges::find_if(routesNow, [&](const net::Route &now) {
        return SamePlace(route, now) && route.type == now.type && SameHops(route.hops, now.hops);
    });
    return made != routesNow.end() ? *made : route;
}

std::optional<PlaceChange> ChangeAt(const ExpectedPlace &place, const std::vector<net::Route> &routesNow)
{
    // The first route in the place that is not the expected one. When the place should be empty,
    // any route there counts.
    const auto other = std::ranges::find_if(routesNow, [&](const net::Route &route) {
        return SamePlace(route, place.route) && !(place.held && SameRoute(place.route, route));
    });
    if (!place.held)
        return other == routesNow.end() ? std::nullopt
                                        : std::optional(PlaceChange{PlaceChange::Kind::Taken, place.route, *other});
    const bool kept = std::ranges::any_of(routesNow, [&](const net::Route &route) { return SameRoute(place.route, route); });
    if (other != routesNow.end())
        // Beside the route made (`ip route append`), a route someone added.
        return PlaceChange{kept ? PlaceChange::Kind::Taken : PlaceChange::Kind::Replaced, place.route, *other};
    if (!kept)
        return PlaceChange{PlaceChange::Kind::Gone, place.route, {}};
    return std::nullopt;
}

} // namespace allroutes
