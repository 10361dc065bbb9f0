#include "StoreFiles.h"

#include <cerrno>
#include <cstdio>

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

bool IsUntrusted(const Outcome &outcome)
{
    return outcome.error == StoreRefused;
}

StoreFiles::StoreFiles(const Store &first)
    : slots_{Slot(first), Slot(Store(routestore::IpStorePathOf(first.path()), first.owner()))}
{
}

Outcome StoreFiles::read(std::array<std::vector<std::string>, 2> &lines)
{
    for (std::size_t at = 0; at < slots_.size(); ++at) {
        Slot &slot = slots_[at];
        if (Outcome read = slot.store.read(lines[at]); !read) {
            // Both refused for one reason: their directory, or the same fault twice.
            if (!IsUntrusted(read) || (at == 1 && slots_[0].refusal && slots_[0].refusal->text == read.text))
                return read;
            slot.refusal = read;
        }
    }
    return {};
}

const Outcome *StoreFiles::refused(StoreFile file) const
{
    const Slot &refusedSlot = slot(file);
    return refusedSlot.refusal ? &*refusedSlot.refusal : nullptr;
}

void StoreFiles::sayRefused()
{
    for (Slot &slot : slots_) {
        if (slot.refusal && !slot.said)
            std::fprintf(stderr, "%s\n", slot.refusal->text.c_str());
        slot.said = true;
    }
}

Outcome StoreFiles::lock(RouteRequests &kernel, bool first, bool second)
{
    const bool pending = slots_[0].store.hasBeside(PendingSuffix);
    const bool wanted[] = {first || pending, second || pending};
    for (std::size_t at = 0; at < slots_.size(); ++at) {
        Slot &slot = slots_[at];
        if (slot.held || !wanted[at])
            continue;
        slot.refusal.reset();
        Outcome ready = slot.store.lock(slot.locked);
        if (ready)
            ready = slot.locked.read(slot.before);
        if (!ready) {
            if (at == 0 || !IsUntrusted(ready))
                return ready;
            slot.refusal = ready;
            slot.before.clear();
        } else {
            slot.held = true;
        }
        slot.lines = slot.before;
    }
    return settle(kernel);
}

// A record left by a command that was killed: the store follows what the
// kernel did. Finished, the files are written (each whole, in one step)
// before the record goes, so a run killed here leaves it for the next one.
Outcome StoreFiles::settle(RouteRequests &kernel)
{
    if (!slots_[0].held)
        return {};
    const LockedStore &first = slots_[0].locked;
    std::string text;
    bool exists = false;
    if (Outcome read = first.readBeside(PendingSuffix, text, exists); !read || !exists)
        return read;
    pending_ = true;
    if (const std::optional<PendingChange> change = ParsePending(text)) {
        PendingState state;
        if (Outcome examined = Examine(*change, kernel, state); !examined)
            return examined;
        if (state.begun) {
            for (const StoreFile file : BothFiles) {
                if (change->changes(file) && refused(file))
                    return *refused(file);
            }
            for (const net::Route &route : state.left) {
                if (Outcome removed = kernel.remove(RouteOf(route)); !removed && removed.error != ESRCH)
                    return removed;
            }
            edit(*change);
            if (Outcome written = write(); !written)
                return written;
        }
        std::fprintf(stderr, "%s\n",
                     state.begun ? "A route command stopped before it ended has been finished."
                                 : "A route command stopped before it changed the table has been dropped.");
    }
    end();
    for (Slot &slot : slots_) {
        slot.before = slot.lines;
        slot.written = false;
    }
    return {};
}

Outcome StoreFiles::begin(const PendingChange &change)
{
    if (!change.changesStore())
        return {};
    if (Outcome written = slots_[0].locked.writeBeside(PendingSuffix, PendingText(change)); !written)
        return written;
    pending_ = true;
    return {};
}

void StoreFiles::edit(const PendingChange &change)
{
    std::array<std::vector<std::string>, 2> lines{std::move(slots_[0].lines), std::move(slots_[1].lines)};
    EditLines(change, lines);
    slots_[0].lines = std::move(lines[0]);
    slots_[1].lines = std::move(lines[1]);
}

Outcome StoreFiles::write()
{
    // The file a route moves to first: stopped between the two, the route is
    // in both files rather than in none.
    for (const bool gaining : {true, false}) {
        for (Slot &slot : slots_) {
            if (!slot.held || slot.lines == slot.before || (slot.lines.size() > slot.before.size()) != gaining)
                continue;
            if (Outcome written = slot.locked.write(slot.lines); !written) {
                restore();
                return written;
            }
            slot.written = true;
        }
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

// A record that cannot be removed is harmless: the next run finds the table
// and the files as it says, and settles it to what they are.
void StoreFiles::end()
{
    if (pending_)
        slots_[0].locked.removeBeside(PendingSuffix);
    pending_ = false;
}

} // namespace routetool
