#include "ChangeFeed.h"

#include "platform/netlink/NetlinkMessages.h"

#include <libmnl/libmnl.h>
#include <linux/if.h>
#include <linux/if_addr.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

namespace routetool {

namespace {

// Room for a burst such as a link flapping fast, so that fewer of them end in
// lost notifications and a full pass.
constexpr int ReceiveBuffer = 1 << 20;

bool IsIpv6Address(const nlmsghdr *message)
{
    if (mnl_nlmsg_get_payload_len(message) < sizeof(ifaddrmsg))
        return false;
    return static_cast<const ifaddrmsg *>(mnl_nlmsg_get_payload(message))->ifa_family == AF_INET6;
}

// An order of stored keys that is cheap to compare in, as a large store's
// keys are sorted on every pass: the address's bytes as two values, then
// the rest. Any order serves that keeps equal keys together.
auto Order(const RouteKey &key)
{
    std::uint64_t high;
    std::uint64_t low;
    std::memcpy(&high, key.destination.address.bytes.data(), sizeof high);
    std::memcpy(&low, key.destination.address.bytes.data() + sizeof high, sizeof low);
    const std::uint64_t rest = std::uint64_t(key.destination.address.family) << 48 |
                               std::uint64_t(key.destination.length) << 40 | std::uint64_t(key.tos) << 32 | key.metric;
    return std::tuple(high, low, rest, key.table);
}

bool Before(const RouteKey &a, const RouteKey &b)
{
    return Order(a) < Order(b);
}

} // namespace

Outcome ChangeFeed::open()
{
    // IPv6 groups are kept only while IPv6 routes are stored (watchKeys): a
    // flap sends a burst of IPv6 news that is otherwise nobody's business.
    // Joined until the first pass tells, so that a store of IPv6 routes needs
    // no second pass for what its first one could not hear.
    constexpr unsigned groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR |
                                RTMGRP_IPV6_ROUTE;
    if (const int error = socket_.listen(groups, ReceiveBuffer))
        return FromErrno(error);
    storesIpv6_ = true;
    return {};
}

bool ChangeFeed::watchKeys(std::vector<RouteKey> keys)
{
    const bool storedIpv6 = storesIpv6_;
    std::ranges::sort(keys, Before);
    keys.erase(std::ranges::unique(keys).begin(), keys.end());
    keys_ = std::move(keys);
    prefixLengths_.reset();
    tables_.clear();
    storesIpv6_ = false;
    for (const RouteKey &key : keys_) {
        prefixLengths_.set(key.destination.length);
        tables_.emplace(key.destination.address.family, key.table);
        storesIpv6_ |= key.destination.address.family == net::Family::V6;
    }
    if (storesIpv6_ == storedIpv6)
        return false;
    const int option = storesIpv6_ ? NETLINK_ADD_MEMBERSHIP : NETLINK_DROP_MEMBERSHIP;
    for (int group : {RTNLGRP_IPV6_IFADDR, RTNLGRP_IPV6_ROUTE})
        ::setsockopt(socket_.fd(), SOL_NETLINK, option, &group, sizeof group);
    return storesIpv6_;
}

Outcome ChangeFeed::drain(News &news)
{
    news_ = {};
    const netlink::Status status = socket_.drain(*this);
    news.relevant |= news_.relevant;
    news.links |= news_.links;
    news.touched.merge(news_.touched);
    if (status.error == ENOBUFS)
        news.lost = true;
    else if (!status)
        return FromErrno(status.error, status.message);
    return {};
}

void ChangeFeed::take(const nlmsghdr *message)
{
    news_.relevant |= relevant(message);
}

// A message that cannot be read might have been any of these, so it counts.
// Links send RTM_NEWLINK for many reasons; only a link that is up and whose
// state or name differs from what was last seen may take routes it did not.
bool ChangeFeed::relevant(const nlmsghdr *message)
{
    switch (message->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK: {
        news_.links = true;
        netlink::LinkMessage link;
        if (netlink::ReadLink(message, link) != netlink::Read::Ok)
            return true;
        if (link.removed) {
            links_.erase(link.index);
            return false;
        }
        const Link now{link.flags & (IFF_UP | IFF_LOWER_UP | IFF_RUNNING), link.name};
        const auto [known, fresh] = links_.try_emplace(link.index, now);
        const bool changed = fresh || known->second != now;
        known->second = now;
        return changed && (now.flags & IFF_UP);
    }
    case RTM_NEWADDR: {
        // An IPv6 address is told again when its duplicate address detection
        // ends; either may let a route through it in. Without IPv6 routes
        // stored, IPv6 addresses are nobody's business here.
        if (IsIpv6Address(message)) {
            news_.links |= storesIpv6_;
            return storesIpv6_;
        }
        news_.links = true;
        netlink::AddressMessage address;
        return netlink::ReadAddress(message, address) != netlink::Read::Other;
    }
    case RTM_DELADDR:
        news_.links |= !IsIpv6Address(message) || storesIpv6_;
        return false;
    case RTM_NEWROUTE:
    case RTM_DELROUTE:
        return relevantRoute(message);
    default:
        return false;
    }
}

// Any route removed from the IPv4 main table, or from a table of stored
// routes, may have been a stored one, or the way to a stored route's gateway.
// A route added counts only when it replaced the holder of a stored route's
// key, which the pass then names.
bool ChangeFeed::relevantRoute(const nlmsghdr *message)
{
    // Most routes added have no stored route's prefix length, and a link's
    // IPv6 routes come and go with it: passed over unread where no stored
    // route is of their kind.
    if (mnl_nlmsg_get_payload_len(message) >= sizeof(rtmsg)) {
        const auto *header = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(message));
        if (header->rtm_family == AF_INET6 && !storesIpv6_)
            return false;
        if (message->nlmsg_type == RTM_NEWROUTE &&
            (header->rtm_dst_len >= prefixLengths_.size() || !prefixLengths_.test(header->rtm_dst_len)))
            return false;
    }
    netlink::RouteMessage read;
    const netlink::Read result = netlink::ReadRoute(message, read);
    if (result != netlink::Read::Ok)
        return result == netlink::Read::Invalid;
    if (read.route.flags & RTM_F_CLONED)
        return false;
    if (!IsMainIpv4(read) && !tables_.contains({read.route.family(), read.route.table}))
        return false;
    const RouteKey key = KeyOf(read.route);
    const bool stored = std::ranges::binary_search(keys_, key, Before);
    if (stored)
        news_.touched.insert(key);
    return read.removed || (stored && (message->nlmsg_flags & NLM_F_REPLACE));
}

} // namespace routetool
