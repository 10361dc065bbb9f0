// APPLY --watch, the real tool, against a kernel table in a private namespace:
// stored routes come back whatever took them, and nothing else is touched.
#include "ToolRun.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iterator>
#include <fcntl.h>
#include <map>

namespace {

using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

bool Ip(const std::string &line)
{
    const ToolRun run = RunProgram(QStringLiteral("ip"), QString::fromStdString(line).split(' '));
    EXPECT_EQ(run.exitCode, 0) << "ip " << line << ": " << run.err;
    return run.exitCode == 0;
}

// Runs `ip -batch -` over these lines, without waiting for it.
void StartIpBatch(QProcess &process, const std::string &lines)
{
    process.start(QStringLiteral("ip"), {"-batch", "-"});
    process.write(lines.data(), static_cast<qint64>(lines.size()));
    process.closeWriteChannel();
}

// The routes `ip -4 route show ARGS` lists.
Lines Shown(const std::string &args)
{
    return LinesOf(RunProgram(QStringLiteral("ip"), QStringList{"-4", "route", "show"} +
                                                        QString::fromStdString(args).split(' ')).out);
}

// Whether the table has a route listed as `route`; a route added before the
// carrier came back is listed with " linkdown" after it.
bool Has(const std::string &route)
{
    const Lines shown = Shown(route.substr(0, route.find(' ')));
    return std::ranges::any_of(shown, [&](const std::string &line) {
        return line == route || line == route + " linkdown";
    });
}

template <typename Condition>
bool Within(std::chrono::milliseconds limit, Condition condition)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        QThread::msleep(10);
    }
    return true;
}

// Longer than a burst's quiet time and a pass: whatever the watcher would do, it has done.
void Settle()
{
    QThread::msleep(500);
}

QString IndexOf(const char *name)
{
    return QString::number(if_nametoindex(name));
}

// The real tool in watch mode, with its log in a file and its readiness told
// on a socket of the test's own, as systemd would get it.
class Watcher {
public:
    ~Watcher()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
        if (notify_ >= 0)
            ::close(notify_);
    }

    // Starts it and waits until it has made its first pass and said READY=1.
    bool start() { return startWithoutWaiting() && told() == "READY=1"; }

    bool startWithoutWaiting()
    {
        const std::string path = dir_.filePath(QStringLiteral("notify")).toStdString();
        notify_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(notify_, reinterpret_cast<const sockaddr *>(&address), sizeof address) < 0)
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), QString::fromStdString(path));
        process_.setProcessEnvironment(environment);
        process_.setStandardErrorFile(dir_.filePath(QStringLiteral("log")));
        process_.start(ToolPath(), {"APPLY", "--watch"});
        return process_.waitForStarted();
    }

    // User and system time it has used so far.
    long cpuMilliseconds() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        if (field.size() < 13)
            return 0;
        return (std::stol(field[11]) + std::stol(field[12])) * 1000 / ::sysconf(_SC_CLK_TCK);
    }

    // Stops it with `signal`; the exit status, or -1 when it did not exit by itself.
    int stop(int signal = SIGTERM)
    {
        ::kill(pid(), signal);
        if (!process_.waitForFinished(5000) || process_.exitStatus() != QProcess::NormalExit)
            return -1;
        return process_.exitCode();
    }

    pid_t pid() const { return static_cast<pid_t>(process_.processId()); }
    bool running() const { return process_.state() == QProcess::Running; }

    // What it told systemd last, waiting up to 5 s for it.
    std::string told()
    {
        pollfd wait{notify_, POLLIN, 0};
        if (::poll(&wait, 1, 5000) != 1)
            return {};
        char text[256];
        const ssize_t length = ::recv(notify_, text, sizeof text, 0);
        return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : std::string();
    }

    Lines log() const
    {
        std::ifstream file(dir_.filePath(QStringLiteral("log")).toStdString());
        std::ostringstream text;
        text << file.rdbuf();
        return LinesOf(text.str());
    }
    long count(const std::string &line) const { return std::ranges::count(log(), line); }
    long countStarting(const std::string &start) const
    {
        return std::ranges::count_if(log(), [&](const std::string &line) { return line.starts_with(start); });
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    int notify_ = -1;
};

const std::string RouteA = "10.40.0.0/16 via 192.168.77.1 dev v0 proto static metric 3";
const std::string AddedA = "added 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3";

// Links of their own beside the runner's veth0: v0 (192.168.77.2/24), peer v1.
class Watch : public NamespaceTest {
protected:
    void SetUp() override
    {
        NamespaceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(Ip("link add v0 type veth peer name v1"));
        ASSERT_TRUE(Ip("addr add 192.168.77.2/24 dev v0"));
        ASSERT_TRUE(Ip("link set v0 up"));
        ASSERT_TRUE(Ip("link set v1 up"));
    }
    void TearDown() override
    {
        if (watcher_.running()) {
            EXPECT_EQ(watcher_.stop(), 0);
        }
        for (const char *link : {"v0", "w0", "x9", "d0"})
            RunProgram(QStringLiteral("ip"), {"link", "del", link});
    }

    static ToolRun AddA()
    {
        return RunTool({"ADD", "-p", "10.40.0.0", "MASK", "255.255.0.0", "192.168.77.1", "METRIC", "3", "IF",
                        IndexOf("v0")});
    }

    Watcher watcher_;
};

struct Disruption {
    const char *name;
    Lines steps;             // ip commands; the stored route is gone after the first
    bool handRoutesSurvive;  // whether the steps leave routes added by hand
};

void PrintTo(const Disruption &disruption, std::ostream *out)
{
    *out << disruption.name;
}

class WatchRestores : public Watch, public ::testing::WithParamInterface<Disruption> {};

TEST_P(WatchRestores, TheStoredRouteWithinASecondAndNothingElse)
{
    const Disruption &disruption = GetParam();
    ASSERT_TRUE(watcher_.start());
    ASSERT_EQ(AddA().exitCode, 0);
    // Not stored: one elsewhere, one to the stored destination with another metric.
    const Lines byHand{"10.40.0.0/16 via 192.168.77.1 dev v0 proto static metric 9",
                       "10.60.0.0/16 via 192.168.77.1 dev v0 proto static metric 5"};
    ASSERT_TRUE(Ip("route add 10.40.0.0/16 via 192.168.77.1 dev v0 proto static metric 9"));
    ASSERT_TRUE(Ip("route add 10.60.0.0/16 via 192.168.77.1 dev v0 proto static metric 5"));
    Settle();

    for (const std::string &step : disruption.steps) {
        ASSERT_TRUE(Ip(step));
        if (&step != &disruption.steps.back()) {
            ASSERT_FALSE(Has(RouteA)) << "still there after " << step;
        }
    }
    EXPECT_TRUE(Within(1s, [] { return Has(RouteA); }));
    Settle();
    Lines expected{RouteA};
    if (disruption.handRoutesSurvive)
        expected.insert(expected.end(), byHand.begin(), byHand.end());
    Lines shown;
    for (std::string line : KernelRoutes()) {
        if (line.ends_with(" linkdown"))
            line.resize(line.size() - 9);
        if (line.find(" proto static") != std::string::npos)
            shown.push_back(line);
    }
    std::ranges::sort(shown);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(watcher_.count(AddedA), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, WatchRestores, ::testing::Values(
    Disruption{"link down and up", {"link set v0 down", "link set v0 up"}, false},
    Disruption{"address flushed, a new one given",
               {"addr flush dev v0", "addr add 192.168.77.3/24 dev v0"}, false},
    Disruption{"route deleted by hand", {"route del 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3"}, true}));

struct Takeover {
    const char *name;
    Lines steps;           // ip commands, the last of which takes the stored route's key
    std::string shown;     // the route holding the key afterwards, as ip lists it
    std::string said;      // the watcher's one line about it; empty: none
    std::string undo;      // an ip command that removes the holder
};

void PrintTo(const Takeover &takeover, std::ostream *out)
{
    *out << takeover.name;
}

class WatchLeaves : public Watch, public ::testing::WithParamInterface<Takeover> {};

// Another route with the stored route's key is left in place and said once,
// however many passes follow; when it goes, the stored route comes back.
TEST_P(WatchLeaves, ARouteThatTookTheStoredKey)
{
    const Takeover &takeover = GetParam();
    const auto listed = [](const std::string &route) { return std::ranges::count(Shown("10.40.0.0/16"), route) == 1; };
    ASSERT_EQ(AddA().exitCode, 0);
    ASSERT_TRUE(watcher_.start());
    for (const std::string &step : takeover.steps)
        ASSERT_TRUE(Ip(step));
    Settle();
    EXPECT_TRUE(listed(takeover.shown));
    EXPECT_FALSE(listed(RouteA));
    // More passes: the store rewritten, a route elsewhere removed.
    WriteStore(StoreText());
    ASSERT_TRUE(Ip("route add 10.60.0.0/16 via 192.168.77.1"));
    ASSERT_TRUE(Ip("route del 10.60.0.0/16"));
    Settle();
    EXPECT_TRUE(listed(takeover.shown));
    EXPECT_FALSE(listed(RouteA));
    EXPECT_EQ(watcher_.log(), takeover.said.empty() ? Lines{} : Lines{takeover.said});

    ASSERT_TRUE(Ip(takeover.undo));
    EXPECT_TRUE(Within(1s, [] { return Has(RouteA); }));
    Settle();
    EXPECT_FALSE(listed(takeover.shown));
    EXPECT_EQ(watcher_.count(AddedA), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, WatchLeaves, ::testing::Values(
    Takeover{"replaced through another gateway", {"route replace 10.40.0.0/16 via 192.168.77.5 metric 3"},
             "10.40.0.0/16 via 192.168.77.5 dev v0 metric 3",
             "10.40.0.0/16 is held by another route (via 192.168.77.5); leaving it",
             "route del 10.40.0.0/16 via 192.168.77.5 metric 3"},
    // A longer prefix and a lower metric: the kernel's pick for the address is not the holder.
    Takeover{"replaced beside routes the kernel prefers",
             {"route add 10.40.0.0/24 via 192.168.77.1", "route add 10.40.0.0/16 via 192.168.77.1 metric 1",
              "route replace 10.40.0.0/16 via 192.168.77.5 metric 3"},
             "10.40.0.0/16 via 192.168.77.5 dev v0 metric 3",
             "10.40.0.0/16 is held by another route (via 192.168.77.5); leaving it",
             "route del 10.40.0.0/16 via 192.168.77.5 metric 3"},
    Takeover{"changed to a blackhole", {"route change blackhole 10.40.0.0/16 metric 3"},
             "blackhole 10.40.0.0/16 metric 3", "10.40.0.0/16 is held by another route (blackhole); leaving it",
             "route del blackhole 10.40.0.0/16 metric 3"},
    // The same route by another program's protocol is the stored route all the same.
    Takeover{"replaced by the same route as boot's", {"route replace 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3"},
             "10.40.0.0/16 via 192.168.77.1 dev v0 metric 3", "",
             "route del 10.40.0.0/16 via 192.168.77.1 metric 3"}));

// The second file: an IPv6 route, and routes of both families in table 52.
// ip lists them as in `expected`, by `ip -F route show table T PREFIX`.
struct SecondFileRoute {
    std::string line;      // as stored
    std::string family;    // "-4" or "-6"
    std::string table;
    std::string prefix;
    std::string listed;    // as ip lists it
};

const std::vector<SecondFileRoute> SecondFile{
    {"2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024", "-6", "main", "2001:db8:5::/48",
     "2001:db8:5::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"},
    {"10.52.0.0/16 via 192.168.77.1 dev v0 metric 0 table 52", "-4", "52", "10.52.0.0/16",
     "10.52.0.0/16 via 192.168.77.1 dev v0 proto static"},
    {"2001:db8:52::/48 via 2001:db8:77::1 dev v0 metric 1024 table 52", "-6", "52", "2001:db8:52::/48",
     "2001:db8:52::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"},
};

std::string SecondFileText()
{
    std::string text;
    for (const SecondFileRoute &route : SecondFile)
        text += route.line + "\n";
    return text;
}

void WriteIpStore(const std::string &text)
{
    std::ofstream(TRELLITH_ROUTE_STORE ".ip", std::ios::binary) << text;
}

Lines ListedIn(const std::string &family, const std::string &table, const std::string &prefix)
{
    Lines lines = LinesOf(RunProgram(QStringLiteral("ip"), {QString::fromStdString(family), "route", "show", "table",
                                                           QString::fromStdString(table),
                                                           QString::fromStdString(prefix)}).out);
    for (std::string &line : lines) {
        if (const std::size_t at = line.find(" linkdown"); at != std::string::npos)
            line.erase(at, 9);
    }
    return lines;
}

bool Listed(const SecondFileRoute &route)
{
    return ListedIn(route.family, route.table, route.prefix) == Lines{route.listed};
}

bool AllListed()
{
    return std::ranges::all_of(SecondFile, Listed);
}

// v0 with an IPv6 address too, kept while the link is down as a managed link
// keeps it, so that a flap brings it back tentative: duplicate address
// detection runs again (left on, as everywhere).
class WatchSecondFile : public Watch {
protected:
    void SetUp() override
    {
        Watch::SetUp();
        if (IsSkipped())
            return;
        std::ofstream("/proc/sys/net/ipv6/conf/v0/keep_addr_on_down") << "1\n";
        ASSERT_TRUE(Ip("addr add 2001:db8:77::2/64 dev v0"));
    }

    static bool Tentative()
    {
        return !RunProgram(QStringLiteral("ip"), {"-6", "addr", "show", "dev", "v0", "tentative"}).out.empty();
    }

    // Every "added" line names a stored route.
    void ExpectOnlyStoredRoutesAdded() const
    {
        for (const std::string &line : watcher_.log()) {
            if (!line.starts_with("added "))
                continue;
            EXPECT_TRUE(line == AddedA ||
                        std::ranges::any_of(SecondFile, [&](const SecondFileRoute &r) { return line == "added " + r.line; }))
                << line;
        }
    }
};

class WatchRestoresSecondFile : public WatchSecondFile, public ::testing::WithParamInterface<Disruption> {};

TEST_P(WatchRestoresSecondFile, EveryFamilyAndTable)
{
    const Disruption &disruption = GetParam();
    WriteIpStore(SecondFileText());
    ASSERT_EQ(AddA().exitCode, 0);
    ASSERT_TRUE(watcher_.start());
    EXPECT_TRUE(AllListed());
    Settle();
    const long addedBefore = watcher_.countStarting("added ");
    for (const std::string &step : disruption.steps)
        ASSERT_TRUE(Ip(step));
    EXPECT_TRUE(Within(2s, [] { return AllListed() && Has(RouteA); }));
    for (const SecondFileRoute &route : SecondFile)
        EXPECT_TRUE(Listed(route)) << route.line << ": "
                                   << ::testing::PrintToString(ListedIn(route.family, route.table, route.prefix));
    Settle();
    EXPECT_TRUE(AllListed());
    ExpectOnlyStoredRoutesAdded();
    EXPECT_GT(watcher_.countStarting("added "), addedBefore) << "nothing was taken";
    EXPECT_EQ(watcher_.countStarting("10.52.0.0/16 table 52 is held"), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, WatchRestoresSecondFile, ::testing::Values(
    Disruption{"link down and up", {"link set v0 down", "link set v0 up"}, false},
    Disruption{"addresses flushed and given again",
               {"addr flush dev v0", "addr add 192.168.77.2/24 dev v0", "addr add 2001:db8:77::2/64 dev v0"}, false},
    Disruption{"routes deleted by hand",
               {"-6 route del 2001:db8:5::/48", "route del 10.52.0.0/16 table 52", "-6 route del 2001:db8:52::/48 table 52"},
               true}));

// After a flap the link's IPv6 address is tentative for a second or more; a
// stored IPv6 route through it does not wait for that to end.
TEST_F(WatchSecondFile, BringsIpv6RoutesBackWhileTheAddressIsTentative)
{
    WriteIpStore(SecondFileText());
    ASSERT_TRUE(watcher_.start());
    ASSERT_TRUE(Within(3s, [] { return !Tentative(); }));
    ASSERT_TRUE(Ip("link set v0 down"));
    ASSERT_FALSE(Listed(SecondFile[0]));
    ASSERT_TRUE(Ip("link set v0 up"));
    ASSERT_TRUE(Tentative());
    EXPECT_TRUE(Within(1s, [] { return AllListed(); }));
    EXPECT_TRUE(Tentative()) << "duplicate address detection ended before the routes were back";
    // Once at the start, once after the flap.
    EXPECT_EQ(watcher_.countStarting("added 2001:db8:5::/48 "), 2);
}

// A default route from a router advertisement holding the stored default
// route's key is left to it, said once; when it goes, the stored one is back.
TEST_F(WatchSecondFile, LeavesARouterAdvertisementsDefaultRoute)
{
    const std::string stored = "::/0 via 2001:db8:77::1 dev v0 metric 1024";
    const Lines advertised{"default via fe80::5 dev v0 proto ra metric 1024 pref medium"};
    WriteIpStore(stored + "\n");
    ASSERT_TRUE(Ip("-6 route add default via fe80::5 dev v0 proto ra"));
    ASSERT_TRUE(watcher_.start());
    EXPECT_EQ(ListedIn("-6", "main", "default"), advertised);
    // More passes: the file rewritten, a route elsewhere removed, the link flapped.
    WriteIpStore(stored + "\n");
    ASSERT_TRUE(Ip("-6 route add 2001:db8:60::/48 via 2001:db8:77::1 dev v0"));
    ASSERT_TRUE(Ip("-6 route del 2001:db8:60::/48"));
    Settle();
    EXPECT_EQ(ListedIn("-6", "main", "default"), advertised);
    EXPECT_EQ(watcher_.log(), Lines{"::/0 is held by another route (via fe80::5); leaving it"});

    ASSERT_TRUE(Ip("-6 route del default via fe80::5 dev v0"));
    EXPECT_TRUE(Within(1s, [] {
        return ListedIn("-6", "main", "default") ==
               Lines{"default via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"};
    }));
    EXPECT_EQ(watcher_.count("added " + stored), 1);
}

// The one-shot APPLY, as at boot, restores both files.
TEST_F(WatchSecondFile, ApplyRestoresBothFiles)
{
    WriteStore("10.40.0.0,255.255.0.0,192.168.77.1,3\n");
    WriteIpStore("# kept as a note\n" + SecondFileText());
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Has(RouteA));
    for (const SecondFileRoute &route : SecondFile)
        EXPECT_TRUE(Listed(route)) << route.line;
    // Once more: all present, nothing to say.
    const ToolRun again = RunTool({"APPLY"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(ListedIn("-6", "52", "2001:db8:52::/48").size(), 1u);
}

// A second-file route the kernel refuses is named, and the others are restored all the same.
TEST_F(WatchSecondFile, ApplyGoesOnPastASecondFileRouteTheKernelRefuses)
{
    WriteIpStore("2001:db8:99::/48 via 2001:db8:dead::1 dev v0 metric 1024\n"
                 "2001:db8:98::/48 via 2001:db8:77::1 dev v0 metric 1024\n");
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("The stored route 2001:db8:99::/48 via 2001:db8:dead::1 dev v0 metric 1024 could not be "
                           "restored: "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(ListedIn("-6", "main", "2001:db8:98::/48").size(), 1u);
    EXPECT_TRUE(ListedIn("-6", "main", "2001:db8:99::/48").empty());
}

// One stored route of the second file beside what the kernel has at its
// place: the watcher's one line about it, if any, and the table after it.
struct StoredBeside {
    const char *name;
    std::string stored;    // the line
    std::string inKernel;  // an ip command run before the watcher starts; empty: none
    std::string said;      // empty: nothing
    std::string family;    // how ListedIn finds the route's place afterwards
    std::string table;
    std::string prefix;
    Lines listed;
};

const std::vector<StoredBeside> BesideCases{
    {"the same route", "2001:db8:a1::/48 via 2001:db8:77::1 dev v0 metric 1024",
     "-6 route add 2001:db8:a1::/48 via 2001:db8:77::1 dev v0 proto static", "", "-6", "main", "2001:db8:a1::/48",
     {"2001:db8:a1::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"}},
    {"the same route by another program", "2001:db8:a2::/48 via 2001:db8:77::1 dev v0 metric 1024",
     "-6 route add 2001:db8:a2::/48 via 2001:db8:77::1 dev v0 proto dhcp", "", "-6", "main", "2001:db8:a2::/48",
     {"2001:db8:a2::/48 via 2001:db8:77::1 dev v0 proto dhcp metric 1024 pref medium"}},
    {"another gateway", "2001:db8:a3::/48 via 2001:db8:77::1 dev v0 metric 1024",
     "-6 route add 2001:db8:a3::/48 via 2001:db8:77::5 dev v0",
     "2001:db8:a3::/48 is held by another route (via 2001:db8:77::5); leaving it", "-6", "main", "2001:db8:a3::/48",
     {"2001:db8:a3::/48 via 2001:db8:77::5 dev v0 metric 1024 pref medium"}},
    {"another interface", "2001:db8:a4::/48 via fe80::1 dev v0 metric 1024",
     "-6 route add 2001:db8:a4::/48 via fe80::1 dev w0",
     "2001:db8:a4::/48 is held by another route (via fe80::1); leaving it", "-6", "main", "2001:db8:a4::/48",
     {"2001:db8:a4::/48 via fe80::1 dev w0 metric 1024 pref medium"}},
    {"any interface for a line without one", "2001:db8:a5::/48 via 2001:db8:88::1 metric 1024",
     "-6 route add 2001:db8:a5::/48 via 2001:db8:88::1 dev w0 proto static", "", "-6", "main", "2001:db8:a5::/48",
     {"2001:db8:a5::/48 via 2001:db8:88::1 dev w0 proto static metric 1024 pref medium"}},
    {"another metric", "2001:db8:a6::/48 via 2001:db8:77::1 dev v0 metric 1024",
     "-6 route add 2001:db8:a6::/48 via 2001:db8:77::1 dev v0 metric 2048",
     "added 2001:db8:a6::/48 via 2001:db8:77::1 dev v0 metric 1024", "-6", "main", "2001:db8:a6::/48",
     {"2001:db8:a6::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium",
      "2001:db8:a6::/48 via 2001:db8:77::1 dev v0 metric 2048 pref medium"}},
    {"metric 0, the kernel's 1024", "2001:db8:a7::/48 via 2001:db8:77::1 dev v0 metric 0",
     "-6 route add 2001:db8:a7::/48 via 2001:db8:77::1 dev v0 proto static", "", "-6", "main", "2001:db8:a7::/48",
     {"2001:db8:a7::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"}},
    {"another table", "2001:db8:a8::/48 via 2001:db8:77::1 dev v0 metric 1024 table 52",
     "-6 route add 2001:db8:a8::/48 via 2001:db8:77::1 dev v0",
     "added 2001:db8:a8::/48 via 2001:db8:77::1 dev v0 metric 1024 table 52", "-6", "52", "2001:db8:a8::/48",
     {"2001:db8:a8::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"}},
    {"a blackhole in a unicast route's place", "2001:db8:a9::/48 via 2001:db8:77::1 dev v0 metric 1024",
     "-6 route add blackhole 2001:db8:a9::/48", "2001:db8:a9::/48 is held by another route (blackhole); leaving it",
     "-6", "main", "2001:db8:a9::/48", {"blackhole 2001:db8:a9::/48 dev lo metric 1024 pref medium"}},
    {"the same blackhole", "2001:db8:aa::/48 metric 1024 type blackhole",
     "-6 route add blackhole 2001:db8:aa::/48 proto static", "", "-6", "main", "2001:db8:aa::/48",
     {"blackhole 2001:db8:aa::/48 dev lo proto static metric 1024 pref medium"}},
    {"a blackhole in an unreachable route's place", "2001:db8:ab::/48 metric 1024 type unreachable",
     "-6 route add blackhole 2001:db8:ab::/48", "2001:db8:ab::/48 is held by another route (blackhole); leaving it",
     "-6", "main", "2001:db8:ab::/48", {"blackhole 2001:db8:ab::/48 dev lo metric 1024 pref medium"}},
    {"nothing there", "2001:db8:ac::/48 via 2001:db8:77::1 dev v0 metric 1024", "",
     "added 2001:db8:ac::/48 via 2001:db8:77::1 dev v0 metric 1024", "-6", "main", "2001:db8:ac::/48",
     {"2001:db8:ac::/48 via 2001:db8:77::1 dev v0 proto static metric 1024 pref medium"}},
    {"another gateway in table 52", "2001:db8:ad::/48 via 2001:db8:77::1 dev v0 metric 1024 table 52",
     "-6 route add 2001:db8:ad::/48 via 2001:db8:77::5 dev v0 table 52",
     "2001:db8:ad::/48 table 52 is held by another route (via 2001:db8:77::5); leaving it", "-6", "52",
     "2001:db8:ad::/48", {"2001:db8:ad::/48 via 2001:db8:77::5 dev v0 metric 1024 pref medium"}},
    {"an interface that is not there", "2001:db8:ae::/48 via 2001:db8:77::1 dev x9 metric 1024", "",
     "cannot add 2001:db8:ae::/48 via 2001:db8:77::1 dev x9 metric 1024: No interface x9.", "-6", "main",
     "2001:db8:ae::/48", {}},
    {"IPv4: the same route in table 52", "10.52.0.0/16 via 192.168.77.1 dev v0 metric 0 table 52",
     "route add 10.52.0.0/16 via 192.168.77.1 dev v0 table 52 proto static", "", "-4", "52", "10.52.0.0/16",
     {"10.52.0.0/16 via 192.168.77.1 dev v0 proto static"}},
    {"IPv4: another gateway in table 52", "10.53.0.0/16 via 192.168.77.1 dev v0 metric 0 table 52",
     "route add 10.53.0.0/16 via 192.168.77.5 dev v0 table 52",
     "10.53.0.0/16 table 52 is held by another route (via 192.168.77.5); leaving it", "-4", "52", "10.53.0.0/16",
     {"10.53.0.0/16 via 192.168.77.5 dev v0"}},
};

// The cases' blackholes are on lo, which outlives the test's links.
class WatchComparesSecondFile : public WatchSecondFile, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        WatchSecondFile::TearDown();
        RunProgram(QStringLiteral("ip"), {"-6", "route", "flush", "root", "2001:db8:a0::/44"});
    }
};

// A second file large enough to be compared with listings of its tables
// says of each route what a small one, asked about route by route, says:
// the same route, whoever added it, is in place; another gateway, interface
// or type holds its place, which is left to it; another metric or table
// leaves its place free.
TEST_P(WatchComparesSecondFile, EachRouteWithWhatTheKernelHasInItsPlace)
{
    const int others = GetParam();  // stored routes in the table besides the cases
    ASSERT_TRUE(Ip("link add w0 type veth peer name w1"));
    ASSERT_TRUE(Ip("link set w0 up"));
    ASSERT_TRUE(Ip("link set w1 up"));
    ASSERT_TRUE(Ip("addr add 2001:db8:88::2/64 dev w0 nodad"));
    ASSERT_TRUE(Within(3s, [] { return !Tentative(); }));
    std::string text;
    Lines said;
    for (const StoredBeside &route : BesideCases) {
        if (!route.inKernel.empty())
            ASSERT_TRUE(Ip(route.inKernel)) << route.name;
        text += route.stored + "\n";
        if (!route.said.empty())
            said.push_back(route.said);
    }
    std::string batch;
    char line[128];
    for (int n = 0; n < others; ++n) {
        std::snprintf(line, sizeof line, "2001:db8:ff:%x::/64 via 2001:db8:77::1 dev v0 metric 1024", n);
        text += std::string(line) + "\n";
        batch += "route add " + std::string(line) + " proto static\n";
    }
    QProcess adding;
    StartIpBatch(adding, batch);
    ASSERT_TRUE(adding.waitForFinished());
    WriteIpStore(text);
    ASSERT_TRUE(watcher_.start());
    Settle();
    for (const StoredBeside &route : BesideCases)
        EXPECT_EQ(ListedIn(route.family, route.table, route.prefix), route.listed) << route.name;
    Lines log = watcher_.log();
    std::ranges::sort(log);
    std::ranges::sort(said);
    EXPECT_EQ(log, said);
    EXPECT_EQ(LinesOf(RunProgram(QStringLiteral("ip"), {"-6", "route", "show", "root", "2001:db8:ff::/48"}).out).size(),
              static_cast<std::size_t>(others));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WatchComparesSecondFile, ::testing::Values(0, 1100));

// Host routes 100.64.0.0 and on through 192.168.77.1, as stored lines and as ip commands.
std::string HostRoutes(int count, const char *format)
{
    std::string lines;
    char line[128];
    for (int n = 0; n < count; ++n) {
        std::snprintf(line, sizeof line, format, 64 + n / 65536, n / 256 % 256, n % 256);
        lines += line;
    }
    return lines;
}

long StaticRoutes()
{
    return static_cast<long>(Shown("proto static").size());
}

// A store large enough that a pass lists the table first: what is there is
// left, a key another route took is said once, and the rest is added.
TEST_F(Watch, ALargeStoreIsAppliedAsASmallOne)
{
    const int stored = 3000, present = 1000;
    WriteStore(HostRoutes(stored, "100.%d.%d.%d,255.255.255.255,192.168.77.1,0\n"));
    QProcess adding;
    StartIpBatch(adding, HostRoutes(present, "route add 100.%d.%d.%d/32 via 192.168.77.1 proto static\n"));
    ASSERT_TRUE(adding.waitForFinished());
    ASSERT_TRUE(Ip("route replace 100.64.3.231/32 via 192.168.77.5"));  // the 1000th line's key
    ASSERT_TRUE(watcher_.start());
    EXPECT_EQ(StaticRoutes(), stored - 1);
    EXPECT_EQ(Shown("100.64.3.231/32"), Lines{"100.64.3.231 via 192.168.77.5 dev v0"});
    EXPECT_EQ(watcher_.countStarting("added 100."), stored - present);
    EXPECT_EQ(watcher_.count("100.64.3.231 is held by another route (via 192.168.77.5); leaving it"), 1);
    EXPECT_EQ(watcher_.log().size(), static_cast<std::size_t>(stored - present + 1));
}

// A stop signal in a long first pass ends it between two requests; the routes
// added by then stay, and the next watcher adds the rest.
TEST_F(Watch, StoppedInItsFirstPassTheNextOneFinishesIt)
{
    const int stored = 100000;
    WriteStore(HostRoutes(stored, "100.%d.%d.%d,255.255.255.255,192.168.77.1,0\n"));
    {
        Watcher first;
        ASSERT_TRUE(first.startWithoutWaiting());
        // Once it has worked a little: still reading the store or adding routes.
        ASSERT_TRUE(Within(30s, [&] { return first.cpuMilliseconds() >= 50; }));
        EXPECT_EQ(first.stop(), 0);
        EXPECT_EQ(first.told(), "STOPPING=1");
        EXPECT_LT(StaticRoutes(), stored);
    }
    // READY=1 may come before a long pass ends.
    ASSERT_TRUE(watcher_.start());
    EXPECT_TRUE(Within(30s, [&] { return StaticRoutes() == stored; })) << StaticRoutes();
}

TEST_F(Watch, FollowsTheStoreAsItChanges)
{
    ASSERT_TRUE(watcher_.start());

    // Stored by the tool while the watcher runs: the tool adds it, the watcher
    // finds it there, and keeps it from then on.
    const ToolRun added = AddA();
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(added.err, "");
    Settle();
    EXPECT_EQ(watcher_.log(), Lines{});
    ASSERT_TRUE(Ip("link set v0 down"));
    ASSERT_TRUE(Ip("link set v0 up"));
    EXPECT_TRUE(Within(1s, [] { return Has(RouteA); }));

    // Replaced by a rename, as an editor or the tool does it.
    const std::string store = TRELLITH_ROUTE_STORE;
    std::ofstream(store + ".new") << StoreText() << "10.41.0.0,255.255.0.0,192.168.77.1,0\n";
    std::filesystem::rename(store + ".new", store);
    EXPECT_TRUE(Within(1s, [] { return Has("10.41.0.0/16 via 192.168.77.1 dev v0 proto static"); }));

    // Written in place.
    WriteStore(StoreText() + "10.42.0.0,255.255.0.0,192.168.77.1,4\n");
    EXPECT_TRUE(Within(1s, [] { return Has("10.42.0.0/16 via 192.168.77.1 dev v0 proto static metric 4"); }));
    EXPECT_EQ(watcher_.log(), (Lines{AddedA, "added 10.41.0.0/16 via 192.168.77.1",
                                     "added 10.42.0.0/16 via 192.168.77.1 metric 4"}));
}

TEST_F(Watch, WaitsQuietlyForAGatewayToBecomeReachable)
{
    WriteStore("10.50.0.0,255.255.0.0,192.168.88.1,0\n10.41.0.0,255.255.0.0,192.168.77.1,0\n");
    const std::string reachable = "10.41.0.0/16 via 192.168.77.1 dev v0 proto static";
    ASSERT_TRUE(watcher_.start());
    EXPECT_TRUE(Has(reachable));
    // Every one of these makes a pass, seen by the reachable route coming back.
    for (const char *step : {"route del 10.41.0.0/16", "link set v0 down", "route del 10.41.0.0/16"}) {
        ASSERT_TRUE(Ip(step));
        if (std::string(step) == "link set v0 down") {
            ASSERT_TRUE(Ip("link set v0 up"));
        }
        EXPECT_TRUE(Within(1s, [&] { return Has(reachable); })) << step;
    }
    EXPECT_TRUE(watcher_.running());
    EXPECT_EQ(watcher_.countStarting("cannot add 10.50.0.0/16 via 192.168.88.1: "), 1) << Lines(watcher_.log()).size();

    ASSERT_TRUE(Ip("addr add 192.168.88.2/24 dev v0"));
    EXPECT_TRUE(Within(1s, [] { return Has("10.50.0.0/16 via 192.168.88.1 dev v0 proto static"); }));
    EXPECT_EQ(watcher_.count("added 10.50.0.0/16 via 192.168.88.1"), 1);
}

// The log holds one short line of text per thing said: bytes past ASCII as
// escapes, and no more than the start of a line of a megabyte.
TEST_F(Watch, LogsShortPrintableLines)
{
    const std::string huge(1 << 20, 'x');
    WriteStore("10.45.0.0,255.255.0.0,192.168.77.1,1,\xc3\xa9\x9b\n10.46.0.0,255.255.0.0,192.168.77.1,\xff\x31\n" + huge +
               "\n");
    ASSERT_TRUE(watcher_.start());
    Settle();
    const std::string store = TRELLITH_ROUTE_STORE;
    EXPECT_EQ(watcher_.log(),
              (Lines{"The stored line 2 of " + store +
                         " could not be read: 10.46.0.0,255.255.0.0,192.168.77.1,\\xff1 (Bad metric: \"\\xff1\" (0 to "
                         "9999).)",
                     "The stored line 3 of " + store + " could not be read: " + huge.substr(0, 200) +
                         "... (1048576 bytes) (It has 1 field; a stored route has four or five: "
                         "DEST,MASK,GATEWAY,METRIC[,IFNAME].)",
                     "cannot add 10.45.0.0/16 via 192.168.77.1 dev \\xc3\\xa9\\x9b metric 1: No interface "
                     "\\xc3\\xa9\\x9b."}));
}

// A line naming an interface goes there only; one without goes wherever its gateway is on-link.
TEST_F(Watch, PutsARouteOnItsStoredInterfaceOnly)
{
    ASSERT_TRUE(Ip("link add w0 type veth peer name w1"));
    ASSERT_TRUE(Ip("link set w0 up"));
    ASSERT_TRUE(Ip("link set w1 up"));
    WriteStore("10.42.0.0,255.255.0.0,192.168.77.1,0,w0\n10.43.0.0,255.255.0.0,192.168.77.1,0\n"
               "10.44.0.0,255.255.0.0,0.0.0.0,0,x9\n");
    ASSERT_TRUE(watcher_.start());
    EXPECT_TRUE(Has("10.43.0.0/16 via 192.168.77.1 dev v0 proto static"));
    EXPECT_EQ(Shown("10.42.0.0/16"), Lines{});
    EXPECT_EQ(watcher_.countStarting("cannot add 10.42.0.0/16 via 192.168.77.1 dev w0: "), 1);
    EXPECT_EQ(watcher_.count("cannot add 10.44.0.0/16 dev x9: No interface x9."), 1);

    ASSERT_TRUE(Ip("addr add 192.168.77.9/24 dev w0"));
    EXPECT_TRUE(Within(1s, [] { return Has("10.42.0.0/16 via 192.168.77.1 dev w0 proto static"); }));
    ASSERT_TRUE(Ip("link add x9 type veth peer name x9p"));
    ASSERT_TRUE(Ip("link set x9p up"));
    ASSERT_TRUE(Ip("link set x9 up"));
    EXPECT_TRUE(Within(1s, [] { return Has("10.44.0.0/16 dev x9 proto static scope link"); }));
    EXPECT_EQ(Shown("10.42.0.0/16"), Lines{"10.42.0.0/16 via 192.168.77.1 dev w0 proto static"});
}

TEST_F(Watch, ADeletedRouteStaysDeleted)
{
    ASSERT_EQ(AddA().exitCode, 0);
    ASSERT_TRUE(watcher_.start());
    const ToolRun deleted = RunTool({"DELETE", "10.40.0.0"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err;
    Settle();
    EXPECT_EQ(Shown("10.40.0.0/16"), Lines{});
    EXPECT_EQ(StoreText(), "");
    EXPECT_EQ(watcher_.log(), Lines{});
}

// DELETE changes nothing before it holds the store's lock, and keeps it until
// the store says what the table does; the watcher reads the store under that
// lock: a pass can never put back what DELETE removed.
TEST_F(Watch, DeleteChangesNothingBeforeItHoldsTheStore)
{
    ASSERT_EQ(AddA().exitCode, 0);
    ASSERT_TRUE(watcher_.start());
    const int lock = ::open(TRELLITH_ROUTE_STORE ".lock", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    QProcess deletion;
    deletion.start(ToolPath(), {"DELETE", "10.40.0.0"});
    ASSERT_TRUE(deletion.waitForStarted());
    QThread::msleep(300);
    EXPECT_TRUE(Has(RouteA)) << "the table changed while the store could not";
    EXPECT_EQ(deletion.state(), QProcess::Running);
    ::close(lock);
    ASSERT_TRUE(deletion.waitForFinished());
    EXPECT_EQ(deletion.exitCode(), 0) << deletion.readAllStandardError().toStdString();
    Settle();
    EXPECT_EQ(Shown("10.40.0.0/16"), Lines{});
    EXPECT_EQ(StoreText(), "");
}

// Each file of the store's directory: bytes, inode and times.
std::map<std::string, std::string> DirectoryState()
{
    std::map<std::string, std::string> state;
    for (const auto &entry : std::filesystem::directory_iterator("/etc/trellith")) {
        struct stat status {};
        ::lstat(entry.path().c_str(), &status);
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        state[entry.path().filename().string()] =
            bytes.str() + "|" + std::to_string(status.st_ino) + "|" + std::to_string(status.st_mtim.tv_sec) + "." +
            std::to_string(status.st_mtim.tv_nsec) + "|" + std::to_string(status.st_ctim.tv_nsec);
    }
    return state;
}

TEST_F(Watch, StoppedOrKilledInABurstItHasNeverWrittenTheStore)
{
    ASSERT_EQ(AddA().exitCode, 0);
    const auto before = DirectoryState();
    ASSERT_EQ(before.size(), 2u);
    std::string flaps;
    for (int n = 0; n < 200; ++n)
        flaps += "link set v0 down\nlink set v0 up\n";
    for (const int signal : {SIGTERM, SIGINT, SIGKILL, SIGTERM, SIGINT, SIGKILL}) {
        Watcher watcher;
        ASSERT_TRUE(watcher.start());
        QProcess flapping;
        StartIpBatch(flapping, flaps);
        QThread::msleep(QRandomGenerator::global()->bounded(300));
        const int status = watcher.stop(signal);
        if (signal == SIGKILL) {
            EXPECT_EQ(status, -1);
        } else {
            EXPECT_EQ(status, 0) << "signal " << signal;
            EXPECT_EQ(watcher.told(), "STOPPING=1");
        }
        ASSERT_TRUE(flapping.waitForFinished());
        EXPECT_EQ(DirectoryState(), before) << "signal " << signal;
    }
}

// A watcher cannot ask for a password at every event: without the right to
// change routes it says so and ends, and never reaches for pkexec.
TEST_F(Watch, RefusesToStartWithoutTheRightToChangeRoutes)
{
    ASSERT_EQ(AddA().exitCode, 0);
    const ToolRun run = RunProgram(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                              "--inh-caps=-all", ToolPath(), "APPLY", "--watch"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "The stored routes could not be watched: APPLY --watch is for root or the trellith-routes "
                       "service; it never asks for a password (needs CAP_NET_ADMIN).\n");
}

// With its socket's buffer full the kernel drops notifications and says so
// (ENOBUFS); the watcher cannot know what it missed and applies again.
TEST_F(Watch, LostNotificationsMakeAPass)
{
    ASSERT_EQ(AddA().exitCode, 0);
    ASSERT_TRUE(Ip("link add d0 type veth peer name d0p"));
    ASSERT_TRUE(Ip("link set d0 up"));
    ASSERT_TRUE(watcher_.start());
    Settle();
    ::kill(watcher_.pid(), SIGSTOP);
    // Route additions only fill the buffer; the removal after them is lost.
    std::string flood;
    for (int n = 0; n < 20000; ++n)
        flood += "route add 172.16." + std::to_string(n / 250) + "." + std::to_string(n % 250) + "/32 dev d0\n";
    QProcess adding;
    StartIpBatch(adding, flood);
    ASSERT_TRUE(adding.waitForFinished());
    ASSERT_EQ(adding.exitCode(), 0);
    ASSERT_TRUE(Ip("route del 10.40.0.0/16"));
    ::kill(watcher_.pid(), SIGCONT);
    EXPECT_TRUE(Within(1s, [] { return Has(RouteA); }));
    EXPECT_EQ(watcher_.count("Route notifications were lost; applying the store again."), 1);
}

} // namespace
