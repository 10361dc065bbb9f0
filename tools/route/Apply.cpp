#include "Apply.h"

#include "Parse.h"

#include <fcntl.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace routetool {

namespace {

// The store's lock held shared for as long as this lives. Best effort: with
// no lock file no writer has run yet, and a reader without the right to open
// it (a user before elevation) still reads.
class SharedLock {
public:
    explicit SharedLock(const Store &store)
        : fd_(::open((store.path() + ".lock").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC))
    {
        while (fd_ >= 0 && ::flock(fd_, LOCK_SH) < 0 && errno == EINTR) {
        }
    }
    ~SharedLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    SharedLock(const SharedLock &) = delete;
    SharedLock &operator=(const SharedLock &) = delete;

private:
    int fd_;
};

Route KernelRoute(const StoredRoute &stored, std::uint32_t ifIndex)
{
    Route route;
    route.destination = stored.destination;
    route.prefixLength = PrefixLength(stored.mask).value_or(32);
    route.gateway = stored.gateway;
    route.priority = stored.metric;
    route.ifIndex = ifIndex;
    route.type = RTN_UNICAST;
    return route;
}

// A listed route is the stored one when it has its key and nexthop; a stored
// line without an interface is satisfied on any.
bool Satisfies(const Route &listed, const Route &wanted)
{
    return listed.type == RTN_UNICAST && listed.tos == 0 && listed.destination == wanted.destination &&
           listed.prefixLength == wanted.prefixLength && listed.gateway == wanted.gateway &&
           listed.priority == wanted.priority && (wanted.ifIndex == 0 || listed.ifIndex == wanted.ifIndex);
}

// One round over the lines not yet settled; true when it added a route.
bool AddMissing(RouteSocket &socket, std::vector<Route> &table, std::vector<StoredAttempt> &attempts)
{
    bool added = false;
    for (StoredAttempt &attempt : attempts) {
        if (attempt.state != StoredAttempt::Failed)
            continue;
        std::uint32_t ifIndex = 0;
        const std::string &ifName = attempt.route.ifName;
        if (!ifName.empty() && (ifIndex = if_nametoindex(ifName.c_str())) == 0) {
            attempt.outcome = {ENODEV, "No interface " + ifName + "."};
            continue;
        }
        const Route route = KernelRoute(attempt.route, ifIndex);
        if (std::ranges::any_of(table, [&](const Route &listed) { return Satisfies(listed, route); })) {
            attempt.state = StoredAttempt::Present;
            continue;
        }
        attempt.outcome = socket.add(route);
        if (attempt.outcome.error == EEXIST) {
            attempt.state = StoredAttempt::Present;
        } else if (attempt.outcome) {
            attempt.state = StoredAttempt::Added;
            table.push_back(route);  // a repeated line finds it present
            added = true;
        }
    }
    return added;
}

} // namespace

Outcome ApplyStore(const Store &store, RouteSocket &socket, std::vector<StoredAttempt> &attempts)
{
    attempts.clear();
    const SharedLock lock(store);
    std::vector<std::string> lines;
    if (Outcome read = store.read(lines); !read)
        return {read.error, "Cannot read " + store.path() + ": " + read.text};
    for (std::string &line : lines) {
        if (auto route = ParseStoreLine(line))
            attempts.push_back({std::move(line), std::move(*route), StoredAttempt::Failed, {}});
    }
    if (attempts.empty())
        return {};
    std::vector<Route> table;
    if (Outcome listed = socket.list(table); !listed)
        return {listed.error, "The routes could not be listed: " + listed.text};
    while (AddMissing(socket, table, attempts)) {
    }
    return {};
}

std::string RouteText(const StoredRoute &route)
{
    const int length = PrefixLength(route.mask).value_or(32);
    std::string text = AddressText(route.destination);
    if (length != 32)
        text += "/" + std::to_string(length);
    if (route.gateway)
        text += " via " + AddressText(route.gateway);
    if (!route.ifName.empty())
        text += " dev " + route.ifName;
    if (route.metric)
        text += " metric " + std::to_string(route.metric);
    return text;
}

} // namespace routetool
