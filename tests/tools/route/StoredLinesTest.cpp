// Which store file a route goes to, its line there, the route read back from
// it, and which stored routes a command's fields name. No namespace needed.
#include "RouteMatch.h"
#include "StoreFiles.h"

#include <gtest/gtest.h>

namespace {

// Two parameterized suites and two groups of plain tests check a stored route against its text.
// Each row of kPlaced goes through FileOf, StoredLine and StoredRouteOf, so the choice of file,
// the writing and the reading are held to the same route. Each row of kNamed is a filter that
// Matches compares with one fixed stored route. At and Stored build these values from text and use
// the parsed result directly, so the literals in the tables have to parse.
net::Address At(const char *text)
{
    return *net::ParseAddress(text);
}

// Table, protocol and the other fields not passed here keep their defaults; With changes them
// where a row needs it.
routetool::IpStoredRoute Stored(const char *prefix, const char *gateway, const char *ifName, std::uint32_t metric)
{
    routetool::IpStoredRoute route;
    route.destination = *net::ParsePrefix(prefix);
    // An empty gateway is not parsed: the field stays at its default, which is how an on-link
    // route is expressed.
    if (*gateway)
        route.gateway = At(gateway);
    route.ifName = ifName;
    route.metric = metric;
    return route;
}

struct Placed {
    const char *name;
    routetool::IpStoredRoute route;
    routetool::StoreFile file;
    std::string line;
};

void PrintTo(const Placed &c, std::ostream *out)
{
    *out << c.name;
}

// The route comes in by value, so the change is made to a copy and a table row can stay a single
// expression.
routetool::IpStoredRoute With(routetool::IpStoredRoute route, auto change)
{
    change(route);
    return route;
}

// The comma form has room for an IPv4 route with a metric up to 9999, so 10000 already moves a
// route to the second file. So do IPv6, a table such as 100 and a protocol such as 150. The second
// form writes the metric even when it is 0.
const Placed kPlaced[] = {
    {"Ipv4MainStatic", Stored("10.0.0.0/8", "192.0.2.1", "v0", 5), routetool::StoreFile::First,
     "10.0.0.0,255.0.0.0,192.0.2.1,5,v0"},
    {"OnLinkWithout", Stored("10.0.0.0/8", "", "v0", 0), routetool::StoreFile::First, "10.0.0.0,255.0.0.0,0.0.0.0,0,v0"},
    {"MetricBeyondTheFirstFile", Stored("10.0.0.0/8", "192.0.2.1", "", 10000), routetool::StoreFile::Second,
     "10.0.0.0/8 via 192.0.2.1 metric 10000"},
    {"Ipv6", Stored("2001:db8::/32", "fe80::1", "v0", 1024), routetool::StoreFile::Second,
     "2001:db8::/32 via fe80::1 dev v0 metric 1024"},
    {"Table", With(Stored("10.0.0.0/8", "192.0.2.1", "", 0), [](auto &r) { r.table = 100; }),
     routetool::StoreFile::Second, "10.0.0.0/8 via 192.0.2.1 metric 0 table 100"},
    {"Protocol", With(Stored("10.0.0.0/8", "192.0.2.1", "", 0), [](auto &r) { r.protocol = 150; }),
     routetool::StoreFile::Second, "10.0.0.0/8 via 192.0.2.1 metric 0 proto 150"},
};

class StoredPlace : public ::testing::TestWithParam<Placed> {};

TEST_P(StoredPlace, IsTheFileThatCanSayItAndReadsBackTheSame)
{
    const Placed &c = GetParam();
    EXPECT_EQ(routetool::FileOf(c.route), c.file);
    EXPECT_EQ(routetool::StoredLine(c.route), c.line);
    // The whole route is compared, so a field lost in writing or reading fails here even if the
    // line looks right.
    EXPECT_EQ(routetool::StoredRouteOf(c.file, c.line), c.route);
}

INSTANTIATE_TEST_SUITE_P(Routes, StoredPlace, ::testing::ValuesIn(kPlaced),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(StoredLineForms, OnLinkReadsTheSameFromEitherFile)
{
    const auto first = routetool::StoredRouteOf(routetool::StoreFile::First, "10.0.0.0,255.0.0.0,0.0.0.0,3,v0");
    const auto second = routetool::StoredRouteOf(routetool::StoreFile::Second, "10.0.0.0/8 dev v0 metric 3");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    EXPECT_TRUE(first->gateway.none());
    EXPECT_FALSE(routetool::StoredRouteOf(routetool::StoreFile::First, "# a note"));
    EXPECT_FALSE(routetool::StoredRouteOf(routetool::StoreFile::Second, "10.0.0.0/8 over there"));
}

struct Named {
    const char *name;
    // Rows fill this by position: destination, prefix length, gateway, metric, interface, table,
    // type. Empty braces leave a field ungiven, and an ungiven field rules nothing out.
    routetool::RouteFilter filter;
    bool matches;
};

void PrintTo(const Named &c, std::ostream *out)
{
    *out << c.name;
}

// Every field given must agree with the stored route 2001:db8::/32 via fe80::1
// metric 1024 in the main table, stored without an interface.
const Named kNamed[] = {
    {"DestinationAlone", {At("2001:db8::"), {}, {}, {}, {}, net::MainTable, {}}, true},
    {"AnyInterface", {At("2001:db8::"), 32, At("fe80::1"), 1024, {true, 7, "d0"}, net::MainTable, {}}, true},
    {"OtherLength", {At("2001:db8::"), 48, {}, {}, {}, net::MainTable, {}}, false},
    {"OnLinkIsNotAGateway", {At("2001:db8::"), {}, At("::"), {}, {}, net::MainTable, {}}, false},
    {"OtherMetric", {At("2001:db8::"), {}, {}, 1, {}, net::MainTable, {}}, false},
    {"OtherTable", {At("2001:db8::"), {}, {}, {}, {}, 100, {}}, false},
    {"OtherType", {At("2001:db8::"), {}, {}, {}, {}, net::MainTable, net::RouteType::Blackhole}, false},
    {"OtherFamily", {At("0.0.0.0"), {}, {}, {}, {}, net::MainTable, {}}, false},
};

class StoredNamed : public ::testing::TestWithParam<Named> {};

TEST_P(StoredNamed, WhenEveryGivenFieldAgrees)
{
    // The empty interface name agrees with whatever interface a filter gives, which is why
    // AnyInterface matches although it names d0.
    const routetool::IpStoredRoute stored = Stored("2001:db8::/32", "fe80::1", "", 1024);
    EXPECT_EQ(routetool::Matches(GetParam().filter, stored), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(Fields, StoredNamed, ::testing::ValuesIn(kNamed),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A line without a metric, or with 0, is read as the route the kernel makes
// of it, and the commands' fields match it so.
TEST(StoredLineForms, WithoutAMetricIsTheKernelsMetric)
{
    // For IPv6 a missing metric and an explicit 0 both become 1024, while 7 stays 7. IPv4 keeps 0.
    const struct {
        const char *line;
        std::uint32_t metric;
    } lines[] = {{"2001:db8::/32 via fe80::1 dev v0", 1024},
                 {"2001:db8::/32 via fe80::1 dev v0 metric 0", 1024},
                 {"2001:db8::/32 via fe80::1 dev v0 metric 7", 7},
                 {"10.0.0.0/8 via 192.0.2.1 table 100", 0}};
    for (const auto &c : lines) {
        const auto route = routetool::StoredRouteOf(routetool::StoreFile::Second, c.line);
        ASSERT_TRUE(route) << c.line;
        EXPECT_EQ(route->metric, c.metric) << c.line;
        // The table is taken from the route just read, because the last line is in table 100 and a
        // main-table filter would not match it.
        routetool::RouteFilter filter{route->destination.address, {}, {}, c.metric, {}, route->table, {}};
        EXPECT_TRUE(routetool::Matches(filter, *route)) << c.line;
    }
    EXPECT_EQ(routetool::StoredRouteOf(routetool::StoreFile::First, "10.0.0.0,255.0.0.0,192.0.2.1,0")->metric, 0u);
}

} // namespace
