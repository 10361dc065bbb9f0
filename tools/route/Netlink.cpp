/*
 * Turns the route model into rtnetlink requests and the kernel's dumps back into the model. add,
 * replace and remove differ in message type and flags alone: change has PutRoute fill a buffer,
 * sends it over socket_ and gives the answer as an Outcome. Listing collects the dump through
 * RouteList, which filters once more what the kernel sent. RouteOf then cuts a listed route down
 * to the shape of the tool's own requests. open has to succeed before any of these calls, since
 * they share the one socket.
 */
#include "Netlink.h"

#include "platform/netlink/NetlinkMessages.h"

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <sys/socket.h>

#include <cerrno>

namespace routetool {

namespace {

Outcome FromStatus(const netlink::Status &status)
{
    return status ? Outcome{} : FromErrno(status.error, status.message);
}

// Fills the caller's vector, which must outlive the dump. begin empties it, so neither earlier
// contents nor the routes of a dump started over stay in the result.
class RouteList final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    RouteList(net::Family family, std::uint32_t table, std::vector<net::Route> &routes)
        : family_(family), table_(table), routes_(routes)
    {
    }

private:
    void begin() override { routes_.clear(); }
    void use(const netlink::RouteMessage &read) override
    {
        // A kernel without strict dump checks sends every table; cached
        // routes are not the table's.
        if (read.route.family() != family_ || read.route.table != table_ || (read.route.flags & RTM_F_CLONED))
            return;
        routes_.push_back(read.route);
    }
    net::Family family_;
    std::uint32_t table_;
    std::vector<net::Route> &routes_;
};

std::size_t AddressSize(const net::Address &address)
{
    return static_cast<std::size_t>(address.bits() / 8);
}

// Copies 4 bytes for IPv4 and 16 for IPv6 from the front of the address's byte array. The kernel
// reads the attribute by rtm_family, so the address must be of the route's family.
void PutAddress(nlmsghdr *message, std::uint16_t type, const net::Address &address)
{
    mnl_attr_put(message, type, AddressSize(address), address.bytes.data());
}

// An unspecified gateway means on-link, and such a hop is sent without RTA_GATEWAY.
bool HasGateway(const net::NextHop &hop)
{
    return !hop.gateway.unspecified();
}

// Each hop is an rtnexthop header followed by its own attributes, all inside one nest. The header
// is no attribute, so it is placed at the message's tail by hand.
void PutMultipath(nlmsghdr *message, const std::vector<net::NextHop> &hops)
{
    nlattr *nest = mnl_attr_nest_start(message, RTA_MULTIPATH);
    for (const net::NextHop &hop : hops) {
        auto *next = static_cast<rtnexthop *>(mnl_nlmsg_get_payload_tail(message));
        // The length has to grow before PutAddress runs: libmnl appends at the tail that nlmsg_len
        // gives, and the gateway would otherwise land on top of this header.
        message->nlmsg_len += MNL_ALIGN(sizeof(rtnexthop));
        *next = {};
        next->rtnh_flags = hop.flags;
        // The kernel takes the weight less one: weight 1 goes as 0, weight 3 as 2. A weight of 0
        // also goes as 0, as subtracting would wrap to 255 in this 8-bit field.
        next->rtnh_hops = hop.weight > 0 ? hop.weight - 1 : 0;
        next->rtnh_ifindex = static_cast<int>(hop.ifIndex);
        if (HasGateway(hop))
            PutAddress(message, RTA_GATEWAY, hop.gateway);
        // Known only once the attributes are in, as it covers them too: 8 bytes for a hop without
        // a gateway, 16 with an IPv4 one (4 of attribute header, 4 of address).
        next->rtnh_len = static_cast<unsigned short>(static_cast<char *>(mnl_nlmsg_get_payload_tail(message)) -
                                                     reinterpret_cast<char *>(next));
    }
    mnl_attr_nest_end(message, nest);
}

} // namespace

void PutRoute(nlmsghdr *message, const net::Route &route, std::uint16_t type, std::uint16_t flags)
{
    const bool removal = type == RTM_DELROUTE;
    message->nlmsg_type = type;
    message->nlmsg_flags = flags; // the socket adds NLM_F_REQUEST and NLM_F_ACK
    // The rtmsg must come before the first attribute, because attributes are appended behind it.
    // The put calls used here do not check the buffer's size, so the caller provides room for the
    // whole route.
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = static_cast<unsigned char>(route.family());
    header->rtm_dst_len = route.destination.length;
    header->rtm_tos = route.tos;
    // This field has 8 bits. Table 254 fits; table 1000 goes as RT_TABLE_UNSPEC here and in full
    // as RTA_TABLE below.
    header->rtm_table = static_cast<unsigned char>(route.table < 256 ? route.table : RT_TABLE_UNSPEC);
    header->rtm_protocol = route.protocol;
    header->rtm_scope = removal ? std::uint8_t(RT_SCOPE_NOWHERE) : route.scope;
    header->rtm_type = static_cast<unsigned char>(route.type);
    header->rtm_flags = route.flags;
    PutAddress(message, RTA_DST, route.destination.address);
    if (route.table >= 256)
        mnl_attr_put_u32(message, RTA_TABLE, route.table);
    // A single hop is sent without its weight and its own flags, so a flag meant for it has to be
    // in route.flags.
    if (route.hops.size() == 1) {
        if (HasGateway(route.hops.front()))
            PutAddress(message, RTA_GATEWAY, route.gateway());
        if (route.ifIndex())
            mnl_attr_put_u32(message, RTA_OIF, route.ifIndex());
    } else if (route.hops.size() > 1) {
        PutMultipath(message, route.hops);
    }
    // An add with metric 0 leaves the attribute out, and the kernel then picks its default, which
    // is 1024 for IPv6.
    if (route.metric || removal)
        mnl_attr_put_u32(message, RTA_PRIORITY, route.metric);
    if (!route.source.none())
        PutAddress(message, RTA_PREFSRC, route.source);
}

net::Route StaticRoute(const net::Prefix &destination, const net::Address &gateway, std::uint32_t metric,
                       std::uint32_t ifIndex)
{
    net::Route route;
    route.destination = destination;
    net::NextHop hop;
    // The scope below is chosen by none(), so an unspecified gateway is left unset here and not
    // copied.
    if (!gateway.unspecified())
        hop.gateway = gateway;
    hop.ifIndex = ifIndex;
    route.hops.push_back(hop);
    route.metric = metric;
    route.protocol = RTPROT_STATIC;
    route.scope = hop.gateway.none() ? RT_SCOPE_LINK : RT_SCOPE_UNIVERSE;
    return route;
}

net::Route RouteOf(const netlink::RouteMessage &read)
{
    return RouteOf(read.route);
}

// The result has exactly one hop, an empty one when the route had none, so callers may use
// hops.front(). What is cut here is lost: a route of three hops cannot be put back from it. Where
// the whole route matters, take it from the list that names a family and a table.
net::Route RouteOf(const net::Route &read)
{
    net::Route route = read;
    // The first next hop alone, without the kernel's flags, so that a delete
    // built from it names the route as the tool's own requests do.
    net::NextHop hop = route.hops.empty() ? net::NextHop{} : route.hops.front();
    hop.weight = 1;
    hop.flags = 0;
    route.hops.assign(1, hop);
    route.flags = 0;
    route.source = {};
    return route;
}

bool IsMainIpv4(const netlink::RouteMessage &read)
{
    return read.route.family() == net::Family::V4 && read.route.table == net::MainTable;
}

Outcome RouteSocket::open()
{
    if (const int error = socket_.open())
        return FromErrno(error);
    return {};
}

Outcome RouteSocket::change(const net::Route &route, std::uint16_t type, std::uint16_t flags)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    PutRoute(message, route, type, flags);
    return FromStatus(socket_.change(message));
}

Outcome RouteSocket::add(const net::Route &route)
{
    // With NLM_F_EXCL the kernel answers EEXIST when a route of the same identity is there,
    // instead of leaving two or changing the old one.
    return change(route, RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL);
}

Outcome RouteSocket::replace(const net::Route &route)
{
    // NLM_F_CREATE covers the case of no route to replace; without it the kernel would answer
    // ENOENT.
    return change(route, RTM_NEWROUTE, NLM_F_CREATE | NLM_F_REPLACE);
}

// Every field the listing gave narrows the delete to this one route.
Outcome RouteSocket::remove(const net::Route &route)
{
    return change(route, RTM_DELROUTE, 0);
}

Outcome RouteSocket::list(net::Family family, std::uint32_t table, std::vector<net::Route> &routes,
                          unsigned *unreadable)
{
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = RTM_GETROUTE;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = static_cast<unsigned char>(family);
    header->rtm_table = static_cast<unsigned char>(table < 256 ? table : RT_TABLE_UNSPEC);
    // With strict checking the kernel itself keeps to the family and the table.
    mnl_attr_put_u32(message, RTA_TABLE, table);
    RouteList list(family, table, routes);
    Outcome listed = FromStatus(socket_.dump(message, list));
    // Strict checking refuses a table the kernel has not made yet: it is empty.
    if (listed.error == ENOENT) {
        // The dump may have failed before begin ran, so the vector could still hold what the
        // caller passed in.
        routes.clear();
        listed = {};
    }
    // Written whether or not the listing succeeded; the Outcome tells whether the routes are
    // complete.
    if (unreadable)
        *unreadable = static_cast<unsigned>(list.unreadable);
    return listed;
}

Outcome RouteSocket::list(std::vector<net::Route> &routes, unsigned *unreadable)
{
    const Outcome listed = list(net::Family::V4, net::MainTable, routes, unreadable);
    for (net::Route &route : routes)
        route = RouteOf(route);
    return listed;
}

} // namespace routetool
