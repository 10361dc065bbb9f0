/*
 * Keeps the process's current network source: one set from outside wins; otherwise the live one is
 * made on first use, or taken from a thread that began building it earlier.
 */
#include "platform/NetworkSource.h"
#include "platform/RoutesNow.h"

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
        // get() waits for that thread to finish and empties the future, so its result is taken
        // once.
        if (!g_live)
            g_live = g_ahead.valid() ? g_ahead.get() : MakeLiveSource();
        g_source = g_live.get();
    }
    return *g_source;
}

int NetworkSource::routesNow(std::uint32_t table, const std::vector<Prefix> &destinations, std::vector<Route> &routes)
{
    routes = RoutesIn(current(), table, destinations);
    return 0;
}

void SetSource(NetworkSource *source)
{
    // Not owned; after a null, CurrentSource goes back to the live source.
    g_source = source;
}

} // namespace net
