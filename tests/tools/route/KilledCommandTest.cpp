// ADD -p, CHANGE and DELETE killed at every step, and at random times, with
// the real tool under strace: after the next run (APPLY) the table and both
// store files are as before the command or as after it, never with the route
// in neither file nor with an old line added back beside the new route.
#include "DualRoutes.h"

#include <QRandomGenerator>
#include <QThread>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

namespace {

using Routes = std::set<std::string>;

// The table (but for the start) and both store files.
struct State {
    Routes routes;
    std::string first;
    std::string second;
    bool operator==(const State &) const = default;
};

std::ostream &operator<<(std::ostream &out, const State &state)
{
    out << "routes {";
    for (const std::string &route : state.routes)
        out << " [" << route << "]";
    return out << " } first [" << state.first << "] second [" << state.second << "]";
}

struct Scenario {
    const char *name;
    std::string first;   // the store files before the command; APPLY puts their routes in the table
    std::string second;
    std::string line;    // the command; "{v0}" and "{d0}" stand for the links' indexes
    State done;          // the table and the files once it has run
    // ADD -p, killed once the kernel has the route: active and unstored, as
    // after a plain ADD (its one file is written whole or not at all).
    std::optional<State> active{};
};

void PrintTo(const Scenario &c, std::ostream *out)
{
    *out << c.name;
}

const std::string kFirst5 = "10.50.0.0,255.255.0.0,192.168.77.1,5\n";
const std::string kRoute5 = "10.50.0.0/16 via 192.168.77.1 dev v0 metric 5 proto static";
const std::string kSecond20000 = "10.50.0.0/16 via 192.168.77.1 metric 20000\n";
const std::string kRoute20000 = "10.50.0.0/16 via 192.168.77.1 dev v0 metric 20000 proto static";

const Scenario kScenarios[] = {
    {"ChangeMovesTheLineToTheSecondFile", kFirst5, "", "CHANGE 10.50.0.0/16 192.168.77.1 METRIC 20000",
     {{kRoute20000}, "", kSecond20000}},
    {"ChangeMovesTheLineToTheFirstFile", "# kept\n", kSecond20000, "CHANGE 10.50.0.0/16 192.168.77.1 METRIC 5",
     {{kRoute5}, "# kept\n" + kFirst5, ""}},
    {"ChangeAddsBeforeItRemoves", "", "# kept\n2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024\n",
     "CHANGE 2001:db8:5::/48 2001:db8:77::1 METRIC 7 IF {v0}",
     {{"2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 7 proto static"}, "",
      "# kept\n2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 7\n"}},
    {"ChangeReplacesInPlace", kFirst5 + "10.51.0.0,255.255.0.0,192.168.77.1,5\n", "",
     "CHANGE 10.50.0.0/16 192.168.77.4 METRIC 5 IF {d0}",
     {{"10.50.0.0/16 via 192.168.77.4 dev d0 metric 5 proto static",
       "10.51.0.0/16 via 192.168.77.1 dev v0 metric 5 proto static"},
      "10.50.0.0,255.255.0.0,192.168.77.4,5,d0\n10.51.0.0,255.255.0.0,192.168.77.1,5\n", ""}},
    {"DeleteFromBothFiles", "10.80.0.0,255.255.0.0,192.168.77.1,20,v0\n",
     "10.80.0.0/16 via 192.168.77.1 dev d0 metric 30 proto 150\n# kept\n", "DELETE 10.80.0.0", {{}, "", "# kept\n"}},
    {"AddToTheSecondFile", "# kept\n", "# kept\n", "ADD -p 2001:db8:9::/48 2001:db8:77::1 IF v0",
     {{"2001:db8:9::/48 via 2001:db8:77::1 dev v0 metric 1024 proto static"}, "# kept\n",
      "# kept\n2001:db8:9::/48 via 2001:db8:77::1 dev v0 metric 1024\n"},
     State{{"2001:db8:9::/48 via 2001:db8:77::1 dev v0 metric 1024 proto static"}, "# kept\n", "# kept\n"}},
};

const std::string kPendingPath = std::string(TRELLITH_ROUTE_STORE) + ".pending";

QStringList ArgsOf(const std::string &line)
{
    return QString::fromStdString(WithTwinIndexes(line)).split(' ');
}

bool HasStrace()
{
    return RunProgram(QStringLiteral("strace"), {"-V"}).exitCode == 0;
}

class KilledCommand : public DualRoutes, public ::testing::WithParamInterface<Scenario> {
protected:
    void SetUp() override
    {
        DualRoutes::SetUp();
        if (IsSkipped())
            return;
        if (!HasStrace())
            GTEST_SKIP() << "strace is not installed (scripts/deps.sh installs it)";
        arrange();
        before = state();
    }

    // The store as the scenario starts, its routes in the table.
    void arrange()
    {
        for (const char *family : {"-4", "-6"}) {
            for (const char *protocol : {"static", "150"})
                Ip({family, "route", "flush", "table", "all", "proto", protocol});
        }
        for (const auto &entry : std::filesystem::directory_iterator("/etc/trellith"))
            std::filesystem::remove_all(entry.path());
        WriteStore(GetParam().first);
        WriteSecondStore(GetParam().second);
        const ToolRun applied = RunTool({"APPLY"});
        ASSERT_EQ(applied.exitCode, 0) << applied.err;
    }

    State state() const { return {Without(IpRoutes(), start), StoreText(), SecondStoreText()}; }

    // The next run after a kill, then what it left.
    State afterNextRun()
    {
        const ToolRun applied = RunTool({"APPLY"});
        EXPECT_EQ(applied.exitCode, 0) << applied.err;
        EXPECT_FALSE(std::filesystem::exists(kPendingPath)) << "the next run left the record of the change";
        return state();
    }

    State before;
};

// strace and the tool under it; LeakSanitizer, in a sanitizer build, cannot
// work in a traced process.
void Traced(QProcess &strace, const QStringList &args)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), asan + (asan.isEmpty() ? "" : ":") + "detect_leaks=0");
    strace.setProcessEnvironment(environment);
    strace.start(QStringLiteral("strace"), args);
}

// Killed as it enters the n-th call of `syscall`: false when it ran to its end.
bool RunKilledAt(const QStringList &args, const std::string &syscall, int n)
{
    QProcess strace;
    const QString inject = QString::fromStdString("inject=" + syscall + ":signal=KILL:when=" + std::to_string(n));
    Traced(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", inject, ToolPath()} + args);
    EXPECT_TRUE(strace.waitForFinished(30000));
    // strace ends as its command did: by the same signal.
    return strace.exitStatus() == QProcess::CrashExit;
}

// Every step the command takes on the table or the store: each request to
// the kernel, rename and removal (a sync changes nothing another step does not).
TEST_P(KilledCommand, AtAnyStepLeavesTheStoreAsBeforeOrAsAfter)
{
    const Scenario &c = GetParam();
    int kills = 0;
    for (const char *syscall : {"sendto", "renameat", "unlinkat"}) {
        for (int n = 1; n <= 30; ++n) {
            arrange();
            ASSERT_EQ(state(), before);
            if (!RunKilledAt(ArgsOf(c.line), syscall, n)) {
                EXPECT_EQ(afterNextRun(), c.done) << "ran to its end";
                break;
            }
            ++kills;
            const State after = afterNextRun();
            EXPECT_TRUE(after == before || after == c.done || after == c.active)
                << "killed entering " << syscall << " #" << n << ": " << after;
        }
    }
    // The command has steps worth killing at.
    EXPECT_GE(kills, 3);
}

INSTANTIATE_TEST_SUITE_P(Commands, KilledCommand, ::testing::ValuesIn(kScenarios),
                         [](const auto &info) { return std::string(info.param.name); });

// How many random-time kills the test makes: TRELLITH_TEST_KILLS, else a few
// dozen, for CI's time.
int KillCount()
{
    const char *asked = std::getenv("TRELLITH_TEST_KILLS");
    return asked && std::atoi(asked) > 0 ? std::atoi(asked) : 30;
}

// Each step slowed alike, so that a kill at a random time lands between any two.
QStringList SlowedSteps(const QStringList &args)
{
    return QStringList{"-f", "-qq", "-o", "/dev/null", "-e",
                       "inject=sendto,renameat,unlinkat,linkat,fsync:delay_enter=3ms", ToolPath()} +
           args;
}

// A file of /proc, empty once its process is gone.
std::string ProcText(const std::string &path)
{
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return text;
    char buffer[256];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return text;
}

// The pid of the tool strace runs, once it runs it: strace may fork a child
// of its own first.
pid_t TraceeOf(pid_t strace)
{
    const std::string children = "/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children";
    for (int tries = 0; tries < 20000; ++tries) {
        std::istringstream listed(ProcText(children));
        for (pid_t pid = 0; listed >> pid;) {
            if (ProcText("/proc/" + std::to_string(pid) + "/comm") == "route\n")
                return pid;
        }
        QThread::usleep(50);
    }
    return 0;
}

class RandomKills : public KilledCommand {};

// What an administrator met: the stored 10.50.0.0/16 metric 5 changed
// to metric 20000, which moves it to the second file, killed at any time.
TEST_P(RandomKills, NeverLoseTheRouteNorAddTheOldOneBack)
{
    const Scenario &c = GetParam();
    // How long a whole run of the tool takes, slowed.
    std::chrono::microseconds runTime;
    {
        QProcess whole;
        Traced(whole, SlowedSteps(ArgsOf(c.line)));
        ASSERT_TRUE(whole.waitForStarted());
        ASSERT_GT(TraceeOf(static_cast<pid_t>(whole.processId())), 0);
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(whole.waitForFinished(30000));
        ASSERT_EQ(whole.exitCode(), 0);
        runTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    }
    EXPECT_EQ(afterNextRun(), c.done);

    std::map<std::string, int> counts;
    const int kills = KillCount();
    for (int kill = 0; kill < kills; ++kill) {
        arrange();
        QProcess strace;
        Traced(strace, SlowedSteps(ArgsOf(c.line)));
        ASSERT_TRUE(strace.waitForStarted());
        const pid_t tool = TraceeOf(static_cast<pid_t>(strace.processId()));
        ASSERT_GT(tool, 0);
        // Four fifths: waiting for its end takes a little longer than the run.
        QThread::usleep(QRandomGenerator::global()->bounded(static_cast<quint32>(runTime.count() * 4 / 5)));
        ::kill(tool, SIGKILL);
        ASSERT_TRUE(strace.waitForFinished(30000));
        const bool killed = strace.exitStatus() == QProcess::CrashExit;
        const State after = afterNextRun();
        const bool inFirst = after.first.find("10.50.0.0,") != std::string::npos;
        const bool inSecond = after.second.find("10.50.0.0/16") != std::string::npos;
        std::string outcome = after == before ? "untouched" : after == c.done ? "complete" : "other";
        if (!inFirst && !inSecond)
            outcome = "lost";
        else if ((inFirst && inSecond) || after.routes.size() > 1)
            outcome = "duplicated";
        ++counts[(killed ? "killed, " : "ended first, ") + outcome];
        EXPECT_TRUE(outcome == "untouched" || outcome == "complete") << after;
    }
    std::cout << "[ KILLS    ] " << kills << " runs:";
    for (const auto &[outcome, count] : counts)
        std::cout << " " << outcome << " " << count << ";";
    std::cout << std::endl;
    // The kills fall inside the runs, most of them.
    EXPECT_GE(counts["killed, untouched"] + counts["killed, complete"], kills / 2);
}

INSTANTIATE_TEST_SUITE_P(Commands, RandomKills, ::testing::Values(kScenarios[0]),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
