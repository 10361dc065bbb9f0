#include "platform/NetworkSource.h"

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

int NetworkSource::routesNow(const Prefix &destination, std::uint32_t table, std::vector<Route> &routes)
{
    routes.clear();
    const Snapshot &state = current();
    for (const Ipv4Route &row : state.routes) {
        // A detailed row is whole among the other routes.
        if (!(row.flags & Ipv4Route::Detailed) && table == MainTable) {
            Route route = RouteOf(row);
            if (route.destination == destination)
                routes.push_back(std::move(route));
        }
    }
    for (const Route &route : state.otherRoutes) {
        if (route.destination == destination && route.table == table)
            routes.push_back(route);
    }
    return 0;
}

void SetSource(NetworkSource *source)
{
    g_source = source;
}

} // namespace net
