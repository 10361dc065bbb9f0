// The ip line of routes of each kind: what ip takes by default is left out.
#include "RouteSamples.h"
#include "allroutes/IpRouteLine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace samples;

namespace {

TEST(IpRouteLine, SaysOnlyWhatIpWouldNotTakeByDefault)
{
    // The numbers after the hops are metric, table, protocol and scope. Metric 0, table 254 and
    // protocol 3 add no words, while table 52 and protocol 4 do. Scope 253 goes unsaid on an IPv4
    // route without a gateway, but scope 0 there has to be written as "scope global"; the IPv6
    // route without a gateway says nothing for scope 0. Two hops are written as nexthop parts with
    // their weights, a single hop without one. Interface 9 appears as its number, having no name
    // among the samples.
    const struct {
        RouteSample route;
        const char *line;
    } cases[] = {
        {{"0.0.0.0/0", {Hop("192.0.2.254", 2)}, 0, 254, 3, 0}, "route add 0.0.0.0/0 via 192.0.2.254 dev eth0"},
        {{"10.0.0.0/8", {Hop("192.0.2.1", 2)}, 100, 52, 4, 0},
         "route add 10.0.0.0/8 via 192.0.2.1 dev eth0 proto static metric 100 table 52"},
        {{"192.0.2.0/24", {Hop("", 2)}, 0, 254, 2, 253}, "route add 192.0.2.0/24 dev eth0 proto kernel"},
        {{"172.16.0.0/12", {Hop("", 3)}, 0, 254, 3, 0}, "route add 172.16.0.0/12 dev eth1 scope global"},
        {{"10.2.0.0/16", {Hop("198.18.0.1", 7, 1, 4)}, 0, 254, 3, 0},
         "route add 10.2.0.0/16 via 198.18.0.1 dev WLAN-Home onlink"},
        {{"10.3.0.0/16", {Hop("fe80::1", 2)}, 0, 254, 3, 0}, "route add 10.3.0.0/16 via inet6 fe80::1 dev eth0"},
        {{"203.0.113.0/24", {}, 0, 254, 3, 0, net::RouteType::Blackhole}, "route add blackhole 203.0.113.0/24"},
        {{"198.51.100.0/24", {}, 9, 1000, 3, 0, net::RouteType::Unreachable},
         "route add unreachable 198.51.100.0/24 metric 9 table 1000"},
        {{"192.0.2.1/32", {Hop("", 2)}, 0, 255, 2, 254, net::RouteType::Local},
         "route add local 192.0.2.1/32 dev eth0 proto kernel table 255"},
        {{"192.0.2.255/32", {Hop("", 2)}, 0, 255, 2, 253, net::RouteType::Broadcast},
         "route add broadcast 192.0.2.255/32 dev eth0 proto kernel table 255"},
        {{"2001:db8::/32", {Hop("fe80::1", 2, 1), Hop("fe80::2", 3, 2)}, 1024, 254, 3, 0},
         "route add 2001:db8::/32 metric 1024 nexthop via fe80::1 dev eth0 weight 1 nexthop via fe80::2 dev eth1 weight 2"},
        {{"2001:db8:1::/48", {Hop("", 9)}, 256, 254, 2, 0}, "route add 2001:db8:1::/48 dev 9 proto kernel metric 256"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every case that differs.
    for (const auto &c : cases)
        EXPECT_EQ(allroutes::IpRouteLine(MakeRoute(c.route), text), c.line);
}

TEST(IpRouteLine, KeepsTosAndPreferredSource)
{
    net::Route route = MakeRoute({"10.4.0.0/16", {Hop("192.0.2.1", 2)}, 5, 254, 3, 0});
    // Both values are set on the finished route. The expected line writes the TOS in hexadecimal
    // and puts it and the source before the metric.
    route.tos = 0x10;
    route.source = Addr("192.0.2.7");
    EXPECT_EQ(allroutes::IpRouteLine(route, text), "route add 10.4.0.0/16 via 192.0.2.1 dev eth0 tos 0x10 src 192.0.2.7 metric 5");
}

// A table or a protocol this machine's files name is written by number: the
// line is pasted on machines whose files do not have those names.
TEST(IpRouteLine, WritesNumbersWhereOnlyThisMachineHasTheNames)
{
    QTemporaryDir folder;
    // Opening a file for writing does not create its folder, so the subfolder has to exist first.
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("rt_tables.d")));
    for (const auto &[file, text] : {std::pair{"rt_tables.d/vpn.conf", "52 vpn\n1000 uplinks\n"},
                                     std::pair{"rt_protos", "150 ospfd\n4 static\n"}}) {
        // The file is closed at the end of each pass, so its text is on disk before RouteNames
        // reads the folder.
        QFile out(folder.filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
    }
    const net::RouteNames local = net::RouteNames::Read({folder.path().toStdString()});
    // Without these checks the test could pass for the wrong reason: had the files not been read,
    // the numbers would be written simply because no name was known.
    ASSERT_EQ(local.table(52), "vpn");
    ASSERT_EQ(local.protocol(150), "ospfd");
    // Holds pointers to the names and the interfaces, so `local` has to live as long as it is
    // used.
    const allroutes::RouteText localText{&local, &Interfaces()};
    // The files name tables 52 and 1000 and protocol 150, yet all three are expected as numbers.
    // Protocol 4 is still written as "static" although the local file names it too, and protocol
    // 12 as "bird" although neither file written here mentions it.
    const struct {
        RouteSample route;
        const char *line;
    } cases[] = {
        {{"10.0.0.0/8", {Hop("192.0.2.1", 2)}, 100, 52, 4, 0},
         "route add 10.0.0.0/8 via 192.0.2.1 dev eth0 proto static metric 100 table 52"},
        {{"198.51.100.0/24", {}, 9, 1000, 150, 0, net::RouteType::Prohibit},
         "route add prohibit 198.51.100.0/24 proto 150 metric 9 table 1000"},
        {{"2001:db8::/32", {Hop("fe80::1", 2)}, 1024, 52, 12, 0},
         "route add 2001:db8::/32 via fe80::1 dev eth0 proto bird metric 1024 table 52"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(allroutes::IpRouteLine(MakeRoute(c.route), localText), c.line);
}

} // namespace
