#include "platform/RouteLookup.h"

#include "platform/netlink/NetlinkMessages.h"
#include "platform/netlink/NetlinkSocket.h"

// glibc's headers before the kernel's, which step aside for them.
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace net {

namespace {

// The first route of a reply.
class RouteReply final : public netlink::DumpReceiver {
public:
    std::optional<Route> route;

    void start() override { route.reset(); }
    void take(const nlmsghdr *message) override
    {
        netlink::RouteMessage read;
        if (!route && netlink::ReadRoute(message, read) == netlink::Read::Ok)
            route = std::move(read.route);
    }
};

void PutAddress(nlmsghdr *message, std::uint16_t type, const Address &address)
{
    mnl_attr_put(message, type, static_cast<std::size_t>(address.bits() / 8), address.bytes.data());
}

// One RTM_GETROUTE as `ip route get` makes it; RTM_F_FIB_MATCH in `flags`
// asks for the route as its table holds it.
netlink::Status AskRoute(netlink::Socket &socket, const RouteQuery &query, std::uint32_t inputIndex, unsigned flags,
                    Route &route)
{
    alignas(nlmsghdr) char buffer[512];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = static_cast<unsigned char>(query.destination.family);
    // IPv4 names the table it looked in only when asked to; IPv6 always
    // does, and its strict check turns the flag down.
    header->rtm_flags = query.destination.family == Family::V4 ? flags | RTM_F_LOOKUP_TABLE : flags;
    header->rtm_dst_len = static_cast<unsigned char>(query.destination.bits());
    PutAddress(message, RTA_DST, query.destination);
    if (!query.source.none()) {
        header->rtm_src_len = static_cast<unsigned char>(query.source.bits());
        PutAddress(message, RTA_SRC, query.source);
    }
    if (inputIndex != 0)
        mnl_attr_put_u32(message, RTA_IIF, inputIndex);
    if (query.mark)
        mnl_attr_put_u32(message, RTA_MARK, *query.mark);
    if (query.uid)
        mnl_attr_put_u32(message, RTA_UID, *query.uid);
    RouteReply reply;
    netlink::Status status = socket.ask(message, reply);
    if (status && !reply.route)
        status.error = EBADMSG;
    if (status)
        route = std::move(*reply.route);
    return status;
}

// What the kernel's refusal stands for, as its route types and rule actions
// give their errors.
RouteType TypeOfError(int error)
{
    switch (error) {
    case EINVAL:
        return RouteType::Blackhole;
    case EACCES:
        return RouteType::Prohibit;
    case ENETUNREACH:
    case EHOSTUNREACH:
        return RouteType::Unreachable;
    default:
        return RouteType::Unicast;
    }
}

RouteAnswer Failed(int error)
{
    RouteAnswer answer;
    answer.error = std::strerror(error);
    answer.errorNumber = error;
    answer.resolved.table = 0;
    return answer;
}

// The kernel's refusal, with the refusing rule where one took the query.
RouteAnswer Refused(int error, const RouteQuery &query, const std::vector<Rule> &rules)
{
    RouteAnswer answer = Failed(error);
    answer.resolved.type = TypeOfError(error);
    if (answer.resolved.type != RouteType::Unicast)
        answer.rule = RuleFor(query, rules, answer.resolved);
    return answer;
}

std::uint32_t MarkMaskOf(const Rule &rule)
{
    return rule.markMask != 0 ? rule.markMask : 0xffffffff;
}

// The selector alone, as the kernel's fib_rule_match and its families' match
// functions test it, before "not".
bool SelectorTakes(const Rule &rule, const RouteQuery &query)
{
    // A packet this machine sends comes in, for the rules, on the loopback.
    const std::string &input = query.inputInterface.empty() ? std::string("lo") : query.inputInterface;
    if (!rule.inputInterface.empty() && rule.inputInterface != input)
        return false;
    if (!rule.outputInterface.empty() || rule.l3mdev != 0)
        return false;
    if (rule.hasMark && ((rule.mark ^ query.mark.value_or(0)) & MarkMaskOf(rule)) != 0)
        return false;
    if (rule.hasUidRange) {
        const std::uint32_t uid = query.uid ? *query.uid : query.inputInterface.empty() ? getuid() : 0xffffffff;
        if (uid < rule.uidStart || uid > rule.uidEnd)
            return false;
    }
    if (rule.from.length != 0) {
        // Without a source IPv4 matches with 0.0.0.0; IPv6 takes no source rule.
        if (query.source.none() && query.destination.family == Family::V6)
            return false;
        const Address source = query.source.none() ? Address::FromBytes(query.destination.family, "\0\0\0\0")
                                                   : query.source;
        if (!rule.from.contains(source))
            return false;
    }
    if (rule.to.length != 0 && !rule.to.contains(query.destination))
        return false;
    return rule.tos == 0 && rule.ipProtocol == 0 && rule.sourcePorts.any() && rule.destinationPorts.any();
}

bool Takes(const Rule &rule, const RouteQuery &query)
{
    if (rule.family != query.destination.family)
        return false;
    return SelectorTakes(rule, query) != rule.invert;
}

bool Refuses(RuleAction action)
{
    return action == RuleAction::Blackhole || action == RuleAction::Unreachable || action == RuleAction::Prohibit;
}

// The error a route of this type answers a lookup with; 0 for one that does not refuse.
int ErrorOfRoute(RouteType type)
{
    switch (type) {
    case RouteType::Blackhole:
        return EINVAL;
    case RouteType::Unreachable:
        return EHOSTUNREACH;
    case RouteType::Prohibit:
        return EACCES;
    default:
        return 0;
    }
}

// The routes of `table` holding `address`, as the kernel tries them: the
// longest prefix first, then the lowest metric. A route for another TOS
// does not take a query without one.
std::vector<Route> Holding(const Snapshot &tables, std::uint32_t table, const Address &address)
{
    std::vector<Route> found;
    if (address.family == Family::V4 && table == MainTable) {
        for (const Ipv4Route &row : tables.routes) {
            // A detailed row is whole among the other routes.
            if (row.flags & Ipv4Route::Detailed || row.tos != 0)
                continue;
            if (((address.v4() ^ ntohl(row.destination)) & ntohl(row.mask)) == 0)
                found.push_back(RouteOf(row));
        }
    }
    for (const Route &route : tables.otherRoutes) {
        if (route.table == table && route.family() == address.family && route.tos == 0 &&
            route.destination.contains(address))
            found.push_back(route);
    }
    std::stable_sort(found.begin(), found.end(), [](const Route &a, const Route &b) {
        return a.destination.length != b.destination.length ? a.destination.length > b.destination.length
                                                             : a.metric < b.metric;
    });
    return found;
}

// A next hop the kernel passes over: dead, or down with its link.
bool Usable(const Route &route)
{
    constexpr std::uint8_t Dead = 1, LinkDown = 16;
    return std::any_of(route.hops.begin(), route.hops.end(),
                       [&](const NextHop &hop) { return !((hop.flags | route.flags) & (Dead | LinkDown)); });
}

} // namespace

std::optional<std::size_t> RuleFor(const RouteQuery &query, const std::vector<Rule> &rules, const Route &answer)
{
    std::size_t at = 0;
    while (at < rules.size()) {
        const Rule &rule = rules[at];
        if (!Takes(rule, query)) {
            ++at;
            continue;
        }
        if (rule.action == RuleAction::Goto) {
            // To the first rule of the target priority; an unresolved goto is passed over.
            std::size_t target = at + 1;
            while (target < rules.size() && rules[target].priority != rule.gotoPriority)
                ++target;
            at = target < rules.size() ? target : at + 1;
            continue;
        }
        if (Refuses(rule.action)) {
            // The kernel stops here whatever the type.
            if (static_cast<std::uint8_t>(rule.action) == static_cast<std::uint8_t>(answer.type))
                return at;
            return std::nullopt;
        }
        const bool suppressed = rule.suppressPrefixLength >= 0 &&
                                answer.destination.length <= rule.suppressPrefixLength;
        if (rule.action == RuleAction::Lookup && answer.table != 0 && rule.table == answer.table && !suppressed)
            return at;
        ++at;
    }
    return std::nullopt;
}

std::optional<Route> RefusingRoute(const RouteQuery &query, const std::vector<Rule> &rules, int error,
                                   const Snapshot &tables)
{
    std::size_t at = 0;
    while (at < rules.size()) {
        const Rule &rule = rules[at];
        if (!Takes(rule, query)) {
            ++at;
            continue;
        }
        if (rule.action == RuleAction::Goto) {
            std::size_t target = at + 1;
            while (target < rules.size() && rules[target].priority != rule.gotoPriority)
                ++target;
            at = target < rules.size() ? target : at + 1;
            continue;
        }
        if (Refuses(rule.action))
            return std::nullopt;
        if (rule.action != RuleAction::Lookup) {
            ++at;
            continue;
        }
        for (const Route &route : Holding(tables, rule.table, query.destination)) {
            if (route.type == RouteType::Unicast && !Usable(route))
                continue;
            if (route.type == RouteType::Throw)
                break;
            if (ErrorOfRoute(route.type) == error && error != 0)
                return route;
            // The kernel would have taken this one, or a suppressing rule
            // passes it on: not a refusal these tables explain.
            return std::nullopt;
        }
        ++at;
    }
    return std::nullopt;
}

RouteAnswer LookUpRoute(const RouteQuery &query, const std::vector<Rule> &rules, const Snapshot *tables)
{
    const Family family = query.destination.family;
    if (family == Family::None || (!query.source.none() && query.source.family != family))
        return Failed(EINVAL);
    std::uint32_t inputIndex = 0;
    if (!query.inputInterface.empty()) {
        inputIndex = if_nametoindex(query.inputInterface.c_str());
        if (inputIndex == 0)
            return Failed(ENODEV);
    }
    netlink::Socket socket;
    if (const int error = socket.open())
        return Failed(error);
    RouteAnswer answer;
    if (netlink::Status status = AskRoute(socket, query, inputIndex, 0, answer.resolved); !status) {
        RouteAnswer refused = Refused(status.error, query, rules);
        if (refused.rule || ErrorOfRoute(refused.resolved.type) != status.error)
            return refused;
        Route matched;
        if (AskRoute(socket, query, inputIndex, RTM_F_FIB_MATCH, matched))
            refused.refusing = std::move(matched);
        else if (tables)
            refused.refusing = RefusingRoute(query, rules, status.error, *tables);
        if (refused.refusing) {
            refused.resolved.table = refused.refusing->table;
            refused.rule = RuleFor(query, rules, *refused.refusing);
        }
        return refused;
    }
    if (netlink::Status status = AskRoute(socket, query, inputIndex, RTM_F_FIB_MATCH, answer.matched); !status)
        return Refused(status.error, query, rules);
    answer.rule = RuleFor(query, rules, answer.matched);
    return answer;
}

} // namespace net
