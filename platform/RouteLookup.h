#pragma once
// "Which route?": what the kernel would do with a packet, asked of the
// kernel itself, as `ip route get` asks it. Qt-free.
#include "platform/model/Route.h"
#include "platform/model/Rule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace net {

struct RouteQuery {
    Address destination;             // IPv4 or IPv6
    Address source;                  // none: the kernel picks one
    std::string inputInterface;      // empty: a packet this machine sends
    std::optional<std::uint32_t> mark;
};

struct RouteAnswer {
    // Empty when the kernel answered with a route; else the reason, as
    // strerror gives it ("Network is unreachable").
    std::string error;
    // The route of the table that matched, as the table holds it (selected
    // in the list).
    Route matched;
    // What the kernel does: the table, the type, the gateway, the output
    // interface (hops) and the source address it picks (source).
    Route resolved;
    // The rule that sent the lookup to that table, by its place in `rules`;
    // nothing when none can be told.
    std::optional<std::size_t> rule;
};

// Asks the kernel over a netlink socket of its own. `rules` are the policy
// rules of the query's family in priority order, to tell which one matched.
RouteAnswer LookUpRoute(const RouteQuery &query, const std::vector<Rule> &rules);

// The first rule, in priority order, whose selector takes the query and whose
// action leads to `table` (a lookup of it, or a blackhole, unreachable or
// prohibit rule when that is the answer's type); nothing when none does.
std::optional<std::size_t> RuleFor(const RouteQuery &query, std::uint32_t inputIfIndex, const std::vector<Rule> &rules,
                                   std::uint32_t table, RouteType type);

} // namespace net
