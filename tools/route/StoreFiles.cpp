#include "StoreFiles.h"

namespace routetool {

StoreFile FileOf(const IpStoredRoute &route)
{
    return routestore::FitsFirstStore(route) ? StoreFile::First : StoreFile::Second;
}

std::optional<IpStoredRoute> StoredRouteOf(StoreFile file, std::string_view line)
{
    std::optional<IpStoredRoute> route;
    if (file == StoreFile::Second) {
        route = routestore::ParseIpStoreLine(line);
    } else if (const auto stored = ParseStoreLine(line)) {
        route = IpStoredRoute{};
        route->destination = stored->destination;
        route->gateway = stored->gateway;
        route->ifName = stored->ifName;
        route->metric = stored->metric;
    }
    // On-link either way, said as 0.0.0.0 or not at all.
    if (route && route->gateway.unspecified())
        route->gateway = {};
    // A line without a metric is the route the kernel made of it.
    if (route)
        route->metric = KernelMetric(*route);
    return route;
}

std::string StoredLine(const IpStoredRoute &route)
{
    if (FileOf(route) == StoreFile::Second)
        return routestore::IpStoreLine(route);
    const net::Address gateway = route.gateway.unspecified() ? net::Address::FromV4(0) : route.gateway;
    return StoreLine(StoredRoute{route.destination, gateway, route.metric, route.ifName});
}

StoreFiles::StoreFiles(const Store &first)
    : slots_{Slot(first), Slot(Store(routestore::IpStorePathOf(first.path()), first.owner()))}
{
}

Outcome StoreFiles::read(std::array<std::vector<std::string>, 2> &lines) const
{
    for (std::size_t at = 0; at < slots_.size(); ++at) {
        if (Outcome read = slots_[at].store.read(lines[at]); !read)
            return read;
    }
    return {};
}

Outcome StoreFiles::lock(bool first, bool second)
{
    const bool wanted[] = {first, second};
    for (std::size_t at = 0; at < slots_.size(); ++at) {
        Slot &slot = slots_[at];
        if (!wanted[at] || slot.held)
            continue;
        Outcome ready = slot.store.lock(slot.locked);
        if (ready)
            ready = slot.locked.read(slot.before);
        if (!ready)
            return ready;
        slot.held = true;
        slot.lines = slot.before;
    }
    return {};
}

Outcome StoreFiles::write()
{
    for (Slot &slot : slots_) {
        if (!slot.held || slot.lines == slot.before)
            continue;
        if (Outcome written = slot.locked.write(slot.lines); !written) {
            restore();
            return written;
        }
        slot.written = true;
    }
    return {};
}

bool StoreFiles::restore()
{
    bool restored = true;
    for (Slot &slot : slots_) {
        if (!slot.written)
            continue;
        if (slot.locked.write(slot.before))
            slot.written = false;
        else
            restored = false;
    }
    return restored;
}

} // namespace routetool
