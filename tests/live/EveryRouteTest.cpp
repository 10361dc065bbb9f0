// Every route and rule of the kernel, as the live source keeps them: the
// policy rules of both families, the rows with more than a row holds kept
// whole among the other routes, and the linkdown flag a link's carrier sets
// without a route notification.
#include "platform/LiveSource.h"
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <linux/rtnetlink.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

QJsonArray IpJson(const std::string &args)
{
    return CommandJson("ip -j " + args);
}

net::Ipv4Route RowKey(const char *prefix)
{
    const net::Prefix p = *net::ParsePrefix(prefix);
    net::Ipv4Route row;
    row.destination = htonl(p.address.v4());
    row.mask = htonl(net::MaskOfLength(p.length));
    return row;
}

// The rows of a destination, whatever their gateway.
std::vector<net::Ipv4Route> RowsOf(const net::Snapshot &s, const char *prefix)
{
    const net::Ipv4Route key = RowKey(prefix);
    std::vector<net::Ipv4Route> rows;
    std::ranges::copy_if(s.routes, std::back_inserter(rows), [&](const net::Ipv4Route &r) {
        return r.destination == key.destination && r.mask == key.mask;
    });
    return rows;
}

std::vector<net::Route> MainOthersOf(const net::Snapshot &s, const char *prefix)
{
    std::vector<net::Route> routes;
    std::ranges::copy_if(s.otherRoutes, std::back_inserter(routes), [&](const net::Route &r) {
        return r.table == net::MainTable && net::PrefixText(r.destination) == prefix;
    });
    return routes;
}

// "destination table N" for each route `ip route show table all` lists, both
// families, sorted; and the same of the source's rows without the Detailed
// flag and its other routes.
std::vector<std::string> EveryRouteLikeIp()
{
    std::vector<std::string> names;
    for (const char *family : {"-4", "-6"}) {
        for (const auto &entry : IpJson(std::string(family) + " route show table all")) {
            const QJsonObject route = entry.toObject();
            std::string destination = route["dst"].toString().toStdString();
            if (destination == "default")
                destination = family == std::string("-4") ? "0.0.0.0/0" : "::/0";
            else if (destination.find('/') == std::string::npos)
                destination += family == std::string("-4") ? "/32" : "/128";
            const QString table = route["table"].toString("main");
            const std::string number = table == "main" ? "254" : table == "local" ? "255" : table.toStdString();
            names.push_back(destination + " table " + number);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> EveryRouteOf(const net::Snapshot &s)
{
    std::vector<std::string> names;
    for (const net::Ipv4Route &row : s.routes) {
        if (!(row.flags & net::Ipv4Route::Detailed))
            names.push_back(net::PrefixText(net::RouteOf(row).destination) + " table 254");
    }
    for (const net::Route &route : s.otherRoutes)
        names.push_back(net::PrefixText(route.destination) + " table " + std::to_string(route.table));
    std::sort(names.begin(), names.end());
    return names;
}

class EveryRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        // The kernel gives each link its IPv6 link-local address, and the
        // local route to it, on its own time after the link comes up:
        // compare with ip only once that has happened.
        const char *settled = "test -n \"$(ip -6 -o addr show dev veth0 scope link)\" &&"
                              " test -n \"$(ip -6 -o addr show dev veth1 scope link)\" &&"
                              " test -z \"$(ip -6 -o addr show tentative)\"";
        for (int i = 0; i < 200 && std::system(settled) != 0; ++i)
            usleep(50000);
    }
    static void Ip(const std::string &args)
    {
        const std::string command = "ip " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // Updates the source as its descriptor wakes, until `done` holds or a
    // generous while has passed: the kernel tells of a carrier change from a
    // work queue of its own, after the command that caused it returned.
    static bool UpdateUntil(net::LiveSource &source, const std::function<bool(const net::Snapshot &)> &done)
    {
        pollfd wait{source.changeDescriptor(), POLLIN, 0};
        for (int round = 0; round < 50; ++round) {
            source.update();
            if (done(source.current()))
                return true;
            poll(&wait, 1, 100);
        }
        return false;
    }
};

// IPv4 rules then IPv6 ones, each as `ip rule` lists them: priority and table.
std::vector<std::pair<std::uint32_t, std::uint32_t>> RulesLikeIp()
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rules;
    for (const char *family : {"-4", "-6"}) {
        for (const auto &entry : IpJson(std::string(family) + " rule show")) {
            const QJsonObject rule = entry.toObject();
            const QString table = rule["table"].toString();
            const std::uint32_t number = table == "main" ? 254 : table == "local" ? 255 : table == "default" ? 253
                                                                                                              : table.toUInt();
            rules.emplace_back(std::uint32_t(rule["priority"].toInt()), number);
        }
    }
    return rules;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> RulesOf(const net::Snapshot &s)
{
    std::vector<std::pair<std::uint32_t, std::uint32_t>> rules;
    for (const net::Rule &rule : s.rules)
        rules.emplace_back(rule.priority, rule.table);
    return rules;
}

const net::Rule *FindRule(const net::Snapshot &s, net::Family family, std::uint32_t priority)
{
    const auto found = std::ranges::find_if(
        s.rules, [&](const net::Rule &r) { return r.family == family && r.priority == priority; });
    return found == s.rules.end() ? nullptr : &*found;
}

TEST_F(EveryRouteTest, RulesOfBothFamiliesComeAndGoWithTheirNotifications)
{
    net::LiveSource source;
    source.update();
    EXPECT_EQ(RulesOf(source.current()), RulesLikeIp());
    ASSERT_EQ(FindRule(source.current(), net::Family::V4, 100), nullptr);
    const auto before = source.current().generation;

    Ip("rule add from all lookup 52 pref 100");
    Ip("-6 rule add from 2001:db8::/32 to 2001:db8:1::/48 lookup 54 pref 101");
    source.update();
    const net::Snapshot &added = source.current();
    EXPECT_EQ(RulesOf(added), RulesLikeIp());
    const net::Rule *v4 = FindRule(added, net::Family::V4, 100);
    ASSERT_NE(v4, nullptr);
    EXPECT_EQ(v4->action, net::RuleAction::Lookup);
    EXPECT_EQ(v4->table, 52u);
    EXPECT_EQ(v4->from.length, 0);
    EXPECT_EQ(v4->to.length, 0);
    const net::Rule *v6 = FindRule(added, net::Family::V6, 101);
    ASSERT_NE(v6, nullptr);
    EXPECT_EQ(v6->action, net::RuleAction::Lookup);
    EXPECT_EQ(v6->table, 54u);
    EXPECT_EQ(v6->from, *net::ParsePrefix("2001:db8::/32"));
    EXPECT_EQ(v6->to, *net::ParsePrefix("2001:db8:1::/48"));
    // IPv4 rules first, each family by priority.
    const auto firstV6 = std::ranges::find(added.rules, net::Family::V6, &net::Rule::family);
    EXPECT_TRUE(std::all_of(firstV6, added.rules.end(), [](const net::Rule &r) { return r.family == net::Family::V6; }));
    EXPECT_TRUE(std::is_sorted(added.rules.begin(), firstV6, [](const auto &a, const auto &b) { return a.priority < b.priority; }));
    EXPECT_TRUE(source.changesSince(before).rules);
    const auto withRules = added.generation;

    // A route's change is no change of the rules.
    Ip("route add 10.85.0.0/16 via 192.0.2.20");
    source.update();
    EXPECT_FALSE(source.changesSince(withRules).rules);
    Ip("route del 10.85.0.0/16");

    const auto beforeDelete = source.update();
    Ip("rule del pref 100");
    Ip("-6 rule del pref 101");
    source.update();
    EXPECT_EQ(FindRule(source.current(), net::Family::V4, 100), nullptr);
    EXPECT_EQ(FindRule(source.current(), net::Family::V6, 101), nullptr);
    EXPECT_EQ(RulesOf(source.current()), RulesLikeIp());
    EXPECT_TRUE(source.changesSince(beforeDelete).rules);
}

TEST_F(EveryRouteTest, DetailedRowsAreKeptWholeAmongTheOtherRoutes)
{
    Ip("route add 10.80.0.0/16 nexthop via 192.0.2.12 nexthop via 192.0.2.13");
    net::LiveSource source;
    source.update();
    const auto dumps = source.dumpCount();
    const auto before = source.current().generation;

    // Read by notifications: a multipath route, a route with a preferred
    // source, and a plain route beside it that stays a row only.
    Ip("route add 10.81.0.0/16 via 192.0.2.14 src 192.0.2.1");
    Ip("route add 10.82.0.0/16 nexthop via 192.0.2.15 nexthop via 192.0.2.16 weight 2");
    Ip("route add 10.83.0.0/16 via 192.0.2.17");
    source.update();
    EXPECT_EQ(source.dumpCount(), dumps) << "followed by notifications, not a read";
    const net::Snapshot &s = source.current();
    for (const char *prefix : {"10.80.0.0/16", "10.81.0.0/16", "10.82.0.0/16"}) {
        SCOPED_TRACE(prefix);
        const auto rows = RowsOf(s, prefix);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_TRUE(rows[0].flags & net::Ipv4Route::Detailed);
        ASSERT_EQ(MainOthersOf(s, prefix).size(), 1u);
    }
    ASSERT_EQ(RowsOf(s, "10.83.0.0/16").size(), 1u);
    EXPECT_FALSE(RowsOf(s, "10.83.0.0/16")[0].flags & net::Ipv4Route::Detailed);
    EXPECT_TRUE(MainOthersOf(s, "10.83.0.0/16").empty());
    const net::Route multipath = MainOthersOf(s, "10.82.0.0/16")[0];
    ASSERT_EQ(multipath.hops.size(), 2u);
    EXPECT_EQ(multipath.hops[1].gateway, *net::ParseAddress("192.0.2.16"));
    EXPECT_EQ(multipath.hops[1].weight, 2);
    EXPECT_EQ(MainOthersOf(s, "10.81.0.0/16")[0].source, *net::ParseAddress("192.0.2.1"));
    EXPECT_EQ(MainOthersOf(s, "10.80.0.0/16")[0].hops.size(), 2u);
    EXPECT_EQ(EveryRouteOf(s), EveryRouteLikeIp());
    net::LiveSource fresh;
    EXPECT_EQ(s.otherRoutes, fresh.current().otherRoutes);
    EXPECT_TRUE(source.changesSince(before).otherRoutes);

    // A replace that leaves one next hop makes it a row only; removals take both.
    const auto beforeRemoval = s.generation;
    Ip("route replace 10.80.0.0/16 via 192.0.2.18");
    Ip("route del 10.81.0.0/16");
    Ip("route del 10.82.0.0/16");
    source.update();
    const net::Snapshot &after = source.current();
    EXPECT_EQ(source.dumpCount(), dumps);
    ASSERT_EQ(RowsOf(after, "10.80.0.0/16").size(), 1u);
    EXPECT_FALSE(RowsOf(after, "10.80.0.0/16")[0].flags & net::Ipv4Route::Detailed);
    for (const char *prefix : {"10.80.0.0/16", "10.81.0.0/16", "10.82.0.0/16"}) {
        SCOPED_TRACE(prefix);
        EXPECT_TRUE(MainOthersOf(after, prefix).empty());
    }
    EXPECT_TRUE(RowsOf(after, "10.81.0.0/16").empty());
    EXPECT_TRUE(RowsOf(after, "10.82.0.0/16").empty());
    EXPECT_EQ(EveryRouteOf(after), EveryRouteLikeIp());
    net::LiveSource again;
    EXPECT_EQ(after.otherRoutes, again.current().otherRoutes);
    EXPECT_TRUE(source.changesSince(beforeRemoval).otherRoutes);

    Ip("route del 10.80.0.0/16");
    Ip("route del 10.83.0.0/16");
}

class LinkDownTest : public EveryRouteTest {
protected:
    void SetUp() override
    {
        EveryRouteTest::SetUp();
        if (IsSkipped())
            return;
        Ip("link add trl0 type veth peer name trl1");
        // No IPv6 link-local routes: their coming and going would read the routes again anyway.
        for (const char *link : {"trl0", "trl1"})
            ASSERT_EQ(std::system(("sysctl -q -w net.ipv6.conf." + std::string(link) + ".disable_ipv6=1").c_str()), 0);
        Ip("link set trl1 up");
        Ip("link set trl0 up");
        Ip("addr add 198.18.7.1/24 dev trl0");
        Ip("route add 10.90.0.0/16 dev trl0");
    }
    void TearDown() override
    {
        if (!IsSkipped())
            std::system("ip link del trl0 2>/dev/null");
    }
};

bool LinkDown(const net::Ipv4Route &row)
{
    return (row.flags & RTNH_F_LINKDOWN) != 0;
}

TEST_F(LinkDownTest, CarrierLossAndReturnShowInTheRowsAndTheOtherRoutes)
{
    net::LiveSource source;
    ASSERT_TRUE(UpdateUntil(source, [](const net::Snapshot &s) {
        const auto rows = RowsOf(s, "10.90.0.0/16");
        return rows.size() == 1 && !LinkDown(rows[0]);
    })) << "the route is up once the peer's carrier is";
    const auto before = source.current().generation;

    Ip("link set trl1 down");
    ASSERT_TRUE(UpdateUntil(source, [](const net::Snapshot &s) {
        const auto rows = RowsOf(s, "10.90.0.0/16");
        return rows.size() == 1 && LinkDown(rows[0]);
    })) << "the row never showed linkdown";
    // The connected route has a preferred source: whole among the other routes, linkdown too.
    const auto connected = MainOthersOf(source.current(), "198.18.7.0/24");
    ASSERT_EQ(connected.size(), 1u);
    ASSERT_EQ(connected[0].hops.size(), 1u);
    EXPECT_TRUE(connected[0].hops[0].flags & RTNH_F_LINKDOWN);
    // A follower is told the row went and came back with the flag.
    const net::Changes changes = source.changesSince(before);
    ASSERT_TRUE(changes.complete);
    EXPECT_TRUE(std::ranges::any_of(changes.routes, [](const net::RouteChange &c) {
        return c.added && c.row.destination == RowKey("10.90.0.0/16").destination && LinkDown(c.row);
    }));

    // Bringing the peer up sends no route notification and takes no link
    // of this one down: only its carrier tells.
    Ip("link set trl1 up");
    EXPECT_TRUE(UpdateUntil(source, [](const net::Snapshot &s) {
        const auto rows = RowsOf(s, "10.90.0.0/16");
        return rows.size() == 1 && !LinkDown(rows[0]);
    })) << "the row kept linkdown after the carrier came back";
}

} // namespace
