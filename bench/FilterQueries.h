#pragma once
// What a user types into the filter of the page of every route, drawn from
// the routes the table holds: so many queries of each kind, the kinds taking
// turns, the same each run.
#include "platform/NetworkSource.h"
#include "platform/RouteNames.h"

#include <string>
#include <vector>

struct FilterQuery {
    std::string kind; // text, address, prefix, dev, via, table, proto, metric, v4, v6
    std::string text;
};

std::vector<FilterQuery> FilterQueries(const net::Snapshot &state, const net::RouteNames &names, int perKind);

// Addresses to look up, drawn alike: hosts of main-table IPv4 routes, of
// another table's routes, of IPv6 routes, and addresses only a default route
// or no route takes. `count` of them, the kinds taking turns.
std::vector<std::string> LookupAddresses(const net::Snapshot &state, int count);
