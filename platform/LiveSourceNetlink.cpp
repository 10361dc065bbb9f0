// Dumps of links, IPv4 addresses and main-table IPv4 routes over rtnetlink.
#include "LiveSourceParts.h"

// glibc's headers before the kernel's, which step aside for them.
#include <net/if.h>
#include <netinet/in.h>
#include <libmnl/libmnl.h>
#include <linux/if_link.h>
#include <linux/ipv6.h>
#include <linux/rtnetlink.h>

#include <cerrno>
#include <cstring>

namespace net::live {

namespace {

// The kernel fills at most 32 KiB per dump message batch; more room is harmless.
constexpr size_t kReceiveBuffer = 64 * 1024;

DWORD MaskOf(unsigned prefix)
{
    return prefix == 0 ? 0 : htonl(~0u << (32 - prefix));
}

// Attributes of one message by type; absent ones are null.
template <int Max>
struct Attributes {
    const nlattr *at[Max + 1] = {};
    const nlattr *operator[](int type) const { return at[type]; }
};

// Collects the attributes we know, checking each one's length for its type.
template <int Max>
int Collect(const nlattr *attr, void *data, const mnl_attr_data_type *types)
{
    int type = mnl_attr_get_type(attr);
    if (mnl_attr_type_valid(attr, Max) < 0)
        return MNL_CB_OK; // newer than we know
    if (types[type] != MNL_TYPE_UNSPEC && mnl_attr_validate(attr, types[type]) < 0)
        return MNL_CB_ERROR;
    static_cast<Attributes<Max> *>(data)->at[type] = attr;
    return MNL_CB_OK;
}

const mnl_attr_data_type *LinkTypes()
{
    static const auto types = [] {
        static mnl_attr_data_type t[IFLA_MAX + 1] = {};
        t[IFLA_IFNAME] = MNL_TYPE_NUL_STRING;
        t[IFLA_IFALIAS] = MNL_TYPE_NUL_STRING;
        t[IFLA_LINKINFO] = MNL_TYPE_NESTED;
        t[IFLA_AF_SPEC] = MNL_TYPE_NESTED;
        return t;
    }();
    return types;
}

const mnl_attr_data_type *AddressTypes()
{
    static const auto types = [] {
        static mnl_attr_data_type t[IFA_MAX + 1] = {};
        t[IFA_ADDRESS] = MNL_TYPE_U32;
        t[IFA_LOCAL] = MNL_TYPE_U32;
        return t;
    }();
    return types;
}

const mnl_attr_data_type *RouteTypes()
{
    static const auto types = [] {
        static mnl_attr_data_type t[RTA_MAX + 1] = {};
        t[RTA_DST] = MNL_TYPE_U32;
        t[RTA_GATEWAY] = MNL_TYPE_U32;
        t[RTA_OIF] = MNL_TYPE_U32;
        t[RTA_PRIORITY] = MNL_TYPE_U32;
        t[RTA_TABLE] = MNL_TYPE_U32;
        return t;
    }();
    return types;
}

int LinkAttr(const nlattr *a, void *d) { return Collect<IFLA_MAX>(a, d, LinkTypes()); }
int AddressAttr(const nlattr *a, void *d) { return Collect<IFA_MAX>(a, d, AddressTypes()); }
int RouteAttr(const nlattr *a, void *d) { return Collect<RTA_MAX>(a, d, RouteTypes()); }

int AnyAttr(const nlattr *attr, void *data)
{
    auto *found = static_cast<Attributes<64> *>(data);
    int type = mnl_attr_get_type(attr);
    if (type <= 64)
        found->at[type] = attr;
    return MNL_CB_OK;
}

std::string KindOf(const nlattr *linkinfo)
{
    Attributes<64> info;
    if (mnl_attr_parse_nested(linkinfo, AnyAttr, &info) < 0)
        return {};
    const nlattr *kind = info[IFLA_INFO_KIND];
    if (!kind || mnl_attr_validate(kind, MNL_TYPE_STRING) < 0)
        return {};
    return std::string(mnl_attr_get_str(kind), strnlen(mnl_attr_get_str(kind), mnl_attr_get_payload_len(kind)));
}

bool Ipv6Enabled(const nlattr *afspec)
{
    Attributes<64> families;
    if (mnl_attr_parse_nested(afspec, AnyAttr, &families) < 0 || !families[AF_INET6])
        return false;
    Attributes<64> inet6;
    if (mnl_attr_parse_nested(families[AF_INET6], AnyAttr, &inet6) < 0)
        return false;
    const nlattr *conf = inet6[IFLA_INET6_CONF];
    if (!conf)
        return true;
    size_t entries = mnl_attr_get_payload_len(conf) / sizeof(int32_t);
    if (entries <= DEVCONF_DISABLE_IPV6)
        return true;
    int32_t disabled;
    std::memcpy(&disabled, static_cast<const char *>(mnl_attr_get_payload(conf)) + DEVCONF_DISABLE_IPV6 * sizeof(int32_t),
                sizeof disabled);
    return disabled == 0;
}

int OnLink(const nlmsghdr *nlh, void *data)
{
    if (nlh->nlmsg_type != RTM_NEWLINK)
        return MNL_CB_OK;
    if (mnl_nlmsg_get_payload_len(nlh) < sizeof(ifinfomsg))
        return MNL_CB_ERROR;
    auto *ifi = static_cast<const ifinfomsg *>(mnl_nlmsg_get_payload(nlh));
    Attributes<IFLA_MAX> attrs;
    if (mnl_attr_parse(nlh, sizeof(*ifi), LinkAttr, &attrs) < 0)
        return MNL_CB_ERROR;
    Link link;
    link.index = static_cast<DWORD>(ifi->ifi_index);
    link.type = ifi->ifi_type;
    link.loopback = (ifi->ifi_flags & IFF_LOOPBACK) != 0;
    if (attrs[IFLA_IFNAME])
        link.name = mnl_attr_get_str(attrs[IFLA_IFNAME]);
    if (attrs[IFLA_IFALIAS])
        link.alias = mnl_attr_get_str(attrs[IFLA_IFALIAS]);
    if (attrs[IFLA_LINKINFO])
        link.kind = KindOf(attrs[IFLA_LINKINFO]);
    if (attrs[IFLA_AF_SPEC])
        link.ipv6 = Ipv6Enabled(attrs[IFLA_AF_SPEC]);
    static_cast<std::vector<Link> *>(data)->push_back(std::move(link));
    return MNL_CB_OK;
}

int OnAddress(const nlmsghdr *nlh, void *data)
{
    if (nlh->nlmsg_type != RTM_NEWADDR)
        return MNL_CB_OK;
    if (mnl_nlmsg_get_payload_len(nlh) < sizeof(ifaddrmsg))
        return MNL_CB_ERROR;
    auto *ifa = static_cast<const ifaddrmsg *>(mnl_nlmsg_get_payload(nlh));
    if (ifa->ifa_family != AF_INET)
        return MNL_CB_OK;
    if (ifa->ifa_prefixlen > 32)
        return MNL_CB_ERROR;
    Attributes<IFA_MAX> attrs;
    if (mnl_attr_parse(nlh, sizeof(*ifa), AddressAttr, &attrs) < 0)
        return MNL_CB_ERROR;
    // IFA_LOCAL is the own address; on point-to-point links IFA_ADDRESS is the peer.
    const nlattr *addr = attrs[IFA_LOCAL] ? attrs[IFA_LOCAL] : attrs[IFA_ADDRESS];
    if (!addr)
        return MNL_CB_OK;
    AddressRow row;
    row.address = mnl_attr_get_u32(addr);
    row.mask = MaskOf(ifa->ifa_prefixlen);
    row.index = ifa->ifa_index;
    static_cast<std::vector<AddressRow> *>(data)->push_back(row);
    return MNL_CB_OK;
}

// The first next hop of a multipath route; every one of them may carry a default gateway.
void ReadMultipath(const nlattr *multipath, RouteRow &row, RouteDump &dump, bool isDefault)
{
    auto *nh = static_cast<const rtnexthop *>(mnl_attr_get_payload(multipath));
    int left = mnl_attr_get_payload_len(multipath);
    bool first = true;
    while (left >= static_cast<int>(sizeof(rtnexthop)) && nh->rtnh_len >= sizeof(rtnexthop) && nh->rtnh_len <= left) {
        DWORD gateway = 0;
        int attrLeft = nh->rtnh_len - RTNH_LENGTH(0);
        for (auto *a = reinterpret_cast<const nlattr *>(RTNH_DATA(nh)); mnl_attr_ok(a, attrLeft);
             a = mnl_attr_next(a)) {
            attrLeft -= MNL_ALIGN(a->nla_len);
            if (mnl_attr_get_type(a) == RTA_GATEWAY && mnl_attr_validate(a, MNL_TYPE_U32) == 0)
                gateway = mnl_attr_get_u32(a);
        }
        if (first) {
            row.nextHop = gateway;
            row.ifIndex = static_cast<DWORD>(nh->rtnh_ifindex);
            first = false;
        }
        if (isDefault)
            dump.defaults.push_back({static_cast<DWORD>(nh->rtnh_ifindex), gateway});
        left -= RTNH_ALIGN(nh->rtnh_len);
        nh = RTNH_NEXT(nh);
    }
}

int OnRoute(const nlmsghdr *nlh, void *data)
{
    if (nlh->nlmsg_type != RTM_NEWROUTE)
        return MNL_CB_OK;
    if (mnl_nlmsg_get_payload_len(nlh) < sizeof(rtmsg))
        return MNL_CB_ERROR;
    auto *rtm = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(nlh));
    if (rtm->rtm_family != AF_INET || rtm->rtm_type != RTN_UNICAST || (rtm->rtm_flags & RTM_F_CLONED))
        return MNL_CB_OK;
    if (rtm->rtm_dst_len > 32)
        return MNL_CB_ERROR;
    Attributes<RTA_MAX> attrs;
    if (mnl_attr_parse(nlh, sizeof(*rtm), RouteAttr, &attrs) < 0)
        return MNL_CB_ERROR;
    unsigned table = attrs[RTA_TABLE] ? mnl_attr_get_u32(attrs[RTA_TABLE]) : rtm->rtm_table;
    if (table != RT_TABLE_MAIN)
        return MNL_CB_OK;

    auto &dump = *static_cast<RouteDump *>(data);
    bool isDefault = rtm->rtm_dst_len == 0;
    RouteRow row;
    row.destination = attrs[RTA_DST] ? mnl_attr_get_u32(attrs[RTA_DST]) : 0;
    row.mask = MaskOf(rtm->rtm_dst_len);
    row.metric = attrs[RTA_PRIORITY] ? mnl_attr_get_u32(attrs[RTA_PRIORITY]) : 0;
    if (attrs[RTA_MULTIPATH]) {
        ReadMultipath(attrs[RTA_MULTIPATH], row, dump, isDefault);
    } else {
        row.nextHop = attrs[RTA_GATEWAY] ? mnl_attr_get_u32(attrs[RTA_GATEWAY]) : 0;
        row.ifIndex = attrs[RTA_OIF] ? mnl_attr_get_u32(attrs[RTA_OIF]) : 0;
        if (isDefault)
            dump.defaults.push_back({row.ifIndex, row.nextHop});
    }
    dump.routes.push_back(row);
    return MNL_CB_OK;
}

// The kernel may end a dump with an error code after NLMSG_DONE.
bool DoneError(const nlmsghdr *nlh)
{
    if (mnl_nlmsg_get_payload_len(nlh) < sizeof(int))
        return false;
    int error;
    std::memcpy(&error, mnl_nlmsg_get_payload(nlh), sizeof error);
    return error < 0;
}

} // namespace

Netlink::Netlink() : buffer_(kReceiveBuffer)
{
    sock_ = mnl_socket_open(NETLINK_ROUTE);
    if (!sock_)
        return;
    if (mnl_socket_bind(sock_, 0, MNL_SOCKET_AUTOPID) < 0) {
        mnl_socket_close(sock_);
        sock_ = nullptr;
        return;
    }
    // Lets the kernel filter route dumps by table; older kernels ignore the request.
    int on = 1;
    mnl_socket_setsockopt(sock_, NETLINK_GET_STRICT_CHK, &on, sizeof on);
    portId_ = mnl_socket_get_portid(sock_);
}

Netlink::~Netlink()
{
    if (sock_)
        mnl_socket_close(sock_);
}

// Sends one dump request and hands every reply message to the handler,
// checking that each reply belongs to this request and is well formed.
Netlink::Result Netlink::exchange(nlmsghdr *request, Handler handler, void *data)
{
    request->nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request->nlmsg_seq = ++seq_;
    if (mnl_socket_sendto(sock_, request, request->nlmsg_len) < 0)
        return Result::Failed;

    bool interrupted = false;
    bool failed = false;
    for (;;) {
        ssize_t got = mnl_socket_recvfrom(sock_, buffer_.data(), buffer_.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Result::Failed; // the socket cannot be trusted to be in step any more
        }
        int left = static_cast<int>(got);
        for (auto *nlh = reinterpret_cast<const nlmsghdr *>(buffer_.data()); mnl_nlmsg_ok(nlh, left);
             nlh = mnl_nlmsg_next(nlh, &left)) {
            if (!mnl_nlmsg_portid_ok(nlh, portId_) || nlh->nlmsg_seq != seq_)
                continue; // a late reply to an earlier request
            if (nlh->nlmsg_flags & NLM_F_DUMP_INTR)
                interrupted = true;
            if (nlh->nlmsg_type == NLMSG_DONE) {
                if (DoneError(nlh))
                    failed = true;
                return failed ? Result::Failed : interrupted ? Result::Interrupted : Result::Done;
            }
            if (nlh->nlmsg_type == NLMSG_ERROR)
                return Result::Failed;
            if (!failed && !interrupted && handler(nlh, data) != MNL_CB_OK)
                failed = true; // keep reading to the end so the socket stays in step
        }
        if (left != 0)
            failed = true; // a truncated or malformed message
    }
}

namespace {
template <typename Header>
nlmsghdr *Request(char *buf, uint16_t type, Header **header)
{
    nlmsghdr *nlh = mnl_nlmsg_put_header(buf);
    nlh->nlmsg_type = type;
    *header = static_cast<Header *>(mnl_nlmsg_put_extra_header(nlh, sizeof(Header)));
    return nlh;
}
constexpr int kMaxAttempts = 10;
} // namespace

bool Netlink::dumpLinks(std::vector<Link> &links)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        char buf[MNL_SOCKET_BUFFER_SIZE];
        ifinfomsg *ifi;
        nlmsghdr *nlh = Request(buf, RTM_GETLINK, &ifi);
        ifi->ifi_family = AF_UNSPEC;
        links.clear();
        Result result = exchange(nlh, OnLink, &links);
        if (result != Result::Interrupted)
            return result == Result::Done;
    }
    return false;
}

bool Netlink::dumpAddresses(std::vector<AddressRow> &addresses)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        char buf[MNL_SOCKET_BUFFER_SIZE];
        ifaddrmsg *ifa;
        nlmsghdr *nlh = Request(buf, RTM_GETADDR, &ifa);
        ifa->ifa_family = AF_INET;
        addresses.clear();
        Result result = exchange(nlh, OnAddress, &addresses);
        if (result != Result::Interrupted)
            return result == Result::Done;
    }
    return false;
}

bool Netlink::dumpRoutes(RouteDump &dump)
{
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        char buf[MNL_SOCKET_BUFFER_SIZE];
        rtmsg *rtm;
        nlmsghdr *nlh = Request(buf, RTM_GETROUTE, &rtm);
        rtm->rtm_family = AF_INET;
        rtm->rtm_table = RT_TABLE_MAIN;
        mnl_attr_put_u32(nlh, RTA_TABLE, RT_TABLE_MAIN);
        dump.routes.clear(); // keeps its capacity for the next dump
        dump.defaults.clear();
        Result result = exchange(nlh, OnRoute, &dump);
        if (result != Result::Interrupted)
            return result == Result::Done;
    }
    return false;
}

} // namespace net::live
