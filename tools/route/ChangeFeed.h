#pragma once
// The kernel's notifications that may let a stored route in again: a link
// coming up, an address of either family added (an IPv6 one also when its
// duplicate address detection ends), a route removed from the IPv4 main table
// or from a table that holds stored routes, and a stored route's key taken
// over by a replace (which is left alone, but said).
#include "ApplyRequests.h"
#include "Outcome.h"

#include "platform/netlink/NetlinkSocket.h"

#include <bitset>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace routetool {

class ChangeFeed : private netlink::NotificationReceiver {
public:
    Outcome open();
    int fd() const { return socket_.fd(); }

    // The keys of the stored routes, as of the last pass, in any order. True
    // when IPv6 news has just begun to be heard: what happened before went
    // unheard, so another pass is due.
    bool watchKeys(std::vector<RouteKey> keys);

    struct News {
        bool relevant = false;  // something that may let a stored route in
        bool lost = false;      // the kernel dropped notifications (ENOBUFS)
        bool links = false;     // a link or an address changed: routes may have gone unannounced
        RouteKeys touched;      // stored keys that a route message named
    };
    // Reads all that is queued, without waiting.
    Outcome drain(News &news);

    // Whether this notification may let a stored route in; notes what it touched.
    bool relevant(const nlmsghdr *message);

private:
    // A link's state as far as routes care: up, carrier, name.
    struct Link {
        unsigned flags = 0;
        std::string name;
        bool operator==(const Link &) const = default;
    };
    void take(const nlmsghdr *message) override;
    bool relevantRoute(const nlmsghdr *message);

    netlink::Socket socket_;
    std::unordered_map<std::uint32_t, Link> links_;
    std::vector<RouteKey> keys_;  // sorted: a store's worth of keys in one block
    std::bitset<129> prefixLengths_;  // bit n: a stored route has prefix length n
    std::set<std::pair<net::Family, std::uint32_t>> tables_;  // where stored routes are, by family
    bool storesIpv6_ = false;
    News news_;  // what the drain under way found
};

} // namespace routetool
