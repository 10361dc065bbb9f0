// The route model: address and prefix texts of both families, the compact
// IPv4 form and the kernel's order, each as a table of cases.
#include "platform/model/Route.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <optional>
#include <string>

namespace {

struct AddressCase {
    const char *text;
    const char *shown; // null: refused
};

class AddressText : public ::testing::TestWithParam<AddressCase> {};

// The written form is parsed again, so a text that was normalised on output must still name the
// same address.
TEST_P(AddressText, ParsesAndWritesBack)
{
    const std::optional<net::Address> address = net::ParseAddress(GetParam().text);
    if (!GetParam().shown) {
        // The message is evaluated only when the check fails, that is, when there is an address to
        // dereference.
        EXPECT_FALSE(address) << net::AddressText(*address);
        return;
    }
    ASSERT_TRUE(address);
    EXPECT_EQ(net::AddressText(*address), GetParam().shown);
    EXPECT_EQ(net::ParseAddress(GetParam().shown), address);
}

// Leading zeros stay decimal: "010" is 10, not octal 8, while a fourth digit as in "0004" is
// refused. In "fe80:0:0:1::" the last four groups are zero, so that run is shortened and the
// earlier run of two is written out.
INSTANTIATE_TEST_SUITE_P(Cases, AddressText,
                         ::testing::Values(AddressCase{"192.0.2.1", "192.0.2.1"}, AddressCase{"0.0.0.0", "0.0.0.0"},
                                           AddressCase{"255.255.255.255", "255.255.255.255"},
                                           AddressCase{"010.001.0.9", "10.1.0.9"},
                                           AddressCase{"2001:DB8:0:0:0:0:0:1", "2001:db8::1"},
                                           AddressCase{"::", "::"}, AddressCase{"::ffff:192.0.2.1", "::ffff:192.0.2.1"},
                                           AddressCase{"fe80:0:0:1::", "fe80:0:0:1::"},
                                           AddressCase{"1.2.3", nullptr}, AddressCase{"256.1.1.1", nullptr},
                                           AddressCase{"1.2.3.4.5", nullptr}, AddressCase{"1.2.3.0004", nullptr},
                                           AddressCase{"1..3.4", nullptr}, AddressCase{" 1.2.3.4", nullptr},
                                           AddressCase{"1.2.3.4 ", nullptr}, AddressCase{"0x1.2.3.4", nullptr},
                                           AddressCase{"1.2.3.-4", nullptr}, AddressCase{"1::2::3", nullptr},
                                           AddressCase{"fe80::1%eth0", nullptr}, AddressCase{"12345::", nullptr},
                                           AddressCase{"", nullptr}, AddressCase{"localhost", nullptr}));

// IPv6 addresses are written as inet_ntop writes them, for every way zero
// groups can fall (which run becomes "::", where an IPv4 address shows) and
// group values of every digit count.
TEST(AddressText, WritesIpv6AsInetNtop)
{
    // 0xffff matters beyond its digit count: with groups 0 to 4 zero and the rest 0xffff, the
    // address is IPv4-mapped and ends in dotted decimal.
    const std::uint16_t values[] = {0x1, 0xffff, 0xab, 0x1234, 0xf00, 0x10};
    std::uint32_t mixed = 12345;
    // Bit n of `zeros` makes group n zero, so the 256 values cover every placement of zero groups.
    // For example, 0x18 clears groups 3 and 4 only.
    for (unsigned zeros = 0; zeros < 256; ++zeros) {
        for (const std::uint16_t value : values) {
            for (const bool varied : {false, true}) {
                net::Address address;
                address.family = net::Family::V6;
                for (int group = 0; group < 8; ++group) {
                    // The unsigned product wraps, which is well defined, and gives the same
                    // sequence on every run.
                    mixed = mixed * 1103515245 + 12345;
                    // The shift binds tighter than the `&`, so this tests one bit of `zeros`. The
                    // `| 1` keeps a varied word from being zero by chance, which leaves the mask
                    // alone to decide where the zero groups are.
                    const std::uint16_t word = zeros >> group & 1 ? 0 : varied ? std::uint16_t(mixed >> 16 | 1) : value;
                    // The high byte goes first, as on the wire: 0x1234 is stored as 0x12, 0x34.
                    address.bytes[2 * group] = std::uint8_t(word >> 8);
                    address.bytes[2 * group + 1] = std::uint8_t(word);
                }
                char expected[INET6_ADDRSTRLEN];
                ASSERT_TRUE(inet_ntop(AF_INET6, address.bytes.data(), expected, sizeof expected));
                EXPECT_EQ(net::AddressText(address), expected);
            }
        }
    }
}

TEST(Address, HeldInNetworkOrderHostOrderOnlyAsAValue)
{
    const net::Address address = net::Address::FromV4(0xC0000201);
    EXPECT_EQ(address.bytes[0], 192);
    EXPECT_EQ(address.bytes[3], 1);
    EXPECT_EQ(address.v4(), 0xC0000201u);
    std::uint32_t wire;
    inet_pton(AF_INET, "192.0.2.1", &wire);
    EXPECT_EQ(net::Address::FromBytes(net::Family::V4, &wire), address);
}

struct PrefixCase {
    const char *text;
    bool accepted;
};

class PrefixText : public ::testing::TestWithParam<PrefixCase> {};

// Accepted texts are compared with what is written back, so those cases must already be in their
// shortest, lower-case form.
TEST_P(PrefixText, AcceptsOnlyPrefixesWithoutHostBits)
{
    const std::optional<net::Prefix> prefix = net::ParsePrefix(GetParam().text);
    // An assertion rather than an expectation: a wrong verdict ends the case before the text is
    // compared.
    ASSERT_EQ(prefix.has_value(), GetParam().accepted);
    if (prefix) {
        EXPECT_EQ(net::PrefixText(*prefix), GetParam().text);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrefixText,
                         ::testing::Values(PrefixCase{"10.0.0.0/8", true}, PrefixCase{"0.0.0.0/0", true},
                                           PrefixCase{"192.0.2.1/32", true}, PrefixCase{"2001:db8::/32", true},
                                           PrefixCase{"::/0", true}, PrefixCase{"2001:db8::1/128", true},
                                           PrefixCase{"10.0.0.1/8", false}, PrefixCase{"10.128.0.0/8", false},
                                           PrefixCase{"2001:db8::1/64", false}, PrefixCase{"2001:db8:8000::/32", false},
                                           PrefixCase{"10.0.0.0/33", false}, PrefixCase{"::/129", false},
                                           PrefixCase{"10.0.0.0/", false}, PrefixCase{"10.0.0.0", false},
                                           PrefixCase{"10.0.0.0/-8", false}, PrefixCase{"10.0.0.0/8/8", false},
                                           PrefixCase{"1.2.3/24", false}, PrefixCase{"default", false}));

net::Ipv4Route Compact(const char *destination, const char *mask, const char *gateway, std::uint32_t ifIndex,
                       std::uint32_t metric, std::uint8_t tos = 0)
{
    return {inet_addr(destination), inet_addr(mask), inet_addr(gateway), ifIndex, metric, tos};
}

TEST(CompactForm, RoundTripsEveryIpv4MainTableUnicastRoute)
{
    // The cases reach the edges of the fields: a mask of no bits and one of all bits, no gateway,
    // a nonzero TOS and the largest 32-bit metric.
    for (const net::Ipv4Route &compact :
         {Compact("10.1.0.0", "255.255.0.0", "192.0.2.10", 3, 5), Compact("0.0.0.0", "0.0.0.0", "192.0.2.254", 2, 0),
          Compact("192.0.2.0", "255.255.255.0", "0.0.0.0", 2, 100, 0x10),
          Compact("203.0.113.7", "255.255.255.255", "0.0.0.0", 7, 4294967295u)}) {
        const net::Route route = net::RouteOf(compact);
        EXPECT_EQ(route.family(), net::Family::V4);
        EXPECT_EQ(route.table, net::MainTable);
        // A route without a gateway still has one hop, which carries the interface. This is
        // asserted because the checks that follow read the gateway from it.
        ASSERT_EQ(route.hops.size(), 1u);
        EXPECT_EQ(route.gateway().none(), compact.gateway == 0);
        EXPECT_EQ(net::CompactOf(route), compact);
    }
    const net::Route route = net::RouteOf(Compact("10.1.0.0", "255.255.0.0", "192.0.2.10", 3, 5));
    EXPECT_EQ(net::PrefixText(route.destination), "10.1.0.0/16");
    EXPECT_EQ(net::AddressText(route.gateway()), "192.0.2.10");
}

TEST(CompactForm, NoneForRoutesItCannotHold)
{
    // The IPv4 variants below start from this route, which does have a compact form, and each is
    // changed in one respect, so that change alone accounts for the refusal.
    const net::Route plain = net::RouteOf(Compact("10.1.0.0", "255.255.0.0", "192.0.2.10", 3, 5));
    net::Route ipv6;
    ipv6.destination = *net::ParsePrefix("2001:db8::/32");
    ipv6.hops = {{*net::ParseAddress("fe80::1"), 3}};
    net::Route otherTable = plain;
    otherTable.table = 52;
    net::Route blackhole = plain;
    blackhole.type = net::RouteType::Blackhole;
    blackhole.hops.clear();
    // One hop more than the single gateway and interface the compact form has room for.
    net::Route multipath = plain;
    multipath.hops.push_back({*net::ParseAddress("192.0.2.11"), 4});
    // The destination stays IPv4 here, so looking at the route's family alone would not be enough
    // to refuse it.
    net::Route ipv6Gateway = plain;
    ipv6Gateway.hops.front().gateway = *net::ParseAddress("fe80::1");
    for (const net::Route &route : {ipv6, otherTable, blackhole, multipath, ipv6Gateway})
        EXPECT_FALSE(net::CompactOf(route)) << net::PrefixText(route.destination);
}

// The parsed prefix is dereferenced unchecked, so `prefix` must be valid and free of host bits. No
// hops are set, since the order under test is decided by table, destination, TOS and metric.
net::Route RouteTo(const char *prefix, std::uint32_t metric = 0, std::uint8_t tos = 0,
                   std::uint32_t table = net::MainTable)
{
    net::Route route;
    route.destination = *net::ParsePrefix(prefix);
    route.metric = metric;
    route.tos = tos;
    route.table = table;
    return route;
}

struct OrderCase {
    const char *name;
    net::Route first;
    net::Route second; // listed after `first`
};

// GoogleTest finds this through argument-dependent lookup and prints the case's name. Without it,
// a failure would show the raw bytes of the struct.
void PrintTo(const OrderCase &c, std::ostream *out)
{
    *out << c.name;
}

class KernelOrder : public ::testing::TestWithParam<OrderCase> {};

// Both directions are checked, because a comparison that answered true each way would pass the
// first check and yet be unusable for sorting.
TEST_P(KernelOrder, ListsTheFirstBeforeTheSecond)
{
    const OrderCase &c = GetParam();
    EXPECT_TRUE(net::KernelLess(c.first, c.second));
    EXPECT_FALSE(net::KernelLess(c.second, c.first));
    // The compact form keeps the same order.
    const auto a = net::CompactOf(c.first), b = net::CompactOf(c.second);
    // Pairs with an IPv6 route or one outside the main table have no compact form, so only the
    // full comparison applies to them.
    if (a && b) {
        EXPECT_TRUE(net::KernelLess(*a, *b));
        EXPECT_FALSE(net::KernelLess(*b, *a));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KernelOrder,
    ::testing::Values(OrderCase{"lower destination", RouteTo("9.0.0.0/8"), RouteTo("10.0.0.0/8")},
                      OrderCase{"destination as a number", RouteTo("10.0.0.0/8"), RouteTo("128.0.0.0/8")},
                      OrderCase{"longer prefix", RouteTo("10.0.0.0/16"), RouteTo("10.0.0.0/8")},
                      OrderCase{"default last of 0.0.0.0", RouteTo("0.0.0.0/8"), RouteTo("0.0.0.0/0")},
                      OrderCase{"higher TOS", RouteTo("10.0.0.0/8", 0, 0x10), RouteTo("10.0.0.0/8", 0, 0)},
                      OrderCase{"lower metric", RouteTo("10.0.0.0/8", 5), RouteTo("10.0.0.0/8", 50)},
                      OrderCase{"IPv4 before IPv6", RouteTo("255.0.0.0/8"), RouteTo("::/0")},
                      OrderCase{"table 52 before main", RouteTo("10.0.0.0/8", 0, 0, 52), RouteTo("0.0.0.0/0")},
                      OrderCase{"main before local", RouteTo("255.0.0.0/8"),
                                RouteTo("0.0.0.0/0", 0, 0, net::LocalTable)},
                      OrderCase{"IPv6 prefix inside another first", RouteTo("2001:db8:1:2::/64"),
                                RouteTo("2001:db8:1::/48")},
                      OrderCase{"IPv6 lower prefix", RouteTo("2001:db8::/64"), RouteTo("2001:db8:0:ffff::/64")},
                      OrderCase{"IPv6 prefixes apart by address", RouteTo("2001:db8:9::/48"), RouteTo("3000::/16")},
                      OrderCase{"IPv6 wider prefix after what it holds", RouteTo("3000::/16"), RouteTo("2000::/3")},
                      OrderCase{"IPv6 default last", RouteTo("fe80::/64"), RouteTo("::/0")},
                      OrderCase{"IPv6 lower metric", RouteTo("2001:db8::/64", 5), RouteTo("2001:db8::/64", 1024)}));

// Hops and type are not part of the key. Routes that differ only there are equivalent to a sort,
// so neither may be reported as less than the other.
TEST(KernelOrder, RoutesOfOneKeyAreNeitherBefore)
{
    net::Route a = RouteTo("10.0.0.0/8", 5), b = a;
    b.hops = {{*net::ParseAddress("192.0.2.1"), 2}};
    b.type = net::RouteType::Blackhole;
    EXPECT_FALSE(net::KernelLess(a, b));
    EXPECT_FALSE(net::KernelLess(b, a));
}

} // namespace
