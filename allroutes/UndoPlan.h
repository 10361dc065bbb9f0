#pragma once
// What Undo on the page of every route runs, and what it first makes sure of:
// each place of a table the change touched (a destination, metric and TOS in
// one table, where the kernel keeps one route) holds the route the change
// left there, or nothing. Someone else may have replaced, removed or added a
// route there since; Undo then leaves the table alone. Qt-free.
#include "allroutes/RouteLines.h"
#include "platform/model/Route.h"

#include <optional>
#include <string>
#include <vector>

namespace allroutes {

struct ExpectedPlace {
    // Its destination, table, metric and TOS name the place; when `held`,
    // the route itself is what must be there.
    net::Route route;
    bool held = false; // else the place must be empty
};

struct UndoPlan {
    std::vector<std::vector<std::string>> lines; // the route tool lines, in order
    std::vector<ExpectedPlace> expected;
    // The routes Undo brings back, to show once it ran.
    std::vector<net::Route> restored;
};

// Whether two routes stand in the same place of their table.
bool SamePlace(const net::Route &a, const net::Route &b);
// Whether `found` is still `made`: the same place, type, next hops (gateway
// and interface), preferred source and protocol.
bool SameRoute(const net::Route &made, const net::Route &found);

// The route the kernel made of `asked`, a route as a command line said it
// on the interface `ifIndex`: the one of `routesNow` in its place with its
// type and next hop, as the kernel holds it (protocol, preferred source);
// else `asked` as the route tool makes it.
net::Route MadeRoute(const RouteFields &asked, std::uint32_t ifIndex, const std::vector<net::Route> &routesNow);

// How a place differs from what Undo expects.
struct PlaceChange {
    enum class Kind {
        Gone,     // the route made is no longer there, nor anything in its place
        Replaced, // another route stands in its place
        Taken,    // a route stands where the table should be empty, or beside the route made
    };
    Kind kind = Kind::Gone;
    net::Route expected;
    net::Route found; // Replaced and Taken
};

// The change at `place`, given the routes of its table to its destination
// as they are now; nothing when it is as expected.
std::optional<PlaceChange> ChangeAt(const ExpectedPlace &place, const std::vector<net::Route> &routesNow);

} // namespace allroutes
