// The filter and the ip lines against a real kernel, in a private namespace
// (veth0 192.0.2.1/24 with a default route via 192.0.2.254, its peer veth1):
// the filter takes what `ip route show` lists for the same words, and the
// lines of the routes read add back the same table.
#include "allroutes/IpRouteLine.h"
#include "allroutes/RouteFilter.h"
#include "platform/NetworkSource.h"
#include "platform/RouteNames.h"
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// Checks the route filter and the generated ip lines by reducing both sides to comparable text.
// The fixture makes its routes once per process and reads them again for each test through the
// live source. One test turns what the filter takes and what ip lists into sets of keys, built by
// two Key functions that must agree to the letter. The other deletes the routes with lines derived
// from the adding ones, adds them again in a batch and compares full JSON listings. When it passes
// it leaves the tables as it found them, so the tests can run in either order.
void Ip(const std::string &args)
{
    const std::string command = "ip " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A route as the page lists it: its compact row when it has one.
struct Listed {
    // Set only for a route taken from the snapshot's compact rows; FilterTakes picks the matching
    // overload by it, so both overloads are tried.
    std::optional<net::Ipv4Route> row;
    // Filled in both cases; for a compact row it is the result of RouteOf, so keys and hop counts
    // can be read without looking at row.
    net::Route route;
};

// What tells a route apart in both listings: family, prefix, table, metric.
std::string Key(const net::Route &route)
{
    return net::PrefixText(route.destination) + " table " + std::to_string(route.table) + " metric " +
           std::to_string(route.metric);
}

// ip leaves out the table and the metric when the selectors name them.
struct Named {
    // With "table all" ip prints the table of a route unless it is the main one, so main is also
    // the right fallback there.
    std::uint32_t table = net::MainTable;
    std::uint32_t metric = 0;
};

// Walks the selectors word by word: "table 52 type throw" gives table 52 and metric 0, while
// "table all proto bgp metric 7" keeps the main table and gives metric 7.
Named NamedBy(const std::string &selectors, const net::RouteNames &names)
{
    Named named;
    std::istringstream words(selectors);
    std::string word, value;
    while (words >> word) {
        // The value is read only after one of the two keywords; other selectors and their values
        // go by as single words.
        if ((word == "table" || word == "metric") && words >> value) {
            if (word == "metric")
                named.metric = std::uint32_t(std::stoul(value));
            else if (value != "all")
                named.table = names.tableId(value).value_or(0);
        }
    }
    return named;
}

// Undoes ip's shorthand so the text equals that of the other Key: "default" becomes a zero prefix
// of the family, and a host address without a length gets /32 or /128.
std::string Key(const QJsonObject &route, bool v6, const net::RouteNames &names, const Named &named)
{
    std::string dst = route["dst"].toString().toStdString();
    if (dst == "default")
        dst = v6 ? "::/0" : "0.0.0.0/0";
    else if (dst.find('/') == std::string::npos)
        dst += v6 ? "/128" : "/32";
    // ip prints a table by name where it has one, so the text goes through the same names as the
    // filter's; an unknown name ends up as table 0.
    const std::uint32_t table =
        route.contains("table") ? names.tableId(route["table"].toString().toStdString()).value_or(0) : named.table;
    return dst + " table " + std::to_string(table) + " metric " + std::to_string(route["metric"].toInteger(named.metric));
}

class KernelRoutesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so nothing touches the routes outside
        // the private namespace.
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        // Shared by the tests of one process: adding the same routes a second time would fail with
        // "File exists". A failed first try is remembered too, and later tests stop at the
        // assertion below.
        static std::optional<bool> made;
        if (!made) {
            MakeRoutes();
            // A failed assertion in Ip leaves only Ip, and MakeRoutes carries on; HasFailure
            // gathers what went wrong on the way.
            made = !HasFailure();
        }
        ASSERT_TRUE(*made) << "the routes could not be made";
        ReadRoutes();
    }

    static void MakeRoutes()
    {
        // The links' own IPv6 addresses come, with their routes, once duplicate detection is done.
        for (int wait = 0; wait < 100 && !CommandOutput("ip -6 addr show tentative").empty(); ++wait)
            usleep(50 * 1000);
        // The loop waits at most 100 times 50 ms, about 5 seconds. An address still tentative then
        // ends MakeRoutes here, before it adds anything.
        ASSERT_EQ(CommandOutput("ip -6 addr show tentative"), "");
        Ip("addr add 198.18.0.1/24 dev veth1");
        Ip("-6 addr add 2001:db8:f::1/64 dev veth0 nodad");
        Ip("-6 addr add 2001:db8:e::1/64 dev veth1 nodad");
        Ip("route add 10.0.0.0/8 via 192.0.2.2 dev veth0 proto static metric 100 table 52");
        Ip("route add 10.1.0.0/16 via 198.18.0.2 dev veth1 proto bird metric 20");
        // The same prefix twice, told apart by metric alone: "proto bgp metric 7" must take the
        // second and leave this one.
        Ip("route add 10.1.2.0/24 via 192.0.2.3 dev veth0 proto bgp metric 5");
        Ip("route add 10.1.2.0/24 via 198.18.0.3 dev veth1 proto bgp metric 7");
        Ip("route add 172.16.0.0/12 dev veth1 proto dhcp");
        Ip("route add 172.20.0.0/16 via 203.0.113.9 dev veth0 onlink");
        Ip("route add 172.21.0.0/16 dev veth0 scope global metric 3");
        Ip("route add blackhole 203.0.113.0/24");
        Ip("route add unreachable 198.51.100.0/24 table 52 metric 9");
        Ip("route add prohibit 198.51.100.128/25 proto static");
        Ip("route add throw 10.60.0.0/16 table 52");
        Ip("route add 10.70.0.0/16 via 192.0.2.8 dev veth0 src 192.0.2.1 table 52");
        Ip("route add 10.71.0.0/16 via 192.0.2.8 dev veth0 tos 0x10 table 52");
        // Two next hops in one route: ip lists it with a "nexthops" array, which the singleHop
        // cases use to leave it out.
        Ip("route add 10.9.0.0/16 table 52 nexthop via 192.0.2.3 dev veth0 weight 1 "
           "nexthop via 198.18.0.4 dev veth1 weight 2");
        Ip("-6 route add 2001:db8:5::/48 via 2001:db8:f::2 dev veth0 proto static metric 100");
        Ip("-6 route add 2001:db8:5:1::/64 via 2001:db8:e::2 dev veth1 metric 50 table 52");
        Ip("-6 route add default via 2001:db8:f::fe dev veth0 proto ra metric 1024");
        Ip("-6 route add blackhole 2001:db8:6::/48");
        Ip("-6 route add unreachable 2001:db8:7::/48 table 52");
        Ip("-6 route add 2001:db8:8::/48 nexthop via 2001:db8:f::2 dev veth0 weight 1 "
           "nexthop via 2001:db8:e::2 dev veth1 weight 3");
    }

    // Every route, as the live source reads them: a compact row is listed as
    // itself unless the source keeps the whole route too.
    void ReadRoutes()
    {
        // The snapshot is a reference obtained from this source, so the source stays alive to the
        // end of the function; listed keeps its own copies.
        const std::unique_ptr<net::NetworkSource> source = net::MakeLiveSource();
        const net::Snapshot &snapshot = source->current();
        interfaces.clear();
        for (const net::Adapter &adapter : snapshot.adapters)
            interfaces[adapter.index] = adapter.name;
        listed.clear();
        // Keys of the routes kept whole. They are gathered first so that the loop over the compact
        // rows can pass over a route already listed.
        std::set<std::string> whole;
        for (const net::Route &route : snapshot.otherRoutes) {
            listed.push_back({std::nullopt, route});
            whole.insert(Key(route));
        }
        for (const net::Ipv4Route &row : snapshot.routes)
            if (!whole.contains(Key(net::RouteOf(row))))
                listed.push_back({row, net::RouteOf(row)});
    }

    // The keys of the routes `ip route show` lists for `selectors`, both families.
    std::set<std::string> IpLists(const std::string &selectors, bool singleHop) const
    {
        // The keys need the table and metric even where ip omits them, so they are taken from the
        // selectors beforehand.
        const Named named = NamedBy(selectors, names);
        std::set<std::string> keys;
        // The same selectors go to both families. Some fit only one, such as an IPv4 gateway in
        // the -6 run, and ip's complaint about that is thrown away.
        for (const bool v6 : {false, true})
            for (const QJsonValue value : CommandJson(std::string("ip -j ") + (v6 ? "-6" : "-4") + " route show " +
                                               selectors + " 2>/dev/null")) {
                const QJsonObject route = value.toObject();
                if (!singleHop || !route.contains("nexthops"))
                    keys.insert(Key(route, v6, names, named));
            }
        return keys;
    }

    // Runs the query over the listed routes and returns keys comparable with those of IpLists. A
    // query that does not parse is recorded as a failure and gives an empty set, since a fatal
    // assertion cannot be used in a function that returns a value.
    std::set<std::string> FilterTakes(const std::string &query, bool singleHop) const
    {
        auto parsed = allroutes::RouteFilter::Parse(query, names);
        if (std::holds_alternative<std::string>(parsed)) {
            ADD_FAILURE() << query << ": " << std::get<std::string>(parsed);
            return {};
        }
        allroutes::RouteFilter &filter = std::get<allroutes::RouteFilter>(parsed);
        filter.prepare(text);
        std::set<std::string> keys;
        for (const Listed &one : listed) {
            // The counterpart of the "nexthops" check in IpLists; both sides must drop the same
            // routes or the sets differ.
            if (singleHop && one.route.hops.size() > 1)
                continue;
            if (one.row ? filter.matches(*one.row, text) : filter.matches(one.route, text))
                keys.insert(Key(one.route));
        }
        return keys;
    }

    net::RouteNames names = net::RouteNames::Read();
    allroutes::InterfaceNames interfaces;
    // Holds pointers to the two members above, which is why ReadRoutes clears and refills
    // interfaces in place.
    allroutes::RouteText text{&names, &interfaces};
    std::vector<Listed> listed;
};

// Sets are sorted, so equal sets give equal text, and a mismatch is shown as a difference line by
// line.
std::string Lines(const std::set<std::string> &keys)
{
    std::string lines;
    for (const std::string &key : keys)
        lines += key + "\n";
    return lines;
}

TEST_F(KernelRoutesTest, FilterTakesWhatIpRouteShowLists)
{
    // ip leaves multipath routes out of dev and via; the filter takes them
    // when one next hop fits, which the tests on fixed routes check.
    const struct {
        const char *query;
        std::vector<const char *> selectors; // one ip listing each, joined
        bool singleHop = false;
    } cases[] = {
        {"table all", {"table all"}},
        {"table 52", {"table 52"}},
        {"table local", {"table local"}},
        {"-6 table 52", {"table 52"}},
        {"dev veth1", {"table all dev veth1"}, true},
        {"dev veth0 table all", {"table all dev veth0"}, true},
        {"via 192.0.2.3", {"table all via 192.0.2.3"}, true},
        {"via 2001:db8:e::2", {"table all via 2001:db8:e::2"}, true},
        {"proto static", {"table all proto static"}},
        {"proto bgp metric 7", {"table all proto bgp metric 7"}},
        {"proto kernel table all", {"table all proto kernel"}},
        {"metric 1024", {"table all metric 1024"}},
        {"scope link", {"table all scope link"}},
        {"type blackhole", {"table all type blackhole"}},
        {"type unreachable", {"table all type unreachable"}},
        {"type throw table 52", {"table 52 type throw"}},
        {"10.1.2.3", {"table all match 10.1.2.3", "table all root 10.1.2.3"}},
        {"10.0.0.0/8", {"table all match 10.0.0.0/8", "table all root 10.0.0.0/8"}},
        {"0.0.0.0/0 table main", {"table main root 0.0.0.0/0"}},
        {"2001:db8:5::/48", {"table all match 2001:db8:5::/48", "table all root 2001:db8:5::/48"}},
        {"2001:db8:5:1::9 table all", {"table all match 2001:db8:5:1::9"}},
    };
    for (const auto &c : cases) {
        const auto parsed = allroutes::RouteFilter::Parse(c.query, names);
        ASSERT_TRUE(std::holds_alternative<allroutes::RouteFilter>(parsed)) << c.query;
        // The selectors mostly say "table all", which includes the local table, 255. Its keys are
        // expected only if the filter itself says it shows them.
        const bool showsLocal = std::get<allroutes::RouteFilter>(parsed).showsLocal();
        std::set<std::string> expected;
        for (const char *selectors : c.selectors)
            for (const std::string &key : IpLists(selectors, c.singleHop))
                if (showsLocal || key.find(" table 255 ") == std::string::npos)
                    expected.insert(key);
        // IpLists asks both families, so IPv4 keys are dropped here; a colon occurs only in the
        // IPv6 ones.
        if (std::string(c.query).starts_with("-6"))
            std::erase_if(expected, [](const std::string &key) { return key.find(':') == std::string::npos; });
        // Two empty sets would compare equal, so a case that ip lists nothing for must fail
        // instead of passing unnoticed.
        EXPECT_FALSE(expected.empty()) << c.query;
        EXPECT_EQ(Lines(FilterTakes(c.query, c.singleHop)), Lines(expected)) << c.query;
    }
}

// Every table of both families, sorted, as ip lists it in JSON.
std::vector<std::string> IpTables()
{
    std::vector<std::string> routes;
    for (const char *family : {"-4", "-6"})
        for (const QJsonValue value : CommandJson(std::string("ip -j ") + family + " route show table all"))
            routes.push_back(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString());
    // Routes added again may be listed in another order; sorting leaves only their content to
    // compare, and duplicates still count.
    std::ranges::sort(routes);
    return routes;
}

// Runs the lines as one ip batch, which stops at the first line that fails and then reports a
// nonzero status.
void Batch(const std::vector<std::string> &lines)
{
    char path[] = "/tmp/trellith-batch-XXXXXX";
    // mkstemp fills in the X's and creates the file; the descriptor is not needed, since the
    // stream below opens the file by name.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        // The inner block closes the stream, and so flushes it, before ip reads the file.
        std::ofstream file(path);
        for (const std::string &line : lines)
            file << line << "\n";
    }
    const int status = std::system(("ip -batch " + std::string(path)).c_str());
    // Removed before the status is asserted, so a failed batch leaves no file behind.
    std::remove(path);
    ASSERT_EQ(status, 0);
}

TEST_F(KernelRoutesTest, IpLinesAddTheSameRoutesBack)
{
    const std::vector<std::string> before = IpTables();
    // Routes the kernel makes for addresses come back with the addresses.
    std::vector<std::string> adds, deletes;
    for (const Listed &one : listed) {
        if (one.route.table == net::LocalTable || one.route.protocol == 2) // kernel
            continue;
        adds.push_back(allroutes::IpRouteLine(one.route, text));
        // Only the verb changes: "route add" is cut off and "route del" put in front, so the
        // deletion names the route by the same attributes as the addition.
        deletes.push_back("route del" + adds.back().substr(std::string("route add").size()));
    }
    // MakeRoutes adds 14 IPv4 and 6 IPv6 routes; with fewer than 20 lines some of them would go
    // untested.
    ASSERT_GE(adds.size(), 20u);
    Batch(deletes);
    const std::vector<std::string> emptied = IpTables();
    // Each deletion must have taken exactly one listed route: one too many or too few breaks the
    // sum, even if the additions would hide it later.
    EXPECT_EQ(emptied.size() + adds.size(), before.size());
    Batch(adds);
    EXPECT_EQ(IpTables(), before) << "lines:\n" << [&] {
        std::string all;
        for (const std::string &line : adds)
            all += line + "\n";
        return all;
    }();
}

} // namespace
