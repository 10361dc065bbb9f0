// The route tool against a real kernel table in a private namespace.
#include "ToolRun.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>

#include <signal.h>

#include <set>

namespace {

using Lines = std::vector<std::string>;

struct Accepted {
    std::string line;
    Lines added;        // routes the table gains
    std::string store;  // the store afterwards
};

void PrintTo(const Accepted &c, std::ostream *out)
{
    *out << c.line;
}

class ToolAccepts : public NamespaceTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(ToolAccepts, ChangesTheTableAndStoreSilently)
{
    const Accepted &c = GetParam();
    const ToolRun run = RunTool(Args(c.line));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The whole table is compared, not just the new routes, so an unwanted extra or a lost start
    // route fails too. Both sides are sorted because the order of the listing does not matter
    // here.
    Lines expected = StartTable;
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(Sorted(KernelRoutes()), Sorted(expected));
    EXPECT_EQ(StoreText(), c.store);
}

INSTANTIATE_TEST_SUITE_P(Lines, ToolAccepts, ::testing::Values(
    Accepted{"ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF {IF}",
             {"10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"}, ""},
    Accepted{"ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1 IF {IF}",
             {"10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"},
             "10.0.0.0,255.0.0.0,192.0.2.254,1,veth0\n"},
    Accepted{"add -P 010.001.0.0 mask 255.255.0.0 192.0.2.254",
             {"10.1.0.0/16 via 192.0.2.254 dev veth0 proto static"}, "10.1.0.0,255.255.0.0,192.0.2.254,0\n"},
    Accepted{"ADD 198.51.100.0 MASK 255.255.255.0 0.0.0.0 METRIC 7 IF {IF}",
             {"198.51.100.0/24 dev veth0 proto static scope link metric 7"}, ""},
    Accepted{"ADD 203.0.113.9 MASK 255.255.255.255 192.0.2.254",
             {"203.0.113.9 via 192.0.2.254 dev veth0 proto static"}, ""}));

struct Refused {
    std::string before;  // a command run first, "" for none
    std::string line;
    std::string error;   // the refusal line holds this
};

void PrintTo(const Refused &c, std::ostream *out)
{
    *out << c.line;
}

class ToolRefuses : public NamespaceTest, public ::testing::WithParamInterface<Refused> {};

// A refusal is one line on stderr and a non-zero exit, and changes neither
// the table nor the store.
TEST_P(ToolRefuses, WithOneLineAndNoChange)
{
    const Refused &c = GetParam();
    // One line that is no route and one route that is not active: a refused command has to leave
    // both as they were, byte for byte.
    WriteStore("kept by hand\n172.16.0.0,255.240.0.0,192.0.2.254,3\n");
    if (!c.before.empty()) {
        ASSERT_EQ(RunTool(Args(c.before)).exitCode, 0);
    }
    const Lines table = KernelRoutes();
    const std::string store = StoreText();
    const ToolRun run = RunTool(Args(c.line));
    EXPECT_NE(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(KernelRoutes(), table);
    EXPECT_EQ(StoreText(), store);
}

INSTANTIATE_TEST_SUITE_P(Lines, ToolRefuses, ::testing::Values(
    Refused{"ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.253", "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254",
            "The route addition failed: File exists"},
    Refused{"ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254",
            "The route addition failed: File exists"},
    Refused{"", "ADD -p 10.0.0.0 MASK 255.0.0.0 198.51.100.1",
            "The route addition failed: Nexthop has invalid gateway"},
    Refused{"", "ADD -p 10.0.0.0 MASK 255.0.0.0 0.0.0.0 IF 999", "The route addition failed: No such device"},
    Refused{"", "ADD -p 10.0.0.0 MASK 255.0.0.0 0.0.0.0", "The route addition failed: No such device"},
    Refused{"", "ADD -p 10.0.0.1 MASK 255.0.0.0 192.0.2.254",
            "The route addition failed: The specified mask parameter is invalid. (Destination & Mask) != Destination."},
    Refused{"", "ADD -p 10.0.0.256 MASK 255.255.255.255 192.0.2.254", "Bad destination address"},
    Refused{"", "ADD -p 10.0.0.0 MASK 255.0.255.0 192.0.2.254", "not contiguous"},
    Refused{"", "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 10000", "Bad metric"},
    Refused{"", "DELETE 10.9.0.0", "The route deletion failed: No such route."},
    Refused{"ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "DELETE 10.0.0.0 MASK 255.255.0.0",
            "The route deletion failed: No such route."},
    Refused{"ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "DELETE 10.0.0.0 192.0.2.253",
            "The route deletion failed: No such route."}));

class RouteTool : public NamespaceTest {};

TEST_F(RouteTool, DeleteRemovesEveryRouteToTheDestinationAndItsStoredLines)
{
    for (const char *line : {"ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "ADD 10.0.0.0 MASK 255.255.0.0 192.0.2.254",
                             "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 5",
                             "ADD -p 11.0.0.0 MASK 255.0.0.0 192.0.2.254"})
        ASSERT_EQ(RunTool(Args(line)).exitCode, 0) << line;
    WriteStore("odd line\n" + StoreText() + "10.0.0.0,255.255.0.0,192.0.2.254,2\n");
    const ToolRun run = RunTool({"DELETE", "10.0.0.0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    Lines expected = StartTable;
    expected.push_back("11.0.0.0/8 via 192.0.2.254 dev veth0 proto static");
    EXPECT_EQ(Sorted(KernelRoutes()), Sorted(expected));
    EXPECT_EQ(StoreText(), "odd line\n11.0.0.0,255.0.0.0,192.0.2.254,0\n");
}

TEST_F(RouteTool, DeleteIsNarrowedByMaskAndGateway)
{
    ASSERT_EQ(RunTool({"ADD", "-p", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.254"}).exitCode, 0);
    ASSERT_EQ(RunTool({"ADD", "-p", "10.0.0.0", "MASK", "255.255.0.0", "192.0.2.254"}).exitCode, 0);
    // Metric 9 keeps this /16 apart from the one through the gateway, which has metric 0; with
    // equal metrics the add would be refused as existing.
    ASSERT_EQ(RunTool({"ADD", "10.0.0.0", "MASK", "255.255.0.0", "0.0.0.0", "METRIC", "9", "IF", Veth0Index()})
                  .exitCode, 0);

    EXPECT_EQ(RunTool({"DELETE", "10.0.0.0", "MASK", "255.255.0.0", "0.0.0.0"}).exitCode, 0);
    EXPECT_FALSE(HasRoute("10.0.0.0/16 dev veth0 proto static scope link metric 9"));
    EXPECT_TRUE(HasRoute("10.0.0.0/16 via 192.0.2.254 dev veth0 proto static"));

    // With no gateway given, the mask alone narrows, so the remaining /16 goes whatever its
    // gateway and the /8 stays.
    EXPECT_EQ(RunTool({"DELETE", "10.0.0.0", "MASK", "255.255.0.0"}).exitCode, 0);
    EXPECT_FALSE(HasRoute("10.0.0.0/16 via 192.0.2.254 dev veth0 proto static"));
    EXPECT_TRUE(HasRoute("10.0.0.0/8 via 192.0.2.254 dev veth0 proto static"));
    EXPECT_EQ(StoreText(), "10.0.0.0,255.0.0.0,192.0.2.254,0\n");
}

TEST_F(RouteTool, DeleteOfAStoredRouteThatIsNotActiveRemovesTheLine)
{
    WriteStore("10.0.0.0,255.0.0.0,192.0.2.254,1\n");
    const ToolRun run = RunTool({"delete", "10.0.0.0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(StoreText(), "");
    EXPECT_EQ(Sorted(KernelRoutes()), Sorted(StartTable));
}

TEST_F(RouteTool, ApplyRestoresStoredRoutesAndIsIdempotent)
{
    ASSERT_EQ(RunTool(Args("ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 4 IF {IF}")).exitCode, 0);
    ASSERT_EQ(RunTool(Args("ADD -p 198.51.100.0 MASK 255.255.255.0 0.0.0.0 IF {IF}")).exitCode, 0);
    WriteStore(StoreText() + "# not a route\n");
    const Lines withRoutes = Sorted(KernelRoutes());
    // Takes the tool's routes out of the kernel by their protocol and leaves the store alone. The
    // check after it proves that APPLY has something to restore.
    RunProgram(QStringLiteral("ip"), {"-4", "route", "flush", "proto", "static"});
    ASSERT_EQ(Sorted(KernelRoutes()), Sorted(StartTable));

    // The second pass meets routes that are already there. ADD refuses those with "File exists",
    // but APPLY must neither report them nor fail.
    for (int run = 0; run < 2; ++run) {
        const ToolRun applied = RunTool({"APPLY"});
        EXPECT_EQ(applied.exitCode, 0) << applied.err;
        EXPECT_EQ(applied.err, "");
        EXPECT_EQ(Sorted(KernelRoutes()), withRoutes);
    }
}

TEST_F(RouteTool, ApplyGoesOnPastARouteTheKernelRefuses)
{
    // The good route stands between two bad ones, a gateway that cannot be reached and an
    // interface that does not exist. Its presence at the end, with a message for each bad line,
    // shows that a failure does not stop the run.
    WriteStore("10.0.0.0,255.0.0.0,198.51.100.1,1\n11.0.0.0,255.0.0.0,192.0.2.254,1\n"
               "12.0.0.0,255.0.0.0,0.0.0.0,1,nosuchlink\n");
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("10.0.0.0,255.0.0.0,198.51.100.1,1 could not be restored: Nexthop has invalid gateway"),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find("No interface nosuchlink"), std::string::npos) << run.err;
    EXPECT_TRUE(HasRoute("11.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"));
}

TEST_F(RouteTool, PrintListsActiveAndStoredRoutes)
{
    ASSERT_EQ(RunTool(Args("ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 4 IF {IF}")).exitCode, 0);
    const ToolRun run = RunTool({"PRINT"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // If the heading is missing, find gives npos: `active` becomes the whole output and `stored`
    // is empty, so the last check fails and substr does not throw.
    const std::string active = run.out.substr(0, run.out.find("Persistent Routes:"));
    const std::string stored = run.out.substr(active.size());
    EXPECT_NE(active.find("Active Routes:"), std::string::npos) << run.out;
    EXPECT_NE(active.find("0.0.0.0          0.0.0.0      192.0.2.254           veth0      0"), std::string::npos)
        << run.out;
    EXPECT_NE(active.find("10.0.0.0        255.0.0.0      192.0.2.254           veth0      4"), std::string::npos)
        << run.out;
    EXPECT_NE(stored.find("10.0.0.0        255.0.0.0      192.0.2.254      4           veth0"), std::string::npos)
        << run.out;
}

TEST_F(RouteTool, ConcurrentPersistentAddsAllReachTheStore)
{
    constexpr int Count = 50;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int n = 0; n < Count; ++n) {
        auto process = std::make_unique<QProcess>();
        process->start(ToolPath(), {"ADD", "-p", QStringLiteral("10.%1.0.0").arg(n), "MASK", "255.255.0.0",
                                    "192.0.2.254"});
        processes.push_back(std::move(process));
    }
    for (auto &process : processes) {
        ASSERT_TRUE(process->waitForFinished(30000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    const Lines lines = LinesOf(StoreText());
    // The set counts distinct lines and the next check counts all of them: a lost line makes both
    // too small, while an extra copy of a line shows only in the second.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), std::size_t(Count));
    EXPECT_EQ(lines.size(), std::size_t(Count));
    EXPECT_EQ(KernelRoutes().size(), StartTable.size() + Count);
}

// A tool killed at any moment of a rewrite leaves the old store or the new
// one, whole, and the next write clears whatever it left behind.
TEST_F(RouteTool, KilledWritersNeverTearTheStore)
{
    std::string base;
    for (int n = 0; n < 20000; ++n)
        base += "kept line " + std::to_string(n) + " of a large store\n";
    WriteStore(base);
    // Kills land anywhere from the start to the end of a whole run.
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(RunTool({"ADD", "-p", "9.0.0.0", "MASK", "255.0.0.0", "192.0.2.254"}).exitCode, 0);
    // Microseconds of one full run, plus one because bounded() excludes its limit: a run of 8500
    // microseconds gives delays from 0 to 8500. The one also keeps the limit above zero.
    const auto runMicroseconds = static_cast<std::uint32_t>(timer.nsecsElapsed() / 1000) + 1;
    std::string current = StoreText();
    int stored = 0;
    for (int n = 0; n < 100; ++n) {
        const std::string route = "10." + std::to_string(n / 200) + "." + std::to_string(n % 200) + ".0";
        QProcess process;
        process.start(ToolPath(), {"ADD", "-p", QString::fromStdString(route), "MASK", "255.255.255.0",
                                   "192.0.2.254"});
        ASSERT_TRUE(process.waitForStarted());
        QThread::usleep(QRandomGenerator::global()->bounded(runMicroseconds));
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        // Waits for the process to be gone, so that no writer is left when the store is read.
        process.waitForFinished();
        const std::string after = StoreText();
        const std::string added = current + route + ",255.255.255.0,192.0.2.254,0\n";
        ASSERT_TRUE(after == current || after == added) << "torn store after run " << n;
        stored += after == added;
        // A kill may land before or after the change, so the next round compares with whatever
        // this one left.
        current = after;
    }
    RecordProperty("KillsAfterTheRename", stored);
    // This run is left to finish, which also shows that a killed one does not leave the store
    // locked.
    ASSERT_EQ(RunTool({"ADD", "-p", "11.0.0.0", "MASK", "255.0.0.0", "192.0.2.254"}).exitCode, 0);
    EXPECT_EQ(StoreText(), current + "11.0.0.0,255.0.0.0,192.0.2.254,0\n");
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator("/etc/trellith"))
        names.insert(entry.path().filename().string());
    // A temporary file left by a killed run would show as an extra name. The lock file is expected
    // to stay.
    EXPECT_EQ(names, (std::set<std::string>{"persistent-routes", "persistent-routes.lock"}));
}

} // namespace
