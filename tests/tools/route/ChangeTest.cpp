// CHANGE with the real tool, old form and PREFIX form: the table afterwards
// as `ip -j route show table all` lists it, and the two store files.
#include "DualRoutes.h"

namespace {

using Routes = std::set<std::string>;

struct Changed {
    const char *name;
    std::vector<std::string> before;  // tool lines run first
    std::string line;                 // "{v0}" and "{d0}" stand for the links' indexes
    Routes routes;                    // what ip lists afterwards, but for the start
    std::string first;                // the first store file afterwards
    std::string second;               // the second
    std::string printed;
};

// Failure messages show the command line instead of the struct's bytes.
void PrintTo(const Changed &c, std::ostream *out)
{
    *out << c.line;
}

// The first route is the one the cases change. The second is a bystander whose line follows in the
// file, so a changed line that moved to the end would show.
const std::vector<std::string> kStoredIpv4 = {"ADD -p 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0",
                                              "ADD -p 10.47.0.0/16 192.168.77.1 IF v0"};
const std::string kOther4 = "10.47.0.0/16 via 192.168.77.1 dev v0 proto static";
// A metric left out is stored as 0, and ip then lists the IPv4 route with no metric at all.
const std::string kOtherLine4 = "10.47.0.0,255.255.0.0,192.168.77.1,0,v0\n";
// The gateway :: makes the second route on-link, which is why neither its listing nor its stored
// line has a via.
const std::vector<std::string> kStoredIpv6 = {"ADD -p 2001:db8:5::/48 2001:db8:77::1 IF v0 TABLE 100",
                                              "ADD -p 2001:db8:6::/48 :: IF v0 TABLE 100"};
const std::string kOther6 = "2001:db8:6::/48 dev v0 metric 1024 table 100 proto static";
const std::string kOtherLine6 = "2001:db8:6::/48 dev v0 metric 1024 table 100\n";
// The start of the tool's report. Each case adds the new route after the closing space.
const std::string kWas4 = "changed 10.48.0.0/16 via 192.168.77.1 dev v0 metric 5 to ";
const std::string kWas6 = "changed 2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024 table 100 to ";

// An IPv4 line stays in the first file while destination, mask, gateway, metric and link are
// enough to describe the route. Adding SRC or TYPE blackhole takes the line out of there, leaving
// kOtherLine4, and puts a new one in the second file. A route added without -p remains unstored
// after a plain CHANGE, but CHANGE -p stores it. The report leaves the source out, so the SRC case
// prints the same metric 5 route before and after the change.
const Changed kChanged[] = {
    {"Ipv4SameIdentityInPlace", kStoredIpv4, "CHANGE 10.48.0.0/16 192.168.77.4 METRIC 5 IF {d0}",
     {"10.48.0.0/16 via 192.168.77.4 dev d0 metric 5 proto static", kOther4},
     "10.48.0.0,255.255.0.0,192.168.77.4,5,d0\n" + kOtherLine4, "",
     kWas4 + "10.48.0.0/16 via 192.168.77.4 dev d0 metric 5"},
    {"Ipv4Metric", kStoredIpv4, "change 10.48.0.0/16 192.168.77.1 metric 6 if v0",
     {"10.48.0.0/16 via 192.168.77.1 dev v0 metric 6 proto static", kOther4},
     "10.48.0.0,255.255.0.0,192.168.77.1,6,v0\n" + kOtherLine4, "",
     kWas4 + "10.48.0.0/16 via 192.168.77.1 dev v0 metric 6"},
    {"OldForm", kStoredIpv4, "CHANGE 10.48.0.0 MASK 255.255.0.0 192.168.77.4 METRIC 7 IF d0",
     {"10.48.0.0/16 via 192.168.77.4 dev d0 metric 7 proto static", kOther4},
     "10.48.0.0,255.255.0.0,192.168.77.4,7,d0\n" + kOtherLine4, "",
     kWas4 + "10.48.0.0/16 via 192.168.77.4 dev d0 metric 7"},
    {"Ipv6MetricInATable", kStoredIpv6, "CHANGE 2001:db8:5::/48 2001:db8:77::1 METRIC 50 IF {d0} TABLE 100",
     {"2001:db8:5::/48 via 2001:db8:77::1 dev d0 metric 50 table 100 proto static", kOther6}, "",
     "2001:db8:5::/48 via 2001:db8:77::1 dev d0 metric 50 table 100\n" + kOtherLine6,
     kWas6 + "2001:db8:5::/48 via 2001:db8:77::1 dev d0 metric 50 table 100"},
    {"Ipv6SameIdentity", kStoredIpv6, "CHANGE 2001:db8:5::/48 2001:db8:77::4 IF v0 TABLE 100",
     {"2001:db8:5::/48 via 2001:db8:77::4 dev v0 metric 1024 table 100 proto static", kOther6}, "",
     "2001:db8:5::/48 via 2001:db8:77::4 dev v0 metric 1024 table 100\n" + kOtherLine6,
     kWas6 + "2001:db8:5::/48 via 2001:db8:77::4 dev v0 metric 1024 table 100"},
    {"ASourceMovesItToTheSecondFile", kStoredIpv4, "CHANGE 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0 SRC 192.168.77.2",
     {"10.48.0.0/16 via 192.168.77.1 dev v0 metric 5 proto static src 192.168.77.2", kOther4}, kOtherLine4,
     "10.48.0.0/16 via 192.168.77.1 dev v0 metric 5 src 192.168.77.2\n",
     kWas4 + "10.48.0.0/16 via 192.168.77.1 dev v0 metric 5"},
    {"ToABlackhole", kStoredIpv4, "CHANGE 10.48.0.0/16 0.0.0.0 METRIC 5 TYPE blackhole",
     {"blackhole 10.48.0.0/16 metric 5 proto static", kOther4}, kOtherLine4, "10.48.0.0/16 metric 5 type blackhole\n",
     kWas4 + "blackhole 10.48.0.0/16 metric 5"},
    {"NotStoredStaysSo", {"ADD 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0"},
     "CHANGE 10.48.0.0/16 192.168.77.1 METRIC 6 IF v0", {"10.48.0.0/16 via 192.168.77.1 dev v0 metric 6 proto static"},
     "", "", kWas4 + "10.48.0.0/16 via 192.168.77.1 dev v0 metric 6"},
    {"PersistentStoresIt", {"ADD 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0"},
     "CHANGE -p 10.48.0.0/16 192.168.77.1 METRIC 6 IF v0",
     {"10.48.0.0/16 via 192.168.77.1 dev v0 metric 6 proto static"}, "10.48.0.0,255.255.0.0,192.168.77.1,6,v0\n", "",
     kWas4 + "10.48.0.0/16 via 192.168.77.1 dev v0 metric 6"},
};

class ToolChange : public DualRoutes, public ::testing::WithParamInterface<Changed> {};

// A whole run of the tool is checked from outside: its output, the table and both files. Comparing
// the complete set of routes also catches an old route left beside the new one.
TEST_P(ToolChange, ChangesTheRouteAndItsStoredLineInPlace)
{
    const Changed &c = GetParam();
    for (const std::string &line : c.before)
        ASSERT_EQ(RunLine(line).exitCode, 0) << line;
    const ToolRun run = RunLine(c.line);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // A warning on stderr fails the case even when the exit code is 0.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.printed + "\n");
    // The routes in start are left out, so the expected set names just what the tool lines made.
    EXPECT_EQ(Without(IpRoutes(), start), c.routes);
    EXPECT_EQ(StoreText(), c.first);
    EXPECT_EQ(SecondStoreText(), c.second);
}

INSTANTIATE_TEST_SUITE_P(Lines, ToolChange, ::testing::ValuesIn(kChanged),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
