// Dumps of links, IPv4 addresses and main-table IPv4 routes over rtnetlink.
#include "platform/LiveSourceParts.h"

// glibc's headers before the kernel's, which step aside for them.
#include <net/if.h>
#include <netinet/in.h>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

namespace net::live {

namespace {

DWORD MaskOf(unsigned prefix)
{
    return prefix == 0 ? 0 : htonl(~0u << (32 - prefix));
}

class LinkRows final : public netlink::MessageDump<netlink::LinkMessage> {
public:
    explicit LinkRows(std::vector<Link> &links) : links_(links) {}

private:
    void begin() override { links_.clear(); }
    void use(const netlink::LinkMessage &read) override
    {
        Link link;
        link.index = read.index;
        link.type = read.type;
        link.loopback = (read.flags & IFF_LOOPBACK) != 0;
        link.up = (read.flags & IFF_UP) != 0;
        link.ipv6 = read.ipv6;
        link.name = read.name;
        link.alias = read.alias;
        link.kind = read.kind;
        links_.push_back(std::move(link));
    }
    std::vector<Link> &links_;
};

class AddressRows final : public netlink::MessageDump<netlink::AddressMessage> {
public:
    explicit AddressRows(std::vector<AddressRow> &rows) : rows_(rows) {}

private:
    void begin() override { rows_.clear(); }
    void use(const netlink::AddressMessage &read) override
    {
        rows_.push_back({read.address, MaskOf(read.prefixLength), read.index});
    }
    std::vector<AddressRow> &rows_;
};

class RouteRows final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    explicit RouteRows(RouteDump &dump) : dump_(dump) {}

private:
    // Clearing keeps the vectors' room for the next dump.
    void begin() override
    {
        dump_.routes.clear();
        dump_.defaults.clear();
    }
    void use(const netlink::RouteMessage &read) override
    {
        if (read.type != RTN_UNICAST || (read.flags & RTM_F_CLONED) || read.table != RT_TABLE_MAIN)
            return;
        dump_.routes.push_back(RowOf(read));
        // Every next hop of a default route may name an adapter's gateway.
        if (read.prefixLength == 0)
            dump_.defaults.push_back({dump_.routes.back(), netlink::NextHops(read)});
    }
    RouteDump &dump_;
};

template <typename Header>
nlmsghdr *Request(char *buf, uint16_t type, Header **header)
{
    nlmsghdr *nlh = mnl_nlmsg_put_header(buf);
    nlh->nlmsg_type = type;
    *header = static_cast<Header *>(mnl_nlmsg_put_extra_header(nlh, sizeof(Header)));
    return nlh;
}

} // namespace

bool Netlink::finish(const netlink::Status &status, unsigned long long unreadable)
{
    unreadable_ += unreadable;
    return bool(status);
}

bool Netlink::ready()
{
    return socket_.isOpen() || socket_.open() == 0;
}

bool Netlink::dumpLinks(std::vector<Link> &links)
{
    if (!ready())
        return false;
    char buf[MNL_SOCKET_BUFFER_SIZE];
    ifinfomsg *ifi;
    nlmsghdr *nlh = Request(buf, RTM_GETLINK, &ifi);
    ifi->ifi_family = AF_UNSPEC;
    LinkRows rows(links);
    return finish(socket_.dump(nlh, rows), rows.unreadable);
}

bool Netlink::dumpAddresses(std::vector<AddressRow> &addresses)
{
    if (!ready())
        return false;
    char buf[MNL_SOCKET_BUFFER_SIZE];
    ifaddrmsg *ifa;
    nlmsghdr *nlh = Request(buf, RTM_GETADDR, &ifa);
    ifa->ifa_family = AF_INET;
    AddressRows rows(addresses);
    return finish(socket_.dump(nlh, rows), rows.unreadable);
}

bool Netlink::dumpRoutes(RouteDump &dump)
{
    if (!ready())
        return false;
    char buf[MNL_SOCKET_BUFFER_SIZE];
    rtmsg *rtm;
    nlmsghdr *nlh = Request(buf, RTM_GETROUTE, &rtm);
    rtm->rtm_family = AF_INET;
    rtm->rtm_table = RT_TABLE_MAIN;
    // With strict checking the kernel itself keeps to the main table.
    mnl_attr_put_u32(nlh, RTA_TABLE, RT_TABLE_MAIN);
    RouteRows rows(dump);
    return finish(socket_.dump(nlh, rows), rows.unreadable);
}

} // namespace net::live
