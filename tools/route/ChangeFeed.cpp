#include "ChangeFeed.h"

#include "NetlinkMessages.h"

#include <linux/if.h>
#include <linux/rtnetlink.h>

#include <cerrno>

namespace routetool {

namespace {

// Room for a burst such as a link flapping fast, so that fewer of them end in
// lost notifications and a full pass.
constexpr int ReceiveBuffer = 1 << 20;

} // namespace

Outcome ChangeFeed::open()
{
    if (const int error = socket_.listen(RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE, ReceiveBuffer))
        return FromErrno(error);
    return {};
}

Outcome ChangeFeed::drain(News &news)
{
    found_ = false;
    const netlink::Status status = socket_.drain(*this);
    news.relevant |= found_;
    if (status.error == ENOBUFS)
        news.lost = true;
    else if (!status)
        return FromErrno(status.error, status.message);
    return {};
}

void ChangeFeed::take(const nlmsghdr *message)
{
    found_ |= relevant(message);
}

// A message that cannot be read might have been any of these, so it counts.
// Links send RTM_NEWLINK for many reasons; only a link that is up and whose
// state or name differs from what was last seen may take routes it did not.
bool ChangeFeed::relevant(const nlmsghdr *message)
{
    switch (message->nlmsg_type) {
    case RTM_NEWLINK:
    case RTM_DELLINK: {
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
        netlink::AddressMessage address;
        return netlink::ReadAddress(message, address) != netlink::Read::Other;
    }
    case RTM_DELROUTE: {
        netlink::RouteMessage route;
        const netlink::Read read = netlink::ReadRoute(message, route);
        return read == netlink::Read::Invalid || (read == netlink::Read::Ok && route.table == RT_TABLE_MAIN);
    }
    default:
        return false;
    }
}

} // namespace routetool
