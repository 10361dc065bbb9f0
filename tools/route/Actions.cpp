#include "Actions.h"

#include "Apply.h"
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
ActionResult Refuse(const Outcome &outcome, const std::string &prefix, bool nothingChanged = true)
{
    if (nothingChanged && IsDenial(outcome.error))
        return {ActionResult::Denied, prefix + outcome.text};
    return Fail(prefix + outcome.text);
}

std::string InterfaceName(std::uint32_t index)
{
    char name[IF_NAMESIZE] = {};
    return index && if_indextoname(index, name) ? std::string(name) : std::string();
}

Route KernelRoute(std::uint32_t destination, std::uint32_t mask, std::uint32_t gateway, std::uint32_t metric,
                  std::uint32_t ifIndex)
{
    Route route;
    route.destination = destination;
    route.prefixLength = PrefixLength(mask).value_or(32);
    route.gateway = gateway;
    route.priority = metric;
    route.ifIndex = ifIndex;
    return route;
}

ActionResult Add(const Command &command, const Store &store)
{
    const std::string prefix = "The route addition failed: ";
    RouteSocket socket;
    if (Outcome opened = socket.open(); !opened)
        return Refuse(opened, prefix);
    const Route route = KernelRoute(command.destination, *command.mask, *command.gateway, command.metric,
                                    command.ifIndex);
    if (Outcome added = socket.add(route); !added)
        return Refuse(added, prefix);
    if (!command.persistent)
        return {};
    const StoredRoute stored{command.destination, *command.mask, *command.gateway, command.metric,
                             InterfaceName(command.ifIndex)};
    const Outcome kept = store.update([&](std::vector<std::string> &lines) {
        for (const std::string &line : lines) {
            if (ParseStoreLine(line) == stored)
                return false;
        }
        lines.push_back(StoreLine(stored));
        return true;
    });
    if (kept)
        return {};
    // All or nothing: a persistent route that cannot be stored is taken back.
    socket.remove(route);
    return Refuse(kept, prefix + "Cannot write " + store.path() + ": ");
}

bool Matches(const Command &command, std::uint32_t destination, int prefixLength, std::uint32_t gateway)
{
    return destination == command.destination &&
           (!command.mask || PrefixLength(*command.mask) == prefixLength) &&
           (!command.gateway || *command.gateway == gateway);
}

ActionResult Delete(const Command &command, const Store &store)
{
    const std::string prefix = "The route deletion failed: ";
    RouteSocket socket;
    std::vector<Route> routes;
    if (Outcome opened = socket.open(); !opened)
        return Refuse(opened, prefix);
    if (Outcome listed = socket.list(routes); !listed)
        return Refuse(listed, prefix);
    int removed = 0;
    for (const Route &route : routes) {
        if (!Matches(command, route.destination, route.prefixLength, route.gateway))
            continue;
        const Outcome outcome = socket.remove(route);
        // Gone meanwhile: what was asked for holds.
        if (!outcome && outcome.error != ESRCH)
            return Refuse(outcome, prefix, removed == 0);
        ++removed;
    }
    const auto storedMatch = [&](const std::string &line) {
        const auto stored = ParseStoreLine(line);
        return stored && Matches(command, stored->destination, *PrefixLength(stored->mask), stored->gateway);
    };
    // The store is only locked and rewritten when it holds such a route.
    std::vector<std::string> lines;
    Outcome kept = store.read(lines);
    std::size_t unstored = 0;
    if (kept && std::ranges::any_of(lines, storedMatch)) {
        kept = store.update([&](std::vector<std::string> &current) {
            unstored = std::erase_if(current, storedMatch);
            return unstored > 0;
        });
    }
    if (!kept)
        return Refuse(kept, prefix + "Cannot write " + store.path() + ": ", removed == 0);
    if (removed == 0 && unstored == 0)
        return Fail(prefix + "No such route.");
    return {};
}

ActionResult Apply(const Store &store)
{
    RouteSocket socket;
    if (Outcome opened = socket.open(); !opened)
        return Refuse(opened, "The stored routes could not be restored: ");
    std::vector<StoredAttempt> attempts;
    if (Outcome applied = ApplyStore(store, socket, attempts); !applied)
        return Fail(applied.text);
    const bool changed = std::ranges::any_of(attempts, [](const StoredAttempt &a) { return a.state == a.Added; });
    const auto failed = [](const StoredAttempt &a) { return a.state == a.Failed; };
    // Refused for lack of rights with nothing added: the caller may elevate.
    for (const StoredAttempt &attempt : attempts | std::views::filter(failed)) {
        if (!changed && IsDenial(attempt.outcome.error))
            return {ActionResult::Denied, "The stored routes could not be restored: " + attempt.outcome.text};
    }
    ActionResult result;
    for (const StoredAttempt &attempt : attempts | std::views::filter(failed))
        result = Fail("The stored route " + attempt.line + " could not be restored: " + attempt.outcome.text);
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
    std::vector<Route> routes;
    Outcome listed = socket.open();
    if (listed)
        listed = socket.list(routes);
    if (!listed)
        return Fail("The routes could not be listed: " + listed.text);
    std::printf("%s\nActive Routes:\n%s%s%s%s%s\n", rule.c_str(), Column("Network Destination", 19).c_str(),
                Column("Netmask", 17).c_str(), Column("Gateway", 17).c_str(), Column("Interface", 16).c_str(),
                Column("Metric", 7).c_str());
    for (const Route &route : routes) {
        std::printf("%s%s%s%s%s\n", Column(AddressText(route.destination), 19).c_str(),
                    Column(AddressText(MaskOfLength(route.prefixLength)), 17).c_str(),
                    Column(route.gateway ? AddressText(route.gateway) : "On-link", 17).c_str(),
                    Column(InterfaceName(route.ifIndex), 16).c_str(), Column(std::to_string(route.priority), 7).c_str());
    }
    std::vector<std::string> lines;
    if (Outcome read = store.read(lines); !read)
        return Fail("Cannot read " + store.path() + ": " + read.text);
    std::printf("%s\nPersistent Routes:\n", rule.c_str());
    if (lines.empty())
        std::printf("  None\n");
    else
        std::printf("%s%s%s%s%s\n", Column("Network Address", 19).c_str(), Column("Netmask", 17).c_str(),
                    Column("Gateway Address", 17).c_str(), Column("Metric", 7).c_str(), Column("Interface", 16).c_str());
    for (const std::string &line : lines) {
        const auto stored = ParseStoreLine(line);
        if (!stored) {
            std::printf("  (kept as written) %s\n", line.c_str());
            continue;
        }
        std::printf("%s%s%s%s%s\n", Column(AddressText(stored->destination), 19).c_str(),
                    Column(AddressText(stored->mask), 17).c_str(), Column(AddressText(stored->gateway), 17).c_str(),
                    Column(std::to_string(stored->metric), 7).c_str(), Column(stored->ifName, 16).c_str());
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
