/*
 * Draws routes from a network snapshot and turns them into filter texts and lookup addresses. Both
 * public functions build a list of generators, one for each kind, and call them in rotation. The
 * generators of one call share a RoutePicker, so each draw depends on those before it, and its
 * fixed seed makes the same snapshot give the same list.
 */
#include "FilterQueries.h"

#include <functional>
#include <random>

namespace {

// Routes picked at random, main-table IPv4 and all the others taking turns,
// so the few of other tables and families are drawn as often as the many.
class RoutePicker {
public:
    explicit RoutePicker(const net::Snapshot &state) : state_(state) {}

    net::Route any()
    {
        // The turn advances only when both lists hold routes; with one list empty, the other
        // serves every draw.
        const bool compact = !state_.routes.empty() && (state_.otherRoutes.empty() || (turn_++ % 2) == 0);
        if (compact)
            return net::RouteOf(state_.routes[pick(state_.routes.size())]);
        return state_.otherRoutes[pick(state_.otherRoutes.size())];
    }
    // A route `wanted` takes, after a bounded number of tries; nothing when
    // the table seems to hold none.
    std::optional<net::Route> where(const std::function<bool(const net::Route &)> &wanted)
    {
        // With both lists filled, the 1000 tries split evenly, 500 to each, so a rare match in a
        // long list can be missed.
        for (int i = 0; i < 1000; ++i) {
            net::Route route = any();
            if (wanted(route))
                return route;
        }
        return std::nullopt;
    }

private:
    std::size_t pick(std::size_t size) { return std::uniform_int_distribution<std::size_t>(0, size - 1)(random_); }

    // Held by reference: the snapshot must outlive the picker.
    const net::Snapshot &state_;
    std::mt19937 random_{52};
    unsigned turn_ = 0;
};

std::string InterfaceName(const net::Snapshot &state, std::uint32_t index)
{
    for (const net::Adapter &adapter : state.adapters) {
        if (adapter.index == index)
            return adapter.name;
    }
    return {};
}

// An address inside the route's prefix: its first host when there is room.
net::Address HostIn(const net::Prefix &prefix)
{
    net::Address host = prefix.address;
    if (prefix.length < host.bits())
        host.bytes[std::size_t(host.bits() / 8 - 1)] |= 1;
    return host;
}

} // namespace

std::vector<FilterQuery> FilterQueries(const net::Snapshot &state, const net::RouteNames &names, int perKind)
{
    RoutePicker routes(state);
    const auto hasInterface = [&state](const net::Route &r) { return !InterfaceName(state, r.ifIndex()).empty(); };
    const auto hasGateway = [](const net::Route &r) { return !r.gateway().none(); };
    // Adding, removing or reordering a kind that draws routes shifts the random sequence and so
    // changes the queries of the other kinds too.
    const std::vector<std::pair<std::string, std::function<std::string()>>> kinds = {
        {"text",
         [&, turn = 0]() mutable {
             // The argument of value_or is evaluated even when a route was found, so this kind
             // makes one extra draw each time; skipping it would change the queries that follow.
             const net::Route r = routes.where(hasInterface).value_or(routes.any());
             return turn++ % 2 ? names.protocol(r.protocol) : InterfaceName(state, r.ifIndex());
         }},
        {"address", [&] { return net::AddressText(HostIn(routes.any().destination)); }},
        {"prefix", [&] { return net::PrefixText(routes.any().destination); }},
        {"dev", [&] { return "dev " + InterfaceName(state, routes.where(hasInterface).value_or(net::Route{}).ifIndex()); }},
        {"via", [&] { return "via " + net::AddressText(routes.where(hasGateway).value_or(net::Route{}).gateway()); }},
        {"table", [&] { return "table " + names.table(routes.any().table); }},
        {"proto", [&] { return "proto " + names.protocol(routes.any().protocol); }},
        {"metric", [&] { return "metric " + std::to_string(routes.any().metric); }},
        {"v4", [] { return std::string("-4"); }},
        {"v6", [] { return std::string("-6"); }},
    };
    std::vector<FilterQuery> queries;
    for (int i = 0; i < perKind; ++i) {
        // One query of each kind per round: with perKind 2 the ten kinds give 20 queries, the text
        // ones at index 0 and 10.
        for (const auto &[kind, make] : kinds)
            queries.push_back({kind, make()});
    }
    return queries;
}

std::vector<std::string> LookupAddresses(const net::Snapshot &state, int count)
{
    RoutePicker routes(state);
    const auto inTable = [](std::uint32_t table, net::Family family) {
        // Captures by value because the test runs after inTable has returned. The length check
        // leaves out default routes, so the address drawn lies in a more specific prefix.
        return [=](const net::Route &r) {
            return r.table == table && r.family() == family && r.type == net::RouteType::Unicast &&
                   r.destination.length > 0;
        };
    };
    // The last two are fixed documentation addresses and use no draw. If no route matches, the
    // address comes from a default-constructed route.
    const std::vector<std::function<std::string()>> kinds = {
        [&] { return net::AddressText(HostIn(routes.where(inTable(net::MainTable, net::Family::V4)).value_or(net::Route{}).destination)); },
        [&] { return net::AddressText(HostIn(routes.where(inTable(52, net::Family::V4)).value_or(net::Route{}).destination)); },
        [&] { return net::AddressText(HostIn(routes.where(inTable(net::MainTable, net::Family::V6)).value_or(net::Route{}).destination)); },
        [] { return std::string("203.0.113.7"); },
        [] { return std::string("2001:db8:eeee::1"); },
    };
    std::vector<std::string> addresses;
    for (int i = 0; i < count; ++i)
        addresses.push_back(kinds[std::size_t(i) % kinds.size()]());
    return addresses;
}
