// ADD: the route into the kernel's table, and with -p into the store file
// that can say it.
#include "ActionParts.h"
#include "Apply.h"
#include "StoreFiles.h"

#include "platform/RouteToolText.h"

#include <algorithm>
#include <cerrno>

namespace routetool {

namespace {

// Whether the table holds this route just as the ADD asks for it.
bool IsActive(RouteRequests &kernel, const net::Route &asked)
{
    std::vector<net::Route> routes;
    if (!kernel.list(asked.family(), asked.table, routes))
        return false;
    return std::ranges::any_of(routes, [&](const net::Route &route) {
        return route.destination == asked.destination && route.gateway() == asked.gateway() &&
               route.metric == asked.metric && route.tos == 0 && route.type == asked.type &&
               (asked.ifIndex() == 0 || route.ifIndex() == asked.ifIndex());
    });
}

bool Holds(const std::vector<std::string> &lines, StoreFile file, const IpStoredRoute &stored)
{
    return std::ranges::any_of(lines, [&](const std::string &line) { return StoredRouteOf(file, line) == stored; });
}

} // namespace

ActionResult Add(const Command &command, const Store &store, RouteRequests &kernel)
{
    const char *prefix = routetext::AdditionFailed;
    const NamedInterface interface = InterfaceOf(command);
    if (interface.given && interface.index == 0 && !command.ifName.empty())
        return Fail(routetext::Fill(prefix, {routetext::Fill(routetext::NoInterface, {Printable(command.ifName)})}));
    const net::Route route = AskedRoute(command, interface.index);
    if (!command.persistent) {
        if (Outcome added = kernel.add(route); !added)
            return Refuse(added, prefix);
        return {};
    }
    // The store is checked and locked before the table changes, and stays
    // locked until the two agree. One file changes, in one step: killed
    // before it, the route stays active and unstored, as after a plain ADD,
    // and ADD -p again stores it.
    const IpStoredRoute stored = StoredOf(route, interface.name);
    const StoreFile file = FileOf(stored);
    StoreFiles files(store);
    if (Outcome ready = files.lock(kernel, file == StoreFile::First, file == StoreFile::Second); !ready)
        return Refuse(ready, prefix);
    if (const Outcome *refused = files.refused(file))
        return Refuse(*refused, prefix);
    const Outcome added = kernel.add(route);
    // Active just as asked (added without -p, or by a tool killed before it
    // stored it): making it persistent is storing it.
    const bool wasActive = !added && added.error == EEXIST && IsActive(kernel, route);
    if (!added && !wasActive)
        return Refuse(added, prefix);
    std::vector<std::string> &lines = files.lines(file);
    if (Holds(lines, file, stored))
        return {};
    lines.push_back(StoredLine(stored));
    const Outcome kept = files.write();
    if (kept)
        return {};
    // All or nothing: a persistent route that cannot be stored is taken back.
    if (!wasActive)
        kernel.remove(route);
    return Refuse(kept, prefix);
}

} // namespace routetool
