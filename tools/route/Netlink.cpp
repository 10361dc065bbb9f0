#include "Netlink.h"

#include "platform/netlink/NetlinkMessages.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <arpa/inet.h>

namespace routetool {

namespace {

Outcome FromStatus(const netlink::Status &status)
{
    return status ? Outcome{} : FromErrno(status.error, status.message);
}

class RouteList final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    explicit RouteList(std::vector<Route> &routes) : routes_(routes) {}

private:
    void begin() override { routes_.clear(); }
    void use(const netlink::RouteMessage &read) override
    {
        if (read.table != RT_TABLE_MAIN)
            return; // a kernel without strict dump checks sends every table
        routes_.push_back(RouteOf(read));
    }
    std::vector<Route> &routes_;
};

rtmsg *PutRouteHeader(nlmsghdr *message, int type, int flags)
{
    message->nlmsg_type = type;
    message->nlmsg_flags = flags;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = AF_INET;
    header->rtm_table = RT_TABLE_MAIN;
    return header;
}

} // namespace

void PutNewRoute(nlmsghdr *message, const Route &route, int flags)
{
    rtmsg *header = PutRouteHeader(message, RTM_NEWROUTE, flags);
    header->rtm_dst_len = route.prefixLength;
    header->rtm_protocol = RTPROT_STATIC;
    header->rtm_type = RTN_UNICAST;
    header->rtm_scope = route.gateway ? RT_SCOPE_UNIVERSE : RT_SCOPE_LINK;
    mnl_attr_put_u32(message, RTA_DST, htonl(route.destination));
    if (route.gateway)
        mnl_attr_put_u32(message, RTA_GATEWAY, htonl(route.gateway));
    if (route.ifIndex)
        mnl_attr_put_u32(message, RTA_OIF, route.ifIndex);
    if (route.priority)
        mnl_attr_put_u32(message, RTA_PRIORITY, route.priority);
}

Route RouteOf(const netlink::RouteMessage &read)
{
    Route route;
    route.destination = ntohl(read.destination);
    route.prefixLength = read.prefixLength;
    route.gateway = ntohl(read.first.gateway);
    route.ifIndex = read.first.ifIndex;
    route.priority = read.priority;
    route.tos = read.tos;
    route.protocol = read.protocol;
    route.type = read.type;
    return route;
}

Outcome RouteSocket::open()
{
    if (const int error = socket_.open())
        return FromErrno(error);
    return {};
}

Outcome RouteSocket::add(const Route &route)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    PutNewRoute(message, route, NLM_F_CREATE | NLM_F_EXCL);
    return FromStatus(socket_.change(message));
}

// Every field the listing gave narrows the delete to this one route.
Outcome RouteSocket::remove(const Route &route)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    rtmsg *header = PutRouteHeader(message, RTM_DELROUTE, 0);
    header->rtm_dst_len = route.prefixLength;
    header->rtm_tos = route.tos;
    header->rtm_protocol = route.protocol;
    header->rtm_type = route.type;
    header->rtm_scope = RT_SCOPE_NOWHERE;
    mnl_attr_put_u32(message, RTA_DST, htonl(route.destination));
    if (route.gateway)
        mnl_attr_put_u32(message, RTA_GATEWAY, htonl(route.gateway));
    if (route.ifIndex)
        mnl_attr_put_u32(message, RTA_OIF, route.ifIndex);
    mnl_attr_put_u32(message, RTA_PRIORITY, route.priority);
    return FromStatus(socket_.change(message));
}

Outcome RouteSocket::list(std::vector<Route> &routes, unsigned *unreadable)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    PutRouteHeader(message, RTM_GETROUTE, 0);
    // With strict checking the kernel itself keeps to the main table.
    mnl_attr_put_u32(message, RTA_TABLE, RT_TABLE_MAIN);
    RouteList list(routes);
    const Outcome listed = FromStatus(socket_.dump(message, list));
    if (unreadable)
        *unreadable = static_cast<unsigned>(list.unreadable);
    return listed;
}

} // namespace routetool
