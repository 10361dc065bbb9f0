#include "platform/NetworkSource.h"

namespace net {

namespace {
NetworkSource *g_source = nullptr;
std::unique_ptr<NetworkSource> g_live;
} // namespace

NetworkSource &CurrentSource()
{
    if (!g_source) {
        if (!g_live)
            g_live = MakeLiveSource();
        g_source = g_live.get();
    }
    return *g_source;
}

void SetSource(NetworkSource *source)
{
    g_source = source;
}

} // namespace net
