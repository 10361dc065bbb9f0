// Netlink notifications of link, IPv4 address, route and rule (both
// families) and next-hop changes, sorted into what the live source must do
// about them.
#include "platform/LiveSourceParts.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <linux/if.h> // IFF_LOWER_UP, which glibc does not name
#include <linux/rtnetlink.h>

#include <map>

namespace net::live {

namespace {

constexpr unsigned kGroups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE |
                             RTMGRP_IPV4_RULE | (1u << (RTNLGRP_IPV6_RULE - 1)) | (1u << (RTNLGRP_NEXTHOP - 1));

class Sorter : public netlink::NotificationReceiver {
public:
    Sorter(Batch &batch, const std::vector<Link> &links) : batch_(batch), links_(links) {}

    void take(const nlmsghdr *message) override
    {
        switch (message->nlmsg_type) {
        case RTM_NEWROUTE:
        case RTM_DELROUTE:
            route(message);
            break;
        case RTM_NEWLINK:
        case RTM_DELLINK:
            link(message);
            break;
        case RTM_NEWADDR:
        case RTM_DELADDR:
            batch_.links = true;
            // Routes through a removed address go without a notification of their own.
            if (message->nlmsg_type == RTM_DELADDR)
                batch_.routesGone = true;
            break;
        case RTM_NEWRULE:
        case RTM_DELRULE:
            batch_.rules = true;
            break;
        case RTM_NEWNEXTHOP:
        case RTM_DELNEXTHOP:
            // Routes that use a removed next-hop object go silently; a replaced one changes their gateway.
            batch_.routesGone = true;
            break;
        default:
            break;
        }
    }

private:
    void route(const nlmsghdr *message)
    {
        netlink::RouteMessage read;
        switch (netlink::ReadRoute(message, read)) {
        case netlink::Read::Other:
            return;
        case netlink::Read::Invalid:
            batch_.routesGone = true; // cannot tell what it changed
            return;
        case netlink::Read::Ok:
            break;
        }
        const Route &route = read.route;
        if (IsCached(route))
            return;
        const RouteEvent::Kind kind = read.removed                                 ? RouteEvent::Kind::Remove
                                      : (message->nlmsg_flags & NLM_F_REPLACE) != 0 ? RouteEvent::Kind::Replace
                                      : (message->nlmsg_flags & NLM_F_APPEND) != 0  ? RouteEvent::Kind::Append
                                                                                    : RouteEvent::Kind::Insert;
        if (!IsRow(route))
            batch_.others.push_back({kind, route});
        // Every main-table IPv4 route: one of another type may replace a row.
        if (route.family() != Family::V4 || route.table != MainTable)
            return;
        RouteEvent event;
        event.kind = kind;
        event.shown = IsRow(route);
        event.row = RowOf(route);
        if (route.destination.length == 0)
            event.hops = route.hops;
        if (event.shown && IsDetailed(event.row))
            event.whole = route;
        batch_.routes.push_back(std::move(event));
    }

    // A link taken down loses its routes, and a removed one too, silently.
    // One that gains or loses its carrier changes their linkdown flag, silently too.
    void link(const nlmsghdr *message)
    {
        batch_.links = true;
        netlink::LinkMessage read;
        if (netlink::ReadLink(message, read) != netlink::Read::Ok) {
            batch_.routesGone = true;
            return;
        }
        const LinkState now{!read.removed && (read.flags & IFF_UP) != 0,
                            !read.removed && (read.flags & IFF_LOWER_UP) != 0};
        auto seen = states_.find(read.index);
        const LinkState was = seen != states_.end() ? seen->second : Known(read.index);
        states_[read.index] = now;
        if ((was.up && !now.up) || was.carrier != now.carrier)
            batch_.routesGone = true;
    }

    struct LinkState {
        bool up = false;
        bool carrier = false;
    };

    LinkState Known(std::uint32_t index) const
    {
        for (const Link &link : links_) {
            if (link.index == index)
                return {link.up, link.carrier};
        }
        return {};
    }

    Batch &batch_;
    const std::vector<Link> &links_;
    std::map<std::uint32_t, LinkState> states_; // as the notifications of this batch left them
};

} // namespace

void Watcher::drain(Batch &batch, const std::vector<Link> &links)
{
    if (!socket_.isOpen()) {
        // Opened now (before the dump it asks for), or not at all: either way nothing is known.
        batch.everything = true;
        socket_.listen(kGroups, receiveBuffer_);
        return;
    }
    Sorter sorter(batch, links);
    if (!socket_.drain(sorter))
        batch.everything = true; // notifications were lost
}

} // namespace net::live
