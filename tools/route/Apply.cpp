#include "Apply.h"

#include "Parse.h"
#include "RouteToolText.h"

#include <linux/rtnetlink.h>
#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace routetool {

namespace {

Route KernelRoute(const StoredRoute &stored, std::uint32_t ifIndex)
{
    Route route;
    route.destination = stored.destination;
    route.prefixLength = PrefixLength(stored.mask).value_or(32);
    route.gateway = stored.gateway;
    route.priority = stored.metric;
    route.ifIndex = ifIndex;
    route.type = RTN_UNICAST;
    return route;
}

// A listed route is the stored one when it has its key and nexthop; a stored
// line without an interface is satisfied on any.
bool Satisfies(const Route &listed, const Route &wanted)
{
    return listed.type == RTN_UNICAST && listed.tos == 0 && listed.destination == wanted.destination &&
           listed.prefixLength == wanted.prefixLength && listed.gateway == wanted.gateway &&
           listed.priority == wanted.priority && (wanted.ifIndex == 0 || listed.ifIndex == wanted.ifIndex);
}

// One round over the routes not yet settled; true when it added one.
bool AddMissing(RouteSocket &socket, std::vector<Route> &table, std::vector<StoredAttempt> &attempts)
{
    bool added = false;
    for (StoredAttempt &attempt : attempts) {
        if (attempt.state != StoredAttempt::Failed)
            continue;
        std::uint32_t ifIndex = 0;
        const std::string &ifName = attempt.route.ifName;
        if (!ifName.empty() && (ifIndex = if_nametoindex(ifName.c_str())) == 0) {
            attempt.outcome = {ENODEV, routetext::Fill(routetext::NoInterface, {Printable(ifName)})};
            continue;
        }
        const Route route = KernelRoute(attempt.route, ifIndex);
        if (std::ranges::any_of(table, [&](const Route &listed) { return Satisfies(listed, route); })) {
            attempt.state = StoredAttempt::Present;
            continue;
        }
        attempt.outcome = socket.add(route);
        if (attempt.outcome.error == EEXIST) {
            attempt.state = StoredAttempt::Present;
        } else if (attempt.outcome) {
            attempt.state = StoredAttempt::Added;
            table.push_back(route);  // a repeated line finds it present
            added = true;
        }
    }
    return added;
}

} // namespace

Outcome ApplyStore(const Store &store, RouteSocket &socket, ApplyPass &pass)
{
    pass = {};
    Descriptor lock;
    std::vector<std::string> lines;
    if (Outcome read = store.readShared(lines, lock); !read)
        return read;
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (routestore::IsStoreNote(lines[at]))
            continue;
        if (auto route = ParseStoreLine(lines[at]))
            pass.attempts.push_back({std::move(lines[at]), std::move(*route), StoredAttempt::Failed, {}});
        else
            pass.unread.push_back(routetext::Fill(routetext::StoredLineUnread,
                                                  {std::to_string(at + 1), store.path(), Printable(lines[at])}));
    }
    if (pass.attempts.empty())
        return {};
    std::vector<Route> table;
    if (Outcome listed = socket.list(table); !listed)
        return listed;
    while (AddMissing(socket, table, pass.attempts)) {
    }
    return {};
}

std::string RouteText(const StoredRoute &route)
{
    const int length = PrefixLength(route.mask).value_or(32);
    std::string text = AddressText(route.destination);
    if (length != 32)
        text += "/" + std::to_string(length);
    if (route.gateway)
        text += " via " + AddressText(route.gateway);
    if (!route.ifName.empty())
        text += " dev " + Printable(route.ifName);
    if (route.metric)
        text += " metric " + std::to_string(route.metric);
    return text;
}

std::string Printable(std::string_view text)
{
    std::string printable;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < ' ' || byte == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            printable += escaped;
        } else {
            printable += c;
        }
    }
    return printable;
}

} // namespace routetool
