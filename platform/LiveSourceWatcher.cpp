// Netlink notifications of link, IPv4 address and IPv4 route changes.
#include "LiveSourceParts.h"

#include "NetlinkMessages.h"

#include <linux/rtnetlink.h>

namespace net::live {

namespace {

// Room for a burst of changes between two answers; an overflow is still
// noticed (ENOBUFS) and answered with a full re-read.
constexpr int kSocketBuffer = 4 * 1024 * 1024;

struct Notes : netlink::NotificationReceiver {
    Watcher::Changes changes;
    void take(const nlmsghdr *message) override
    {
        netlink::RouteMessage route;
        switch (message->nlmsg_type) {
        case RTM_NEWLINK:
        case RTM_DELLINK:
        case RTM_NEWADDR:
        case RTM_DELADDR:
            changes.links = true;
            break;
        case RTM_NEWROUTE:
        case RTM_DELROUTE:
            switch (netlink::ReadRoute(message, route)) {
            case netlink::Read::Ok:
                changes.routes |= route.table == RT_TABLE_MAIN;
                break;
            case netlink::Read::Invalid:
                changes.routes = true; // cannot tell: assume it matters
                break;
            case netlink::Read::Other:
                break;
            }
            break;
        default:
            break;
        }
    }
};

} // namespace

Watcher::Changes Watcher::drain()
{
    Notes notes;
    const bool wasOpen = socket_.isOpen();
    if (!wasOpen && socket_.listen(RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE, kSocketBuffer) != 0)
        return {true, true};
    if (!wasOpen || !socket_.drain(notes))
        return {true, true};
    return notes.changes;
}

} // namespace net::live
