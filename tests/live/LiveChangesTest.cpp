// The live source follows the kernel by its notifications: after a burst of
// changes its table equals a fresh dump row for row, in the kernel's order,
// and its change log turns the old rows into the new ones.
#include "platform/LiveSource.h"
#include "support/Netns.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Changes routes, links and addresses through the ip command and checks that a running
// net::LiveSource keeps up with them. A test first notes the source's rows, generation or dump
// count, makes its changes, and then reads the source again. The result is held against a second
// source started afterwards, or against the old rows with the reported changes replayed on them.
// Dump counts tell whether the source got there by notifications or by reading the tables again.
// Kernel state outlives a test, so the fixture clears up after each one.
std::string Text(DWORD address)
{
    char text[INET_ADDRSTRLEN];
    in_addr in{address};
    return inet_ntop(AF_INET, &in, text, sizeof text);
}

std::string Describe(const net::Ipv4Route &row)
{
    return Text(row.destination) + "/" + Text(row.mask) + " via " + Text(row.gateway) + " dev " +
           std::to_string(row.ifIndex) + " metric " + std::to_string(row.metric) + " tos " + std::to_string(row.tos);
}

// Order counts here: the same rows in another order fail. The size check does not stop the
// function, so a table of the wrong length still shows its first differing row, and the loop ends
// with the shorter table.
void ExpectSameRows(const std::vector<net::Ipv4Route> &got, const std::vector<net::Ipv4Route> &want)
{
    EXPECT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
        ASSERT_EQ(Describe(got[i]), Describe(want[i])) << "row " << i;
}

std::vector<net::Ipv4Route> Sorted(std::vector<net::Ipv4Route> rows)
{
    // The order follows the stored integers, not the dotted text, which is enough because both
    // sides of a comparison are sorted the same way. std::tie holds references, so a key must not
    // outlive its row.
    auto key = [](const net::Ipv4Route &r) { return std::tie(r.destination, r.mask, r.gateway, r.ifIndex, r.metric, r.tos); };
    std::sort(rows.begin(), rows.end(), [&](const auto &a, const auto &b) { return key(a) < key(b); });
    return rows;
}

// The old rows with the logged changes applied, as a sorted set.
std::vector<net::Ipv4Route> Applied(std::vector<net::Ipv4Route> rows, const net::Changes &changes)
{
    // Replayed in the order of the log, so that a removal can refer to a row added earlier in the
    // same log, as with a route that comes and goes within one burst.
    for (const net::RouteChange &change : changes.routes) {
        if (change.added) {
            rows.push_back(change.row);
            continue;
        }
        // Takes out one matching row, so of two equal rows one stays. A missing row fails the test
        // but does not end the replay, and the check before erase is needed because erasing end()
        // is undefined.
        auto found = std::find(rows.begin(), rows.end(), change.row);
        EXPECT_NE(found, rows.end()) << "removed but not there: " << Describe(change.row);
        if (found != rows.end())
            rows.erase(found);
    }
    return Sorted(rows);
}

class LiveChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
    }
    void TearDown() override
    {
        // googletest calls TearDown even when SetUp skipped the test. Without this return the
        // cleanup would run against whatever network the process sees.
        if (IsSkipped())
            return;
        // Deleting trn0 removes its peer trn1 and the routes through it as well. The exit status
        // is ignored because a test may have created none of these things.
        std::system("ip link del trn0 2>/dev/null; ip addr del 198.18.6.1/24 dev veth1 2>/dev/null;"
                    "ip route flush root 10.0.0.0/8; ip route del default via 192.0.2.39 metric 20 2>/dev/null");
    }
    static void Ip(const std::string &args)
    {
        const std::string command = "ip " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // One ip process works through the whole file, so the changes reach the kernel in quick
    // succession instead of one process start apart. Without -force ip stops at the first line
    // that fails and exits with an error, which Ip reports.
    static void Batch(const std::vector<std::string> &lines)
    {
        const std::string path = "/tmp/trellith-batch-" + std::to_string(getpid());
        FILE *file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        for (const std::string &line : lines)
            std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
        Ip("-batch " + path);
        std::remove(path.c_str());
    }
    // What a source that has just started reads.
    static std::vector<net::Ipv4Route> Dumped()
    {
        net::LiveSource fresh;
        return fresh.current().routes;
    }
    static void Settle() { usleep(5000); } // past the interval in which an answer is reused
};

TEST_F(LiveChangesTest, TableKeptByNotificationsEqualsADump)
{
    Ip("link add trn0 type veth peer name trn1");
    Ip("link set trn1 up");
    Ip("link set trn0 up");
    Ip("addr add 198.18.5.1/24 dev trn0");
    Ip("route add 10.20.0.0/16 dev trn0");
    Ip("route add 10.21.0.0/16 via 198.18.5.2");
    Ip("addr add 198.18.6.1/24 dev veth1");
    Ip("route add 10.22.0.0/16 via 198.18.6.2");

    net::LiveSource source;
    const std::vector<net::Ipv4Route> before = source.current().routes;
    const auto generation = source.current().generation;
    const auto dumps = source.dumpCount();

    // Adds, deletes and replaces, with routes that share a key and differ in
    // the order the kernel keeps them (prepend, append, replace the first).
    std::vector<std::string> burst = {
        "route add 10.30.0.0/16 via 192.0.2.30",
        "route add 10.30.0.0/24 via 192.0.2.31 metric 7",
        "route add 10.30.0.0/16 via 192.0.2.32 metric 3",
        "route append 10.30.0.0/16 via 192.0.2.33 metric 3",
        "route prepend 10.30.0.0/16 via 192.0.2.34 metric 3",
        "route replace 10.30.0.0/16 via 192.0.2.35 metric 3",
        "route add 10.31.0.0/16 tos 0x10 via 192.0.2.36",
        "route add 10.31.0.0/16 via 192.0.2.36",
        "route add 10.32.0.0/16 nexthop via 192.0.2.37 nexthop via 192.0.2.38",
        "route add default via 192.0.2.39 metric 20",
        "route del 10.30.0.0/24 via 192.0.2.31 metric 7",
        "route replace 10.20.0.0/16 via 198.18.5.9",
        "route add blackhole 10.33.0.0/16",
        "route replace 10.30.0.0/16 via 192.0.2.40",
        "route add 10.34.0.0/16 via 192.0.2.41",
        "route del 10.34.0.0/16",
        "route replace blackhole 10.31.0.0/16",
    };
    for (int i = 0; i < 200; ++i)
        burst.push_back("route add 10.40." + std::to_string(i) + ".0/24 via 192.0.2." + std::to_string(50 + i % 20));
    for (int i = 0; i < 200; i += 3)
        burst.push_back("route del 10.40." + std::to_string(i) + ".0/24");
    Batch(burst);
    Settle();

    const net::Snapshot &after = source.current();
    EXPECT_EQ(source.dumpCount(), dumps) << "route changes alone cost no dump";
    // The burst has 17 fixed lines, 200 adds and 67 deletes (i = 0, 3, ... 198), 284 in total, so
    // at least 282 notifications must have been applied.
    EXPECT_GE(source.appliedCount(), burst.size() - 2);
    ExpectSameRows(after.routes, Dumped());
    const net::Changes changes = source.changesSince(generation);
    ASSERT_TRUE(changes.complete);
    EXPECT_EQ(changes.generation, after.generation);
    ExpectSameRows(Applied(before, changes), Sorted(after.routes));
    EXPECT_TRUE(source.changesSince(after.generation).routes.empty());

    // A link taken down drops its routes without a notification for them.
    const auto beforeDown = source.current().routes;
    const auto generationDown = source.current().generation;
    Batch({"route add 10.35.0.0/16 dev trn0", "link set trn0 down", "route add 10.36.0.0/16 via 192.0.2.42"});
    Settle();
    ExpectSameRows(source.current().routes, Dumped());
    EXPECT_GT(source.dumpCount(), dumps);
    const net::Changes down = source.changesSince(generationDown);
    ASSERT_TRUE(down.complete);
    EXPECT_TRUE(down.interfaces);
    ExpectSameRows(Applied(beforeDown, down), Sorted(source.current().routes));

    // So does an address taken away from under its routes.
    Settle();
    Ip("addr del 198.18.6.1/24 dev veth1");
    Settle();
    ExpectSameRows(source.current().routes, Dumped());
    EXPECT_TRUE(std::none_of(source.current().routes.begin(), source.current().routes.end(),
                             [](const net::Ipv4Route &r) { return Text(r.destination) == "10.22.0.0"; }));

    // And the adapters, with their gateways, are what a fresh read gives.
    net::LiveSource fresh;
    ASSERT_EQ(source.current().adapters.size(), fresh.current().adapters.size());
    for (std::size_t i = 0; i < fresh.current().adapters.size(); ++i) {
        EXPECT_EQ(source.current().adapters[i].name, fresh.current().adapters[i].name);
        EXPECT_EQ(source.current().adapters[i].gateway, fresh.current().adapters[i].gateway);
    }
}

TEST_F(LiveChangesTest, DefaultRouteChangesMoveTheAdaptersGateway)
{
    net::LiveSource source;
    auto gatewayOf = [&](const std::string &name) {
        for (const net::Adapter &adapter : source.current().adapters) {
            if (adapter.name == name)
                return adapter.gateway;
        }
        return std::string("none");
    };
    ASSERT_EQ(gatewayOf("veth0"), "192.0.2.254");
    const auto dumps = source.dumpCount();
    const auto generation = source.current().generation;
    Ip("route replace default via 192.0.2.39");
    Settle();
    EXPECT_EQ(gatewayOf("veth0"), "192.0.2.39");
    // The gateway is kept with the adapter, so a changed default route is reported as an interface
    // change though no link changed.
    EXPECT_TRUE(source.changesSince(generation).interfaces);
    // Puts the default route back as the test found it, which TearDown does not do.
    Ip("route replace default via 192.0.2.254");
    Settle();
    EXPECT_EQ(gatewayOf("veth0"), "192.0.2.254");
    EXPECT_EQ(source.dumpCount(), dumps);
}

TEST_F(LiveChangesTest, LostNotificationsAreNoticedAndTheTableReadAgain)
{
    // A receive buffer far too small for the burst: the kernel drops some.
    net::LiveSource source(net::LiveSource::Files{}, 1);
    const std::vector<net::Ipv4Route> before = source.current().routes;
    const auto generation = source.current().generation;
    const auto dumps = source.dumpCount();
    std::vector<std::string> burst;
    for (int i = 0; i < 3000; ++i)
        burst.push_back("route add 10.50." + std::to_string(i / 250) + "." + std::to_string(i % 250) + "/32 via 192.0.2.60");
    Batch(burst);
    Settle();

    const net::Snapshot &after = source.current();
    EXPECT_GT(source.dumpCount(), dumps);
    ExpectSameRows(after.routes, Dumped());
    EXPECT_EQ(after.routes.size(), before.size() + burst.size());
    // The full read is told to a follower as the rows it changed.
    const net::Changes changes = source.changesSince(generation);
    ASSERT_TRUE(changes.complete);
    // Rows present both before and after the full read are not reported, so the log holds the 3000
    // additions and nothing else.
    EXPECT_EQ(changes.routes.size(), burst.size());
    ExpectSameRows(Applied(before, changes), Sorted(after.routes));

    // And the source goes on following changes one by one.
    const auto redumps = source.dumpCount();
    Ip("route del 10.50.0.0/32");
    Settle();
    EXPECT_EQ(source.current().routes.size(), before.size() + burst.size() - 1);
    EXPECT_EQ(source.dumpCount(), redumps);
}

TEST_F(LiveChangesTest, DescriptorWakesAndHookTellsOfAppliedChanges)
{
    net::LiveSource source;
    int told = 0;
    source.setChangeHook([&] { ++told; });
    const int fd = source.changeDescriptor();
    ASSERT_GE(fd, 0);
    const auto generation = source.update();
    // The update above may already have called the hook for the initial read, so counting starts
    // after it.
    told = 0;
    Ip("route add 10.60.0.0/16 via 192.0.2.61");
    pollfd wait{fd, POLLIN, 0};
    ASSERT_EQ(poll(&wait, 1, 2000), 1);
    const auto next = source.update();
    EXPECT_GT(next, generation);
    EXPECT_EQ(told, 1);
    const net::Changes changes = source.changesSince(generation);
    ASSERT_TRUE(changes.complete);
    ASSERT_EQ(changes.routes.size(), 1u);
    EXPECT_TRUE(changes.routes[0].added);
    EXPECT_EQ(Text(changes.routes[0].row.destination), "10.60.0.0");
    // Nothing new: no change, no call.
    EXPECT_EQ(source.update(), next);
    EXPECT_EQ(told, 1);
}

} // namespace
