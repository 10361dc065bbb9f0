// The live source against the kernel of a private network namespace
// (veth0 192.0.2.1/24 with a default route via 192.0.2.254, its peer veth1).
#include "platform/LiveSource.h"
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sets up routes, addresses, links and resolver files and checks what net::LiveSource reports
// about them. The JSON printed by ip serves as the reference: helpers bring it and the snapshot
// into the same form and compare them in order. Two fixtures extend the basic one, one with IPv6
// and other special routes, one with a replaced /etc/resolv.conf. The dump, applied and generation
// counters show whether an answer came from notifications, a new read or the kept table. The last
// test goes through the Windows-style query calls and runs in a child process, because it lowers
// the descriptor limit.
std::string Text(DWORD address)
{
    char text[INET_ADDRSTRLEN];
    in_addr in{address};
    return inet_ntop(AF_INET, &in, text, sizeof text);
}

// The shift by 32 that prefix 0 would need is undefined for a 32-bit value, hence the separate
// case. Prefix 24 shifts by 8 and gives 0xFFFFFF00, which htonl puts in network order, so it reads
// as 255.255.255.0.
DWORD Mask(int prefix)
{
    return prefix == 0 ? 0 : htonl(~0u << (32 - prefix));
}

// There is no cleanup in this fixture: the tests built directly on it undo their kernel changes
// themselves. A new test has to do the same, or the tests after it see the leftovers.
class LiveSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
    }
    static void Ip(const std::string &args)
    {
        std::string command = "ip " + args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    // The result points into the snapshot and is good only as long as that snapshot's adapter list
    // does not change; nullptr means that no adapter has the name.
    static const net::Adapter *FindAdapter(const net::Snapshot &s, const std::string &name)
    {
        auto found = std::find_if(s.adapters.begin(), s.adapters.end(), [&](const auto &a) { return a.name == name; });
        return found == s.adapters.end() ? nullptr : &*found;
    }
    static bool HasRoute(const net::Snapshot &s, const char *destination)
    {
        return std::any_of(s.routes.begin(), s.routes.end(),
                           [&](const net::Ipv4Route &r) { return Text(r.destination) == destination; });
    }
};

// Row for row what `ip -4 route show` lists for the main table.
void ExpectRoutesLikeIp(const net::Snapshot &snapshot)
{
    QJsonArray expected = CommandJson("ip -j -4 route show table main type unicast");
    ASSERT_EQ(snapshot.routes.size(), static_cast<size_t>(expected.size()));
    for (qsizetype i = 0; i < expected.size(); ++i) {
        QJsonObject want = expected[i].toObject();
        const net::Ipv4Route &row = snapshot.routes[i];
        SCOPED_TRACE("row " + std::to_string(i) + ": " + QJsonDocument(want).toJson(QJsonDocument::Compact).toStdString());
        QString dst = want["dst"].toString();
        std::string destination = "0.0.0.0";
        int prefix = 0;
        if (dst != "default") {
            auto parts = dst.split('/');
            destination = parts[0].toStdString();
            prefix = parts.size() > 1 ? parts[1].toInt() : 32;
        }
        EXPECT_EQ(Text(row.destination), destination);
        EXPECT_EQ(row.mask, Mask(prefix));
        QJsonObject hop = want.contains("nexthops") ? want["nexthops"].toArray()[0].toObject() : want;
        EXPECT_EQ(Text(row.gateway), hop.contains("gateway") ? hop["gateway"].toString().toStdString() : "0.0.0.0");
        EXPECT_EQ(row.ifIndex, if_nametoindex(hop["dev"].toString().toStdString().c_str()));
        EXPECT_EQ(row.metric, static_cast<DWORD>(want["metric"].toInt(0)));
    }
}

TEST_F(LiveSourceTest, RoutesMatchIpRouteShowRowForRow)
{
    Ip("route add 10.1.0.0/16 via 192.0.2.10");
    Ip("route add 10.2.3.4/32 dev veth0 metric 5");
    Ip("route add 10.3.0.0/24 via 192.0.2.11 metric 100");
    Ip("route add 10.0.0.0/8 nexthop via 192.0.2.12 nexthop via 192.0.2.13");
    Ip("route add default via 192.0.2.253 metric 50");
    Ip("route add blackhole 10.4.0.0/16");       // not unicast: not listed
    Ip("route add 10.5.0.0/16 via 192.0.2.14 table 100"); // not the main table

    net::LiveSource source;
    const net::Snapshot &snapshot = source.current();
    ExpectRoutesLikeIp(snapshot);
    EXPECT_TRUE(HasRoute(snapshot, "10.2.3.4"));
    EXPECT_FALSE(HasRoute(snapshot, "10.4.0.0"));
    EXPECT_FALSE(HasRoute(snapshot, "10.5.0.0"));

    Ip("route del 10.1.0.0/16");
    Ip("route del 10.2.3.4/32");
    Ip("route del 10.3.0.0/24");
    Ip("route del 10.0.0.0/8");
    Ip("route del default via 192.0.2.253 metric 50");
    Ip("route del blackhole 10.4.0.0/16");
    Ip("route del 10.5.0.0/16 table 100");
}

// The program starts the read while its window connects to the display: the
// source it then uses has read the tables already, as they are.
TEST_F(LiveSourceTest, ASourceReadAheadHasReadWhenFirstUsed)
{
    Ip("route add 10.6.0.0/16 via 192.0.2.15");
    net::SetSource(nullptr); // the live source, not a fixture
    net::ReadLiveSourceAhead();
    auto *live = dynamic_cast<net::LiveSource *>(&net::CurrentSource());
    ASSERT_NE(live, nullptr);
    EXPECT_GT(live->dumpCount(), 0u); // before any question was asked of it
    const unsigned long long dumps = live->dumpCount();
    ExpectRoutesLikeIp(live->current());
    EXPECT_TRUE(HasRoute(live->current(), "10.6.0.0"));
    EXPECT_EQ(live->dumpCount(), dumps); // nothing changed since: no second read
    Ip("route del 10.6.0.0/16");
}

TEST_F(LiveSourceTest, AdaptersAreEveryLinkTheLoopbackMarked)
{
    Ip("link add trbr0 type bridge");
    Ip("link set veth1 alias 'lab uplink'");
    net::LiveSource source;
    const net::Snapshot &s = source.current();

    // The loopback is listed for the adapter-address query only.
    const net::Adapter *lo = FindAdapter(s, "lo");
    ASSERT_NE(lo, nullptr);
    EXPECT_EQ(lo->index, 1u);
    EXPECT_EQ(lo->description, "Loopback");
    EXPECT_TRUE(lo->loopback);
    EXPECT_EQ(std::ranges::count_if(s.adapters, [](const auto &a) { return a.loopback; }), 1);
    const net::Adapter *veth0 = FindAdapter(s, "veth0");
    const net::Adapter *veth1 = FindAdapter(s, "veth1");
    const net::Adapter *bridge = FindAdapter(s, "trbr0");
    ASSERT_TRUE(veth0 && veth1 && bridge);
    EXPECT_EQ(veth0->index, if_nametoindex("veth0"));
    EXPECT_EQ(veth0->gateway, "192.0.2.254");
    // Without an alias the description is the kind of link; veth1, which was given an alias, shows
    // that instead.
    EXPECT_EQ(veth0->description, "veth");
    EXPECT_EQ(veth1->gateway, "0.0.0.0");
    EXPECT_EQ(veth1->description, "lab uplink");
    EXPECT_EQ(bridge->description, "bridge");
    EXPECT_EQ(bridge->gateway, "0.0.0.0");
    EXPECT_TRUE(std::is_sorted(s.adapters.begin(), s.adapters.end(),
                               [](const auto &a, const auto &b) { return a.index < b.index; }));

    // The interface table holds loopback too, as interface 1.
    ASSERT_FALSE(s.interfaces.empty());
    EXPECT_EQ(s.interfaces.front().index, 1u);
    EXPECT_EQ(s.interfaces.front().description, "Loopback");
    EXPECT_EQ(s.interfaces.size(), s.adapters.size());

    Ip("link set veth1 alias ''");
    Ip("link del trbr0");
}

TEST_F(LiveSourceTest, FirstDefaultRouteOfALinkGivesItsGateway)
{
    Ip("addr add 198.51.100.1/24 dev veth1");
    Ip("route add default via 198.51.100.9 dev veth1 metric 10");
    Ip("route add default via 198.51.100.8 dev veth1 metric 20");
    net::LiveSource source;
    const net::Adapter *veth1 = FindAdapter(source.current(), "veth1");
    ASSERT_NE(veth1, nullptr);
    EXPECT_EQ(veth1->gateway, "198.51.100.9");
    EXPECT_EQ(FindAdapter(source.current(), "veth0")->gateway, "192.0.2.254");
    Ip("addr del 198.51.100.1/24 dev veth1");
}

TEST_F(LiveSourceTest, LoopbackAddressesComeLast)
{
    Ip("addr add 198.51.100.7/24 dev veth1");
    Ip("addr add 127.0.0.2/8 dev lo");
    net::LiveSource source;
    const auto &rows = source.current().addresses;

    // Kernel order for everything but loopback, then loopback in kernel order.
    std::vector<std::pair<std::string, std::string>> expected, loopback;
    // ip lists addresses link by link, the loopback among them. Splitting the list in two and
    // appending the loopback part gives the order the source must use.
    for (const auto &link : CommandJson("ip -j -4 addr show")) {
        for (const auto &info : link.toObject()["addr_info"].toArray()) {
            auto row = std::make_pair(info.toObject()["local"].toString().toStdString(),
                                      Text(Mask(info.toObject()["prefixlen"].toInt())));
            (link.toObject()["ifname"].toString() == "lo" ? loopback : expected).push_back(row);
        }
    }
    expected.insert(expected.end(), loopback.begin(), loopback.end());
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto &row : rows)
        got.emplace_back(Text(row.address), Text(row.mask));
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(rows.empty());
    EXPECT_NE(rows.front().index, 1u);
    EXPECT_EQ(Text(rows.back().address), "127.0.0.2");
    EXPECT_EQ(rows.back().index, 1u);

    Ip("addr del 198.51.100.7/24 dev veth1");
    Ip("addr del 127.0.0.2/8 dev lo");
}

TEST_F(LiveSourceTest, ChangesAreSeenAndQuietCallsCostNoDump)
{
    net::LiveSource source;
    source.current();
    // The current() above has read the tables, so this count and the generation below are the
    // baseline that 100 quiet calls must leave as they are.
    auto dumps = source.dumpCount();
    auto generation = source.current().generation;
    EXPECT_GT(dumps, 0u);
    for (int i = 0; i < 100; ++i)
        source.current();
    EXPECT_EQ(source.dumpCount(), dumps);
    EXPECT_EQ(source.current().generation, generation);

    // A route change is applied from its notification, without a dump.
    Ip("route add 10.7.0.0/16 via 192.0.2.20");
    EXPECT_TRUE(HasRoute(source.current(), "10.7.0.0"));
    EXPECT_EQ(source.dumpCount(), dumps);
    EXPECT_GT(source.appliedCount(), 0u);
    EXPECT_GT(source.current().generation, generation);
    ExpectRoutesLikeIp(source.current());

    dumps = source.dumpCount();
    source.current();
    EXPECT_EQ(source.dumpCount(), dumps);

    Ip("route del 10.7.0.0/16");
    EXPECT_FALSE(HasRoute(source.current(), "10.7.0.0"));
}

TEST_F(LiveSourceTest, RoutesGoneWithTheirAddressAreGone)
{
    // The kernel drops routes through a removed address without a route notification.
    Ip("addr add 198.18.0.1/24 dev veth1");
    Ip("route add 10.9.0.0/16 via 198.18.0.2");
    net::LiveSource source;
    EXPECT_TRUE(HasRoute(source.current(), "10.9.0.0"));
    Ip("addr del 198.18.0.1/24 dev veth1");
    EXPECT_FALSE(HasRoute(source.current(), "10.9.0.0"));
    ExpectRoutesLikeIp(source.current());
}

TEST_F(LiveSourceTest, LinkChangesShowInTheNextAnswer)
{
    net::LiveSource source;
    auto count = source.current().adapters.size();
    // One veth pair is two links, so the count rises by two, and deleting either end removes both.
    Ip("link add trdummy type veth peer name trdummy1");
    EXPECT_EQ(source.current().adapters.size(), count + 2);
    EXPECT_NE(FindAdapter(source.current(), "trdummy"), nullptr);
    Ip("link del trdummy");
    EXPECT_EQ(source.current().adapters.size(), count);
}

TEST_F(LiveSourceTest, Ipv6DisabledLinkIsNotAnIpv6Adapter)
{
    ASSERT_EQ(std::system("sysctl -q -w net.ipv6.conf.veth1.disable_ipv6=1"), 0);
    net::LiveSource source;
    const net::Adapter *veth0 = FindAdapter(source.current(), "veth0");
    const net::Adapter *veth1 = FindAdapter(source.current(), "veth1");
    ASSERT_TRUE(veth0 && veth1);
    EXPECT_TRUE(veth0->hasIpv6);
    EXPECT_FALSE(veth1->hasIpv6);
    ASSERT_EQ(std::system("sysctl -q -w net.ipv6.conf.veth1.disable_ipv6=0"), 0);
}

// The other routes as `ip route show table all` names them, IPv4 then IPv6:
// destination, table and type, in the kernel's order. The rows with a
// preferred source or several next hops are among them too.
std::vector<std::string> OtherRoutesLikeIp()
{
    std::vector<std::string> routes;
    for (const char *family : {"-4", "-6"}) {
        for (const auto &entry : CommandJson(std::string("ip -j ") + family + " route show table all")) {
            const QJsonObject route = entry.toObject();
            // ip leaves out the table when it is main and the type when it is unicast, so a
            // missing entry stands for those.
            const std::string table = route["table"].toString("main").toStdString();
            const std::string type = route["type"].toString("unicast").toStdString();
            const bool detailed = route.contains("prefsrc") || route.contains("nexthops");
            // Plain unicast routes of the main IPv4 table are rows and nothing more. One with a
            // preferred source or several next hops is a row too, but is expected in this list as
            // well.
            if (std::string(family) == "-4" && table == "main" && type == "unicast" && !detailed)
                continue; // a row only
            routes.push_back(route["dst"].toString().toStdString() + " table " + table + " " + type);
        }
    }
    return routes;
}

std::string Named(const net::Route &route)
{
    const net::Prefix &d = route.destination;
    const std::string destination = d.length == 0                 ? std::string("default")
                                    : d.length == d.address.bits() ? net::AddressText(d.address)
                                                                   : net::PrefixText(d);
    const std::string table = route.table == net::MainTable    ? "main"
                              : route.table == net::LocalTable ? "local"
                                                               : std::to_string(route.table);
    // Indexed by the numeric value of the route type, so the names must stay in the order of that
    // enumeration, from unicast at 1 to throw at 9. A new type needs its name added here.
    static const char *const kTypes[] = {"",          "unicast",     "local",      "broadcast", "anycast",
                                         "multicast", "blackhole",   "unreachable", "prohibit", "throw"};
    return destination + " table " + table + " " + kTypes[int(route.type)];
}

std::vector<std::string> Named(const std::vector<net::Route> &routes)
{
    std::vector<std::string> names;
    for (const net::Route &route : routes)
        names.push_back(Named(route));
    return names;
}

const net::Route *FindOther(const net::Snapshot &s, const char *prefix, std::uint32_t table = net::MainTable)
{
    const auto found = std::ranges::find_if(s.otherRoutes, [&](const net::Route &r) {
        return net::PrefixText(r.destination) == prefix && r.table == table;
    });
    return found == s.otherRoutes.end() ? nullptr : &*found;
}

// A null gateway stands for a route straight onto the link and leaves the hop's default gateway in
// place. A given one must be a valid address, as the parsed result is dereferenced without a
// check.
net::NextHop Hop(const char *gateway, const char *dev)
{
    net::NextHop hop;
    if (gateway)
        hop.gateway = *net::ParseAddress(gateway);
    hop.ifIndex = if_nametoindex(dev);
    return hop;
}

class OtherRoutesTest : public LiveSourceTest {
protected:
    void SetUp() override
    {
        LiveSourceTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so without this check the
        // commands below would run all the same.
        if (IsSkipped())
            return;
        // The kernel gives links their IPv6 link-local addresses, and the routes for them, in its
        // own time. Waiting first keeps them from turning up in the middle of a comparison.
        WaitForLinkLocalAddresses();
        // With nodad the address is usable at once, without duplicate address detection, and its
        // /64 makes the gateways of the following IPv6 routes reachable.
        Ip("-6 addr add 2001:db8::1/64 dev veth0 nodad");
        Ip("-6 route add 2001:db8:1::/48 via 2001:db8::5");
        Ip("-6 route add 2001:db8:2::/48 dev veth0 metric 7");
        Ip("-6 route add default via 2001:db8::fe dev veth0");
        Ip("route add 10.5.0.0/16 via 192.0.2.14 table 52");
        Ip("route add blackhole 10.4.0.0/16");
        Ip("route add 10.6.0.0/16 via 192.0.2.16");
    }
    void TearDown() override
    {
        if (IsSkipped())
            return;
        // The flush covers the prefixes inside 2001:db8::/32; the IPv6 default route lies outside
        // it and needs its own command. Failures are ignored, since a test may have removed a
        // route already.
        std::system("ip -6 addr del 2001:db8::1/64 dev veth0 2>/dev/null; ip route flush table 52;"
                    "ip route del blackhole 10.4.0.0/16 2>/dev/null; ip route del 10.6.0.0/16 2>/dev/null;"
                    "ip -6 route flush root 2001:db8::/32; ip -6 route del default via 2001:db8::fe 2>/dev/null");
    }
};

TEST_F(OtherRoutesTest, EveryRouteThatIsNoRowIsListedInKernelOrder)
{
    net::LiveSource source;
    const net::Snapshot &s = source.current();
    ExpectRoutesLikeIp(s);
    EXPECT_EQ(Named(s.otherRoutes), OtherRoutesLikeIp());

    const net::Route *viaGateway = FindOther(s, "2001:db8:1::/48");
    ASSERT_NE(viaGateway, nullptr);
    EXPECT_EQ(viaGateway->hops, (std::vector<net::NextHop>{Hop("2001:db8::5", "veth0")}));
    // The route was added without a metric, and 1024 is what the kernel gives an IPv6 route then.
    EXPECT_EQ(viaGateway->metric, 1024u);
    const net::Route *onLink = FindOther(s, "2001:db8:2::/48");
    ASSERT_NE(onLink, nullptr);
    EXPECT_EQ(onLink->hops, (std::vector<net::NextHop>{Hop(nullptr, "veth0")}));
    EXPECT_EQ(onLink->metric, 7u);
    const net::Route *table52 = FindOther(s, "10.5.0.0/16", 52);
    ASSERT_NE(table52, nullptr);
    EXPECT_EQ(table52->hops, (std::vector<net::NextHop>{Hop("192.0.2.14", "veth0")}));
    const net::Route *blackhole = FindOther(s, "10.4.0.0/16");
    ASSERT_NE(blackhole, nullptr);
    EXPECT_EQ(blackhole->type, net::RouteType::Blackhole);
    EXPECT_TRUE(blackhole->hops.empty());
    const net::Route *local = FindOther(s, "192.0.2.1/32", net::LocalTable);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->type, net::RouteType::Local);
    EXPECT_EQ(net::AddressText(local->source), "192.0.2.1");
    EXPECT_FALSE(HasRoute(s, "10.5.0.0"));
    EXPECT_FALSE(HasRoute(s, "10.4.0.0"));
    // An IPv6 default route names no adapter's IPv4 gateway.
    EXPECT_EQ(FindAdapter(s, "veth0")->gateway, "192.0.2.254");
}

TEST_F(OtherRoutesTest, ChangesAreFollowedWithoutAReadAndLeaveTheRowsAlone)
{
    net::LiveSource source;
    const std::vector<net::Ipv4Route> rows = source.current().routes;
    const auto generation = source.current().generation;
    const auto dumps = source.dumpCount();

    // Replaces, adds and deletes in both families, in table 52 and the main table. None of them
    // touches a unicast IPv4 route of the main table, so the rows must stay equal.
    Ip("-6 route replace 2001:db8:1::/48 via 2001:db8::6");
    Ip("-6 route add 2001:db8:3::/64 via 2001:db8::7");
    Ip("route replace 10.5.0.0/16 via 192.0.2.15 table 52");
    Ip("route add 10.5.0.0/24 dev veth0 table 52");
    Ip("route del blackhole 10.4.0.0/16");
    Ip("route add unreachable 10.8.0.0/16");
    const net::Snapshot &s = source.current();
    EXPECT_EQ(source.dumpCount(), dumps) << "followed by notifications, not a read";
    EXPECT_EQ(s.routes, rows);
    EXPECT_EQ(Named(s.otherRoutes), OtherRoutesLikeIp());
    net::LiveSource fresh;
    EXPECT_EQ(s.otherRoutes, fresh.current().otherRoutes);
    ASSERT_NE(FindOther(s, "2001:db8:1::/48"), nullptr);
    EXPECT_EQ(FindOther(s, "2001:db8:1::/48")->hops, (std::vector<net::NextHop>{Hop("2001:db8::6", "veth0")}));

    const net::Changes changes = source.changesSince(generation);
    EXPECT_TRUE(changes.complete);
    EXPECT_TRUE(changes.otherRoutes);
    EXPECT_TRUE(changes.routes.empty());
    EXPECT_FALSE(source.changesSince(s.generation).otherRoutes);

    // A row's change tells nothing of the others. The kernel may change
    // routes of its own meanwhile (the link-local ones of IPv6), so the flag
    // is held against what the other routes did.
    const auto rowsGeneration = s.generation;
    const std::vector<net::Route> othersBefore = s.otherRoutes;
    Ip("route del 10.6.0.0/16");
    const net::Snapshot &after = source.current();
    EXPECT_FALSE(HasRoute(after, "10.6.0.0"));
    const net::Changes rowChanges = source.changesSince(rowsGeneration);
    EXPECT_EQ(rowChanges.routes.size(), 1u);
    EXPECT_TRUE(!rowChanges.otherRoutes || after.otherRoutes != othersBefore)
        << "the other routes are told changed while they stayed the same";
    // TearDown does not cover this route, so the test removes it.
    Ip("route del unreachable 10.8.0.0/16");
}

} // namespace

namespace {

// The system file is read through glibc's resolver; a private mount hides the real one.
class SystemResolverTest : public LiveSourceTest {
protected:
    void SetUp() override
    {
        LiveSourceTest::SetUp();
        if (IsSkipped())
            return;
        dir_ = "/tmp/trellith-resolver-" + std::to_string(getpid());
        ASSERT_EQ(std::system(("mkdir -p " + dir_).c_str()), 0);
    }
    void TearDown() override
    {
        if (mounted_)
            std::system("umount /etc/resolv.conf");
        if (!dir_.empty())
            std::system(("rm -rf " + dir_).c_str());
    }
    void UseResolvConf(const std::string &text)
    {
        Write(dir_ + "/resolv.conf", text);
        // Writing the file truncates it in place, so a mount made earlier shows the new text and a
        // second call needs no new one.
        if (!mounted_) {
            ASSERT_EQ(std::system(("mount --bind " + dir_ + "/resolv.conf /etc/resolv.conf").c_str()), 0);
            mounted_ = true;
        }
    }
    static void Write(const std::string &path, const std::string &text)
    {
        FILE *file = std::fopen(path.c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    // Reads the parameters with a source of its own, whose upstream resolver file is the one
    // written here. They are returned by value, since the source ends with this function.
    net::NetworkParams ParamsWithUpstream(const std::string &upstream)
    {
        net::LiveSource::Files files;
        files.resolvedUpstream = dir_ + "/upstream.conf";
        Write(files.resolvedUpstream, upstream);
        net::LiveSource source(files);
        return source.current().params;
    }

    std::string dir_;
    bool mounted_ = false;
};

TEST_F(SystemResolverTest, FirstNameServerAndSearchDomain)
{
    UseResolvConf("search lab.example other.example\nnameserver 192.0.2.53\nnameserver 192.0.2.54\n");
    auto params = ParamsWithUpstream("nameserver 198.51.100.1\n");
    ASSERT_FALSE(params.dnsServers.empty());
    EXPECT_EQ(params.dnsServers.front(), "192.0.2.53");
    std::string host = CommandOutput("hostname");
    // Drops the trailing newline. If there is no other character, find_last_not_of gives npos, and
    // adding 1 wraps to 0, so the whole string goes.
    host.erase(host.find_last_not_of('\n') + 1);
    EXPECT_EQ(params.hostName, host.substr(0, host.find('.')));
    // With a dotted host name the domain is left unchecked. Otherwise the first search entry
    // counts, lab.example and not other.example.
    if (host.find('.') == std::string::npos) {
        EXPECT_EQ(params.domainName, "lab.example");
    }
}

TEST_F(SystemResolverTest, StubOnlyNamesTheUpstreamServer)
{
    UseResolvConf("nameserver 127.0.0.53\noptions edns0 trust-ad\n");
    auto params = ParamsWithUpstream("# upstream\nnameserver 198.51.100.1\n");
    EXPECT_EQ(params.dnsServers, std::vector<std::string>{"198.51.100.1"});
}

TEST_F(SystemResolverTest, NoNameServerLineMeansNone)
{
    // glibc itself would report 127.0.0.1 here.
    UseResolvConf("search lab.example\n");
    // The upstream file does name a server, but it must not be used when resolv.conf names none at
    // all.
    EXPECT_TRUE(ParamsWithUpstream("nameserver 198.51.100.1\n").dnsServers.empty());
}

} // namespace

namespace {

// Re-dumps of an address table that spans many messages, while other
// addresses keep coming and going: every answer holds each steady address
// exactly once, never a row kept from an earlier dump.
TEST_F(LiveSourceTest, RedumpsDuringChangesStayWhole)
{
    const int steady = 1500;
    std::string batch = "/tmp/trellith-addrs-" + std::to_string(getpid());
    {
        FILE *file = std::fopen(batch.c_str(), "w");
        ASSERT_NE(file, nullptr);
        for (int i = 0; i < steady; ++i)
            std::fprintf(file, "addr add 198.19.%d.%d/32 dev veth1\n", i / 250, i % 250 + 1);
        std::fclose(file);
    }
    Ip("-batch " + batch);
    std::string churn = "while :; do ip addr add 198.18.9.9/32 dev veth0; ip addr del 198.18.9.9/32 dev veth0; done";
    // The loop's own output goes to /dev/null, so the pipe carries just the process id from echo,
    // and pclose does not wait for the loop to end.
    FILE *churner = popen(("sh -c '" + churn + "' >/dev/null 2>&1 & echo $!").c_str(), "r");
    ASSERT_NE(churner, nullptr);
    int pid = 0;
    ASSERT_EQ(std::fscanf(churner, "%d", &pid), 1);
    pclose(churner);

    net::LiveSource source;
    for (int round = 0; round < 40; ++round) {
        // Adds and removes an address before the read, so that each round has a change of its own
        // to notice, whatever the background loop is doing.
        std::system("ip addr add 198.18.9.10/32 dev veth0; ip addr del 198.18.9.10/32 dev veth0");
        std::vector<DWORD> steadyRows;
        for (const auto &row : source.current().addresses) {
            const auto *b = reinterpret_cast<const unsigned char *>(&row.address);
            if (b[0] == 198 && b[1] == 19)
                steadyRows.push_back(row.address);
        }
        std::sort(steadyRows.begin(), steadyRows.end());
        // The right count alone could hide one row missing and another doubled. After sorting,
        // equal rows are neighbours, so the adjacent_find check rules that out.
        EXPECT_EQ(steadyRows.size(), static_cast<size_t>(steady)) << "round " << round;
        EXPECT_EQ(std::adjacent_find(steadyRows.begin(), steadyRows.end()), steadyRows.end()) << "round " << round;
    }
    std::system(("kill " + std::to_string(pid)).c_str());
    std::system(("sed -i 's/^addr add/addr del/' " + batch).c_str());
    Ip("-batch " + batch);
    std::remove(batch.c_str());
}

} // namespace

namespace {

// Without a free descriptor the source cannot open its sockets: its queries
// fail with a failure code, as the system's own calls would, and it answers
// again once descriptors are free. Runs in a child, whose limit it lowers.
int QueryWithoutDescriptors()
{
    net::LiveSource source;
    net::SetSource(&source);
    // open returns the lowest free number, and a new descriptor must be below the limit. If probe
    // is 3, numbers 0 to 2 are in use and a limit of 3 leaves none free.
    const int probe = open("/dev/null", O_RDONLY);
    if (probe < 0)
        return 10;
    close(probe);
    rlimit saved{};
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit none = saved;
    none.rlim_cur = rlim_t(probe); // the lowest free descriptor is one too many
    if (setrlimit(RLIMIT_NOFILE, &none) != 0)
        return 11;

    ULONG size = 0;
    // A working call without a buffer answers ERROR_INSUFFICIENT_BUFFER, as the same call does
    // further down, so the code tells a failed read from a size query.
    if (GetIpForwardTable(nullptr, &size, false) != ERROR_GEN_FAILURE)
        return 12;
    size = 0;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_GEN_FAILURE)
        return 13;
    MIB_IFROW row{};
    row.dwIndex = 1;
    if (GetIfEntry(&row) != ERROR_GEN_FAILURE)
        return 14;

    // The hard limit was left as it was, so raising the soft limit again needs no privilege.
    setrlimit(RLIMIT_NOFILE, &saved);
    usleep(5000); // past the interval in which an answer is reused
    size = 0;
    if (GetIpForwardTable(nullptr, &size, false) != ERROR_INSUFFICIENT_BUFFER || size == 0)
        return 15;
    if (GetIfEntry(&row) != NO_ERROR)
        return 16;
    // The source is a local object and must not stay the current one after this function returns.
    net::SetSource(nullptr);
    // Zero means that every step went as expected; 10 to 16 each belong to one failed step, so the
    // child's exit code tells which it was.
    return 0;
}

TEST(LiveSourceWithoutDescriptors, QueriesFailAndRecover)
{
#if defined(__SANITIZE_ADDRESS__)
    // UBSan's type checks open a pipe of their own to read memory, so with no
    // free descriptor they report every virtual call. The plain build runs it.
    GTEST_SKIP() << "needs a build without sanitizers";
#endif
    // The threadsafe style starts the test program anew for the child instead of going on in a
    // bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _exit ends the child without running static destructors or exit handlers. The lowered limit
    // ends with it, so the other tests keep theirs.
    EXPECT_EXIT(_exit(QueryWithoutDescriptors()), ::testing::ExitedWithCode(0), "");
}

} // namespace
