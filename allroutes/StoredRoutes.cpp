/*
 * Looks for a kernel route in the two store files, whose lines differ in format and so in how
 * closely they must match. IsStored tries the first file, then the second; each search reads the
 * whole file and compares its lines through the Says overload for that format. Nothing is cached,
 * so each call reads from disk again.
 */
#include "allroutes/StoredRoutes.h"

#include "platform/IpRouteStore.h"
#include "platform/RouteStore.h"

namespace allroutes {

namespace {

// A line that leaves the metric or the interface out matches any.
bool Says(const routestore::StoredRoute &line, const net::Route &route, const std::string &ifName)
{
    return route.family() == net::Family::V4 && route.table == net::MainTable &&
           route.type == net::RouteType::Unicast && line.destination == route.destination &&
           line.gateway.unspecified() == route.gateway().unspecified() &&
           (line.gateway.unspecified() || line.gateway == route.gateway()) &&
           (line.metric == 0 || line.metric == route.metric) && (line.ifName.empty() || line.ifName == ifName);
}

bool Says(const routestore::IpStoredRoute &line, const net::Route &route, const std::string &ifName)
{
    // Here the metric must be equal, so a line with metric 0 does not match a route at 100; only
    // the interface may be left out.
    return line.destination == route.destination && line.table == route.table && line.type == route.type &&
           line.metric == route.metric && line.gateway.unspecified() == route.gateway().unspecified() &&
           (line.gateway.unspecified() || line.gateway == route.gateway()) &&
           (line.ifName.empty() || line.ifName == ifName);
}

bool InFirstFile(const net::Route &route, const std::string &ifName, const std::string &path)
{
    std::vector<routestore::StoreEntry> entries;
    // A file that cannot be read counts as one without the route.
    if (routestore::ReadStoreFile(path, entries) != 0)
        return false;
    for (const routestore::StoreEntry &entry : entries) {
        // Entries that carry no route are passed over before the dereference.
        if (entry.route && Says(*entry.route, route, ifName))
            return true;
    }
    return false;
}

// Read as the first file is, never through a symbolic link.
bool InSecondFile(const net::Route &route, const std::string &ifName, const std::string &path)
{
    std::vector<routestore::StoreEntry> entries;
    if (routestore::ReadStoreFile(path, entries) != 0)
        return false;
    for (const routestore::StoreEntry &entry : entries) {
        // Each entry's text is parsed anew in the second format; what does not parse is skipped.
        const auto line = routestore::ParseIpStoreLine(entry.text);
        if (line && Says(*line, route, ifName))
            return true;
    }
    return false;
}

} // namespace

bool IsStored(const net::Route &route, const std::string &ifName, const std::string &storePath)
{
    return InFirstFile(route, ifName, storePath) ||
           InSecondFile(route, ifName, routestore::IpStorePathOf(storePath));
}

} // namespace allroutes
