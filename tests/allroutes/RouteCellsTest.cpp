// The texts of every column for routes of each kind, full and compact.
#include "RouteSamples.h"
#include "allroutes/RouteCells.h"

#include <gtest/gtest.h>

#include <array>

using namespace samples;
using allroutes::RouteCell;
using allroutes::RouteColumn;

namespace {

// The texts are looked up by the numeric value of RouteColumn, so their order here has to match
// the order of that enum. A column moved in one place and not the other compares the wrong pair of
// texts.
struct CellCase {
    RouteSample route;
    std::array<const char *, 8> cells; // destination, gateway, interface, metric, protocol, table, scope, type
};

TEST(RouteCells, ShowEveryColumnOfEachKindOfRoute)
{
    const CellCase cases[] = {
        {{"0.0.0.0/0", {Hop("192.0.2.254", 2)}, 0, 254, 3, 0},
         {"0.0.0.0/0", "192.0.2.254", "eth0", "0", "boot", "main", "global", "unicast"}},
        {{"10.0.0.0/8", {Hop("192.0.2.1", 3)}, 100, 52, 4, 253},
         {"10.0.0.0/8", "192.0.2.1", "eth1", "100", "static", "52", "link", "unicast"}},
        {{"192.0.2.0/24", {Hop("", 2)}, 0, 254, 2, 253},
         {"192.0.2.0/24", "", "eth0", "0", "kernel", "main", "link", "unicast"}},
        {{"203.0.113.0/24", {}, 0, 254, 3, 0, net::RouteType::Blackhole},
         {"203.0.113.0/24", "", "", "0", "boot", "main", "global", "blackhole"}},
        {{"198.51.100.0/24", {}, 5, 254, 186, 0, net::RouteType::Unreachable},
         {"198.51.100.0/24", "", "", "5", "bgp", "main", "global", "unreachable"}},
        {{"198.51.100.128/25", {}, 0, 1000, 3, 0, net::RouteType::Prohibit},
         {"198.51.100.128/25", "", "", "0", "boot", "1000", "global", "prohibit"}},
        {{"10.1.0.0/16", {Hop("192.0.2.9", 9, 1, 16)}, 0, 254, 16, 0},
         {"10.1.0.0/16", "192.0.2.9", "9", "0", "dhcp", "main", "global", "unicast, linkdown"}},
        {{"10.2.0.0/16", {Hop("198.18.0.1", 7, 1, 4)}, 7, 254, 3, 0},
         {"10.2.0.0/16", "198.18.0.1", "WLAN-Home", "7", "boot", "main", "global", "unicast, onlink"}},
        {{"2001:db8::/32", {Hop("fe80::1", 2, 1), Hop("fe80::2", 3, 2)}, 1024, 254, 3, 0},
         {"2001:db8::/32", "fe80::1, fe80::2", "eth0, eth1", "1024", "boot", "main", "global",
          "multipath: via fe80::1 dev eth0 weight 1; via fe80::2 dev eth1 weight 2"}},
        {{"10.9.0.0/16", {Hop("192.0.2.1", 2, 1), Hop("", 3, 3, 1)}, 0, 254, 3, 0},
         {"10.9.0.0/16", "192.0.2.1", "eth0, eth1", "0", "boot", "main", "global",
          "multipath: via 192.0.2.1 dev eth0 weight 1; dev eth1 weight 3 dead"}},
        {{"::1/128", {Hop("", 1)}, 0, 255, 2, 0, net::RouteType::Local},
         {"::1/128", "", "lo", "0", "kernel", "local", "global", "local"}},
    };
    for (const CellCase &c : cases) {
        const net::Route route = MakeRoute(c.route);
        // The bound 8 is the length of the cells array and must grow with it.
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(RouteCell(route, RouteColumn(column), text), c.cells[std::size_t(column)])
                << c.route.destination << " column " << column;
    }
}

// The compact row must read exactly as the route it stands for.
TEST(RouteCells, CompactRowReadsAsItsRoute)
{
    // A compact row holds one IPv4 hop, so these samples have just one each. The metric 4294967295
    // is the largest 32-bit value, which would show a sign or a lost digit.
    const RouteSample samples[] = {
        {"0.0.0.0/0", {Hop("192.0.2.254", 2)}, 0, 254, 3, 0},
        {"10.0.0.0/8", {Hop("192.0.2.1", 3, 1, 4)}, 100, 254, 4, 0},
        {"192.0.2.0/24", {Hop("", 2, 1, 16)}, 0, 254, 2, 253},
        {"172.16.5.0/24", {Hop("10.0.0.1", 42)}, 4294967295u, 254, 186, 200},
    };
    for (const RouteSample &sample : samples) {
        net::Route route = MakeRoute(sample);
        // The hop's flags are copied to the route before it is compacted, so both forms start from
        // the same bits. front() needs at least one hop.
        route.flags = route.hops.front().flags;
        // CompactOf gives an optional that is dereferenced unchecked, so a sample added here must
        // be a route that has a compact form.
        const net::Ipv4Route compact = *net::CompactOf(route);
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(RouteCell(compact, RouteColumn(column), text), RouteCell(route, RouteColumn(column), text))
                << sample.destination << " column " << column;
    }
}

} // namespace
