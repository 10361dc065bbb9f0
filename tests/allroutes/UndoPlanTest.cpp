// What Undo finds in a place of a table before it acts: the route a change
// made, or an empty place, or what someone else left there instead.
#include "RouteSamples.h"
#include "allroutes/UndoPlan.h"

#include <gtest/gtest.h>

using namespace samples;

namespace {

using Kind = allroutes::PlaceChange::Kind;

// Builds a unicast route with one hop on interface 2 and protocol 4. An empty gateway makes it
// on-link. The tests vary copies of it one field at a time.
net::Route Made(const char *destination, const char *gateway, std::uint32_t metric = 0,
                std::uint32_t table = net::MainTable)
{
    net::Route route = MakeRoute({destination, {Hop(gateway, 2)}, metric, table, 4, 0});
    return route;
}

TEST(UndoPlan, FindsWhatChangedInThePlaceOfTheRouteMade)
{
    const net::Route onLink = Made("10.78.0.0/16", "");
    net::Route viaGateway = Made("10.78.0.0/16", "192.0.2.78");
    net::Route otherInterface = onLink;
    otherInterface.hops.front().ifIndex = 3;
    net::Route otherProtocol = onLink;
    otherProtocol.protocol = 3;
    net::Route otherSource = onLink;
    otherSource.source = Addr("192.0.2.1");
    // Written out in full because a blackhole has no next hop, which Made would add. Table 254 is
    // the main table, so it stands in the same place as onLink.
    net::Route blackhole = MakeRoute({"10.78.0.0/16", {}, 0, 254, 4, 0, net::RouteType::Blackhole});
    // Same destination as onLink, but the metric or the table differs, so these two count as other
    // places and must not be reported as a replacement.
    const net::Route otherMetric = Made("10.78.0.0/16", "192.0.2.78", 5);
    const net::Route otherTable = Made("10.78.0.0/16", "192.0.2.78", 0, 52);
    // The kernel's own flags on a next hop (linkdown) do not make it another route.
    net::Route linkDown = onLink;
    linkDown.hops.front().flags = 16;
    // An empty change means the place is as the change left it.
    const struct {
        const char *what;
        std::vector<net::Route> now;
        std::optional<Kind> change;
    } cases[] = {
        {"as made", {onLink}, std::nullopt},
        {"as made, its link down", {linkDown}, std::nullopt},
        {"as made, beside routes of other places", {otherMetric, onLink, otherTable}, std::nullopt},
        {"gone", {}, Kind::Gone},
        {"gone, other places taken", {otherMetric, otherTable}, Kind::Gone},
        {"replaced with a gateway", {viaGateway}, Kind::Replaced},
        {"replaced on another interface", {otherInterface}, Kind::Replaced},
        {"replaced by another protocol", {otherProtocol}, Kind::Replaced},
        {"replaced with a source", {otherSource}, Kind::Replaced},
        {"replaced by a blackhole", {blackhole}, Kind::Replaced},
        {"joined by an appended route", {onLink, viaGateway}, Kind::Taken},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The true says the route is expected to be there; the next test passes false for a place
        // expected to be empty.
        const auto change = allroutes::ChangeAt({onLink, true}, c.now);
        // Must end the test on a mismatch, since both optionals are dereferenced below.
        ASSERT_EQ(change.has_value(), c.change.has_value());
        if (!change)
            continue;
        EXPECT_EQ(change->kind, *c.change);
        EXPECT_EQ(change->expected, onLink);
        // With Gone there is no route to compare. In the joined case onLink is still present, so
        // found has to be the appended viaGateway and not the route that was expected.
        if (change->kind != Kind::Gone)
            EXPECT_FALSE(allroutes::SameRoute(onLink, change->found));
    }
}

TEST(UndoPlan, APlaceToPutARouteBackInMustBeEmpty)
{
    const net::Route deleted = Made("2001:db8:5::/48", "2001:db8:1::fe", 7, 52);
    const net::Route theirs = Made("2001:db8:5::/48", "2001:db8:1::fd", 7, 52);
    const net::Route otherMetric = Made("2001:db8:5::/48", "2001:db8:1::fd", 1024, 52);
    EXPECT_FALSE(allroutes::ChangeAt({deleted, false}, {}));
    EXPECT_FALSE(allroutes::ChangeAt({deleted, false}, {otherMetric}));
    // Even a route equal to the deleted one makes the place taken. The route with metric 1024 is
    // listed first to show that it is passed over: the place is that of metric 7.
    for (const net::Route &there : {deleted, theirs}) {
        const auto change = allroutes::ChangeAt({deleted, false}, {otherMetric, there});
        ASSERT_TRUE(change);
        EXPECT_EQ(change->kind, Kind::Taken);
        EXPECT_EQ(change->found, there);
    }
}

TEST(UndoPlan, TheRouteMadeIsTheKernelsOwnWhenItIsThere)
{
    // The request names no gateway, metric, table or type, so MadeRoute has to fill those in when
    // the kernel's list has no match.
    allroutes::RouteFields asked;
    asked.destination = *net::ParsePrefix("10.78.0.0/16");
    asked.ifName = "eth0";
    // As the kernel holds it: its protocol and the source it was given.
    net::Route kernels = Made("10.78.0.0/16", "");
    kernels.protocol = 4;
    kernels.scope = 253;
    kernels.source = Addr("192.0.2.1");
    // Shares destination, metric and table with the route asked for, but has a gateway. Choosing
    // by place alone would wrongly pick it, as it comes first in the list.
    const net::Route otherHop = Made("10.78.0.0/16", "192.0.2.1");
    EXPECT_EQ(allroutes::MadeRoute(asked, 2, {otherHop, kernels}), kernels);
    // Not there (yet): as the route tool makes it.
    const net::Route made = allroutes::MadeRoute(asked, 2, {otherHop});
    EXPECT_EQ(made.destination, asked.destination);
    EXPECT_EQ(made.table, net::MainTable);
    EXPECT_EQ(made.metric, 0u);
    EXPECT_EQ(made.type, net::RouteType::Unicast);
    ASSERT_EQ(made.hops.size(), 1u);
    EXPECT_TRUE(made.hops.front().gateway.none());
    EXPECT_EQ(made.hops.front().ifIndex, 2u);
    // With no metric asked for, IPv6 gives 1024 where the IPv4 route above gave 0. A blackhole
    // takes no interface, hence the cleared name, the index 0 and the empty hops.
    asked.destination = *net::ParsePrefix("2001:db8:9::/48");
    asked.type = net::RouteType::Blackhole;
    asked.ifName.clear();
    const net::Route hole = allroutes::MadeRoute(asked, 0, {});
    EXPECT_EQ(hole.metric, 1024u);
    EXPECT_TRUE(hole.hops.empty());
}

TEST(UndoPlan, TheExactDeleteSaysOnLinkAndNoNextHop)
{
    allroutes::RouteFields onLink;
    onLink.destination = *net::ParsePrefix("10.78.0.0/16");
    onLink.ifName = "veth0";
    onLink.metric = 0;
    onLink.table = 254;
    onLink.type = net::RouteType::Unicast;
    EXPECT_EQ(allroutes::LineText(allroutes::ExactDeleteLine(onLink)),
              "route DELETE 10.78.0.0/16 0.0.0.0 METRIC 0 IF veth0 TABLE 254 TYPE unicast");
    allroutes::RouteFields via = onLink;
    via.gateway = Addr("192.0.2.78");
    EXPECT_EQ(allroutes::LineText(allroutes::ExactDeleteLine(via)),
              "route DELETE 10.78.0.0/16 192.0.2.78 METRIC 0 IF veth0 TABLE 254 TYPE unicast");
    allroutes::RouteFields hole;
    hole.destination = *net::ParsePrefix("2001:db8:9::/48");
    hole.metric = 1024;
    hole.table = 52;
    hole.type = net::RouteType::Blackhole;
    // The unset gateway follows the destination's family and becomes ::, and the IF part is left
    // out because no interface name is set.
    EXPECT_EQ(allroutes::LineText(allroutes::ExactDeleteLine(hole)),
              "route DELETE 2001:db8:9::/48 :: METRIC 1024 TABLE 52 TYPE blackhole");
}

} // namespace
