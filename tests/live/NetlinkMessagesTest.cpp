// The netlink message reader on messages built by hand: what the kernel
// sends reads back field for field, and a message with any attribute that
// does not fit its type is Invalid as a whole. Routes, links, addresses and
// policy rules.
#include "platform/netlink/NetlinkMessages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <libmnl/libmnl.h>
#include <linux/fib_rules.h>
#include <linux/if_link.h>
#include <linux/rtnetlink.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

std::uint32_t Address(const char *text)
{
    return inet_addr(text);
}

// One message in its own buffer.
class Message {
public:
    // The header starts zeroed, with a length that covers just itself; each later put appends and
    // raises that length. header_ points into this object's own buffer, so a Message is handed on
    // by reference and not copied.
    explicit Message(std::uint16_t type)
    {
        header_ = mnl_nlmsg_put_header(buffer_);
        header_->nlmsg_type = type;
    }
    // Appends the zeroed fixed header of the message kind, so callers set just the fields they
    // need. It has to come before any attribute, because a reader looks for it directly behind the
    // netlink header.
    template <typename Header>
    Header *put()
    {
        return static_cast<Header *>(mnl_nlmsg_put_extra_header(header_, sizeof(Header)));
    }
    nlmsghdr *get() { return header_; }
    void u32(std::uint16_t type, std::uint32_t value) { mnl_attr_put_u32(header_, type, value); }
    void u8(std::uint16_t type, std::uint8_t value) { mnl_attr_put_u8(header_, type, value); }
    // Writes the text with its terminating zero, unlike raw, which writes exactly the bytes given.
    // Raw is therefore the way to build names without a zero and values of a wrong size.
    void text(std::uint16_t type, const char *value) { mnl_attr_put_strz(header_, type, value); }
    void raw(std::uint16_t type, const std::string &bytes) { mnl_attr_put(header_, type, bytes.size(), bytes.data()); }
    // Gives the attribute that was put right after the latest mark(), so that its header can be
    // spoiled. Without a mark the offset is 0 and the result would be the message header itself.
    nlattr *last() { return reinterpret_cast<nlattr *>(reinterpret_cast<char *>(header_) + lastAt_); }
    // The message's current length is where the next attribute will start, so call this directly
    // before putting the attribute that last() should find.
    void mark() { lastAt_ = header_->nlmsg_len; }

private:
    // Zeroed and aligned for the headers laid into it. The put calls used above do not check for
    // room, so a message built here has to stay within these 4096 bytes.
    alignas(nlmsghdr) char buffer_[4096] = {};
    nlmsghdr *header_;
    std::size_t lastAt_ = 0;
};

// Takes the parse result unchecked, as Prefix below does, so both need well-formed text.
net::Address Ip(const char *text)
{
    return *net::ParseAddress(text);
}

net::Prefix Prefix(const char *text)
{
    return *net::ParsePrefix(text);
}

// A null gateway leaves the address unset, which is how a route directly on a link is expected to
// read. Weight and flags keep their defaults.
net::NextHop Hop(const char *gateway, std::uint32_t ifIndex)
{
    net::NextHop hop;
    if (gateway)
        hop.gateway = Ip(gateway);
    hop.ifIndex = ifIndex;
    return hop;
}

// The four bytes as they lie on the wire, for use in raw attributes and next hops, where u32
// cannot be used.
std::string Bytes4(const char *text)
{
    const std::uint32_t address = Address(text);
    return std::string(reinterpret_cast<const char *>(&address), sizeof address);
}

// Sixteen bytes, already in network order from inet_pton.
std::string Bytes6(const char *text)
{
    in6_addr address;
    inet_pton(AF_INET6, text, &address);
    return std::string(reinterpret_cast<const char *>(&address), sizeof address);
}

// RTA_VIA's payload: the family, then the address.
std::string Via(__kernel_sa_family_t family, const std::string &address)
{
    // The family takes two bytes, so an IPv6 address makes a payload of 18. The reader has to take
    // the address size from this family and not from the route's.
    return std::string(reinterpret_cast<const char *>(&family), sizeof family) + address;
}

// A main-table IPv4 route 10.1.0.0/16 metric 5; the callers add its next hop.
void PutRoute(Message &m, std::uint8_t family = AF_INET, std::uint8_t prefix = 16, std::uint32_t table = RT_TABLE_MAIN,
              std::uint8_t type = RTN_UNICAST)
{
    // The defaults give a route that needs nothing but a next hop. The other parameters let a case
    // change one thing, such as a prefix length of 33, and leave the rest well formed.
    auto *rtm = m.put<rtmsg>();
    rtm->rtm_family = family;
    rtm->rtm_dst_len = prefix;
    // The header has one byte for the table. Table 52 fits and goes into both places, while a
    // number of 256 or more is sent as unspecified here and in full in RTA_TABLE.
    rtm->rtm_table = table < 256 ? std::uint8_t(table) : std::uint8_t(RT_TABLE_UNSPEC);
    rtm->rtm_type = type;
    rtm->rtm_protocol = RTPROT_STATIC;
    m.u32(RTA_TABLE, table);
    // Four bytes whatever the family. With AF_INET6 this makes the destination too short, which
    // one of the refused cases relies on; a proper IPv6 route comes from PutRoute6.
    m.u32(RTA_DST, Address("10.1.0.0"));
    m.u32(RTA_PRIORITY, 5);
}

// A main-table IPv6 route 2001:db8:1::/48 metric 1024.
void PutRoute6(Message &m, std::uint8_t prefix = 48)
{
    // Same shape as PutRoute, with a sixteen-byte destination. Expected results for it need the
    // metric 1024, where PutRoute's need 5.
    auto *rtm = m.put<rtmsg>();
    rtm->rtm_family = AF_INET6;
    rtm->rtm_dst_len = prefix;
    rtm->rtm_table = RT_TABLE_MAIN;
    rtm->rtm_type = RTN_UNICAST;
    rtm->rtm_protocol = RTPROT_STATIC;
    m.u32(RTA_TABLE, RT_TABLE_MAIN);
    m.raw(RTA_DST, Bytes6("2001:db8:1::"));
    m.u32(RTA_PRIORITY, 1024);
}

// One rtnexthop of RTA_MULTIPATH with one gateway attribute.
std::string Nexthop(int ifIndex, std::uint16_t type, const std::string &gateway, std::uint8_t hops = 0,
                    std::uint8_t flags = 0)
{
    rtnexthop hop{};
    // The length covers the 8-byte next hop header and the padded attribute. An IPv4 gateway gives
    // 8 + (4 + 4) = 16; an IPv6 RTA_VIA gives 4 + 18 = 22, padded to 24, so 32 in all.
    hop.rtnh_len = RTNH_LENGTH(MNL_ALIGN(MNL_ATTR_HDRLEN + gateway.size()));
    hop.rtnh_ifindex = ifIndex;
    hop.rtnh_hops = hops;
    hop.rtnh_flags = flags;
    // The attribute's own length leaves the padding out, so the reader sees the true payload size.
    nlattr attr{static_cast<std::uint16_t>(MNL_ATTR_HDRLEN + gateway.size()), type};
    std::string bytes(reinterpret_cast<const char *>(&hop), sizeof hop);
    bytes.append(reinterpret_cast<const char *>(&attr), sizeof attr);
    bytes.append(gateway);
    // Fills up with zeros to the padded length. Without it the next hop appended after an 18-byte
    // via would start two bytes too early.
    bytes.resize(hop.rtnh_len, '\0');
    return bytes;
}

// The usual single next hop, given as two attributes of the route itself and not inside
// RTA_MULTIPATH.
void PutHop(Message &m, std::uint32_t ifIndex, const char *gateway)
{
    m.u32(RTA_OIF, ifIndex);
    m.u32(RTA_GATEWAY, Address(gateway));
}

// Two next hops: dev 3 via 192.0.2.12, dev 4 via 192.0.2.13.
std::string Hops(int firstLengthExtra = 0)
{
    // Two entries of 16 bytes each, 32 in all. The extra is added to the first entry's stated
    // length and not to its bytes: with 64 it claims 80 bytes, more than the whole attribute
    // holds.
    std::string bytes;
    for (auto [index, gateway] : {std::pair{3, "192.0.2.12"}, std::pair{4, "192.0.2.13"}}) {
        rtnexthop hop{};
        hop.rtnh_len = RTNH_LENGTH(MNL_ATTR_HDRLEN + 4);
        hop.rtnh_ifindex = index;
        // True in the first pass only, before anything has been appended.
        if (bytes.empty())
            hop.rtnh_len += firstLengthExtra;
        nlattr attr{static_cast<std::uint16_t>(MNL_ATTR_HDRLEN + 4), RTA_GATEWAY};
        std::uint32_t address = Address(gateway);
        bytes.append(reinterpret_cast<const char *>(&hop), sizeof hop);
        bytes.append(reinterpret_cast<const char *>(&attr), sizeof attr);
        bytes.append(reinterpret_cast<const char *>(&address), sizeof address);
    }
    return bytes;
}

// `build` gets a message that has nothing but its netlink header and adds all the rest, so a case
// may also leave out or cut the route header.
struct RouteCase {
    std::string name;
    std::function<void(Message &)> build;
    netlink::Read expected;
};

// GoogleTest calls this to show a parameter. It keeps failure output to the name of the case
// instead of a dump of the object's bytes.
void PrintTo(const RouteCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReadRouteTest : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ReadRouteTest, ReadsOrRefusesTheWholeMessage)
{
    // The result alone is checked here. What a good message contains is compared field by field in
    // the tests further down.
    Message m(RTM_NEWROUTE);
    GetParam().build(m);
    netlink::RouteMessage route;
    EXPECT_EQ(netlink::ReadRoute(m.get(), route), GetParam().expected);
}

// Each refused case spoils one thing in an otherwise usable message, so a failure points at one
// check. Invalid is for a message that breaks its own format, such as a prefix of 129 on IPv6.
// Other is for a well-formed one of a kind that is not wanted, such as the multicast entry. An
// unknown attribute type is no error, because a newer kernel may send it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRouteTest,
    ::testing::Values(
        RouteCase{"well formed", [](Message &m) { PutRoute(m), PutHop(m, 3, "192.0.2.10"); }, netlink::Read::Ok},
        RouteCase{"gateway of two bytes",
                  [](Message &m) { PutRoute(m), m.u32(RTA_OIF, 3), m.raw(RTA_GATEWAY, "\xc0\x00"); },
                  netlink::Read::Invalid},
        RouteCase{"interface index of eight bytes",
                  [](Message &m) { PutRoute(m), m.raw(RTA_OIF, std::string(8, '\1')); }, netlink::Read::Invalid},
        RouteCase{"attribute longer than the message",
                  [](Message &m) {
                      PutRoute(m);
                      // Has to stand right before the interface attribute, which is the one whose
                      // length is then overwritten.
                      m.mark();
                      m.u32(RTA_OIF, 3);
                      // The attribute is the last 8 bytes of the message and now claims 64. The
                      // message length stays as it was, so the claim runs past the end.
                      m.last()->nla_len = 64;
                  },
                  netlink::Read::Invalid},
        RouteCase{"message ends inside an attribute",
                  [](Message &m) {
                      PutRoute(m);
                      m.u32(RTA_OIF, 3);
                      // The attribute still states 8 bytes, but the message now ends after 6 of
                      // them. Here the outer length is wrong and the inner one is right, the
                      // reverse of the case before.
                      m.get()->nlmsg_len -= 2;
                  },
                  netlink::Read::Invalid},
        RouteCase{"prefix longer than 32 bits", [](Message &m) { PutRoute(m, AF_INET, 33); }, netlink::Read::Invalid},
        RouteCase{"header shorter than a route header",
                  [](Message &m) { m.get()->nlmsg_len = mnl_nlmsg_size(sizeof(rtmsg) - 4); }, netlink::Read::Invalid},
        RouteCase{"next hop longer than its multipath attribute",
                  [](Message &m) { PutRoute(m), m.raw(RTA_MULTIPATH, Hops(64)); }, netlink::Read::Invalid},
        RouteCase{"multipath attribute with no next hop",
                  [](Message &m) { PutRoute(m), m.raw(RTA_MULTIPATH, ""); }, netlink::Read::Invalid},
        RouteCase{"attribute type newer than these headers",
                  [](Message &m) { PutRoute(m), PutHop(m, 3, "192.0.2.10"), m.raw(RTA_MAX + 5, "abc"); },
                  netlink::Read::Ok},
        RouteCase{"IPv6 route with a four-byte destination", [](Message &m) { PutRoute(m, AF_INET6, 64); },
                  netlink::Read::Invalid},
        RouteCase{"IPv6 prefix longer than 128 bits", [](Message &m) { PutRoute6(m, 129); }, netlink::Read::Invalid},
        RouteCase{"IPv6 gateway of four bytes",
                  [](Message &m) { PutRoute6(m), m.u32(RTA_OIF, 3), m.u32(RTA_GATEWAY, Address("192.0.2.1")); },
                  netlink::Read::Invalid},
        RouteCase{"via shorter than its family",
                  [](Message &m) { PutRoute(m), m.u32(RTA_OIF, 3), m.raw(RTA_VIA, "\x0a"); }, netlink::Read::Invalid},
        RouteCase{"IPv6 via of four bytes",
                  [](Message &m) { PutRoute(m), m.u32(RTA_OIF, 3), m.raw(RTA_VIA, Via(AF_INET6, "\1\2\3\4")); },
                  netlink::Read::Invalid},
        RouteCase{"preferred source of sixteen bytes on IPv4",
                  [](Message &m) {
                      // Everything up to the preferred source is good, so the refusal must come
                      // from the size of that last attribute. An IPv4 route needs four bytes
                      // there.
                      PutRoute(m), PutHop(m, 3, "192.0.2.10"), m.raw(RTA_PREFSRC, std::string(16, '\1'));
                  },
                  netlink::Read::Invalid},
        RouteCase{"multicast routing cache entry", [](Message &m) { PutRoute(m, RTNL_FAMILY_IPMR, 32); },
                  netlink::Read::Other}));

TEST(ReadRoute, AddressesStayInNetworkByteOrder)
{
    // A removal has the same layout as an added route, and the type alone sets `removed`.
    Message m(RTM_DELROUTE);
    PutRoute(m);
    PutHop(m, 3, "192.0.2.10");
    netlink::RouteMessage read;
    ASSERT_EQ(netlink::ReadRoute(m.get(), read), netlink::Read::Ok);
    EXPECT_TRUE(read.removed);
    const net::Route &route = read.route;
    EXPECT_EQ(route.destination, Prefix("10.1.0.0/16"));
    // Compares the stored bytes themselves. Comparing parsed values alone would not show a byte
    // order turned round on both sides.
    EXPECT_EQ(std::memcmp(route.destination.address.bytes.data(), "\x0a\x01\x00\x00", 4), 0);
    EXPECT_EQ(route.hops, (std::vector<net::NextHop>{Hop("192.0.2.10", 3)}));
    EXPECT_EQ(route.metric, 5u);
    // The kernel headers define the table and protocol numbers as enum constants, so the cast
    // avoids comparing signed with unsigned.
    EXPECT_EQ(route.table, unsigned(RT_TABLE_MAIN));
    EXPECT_EQ(route.type, net::RouteType::Unicast);
    EXPECT_EQ(route.protocol, RTPROT_STATIC);
}

// Routes of both families, any table and type, read whole.
struct FullRouteCase {
    // Unlike RouteCase, each of these has to be read successfully, so the expected value is the
    // route itself and not a result code.
    std::string name;
    std::function<void(Message &)> build;
    net::Route expected;
};

void PrintTo(const FullRouteCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReadFullRouteTest : public ::testing::TestWithParam<FullRouteCase> {};

TEST_P(ReadFullRouteTest, ReadsEveryField)
{
    Message m(RTM_NEWROUTE);
    GetParam().build(m);
    netlink::RouteMessage read;
    // Left from an earlier message: nothing of it may remain.
    read.route.hops = {Hop("203.0.113.1", 9), Hop("203.0.113.2", 9)};
    // Most cases send no preferred source, so a reader that merely skipped the missing attribute
    // would leave this address behind and fail the comparison.
    read.route.source = Ip("203.0.113.3");
    ASSERT_EQ(netlink::ReadRoute(m.get(), read), netlink::Read::Ok);
    // Compares whole routes, so a field that the expected route does not set must come out of the
    // reader at its default.
    EXPECT_EQ(read.route, GetParam().expected);
}

// The protocol is fixed because the builders write RTPROT_STATIC. The metric has to repeat what
// the builder sent: 5 for PutRoute, 1024 for PutRoute6, and 0 when the message has no
// RTA_PRIORITY.
net::Route Expected(const char *prefix, std::vector<net::NextHop> hops, std::uint32_t metric = 0,
                    std::uint32_t table = RT_TABLE_MAIN, net::RouteType type = net::RouteType::Unicast)
{
    net::Route route;
    route.destination = Prefix(prefix);
    route.hops = std::move(hops);
    route.metric = metric;
    route.table = table;
    route.type = type;
    route.protocol = RTPROT_STATIC;
    return route;
}

// Where an expected route needs more than Expected can set, a lambda builds it and is called on
// the spot, so the case holds the finished value.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFullRouteTest,
    ::testing::Values(
        FullRouteCase{"IPv6 route with gateway and preferred source",
                      [](Message &m) {
                          PutRoute6(m);
                          m.u32(RTA_OIF, 3);
                          // A link-local gateway means something only together with its interface,
                          // so the expected hop carries index 3 as well.
                          m.raw(RTA_GATEWAY, Bytes6("fe80::1"));
                          m.raw(RTA_PREFSRC, Bytes6("2001:db8::1"));
                      },
                      [] {
                          net::Route r = Expected("2001:db8:1::/48", {Hop("fe80::1", 3)}, 1024);
                          r.source = Ip("2001:db8::1");
                          return r;
                      }()},
        FullRouteCase{"IPv6 route on a link", [](Message &m) { PutRoute6(m), m.u32(RTA_OIF, 4); },
                      Expected("2001:db8:1::/48", {Hop(nullptr, 4)}, 1024)},
        FullRouteCase{"multipath with IPv4 and IPv6 next hops",
                      [](Message &m) {
                          PutRoute(m);
                          // An IPv4 route can mix gateway families: the first hop names its
                          // gateway with RTA_GATEWAY, the second with RTA_VIA, which brings its
                          // own family. The second also has a hop count of 2, the first an on-link
                          // flag.
                          m.raw(RTA_MULTIPATH, Nexthop(3, RTA_GATEWAY, Bytes4("192.0.2.12"), 0, RTNH_F_ONLINK) +
                                                   Nexthop(4, RTA_VIA, Via(AF_INET6, Bytes6("fe80::2")), 2));
                      },
                      [] {
                          net::NextHop first = Hop("192.0.2.12", 3);
                          first.flags = RTNH_F_ONLINK;
                          net::NextHop second = Hop("fe80::2", 4);
                          // The wire value is the weight less one, so the 2 sent above must read
                          // as 3. The first hop sends 0 and is expected to keep the default
                          // weight.
                          second.weight = 3;
                          return Expected("10.1.0.0/16", {first, second}, 5);
                      }()},
        FullRouteCase{"IPv6 multipath",
                      [](Message &m) {
                          PutRoute6(m);
                          // Both hops are IPv6 like the route, so plain RTA_GATEWAY with sixteen
                          // bytes is enough and no RTA_VIA is needed.
                          m.raw(RTA_MULTIPATH, Nexthop(3, RTA_GATEWAY, Bytes6("fe80::1")) +
                                                   Nexthop(4, RTA_GATEWAY, Bytes6("fe80::2")));
                      },
                      Expected("2001:db8:1::/48", {Hop("fe80::1", 3), Hop("fe80::2", 4)}, 1024)},
        FullRouteCase{"IPv4 route via an IPv6 gateway",
                      [](Message &m) {
                          // One hop outside a multipath attribute: the interface comes from
                          // RTA_OIF and the gateway from RTA_VIA, and both must end up in the same
                          // NextHop.
                          PutRoute(m), m.u32(RTA_OIF, 3), m.raw(RTA_VIA, Via(AF_INET6, Bytes6("fe80::9")));
                      },
                      Expected("10.1.0.0/16", {Hop("fe80::9", 3)}, 5)},
        FullRouteCase{"route of table 52 named only by its attribute",
                      [](Message &m) {
                          PutRoute(m, AF_INET, 16, 52);
                          PutHop(m, 3, "192.0.2.10");
                      },
                      Expected("10.1.0.0/16", {Hop("192.0.2.10", 3)}, 5, 52)},
        FullRouteCase{"blackhole", [](Message &m) { PutRoute(m, AF_INET, 16, RT_TABLE_MAIN, RTN_BLACKHOLE); },
                      Expected("10.1.0.0/16", {}, 5, RT_TABLE_MAIN, net::RouteType::Blackhole)},
        FullRouteCase{"IPv6 default route",
                      [](Message &m) {
                          // Written out by hand because PutRoute6 puts a destination in. Here the
                          // prefix length stays 0 and there is no RTA_DST, and the reader still
                          // has to give ::/0 in the IPv6 family. RTA_TABLE is missing too, so the
                          // table has to come from the header's byte.
                          auto *rtm = m.put<rtmsg>();
                          rtm->rtm_family = AF_INET6;
                          rtm->rtm_table = RT_TABLE_MAIN;
                          rtm->rtm_type = RTN_UNICAST;
                          rtm->rtm_protocol = RTPROT_STATIC;
                          m.u32(RTA_OIF, 2);
                          m.raw(RTA_GATEWAY, Bytes6("fe80::fe"));
                      },
                      Expected("::/0", {Hop("fe80::fe", 2)})}));

TEST(ReadRoute, MultipathGivesEveryHopInOrder)
{
    Message m(RTM_NEWROUTE);
    PutRoute(m);
    // Hops() without an extra length gives two well-formed entries. The reader steps from one to
    // the next by the stated length, 16 bytes each.
    m.raw(RTA_MULTIPATH, Hops());
    netlink::RouteMessage read;
    ASSERT_EQ(netlink::ReadRoute(m.get(), read), netlink::Read::Ok);
    // Vector equality checks the order as well as the content, so swapped hops would fail.
    EXPECT_EQ(read.route.hops, (std::vector<net::NextHop>{Hop("192.0.2.12", 3), Hop("192.0.2.13", 4)}));
}

TEST(ReadLink, NameAliasAndKind)
{
    Message m(RTM_NEWLINK);
    auto *ifi = m.put<ifinfomsg>();
    ifi->ifi_index = 7;
    ifi->ifi_flags = IFF_UP;
    mnl_attr_put_strz(m.get(), IFLA_IFNAME, "veth0");
    mnl_attr_put_strz(m.get(), IFLA_IFALIAS, "lab uplink");
    // The kind is not an attribute of the link itself but sits inside IFLA_LINKINFO, so the reader
    // has to go down one level for it.
    nlattr *info = mnl_attr_nest_start(m.get(), IFLA_LINKINFO);
    mnl_attr_put_strz(m.get(), IFLA_INFO_KIND, "veth");
    // Closing the nest writes its final length, which covers the attributes put since the start.
    // It has to come after the kind and before the message is read.
    mnl_attr_nest_end(m.get(), info);
    netlink::LinkMessage link;
    ASSERT_EQ(netlink::ReadLink(m.get(), link), netlink::Read::Ok);
    EXPECT_EQ(link.index, 7u);
    EXPECT_EQ(link.name, "veth0");
    EXPECT_EQ(link.alias, "lab uplink");
    EXPECT_EQ(link.kind, "veth");
    // Masks out the one bit that was set, so the check does not depend on how other flags are
    // stored.
    EXPECT_EQ(link.flags & IFF_UP, unsigned(IFF_UP));
}

TEST(ReadLink, UnterminatedNameOrBrokenNestIsInvalid)
{
    Message name(RTM_NEWLINK);
    name.put<ifinfomsg>()->ifi_index = 7;
    // A reader that took this as a C string would run on past the end of the attribute.
    name.raw(IFLA_IFNAME, "veth0"); // no terminating zero
    netlink::LinkMessage link;
    EXPECT_EQ(netlink::ReadLink(name.get(), link), netlink::Read::Invalid);

    Message nest(RTM_NEWLINK);
    nest.put<ifinfomsg>()->ifi_index = 7;
    // The inner header is written as bytes, low byte first: a length of 0x40 = 64 in a nest that
    // holds 8. The count is passed to std::string because the bytes contain zeros, at which it
    // would otherwise stop.
    nest.raw(IFLA_LINKINFO, std::string("\x40\x00\x01\x00veth", 8)); // inner length past the nest
    EXPECT_EQ(netlink::ReadLink(nest.get(), link), netlink::Read::Invalid);
}

TEST(ReadAddress, OwnAddressWinsOverPeerAndBadSizesAreInvalid)
{
    // Fills in the header alone. Each message below then adds the address attributes that make its
    // case.
    auto build = [](Message &m, std::uint8_t family, std::uint8_t prefix) {
        auto *ifa = m.put<ifaddrmsg>();
        ifa->ifa_family = family;
        ifa->ifa_prefixlen = prefix;
        ifa->ifa_index = 4;
    };
    Message peer(RTM_NEWADDR);
    build(peer, AF_INET, 32);
    // On a point-to-point link IFA_ADDRESS is the other end and IFA_LOCAL this machine's own
    // address. Both are sent, so the reader has to prefer the second.
    peer.u32(IFA_ADDRESS, Address("198.51.100.2"));
    peer.u32(IFA_LOCAL, Address("198.51.100.1"));
    netlink::AddressMessage address;
    ASSERT_EQ(netlink::ReadAddress(peer.get(), address), netlink::Read::Ok);
    // Both sides are in network byte order, so they compare without conversion.
    EXPECT_EQ(address.address, Address("198.51.100.1"));
    EXPECT_EQ(address.prefixLength, 32);
    EXPECT_EQ(address.index, 4u);

    Message wide(RTM_DELADDR);
    build(wide, AF_INET, 24);
    // Sixteen bytes under an IPv4 header. The message is a removal, so the size check has to hold
    // for those too.
    wide.raw(IFA_LOCAL, std::string(16, '\1'));
    EXPECT_EQ(netlink::ReadAddress(wide.get(), address), netlink::Read::Invalid);

    Message longPrefix(RTM_NEWADDR);
    build(longPrefix, AF_INET, 33);
    // The address is good here, so the prefix length of 33 is the one reason to refuse.
    longPrefix.u32(IFA_LOCAL, Address("198.51.100.1"));
    EXPECT_EQ(netlink::ReadAddress(longPrefix.get(), address), netlink::Read::Invalid);

    Message six(RTM_NEWADDR);
    build(six, AF_INET6, 64);
    six.raw(IFA_ADDRESS, std::string(16, '\1'));
    // A well-formed IPv6 address is set aside as Other and not Invalid, so it does not count as a
    // broken message.
    EXPECT_EQ(netlink::ReadAddress(six.get(), address), netlink::Read::Other);
}

// A dump's replies go through one rule: the broken route is counted and
// left out, and the routes after it are still read.
class Destinations final : public netlink::MessageDump<netlink::RouteMessage> {
public:
    // Destinations in the order the messages were taken, for the current attempt alone.
    std::vector<net::Prefix> seen;

private:
    // Runs when start() is called. Without the clearing, a repeated dump would list the routes of
    // the earlier attempt as well.
    void begin() override { seen.clear(); }
    void use(const netlink::RouteMessage &read) override { seen.push_back(read.route.destination); }
};

TEST(MessageDump, SkipsAndCountsWhatCannotBeReadAndGoesOn)
{
    // The broken message is given a gateway that is too short for IPv4. The /24 on the last one
    // tells it apart from the first, which has the same address.
    Message first(RTM_NEWROUTE), broken(RTM_NEWROUTE), last(RTM_NEWROUTE), six(RTM_NEWROUTE), other(RTM_NEWROUTE);
    PutRoute(first);
    PutRoute(broken);
    broken.raw(RTA_GATEWAY, "\xc0\x00");
    PutRoute(last, AF_INET, 24);
    PutRoute6(six);
    PutRoute(other, RTNL_FAMILY_IPMR, 32);

    Destinations dump;
    dump.start();
    // The broken message is second, so the three routes expected below show that reading went on
    // after it.
    for (Message *m : {&first, &broken, &six, &other, &last})
        dump.take(m->get());
    EXPECT_EQ(dump.seen, (std::vector<net::Prefix>{Prefix("10.1.0.0/16"), Prefix("2001:db8:1::/48"),
                                                   Prefix("10.1.0.0/24")}));
    // One, not two: the multicast entry reads as Other and is passed over without being counted.
    EXPECT_EQ(dump.unreadable, 1u);

    // An attempt made again starts from nothing.
    dump.start();
    // Before this start there were three destinations and one unreadable message. One good message
    // afterwards must leave 1 and 0, so the counter is reset along with the list.
    dump.take(last.get());
    EXPECT_EQ(dump.seen.size(), 1u);
    EXPECT_EQ(dump.unreadable, 0u);
}

// A rule header; the callers add its selector and action attributes.
fib_rule_hdr *PutRule(Message &m, std::uint8_t family = AF_INET, std::uint8_t action = FR_ACT_TO_TBL)
{
    // The header comes back zeroed apart from family and action, and callers set lengths, flags or
    // the table through the returned pointer. It stays valid while attributes are added, because
    // the message's buffer does not move.
    auto *frh = m.put<fib_rule_hdr>();
    frh->family = family;
    frh->action = action;
    return frh;
}

template <typename Range>
std::string RangeBytes(Range range)
{
    // Copies the kernel's range struct as it lies in memory. A user range takes 8 bytes and a port
    // range 4, so passing the wrong struct is a simple way to get an attribute of the wrong size.
    return std::string(reinterpret_cast<const char *>(&range), sizeof range);
}

// The same arrangement as RouteCase: `build` supplies everything behind the netlink header, and
// the expected value is a result code.
struct RuleCase {
    std::string name;
    std::function<void(Message &)> build;
    netlink::Read expected;
};

void PrintTo(const RuleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReadRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(ReadRuleTest, ReadsOrRefusesTheWholeMessage)
{
    // The type is set before `build` runs, so a case can still replace it, as the last one in the
    // list does.
    Message m(RTM_NEWRULE);
    GetParam().build(m);
    netlink::RuleMessage rule;
    EXPECT_EQ(netlink::ReadRule(m.get(), rule), GetParam().expected);
}

// The spoiled cases cover each level: the fixed header, the length of an attribute against the
// message, prefix lengths by family, and the size of single attributes. Header fields can be wrong
// with no attribute present: a source length of 33 alone must be refused. As with routes, an
// unknown attribute type is accepted and a multicast rule is Other.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRuleTest,
    ::testing::Values(
        RuleCase{"well formed", [](Message &m) { PutRule(m), m.u32(FRA_PRIORITY, 100), m.u32(FRA_TABLE, 52); },
                 netlink::Read::Ok},
        RuleCase{"header shorter than a rule header",
                 [](Message &m) { m.get()->nlmsg_len = mnl_nlmsg_size(sizeof(fib_rule_hdr) - 4); },
                 netlink::Read::Invalid},
        RuleCase{"attribute longer than the message",
                 [](Message &m) {
                     PutRule(m);
                     // Marks the start of the priority attribute, whose length is then raised to
                     // 64 while the message still ends 8 bytes after this point.
                     m.mark();
                     m.u32(FRA_PRIORITY, 100);
                     m.last()->nla_len = 64;
                 },
                 netlink::Read::Invalid},
        RuleCase{"message ends inside an attribute",
                 [](Message &m) {
                     PutRule(m), m.u32(FRA_PRIORITY, 100);
                     // Cuts into the value of the priority and leaves the attribute's own length
                     // at 8.
                     m.get()->nlmsg_len -= 2;
                 },
                 netlink::Read::Invalid},
        RuleCase{"source prefix longer than 32 bits", [](Message &m) { PutRule(m)->src_len = 33; },
                 netlink::Read::Invalid},
        RuleCase{"IPv6 destination prefix longer than 128 bits", [](Message &m) { PutRule(m, AF_INET6)->dst_len = 129; },
                 netlink::Read::Invalid},
        RuleCase{"IPv6 source of four bytes",
                 [](Message &m) { PutRule(m, AF_INET6)->src_len = 32, m.u32(FRA_SRC, Address("192.0.2.1")); },
                 netlink::Read::Invalid},
        RuleCase{"priority of two bytes", [](Message &m) { PutRule(m), m.raw(FRA_PRIORITY, "\1\2"); },
                 netlink::Read::Invalid},
        RuleCase{"input interface name without its zero", [](Message &m) { PutRule(m), m.raw(FRA_IIFNAME, "veth0"); },
                 netlink::Read::Invalid},
        RuleCase{"user range of four bytes", [](Message &m) { PutRule(m), m.u32(FRA_UID_RANGE, 1000); },
                 netlink::Read::Invalid},
        RuleCase{"port range of eight bytes",
                 [](Message &m) { PutRule(m), m.raw(FRA_DPORT_RANGE, RangeBytes(fib_rule_uid_range{1, 2})); },
                 netlink::Read::Invalid},
        RuleCase{"protocol of four bytes", [](Message &m) { PutRule(m), m.u32(FRA_PROTOCOL, RTPROT_STATIC); },
                 netlink::Read::Invalid},
        RuleCase{"attribute type newer than these headers",
                 [](Message &m) { PutRule(m), m.u32(FRA_PRIORITY, 100), m.raw(FRA_MAX + 5, "abc"); },
                 netlink::Read::Ok},
        RuleCase{"multicast routing rule", [](Message &m) { PutRule(m, RTNL_FAMILY_IPMR); }, netlink::Read::Other},
        RuleCase{"route message",
                 [](Message &m) {
                     // The body is a route that ReadRoute would accept, so the answer Other has to
                     // come from the message type. Reading the body as a rule first would be
                     // reading the wrong header.
                     m.get()->nlmsg_type = RTM_NEWROUTE;
                     PutRoute(m), PutHop(m, 3, "192.0.2.10");
                 },
                 netlink::Read::Other}));

// What `ip rule add` makes, read back whole.
struct FullRuleCase {
    // Named after the `ip rule` text whose message `build` imitates; the expected rule is compared
    // whole.
    std::string name;
    std::function<void(Message &)> build;
    net::Rule expected;
};

void PrintTo(const FullRuleCase &c, std::ostream *out)
{
    *out << c.name;
}

class ReadFullRuleTest : public ::testing::TestWithParam<FullRuleCase> {};

TEST_P(ReadFullRuleTest, ReadsEveryField)
{
    Message m(RTM_NEWRULE);
    GetParam().build(m);
    netlink::RuleMessage read;
    // Left from an earlier message: nothing of it may remain.
    read.removed = true;
    read.rule.inputInterface = "old0";
    read.rule.hasMark = true;
    read.rule.sourcePorts = {1, 2};
    ASSERT_EQ(netlink::ReadRule(m.get(), read), netlink::Read::Ok);
    EXPECT_FALSE(read.removed);
    // Whole rules are compared, so a selector that the message does not carry must be at its
    // default, including the three filled in above.
    EXPECT_EQ(read.rule, GetParam().expected);
}

// A rule that takes every packet: `from all`.
net::Rule AllRule(net::Family family, std::uint32_t priority)
{
    // Both prefixes have length 0 and the family of the rule. The family has to be set even though
    // no address was sent, because it takes part in the comparison: an IPv6 rule without a source
    // must still read as from ::/0.
    net::Rule rule;
    rule.family = family;
    rule.priority = priority;
    rule.from.address.family = family;
    rule.to.address.family = family;
    return rule;
}

// The expected rules start from AllRule and set just what the message carries. A selector added to
// a message therefore needs its counterpart in the lambda below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFullRuleTest,
    ::testing::Values(
        FullRuleCase{"from 10.1.0.0/16 lookup 52 pref 100",
                     [](Message &m) {
                         auto *frh = PutRule(m);
                         frh->src_len = 16;
                         // A small table number is sent in the header and in the attribute alike,
                         // and both have to agree.
                         frh->table = 52;
                         m.u32(FRA_TABLE, 52);
                         m.u32(FRA_PRIORITY, 100);
                         m.u32(FRA_SRC, Address("10.1.0.0"));
                         // The protocol is a one-byte attribute for rules. Sent as four bytes it
                         // is refused, as one of the cases above checks.
                         m.u8(FRA_PROTOCOL, RTPROT_BOOT);
                     },
                     [] {
                         net::Rule r = AllRule(net::Family::V4, 100);
                         r.from = Prefix("10.1.0.0/16");
                         r.table = 52;
                         r.protocol = RTPROT_BOOT;
                         return r;
                     }()},
        FullRuleCase{"a table beyond the header's byte, named by its attribute only",
                     [](Message &m) { PutRule(m)->table = RT_TABLE_UNSPEC, m.u32(FRA_TABLE, 1000); },
                     [] {
                         // No FRA_PRIORITY is sent, so the expected priority is 0.
                         net::Rule r = AllRule(net::Family::V4, 0);
                         // 1000 does not fit in the header's byte, which says unspecified, so the
                         // value can come from FRA_TABLE alone.
                         r.table = 1000;
                         return r;
                     }()},
        FullRuleCase{"not to 192.0.2.0/24 fwmark 0x10/0xff iif veth0 lookup main",
                     [](Message &m) {
                         auto *frh = PutRule(m);
                         frh->dst_len = 24;
                         frh->table = RT_TABLE_MAIN;
                         // Two flags in one field, each expected in a boolean of its own: the
                         // first turns the match round, the second tells that no interface of the
                         // given name is there at present.
                         frh->flags = FIB_RULE_INVERT | FIB_RULE_IIF_DETACHED;
                         m.u32(FRA_DST, Address("192.0.2.0"));
                         m.u32(FRA_FWMARK, 0x10);
                         m.u32(FRA_FWMASK, 0xff);
                         m.text(FRA_IIFNAME, "veth0");
                     },
                     [] {
                         net::Rule r = AllRule(net::Family::V4, 0);
                         r.invert = true;
                         r.inputDetached = true;
                         r.to = Prefix("192.0.2.0/24");
                         r.mark = 0x10;
                         r.markMask = 0xff;
                         // Mark and mask are plain numbers, so this flag is what says that the
                         // rule selects by mark at all.
                         r.hasMark = true;
                         r.inputInterface = "veth0";
                         r.table = RT_TABLE_MAIN;
                         return r;
                     }()},
        FullRuleCase{"fwmark 0/0xff: the kernel sends the mask alone",
                     [](Message &m) { PutRule(m), m.u32(FRA_FWMASK, 0xff); },
                     [] {
                         net::Rule r = AllRule(net::Family::V4, 0);
                         // The mark attribute is missing and the mask is there, which must still
                         // count as a mark selector, with mark 0. A reader that set the flag on
                         // FRA_FWMARK alone would take the rule for one that matches any mark.
                         r.hasMark = true;
                         r.markMask = 0xff;
                         return r;
                     }()},
        FullRuleCase{"oif uidrange ipproto sport dport tos prohibit",
                     [](Message &m) {
                         // The type of service has no attribute here and goes into the fixed
                         // header, beside the action.
                         PutRule(m, AF_INET, FR_ACT_PROHIBIT)->tos = 0x10;
                         m.text(FRA_OIFNAME, "veth1");
                         m.raw(FRA_UID_RANGE, RangeBytes(fib_rule_uid_range{1000, 2000}));
                         m.u8(FRA_IP_PROTO, IPPROTO_TCP);
                         m.raw(FRA_SPORT_RANGE, RangeBytes(fib_rule_port_range{1000, 2000}));
                         // `dport 443` is sent as a range with equal ends. The two port ranges
                         // differ, so a reader that mixed up source and destination would be
                         // caught.
                         m.raw(FRA_DPORT_RANGE, RangeBytes(fib_rule_port_range{443, 443}));
                     },
                     [] {
                         net::Rule r = AllRule(net::Family::V4, 0);
                         r.action = net::RuleAction::Prohibit;
                         r.tos = 0x10;
                         r.outputInterface = "veth1";
                         r.uidStart = 1000;
                         r.uidEnd = 2000;
                         // A range starting at user 0 would look like an unset one, so its
                         // presence has a flag of its own.
                         r.hasUidRange = true;
                         r.ipProtocol = IPPROTO_TCP;
                         r.sourcePorts = {1000, 2000};
                         r.destinationPorts = {443, 443};
                         return r;
                     }()},
        FullRuleCase{"goto a rule not there",
                     [](Message &m) {
                         // The rule at 130 jumps to 200, and the flag says that no rule with that
                         // priority is there. The reader has to report both, the target and the
                         // fact that it is unresolved.
                         PutRule(m, AF_INET, FR_ACT_GOTO)->flags = FIB_RULE_UNRESOLVED;
                         m.u32(FRA_PRIORITY, 130);
                         m.u32(FRA_GOTO, 200);
                     },
                     [] {
                         net::Rule r = AllRule(net::Family::V4, 130);
                         r.action = net::RuleAction::Goto;
                         r.gotoPriority = 200;
                         r.unresolved = true;
                         return r;
                     }()},
        FullRuleCase{"lookup main suppress_prefixlength 0 suppress_ifgroup 5 l3mdev",
                     [](Message &m) {
                         PutRule(m)->table = RT_TABLE_MAIN;
                         // The value 0 must be kept apart from a missing attribute: it suppresses
                         // answers by the default route, whereas an absent one suppresses nothing.
                         m.u32(FRA_SUPPRESS_PREFIXLEN, 0);
                         m.u32(FRA_SUPPRESS_IFGROUP, 5);
                         m.u8(FRA_L3MDEV, 1);
                     },
                     [] {
                         net::Rule r = AllRule(net::Family::V4, 0);
                         r.table = RT_TABLE_MAIN;
                         r.suppressPrefixLength = 0;
                         // A second, independent suppressor, by interface group. Its value differs
                         // from the prefix length, so the two cannot be swapped unnoticed.
                         r.suppressGroup = 5;
                         r.l3mdev = 1;
                         return r;
                     }()},
        FullRuleCase{"IPv6 from 2001:db8::/32 to 2001:db8:1::/48 blackhole",
                     [](Message &m) {
                         auto *frh = PutRule(m, AF_INET6, FR_ACT_BLACKHOLE);
                         frh->src_len = 32;
                         frh->dst_len = 48;
                         // Both addresses are sent in full, sixteen bytes, although the prefixes
                         // cover just 32 and 48 bits of them.
                         m.raw(FRA_SRC, Bytes6("2001:db8::"));
                         m.raw(FRA_DST, Bytes6("2001:db8:1::"));
                         m.u32(FRA_PRIORITY, 150);
                     },
                     [] {
                         net::Rule r = AllRule(net::Family::V6, 150);
                         r.from = Prefix("2001:db8::/32");
                         r.to = Prefix("2001:db8:1::/48");
                         // No table is expected, because the message names none and the action
                         // does not lead to one.
                         r.action = net::RuleAction::Blackhole;
                         return r;
                     }()}));

TEST(ReadRule, RemovalIsTold)
{
    // A deleted rule has the layout of a new one. The reader must still fill in the rule, since
    // whoever follows the changes needs its priority to know which one went.
    Message m(RTM_DELRULE);
    PutRule(m);
    m.u32(FRA_PRIORITY, 100);
    netlink::RuleMessage read;
    ASSERT_EQ(netlink::ReadRule(m.get(), read), netlink::Read::Ok);
    EXPECT_TRUE(read.removed);
    EXPECT_EQ(read.rule.priority, 100u);
}

} // namespace
