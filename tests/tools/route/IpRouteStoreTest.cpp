// The second store file's lines: every route the first file cannot say
// written in one order and read back in any, and why a line reads as no route.
#include "platform/IpRouteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>

using routestore::FitsFirstStore;
using routestore::IpStoredRoute;
using routestore::IpStoreLine;
using routestore::IpStoreLineProblem;
using routestore::ParseIpStoreLine;
using net::RouteType;

namespace iproutestore {
namespace {

// Meant for literals that are known to parse: value() throws on a result that holds nothing, so a
// mistyped address stops the run instead of comparing as an unset one.
net::Address A(const char *text)
{
    return net::ParseAddress(text).value();
}

net::Prefix P(const char *text)
{
    return net::ParsePrefix(text).value();
}

using Change = void (*)(IpStoredRoute &);

// The route to `prefix` with the defaults, then what `change` sets.
IpStoredRoute Route(const char *prefix, Change change = nullptr)
{
    // Fields that `change` leaves alone keep the defaults of IpStoredRoute, which are what the
    // writer omits, apart from the metric. Change is a plain function pointer, so the lambdas
    // passed here cannot capture.
    IpStoredRoute route;
    route.destination = P(prefix);
    if (change)
        change(route);
    return route;
}

TEST(IpStorePath, IsTheFirstFilesPathWithIp)
{
    EXPECT_EQ(routestore::IpStorePathOf("/etc/trellith/persistent-routes"), "/etc/trellith/persistent-routes.ip");
}

struct Written {
    IpStoredRoute route;
    std::string line;
};

void PrintTo(const Written &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

class IpStoreWritten : public ::testing::TestWithParam<Written> {};

// Checks both directions against the same pair. A round trip alone would also pass if writer and
// reader agreed on a wrong word or order, so the text itself is pinned too.
TEST_P(IpStoreWritten, InTheFixedOrderWithoutDefaults)
{
    EXPECT_EQ(IpStoreLine(GetParam().route), GetParam().line);
    EXPECT_EQ(ParseIpStoreLine(GetParam().line), GetParam().route);
}

// The metric is written even when it is 0, while an unset gateway, interface or source and a
// default table, type or protocol are left out.
INSTANTIATE_TEST_SUITE_P(Lines, IpStoreWritten, ::testing::Values(
    Written{Route("2001:db8:5::/48", [](IpStoredRoute &r) { r.gateway = A("2001:db8::1"); r.metric = 1024; }),
            "2001:db8:5::/48 via 2001:db8::1 metric 1024"},
    Written{Route("2001:db8:5::/48",
                  [](IpStoredRoute &r) {
                      r.gateway = A("fe80::1");
                      r.ifName = "eth0";
                      r.metric = 1024;
                      r.table = 100;
                      // Sets the default again, so the expected line has no "type unicast".
                      r.type = RouteType::Unicast;
                      r.protocol = 186;
                      r.source = A("2001:db8::7");
                  }),
            "2001:db8:5::/48 via fe80::1 dev eth0 metric 1024 table 100 proto 186 src 2001:db8::7"},
    Written{Route("10.0.0.0/8", [](IpStoredRoute &r) { r.ifName = "veth0"; r.metric = 0; r.table = 7; }),
            "10.0.0.0/8 dev veth0 metric 0 table 7"},
    Written{Route("0.0.0.0/0",
                  [](IpStoredRoute &r) {
                      r.metric = 4294967295u;
                      // The largest 32-bit value, to show that neither number is cut or read as
                      // signed.
                      r.table = 4294967295u;
                      r.type = RouteType::Blackhole;
                      // Protocol 0 is a value of its own and not "unset": the default is static,
                      // so "proto 0" has to appear in the line.
                      r.protocol = 0;
                  }),
            "0.0.0.0/0 metric 4294967295 table 4294967295 type blackhole proto 0"},
    Written{Route("::/0", [](IpStoredRoute &r) { r.table = 255; r.type = RouteType::Throw; }),
            "::/0 metric 0 table 255 type throw"},
    Written{Route("192.0.2.0/24",
                  [](IpStoredRoute &r) {
                      r.gateway = A("192.0.2.1");
                      r.metric = 5;
                      r.source = A("192.0.2.9");
                  }),
            "192.0.2.0/24 via 192.0.2.1 metric 5 src 192.0.2.9"},
    // the kernel's onlink flag, last, with no value
    Written{Route("10.50.0.0/16",
                  [](IpStoredRoute &r) {
                      r.gateway = A("203.0.113.99");
                      r.ifName = "wan2";
                      r.onLink = true;
                  }),
            "10.50.0.0/16 via 203.0.113.99 dev wan2 metric 0 onlink"},
    Written{Route("2001:db8:50::/48",
                  [](IpStoredRoute &r) {
                      r.gateway = A("2001:db8:99::1");
                      r.ifName = "eth0";
                      r.metric = 1024;
                      r.table = 52;
                      r.source = A("2001:db8::7");
                      r.onLink = true;
                  }),
            "2001:db8:50::/48 via 2001:db8:99::1 dev eth0 metric 1024 table 52 src 2001:db8::7 onlink"}));

// Every field with each of the values it can take that the others allow.
std::vector<IpStoredRoute> EveryCombination()
{
    struct Family {
        const char *destination;
        const char *gateway;
        // Null where the family has no such case, which skips the extra next hop below.
        const char *linkLocal;
        const char *source;
    };
    const std::array<Family, 2> families = {{{"10.48.0.0/16", "192.0.2.1", nullptr, "192.0.2.9"},
                                             {"2001:db8:5::/48", "2001:db8::1", "fe80::1", "2001:db8::7"}}};
    // A unicast route has a gateway, a gateway on an interface, or the interface alone; the other types none.
    std::vector<IpStoredRoute> routes;
    for (const Family &family : families) {
        // Three copies of the bare route become the gateway alone, the gateway on an interface,
        // and the interface alone. The bare unicast route itself would be refused when read back,
        // as it has neither gateway nor interface.
        std::vector<IpStoredRoute> hops(3, Route(family.destination));
        hops[0].gateway = A(family.gateway);
        hops[1].gateway = A(family.gateway);
        hops[1].ifName = "eth0";
        // A name with a dash and a dot, to show that the reader takes more than letters and
        // digits.
        hops[2].ifName = "v-0.1";
        if (family.linkLocal) {
            // Copies the hop that already has an interface, because a link-local gateway without
            // one is refused.
            hops.push_back(hops[1]);
            hops.back().gateway = A(family.linkLocal);
        }
        for (const RouteType type : {RouteType::Blackhole, RouteType::Unreachable, RouteType::Prohibit,
                                     RouteType::Throw}) {
            // These start again from the bare route: a type other than unicast takes neither
            // gateway nor interface.
            hops.push_back(Route(family.destination));
            hops.back().type = type;
        }
        // Taken by value, since the source is set on the copy while `hops` stays as it was.
        for (IpStoredRoute route : hops) {
            for (const bool source : {false, true}) {
                route.source = source ? A(family.source) : net::Address{};
                routes.push_back(route);
            }
        }
    }
    return routes;
}

// Each combination again with each metric, table and protocol.
template <typename Value>
void Vary(std::vector<IpStoredRoute> &routes, Value IpStoredRoute::*field, std::initializer_list<Value> values)
{
    // Replaces the list by its product with `values`, so calls for different fields multiply. Two
    // routes and three values give six routes, with the three variants of the first route ahead of
    // those of the second.
    std::vector<IpStoredRoute> varied;
    for (const IpStoredRoute &route : routes) {
        for (const Value value : values) {
            varied.push_back(route);
            varied.back().*field = value;
        }
    }
    routes = std::move(varied);
}

TEST(IpStoreRoundTrip, EveryFieldCombination)
{
    // The 30 routes grow by four values in each of three fields, to 30 * 4 * 4 * 4 = 1920.
    std::vector<IpStoredRoute> routes = EveryCombination();
    // IPv4: 3 unicast and 4 other next hops, IPv6: 4 and 4; with and without a source
    ASSERT_EQ(routes.size(), (7u + 8u) * 2u);
    // The type is given explicitly because the list mixes int and unsigned literals, from which it
    // could not be deduced.
    Vary<std::uint32_t>(routes, &IpStoredRoute::metric, {0, 1, 1024, 4294967295u});
    // 254 is the main table and thus the default, so those lines carry no table word and the
    // reader has to fill it in. Protocol 4, static, does the same below.
    Vary<std::uint32_t>(routes, &IpStoredRoute::table, {1, 254, 255, 4294967295u});
    Vary<std::uint8_t>(routes, &IpStoredRoute::protocol, {0, 4, 186, 255});
    for (const IpStoredRoute &route : routes) {
        const std::string line = IpStoreLine(route);
        EXPECT_EQ(ParseIpStoreLine(line), route) << line;
        // Parsing and explaining are separate calls, so they are checked to agree: a line that
        // gives a route must have no problem to report.
        EXPECT_EQ(IpStoreLineProblem(line), "") << line;
    }
}

// The words after the prefix read the same in every order, with any blanks.
TEST(IpStoreRoundTrip, WordsInAnyOrder)
{
    // Filled by position, so the values follow the order in which IpStoredRoute declares its
    // fields; onLink is left at its default.
    const IpStoredRoute route{P("2001:db8:5::/48"), A("fe80::1"), "eth0", 77, 100, RouteType::Unicast, 186,
                              A("2001:db8::7")};
    std::array<std::string, 7> pairs = {"via fe80::1", "dev eth0",   "metric 77",       "table 100",
                                        "type unicast", "proto 186", "src 2001:db8::7"};
    // next_permutation stops after the last order in sorting sequence, so starting anywhere but at
    // the first would silently leave orders out.
    std::ranges::sort(pairs);
    int orders = 0;
    do {
        std::string line = "2001:db8:5::/48";
        // Odd rounds put a tab and a space between the words, even rounds a single space. The
        // carriage return below is missing in every third round, so the two vary independently.
        for (const std::string &pair : pairs)
            line += (orders % 2 ? "\t " : " ") + pair;
        EXPECT_EQ(ParseIpStoreLine(line + (orders % 3 ? "\r" : "")), route) << line;
        ++orders;
    } while (std::ranges::next_permutation(pairs).found);
    // 7! = 5040, which proves that the loop went through all the orders.
    EXPECT_EQ(orders, 5040);
}

// What a hand-written line may say in other words, read as the route the tool writes.
TEST(IpStoreRead, OtherWordsForTheSameRoute)
{
    const std::vector<std::pair<std::string, IpStoredRoute>> cases = {
        {"  10.0.0.0/8   via 192.0.2.1  ", Route("10.0.0.0/8", [](IpStoredRoute &r) { r.gateway = A("192.0.2.1"); })},
        {"10.0.0.0/8 via 0.0.0.0 dev eth0", Route("10.0.0.0/8", [](IpStoredRoute &r) { r.ifName = "eth0"; })},
        {"2001:db8::/32 via :: dev eth0", Route("2001:db8::/32", [](IpStoredRoute &r) { r.ifName = "eth0"; })},
        {"10.0.0.0/8 via 192.0.2.1 table main proto static type unicast",
         Route("10.0.0.0/8", [](IpStoredRoute &r) { r.gateway = A("192.0.2.1"); })},
        {"10.0.0.0/8 via 192.0.2.1 table local proto boot",
         Route("10.0.0.0/8", [](IpStoredRoute &r) { r.gateway = A("192.0.2.1"); r.table = 255; r.protocol = 3; })},
        {"10.0.0.0/8 via 192.0.2.1 metric 0010",
         Route("10.0.0.0/8", [](IpStoredRoute &r) { r.gateway = A("192.0.2.1"); r.metric = 10; })},
        {"2001:DB8::/32 via 2001:DB8::1", Route("2001:db8::/32", [](IpStoredRoute &r) { r.gateway = A("2001:db8::1"); })},
        {"10.50.0.0/16 onlink dev wan2 via 203.0.113.99", Route("10.50.0.0/16", [](IpStoredRoute &r) {
             r.gateway = A("203.0.113.99");
             r.ifName = "wan2";
             r.onLink = true;
         })},
    };
    for (const auto &[line, route] : cases)
        EXPECT_EQ(ParseIpStoreLine(line), route) << line;
}

// Both a note and a bad line give no route; the empty problem text is what tells them apart. A #
// counts as a note only as the first thing on the line after blanks; behind a route it is an
// unknown word.
TEST(IpStoreRead, NotesAreNoRouteAndNoProblem)
{
    for (const char *line : {"", "   ", "\t\r", "# kept by hand", "  # 10.0.0.0/8 via 192.0.2.1", "#"}) {
        EXPECT_EQ(ParseIpStoreLine(line), std::nullopt) << line;
        EXPECT_EQ(IpStoreLineProblem(line), "") << line;
    }
}

struct BadLine {
    std::string line;
    // The whole message, compared exactly, with the quoted word spelled as it was in the line.
    std::string problem;
};

void PrintTo(const BadLine &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

class IpStoreBad : public ::testing::TestWithParam<BadLine> {};

TEST_P(IpStoreBad, SaysWhy)
{
    EXPECT_EQ(ParseIpStoreLine(GetParam().line), std::nullopt);
    EXPECT_EQ(IpStoreLineProblem(GetParam().line), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(Lines, IpStoreBad, ::testing::Values(
    // the first file's form and other prefixes that do not read
    BadLine{"10.0.0.0,255.0.0.0,192.0.2.254,1", "Bad destination prefix: \"10.0.0.0,255.0.0.0,192.0.2.254,1\"."},
    BadLine{"10.0.0.0 via 192.0.2.1", "Bad destination prefix: \"10.0.0.0\"."},
    BadLine{"default via 192.0.2.1", "Bad destination prefix: \"default\"."},
    BadLine{"10.0.0.0/33 via 192.0.2.1", "Bad destination prefix: \"10.0.0.0/33\"."},
    BadLine{"10.0.0.0/0008 via 192.0.2.1", "Bad destination prefix: \"10.0.0.0/0008\"."},
    BadLine{"10.0.0.1/8 via 192.0.2.1",
            "The specified mask parameter is invalid. (Destination & Mask) != Destination."},
    // words and their values
    BadLine{"10.0.0.0/8 gateway 192.0.2.1", "Unknown word: \"gateway\"."},
    BadLine{"10.0.0.0/8 VIA 192.0.2.1", "Unknown word: \"VIA\"."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 metric 1 # note", "Unknown word: \"#\"."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 metric", "Missing value after metric."},
    BadLine{"10.0.0.0/8 via", "Missing value after via."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 metric 1 metric 2", "metric is given twice."},
    BadLine{"10.0.0.0/8 dev eth0 via 192.0.2.1 dev eth1", "dev is given twice."},
    BadLine{"10.0.0.0/8 via 192.0.2.x", "Bad gateway address: \"192.0.2.x\"."},
    BadLine{"10.0.0.0/8 via 2001:db8::1", "The gateway 2001:db8::1 is not an address of the destination's family."},
    BadLine{"2001:db8::/32 via 192.0.2.1", "The gateway 192.0.2.1 is not an address of the destination's family."},
    BadLine{"10.0.0.0/8 dev a/b", "Bad interface name: \"a/b\"."},
    BadLine{"10.0.0.0/8 dev 0123456789abcdef", "Bad interface name: \"0123456789abcdef\"."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 metric -1", "Bad metric: \"-1\" (0 to 4294967295)."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 metric 4294967296", "Bad metric: \"4294967296\" (0 to 4294967295)."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 table 0", "Bad table: \"0\" (1 to 4294967295, or a name from rt_tables)."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 table x", "Bad table: \"x\" (1 to 4294967295, or a name from rt_tables)."},
    BadLine{"10.0.0.0/8 type local", "Bad route type: \"local\" (unicast, blackhole, unreachable, prohibit or throw)."},
    BadLine{"10.0.0.0/8 type Blackhole",
            "Bad route type: \"Blackhole\" (unicast, blackhole, unreachable, prohibit or throw)."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 proto 256", "Bad protocol: \"256\" (0 to 255, or a name from rt_protos)."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 src ::1", "The source ::1 is not an address of the destination's family."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 src me", "Bad source address: \"me\"."},
    // the next hop the type needs
    BadLine{"10.0.0.0/8", "An on-link route needs an interface."},
    BadLine{"10.0.0.0/8 via 0.0.0.0 metric 5", "An on-link route needs an interface."},
    BadLine{"2001:db8::/32 via fe80::1", "The link-local gateway fe80::1 needs an interface."},
    BadLine{"2001:db8::/32 via 2001:db8::1 type blackhole", "A route of type blackhole takes no gateway."},
    BadLine{"10.0.0.0/8 dev eth0 type unreachable", "A route of type unreachable takes no interface."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 onlink", "An on-link route needs an interface."},
    BadLine{"10.0.0.0/8 metric 0 type blackhole onlink", "A route of type blackhole takes no gateway."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 dev eth0 onlink onlink", "onlink is given twice."},
    BadLine{"10.0.0.0/8 onlink via", "Missing value after via."},
    BadLine{"10.0.0.0/8 via 192.0.2.1 dev eth0 ONLINK", "Unknown word: \"ONLINK\"."}));

// Says whether the first store file can hold a route; one that does not fit has to be written to
// the second.
struct Fit {
    const char *name;
    IpStoredRoute route;
    bool fits;
};

void PrintTo(const Fit &c, std::ostream *out)
{
    *out << c.name;
}

class FirstStore : public ::testing::TestWithParam<Fit> {};

TEST_P(FirstStore, TakesWhatItsLineFormSaysExactly)
{
    EXPECT_EQ(FitsFirstStore(GetParam().route), GetParam().fits);
}

// A route that fits, so that a case which changes one property shows what that property does to
// the answer.
const IpStoredRoute Plain = Route("10.0.0.0/8", [](IpStoredRoute &r) {
    r.gateway = A("192.0.2.1");
    r.metric = 1;
});

// Works on a copy, so cases do not affect one another. `auto` lets it take the generic lambdas
// below, which Route's function pointer parameter would also need converted.
IpStoredRoute With(auto change)
{
    IpStoredRoute route = Plain;
    change(route);
    return route;
}

// The metric limit is pinned from both sides: 9999 fits and 10000 does not. OnLink and OnLinkFlag
// are different things. The first has an interface and no gateway, which the first file can say;
// the second has a gateway, an interface and the onlink flag, for which that file has no field.
// Table, type, protocol and source fail for the same reason once they leave their defaults.
INSTANTIATE_TEST_SUITE_P(Routes, FirstStore, ::testing::Values(
    Fit{"Plain", Plain, true},
    Fit{"OnLink", With([](auto &r) { r.gateway = {}; r.ifName = "eth0"; }), true},
    Fit{"Default", With([](auto &r) { r.destination = P("0.0.0.0/0"); }), true},
    Fit{"MetricZero", With([](auto &r) { r.metric = 0; }), true},
    Fit{"Metric9999", With([](auto &r) { r.metric = 9999; }), true},
    Fit{"Metric10000", With([](auto &r) { r.metric = 10000; }), false},
    Fit{"Ipv6", With([](auto &r) { r.destination = P("2001:db8::/32"); r.gateway = A("2001:db8::1"); }), false},
    Fit{"Ipv6Gateway", With([](auto &r) { r.gateway = A("fe80::1"); r.ifName = "eth0"; }), false},
    Fit{"OtherTable", With([](auto &r) { r.table = 100; }), false},
    Fit{"LocalTable", With([](auto &r) { r.table = net::LocalTable; }), false},
    Fit{"Blackhole", With([](auto &r) { r.gateway = {}; r.type = RouteType::Blackhole; }), false},
    Fit{"ProtocolBoot", With([](auto &r) { r.protocol = 3; }), false},
    Fit{"Source", With([](auto &r) { r.source = A("192.0.2.9"); }), false},
    Fit{"OnLinkFlag", With([](auto &r) { r.ifName = "eth0"; r.onLink = true; }), false}));

} // namespace
} // namespace iproutestore
