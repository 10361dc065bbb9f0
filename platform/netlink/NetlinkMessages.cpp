/*
 * Turns one rtnetlink message at a time into a plain route, link, address or rule record. The
 * readers share one path: the message type, then room for the fixed header, then any limits on
 * family and prefix length, then the attributes gathered by type and checked against a table of
 * layouts, and last the fields copied out. Other means a message the reader does not handle,
 * Invalid one that is malformed. The attribute tables hold pointers into the message, so it must
 * stay in place during the call, while the records keep copies. After Invalid a record may be half
 * written and must not be used.
 */
#include "platform/netlink/NetlinkMessages.h"

// glibc's headers before the kernel's, which step aside for them.
#include <net/if.h>
#include <netinet/in.h>
#include <libmnl/libmnl.h>
#include <linux/fib_rules.h>
#include <linux/if_link.h>
#include <linux/ipv6.h>
#include <linux/rtnetlink.h>

#include <array>
#include <cstring>

namespace netlink {

namespace {

// libmnl's attribute checks, here where the compiler can inline them: a full
// route table is a million messages of several attributes each.
inline bool AttrOk(const nlattr *attr, int length)
{
    // The order counts: the remaining length must cover a header before nla_len may be read. An
    // nla_len below the header size has to fail, since a zero would keep the loop in parse on the
    // same attribute forever. The comparisons are signed, so a length that has gone negative ends
    // the walk.
    return length >= int(sizeof(nlattr)) && attr->nla_len >= sizeof(nlattr) && int(attr->nla_len) <= length;
}

inline std::uint16_t PayloadLength(const nlattr *attr)
{
    // Needs an attribute that passed AttrOk, as a smaller nla_len would wrap round. Padding is not
    // counted: a 32-bit value has nla_len 8 and gives 4.
    return std::uint16_t(attr->nla_len - MNL_ATTR_HDRLEN);
}

inline const char *Payload(const nlattr *attr)
{
    return reinterpret_cast<const char *>(attr) + MNL_ATTR_HDRLEN;
}

// As mnl_attr_validate, for the layouts this file expects.
inline bool Valid(const nlattr *attr, mnl_attr_data_type type)
{
    const std::uint16_t length = PayloadLength(attr);
    switch (type) {
    case MNL_TYPE_U32:
        return length == sizeof(std::uint32_t);
    case MNL_TYPE_NUL_STRING:
        // An empty string still takes one byte, its terminator. Only the last byte is looked at,
        // so an earlier NUL passes here and Text cuts there.
        return length > 0 && Payload(attr)[length - 1] == '\0';
    case MNL_TYPE_STRING:
        // No terminator is asked for, so such a string may only be read with a bound, as Text
        // does.
        return length > 0;
    case MNL_TYPE_NESTED:
        // An empty nest is valid; any other must have room for at least one attribute header.
        return length == 0 || length >= MNL_ATTR_HDRLEN;
    default:
        return mnl_attr_validate(attr, type) >= 0;
    }
}

inline std::uint32_t U32(const nlattr *attr)
{
    std::uint32_t value;
    // Copied rather than read through a cast pointer, which keeps clear of alignment and aliasing
    // rules. The size is not checked here: the attribute's type must be listed as MNL_TYPE_U32 in
    // the table it was parsed with.
    std::memcpy(&value, Payload(attr), sizeof value);
    return value;
}

// The attributes of one message or nest by type, absent ones null. Types
// without an expected layout (MNL_TYPE_UNSPEC) are kept unchecked.
template <int Max>
struct Attributes {
    // Indexed by attribute type, with Max itself a valid index. parse does not clear it, so each
    // message, nest or next hop needs a fresh object, or attributes of the one before would show
    // through.
    std::array<const nlattr *, Max + 1> at{};
    const nlattr *operator[](int type) const { return at[type]; }

    // False when an attribute runs past the end or has the wrong size.
    bool parse(const void *start, int length, const std::array<mnl_attr_data_type, Max + 1> &types)
    {
        auto *attr = static_cast<const nlattr *>(start);
        while (AttrOk(attr, length)) {
            // The mask drops the nested and byte-order flag bits, so a nest finds its slot whether
            // or not the sender set them. Types above Max, as a newer kernel may send, are
            // skipped.
            const int type = attr->nla_type & NLA_TYPE_MASK;
            if (type <= Max) {
                if (types[type] != MNL_TYPE_UNSPEC && !Valid(attr, types[type]))
                    return false;
                // When a type comes twice, the last one wins.
                at[type] = attr;
            }
            // Attributes start on 4-byte boundaries: an nla_len of 5 moves on by 8. If the last
            // one comes without its padding, length ends at -3, which the final test accepts.
            length -= MNL_ALIGN(attr->nla_len);
            attr = reinterpret_cast<const nlattr *>(reinterpret_cast<const char *>(attr) + MNL_ALIGN(attr->nla_len));
        }
        // Bytes left over mean that AttrOk stopped the walk at an attribute that is cut short or
        // malformed.
        return length <= 0;
    }
    bool parse(const nlmsghdr *message, std::size_t header, const std::array<mnl_attr_data_type, Max + 1> &types)
    {
        const auto *payload = static_cast<const char *>(mnl_nlmsg_get_payload(message));
        // The caller must have checked that the payload holds the fixed header. A negative length
        // would end the loop at once and pass as a message without attributes.
        return parse(payload + MNL_ALIGN(header), int(mnl_nlmsg_get_payload_len(message)) - int(MNL_ALIGN(header)),
                     types);
    }
    bool parseNested(const nlattr *nest, const std::array<mnl_attr_data_type, Max + 1> &types)
    {
        return parse(mnl_attr_get_payload(nest), mnl_attr_get_payload_len(nest), types);
    }
};

// Types not named stay zero, which is MNL_TYPE_UNSPEC. The tables are built at compile time, so a
// type beyond Max does not compile.
template <int Max>
constexpr std::array<mnl_attr_data_type, Max + 1> Types(std::initializer_list<std::pair<int, mnl_attr_data_type>> known)
{
    std::array<mnl_attr_data_type, Max + 1> types{};
    for (auto [type, layout] : known)
        types[type] = layout;
    return types;
}

// Addresses are checked by their family's size once the family is known.
constexpr auto kRouteTypes = Types<RTA_MAX>({{RTA_OIF, MNL_TYPE_U32},
                                             {RTA_PRIORITY, MNL_TYPE_U32},
                                             {RTA_TABLE, MNL_TYPE_U32}});
// No layouts are needed: only the gateway is taken from a next hop's attributes, and ReadGateway
// checks its size.
constexpr auto kHopTypes = Types<RTA_MAX>({});
constexpr auto kLinkTypes = Types<IFLA_MAX>({{IFLA_IFNAME, MNL_TYPE_NUL_STRING},
                                             {IFLA_IFALIAS, MNL_TYPE_NUL_STRING},
                                             {IFLA_LINKINFO, MNL_TYPE_NESTED},
                                             {IFLA_AF_SPEC, MNL_TYPE_NESTED}});
constexpr auto kLinkInfoTypes = Types<IFLA_INFO_MAX>({{IFLA_INFO_KIND, MNL_TYPE_STRING}});
// IFLA_AF_SPEC numbers its nested attributes by address family, so the highest family of interest
// serves as Max.
constexpr int kFamilies = AF_INET6 > AF_INET ? AF_INET6 : AF_INET;
constexpr auto kFamilyTypes = Types<kFamilies>({{AF_INET6, MNL_TYPE_NESTED}});
constexpr auto kInet6Types = Types<IFLA_INET6_MAX>({});
// The addresses are fixed at four bytes, so ReadAddress must turn other families away before
// parsing; a 16-byte IPv6 address would otherwise come out as Invalid instead of Other.
constexpr auto kAddressTypes = Types<IFA_MAX>({{IFA_ADDRESS, MNL_TYPE_U32},
                                               {IFA_LOCAL, MNL_TYPE_U32},
                                               {IFA_LABEL, MNL_TYPE_NUL_STRING}});

// The source, destination, UID range and port ranges have no layout here; ReadAddressAttr and
// ReadStruct check their sizes.
constexpr auto kRuleTypes = Types<FRA_MAX>({{FRA_IIFNAME, MNL_TYPE_NUL_STRING},
                                            {FRA_OIFNAME, MNL_TYPE_NUL_STRING},
                                            {FRA_GOTO, MNL_TYPE_U32},
                                            {FRA_PRIORITY, MNL_TYPE_U32},
                                            {FRA_FWMARK, MNL_TYPE_U32},
                                            {FRA_FWMASK, MNL_TYPE_U32},
                                            {FRA_SUPPRESS_IFGROUP, MNL_TYPE_U32},
                                            {FRA_SUPPRESS_PREFIXLEN, MNL_TYPE_U32},
                                            {FRA_TABLE, MNL_TYPE_U32},
                                            {FRA_L3MDEV, MNL_TYPE_U8},
                                            {FRA_PROTOCOL, MNL_TYPE_U8},
                                            {FRA_IP_PROTO, MNL_TYPE_U8}});

std::size_t AddressSize(net::Family family)
{
    return family == net::Family::V6 ? 16 : 4;
}

// An address attribute of the route's family; false when its size is not that family's.
bool ReadAddressAttr(const nlattr *attr, net::Family family, net::Address &address)
{
    // An absent attribute is no error and leaves the address as it was, so the caller has to set
    // its default first.
    if (!attr)
        return true;
    if (PayloadLength(attr) != AddressSize(family))
        return false;
    address = net::Address::FromBytes(family, Payload(attr));
    return true;
}

// RTA_VIA: a family and an address of its size. Families other than IPv4 and
// IPv6 (MPLS) are passed over.
bool ReadVia(const nlattr *attr, net::Address &gateway)
{
    if (!attr)
        return true;
    __kernel_sa_family_t family;
    if (PayloadLength(attr) < sizeof family)
        return false;
    std::memcpy(&family, Payload(attr), sizeof family);
    if (family != AF_INET && family != AF_INET6)
        return true;
    // The family comes from the attribute and not from the route, which lets an IPv4 route have an
    // IPv6 gateway. With the two-byte family in front, the payload is 6 bytes for IPv4 and 18 for
    // IPv6.
    const net::Family of = family == AF_INET6 ? net::Family::V6 : net::Family::V4;
    if (PayloadLength(attr) != sizeof family + AddressSize(of))
        return false;
    gateway = net::Address::FromBytes(of, Payload(attr) + sizeof family);
    return true;
}

bool ReadGateway(const Attributes<RTA_MAX> &attrs, net::Family family, net::Address &gateway)
{
    // RTA_VIA is read second, so it replaces the RTA_GATEWAY address if both are present.
    return ReadAddressAttr(attrs[RTA_GATEWAY], family, gateway) && ReadVia(attrs[RTA_VIA], gateway);
}

// Appends the next hops of RTA_MULTIPATH; false when one does not fit.
bool ReadHops(const nlattr *multipath, net::Family family, std::vector<net::NextHop> &hops)
{
    const auto *hop = static_cast<const rtnexthop *>(mnl_attr_get_payload(multipath));
    int left = mnl_attr_get_payload_len(multipath);
    while (left > 0) {
        // There must be room for the hop's header before its length is read. A length below the
        // header size would stall the loop, and one above what is left would lead past the
        // attribute.
        if (left < int(sizeof(rtnexthop)) || hop->rtnh_len < sizeof(rtnexthop) || hop->rtnh_len > left)
            return false;
        Attributes<RTA_MAX> attrs;
        // rtnh_len covers the hop's header and its own attributes, so taking the header off leaves
        // just the attributes of this hop.
        if (!attrs.parse(RTNH_DATA(hop), hop->rtnh_len - int(RTNH_LENGTH(0)), kHopTypes))
            return false;
        net::NextHop next;
        next.ifIndex = std::uint32_t(hop->rtnh_ifindex);
        next.weight = std::uint8_t(hop->rtnh_hops + 1);
        next.flags = hop->rtnh_flags;
        if (!ReadGateway(attrs, family, next.gateway))
            return false;
        hops.push_back(next);
        // Done before hop moves on, since both steps use the current hop's length. Alignment may
        // take left below zero after the last hop, which is why the loop tests for more than zero.
        left -= RTNH_ALIGN(hop->rtnh_len);
        hop = RTNH_NEXT(hop);
    }
    return true;
}

std::string Text(const nlattr *attr)
{
    const auto *text = static_cast<const char *>(mnl_attr_get_payload(attr));
    // Ends at the first NUL or at the end of the payload, whichever comes first, so it serves
    // strings with and without a terminator.
    return std::string(text, strnlen(text, mnl_attr_get_payload_len(attr)));
}

// A missing DEVCONF_DISABLE_IPV6 entry means enabled.
bool Ipv6Enabled(const nlattr *afSpec, bool &ok)
{
    Attributes<kFamilies> families;
    if (!families.parseNested(afSpec, kFamilyTypes)) {
        // ok is only ever cleared here, so the caller must start with true. It tells a malformed
        // nest from a link that simply has no IPv6.
        ok = false;
        return false;
    }
    if (!families[AF_INET6])
        return false;
    Attributes<IFLA_INET6_MAX> inet6;
    if (!inet6.parseNested(families[AF_INET6], kInet6Types)) {
        ok = false;
        return false;
    }
    const nlattr *conf = inet6[IFLA_INET6_CONF];
    // The payload is an array of 32-bit settings indexed by the DEVCONF constants. Reading entry n
    // takes n + 1 whole entries, hence the <= in the test.
    if (!conf || mnl_attr_get_payload_len(conf) / sizeof(std::int32_t) <= DEVCONF_DISABLE_IPV6)
        return true;
    std::int32_t disabled;
    std::memcpy(&disabled,
                static_cast<const char *>(mnl_attr_get_payload(conf)) + DEVCONF_DISABLE_IPV6 * sizeof(std::int32_t),
                sizeof disabled);
    return disabled == 0;
}

// A fixed-size structure attribute (a range); false when its size is not the structure's.
template <typename Struct>
bool ReadStruct(const nlattr *attr, Struct &value)
{
    if (!attr)
        return true;
    if (PayloadLength(attr) != sizeof value)
        return false;
    std::memcpy(&value, Payload(attr), sizeof value);
    return true;
}

bool ReadPorts(const nlattr *attr, net::PortRange &ports)
{
    // Zeroed first, so an absent attribute gives 0 to 0, which PortRange::any() takes as every
    // port.
    fib_rule_port_range range{};
    if (!ReadStruct(attr, range))
        return false;
    ports = {range.start, range.end};
    return true;
}

} // namespace

Read ReadRoute(const nlmsghdr *message, RouteMessage &read)
{
    if (message->nlmsg_type != RTM_NEWROUTE && message->nlmsg_type != RTM_DELROUTE)
        return Read::Other;
    if (mnl_nlmsg_get_payload_len(message) < sizeof(rtmsg))
        return Read::Invalid;
    const auto *rtm = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(message));
    if (rtm->rtm_family != AF_INET && rtm->rtm_family != AF_INET6)
        return Read::Other;
    const net::Family family = rtm->rtm_family == AF_INET6 ? net::Family::V6 : net::Family::V4;
    // The limit is in bits: 4 * 8 = 32 for IPv4, 16 * 8 = 128 for IPv6.
    if (rtm->rtm_dst_len > AddressSize(family) * 8)
        return Read::Invalid;
    Attributes<RTA_MAX> attrs;
    if (!attrs.parse(message, sizeof(rtmsg), kRouteTypes))
        return Read::Invalid;

    // Field by field, so the next hops keep their room from the last message.
    read.removed = message->nlmsg_type == RTM_DELROUTE;
    net::Route &route = read.route;
    route.destination = {};
    route.destination.address.family = family;
    route.destination.length = rtm->rtm_dst_len;
    route.hops.clear();
    route.metric = attrs[RTA_PRIORITY] ? U32(attrs[RTA_PRIORITY]) : 0;
    // rtm_table has only eight bits, so a table such as 1000 can be told only by RTA_TABLE, which
    // therefore goes first.
    route.table = attrs[RTA_TABLE] ? U32(attrs[RTA_TABLE]) : rtm->rtm_table;
    route.protocol = rtm->rtm_protocol;
    route.scope = rtm->rtm_scope;
    route.type = net::RouteType(rtm->rtm_type);
    route.tos = rtm->rtm_tos;
    route.flags = rtm->rtm_flags;
    route.source = {};
    if (!ReadAddressAttr(attrs[RTA_DST], family, route.destination.address) ||
        !ReadAddressAttr(attrs[RTA_PREFSRC], family, route.source))
        return Read::Invalid;
    // With RTA_MULTIPATH the hops come from that list alone; an interface or gateway beside it is
    // not read.
    if (const nlattr *multipath = attrs[RTA_MULTIPATH]) {
        // A multipath route names at least one hop; an empty list is no route.
        if (!ReadHops(multipath, family, route.hops) || route.hops.empty())
            return Read::Invalid;
    } else {
        net::NextHop hop;
        hop.ifIndex = attrs[RTA_OIF] ? U32(attrs[RTA_OIF]) : 0;
        // A single next hop has its flags in the low byte of rtm_flags, while route.flags keeps
        // all 32 bits.
        hop.flags = std::uint8_t(rtm->rtm_flags);
        if (!ReadGateway(attrs, family, hop.gateway))
            return Read::Invalid;
        // An interface alone makes an on-link hop. With neither interface nor gateway, as for a
        // blackhole, hops stays empty.
        if (hop.ifIndex != 0 || !hop.gateway.none())
            route.hops.push_back(hop);
    }
    return Read::Ok;
}

Read ReadLink(const nlmsghdr *message, LinkMessage &link)
{
    if (message->nlmsg_type != RTM_NEWLINK && message->nlmsg_type != RTM_DELLINK)
        return Read::Other;
    if (mnl_nlmsg_get_payload_len(message) < sizeof(ifinfomsg))
        return Read::Invalid;
    const auto *ifi = static_cast<const ifinfomsg *>(mnl_nlmsg_get_payload(message));
    Attributes<IFLA_MAX> attrs;
    if (!attrs.parse(message, sizeof(ifinfomsg), kLinkTypes))
        return Read::Invalid;

    // Cleared only after the outer attributes have parsed, so a failure up to here leaves the
    // caller's record alone; a bad nest further down does not.
    link = LinkMessage{};
    link.removed = message->nlmsg_type == RTM_DELLINK;
    link.index = std::uint32_t(ifi->ifi_index);
    link.type = ifi->ifi_type;
    link.flags = ifi->ifi_flags;
    if (attrs[IFLA_IFNAME])
        link.name = Text(attrs[IFLA_IFNAME]);
    if (attrs[IFLA_IFALIAS])
        link.alias = Text(attrs[IFLA_IFALIAS]);
    if (attrs[IFLA_LINKINFO]) {
        Attributes<IFLA_INFO_MAX> info;
        if (!info.parseNested(attrs[IFLA_LINKINFO], kLinkInfoTypes))
            return Read::Invalid;
        if (info[IFLA_INFO_KIND])
            link.kind = Text(info[IFLA_INFO_KIND]);
    }
    // Without this attribute link.ipv6 keeps the default that LinkMessage gives it.
    if (attrs[IFLA_AF_SPEC]) {
        bool ok = true;
        link.ipv6 = Ipv6Enabled(attrs[IFLA_AF_SPEC], ok);
        if (!ok)
            return Read::Invalid;
    }
    return Read::Ok;
}

Read ReadAddress(const nlmsghdr *message, AddressMessage &address)
{
    if (message->nlmsg_type != RTM_NEWADDR && message->nlmsg_type != RTM_DELADDR)
        return Read::Other;
    if (mnl_nlmsg_get_payload_len(message) < sizeof(ifaddrmsg))
        return Read::Invalid;
    const auto *ifa = static_cast<const ifaddrmsg *>(mnl_nlmsg_get_payload(message));
    if (ifa->ifa_family != AF_INET)
        return Read::Other;
    if (ifa->ifa_prefixlen > 32)
        return Read::Invalid;
    Attributes<IFA_MAX> attrs;
    if (!attrs.parse(message, sizeof(ifaddrmsg), kAddressTypes))
        return Read::Invalid;
    // On point-to-point links IFA_ADDRESS is the peer; IFA_LOCAL is our own.
    const nlattr *own = attrs[IFA_LOCAL] ? attrs[IFA_LOCAL] : attrs[IFA_ADDRESS];
    if (!own)
        return Read::Invalid;
    address = AddressMessage{};
    address.removed = message->nlmsg_type == RTM_DELADDR;
    address.index = ifa->ifa_index;
    address.prefixLength = ifa->ifa_prefixlen;
    // Taken as the kernel sent it, in network order, with no conversion.
    address.address = mnl_attr_get_u32(own);
    return Read::Ok;
}

Read ReadRule(const nlmsghdr *message, RuleMessage &read)
{
    if (message->nlmsg_type != RTM_NEWRULE && message->nlmsg_type != RTM_DELRULE)
        return Read::Other;
    if (mnl_nlmsg_get_payload_len(message) < sizeof(fib_rule_hdr))
        return Read::Invalid;
    const auto *frh = static_cast<const fib_rule_hdr *>(mnl_nlmsg_get_payload(message));
    if (frh->family != AF_INET && frh->family != AF_INET6)
        return Read::Other; // multicast routing rules
    const net::Family family = frh->family == AF_INET6 ? net::Family::V6 : net::Family::V4;
    const std::size_t bits = AddressSize(family) * 8;
    if (frh->src_len > bits || frh->dst_len > bits)
        return Read::Invalid;
    Attributes<FRA_MAX> attrs;
    if (!attrs.parse(message, sizeof(fib_rule_hdr), kRuleTypes))
        return Read::Invalid;

    read = RuleMessage{};
    read.removed = message->nlmsg_type == RTM_DELRULE;
    net::Rule &rule = read.rule;
    rule.family = family;
    // Both selectors get the family even when their address is absent, so one that matches
    // everything is still a prefix of length 0 in the rule's family.
    rule.from.address.family = family;
    rule.from.length = frh->src_len;
    rule.to.address.family = family;
    rule.to.length = frh->dst_len;
    // Zeroed because ReadStruct leaves it untouched when there is no range, and its fields are
    // copied into the rule either way.
    fib_rule_uid_range uids{};
    if (!ReadAddressAttr(attrs[FRA_SRC], family, rule.from.address) ||
        !ReadAddressAttr(attrs[FRA_DST], family, rule.to.address) || !ReadStruct(attrs[FRA_UID_RANGE], uids) ||
        !ReadPorts(attrs[FRA_SPORT_RANGE], rule.sourcePorts) || !ReadPorts(attrs[FRA_DPORT_RANGE], rule.destinationPorts))
        return Read::Invalid;
    const auto u32 = [&](int type, std::uint32_t otherwise) { return attrs[type] ? U32(attrs[type]) : otherwise; };
    const auto u8 = [&](int type) { return attrs[type] ? mnl_attr_get_u8(attrs[type]) : std::uint8_t(0); };
    rule.priority = u32(FRA_PRIORITY, 0);
    rule.invert = (frh->flags & FIB_RULE_INVERT) != 0;
    rule.unresolved = (frh->flags & FIB_RULE_UNRESOLVED) != 0;
    rule.inputDetached = (frh->flags & FIB_RULE_IIF_DETACHED) != 0;
    rule.outputDetached = (frh->flags & FIB_RULE_OIF_DETACHED) != 0;
    if (attrs[FRA_IIFNAME])
        rule.inputInterface = Text(attrs[FRA_IIFNAME]);
    if (attrs[FRA_OIFNAME])
        rule.outputInterface = Text(attrs[FRA_OIFNAME]);
    // The kernel leaves out a zero mark, and sends the mask whenever either is set.
    rule.hasMark = attrs[FRA_FWMARK] || attrs[FRA_FWMASK];
    rule.mark = u32(FRA_FWMARK, 0);
    rule.markMask = u32(FRA_FWMASK, 0);
    // Kept apart from the numbers, since a range of 0 to 0 is a real one that matches only root.
    rule.hasUidRange = attrs[FRA_UID_RANGE] != nullptr;
    rule.uidStart = uids.start;
    rule.uidEnd = uids.end;
    rule.tos = frh->tos;
    rule.ipProtocol = u8(FRA_IP_PROTO);
    rule.l3mdev = u8(FRA_L3MDEV);
    rule.action = net::RuleAction(frh->action);
    // As with routes, the header's table field has eight bits and counts only when FRA_TABLE is
    // absent.
    rule.table = u32(FRA_TABLE, frh->table);
    rule.gotoPriority = u32(FRA_GOTO, 0);
    // Zero is a real value here, so absence needs another: -1 passes through the unsigned helper
    // as 0xffffffff and turns back into -1.
    rule.suppressPrefixLength = std::int32_t(u32(FRA_SUPPRESS_PREFIXLEN, std::uint32_t(-1)));
    rule.suppressGroup = std::int32_t(u32(FRA_SUPPRESS_IFGROUP, std::uint32_t(-1)));
    rule.protocol = u8(FRA_PROTOCOL);
    return Read::Ok;
}

} // namespace netlink
