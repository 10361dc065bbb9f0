// DELETE: every route in the table and every stored line, in either store
// file, that has each field the command gives.
#include "ActionParts.h"
#include "RouteMatch.h"
#include "StoreFiles.h"

#include "platform/RouteToolText.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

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
    // The store changes first and the table after, so a store that cannot be
    // written leaves both as they were. A file is only locked and rewritten
    // when it holds such a route.
    StoreFiles files(store);
    std::array<std::vector<std::string>, 2> lines;
    if (Outcome read = files.read(lines); !read)
        return Refuse(read, prefix);
    std::size_t unstored = 0;
    Outcome kept = files.lock(std::ranges::any_of(lines[0], storedMatch(StoreFile::First)),
                              std::ranges::any_of(lines[1], storedMatch(StoreFile::Second)));
    for (const StoreFile file : BothFiles) {
        if (kept && files.locked(file))
            unstored += std::erase_if(files.lines(file), storedMatch(file));
    }
    if (kept && unstored > 0)
        kept = files.write();
    if (!kept)
        return Refuse(kept, prefix);
    std::vector<net::Route> removed;
    for (const net::Route &route : routes) {
        const Outcome outcome = kernel.remove(RouteOf(route));
        if (outcome)
            removed.push_back(route);
        // Gone meanwhile: what was asked for holds.
        if (outcome || outcome.error == ESRCH)
            continue;
        // Undo what was done, so that the table and the store still agree.
        bool undone = files.restore();
        for (const net::Route &back : removed)
            undone = kernel.add(RemadeRoute(back)) && undone;
        if (!undone)
            return Fail(routetext::Fill(routetext::DeletionNotUndone, {outcome.text}));
        return Refuse(outcome, prefix);
    }
    if (routes.empty() && unstored == 0)
        return Fail(routetext::Fill(prefix, {routetext::NoSuchRoute}));
    // The window reads which routes went, to say so when there were several.
    for (const net::Route &route : removed)
        std::printf("deleted %s\n", FullRouteText(route).c_str());
    std::fflush(stdout);
    return {};
}

} // namespace routetool
