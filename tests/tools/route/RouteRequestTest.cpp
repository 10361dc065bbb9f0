// The one builder of route requests: what each field of a net::Route becomes
// in an RTM_NEWROUTE or RTM_DELROUTE, read back attribute by attribute.
#include "Netlink.h"

#include <gtest/gtest.h>

#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace routetool;

namespace {

using Bytes = std::vector<std::uint8_t>;

net::Address Ip(const char *text)
{
    return net::ParseAddress(text).value();
}

// Only the first bits() / 8 bytes count: 32 bits give the 4 bytes an IPv4 attribute carries, 128
// bits the 16 of IPv6. A payload of the wrong size thus compares unequal to the expected bytes.
Bytes BytesOf(const char *text)
{
    const net::Address address = Ip(text);
    return Bytes(address.bytes.begin(), address.bytes.begin() + address.bits() / 8);
}

Bytes Payload(const nlattr *attribute)
{
    const auto *data = static_cast<const std::uint8_t *>(mnl_attr_get_payload(attribute));
    return Bytes(data, data + mnl_attr_get_payload_len(attribute));
}

// The attributes in `length` bytes from `from`, which they must fill exactly.
std::vector<const nlattr *> Attributes(const void *from, int length)
{
    std::vector<const nlattr *> attributes;
    const auto *at = static_cast<const nlattr *>(from);
    // mnl_attr_ok wants a whole attribute header and a length that fits in what is left, so a
    // broken length ends the walk here and leaves `length` nonzero for the check below.
    while (mnl_attr_ok(at, length)) {
        attributes.push_back(at);
        // Attributes start on 4-byte boundaries, so the step is the padded length: an nla_len of 9
        // uses up 12 bytes. The count is signed because missing padding after the last attribute
        // takes it below zero, which also fails the check.
        length -= int(MNL_ALIGN(at->nla_len));
        at = mnl_attr_next(at);
    }
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which this function's
    // return type does not allow.
    EXPECT_EQ(length, 0);
    return attributes;
}

struct Hop {
    Bytes gateway;  // empty: none
    int ifIndex = 0;
    int hops = 0;   // rtnh_hops: the weight less one
    int flags = 0;
    bool operator==(const Hop &) const = default;
};

// What a request says, as the kernel would read it.
struct Request {
    int type = 0;
    int flags = 0;
    int family = 0;
    int dstLength = 0;
    int tos = 0;
    int table = 0;
    int protocol = 0;
    int scope = 0;
    int routeType = 0;
    Bytes destination = {};
    Bytes gateway = {};
    Bytes source = {};
    // Optional, so that an absent attribute differs from one that carries 0. Of the cases below,
    // ipv4_delete expects a metric of 0 to be present and ipv4_on_link_check expects none.
    std::optional<std::uint32_t> ifIndex = {};
    std::optional<std::uint32_t> metric = {};
    std::optional<std::uint32_t> tableAttribute = {};
    std::vector<Hop> multipath = {};
    // Compares all members, so a field that a test case leaves out is still checked: it has to
    // come back as zero, empty or absent.
    bool operator==(const Request &) const = default;
};

void PrintTo(const Request &r, std::ostream *out)
{
    *out << "type " << r.type << " family " << r.family << "/" << r.dstLength << " table " << r.table << " proto "
         << r.protocol << " scope " << r.scope << " rtype " << r.routeType << " dst " << r.destination.size()
         << "B gw " << r.gateway.size() << "B oif " << r.ifIndex.value_or(0) << " metric "
         << (r.metric ? std::to_string(*r.metric) : "none") << " hops " << r.multipath.size();
}

// RTA_MULTIPATH holds a run of rtnexthop records, not plain attributes. The length in each record
// covers its 8-byte header and the attributes nested behind it: 16 with an IPv4 gateway (8 + 4 +
// 4), 28 with an IPv6 one (8 + 4 + 16), 8 with none.
std::vector<Hop> ReadMultipath(const nlattr *nest)
{
    std::vector<Hop> hops;
    const auto *at = static_cast<const char *>(mnl_attr_get_payload(nest));
    int left = mnl_attr_get_payload_len(nest);
    while (left >= int(sizeof(rtnexthop))) {
        const auto *next = reinterpret_cast<const rtnexthop *>(at);
        EXPECT_GE(int(next->rtnh_len), int(sizeof(rtnexthop)));
        EXPECT_LE(int(next->rtnh_len), left);
        // The expectations above only record a failure and go on, so the loop has to be left by
        // hand. A length of 0 would otherwise read the same record for ever, and one beyond `left`
        // would lead past the payload.
        if (next->rtnh_len < sizeof(rtnexthop) || next->rtnh_len > left)
            break;
        // The gateway starts empty and is filled only if the record has an attribute for it. In
        // ipv4_multipath a weight of 3 comes back as rtnh_hops 2, and the hop with no address
        // keeps its empty gateway.
        Hop hop{{}, next->rtnh_ifindex, next->rtnh_hops, next->rtnh_flags};
        // RTNH_LENGTH(0) is the aligned size of the record header, so it serves both as the offset
        // of the nested attributes and as the part of the length that is not theirs.
        for (const nlattr *attribute : Attributes(at + RTNH_LENGTH(0), next->rtnh_len - int(RTNH_LENGTH(0)))) {
            EXPECT_EQ(mnl_attr_get_type(attribute), RTA_GATEWAY);
            hop.gateway = Payload(attribute);
        }
        hops.push_back(hop);
        at += RTNH_ALIGN(next->rtnh_len);
        left -= RTNH_ALIGN(next->rtnh_len);
    }
    EXPECT_EQ(left, 0);
    return hops;
}

// The caller must have checked that the payload holds a whole rtmsg: the length passed to
// Attributes is an unsigned subtraction, which would wrap on a shorter message.
Request ReadBack(const nlmsghdr *message)
{
    Request read;
    read.type = message->nlmsg_type;
    read.flags = message->nlmsg_flags;
    const auto *header = static_cast<const rtmsg *>(mnl_nlmsg_get_payload(message));
    read.family = header->rtm_family;
    read.dstLength = header->rtm_dst_len;
    read.tos = header->rtm_tos;
    read.table = header->rtm_table;
    read.protocol = header->rtm_protocol;
    read.scope = header->rtm_scope;
    read.routeType = header->rtm_type;
    const void *first = static_cast<const char *>(mnl_nlmsg_get_payload(message)) + MNL_ALIGN(sizeof(rtmsg));
    for (const nlattr *attribute : Attributes(first, int(mnl_nlmsg_get_payload_len(message) - MNL_ALIGN(sizeof(rtmsg))))) {
        // mnl_attr_get_type masks off the flag bits, so RTA_MULTIPATH matches with or without
        // NLA_F_NESTED. If an attribute occurs twice, the later one is kept.
        switch (mnl_attr_get_type(attribute)) {
        case RTA_DST:
            read.destination = Payload(attribute);
            break;
        case RTA_GATEWAY:
            read.gateway = Payload(attribute);
            break;
        case RTA_PREFSRC:
            read.source = Payload(attribute);
            break;
        case RTA_OIF:
            read.ifIndex = mnl_attr_get_u32(attribute);
            break;
        case RTA_PRIORITY:
            read.metric = mnl_attr_get_u32(attribute);
            break;
        case RTA_TABLE:
            read.tableAttribute = mnl_attr_get_u32(attribute);
            break;
        case RTA_MULTIPATH:
            read.multipath = ReadMultipath(attribute);
            break;
        // An attribute that no case above reads would not show in the comparison, so it has to
        // fail the test here.
        default:
            ADD_FAILURE() << "attribute " << mnl_attr_get_type(attribute);
        }
    }
    return read;
}

// Sets only the destination, hops and metric; the rest stays at the defaults of net::Route. Cases
// built with it thus also pin those defaults, such as the main table and the unicast type.
net::Route RouteTo(const char *prefix, std::vector<net::NextHop> hops, std::uint32_t metric = 0)
{
    net::Route route;
    route.destination = net::ParsePrefix(prefix).value();
    route.hops = std::move(hops);
    route.metric = metric;
    return route;
}

net::Route With(net::Route route, auto change)
{
    change(route);
    return route;
}

struct BuildCase {
    const char *name;
    net::Route route;
    int type;
    int flags;
    Request expected;
};

void PrintTo(const BuildCase &c, std::ostream *out)
{
    *out << c.name;
}

class RouteRequest : public ::testing::TestWithParam<BuildCase> {};

TEST_P(RouteRequest, SaysEveryFieldOfTheRoute)
{
    const BuildCase &c = GetParam();
    char buffer[MNL_SOCKET_BUFFER_SIZE] = {};
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    PutRoute(message, c.route, std::uint16_t(c.type), std::uint16_t(c.flags));
    // Both checks are fatal because ReadBack relies on these lengths: without a whole rtmsg it
    // would read fields the message does not hold.
    ASSERT_TRUE(mnl_nlmsg_ok(message, int(message->nlmsg_len)));
    ASSERT_GE(mnl_nlmsg_get_payload_len(message), sizeof(rtmsg));
    EXPECT_EQ(ReadBack(message), c.expected);
}

// Shared by the first case below and the StaticRoute test at the end, so a new gateway, metric (3)
// or interface (4) has to be followed in their expectations.
const net::Route Static10 = StaticRoute(*net::ParsePrefix("10.40.0.0/16"), Ip("192.168.77.1"), 3, 4);

// The case name becomes part of the test name, so it must be unique here and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Routes, RouteRequest, ::testing::Values(
    BuildCase{"ipv4_add_via_gateway", Static10, RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL,
              {.type = RTM_NEWROUTE, .flags = NLM_F_CREATE | NLM_F_EXCL, .family = AF_INET, .dstLength = 16,
               .table = RT_TABLE_MAIN, .protocol = RTPROT_STATIC, .scope = RT_SCOPE_UNIVERSE,
               .routeType = RTN_UNICAST, .destination = BytesOf("10.40.0.0"), .gateway = BytesOf("192.168.77.1"),
               .ifIndex = 4, .metric = 3}},
    // A gateway of 0.0.0.0 is on-link; a metric of 0 is not said when adding.
    BuildCase{"ipv4_on_link_check", StaticRoute(*net::ParsePrefix("198.51.100.0/24"), Ip("0.0.0.0"), 0, 2),
              RTM_NEWROUTE, 0,
              {.type = RTM_NEWROUTE, .family = AF_INET, .dstLength = 24, .table = RT_TABLE_MAIN,
               .protocol = RTPROT_STATIC, .scope = RT_SCOPE_LINK, .routeType = RTN_UNICAST,
               .destination = BytesOf("198.51.100.0"), .ifIndex = 2}},
    // A delete names the listed route's kind and metric, 0 too, with any scope.
    BuildCase{"ipv4_delete", With(RouteTo("0.0.0.0/0", {{Ip("192.0.2.254"), 7}}), [](net::Route &r) {
                  r.protocol = RTPROT_BOOT;
                  // Not what the request is to carry: RT_SCOPE_NOWHERE is expected, which the
                  // kernel takes in a delete as matching any scope.
                  r.scope = RT_SCOPE_UNIVERSE;
                  r.tos = 0x10;
              }),
              RTM_DELROUTE, 0,
              {.type = RTM_DELROUTE, .family = AF_INET, .dstLength = 0, .tos = 0x10, .table = RT_TABLE_MAIN,
               .protocol = RTPROT_BOOT, .scope = RT_SCOPE_NOWHERE, .routeType = RTN_UNICAST,
               .destination = BytesOf("0.0.0.0"), .gateway = BytesOf("192.0.2.254"), .ifIndex = 7, .metric = 0}},
    BuildCase{"ipv6_add_via_gateway",
              With(RouteTo("2001:db8:40::/48", {{Ip("fe80::1"), 3}}, 1024), [](net::Route &r) {
                  r.protocol = RTPROT_STATIC;
                  r.source = Ip("2001:db8::7");
              }),
              RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL,
              {.type = RTM_NEWROUTE, .flags = NLM_F_CREATE | NLM_F_EXCL, .family = AF_INET6, .dstLength = 48,
               .table = RT_TABLE_MAIN, .protocol = RTPROT_STATIC, .routeType = RTN_UNICAST,
               .destination = BytesOf("2001:db8:40::"), .gateway = BytesOf("fe80::1"),
               .source = BytesOf("2001:db8::7"), .ifIndex = 3, .metric = 1024}},
    BuildCase{"ipv4_multipath",
              RouteTo("10.50.0.0/16", {{Ip("192.0.2.1"), 2, 1, 0}, {Ip("192.0.2.2"), 3, 3, RTNH_F_ONLINK},
                                       {net::Address{}, 4, 1, 0}}, 5),
              RTM_NEWROUTE, NLM_F_CREATE,
              {.type = RTM_NEWROUTE, .flags = NLM_F_CREATE, .family = AF_INET, .dstLength = 16,
               .table = RT_TABLE_MAIN, .routeType = RTN_UNICAST, .destination = BytesOf("10.50.0.0"), .metric = 5,
               .multipath = {{BytesOf("192.0.2.1"), 2, 0, 0}, {BytesOf("192.0.2.2"), 3, 2, RTNH_F_ONLINK},
                             {{}, 4, 0, 0}}}},
    BuildCase{"ipv6_multipath_delete",
              RouteTo("2001:db8::/32", {{Ip("fe80::1"), 2}, {Ip("fe80::2"), 3}}, 7),
              RTM_DELROUTE, 0,
              {.type = RTM_DELROUTE, .family = AF_INET6, .dstLength = 32, .table = RT_TABLE_MAIN,
               .scope = RT_SCOPE_NOWHERE, .routeType = RTN_UNICAST, .destination = BytesOf("2001:db8::"),
               .metric = 7, .multipath = {{BytesOf("fe80::1"), 2, 0, 0}, {BytesOf("fe80::2"), 3, 0, 0}}}},
    // No next hop: neither a gateway nor an interface.
    BuildCase{"ipv4_blackhole", With(RouteTo("203.0.113.0/24", {}), [](net::Route &r) {
                  r.type = net::RouteType::Blackhole;
              }),
              RTM_NEWROUTE, NLM_F_CREATE | NLM_F_EXCL,
              {.type = RTM_NEWROUTE, .flags = NLM_F_CREATE | NLM_F_EXCL, .family = AF_INET, .dstLength = 24,
               .table = RT_TABLE_MAIN, .routeType = RTN_BLACKHOLE, .destination = BytesOf("203.0.113.0")}},
    // A table above 255 goes as RTA_TABLE.
    BuildCase{"ipv6_blackhole_in_table_1000", With(RouteTo("2001:db8:dead::/48", {}), [](net::Route &r) {
                  r.type = net::RouteType::Blackhole;
                  // rtm_table is 8 bits wide and cannot hold 1000, so the header is expected to
                  // say RT_TABLE_UNSPEC and the number to travel in the 32-bit attribute.
                  r.table = 1000;
              }),
              RTM_NEWROUTE, 0,
              {.type = RTM_NEWROUTE, .family = AF_INET6, .dstLength = 48, .table = RT_TABLE_UNSPEC,
               .routeType = RTN_BLACKHOLE, .destination = BytesOf("2001:db8:dead::"), .tableAttribute = 1000}}),
    [](const auto &info) { return std::string(info.param.name); });

// What the tool adds for a stored route or an ADD, and what a listing gives back.
TEST(StaticRoute, IsStaticUnicastInTheMainTable)
{
    const net::Route route = StaticRoute(*net::ParsePrefix("10.40.0.0/16"), Ip("0.0.0.0"), 9, 0);
    EXPECT_EQ(route.family(), net::Family::V4);
    ASSERT_EQ(route.hops.size(), 1u);
    EXPECT_TRUE(route.gateway().none());
    EXPECT_EQ(route.ifIndex(), 0u);
    EXPECT_EQ(route.metric, 9u);
    EXPECT_EQ(route.table, net::MainTable);
    EXPECT_EQ(route.type, net::RouteType::Unicast);
    EXPECT_EQ(route.protocol, RTPROT_STATIC);
    EXPECT_EQ(route.scope, RT_SCOPE_LINK);
    EXPECT_EQ(Static10.gateway(), Ip("192.168.77.1"));
    EXPECT_EQ(Static10.scope, RT_SCOPE_UNIVERSE);
}

} // namespace
