#pragma once
// Asking the kernel about stored routes one by one, without listing its
// table: each route is offered as an RTM_NEWROUTE, a batch to a datagram, so
// a pass costs what the store costs however many routes the table holds.
#include "Netlink.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace routetool {

// What tells routes of one table apart for the kernel (IPv4: prefix, tos,
// metric; IPv6: prefix, metric): a second route with the same key can only
// be appended or replace the first.
struct RouteKey {
    net::Prefix destination;
    std::uint8_t tos = 0;
    std::uint32_t metric = 0;
    std::uint32_t table = net::MainTable;
    auto operator<=>(const RouteKey &) const = default;
};

// A prefix's bits as one value, for the hashes of keys and stored routes.
std::size_t PrefixHash(const net::Prefix &prefix);

struct RouteKeyHash {
    std::size_t operator()(const RouteKey &key) const;
};

using RouteKeys = std::unordered_set<RouteKey, RouteKeyHash>;
// Routes by key, in the order the kernel lists them.
using RoutesByKey = std::unordered_map<RouteKey, std::vector<net::Route>, RouteKeyHash>;

RouteKey KeyOf(const net::Route &route);

enum class Offer {
    // Without NLM_F_CREATE the kernel changes nothing and answers EEXIST when
    // this very route is there, ENOENT when it is not.
    Check,
    // NLM_F_CREATE | NLM_F_EXCL: added, or EEXIST when any route holds its key.
    Add,
};

// Asked between batches; true ends the work there.
using Interrupt = std::function<bool()>;

// One answer per route, in order: the errno value and the kernel's own words,
// if any. Fails only when the socket does; when
// `interrupt` ends it early, `answers` holds the answers given so far.
Outcome OfferRoutes(netlink::Socket &socket, std::span<const net::Route> routes, Offer offer,
                    std::vector<Outcome> &answers, const Interrupt &interrupt);

// The route the kernel picks for `key`'s destination address
// (RTM_F_FIB_MATCH), of either family, when it is a route with that key: the
// holder of the key. Nothing when it picks another route (a longer prefix, a
// lower metric, another table) or none; then only a listing tells.
std::optional<net::Route> PickedHolder(netlink::Socket &socket, const RouteKey &key);

// Hands each main-table IPv4 route of one dump to `use`, as read: every next
// hop, the kernel's flags. `restart` runs before each attempt, as the kernel
// may interrupt a dump that is then made again. A table of more than `most`
// routes ends the dump early with ECANCELED and closes the socket.
Outcome ListRoutes(netlink::Socket &socket, const std::function<void()> &restart,
                   const std::function<void(const net::Route &)> &use, std::size_t most = SIZE_MAX);

// ListRoutes for the routes of any one table of either family.
Outcome ListTable(netlink::Socket &socket, net::Family family, std::uint32_t table,
                  const std::function<void()> &restart, const std::function<void(const net::Route &)> &use,
                  std::size_t most = SIZE_MAX);

// The main-table routes that hold one of `keys`, from one dump (see ListRoutes).
Outcome ListHolders(netlink::Socket &socket, const RouteKeys &keys, RoutesByKey &holders,
                    std::size_t most = SIZE_MAX);
// The same for the keys of one table of either family.
Outcome ListHolders(netlink::Socket &socket, net::Family family, std::uint32_t table, const RouteKeys &keys,
                    RoutesByKey &holders, std::size_t most = SIZE_MAX);

} // namespace routetool
