#include "platform/NetworkSource.h"

#include <algorithm>
#include <future>

namespace net {

namespace {
NetworkSource *g_source = nullptr;
std::unique_ptr<NetworkSource> g_live;
std::future<std::unique_ptr<NetworkSource>> g_ahead;
} // namespace

void ReadLiveSourceAhead()
{
    if (g_live || g_ahead.valid())
        return;
    g_ahead = std::async(std::launch::async, [] {
        std::unique_ptr<NetworkSource> live = MakeLiveSource();
        live->current();
        return live;
    });
}

NetworkSource &CurrentSource()
{
    if (!g_source) {
        if (!g_live)
            g_live = g_ahead.valid() ? g_ahead.get() : MakeLiveSource();
        g_source = g_live.get();
    }
    return *g_source;
}

int NetworkSource::routesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes)
{
    routes.clear();
    const auto wanted = [&](const Route &route) {
        return route.table == table &&
               std::find(destinations.begin(), destinations.end(), route.destination) != destinations.end();
    };
    const Snapshot &state = current();
    for (const Ipv4Route &row : state.routes) {
        // A detailed row is whole among the other routes.
        if (!(row.flags & Ipv4Route::Detailed)) {
            Route route = RouteOf(row);
            if (wanted(route))
                routes.push_back(std::move(route));
        }
    }
    for (const Route &route : state.otherRoutes) {
        if (wanted(route))
            routes.push_back(route);
    }
    return 0;
}

void SetSource(NetworkSource *source)
{
    g_source = source;
}

} // namespace net
