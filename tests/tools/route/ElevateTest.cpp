// The tool's own decision to run again through pkexec, with a stand-in
// pkexec first in PATH and the tool started without CAP_NET_ADMIN.
#include "ToolRun.h"

#include "platform/RouteToolText.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

namespace {

// Records its arguments, writes FAKE_PKEXEC_SAY (with \n escapes) to stderr
// when set, then answers as told: an exit code, "run" to run the command the
// way pkexec does, with PKEXEC_UID set, or "wait" to wait as for a password.
const char *StandInPkexec = R"(#!/bin/sh
printf '%s\n' "$*" >> "$FAKE_PKEXEC_LOG"
[ -z "$FAKE_PKEXEC_SAY" ] || printf '%b\n' "$FAKE_PKEXEC_SAY" >&2
if [ "$FAKE_PKEXEC_ANSWER" = run ]; then
    PKEXEC_UID=$(id -u) exec "$@"
fi
[ "$FAKE_PKEXEC_ANSWER" != wait ] || exec sleep 60
exit "$FAKE_PKEXEC_ANSWER"
)";

struct Elevation {
    std::string name;
    bool withCapability;
    bool pkexecInPath;
    std::string answer;
    QStringList args;
    int exitCode;        // -1: any non-zero
    std::string error;   // the last stderr line holds this; "" for no output
    int pkexecRuns;
    QStringList before = {};  // run first, with the right
    std::string pkexecSays = {};
    std::vector<std::string> passedOn = {}; // stderr lines before the tool's own
    bool defaultRoute = false;  // pkexec is asked through the default-route action
};

void PrintTo(const Elevation &c, std::ostream *out)
{
    *out << c.name;
}

class ToolElevates : public NamespaceTest, public ::testing::WithParamInterface<Elevation> {
protected:
    void SetUp() override
    {
        NamespaceTest::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(directory_.isValid());
        QDir(directory_.path()).mkdir(QStringLiteral("bin"));
        QFile script(directory_.filePath(QStringLiteral("bin/pkexec")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(StandInPkexec);
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeOther |
                              QFile::ReadOther);
        QDir(directory_.path()).mkdir(QStringLiteral("empty"));
    }

    ToolRun run(const Elevation &c)
    {
        const QProcessEnvironment environment = environmentFor(c);
        if (c.withCapability)
            return RunProgram(ToolPath(), c.args, environment);
        return RunProgram(QStringLiteral("/usr/bin/setpriv"), WithoutTheRight(c.args), environment);
    }

    static QStringList WithoutTheRight(const QStringList &args)
    {
        return QStringList{"--inh-caps=-net_admin", "--bounding-set=-net_admin", "--", ToolPath()} + args;
    }

    QProcessEnvironment environmentFor(const Elevation &c)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PKEXEC_UID"));
        // Without the stand-in the search path holds no pkexec at all, even
        // on a machine that has the real one installed.
        environment.insert(QStringLiteral("PATH"),
                           c.pkexecInPath ? directory_.filePath(QStringLiteral("bin")) + QStringLiteral(":/usr/bin:/bin")
                                          : directory_.filePath(QStringLiteral("empty")));
        environment.insert(QStringLiteral("FAKE_PKEXEC_LOG"), log());
        environment.insert(QStringLiteral("FAKE_PKEXEC_ANSWER"), QString::fromStdString(c.answer));
        environment.insert(QStringLiteral("FAKE_PKEXEC_SAY"), QString::fromStdString(c.pkexecSays));
        return environment;
    }

    QString log() const { return directory_.filePath(QStringLiteral("pkexec.log")); }
    QString path(const QString &name) const { return directory_.filePath(name); }
    std::vector<std::string> logLines() const
    {
        QFile file(log());
        return file.open(QIODevice::ReadOnly) ? LinesOf(file.readAll().toStdString()) : std::vector<std::string>{};
    }

private:
    QTemporaryDir directory_;
};

const QStringList AddLine{"ADD", "-p", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.254", "METRIC", "1"};

class ElevationStopped : public ToolElevates {};

// The window gives up on a tool waiting for a password with SIGTERM; the
// authentication it waits for ends with it.
TEST_F(ElevationStopped, EndsThePkexecItWaitsFor)
{
    const Elevation c{"waiting", false, true, "wait", AddLine, 1, "", 1};
    QProcess tool;
    tool.setProcessEnvironment(environmentFor(c));
    tool.start(QStringLiteral("/usr/bin/setpriv"), WithoutTheRight(c.args));
    ASSERT_TRUE(tool.waitForStarted());
    for (int i = 0; i < 1000 && logLines().empty(); ++i)
        QThread::msleep(10);
    ASSERT_EQ(logLines().size(), 1u) << "pkexec was not run";
    ::kill(static_cast<pid_t>(tool.processId()), SIGTERM);
    ASSERT_TRUE(tool.waitForFinished(10000)) << "the tool did not end";
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit) << "the tool died without waiting for pkexec";
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_EQ(LinesOf(tool.readAllStandardError().toStdString()),
              std::vector<std::string>{"The route addition failed: pkexec ended by a signal."});
}

// A copy of the tool without its other name beside it says so, rather than
// leaving pkexec to refuse a program that is not there.
TEST_F(ElevationStopped, WithoutTheOtherNameBesideIt)
{
    QDir(path({})).mkdir(QStringLiteral("alone"));
    const QString alone = path(QStringLiteral("alone/route"));
    ASSERT_TRUE(QFile::copy(ToolPath(), alone));
    const Elevation c{"alone", false, true, "0", {"DELETE", "0.0.0.0"}, 1, "", 0};
    const ToolRun result = RunProgram(QStringLiteral("/usr/bin/setpriv"),
                                      QStringList{"--inh-caps=-net_admin", "--bounding-set=-net_admin", "--", alone} +
                                          c.args,
                                      environmentFor(c));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "The route deletion failed: Cannot run " + path(QStringLiteral("alone/route-default")).toStdString() +
                              ": No such file or directory\n");
    EXPECT_TRUE(logLines().empty()) << "pkexec was run";
    EXPECT_TRUE(HasRoute("default via 192.0.2.254 dev veth0"));
}

TEST_P(ToolElevates, OnlyWhenItLacksTheRight)
{
    const Elevation &c = GetParam();
    if (!c.before.isEmpty()) {
        ASSERT_EQ(RunTool(c.before).exitCode, 0);
    }
    const ToolRun result = run(c);
    if (c.exitCode < 0) {
        EXPECT_GT(result.exitCode, 0);
    } else {
        EXPECT_EQ(result.exitCode, c.exitCode);
    }
    if (c.error.empty()) {
        EXPECT_EQ(result.err, "");
    } else {
        std::vector<std::string> lines = LinesOf(result.err);
        ASSERT_FALSE(lines.empty());
        EXPECT_NE(lines.back().find(c.error), std::string::npos) << result.err;
        lines.pop_back();
        EXPECT_EQ(lines, c.passedOn) << result.err;
    }
    const std::vector<std::string> runs = logLines();
    ASSERT_EQ(runs.size(), std::size_t(c.pkexecRuns));
    // pkexec is handed the tool's own absolute path and the same arguments;
    // a default-route change, the tool's other name, which polkit's
    // default-route action alone names.
    const std::filesystem::path self = std::filesystem::canonical(ToolPath().toStdString());
    const std::string program = c.defaultRoute ? (self.parent_path() / "route-default").string() : self.string();
    for (const std::string &line : runs)
        EXPECT_EQ(line, program + " " + c.args.join(' ').toStdString());
    // Only a run with the right changes the table (the stand-in never gains it).
    const bool present = c.withCapability || c.before == AddLine;
    EXPECT_EQ(HasRoute("10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1"), present);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToolElevates, ::testing::Values(
    Elevation{"dismissed", false, true, "126", AddLine, 1, "The route addition failed: The authentication was dismissed.",
              1},
    Elevation{"not authorised", false, true, "127", AddLine, routetext::NotAuthorised,
              "The route addition failed: Not authorised to change routes.", 1},
    Elevation{"not authorised, pkexec's words passed on", false, true, "127", AddLine, routetext::NotAuthorised,
              "The route addition failed: Not authorised to change routes.", 1, {},
              "Error executing command as another user: Not authorized\n\nThis incident has been reported.",
              {"Error executing command as another user: Not authorized", "", "This incident has been reported."}},
    Elevation{"no authentication agent", false, true, "127", AddLine, routetext::NoAuthenticationAgent,
              "The route addition failed: Operation not permitted", 1, {},
              "Error executing command as another user: No authentication agent found."},
    Elevation{"the tool's own words under pkexec are passed on", false, true, "run", AddLine, 1,
              "The route addition failed: Operation not permitted", 1, {}, "pkexec: note", {"pkexec: note"}},
    Elevation{"authorised", false, true, "0", AddLine, 0, "", 1},
    Elevation{"elevated run refused again does not loop", false, true, "run", AddLine, -1,
              "The route addition failed: Operation not permitted", 1},
    // The refusal names the verb's change, as the tool's own refusals do.
    Elevation{"delete elevates too", false, true, "126", {"DELETE", "10.0.0.0"}, 1,
              "The route deletion failed: The authentication was dismissed.", 1, AddLine},
    Elevation{"a refused delete says it was a deletion", false, true, "127", {"DELETE", "10.0.0.0"},
              routetext::NotAuthorised, "The route deletion failed: Not authorised to change routes.", 1, AddLine},
    Elevation{"a dismissed change says it was a change", false, true, "126",
              {"CHANGE", "10.0.0.0/8", "192.0.2.253", "METRIC", "1"}, 1,
              "The route change failed: The authentication was dismissed.", 1, AddLine},
    Elevation{"no pkexec", false, false, "0", AddLine, routetext::NoPkexec,
              "The route addition failed: Operation not permitted", 0},
    Elevation{"a bad line never elevates", false, true, "0", {"ADD", "10.0.0.1", "MASK", "255.0.0.0", "192.0.2.254"},
              -1, "(Destination & Mask) != Destination.", 0},
    Elevation{"listing needs no right", false, true, "0", {"PRINT"}, 0, "", 0},
    Elevation{"with the right there is no pkexec", true, true, "126", AddLine, 0, "", 0},
    // A change of a route that can take all traffic asks through the action
    // that keeps no authorisation.
    Elevation{"removing the default routes asks every time", false, true, "126", {"DELETE", "0.0.0.0"}, 1,
              "The route deletion failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"removing the default route by its mask asks every time", false, true, "126",
              {"delete", "0.0.0.0", "mask", "0.0.0.0", "192.0.2.254"}, -1, "The authentication was dismissed", 1, {},
              {}, {}, true},
    Elevation{"removing the default route by prefix asks every time", false, true, "126", {"DELETE", "0.0.0.0/0"}, -1,
              "The authentication was dismissed", 1, {}, {}, {}, true},
    Elevation{"removing another route by prefix keeps to the first action", false, true, "126",
              {"DELETE", "10.0.0.0/8"}, -1, "The authentication was dismissed", 1, AddLine},
    Elevation{"the run as the other name under pkexec goes on", false, true, "run", {"DELETE", "0.0.0.0"}, -1,
              "The route deletion failed: Operation not permitted", 1, {}, {}, {}, true},
    Elevation{"adding a default route asks every time", false, true, "126",
              {"ADD", "0.0.0.0", "MASK", "0.0.0.0", "192.0.2.253", "METRIC", "7"}, 1,
              "The route addition failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"an unreachable default route asks every time", false, true, "126",
              {"ADD", "0.0.0.0/0", "0.0.0.0", "TYPE", "unreachable", "METRIC", "1"}, 1,
              "The route addition failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"a blackhole /1 asks every time", false, true, "126",
              {"ADD", "0.0.0.0/1", "0.0.0.0", "TYPE", "blackhole"}, 1,
              "The route addition failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"the upper /1 by its mask asks every time", false, true, "126",
              {"ADD", "128.0.0.0", "MASK", "128.0.0.0", "192.0.2.253"}, 1,
              "The route addition failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"an IPv6 default route asks every time", false, true, "126", {"ADD", "::/0", "::", "TYPE", "prohibit"},
              1, "The route addition failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"an IPv6 /1 asks every time", false, true, "126", {"ADD", "8000::/1", "::", "TYPE", "unreachable"}, 1,
              "The route addition failed: The authentication was dismissed.", 1, {}, {}, {}, true},
    Elevation{"removing the routes to 128.0.0.0 asks every time", false, true, "126", {"DELETE", "128.0.0.0"}, 1,
              "The route deletion failed: The authentication was dismissed.", 1,
              {"ADD", "128.0.0.0", "MASK", "128.0.0.0", "192.0.2.254"}, {}, {}, true},
    Elevation{"a /2 keeps to the first action", false, true, "126",
              {"ADD", "0.0.0.0/2", "0.0.0.0", "TYPE", "blackhole"}, 1,
              "The route addition failed: The authentication was dismissed.", 1},
    Elevation{"removing another route keeps to the first action", false, true, "126",
              {"DELETE", "10.0.0.0", "MASK", "255.0.0.0"}, 1,
              "The route deletion failed: The authentication was dismissed.", 1, AddLine},
    // APPLY is the boot's and the service's: it never asks for a password.
    Elevation{"APPLY never elevates", false, true, "0", {"APPLY"}, 1,
              "The stored routes could not be restored: APPLY is for root or the trellith-routes service", 0,
              AddLine},
    Elevation{"APPLY --watch never elevates", false, true, "0", {"APPLY", "--watch"}, 1,
              "The stored routes could not be watched: APPLY --watch is for root or the trellith-routes service", 0,
              AddLine}));

// Under pkexec, a route that can take all traffic is changed only when the run
// came through the default-route action, as the tool's other name: the kept
// authorisation of the first action is not enough.
struct UnderPkexec {
    std::string name;
    bool otherName;  // run as route-default, the program the default-route action names
    QStringList args;
    int exitCode;
    std::string out;
    std::string err;
    bool defaultRouteAfter;
    std::string added = {};  // a route in the table after the run exactly when it succeeded
};

void PrintTo(const UnderPkexec &c, std::ostream *out)
{
    *out << c.name;
}

class DefaultRouteUnderPkexec : public NamespaceTest, public ::testing::WithParamInterface<UnderPkexec> {
protected:
    void TearDown() override
    {
        if (!IsSkipped())
            RunProgram(QStringLiteral("ip"), {"route", "replace", "default", "via", "192.0.2.254", "dev", "veth0"});
    }
};

TEST_P(DefaultRouteUnderPkexec, NeedsTheOtherName)
{
    const UnderPkexec &c = GetParam();
    ASSERT_EQ(RunTool(AddLine).exitCode, 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PKEXEC_UID"), QStringLiteral("1000"));
    const QString program = c.otherName ? QFileInfo(ToolPath()).dir().filePath(QStringLiteral("route-default"))
                                        : ToolPath();
    const ToolRun run = RunProgram(program, c.args, environment);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    // A command line refused is followed by the whole usage, left out here.
    if (c.exitCode == 2) {
        EXPECT_TRUE(run.err.starts_with(c.err)) << run.err;
    } else {
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(HasRoute("default via 192.0.2.254 dev veth0"), c.defaultRouteAfter);
    if (!c.added.empty()) {
        EXPECT_EQ(HasRoute(c.added), c.exitCode == 0) << c.added;
    }
}

std::string Unnamed(const std::string &failed)
{
    return "The route " + failed + " failed: A default route, or a /1 route, is added, removed or replaced only with "
           "the password asked for it each time (the tool run as route-default).\n";
}

const QStringList Unreachable{"ADD", "0.0.0.0/0", "0.0.0.0", "TYPE", "unreachable", "METRIC", "1"};
const QStringList Blackhole{"ADD", "0.0.0.0/1", "0.0.0.0", "TYPE", "blackhole"};

INSTANTIATE_TEST_SUITE_P(Cases, DefaultRouteUnderPkexec, ::testing::Values(
    UnderPkexec{"removal", false, {"DELETE", "0.0.0.0"}, 1, "", Unnamed("deletion"), true},
    UnderPkexec{"removal by its mask", false, {"DELETE", "0.0.0.0", "MASK", "0.0.0.0"}, 1, "", Unnamed("deletion"),
                true},
    UnderPkexec{"removal as the other name", true, {"DELETE", "0.0.0.0"}, 0,
                "deleted 0.0.0.0/0 via 192.0.2.254 dev veth0\n", "", false},
    // The argument the default-route action once matched proves nothing.
    UnderPkexec{"the old marker is no command", false, {"--default-route", "DELETE", "0.0.0.0"}, 2, "",
                "Unknown command: \"--default-route\". Usage: route ", true},
    // A route below the default route that takes its traffic cuts the machine off as well.
    UnderPkexec{"an unreachable default route", false, Unreachable, 1, "", Unnamed("addition"), true,
                "unreachable default proto static metric 1"},
    UnderPkexec{"an unreachable default route as the other name", true, Unreachable, 0, "", "", true,
                "unreachable default proto static metric 1"},
    UnderPkexec{"a blackhole /1", false, Blackhole, 1, "", Unnamed("addition"), true, "blackhole 0.0.0.0/1 proto static"},
    UnderPkexec{"a blackhole /1 as the other name", true, Blackhole, 0, "", "", true,
                "blackhole 0.0.0.0/1 proto static"},
    UnderPkexec{"a change of the default route", false, {"CHANGE", "0.0.0.0/0", "192.0.2.253"}, 1, "",
                Unnamed("change"), true},
    UnderPkexec{"another route needs no other name", false, {"DELETE", "10.0.0.0"}, 0,
                "deleted 10.0.0.0/8 via 192.0.2.254 dev veth0 metric 1\n", "", true}));

} // namespace
