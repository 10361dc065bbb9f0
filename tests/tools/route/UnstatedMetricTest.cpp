// A second-file line without a metric is the route the kernel made of it,
// metric 1024 for IPv6 and 0 for IPv4: DELETE and CHANGE of that route, as
// the window names it, take its line along, so the next APPLY does not put
// the old route back; ADD -p of it stores no second line; PRINT shows the
// kernel's metric.
#include "DualRoutes.h"

namespace {

using Routes = std::set<std::string>;

const std::string kLine6 = "2001:db8:19::/48 via 2001:db8:77::1 dev v0\n";
const std::string kRoute6 = "2001:db8:19::/48 via 2001:db8:77::1 dev v0 metric 1024 proto static";
const std::string kLine4 = "10.19.0.0/16 via 192.168.77.1 dev v0 table 100\n";
const std::string kRoute4 = "10.19.0.0/16 via 192.168.77.1 dev v0 table 100 proto static";

struct Unstated {
    const char *name;
    std::string line;     // the second file before
    std::string applied;  // its route, as ip lists it once APPLY has added it
    std::string command;  // "{v0}" stands for v0's index
    std::string second;   // the second file after the command
    Routes routes;        // what ip lists after the command and another APPLY, but for the start
};

void PrintTo(const Unstated &c, std::ostream *out)
{
    *out << c.name;
}

const Unstated kUnstated[] = {
    {"Ipv6DeletedAsTheWindowNamesIt", kLine6, kRoute6, "DELETE 2001:db8:19::/48 2001:db8:77::1 METRIC 1024 IF {v0}", "",
     {}},
    {"Ipv6MetricZeroDeleted", "2001:db8:19::/48 via 2001:db8:77::1 dev v0 metric 0\n", kRoute6,
     "DELETE 2001:db8:19::/48 2001:db8:77::1 METRIC 1024 IF {v0}", "", {}},
    {"Ipv6Changed", kLine6, kRoute6, "CHANGE 2001:db8:19::/48 2001:db8:77::1 METRIC 7 IF {v0}",
     "2001:db8:19::/48 via 2001:db8:77::1 dev v0 metric 7\n",
     {"2001:db8:19::/48 via 2001:db8:77::1 dev v0 metric 7 proto static"}},
    {"Ipv6AddedAgainIsStoredOnce", kLine6, kRoute6, "ADD -p 2001:db8:19::/48 2001:db8:77::1 IF v0", kLine6,
     {kRoute6}},
    {"Ipv4DeletedAsTheWindowNamesIt", kLine4, kRoute4,
     "DELETE 10.19.0.0/16 192.168.77.1 METRIC 0 IF {v0} TABLE 100", "", {}},
    {"Ipv4Changed", kLine4, kRoute4, "CHANGE 10.19.0.0/16 192.168.77.1 METRIC 7 IF {v0} TABLE 100",
     "10.19.0.0/16 via 192.168.77.1 dev v0 metric 7 table 100\n",
     {"10.19.0.0/16 via 192.168.77.1 dev v0 metric 7 table 100 proto static"}},
};

class UnstatedMetric : public DualRoutes, public ::testing::WithParamInterface<Unstated> {};

TEST_P(UnstatedMetric, IsTheKernelsMetricForEveryCommand)
{
    const Unstated &c = GetParam();
    WriteSecondStore(c.line);
    const ToolRun applied = RunTool({"APPLY"});
    ASSERT_EQ(applied.exitCode, 0) << applied.err;
    ASSERT_EQ(Without(IpRoutes(), start), Routes{c.applied});

    const ToolRun run = RunLine(c.command);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(SecondStoreText(), c.second);
    EXPECT_EQ(StoreText(), "");
    const ToolRun again = RunTool({"APPLY"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(Without(IpRoutes(), start), c.routes);
}

INSTANTIATE_TEST_SUITE_P(Lines, UnstatedMetric, ::testing::ValuesIn(kUnstated),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(DualRoutes, PrintShowsTheMetricALineWithoutOneHas)
{
    WriteSecondStore(kLine6 + kLine4);
    const ToolRun run = RunTool({"PRINT"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = LinesOf(run.out);
    const auto second = std::ranges::find(lines, "Persistent Routes in " + SecondStorePath + ":");
    ASSERT_NE(second, lines.end()) << run.out;
    EXPECT_EQ(std::vector<std::string>(second + 1, lines.end()),
              (std::vector<std::string>{"  2001:db8:19::/48 via 2001:db8:77::1 dev v0 metric 1024",
                                        "  10.19.0.0/16 via 192.168.77.1 dev v0 metric 0 table 100",
                                        std::string(75, '=')}));
}

} // namespace
