// CHANGE: the route to PREFIX in TABLE becomes the one the command gives. In
// place when the kernel can replace it; otherwise the new route is added
// before the old one goes, so the destination is never without a route. The
// store follows in the same locked step, once the kernel has made the change,
// under a record of it (PendingChange.h).
#include "ActionParts.h"
#include "Apply.h"
#include "RouteMatch.h"
#include "StoreFiles.h"

#include "platform/RouteToolText.h"

#include <algorithm>
#include <cstdio>
#include <optional>

namespace routetool {

namespace {

// Whether the kernel takes `asked` as the replacement of `route`: the same
// table, prefix and metric, and for IPv4 tos 0.
bool SameIdentity(const net::Route &route, const net::Route &asked)
{
    return route.destination == asked.destination && route.table == asked.table && route.metric == asked.metric &&
           (route.family() == net::Family::V6 || route.tos == 0);
}

// The route a replace takes the place of: the first with the identity. IPv6
// first looks for one that, like the new route, has a gateway or has none.
const net::Route *Replaced(const std::vector<net::Route> &routes, const net::Route &asked)
{
    const auto same = [&](const net::Route &route) { return SameIdentity(route, asked); };
    const auto first = std::ranges::find_if(routes, same);
    if (first == routes.end())
        return nullptr;
    if (asked.family() == net::Family::V6) {
        const auto alike = std::ranges::find_if(routes, [&](const net::Route &route) {
            return same(route) && route.gateway().unspecified() == asked.gateway().unspecified();
        });
        if (alike != routes.end())
            return &*alike;
    }
    return &*first;
}

std::string Listed(const std::vector<net::Route> &routes)
{
    std::string text;
    for (const net::Route &route : routes)
        text += (text.empty() ? "" : "; ") + FullRouteText(route);
    return text;
}

// The store's part of the change: the stored lines of `old`, in either file,
// give way to the line of the new route, in the place of the first of them
// when it goes to the same file, else at the end of its own. A route that was
// not stored is stored for -p.
void PlanStore(StoreFiles &files, const net::Route &old, const IpStoredRoute &stored, bool persistent,
               PendingChange &change)
{
    const RouteFilter filter = FilterOf(old);
    const StoreFile target = FileOf(stored);
    bool wasStored = false;
    bool held = false;
    for (const StoreFile file : BothFiles) {
        for (const std::string &line : files.lines(file)) {
            const auto route = StoredRouteOf(file, line);
            if (route && Matches(filter, *route)) {
                change.unstores[IndexOf(file)].push_back(line);
                wasStored = true;
            } else if (route && file == target && *route == stored) {
                held = true;
            }
        }
    }
    if ((wasStored || persistent) && !held)
        change.stores = std::pair(target, StoredLine(stored));
}

} // namespace

ActionResult Change(const Command &command, const Store &store, RouteRequests &kernel)
{
    const char *prefix = routetext::ChangeFailed;
    const NamedInterface interface = InterfaceOf(command);
    if (interface.given && interface.index == 0 && !command.ifName.empty())
        return Fail(routetext::Fill(prefix, {routetext::Fill(routetext::NoInterface, {Printable(command.ifName)})}));
    const net::Route asked = AskedRoute(command, interface.index);
    // Both files stay locked from before the table is read until the store
    // agrees with it again.
    StoreFiles files(store);
    if (Outcome ready = files.lock(kernel); !ready)
        return Refuse(ready, prefix);
    std::vector<net::Route> routes;
    if (Outcome listed = kernel.list(asked.family(), asked.table, routes); !listed)
        return Refuse(listed, prefix);
    std::erase_if(routes, [&](const net::Route &route) { return route.destination != asked.destination; });
    if (routes.empty())
        return Fail(routetext::Fill(prefix, {routetext::NoSuchRoute}));
    const net::Route *replaced = Replaced(routes, asked);
    if (!replaced && routes.size() > 1)
        return Fail(routetext::Fill(prefix, {routetext::Fill(routetext::SeveralRoutes,
                                                             {DestinationText(asked.destination),
                                                              std::to_string(asked.metric), Listed(routes)})}));
    const net::Route old = replaced ? *replaced : routes.front();
    PendingChange change;
    change.takes.push_back(RecordedRoute(old));
    change.puts = StoredOf(asked, interface.name);
    PlanStore(files, old, *change.puts, command.persistent, change);
    if (change.stores) {
        if (const Outcome *refused = files.refused(change.stores->first))
            return Refuse(*refused, prefix);
    }
    // Recorded before the kernel is asked, so that a run killed from here on
    // is finished or dropped by the next one.
    if (Outcome recorded = files.begin(change); !recorded)
        return Refuse(recorded, prefix);
    if (replaced) {
        if (Outcome done = kernel.replace(asked); !done) {
            files.end();
            return Refuse(done, prefix);
        }
    } else {
        if (Outcome added = kernel.add(asked); !added) {
            files.end();
            return Refuse(added, prefix);
        }
        if (Outcome removed = kernel.remove(RouteOf(old)); !removed) {
            // The old route stands: the new one goes again.
            const bool undone = bool(kernel.remove(asked));
            files.end();
            if (!undone)
                return Fail(routetext::Fill(routetext::ChangeNotUndone, {removed.text}));
            return Refuse(removed, prefix, false);
        }
    }
    files.edit(change);
    if (Outcome kept = files.write(); !kept) {
        // All or nothing: the old route comes back.
        const bool undone = replaced ? bool(kernel.replace(RemadeRoute(old)))
                                     : kernel.add(RemadeRoute(old)) && kernel.remove(asked);
        files.end();
        if (!undone)
            return Fail(routetext::Fill(routetext::ChangeNotUndone, {kept.text}));
        return Refuse(kept, prefix, false);
    }
    files.end();
    files.sayRefused();
    std::printf("changed %s to %s\n", FullRouteText(old).c_str(), FullRouteText(asked).c_str());
    std::fflush(stdout);
    return {};
}

} // namespace routetool
