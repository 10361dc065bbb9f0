// DELETE: every route in the table and every stored line, in either store
// file, that has each field the command gives. A second file the trust
// checks refuse is left as it is, and said so.
#include "ActionParts.h"
#include "RouteMatch.h"
#include "StoreFiles.h"

#include "platform/RouteToolText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>

namespace routetool {

ActionResult Delete(const Command &command, const Store &store, RouteRequests &kernel)
{
    const char *prefix = routetext::DeletionFailed;
    const RouteFilter filter = FilterOf(command, InterfaceOf(command));
    std::vector<net::Route> routes;
    if (Outcome listed = kernel.list(command.destination.family, filter.table, routes); !listed)
        return Refuse(listed, prefix);
    std::erase_if(routes, [&](const net::Route &route) { return !Matches(filter, route); });
    const auto storedMatch = [&](StoreFile file) {
        return [&filter, file](const std::string &line) {
            const auto stored = StoredRouteOf(file, line);
            return stored && Matches(filter, *stored);
        };
    };
    // The store is locked only when it holds such a route, or a change a
    // killed command left has to be settled first.
    StoreFiles files(store);
    std::array<std::vector<std::string>, 2> lines;
    if (Outcome read = files.read(lines); !read)
        return Refuse(read, prefix);
    if (const Outcome *refused = files.refused(StoreFile::First))
        return Refuse(*refused, prefix);
    const bool stored = std::ranges::any_of(lines[0], storedMatch(StoreFile::First)) ||
                        std::ranges::any_of(lines[1], storedMatch(StoreFile::Second));
    PendingChange change;
    if (stored || store.hasBeside(PendingSuffix)) {
        if (Outcome ready = files.lock(kernel); !ready)
            return Refuse(ready, prefix);
        // Settling may have changed the table.
        if (Outcome listed = kernel.list(command.destination.family, filter.table, routes); !listed)
            return Refuse(listed, prefix);
        std::erase_if(routes, [&](const net::Route &route) { return !Matches(filter, route); });
        for (const StoreFile file : BothFiles) {
            std::ranges::copy_if(files.lines(file), std::back_inserter(change.unstores[IndexOf(file)]),
                                 storedMatch(file));
        }
    }
    const std::size_t unstored = change.unstores[0].size() + change.unstores[1].size();
    if (routes.empty() && unstored == 0)
        return Fail(routetext::Fill(prefix, {routetext::NoSuchRoute}));
    std::ranges::transform(routes, std::back_inserter(change.takes), RecordedRoute);
    // The table changes first and the store after, under a record of the
    // change: a run killed in between is finished by the next one, so a
    // deleted route's line never stays to be added back.
    if (Outcome recorded = files.begin(change); !recorded)
        return Refuse(recorded, prefix);
    std::vector<net::Route> removed;
    for (const net::Route &route : routes) {
        const Outcome outcome = kernel.remove(RouteOf(route));
        if (outcome)
            removed.push_back(route);
        // Gone meanwhile: what was asked for holds.
        if (outcome || outcome.error == ESRCH)
            continue;
        // Undo what was done, so that the table and the store still agree.
        bool undone = true;
        for (const net::Route &back : removed)
            undone = kernel.add(RemadeRoute(back)) && undone;
        files.end();
        if (!undone)
            return Fail(routetext::Fill(routetext::DeletionNotUndone, {outcome.text}));
        return Refuse(outcome, prefix);
    }
    files.edit(change);
    if (Outcome kept = files.write(); !kept) {
        bool undone = true;
        for (const net::Route &back : removed)
            undone = kernel.add(RemadeRoute(back)) && undone;
        files.end();
        if (!undone)
            return Fail(routetext::Fill(routetext::DeletionNotUndone, {kept.text}));
        return Refuse(kept, prefix);
    }
    files.end();
    files.sayRefused();
    // The window reads which routes went, to say so when there were several.
    for (const net::Route &route : removed)
        std::printf("deleted %s\n", FullRouteText(route).c_str());
    std::fflush(stdout);
    return {};
}

} // namespace routetool
