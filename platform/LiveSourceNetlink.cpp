// Dumps of links, IPv4 addresses, the routes of every table and the policy
// rules over rtnetlink.
#include "base/HugePages.h"
#include "platform/LiveSourceParts.h"

// glibc's headers before the kernel's, which step aside for them.
#include <net/if.h>
#include <linux/if.h> // IFF_LOWER_UP, which glibc does not name
#include <netinet/in.h>
#include <libmnl/libmnl.h>
#include <linux/fib_rules.h>
#include <linux/rtnetlink.h>

#include <cerrno>

namespace net::live {

namespace {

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
        link.carrier = (read.flags & IFF_LOWER_UP) != 0;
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
        rows_.push_back({read.address, htonl(MaskOfLength(read.prefixLength)), read.index});
    }
    std::vector<AddressRow> &rows_;
};

class RouteRows final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    // Both families' dumps add to one RouteDump: an attempt made again (a
    // dump interrupted) takes back only what this family's last one added.
    explicit RouteRows(RouteDump &dump)
        : dump_(dump), routes_(dump.routes.size()), merged_(dump.merge ? dump.merge->taken() : 0),
          defaults_(dump.defaults.size()), others_(dump.others.size())
    {
    }
    // Nothing but the dump's own rows is touched, and the caller waits.
    bool takesOnAnyThread() const override { return true; }

private:
    void begin() override
    {
        dump_.routes.resize(routes_);
        if (dump_.merge)
            dump_.merge->rewind(merged_);
        dump_.defaults.resize(defaults_);
        dump_.others.resize(others_);
    }
    void use(const netlink::RouteMessage &read) override
    {
        const Route &route = read.route;
        if (IsCached(route))
            return;
        if (!IsRow(route)) {
            dump_.others.push_back(route);
            return;
        }
        const Ipv4Route row = RowOf(route);
        if (dump_.merge)
            dump_.merge->take(row);
        else
            AppendHuge(dump_.routes, row);
        if (IsDetailed(row))
            dump_.others.push_back(route);
        // Every next hop of a default route may name an adapter's gateway.
        if (route.destination.length == 0)
            dump_.defaults.push_back({row, route.hops});
    }
    RouteDump &dump_;
    std::size_t routes_;
    std::size_t merged_;
    std::size_t defaults_;
    std::size_t others_;
};

class RuleRows final : public netlink::MessageDump<netlink::RuleMessage> {
public:
    // Both families add to one list: an attempt made again takes back only its own.
    explicit RuleRows(std::vector<Rule> &rules) : rules_(rules), kept_(rules.size()) {}

private:
    void begin() override { rules_.resize(kept_); }
    void use(const netlink::RuleMessage &read) override { rules_.push_back(read.rule); }
    std::vector<Rule> &rules_;
    std::size_t kept_;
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
    return bool(socket_.dump(nlh, rows));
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
    return bool(socket_.dump(nlh, rows));
}

bool Netlink::dumpRoutes(RouteDump &dump)
{
    if (!ready())
        return false;
    // Clearing keeps the vectors' room for the next dump.
    dump.routes.clear();
    dump.defaults.clear();
    dump.others.clear();
    for (const unsigned char family : {AF_INET, AF_INET6}) {
        char buf[MNL_SOCKET_BUFFER_SIZE];
        rtmsg *rtm;
        nlmsghdr *nlh = Request(buf, RTM_GETROUTE, &rtm);
        rtm->rtm_family = family;
        RouteRows rows(dump);
        if (!socket_.dump(nlh, rows))
            return false;
    }
    return true;
}

bool Netlink::dumpRules(std::vector<Rule> &rules)
{
    if (!ready())
        return false;
    rules.clear();
    for (const unsigned char family : {AF_INET, AF_INET6}) {
        char buf[MNL_SOCKET_BUFFER_SIZE];
        fib_rule_hdr *frh;
        nlmsghdr *nlh = Request(buf, RTM_GETRULE, &frh);
        frh->family = family;
        RuleRows rows(rules);
        // A kernel without IPv6 has no IPv6 rules to list.
        if (const netlink::Status status = socket_.dump(nlh, rows); !status && status.error != EAFNOSUPPORT)
            return false;
    }
    return true;
}

} // namespace net::live
