// ADD, DELETE and CHANGE by PREFIX, of either family and in any table, with the
// real tool: what `ip -j route show table all` lists afterwards, and the two
// store files' bytes.
#include "DualRoutes.h"

#include <fcntl.h>
#include <sys/file.h>

#include <map>

namespace {

using Routes = std::set<std::string>;

// One ADD line with the kernel routes and the bytes of both store files that must follow from it.
struct Added {
    const char *name;
    std::string line;    // "{v0}" and "{d0}" stand for the links' indexes
    // Just the routes that were not there before the command; the test subtracts those present at
    // the start.
    Routes routes;       // as IpRoutes lists them
    std::string first;   // the first store file afterwards
    std::string second;  // the second
};

void PrintTo(const Added &c, std::ostream *out)
{
    *out << c.line;
}

// The first file's format has room for destination, mask, gateway, metric and interface, so a
// plain IPv4 route in the main table goes there. IPv6, another table, a type, a protocol, a source
// or ONLINK sends the route to the second file. An IPv6 route without METRIC gets 1024 and is
// stored with it, while an IPv4 route is stored with 0, which the listing leaves out. An interface
// given by index is stored by name, and the default protocol, static, is not written.
const Added kAdded[] = {
    {"Ipv4MainGoesToTheFirstFile", "ADD -p 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0",
     {"10.48.0.0/16 via 192.168.77.1 dev v0 metric 5 proto static"}, "10.48.0.0,255.255.0.0,192.168.77.1,5,v0\n", ""},
    {"MainByName", "add -p 10.52.0.0/16 192.168.77.1 table main",
     {"10.52.0.0/16 via 192.168.77.1 dev v0 proto static"}, "10.52.0.0,255.255.0.0,192.168.77.1,0\n", ""},
    {"OldFormWithInterfaceName", "ADD -p 10.53.0.0 MASK 255.255.0.0 192.168.77.1 IF d0",
     {"10.53.0.0/16 via 192.168.77.1 dev d0 proto static"}, "10.53.0.0,255.255.0.0,192.168.77.1,0,d0\n", ""},
    {"Ipv4Table", "ADD -p 10.48.0.0/16 192.168.77.1 IF {d0} TABLE 100",
     {"10.48.0.0/16 via 192.168.77.1 dev d0 table 100 proto static"}, "",
     "10.48.0.0/16 via 192.168.77.1 dev d0 metric 0 table 100\n"},
    {"Ipv6GetsTheKernelsMetric", "add -p 2001:db8:5::/48 2001:db8:77::1 if v0",
     {"2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024 proto static"}, "",
     "2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024\n"},
    {"Ipv6OnLinkByIndexInATable", "ADD -p 2001:db8:6::/48 :: METRIC 7 IF {d0} TABLE 100",
     {"2001:db8:6::/48 dev d0 metric 7 table 100 proto static"}, "", "2001:db8:6::/48 dev d0 metric 7 table 100\n"},
    {"Ipv4Blackhole", "ADD -p 10.49.0.0/16 0.0.0.0 TABLE 200 TYPE blackhole",
     {"blackhole 10.49.0.0/16 table 200 proto static"}, "", "10.49.0.0/16 metric 0 table 200 type blackhole\n"},
    {"Ipv6Unreachable", "ADD -p 2001:db8:7::/48 :: TYPE unreachable",
     {"unreachable 2001:db8:7::/48 dev lo metric 1024 proto static"}, "",
     "2001:db8:7::/48 metric 1024 type unreachable\n"},
    {"Ipv4ProtocolAndSource", "ADD -p 10.50.0.0/16 192.168.77.1 IF v0 PROTO 150 SRC 192.168.77.2",
     {"10.50.0.0/16 via 192.168.77.1 dev v0 proto 150 src 192.168.77.2"}, "",
     "10.50.0.0/16 via 192.168.77.1 dev v0 metric 0 proto 150 src 192.168.77.2\n"},
    {"Ipv6Source", "ADD -p 2001:db8:8::/48 2001:db8:77::1 METRIC 300 IF v0 SRC 2001:db8:77::2",
     {"2001:db8:8::/48 via 2001:db8:77::1 dev v0 metric 300 proto static src 2001:db8:77::2"}, "",
     "2001:db8:8::/48 via 2001:db8:77::1 dev v0 metric 300 src 2001:db8:77::2\n"},
    {"Ipv6LinkLocalGateway", "ADD -p 2001:db8:10::/48 fe80::1 METRIC 9 IF v0",
     {"2001:db8:10::/48 via fe80::1 dev v0 metric 9 proto static"}, "",
     "2001:db8:10::/48 via fe80::1 dev v0 metric 9\n"},
    // ONLINK: a gateway on no network of the link, kept with the flag in the second file
    {"Ipv4OnLinkGoesToTheSecondFile", "ADD -p 10.51.0.0/16 203.0.113.99 IF v0 ONLINK",
     {"10.51.0.0/16 via 203.0.113.99 dev v0 proto static onlink"}, "",
     "10.51.0.0/16 via 203.0.113.99 dev v0 metric 0 onlink\n"},
    {"Ipv6OnLinkInATable", "add -p 2001:db8:51::/48 2001:db8:99::1 onlink METRIC 5 IF {d0} TABLE 100",
     {"2001:db8:51::/48 via 2001:db8:99::1 dev d0 metric 5 table 100 proto static onlink"}, "",
     "2001:db8:51::/48 via 2001:db8:99::1 dev d0 metric 5 table 100 onlink\n"},
    {"NotPersistentIsNotStored", "ADD 2001:db8:9::/48 2001:db8:77::1 IF d0 TABLE 100",
     {"2001:db8:9::/48 via 2001:db8:77::1 dev d0 metric 1024 table 100 proto static"}, "", ""},
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one DualRoutes already has.
class PrefixAdd : public DualRoutes, public ::testing::WithParamInterface<Added> {};

TEST_P(PrefixAdd, AddsTheRouteAndStoresItInTheFileThatCanSayIt)
{
    const Added &c = GetParam();
    const ToolRun run = RunLine(c.line);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // Comparing sets of what was added shows a missing route and an extra one alike, without
    // depending on the listing order.
    EXPECT_EQ(Without(IpRoutes(), start), c.routes);
    EXPECT_EQ(StoreText(), c.first);
    EXPECT_EQ(SecondStoreText(), c.second);
    // Stored once, however often it is made persistent.
    if (c.line.find("-p") != std::string::npos) {
        // Repeating the identical line must succeed. That differs from AddExisting in kRefusals,
        // where the destination and metric are the same but the gateway is another.
        const ToolRun again = RunLine(c.line);
        EXPECT_EQ(again.exitCode, 0) << again.err;
        EXPECT_EQ(StoreText(), c.first);
        EXPECT_EQ(SecondStoreText(), c.second);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, PrefixAdd, ::testing::ValuesIn(kAdded),
                         [](const auto &info) { return std::string(info.param.name); });

// Routes to one destination in both families and two tables, in the kernel
// and in the two files.
const std::vector<std::pair<std::string, std::string>> kKernel = {
    {"K1", "route add 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20"},
    {"K2", "route add 10.80.0.0/16 via 192.168.77.1 dev d0 metric 20 table 100"},
    {"K3", "-6 route add 2001:db8:80::/48 via 2001:db8:77::1 dev v0 metric 20"},
    {"K4", "-6 route add 2001:db8:80::/48 via 2001:db8:77::1 dev d0 metric 30"},
    {"K5", "-6 route add blackhole 2001:db8:80::/48 metric 40 table 100"},
};
// How the kernel routes above are listed, under the same keys. SetUp adds "proto static" to each,
// and the IPv6 blackhole shows the loopback device although the command named none.
const std::map<std::string, std::string> kListed = {
    {"K1", "10.80.0.0/16 via 192.168.77.1 dev v0 metric 20 proto static"},
    {"K2", "10.80.0.0/16 via 192.168.77.1 dev d0 metric 20 table 100 proto static"},
    {"K3", "2001:db8:80::/48 via 2001:db8:77::1 dev v0 metric 20 proto static"},
    {"K4", "2001:db8:80::/48 via 2001:db8:77::1 dev d0 metric 30 proto static"},
    {"K5", "blackhole 2001:db8:80::/48 dev lo metric 40 table 100 proto static"},
};
// Pairs in a vector keep the file's line order, which the byte comparisons rely on. F1 and F2 are
// one route with and without an interface, the second with spaces around its commas; F0 is no
// route and has to survive with its carriage return.
const std::vector<std::pair<std::string, std::string>> kFirst = {
    {"F0", "kept by hand\r"},
    {"F1", "10.80.0.0,255.255.0.0,192.168.77.1,20,v0"},
    {"F2", "10.80.0.0 , 255.255.0.0 , 192.168.77.1 , 20"},
};
// S3 names no interface, so it can match a DELETE for v0 as well as one for d0. S0 and S5 are not
// routes and must stay through each deletion.
const std::vector<std::pair<std::string, std::string>> kSecond = {
    {"S0", "# kept by hand"},
    {"S1", "10.80.0.0/16 via 192.168.77.1 dev d0 metric 20 table 100"},
    {"S2", "2001:db8:80::/48 via 2001:db8:77::1 dev v0 metric 20"},
    {"S3", "2001:db8:80::/48 via 2001:db8:77::1 metric 30"},
    {"S4", "2001:db8:80::/48 metric 40 table 100 type blackhole"},
    {"S5", "not a route"},
};

// Builds the file text without the named lines. Keys that belong to the kernel or the other file
// are ignored, so one set can describe a whole deletion: {"K4", "S3"} drops S3 from the second
// file and nothing from the first.
std::string FileWithout(const std::vector<std::pair<std::string, std::string>> &file, const std::set<std::string> &gone)
{
    std::string text;
    for (const auto &[name, line] : file) {
        if (!gone.contains(name))
            text += line + "\n";
    }
    return text;
}

// Starts each test with the same five kernel routes and both files filled, so a command has near
// matches it must leave alone.
class PrefixRoutes : public DualRoutes {
protected:
    void SetUp() override
    {
        DualRoutes::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone.
        // Without this check the routes would be added in an environment the base had already
        // given up on.
        if (IsSkipped())
            return;
        // The command is split at single spaces, so an entry of kKernel must not hold two in a
        // row: that would give an empty argument.
        for (const auto &[name, route] : kKernel)
            ASSERT_TRUE(Ip(QString::fromStdString(route + " proto static").split(' '))) << route;
        WriteStore(FileWithout(kFirst, {}));
        WriteSecondStore(FileWithout(kSecond, {}));
        // Confirms the starting point, so a route the kernel lists in another way stops the test
        // here and is not blamed on the command under test.
        ASSERT_EQ(Without(IpRoutes(), start), listedWithout({}));
    }
    // The counterpart of FileWithout for the kernel's listing. An empty set gives the full
    // starting state.
    static Routes listedWithout(const std::set<std::string> &gone)
    {
        Routes routes;
        for (const auto &[name, line] : kListed) {
            if (!gone.contains(name))
                routes.insert(line);
        }
        return routes;
    }
};

// One DELETE line, the names of what it removes, and the lines it prints.
struct Deleted {
    const char *name;
    std::string line;
    std::set<std::string> gone;  // the kernel routes and stored lines it removes
    // Has to be written in sorted order, since the test sorts the output before comparing. That is
    // why "d0 metric 30" stands before "v0 metric 20".
    std::vector<std::string> printed;
};

void PrintTo(const Deleted &c, std::ostream *out)
{
    *out << c.line;
}

const std::string kVia6 = "deleted 2001:db8:80::/48 via 2001:db8:77::1 dev ";

const Deleted kDeleted[] = {
    {"Ipv4MainOnly", "DELETE 10.80.0.0/16", {"K1", "F1", "F2"},
     {"deleted 10.80.0.0/16 via 192.168.77.1 dev v0 metric 20"}},
    {"Ipv4Table", "delete 10.80.0.0/16 table 100", {"K2", "S1"},
     {"deleted 10.80.0.0/16 via 192.168.77.1 dev d0 metric 20 table 100"}},
    {"Ipv6Main", "DELETE 2001:db8:80::/48", {"K3", "K4", "S2", "S3"},
     {kVia6 + "d0 metric 30", kVia6 + "v0 metric 20"}},
    {"Ipv6Metric", "DELETE 2001:db8:80::/48 METRIC 30", {"K4", "S3"}, {kVia6 + "d0 metric 30"}},
    {"Ipv6InterfaceByName", "DELETE 2001:db8:80::/48 IF v0", {"K3", "S2", "S3"}, {kVia6 + "v0 metric 20"}},
    {"Ipv6InterfaceByIndex", "DELETE 2001:db8:80::/48 2001:db8:77::1 IF {d0}", {"K4", "S3"},
     {kVia6 + "d0 metric 30"}},
    {"Ipv6TypeInTable", "DELETE 2001:db8:80::/48 :: TABLE 100 TYPE blackhole", {"K5", "S4"},
     {"deleted blackhole 2001:db8:80::/48 dev lo metric 40 table 100"}},
};

class PrefixDelete : public PrefixRoutes, public ::testing::WithParamInterface<Deleted> {};

// One set of names drives all three comparisons, so a route that left the kernel but stayed in a
// file, or the reverse, fails the test.
TEST_P(PrefixDelete, RemovesWhatMatchesEveryFieldFromTheTableAndBothFiles)
{
    const Deleted &c = GetParam();
    const ToolRun run = RunLine(c.line);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Sorting keeps the test independent of the order in which the tool removes the routes.
    EXPECT_EQ(Sorted(LinesOf(run.out)), c.printed);
    EXPECT_EQ(Without(IpRoutes(), start), listedWithout(c.gone));
    EXPECT_EQ(StoreText(), FileWithout(kFirst, c.gone));
    EXPECT_EQ(SecondStoreText(), FileWithout(kSecond, c.gone));
}

INSTANTIATE_TEST_SUITE_P(Lines, PrefixDelete, ::testing::ValuesIn(kDeleted),
                         [](const auto &info) { return std::string(info.param.name); });

// A command that must fail against the routes of PrefixRoutes, and the text it must fail with.
struct Refusal {
    const char *name;
    std::string line;
    std::string error;  // the whole stderr line
};

void PrintTo(const Refusal &c, std::ostream *out)
{
    *out << c.line;
}

// Each line is refused for what the starting routes hold or lack. K5 is a blackhole, so a DELETE
// with a gateway cannot match it. CHANGE with metric 50 finds K3 at 20 and K4 at 30 and lists both
// without picking one. AddExisting uses the destination and metric of K3 with another gateway,
// which the kernel does not accept as a second route.
const Refusal kRefusals[] = {
    {"DeleteNoGatewayOnABlackhole", "DELETE 2001:db8:80::/48 2001:db8:77::1 TABLE 100",
     "The route deletion failed: No such route."},
    {"DeleteNoSuchType", "DELETE 2001:db8:80::/48 TYPE unreachable", "The route deletion failed: No such route."},
    {"DeleteEmptyTable", "DELETE 10.80.0.0/16 TABLE 300", "The route deletion failed: No such route."},
    {"ChangeNoRoute", "CHANGE 10.81.0.0/16 192.168.77.1", "The route change failed: No such route."},
    {"ChangeNoRouteInTheTable", "CHANGE 2001:db8:80::/48 2001:db8:77::1 TABLE 300",
     "The route change failed: No such route."},
    {"ChangeSeveralNoneWithTheMetric", "CHANGE 2001:db8:80::/48 2001:db8:77::1 METRIC 50 IF v0",
     "The route change failed: Several routes to 2001:db8:80::/48, none of them with metric 50: "
     "2001:db8:80::/48 via 2001:db8:77::1 dev v0 metric 20; 2001:db8:80::/48 via 2001:db8:77::1 dev d0 metric 30."},
    {"AddExisting", "ADD -p 2001:db8:80::/48 2001:db8:77::4 METRIC 20 IF v0",
     "The route addition failed: File exists"},
    {"AddNoInterface", "ADD -p 2001:db8:81::/48 2001:db8:77::1 IF gone0",
     "The route addition failed: No interface gone0."},
};

class PrefixRefusal : public PrefixRoutes, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PrefixRefusal, IsOneLineAndChangesNothing)
{
    const Refusal &c = GetParam();
    const ToolRun run = RunLine(c.line);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // Compares the whole of stderr, so a second line or a missing newline fails as well.
    EXPECT_EQ(run.err, c.error + "\n");
    // A refused ADD -p must leave no trace in the files either, and a refused DELETE must not have
    // removed part of what it names.
    EXPECT_EQ(Without(IpRoutes(), start), listedWithout({}));
    EXPECT_EQ(StoreText(), FileWithout(kFirst, {}));
    EXPECT_EQ(SecondStoreText(), FileWithout(kSecond, {}));
}

INSTANTIATE_TEST_SUITE_P(Lines, PrefixRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

// Holds a store file's lock, as a writer that never lets go would.
class LockHolder {
public:
    // The lock is on a separate file named after the store with ".lock" added, created here if
    // needed. O_CLOEXEC matters because a flock belongs to the open file: a child program that
    // inherited the descriptor would keep the lock alive after release().
    explicit LockHolder(const std::string &store)
        : fd_(::open((store + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
    }
    ~LockHolder() { release(); }
    // Gives false if the file could not be opened. LOCK_EX waits without a limit while another
    // process holds the lock.
    bool take() { return fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0; }
    // Closing the descriptor drops the lock. Setting it to -1 makes a second call harmless, which
    // the destructor needs after a test has released the lock itself.
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// A command run while one store file's lock is held elsewhere.
struct Held {
    const char *name;
    std::string store;  // the file whose lock is held
    std::string line;
    // The test appends the lock file's path and the waiting time to this, so the rows differ just
    // in the action that failed.
    std::string failed; // the start of the refusal
};

void PrintTo(const Held &c, std::ostream *out)
{
    *out << c.name;
}

// The first two rows hold the second file's lock, which their commands need because the route is
// IPv6. In the third the route's line, S2, is in the second file but the first file's lock is
// held, and CHANGE must still be stopped.
const Held kHeld[] = {
    {"AddToTheSecondFile", SecondStorePath, "ADD -p 2001:db8:81::/48 2001:db8:77::1 IF v0",
     "The route addition failed: "},
    {"DeleteFromTheSecondFile", SecondStorePath, "DELETE 2001:db8:80::/48 METRIC 30", "The route deletion failed: "},
    // CHANGE takes both locks, the first one too when only the second file holds the route.
    {"ChangeTakesTheFirstLockToo", TRELLITH_ROUTE_STORE, "CHANGE 2001:db8:80::/48 2001:db8:77::4 METRIC 20 IF v0",
     "The route change failed: "},
};

class PrefixHeldLock : public PrefixRoutes, public ::testing::WithParamInterface<Held> {};

// Each case lasts about five seconds, the time the tool waits before it gives up.
TEST_P(PrefixHeldLock, IsRefusedAfterAWaitAndChangesNothing)
{
    const Held &c = GetParam();
    LockHolder lock(c.store);
    // Without the lock the command would succeed and the failures below would mislead, so the test
    // stops here.
    ASSERT_TRUE(lock.take());
    const ToolRun run = RunLine(c.line);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, c.failed + c.store + ".lock is held by another process; gave up after 5 seconds.\n");
    // The kernel's routes must be unchanged too, not just the files: a route added or removed
    // while its store could not be updated would leave the two disagreeing.
    EXPECT_EQ(Without(IpRoutes(), start), listedWithout({}));
    EXPECT_EQ(StoreText(), FileWithout(kFirst, {}));
    EXPECT_EQ(SecondStoreText(), FileWithout(kSecond, {}));
    // The same line then has to work and alter the second file, which shows that the held lock was
    // the one obstacle.
    lock.release();
    const ToolRun again = RunLine(c.line);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(SecondStoreText(), FileWithout(kSecond, {}));
}

INSTANTIATE_TEST_SUITE_P(Lines, PrefixHeldLock, ::testing::ValuesIn(kHeld),
                         [](const auto &info) { return std::string(info.param.name); });

// Without ONLINK the kernel refuses a gateway outside the link's networks;
// with it the route is made, changed and restored from the store with the
// flag, as ip lists it.
TEST_F(DualRoutes, OnLinkTakesAGatewayOutsideTheLinksNetworks)
{
    const ToolRun refused = RunLine("ADD -p 10.51.0.0/16 203.0.113.99 IF v0");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "The route addition failed: Nexthop has invalid gateway\n");
    EXPECT_EQ(IpRoutes(), start);
    EXPECT_EQ(SecondStoreText(), "");

    // Begins with a gateway inside the link's network, so the route is stored in the first file
    // and the CHANGE below has a line to move.
    ASSERT_EQ(RunLine("ADD -p 10.51.0.0/16 192.168.77.1 IF v0").exitCode, 0);
    EXPECT_EQ(StoreText(), "10.51.0.0,255.255.0.0,192.168.77.1,0,v0\n");
    const ToolRun changed = RunLine("CHANGE 10.51.0.0/16 203.0.113.99 IF v0 ONLINK");
    EXPECT_EQ(changed.exitCode, 0) << changed.err;
    // The CHANGE replaces the route: the set has one member, so the old gateway must be gone from
    // the kernel.
    EXPECT_EQ(Without(IpRoutes(), start), Routes{"10.51.0.0/16 via 203.0.113.99 dev v0 proto static onlink"});
    // The first file cannot say the flag: the stored route moves to the second.
    EXPECT_EQ(StoreText(), "");
    EXPECT_EQ(SecondStoreText(), "10.51.0.0/16 via 203.0.113.99 dev v0 metric 0 onlink\n");

    // Removes the route from the kernel behind the tool's back and leaves the store as it is, so
    // whatever APPLY brings back can come only from the second file.
    ASSERT_TRUE(Ip({"route", "del", "10.51.0.0/16"}));
    EXPECT_EQ(IpRoutes(), start);
    const ToolRun applied = RunTool({"APPLY"});
    EXPECT_EQ(applied.exitCode, 0) << applied.err;
    EXPECT_EQ(Without(IpRoutes(), start), Routes{"10.51.0.0/16 via 203.0.113.99 dev v0 proto static onlink"});
}

// New-form routes added and deleted again leave every byte of the first file
// as it was, whichever file they went to.
TEST_F(DualRoutes, TheFirstFileKeepsItsBytes)
{
    // Collects what a careless rewrite would alter: a carriage return, a comment, an empty line,
    // spaces around commas and a last line without a newline.
    const std::string first = "kept by hand\r\n# a note\n10.0.0.0,255.0.0.0,192.0.2.254,3\n\n"
                              "172.16.0.0 , 255.240.0.0 , 192.0.2.254 , 4\nno newline at the end";
    WriteStore(first);
    // The same bytes with one newline at the end, the single difference allowed once a line has
    // been appended.
    const std::string kept = "kept by hand\r\n# a note\n10.0.0.0,255.0.0.0,192.0.2.254,3\n\n"
                             "172.16.0.0 , 255.240.0.0 , 192.0.2.254 , 4\nno newline at the end\n";
    // Both routes belong in the second file, one for its family and one for its table.
    for (const char *line : {"ADD -p 2001:db8:5::/48 2001:db8:77::1 IF v0", "ADD -p 10.48.0.0/16 192.168.77.1 TABLE 100"})
        ASSERT_EQ(RunLine(line).exitCode, 0) << line;
    // Not even rewritten.
    EXPECT_EQ(StoreText(), first);
    // This one goes to the first file. The unfinished last line has to be ended before the append,
    // or the new route would run on from "no newline at the end".
    ASSERT_EQ(RunLine("ADD -p 10.49.0.0/16 192.168.77.1 METRIC 3 IF d0").exitCode, 0);
    EXPECT_EQ(StoreText(), kept + "10.49.0.0,255.255.0.0,192.168.77.1,3,d0\n");
    EXPECT_EQ(SecondStoreText(), "2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024\n"
                                 "10.48.0.0/16 via 192.168.77.1 metric 0 table 100\n");
    for (const char *line : {"DELETE 10.49.0.0/16", "DELETE 2001:db8:5::/48", "DELETE 10.48.0.0/16 TABLE 100"})
        ASSERT_EQ(RunLine(line).exitCode, 0) << line;
    // The result is `kept` and not `first`: deleting the route takes its line away but leaves the
    // newline that was added before it.
    EXPECT_EQ(StoreText(), kept);
    EXPECT_EQ(SecondStoreText(), "");
    EXPECT_EQ(IpRoutes(), start);
}

// The lines PRINT gives under a title, up to the next rule.
std::string Section(const std::string &printed, const std::string &title)
{
    // The newline in front and the colon behind make the title match a whole line, so "Active
    // Routes" does not find "Active Routes in Table 100:".
    const std::size_t start = printed.find("\n" + title + ":\n");
    if (start == std::string::npos)
        return "(no " + title + ")";
    // The 3 counts the newline before the title and the colon and newline after it. For "Active
    // Routes", 13 characters, the text starts 16 past the match.
    const std::size_t from = start + title.size() + 3;
    // Adding 1 keeps the newline that ends the section's last line. If no rule follows, find gives
    // npos, npos + 1 wraps to 0, and 0 - from becomes a huge count that substr cuts at the end of
    // the text.
    return printed.substr(from, printed.find("\n=", from) + 1 - from);
}

TEST_F(DualRoutes, PrintListsBothFamiliesTheStoredTablesAndBothFiles)
{
    // The last line has no -p, so its table 200 is known to the kernel but to neither file, and
    // PRINT is expected to leave it out.
    for (const char *line : {"ADD -p 10.48.0.0/16 192.168.77.1 METRIC 5 IF v0", "ADD -p 2001:db8:5::/48 2001:db8:77::1 IF v0",
                             "ADD -p 10.49.0.0/16 192.168.77.1 IF d0 TABLE 100",
                             "ADD -p 2001:db8:6::/48 :: TABLE 100 TYPE blackhole",
                             "ADD 10.50.0.0/16 192.168.77.1 IF d0 TABLE 200"})
        ASSERT_EQ(RunLine(line).exitCode, 0) << line;
    // Adds a line that cannot be read as a route, which PRINT must show as it stands without
    // failing.
    WriteSecondStore(SecondStoreText() + "not a route\n");
    const ToolRun run = RunTool({"PRINT"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Searches for one row, because this section may also list routes that were there before the
    // test. The column widths are part of the expected text.
    EXPECT_NE(Section(run.out, "Active Routes").find(
                  "          10.48.0.0      255.255.0.0     192.168.77.1              v0      5\n"),
              std::string::npos) << run.out;
    EXPECT_NE(Section(run.out, "Active IPv6 Routes").find("  2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024\n"),
              std::string::npos) << run.out;
    // An exact comparison works here since the two routes added above are all that table 100
    // holds, the IPv4 one first.
    EXPECT_EQ(Section(run.out, "Active Routes in Table 100"),
              "  10.49.0.0/16 via 192.168.77.1 dev d0\n  blackhole 2001:db8:6::/48 dev lo metric 1024\n");
    // Table 200 holds no stored route.
    EXPECT_EQ(run.out.find("10.50.0.0"), std::string::npos) << run.out;
    EXPECT_NE(Section(run.out, "Persistent Routes").find("      10.48.0.0      255.255.0.0     192.168.77.1      5"
                                                         "              v0\n"),
              std::string::npos) << run.out;
    // The title carries the file's path, and the lines come in file order. The blackhole is shown
    // as stored, without the "dev lo" that the kernel's listing has.
    EXPECT_EQ(Section(run.out, "Persistent Routes in " + SecondStorePath),
              "  2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024\n"
              "  10.49.0.0/16 via 192.168.77.1 dev d0 metric 0 table 100\n"
              "  2001:db8:6::/48 metric 1024 table 100 type blackhole\n"
              "  (kept as written) not a route\n");
}

} // namespace
