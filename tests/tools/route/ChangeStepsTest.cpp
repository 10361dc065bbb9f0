// CHANGE's and DELETE's requests to the kernel, seen and refused between the
// command and a real socket in the namespace: one replace when the kernel
// identity stays, else an add before the delete, and the old route back when
// the delete fails; a DELETE the kernel refuses halfway puts back the routes
// and both store files.
#include "DualRoutes.h"

#include "Actions.h"

#include <cerrno>

namespace {

using namespace routetool;

// Passes requests on to the kernel, writing down each kind in turn, and
// refuses the remove with the given number (counted from 1).
class SeenRequests final : public RouteRequests {
public:
    // Zero refuses nothing, because the count has already reached 1 when the first remove is
    // compared.
    int failRemove = 0;
    std::vector<std::string> seen;

    // A constructor can't return the result, so it is kept for the test to assert on before any
    // request is made.
    SeenRequests() { opened = socket_.open(); }
    Outcome opened;

    Outcome add(const net::Route &route) override { return pass("add", socket_.add(route)); }
    Outcome replace(const net::Route &route) override { return pass("replace", socket_.replace(route)); }
    // A refused call is counted but never reaches the kernel, so the route really stays. With
    // failRemove 1 the first call gets EBUSY and the second goes through, which lets the command
    // take back what it added.
    Outcome remove(const net::Route &route) override
    {
        if (++removes_ == failRemove)
            return pass("remove refused", FromErrno(EBUSY));
        return pass("remove", socket_.remove(route));
    }
    Outcome list(net::Family family, std::uint32_t table, std::vector<net::Route> &routes,
                 unsigned *unreadable) override
    {
        return socket_.list(family, table, routes, unreadable);
    }

private:
    // The outcome argument is worked out before this body runs, so a kind is noted after its
    // request was made, whether or not it succeeded.
    Outcome pass(const char *kind, Outcome outcome)
    {
        seen.emplace_back(kind);
        return outcome;
    }
    RouteSocket socket_;
    int removes_ = 0;
};

// Turns a tool line into a Command in this process, splitting it at single spaces. A line that
// doesn't parse marks the test failed and yields an empty Command, because ASSERT can't be used in
// a function that returns a value.
Command Parsed(const std::string &line)
{
    std::vector<std::string> args;
    for (const QString &arg : QString::fromStdString(WithTwinIndexes(line)).split(' '))
        args.push_back(arg.toStdString());
    const ParseResult parsed = Parse(args);
    EXPECT_TRUE(parsed.command) << parsed.error;
    return parsed.command.value_or(Command{});
}

struct Steps {
    const char *name;
    std::string before;  // a tool line run first
    std::string line;
    int failRemove;
    std::vector<std::string> seen;
    std::set<std::string> routes;  // what ip lists afterwards, but for the start
    std::string second;            // the second store file afterwards
};

void PrintTo(const Steps &c, std::ostream *out)
{
    *out << c.name;
}

// Each old route appears twice: as ip lists it, with proto static, and as the second store file
// holds it, without the protocol and with a newline. The IPv6 route shows metric 1024 although its
// ADD line names none.
const std::string kOld4 = "10.48.0.0/16 via 192.168.77.1 dev v0 metric 5 table 100 proto static";
const std::string kOldLine4 = "10.48.0.0/16 via 192.168.77.1 dev v0 metric 5 table 100\n";
const std::string kOld6 = "2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024 proto static";
const std::string kOldLine6 = "2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024\n";

// For IPv4, metric 5 to metric 5 in table 100 is one replace even though gateway and link both
// change. Metric 5 to 6 is a different route to the kernel, so the new one is added and then the
// old one removed. In the refused cases the last remove takes the new route out again, leaving the
// table and the stored line as they were.
const Steps kSteps[] = {
    {"Ipv4SameIdentityIsOneReplace", "ADD -p 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0 TABLE 100",
     "CHANGE 10.48.0.0/16 192.168.77.4 METRIC 5 IF d0 TABLE 100", 0, {"replace"},
     {"10.48.0.0/16 via 192.168.77.4 dev d0 metric 5 table 100 proto static"},
     "10.48.0.0/16 via 192.168.77.4 dev d0 metric 5 table 100\n"},
    {"Ipv6SameIdentityIsOneReplace", "ADD -p 2001:db8:5::/48 2001:db8:77::1 IF v0",
     "CHANGE 2001:db8:5::/48 2001:db8:77::4 IF {v0}", 0, {"replace"},
     {"2001:db8:5::/48 via 2001:db8:77::4 dev v0 metric 1024 proto static"},
     "2001:db8:5::/48 via 2001:db8:77::4 dev v0 metric 1024\n"},
    {"Ipv4OtherMetricAddsFirst", "ADD -p 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0 TABLE 100",
     "CHANGE 10.48.0.0/16 192.168.77.1 METRIC 6 IF v0 TABLE 100", 0, {"add", "remove"},
     {"10.48.0.0/16 via 192.168.77.1 dev v0 metric 6 table 100 proto static"},
     "10.48.0.0/16 via 192.168.77.1 dev v0 metric 6 table 100\n"},
    {"Ipv6OtherMetricAddsFirst", "ADD -p 2001:db8:5::/48 2001:db8:77::1 IF v0",
     "CHANGE 2001:db8:5::/48 2001:db8:77::1 METRIC 7 IF d0", 0, {"add", "remove"},
     {"2001:db8:5::/48 via 2001:db8:77::1 dev d0 metric 7 proto static"},
     "2001:db8:5::/48 via 2001:db8:77::1 dev d0 metric 7\n"},
    {"Ipv4OldRouteStandsWhenItCannotGo", "ADD -p 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0 TABLE 100",
     "CHANGE 10.48.0.0/16 192.168.77.1 METRIC 6 IF v0 TABLE 100", 1, {"add", "remove refused", "remove"}, {kOld4},
     kOldLine4},
    {"Ipv6OldRouteStandsWhenItCannotGo", "ADD -p 2001:db8:5::/48 2001:db8:77::1 IF v0",
     "CHANGE -p 2001:db8:5::/48 2001:db8:77::1 METRIC 7 IF d0", 1, {"add", "remove refused", "remove"}, {kOld6},
     kOldLine6},
};

class ChangeSteps : public DualRoutes, public ::testing::WithParamInterface<Steps> {};

// CHANGE runs in this process, not as the tool, so that SeenRequests can stand between it and the
// kernel.
TEST_P(ChangeSteps, AreTheFewestThatNeverLeaveTheDestinationWithoutARoute)
{
    const Steps &c = GetParam();
    ASSERT_EQ(RunLine(c.before).exitCode, 0) << c.before;
    SeenRequests kernel;
    ASSERT_TRUE(kernel.opened) << kernel.opened.text;
    kernel.failRemove = c.failRemove;
    const ActionResult result = routetool::Change(Parsed(c.line), Store(TRELLITH_ROUTE_STORE), kernel);
    EXPECT_EQ(result.status, c.failRemove ? ActionResult::Failed : ActionResult::Done) << result.line;
    if (c.failRemove) {
        EXPECT_EQ(result.line, "The route change failed: " + std::string(std::strerror(EBUSY)));
    }
    EXPECT_EQ(kernel.seen, c.seen);
    EXPECT_EQ(Without(IpRoutes(), start), c.routes);
    // The cases use either table 100 or IPv6, and both kinds are stored in the second file, so the
    // first stays empty.
    EXPECT_EQ(StoreText(), "");
    EXPECT_EQ(SecondStoreText(), c.second);
}

INSTANTIATE_TEST_SUITE_P(Lines, ChangeSteps, ::testing::ValuesIn(kSteps),
                         [](const auto &info) { return std::string(info.param.name); });

struct Deletion {
    const char *name;
    int failRemove;
    std::vector<std::string> seen;
    bool done;
};

void PrintTo(const Deletion &c, std::ostream *out)
{
    *out << c.name;
}

// Refusing the second remove leaves one route already gone, so the command has to add that one
// back: remove, remove refused, add.
const Deletion kDeletions[] = {
    {"BothFilesAndBothRoutes", 0, {"remove", "remove"}, true},
    {"RefusedHalfwayPutsAllBack", 2, {"remove", "remove refused", "add"}, false},
};

class DeleteSteps : public DualRoutes, public ::testing::WithParamInterface<Deletion> {};

TEST_P(DeleteSteps, ChangeBothFilesAndTheTableOrNone)
{
    const Deletion &c = GetParam();
    // The destination is the same but the metrics are 20 and 30, so the table holds both at once,
    // and a DELETE that gives only the address matches both.
    const std::set<std::string> routes = {"10.80.0.0/16 via 192.168.77.1 dev v0 metric 20 proto static",
                                          "10.80.0.0/16 via 192.168.77.1 dev d0 metric 30 proto 150"};
    for (const char *route : {"route add 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20 proto static",
                              "route add 10.80.0.0/16 via 192.168.77.1 dev d0 metric 30 proto 150"})
        ASSERT_TRUE(Ip(QString(route).split(' '))) << route;
    // One route is stored in each file, next to a line that isn't a route and must survive. After
    // a refusal both files have to match these texts byte for byte.
    const std::string first = "kept\n10.80.0.0,255.255.0.0,192.168.77.1,20,v0\n";
    const std::string second = "10.80.0.0/16 via 192.168.77.1 dev d0 metric 30 proto 150\n# kept\n";
    WriteStore(first);
    WriteSecondStore(second);
    ASSERT_EQ(Without(IpRoutes(), start), routes);
    SeenRequests kernel;
    ASSERT_TRUE(kernel.opened) << kernel.opened.text;
    kernel.failRemove = c.failRemove;
    const ActionResult result = routetool::Delete(Parsed("DELETE 10.80.0.0"), Store(TRELLITH_ROUTE_STORE), kernel);
    EXPECT_EQ(result.status, c.done ? ActionResult::Done : ActionResult::Failed) << result.line;
    EXPECT_EQ(kernel.seen, c.seen);
    EXPECT_EQ(Without(IpRoutes(), start), c.done ? std::set<std::string>{} : routes);
    EXPECT_EQ(StoreText(), c.done ? "kept\n" : first);
    EXPECT_EQ(SecondStoreText(), c.done ? "# kept\n" : second);
}

INSTANTIATE_TEST_SUITE_P(Lines, DeleteSteps, ::testing::ValuesIn(kDeletions),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
