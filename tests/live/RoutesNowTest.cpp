// A fresh read of one table's routes to a few destinations, against what
// `ip -j route show` lists in the same private namespace.
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include "platform/RouteNames.h"
#include "platform/RoutesNow.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// "DEST via GATEWAY metric N" of each route, as ip lists them or as read.
std::multiset<std::string> Listed(const std::string &family, std::uint32_t table, const std::set<std::string> &wanted)
{
    // A multiset ignores the order of the routes but still counts two routes that print the same
    // text as two.
    std::multiset<std::string> listed;
    for (const auto &entry : CommandJson("ip " + family + " -j route show table " + std::to_string(table))) {
        const QJsonObject route = entry.toObject();
        const std::string type = route["type"].toString("unicast").toStdString();
        const std::string destination = route["dst"].toString().toStdString();
        if (!wanted.contains(destination))
            continue;
        listed.insert((type == "unicast" ? "" : type + " ") + destination + " via " +
                      route["gateway"].toString().toStdString() + " metric " +
                      std::to_string(route["metric"].toInteger(0)));
    }
    return listed;
}

// Builds the same text as Listed, down to the spaces, because the test compares whole strings; a
// change to one format needs the same change in the other.
std::multiset<std::string> Read(const std::vector<net::Route> &routes)
{
    std::multiset<std::string> read;
    for (const net::Route &route : routes)
        read.insert((route.type == net::RouteType::Unicast ? "" : net::RouteNames::type(route.type) + " ") +
                    net::PrefixText(route.destination) + " via " + net::AddressText(route.gateway()) + " metric " +
                    std::to_string(route.metric));
    return read;
}

TEST(RoutesNow, ReadsTheRoutesOfATableToTheDestinationsAsIpListsThem)
{
    if (const std::string reason = NetnsSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    // The /17 and the table 52 route are there to be left out of the main table's answer. The IPv6
    // address must come before the IPv6 routes, since it puts their gateways on link, and nodad
    // makes it usable at once.
    const char *const commands[] = {
        "ip route add 10.90.0.0/16 via 192.0.2.90 metric 1",
        "ip route add 10.90.0.0/16 via 192.0.2.91 metric 2",
        "ip route add 10.90.0.0/17 via 192.0.2.92",
        "ip route add blackhole 10.91.0.0/16",
        "ip route add 10.90.0.0/16 via 192.0.2.93 table 52",
        "ip -6 addr add 2001:db8:1::1/64 dev veth0 nodad",
        "ip -6 route add 2001:db8:90::/48 via 2001:db8:1::90 table 52",
        "ip -6 route add 2001:db8:90::/48 via 2001:db8:1::91 metric 7 table 52",
    };
    for (const char *command : commands)
        ASSERT_EQ(std::system(command), 0) << command;
    const net::Prefix v4a = *net::ParsePrefix("10.90.0.0/16"), v4b = *net::ParsePrefix("10.91.0.0/16");
    const net::Prefix v6 = *net::ParsePrefix("2001:db8:90::/48");
    const struct {
        const char *family;
        std::uint32_t table;
        std::vector<net::Prefix> destinations;
        std::set<std::string> wanted; // as ip writes them
        std::size_t count;
    } cases[] = {
        {"-4", 254, {v4b, v4a}, {"10.90.0.0/16", "10.91.0.0/16"}, 3},
        {"-4", 52, {v4a}, {"10.90.0.0/16"}, 1},
        {"-6", 52, {v6}, {"2001:db8:90::/48"}, 2},
        {"-4", 777, {v4a}, {"10.90.0.0/16"}, 0}, // a table the kernel has not made
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.family) + " table " + std::to_string(c.table));
        std::vector<net::Route> routes;
        // Zero is expected for table 777 too: a missing table is an empty result, not an error.
        ASSERT_EQ(net::ReadRoutesNow(c.table, c.destinations, routes), 0);
        EXPECT_EQ(routes.size(), c.count);
        EXPECT_EQ(Read(routes), Listed(c.family, c.table, c.wanted));
        for (const net::Route &route : routes)
            EXPECT_EQ(route.table, c.table);
    }
    std::system("ip route flush root 10.90.0.0/15; ip route flush table 52; ip -6 route flush table 52");
    std::system("ip -6 addr del 2001:db8:1::1/64 dev veth0");
}

} // namespace
