#include "Actions.h"

#include "Apply.h"
#include "ApplySettle.h"
#include "platform/RouteToolText.h"
#include "Netlink.h"

#include <net/if.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ranges>

namespace routetool {

namespace {

bool IsDenial(int error)
{
    return error == EPERM || error == EACCES;
}

ActionResult Fail(std::string line)
{
    std::fprintf(stderr, "%s\n", line.c_str());
    return {ActionResult::Failed, std::move(line)};
}

// A refusal for lack of rights while nothing has changed yet is left to the caller.
ActionResult Refuse(const Outcome &outcome, const char *failed, bool nothingChanged = true)
{
    std::string line = routetext::Fill(failed, {outcome.text});
    if (nothingChanged && IsDenial(outcome.error))
        return {ActionResult::Denied, std::move(line)};
    return Fail(std::move(line));
}

std::string InterfaceName(std::uint32_t index)
{
    char name[IF_NAMESIZE] = {};
    return index && if_indextoname(index, name) ? std::string(name) : std::string();
}

// The destination a command names; without a MASK, the host.
net::Prefix DestinationOf(const Command &command)
{
    return {command.destination, command.prefixLength.value_or(32)};
}

// The route an ADD asks for.
net::Route AddedRoute(const Command &command)
{
    return StaticRoute(DestinationOf(command), *command.gateway, command.metric.value_or(0), command.ifIndex);
}

// Whether the table holds this route just as the ADD asks for it.
bool IsActive(RouteSocket &socket, const net::Route &asked)
{
    std::vector<net::Route> routes;
    if (!socket.list(routes))
        return false;
    return std::ranges::any_of(routes, [&](const net::Route &route) {
        return route.destination == asked.destination && route.gateway() == asked.gateway() &&
               route.metric == asked.metric && route.tos == 0 && route.type == net::RouteType::Unicast &&
               (asked.ifIndex() == 0 || route.ifIndex() == asked.ifIndex());
    });
}

bool Holds(const std::vector<std::string> &lines, const StoredRoute &stored)
{
    return std::ranges::any_of(lines, [&](const std::string &line) { return ParseStoreLine(line) == stored; });
}

ActionResult Add(const Command &command, const Store &store)
{
    const char *prefix = routetext::AdditionFailed;
    RouteSocket socket;
    if (Outcome opened = socket.open(); !opened)
        return Refuse(opened, prefix);
    const net::Route route = AddedRoute(command);
    if (!command.persistent) {
        if (Outcome added = socket.add(route); !added)
            return Refuse(added, prefix);
        return {};
    }
    // The store is checked and locked before the table changes, and stays
    // locked until the two agree.
    LockedStore locked;
    std::vector<std::string> lines;
    Outcome ready = store.lock(locked);
    if (ready)
        ready = locked.read(lines);
    if (!ready)
        return Refuse(ready, prefix);
    const Outcome added = socket.add(route);
    // Active just as asked (added without -p, or by a tool killed before it
    // stored it): making it persistent is storing it.
    const bool wasActive = !added && added.error == EEXIST && IsActive(socket, route);
    if (!added && !wasActive)
        return Refuse(added, prefix);
    const StoredRoute stored{DestinationOf(command), *command.gateway, command.metric.value_or(0),
                             InterfaceName(command.ifIndex)};
    if (Holds(lines, stored))
        return {};
    lines.push_back(StoreLine(stored));
    const Outcome kept = locked.write(lines);
    if (kept)
        return {};
    // All or nothing: a persistent route that cannot be stored is taken back.
    if (!wasActive)
        socket.remove(route);
    return Refuse(kept, prefix);
}

// Whether a route has every field the command gives; a field not given matches any.
// A gateway of 0.0.0.0 is on-link, a route without one.
bool Matches(const Command &command, const net::Route &route)
{
    const net::Address gateway = route.gateway().none() ? net::Address::FromV4(0) : route.gateway();
    return route.destination.address == command.destination &&
           (!command.prefixLength || *command.prefixLength == route.destination.length) &&
           (!command.gateway || *command.gateway == gateway) && (!command.metric || *command.metric == route.metric);
}

// The interface a DELETE names, as the kernel knows it (index) and as a stored
// line names it (name); either may be missing when the interface is absent.
struct NamedInterface {
    bool given = false;
    std::uint32_t index = 0;
    std::string name;
};

NamedInterface InterfaceOf(const Command &command)
{
    if (command.ifIndex)
        return {true, command.ifIndex, InterfaceName(command.ifIndex)};
    if (!command.ifName.empty())
        return {true, if_nametoindex(command.ifName.c_str()), command.ifName};
    return {};
}

bool KernelMatch(const Command &command, const NamedInterface &interface, const net::Route &route)
{
    return Matches(command, route) && (!interface.given || (interface.index != 0 && route.ifIndex() == interface.index));
}

// A stored line without an interface is the route on any interface.
bool StoredMatch(const Command &command, const NamedInterface &interface, const std::string &line)
{
    const auto stored = ParseStoreLine(line);
    return stored && Matches(command, KernelRoute(*stored, 0)) &&
           (!interface.given || stored->ifName.empty() || stored->ifName == interface.name);
}

// "10.80.0.0/16 via 192.168.77.1 dev v0 metric 20", as the watcher logs routes.
std::string KernelRouteText(const net::Route &route)
{
    return RouteText(route, InterfaceName(route.ifIndex()));
}

ActionResult Delete(const Command &command, const Store &store)
{
    const char *prefix = routetext::DeletionFailed;
    RouteSocket socket;
    std::vector<net::Route> routes;
    if (Outcome opened = socket.open(); !opened)
        return Refuse(opened, prefix);
    if (Outcome listed = socket.list(routes); !listed)
        return Refuse(listed, prefix);
    const NamedInterface interface = InterfaceOf(command);
    std::erase_if(routes, [&](const net::Route &route) { return !KernelMatch(command, interface, route); });
    const auto storedMatch = [&](const std::string &line) { return StoredMatch(command, interface, line); };
    // The store changes first and the table after, so a store that cannot be
    // written leaves both as they were. It is only locked and rewritten when
    // it holds such a route.
    std::vector<std::string> lines;
    if (Outcome read = store.read(lines); !read)
        return Refuse(read, prefix);
    LockedStore locked;
    std::vector<std::string> before;
    std::size_t unstored = 0;
    if (std::ranges::any_of(lines, storedMatch)) {
        Outcome kept = store.lock(locked);
        if (kept)
            kept = locked.read(before);
        lines = before;
        if (kept && (unstored = std::erase_if(lines, storedMatch)) > 0)
            kept = locked.write(lines);
        if (!kept)
            return Refuse(kept, prefix);
    }
    std::vector<net::Route> removed;
    for (const net::Route &route : routes) {
        const Outcome outcome = socket.remove(route);
        if (outcome)
            removed.push_back(route);
        // Gone meanwhile: what was asked for holds.
        if (outcome || outcome.error == ESRCH)
            continue;
        // Undo what was done, so that the table and the store still agree.
        bool undone = !unstored || locked.write(before);
        for (const net::Route &back : removed)
            undone = socket.add(back) && undone;
        if (!undone)
            return Fail(routetext::Fill(routetext::DeletionNotUndone, {outcome.text}));
        return Refuse(outcome, prefix);
    }
    if (routes.empty() && unstored == 0)
        return Fail(routetext::Fill(prefix, {routetext::NoSuchRoute}));
    // The window reads which routes went, to say so when there were several.
    for (const net::Route &route : removed)
        std::printf("deleted %s\n", KernelRouteText(route).c_str());
    std::fflush(stdout);
    return {};
}

ActionResult Apply(const Store &store)
{
    const char *prefix = routetext::RestoreFailed;
    ApplyPass pass;
    if (Outcome applied = ApplyStore(store, pass); !applied)
        return Refuse(applied, prefix);
    const auto failed = [](const StoredAttempt &a) { return a.state == StoredAttempt::Failed; };
    const bool changed =
        std::ranges::any_of(pass.attempts, [](const StoredAttempt &a) { return a.state == StoredAttempt::Added; });
    // Left to the caller, to run again with rights, while nothing has changed.
    for (const StoredAttempt &attempt : pass.attempts | std::views::filter(failed)) {
        if (!changed && IsDenial(attempt.outcome.error))
            return Refuse(attempt.outcome, prefix);
    }
    ActionResult result;
    for (const std::string &line : pass.unread)
        result = Fail(line);
    for (const StoredAttempt &attempt : pass.attempts | std::views::filter(failed))
        result = Fail(routetext::Fill(routetext::StoredRouteNotRestored,
                                      {Printable(StoreLine(attempt.route)), attempt.outcome.text}));
    return result;
}

std::string Column(std::string text, std::size_t width)
{
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

ActionResult Print(const Store &store)
{
    const std::string rule(75, '=');
    RouteSocket socket;
    std::vector<net::Route> routes;
    unsigned unreadable = 0;
    Outcome listed = socket.open();
    if (listed)
        listed = socket.list(routes, &unreadable);
    if (!listed)
        return Fail(routetext::Fill(routetext::ListFailed, {listed.text}));
    std::printf("%s\nActive Routes:\n%s%s%s%s%s\n", rule.c_str(), Column("Network Destination", 19).c_str(),
                Column("Netmask", 17).c_str(), Column("Gateway", 17).c_str(), Column("Interface", 16).c_str(),
                Column("Metric", 7).c_str());
    for (const net::Route &route : routes) {
        std::printf("%s%s%s%s%s\n", Column(net::AddressText(route.destination.address), 19).c_str(),
                    Column(routestore::MaskText(route.destination.length), 17).c_str(),
                    Column(route.gateway().none() ? "On-link" : net::AddressText(route.gateway()), 17).c_str(),
                    Column(InterfaceName(route.ifIndex()), 16).c_str(), Column(std::to_string(route.metric), 7).c_str());
    }
    if (unreadable)
        std::printf("  (%u routes the kernel sent could not be read)\n", unreadable);
    std::vector<std::string> lines;
    if (Outcome read = store.read(lines); !read)
        return Fail(routetext::Fill(routetext::StoredListFailed, {read.text}));
    std::erase_if(lines, [](const std::string &line) { return routestore::IsStoreNote(line); });
    std::printf("%s\nPersistent Routes:\n", rule.c_str());
    if (lines.empty())
        std::printf("  None\n");
    else
        std::printf("%s%s%s%s%s\n", Column("Network Address", 19).c_str(), Column("Netmask", 17).c_str(),
                    Column("Gateway Address", 17).c_str(), Column("Metric", 7).c_str(), Column("Interface", 16).c_str());
    for (const std::string &line : lines) {
        const auto stored = ParseStoreLine(line);
        if (!stored) {
            std::printf("  (kept as written) %s\n", Printable(line).c_str());
            continue;
        }
        std::printf("%s%s%s%s%s\n", Column(net::AddressText(stored->destination.address), 19).c_str(),
                    Column(routestore::MaskText(stored->destination.length), 17).c_str(),
                    Column(net::AddressText(stored->gateway), 17).c_str(),
                    Column(std::to_string(stored->metric), 7).c_str(),
                    Column(Printable(stored->ifName), 16).c_str());
    }
    std::printf("%s\n", rule.c_str());
    return {};
}

} // namespace

ActionResult Run(const Command &command, const Store &store)
{
    switch (command.verb) {
    case Verb::Add:
        return Add(command, store);
    case Verb::Delete:
        return Delete(command, store);
    case Verb::Apply:
        return Apply(store);
    case Verb::Print:
        return Print(store);
    }
    return {};
}

} // namespace routetool
