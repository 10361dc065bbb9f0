// When a route of the table is a second-file route, as a pass compares them.
#include "ApplyIp.h"

#include <gtest/gtest.h>

#include <linux/rtnetlink.h>

#include <functional>

using namespace routetool;

namespace {

struct Listed {
    const char *name;
    std::function<void(net::Route &)> change;  // to the route the line stands for
    std::uint32_t ifIndex;                     // the line's interface, 0 for none
    bool satisfies;
};

void PrintTo(const Listed &listed, std::ostream *out)
{
    *out << listed.name;
}

net::Address Address(const char *text)
{
    return *net::ParseAddress(text);
}

class SecondFileRoute : public ::testing::TestWithParam<Listed> {};

// The stored line, then the route in the table changed one way at a time.
TEST_P(SecondFileRoute, IsInTheTableWhenKeyTypeAndNextHopAgree)
{
    const routestore::IpStoredRoute stored = *routestore::ParseIpStoreLine("2001:db8:5::/48 via 2001:db8:77::1 metric 0");
    net::Route listed = KernelRoute(stored, 7);
    listed.protocol = RTPROT_BOOT;
    GetParam().change(listed);
    EXPECT_EQ(Satisfies(listed, stored, GetParam().ifIndex), GetParam().satisfies);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondFileRoute, ::testing::Values(
    Listed{"the same, by another program", [](net::Route &) {}, 7, true},
    Listed{"on metric 0, which the kernel makes 1024", [](net::Route &r) { r.metric = 0; }, 7, false},
    Listed{"on another metric", [](net::Route &r) { r.metric = 1025; }, 7, false},
    Listed{"on another interface", [](net::Route &r) { r.hops[0].ifIndex = 8; }, 7, false},
    Listed{"on any interface, for a line without one", [](net::Route &r) { r.hops[0].ifIndex = 8; }, 0, true},
    Listed{"through another gateway", [](net::Route &r) { r.hops[0].gateway = Address("2001:db8:77::5"); }, 7, false},
    Listed{"on-link", [](net::Route &r) { r.hops[0].gateway = {}; }, 7, false},
    Listed{"in another table", [](net::Route &r) { r.table = 52; }, 7, false},
    Listed{"a blackhole", [](net::Route &r) { r.type = net::RouteType::Blackhole, r.hops.clear(); }, 7, false},
    Listed{"a shorter prefix", [](net::Route &r) { r.destination.length = 32; }, 7, false},
    Listed{"with a preferred source", [](net::Route &r) { r.source = Address("2001:db8:77::2"); }, 7, true},
    Listed{"with a second next hop", [](net::Route &r) { r.hops.push_back({Address("2001:db8:77::9"), 8}); }, 7, true},
    Listed{"with a TOS", [](net::Route &r) { r.tos = 0x10; }, 7, false}));

// A blackhole line has no next hop to agree on: the kernel's blackhole on lo is it.
TEST(SecondFileRoute, ABlackholeIsOneOnAnyInterface)
{
    const routestore::IpStoredRoute stored = *routestore::ParseIpStoreLine("2001:db8:5::/48 metric 1024 type blackhole");
    net::Route listed = KernelRoute(stored, 0);
    listed.hops.push_back({{}, 1});  // lo, as IPv6 lists it
    EXPECT_TRUE(Satisfies(listed, stored, 0));
    listed.type = net::RouteType::Unreachable;
    EXPECT_FALSE(Satisfies(listed, stored, 0));
}

} // namespace
