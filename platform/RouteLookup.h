#pragma once
// "Which route?": what the kernel would do with a packet, asked of the
// kernel itself, as `ip route get` asks it. Qt-free.
#include "platform/NetworkSource.h"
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
    // The sending user, for uidrange rules; none: this process's user for a
    // packet this machine sends, no user for one that comes in.
    std::optional<std::uint32_t> uid;
};

struct RouteAnswer {
    // Empty when the kernel answered with a route; else the reason, as
    // strerror gives it ("Network is unreachable").
    std::string error;
    int errorNumber = 0; // the errno value of `error`
    // The route of the table that matched, as the table holds it (selected
    // in the list).
    Route matched;
    // What the kernel does: the table, the type, the gateway, the output
    // interface (hops) and the source address it picks (source). With an
    // error, only the type the error stands for: blackhole (EINVAL),
    // prohibit (EACCES) or unreachable (ENETUNREACH, EHOSTUNREACH).
    Route resolved;
    // The rule that sent the lookup to that table, by its place in `rules`;
    // nothing when none can be told.
    std::optional<std::size_t> rule;
    // With an error: the route of a table that refused the packet
    // (blackhole, unreachable, prohibit) as the table holds it, when the
    // kernel names it for a FIB match or, where it does not (Linux answers
    // such a match with the same error), the tables show it.
    std::optional<Route> refusing;
};

// Asks the kernel over a netlink socket of its own. `rules` are the policy
// rules of the query's family in priority order, to tell which one matched;
// `tables`, when given, holds the routes to find a refusing route among.
RouteAnswer LookUpRoute(const RouteQuery &query, const std::vector<Rule> &rules, const Snapshot *tables = nullptr);

// The route that refuses the query with `error` (EINVAL a blackhole,
// EHOSTUNREACH an unreachable, EACCES a prohibit route), found as the
// kernel's FIB lookup finds it: the rules in order, and in each table one
// leads to, the longest prefix holding the destination, the lowest metric
// first; a throw route, or a table without a match, passes on to the next
// rule. Nothing when a refusing rule, another type, or no route comes first.
std::optional<Route> RefusingRoute(const RouteQuery &query, const std::vector<Rule> &rules, int error,
                                   const Snapshot &tables);

// The first rule, in priority order and following gotos, whose selector
// takes the query and whose action leads to `answer`: a lookup of its table
// that the rule's suppress_prefixlength does not turn down, or a blackhole,
// unreachable or prohibit rule when that is the answer's type (table 0: the
// kernel refused the packet and did not say which table). Nothing when none
// does. Selectors the query cannot take (ipproto, ports, tos, oif, l3mdev)
// never match, as for `ip route get` without them.
std::optional<std::size_t> RuleFor(const RouteQuery &query, const std::vector<Rule> &rules, const Route &answer);

} // namespace net
