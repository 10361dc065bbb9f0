// Route events applied as one batch change the table as the same events
// applied one at a time do, whatever mix of groups grows and shrinks; the
// routes that are no rows take their events as the kernel places them.
#include "platform/LiveSourceParts.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <random>

namespace {

using net::live::RouteEvent;

net::Ipv4Route Row(std::uint32_t n, DWORD metric)
{
    net::Ipv4Route row;
    row.destination = htonl(0x0A000000u | n << 8);
    row.mask = htonl(0xFFFFFF00u);
    row.gateway = htonl(0xC0000201u + n % 3);
    row.ifIndex = 2;
    row.metric = metric;
    return row;
}

TEST(ApplyEvents, ABatchEqualsItsEventsOneByOne)
{
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<net::Ipv4Route> table;
        for (std::uint32_t n = 0; n < 300; n += 1 + random() % 3)
            table.push_back(Row(n, random() % 2));
        std::sort(table.begin(), table.end(), [](const auto &a, const auto &b) {
            return std::tuple(ntohl(a.destination), a.metric) < std::tuple(ntohl(b.destination), b.metric);
        });
        ASSERT_TRUE(net::live::InKernelOrder(table));
        std::vector<RouteEvent> events;
        const int count = 1 + int(random() % 40);
        for (int i = 0; i < count; ++i) {
            RouteEvent event;
            event.shown = true;
            const int kind = int(random() % 3);
            event.kind = kind == 0 ? RouteEvent::Kind::Remove : kind == 1 ? RouteEvent::Kind::Insert : RouteEvent::Kind::Append;
            event.row = Row(random() % 320, random() % 2);
            if (event.kind == RouteEvent::Kind::Remove && !table.empty() && random() % 2)
                event.row = table[random() % table.size()];
            events.push_back(event);
        }
        std::vector<net::Ipv4Route> batch = table;
        std::vector<net::RouteChange> batchLog;
        net::live::ApplyEvents(batch, events, batchLog);
        std::vector<net::Ipv4Route> single = table;
        std::vector<net::RouteChange> singleLog;
        for (const RouteEvent &event : events)
            net::live::ApplyEvents(single, {event}, singleLog);
        ASSERT_EQ(batch, single) << "round " << round;
        ASSERT_EQ(batchLog.size(), singleLog.size());
        ASSERT_TRUE(net::live::InKernelOrder(batch));
    }
}

net::Route Other(const char *prefix, const char *gateway, std::uint32_t table = 52, std::uint32_t metric = 0)
{
    net::Route route;
    route.destination = *net::ParsePrefix(prefix);
    route.hops = {{*net::ParseAddress(gateway), 2}};
    route.table = table;
    route.metric = metric;
    return route;
}

using Kind = RouteEvent::Kind;

struct OtherCase {
    const char *name;
    std::vector<net::Route> table;
    std::vector<net::live::OtherRouteEvent> events;
    std::vector<net::Route> expected; // when sure
    bool unsure = false;
};

void PrintTo(const OtherCase &c, std::ostream *out)
{
    *out << c.name;
}

class ApplyOtherEvents : public ::testing::TestWithParam<OtherCase> {};

TEST_P(ApplyOtherEvents, PlacesEachRouteAsTheKernelDoesOrSaysItCannot)
{
    const OtherCase &c = GetParam();
    std::vector<net::Route> routes = c.table;
    ASSERT_TRUE(net::live::InKernelOrder(routes));
    const net::live::OtherOutcome outcome = net::live::ApplyOtherEvents(routes, c.events);
    EXPECT_EQ(outcome.unsure, c.unsure);
    if (c.unsure)
        return;
    EXPECT_EQ(routes, c.expected);
    EXPECT_EQ(outcome.changed, routes != c.table);
}

const net::Route first = Other("10.1.0.0/16", "192.0.2.1"), second = Other("10.1.0.0/16", "192.0.2.2"),
                 third = Other("10.1.0.0/16", "192.0.2.3"), nextKey = Other("10.2.0.0/16", "192.0.2.4"),
                 main6 = Other("2001:db8:1::/48", "fe80::1", net::MainTable),
                 main6b = Other("2001:db8:1::/48", "fe80::2", net::MainTable),
                 inside6 = Other("2001:db8:1:2::/64", "fe80::1", net::MainTable),
                 local = Other("192.0.2.1/32", "0.0.0.0", net::LocalTable);

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyOtherEvents,
    ::testing::Values(
        OtherCase{"an add goes first of its key", {first, second, nextKey}, {{Kind::Insert, third}},
                  {third, first, second, nextKey}},
        OtherCase{"an append goes last of its key", {first, second, nextKey}, {{Kind::Append, third}},
                  {first, second, third, nextKey}},
        OtherCase{"a replace takes the first one's place", {first, second, nextKey}, {{Kind::Replace, third}},
                  {third, second, nextKey}},
        OtherCase{"a replace of a key not there adds", {nextKey}, {{Kind::Replace, first}}, {first, nextKey}},
        OtherCase{"a removal takes the equal route", {first, second, nextKey}, {{Kind::Remove, second}},
                  {first, nextKey}},
        OtherCase{"a removal already seen changes nothing", {first, nextKey}, {{Kind::Remove, second}},
                  {first, nextKey}},
        OtherCase{"an add already seen changes nothing", {first, nextKey}, {{Kind::Insert, first}}, {first, nextKey}},
        OtherCase{"tables and families keep their places", {nextKey, local, main6},
                  {{Kind::Insert, inside6}, {Kind::Insert, first}}, {first, nextKey, local, inside6, main6}},
        OtherCase{"an IPv6 route beside another of its key is a multipath hop", {main6}, {{Kind::Append, main6b}}, {},
                  true},
        OtherCase{"an IPv6 removal of a route not held may be one hop of it", {main6}, {{Kind::Remove, main6b}}, {},
                  true},
        OtherCase{"an IPv6 replace of a route alone is sure", {main6}, {{Kind::Replace, main6b}}, {main6b}}));

} // namespace
