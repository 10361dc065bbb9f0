// A second store file the trust checks refuse (a symbolic link, a FIFO, a
// directory, another user's, writable by everyone) is left out and said once,
// and the first file's route is served all the same: APPLY, the watcher's
// first pass, DELETE, CHANGE and PRINT. The refused file is never read nor
// changed.
#include "ToolRun.h"

#include <QThread>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Runs the real route tool with a sound first store file and a second one it must refuse, and
// checks routes, messages, exit codes and both files. SetUp writes the first file, makes the bad
// one and takes fingerprints; TearDown compares them and looks for the route that only the refused
// file names. The APPLY tests start without the first file's route, so finding it proves it was
// restored, while the others add it with ip beforehand. The last test repairs the second file
// while a watcher runs.
const std::string kSecondPath = std::string(TRELLITH_ROUTE_STORE) + ".ip";
const std::string kFirstLine = "10.50.0.0,255.255.0.0,192.0.2.254,5\n";
const std::string kRoute = "10.50.0.0/16 via 192.0.2.254 dev veth0 proto static metric 5";
// What the refused file would add if it were read.
const std::string kHiddenLine = "10.60.0.0/16 via 192.0.2.254 metric 7\n";

enum class Shape { Symlink, Fifo, Directory, OtherOwner, WritableByAll };

// The refusal is kept without a line end or an opening, because the commands put different words
// before it.
struct Hostile {
    const char *name;
    Shape shape;
    std::string refusal;
};

void PrintTo(const Hostile &c, std::ostream *out)
{
    *out << c.name;
}

// Built from kSecondPath, which must stay above it: objects in one file are initialised in order.
// The user number 1000 in the text must match the chown in makeHostile.
const Hostile kShapes[] = {
    {"Symlink", Shape::Symlink, kSecondPath + " is a symbolic link; the store is not used."},
    {"Fifo", Shape::Fifo, kSecondPath + " is not a regular file; the store is not used."},
    {"Directory", Shape::Directory, kSecondPath + " is not a regular file; the store is not used."},
    {"OtherOwner", Shape::OtherOwner, kSecondPath + " belongs to user 1000, not to root; the store is not used."},
    {"WritableByAll", Shape::WritableByAll, kSecondPath + " is writable by group or others; the store is not used."},
};

// The file's type, owner, mode and bytes, to see that nothing changed it.
std::string Fingerprint(const std::string &path)
{
    // lstat looks at a symbolic link itself, where stat would describe its target and miss a
    // replaced link.
    struct stat status {};
    if (::lstat(path.c_str(), &status) < 0)
        return "missing";
    // The mode holds both the file type and the permissions. The inode number shows a file that
    // was replaced by a new one with the same bytes.
    std::string print = std::to_string(status.st_mode) + " " + std::to_string(status.st_uid) + " " +
                        std::to_string(status.st_ino);
    // A FIFO is left out because opening one to read waits for a writer and would hang the test.
    // For a link ReadAll goes through to the target, so the target's bytes are covered too.
    if (S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))
        print += " " + ReadAll(path);
    return print;
}

// Each test runs once for each shape, in the base fixture's namespace.
class RefusedSecondFile : public NamespaceTest, public ::testing::WithParamInterface<Hostile> {
protected:
    void SetUp() override
    {
        NamespaceTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before files are made.
        if (IsSkipped())
            return;
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/trellith-elsewhere-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        elsewhere_ = name;
        WriteStore(kFirstLine);
        makeHostile();
        // Taken after everything is in place, so that a later difference can only come from the
        // test's run.
        print_ = Fingerprint(kSecondPath);
        hidden_ = Fingerprint(elsewhere_ / "routes");
    }
    void TearDown() override
    {
        // After a skip there are no fingerprints to compare and no directory to remove.
        if (IsSkipped())
            return;
        // Neither read through nor changed.
        EXPECT_EQ(Fingerprint(kSecondPath), print_);
        EXPECT_EQ(Fingerprint(elsewhere_ / "routes"), hidden_);
        // Only the refused file names this route, so finding it in the table would mean that the
        // file had been read.
        EXPECT_FALSE(HasRoute("10.60.0.0/16 via 192.0.2.254 dev veth0 proto static metric 7"));
        fs::remove_all(elsewhere_);
    }

    void makeHostile()
    {
        const std::string routes = elsewhere_ / "routes";
        // Written for every shape, though only the link points to it; the content is a usable
        // route, so it would show if it were followed.
        WriteAll(routes, kHiddenLine);
        switch (GetParam().shape) {
        case Shape::Symlink:
            fs::create_symlink(routes, kSecondPath);
            break;
        case Shape::Fifo:
            // Mode 0644 is one the store accepts, which leaves the file type as the only reason to
            // refuse.
            ASSERT_EQ(::mkfifo(kSecondPath.c_str(), 0644), 0);
            break;
        case Shape::Directory:
            fs::create_directory(kSecondPath);
            break;
        case Shape::OtherOwner:
            WriteAll(kSecondPath, kHiddenLine);
            ASSERT_EQ(::chown(kSecondPath.c_str(), 1000, 1000), 0);
            break;
        case Shape::WritableByAll:
            WriteAll(kSecondPath, kHiddenLine);
            // Set with chmod because the umask would take write bits away from a mode given at
            // creation.
            ASSERT_EQ(::chmod(kSecondPath.c_str(), 0666), 0);
            break;
        }
    }

    // The first file's route in the table, as APPLY would put it there.
    static void AddTheRoute()
    {
        // Uses ip and not the tool, so the DELETE, CHANGE and PRINT tests don't depend on APPLY.
        // Metric and protocol must agree with kRoute, or the later lookups would miss the route.
        ASSERT_EQ(RunProgram(QStringLiteral("ip"), Args("route add 10.50.0.0/16 via 192.0.2.254 metric 5 proto static"))
                      .exitCode,
                  0);
    }

    fs::path elsewhere_;
    std::string print_;
    std::string hidden_;
};

TEST_P(RefusedSecondFile, ApplyRestoresTheFirstFile)
{
    const ToolRun run = RunTool({"APPLY"});
    // The exit code is 1 even though the first file's route is put back: a partial restore still
    // counts as a failure.
    EXPECT_EQ(run.exitCode, 1);
    // The whole of stderr is compared, so a refusal written twice would fail.
    EXPECT_EQ(run.err, "The stored routes could not be restored: " + GetParam().refusal + "\n");
    EXPECT_TRUE(HasRoute(kRoute));
}

TEST_P(RefusedSecondFile, TheWatchersFirstPassRestoresTheFirstFile)
{
    QProcess watcher;
    // The log lies in the directory that TearDown removes, and is read once the watcher has ended.
    const std::string log = elsewhere_ / "log";
    watcher.setStandardErrorFile(QString::fromStdString(log));
    watcher.start(ToolPath(), {"APPLY", "--watch"});
    ASSERT_TRUE(watcher.waitForStarted());
    bool restored = false;
    // Looks up to 200 times with 10 ms between, about two seconds at least, and stops as soon as
    // the route is there.
    for (int tries = 0; tries < 200 && !(restored = HasRoute(kRoute)); ++tries)
        QThread::msleep(10);
    EXPECT_TRUE(restored);
    // Another pass, for a store that changed: the refusal is not said again.
    WriteStore("# a note\n" + kFirstLine);
    // The added note changes the file but not its route, so a further pass has nothing to add. The
    // wait gives that pass time to run before the watcher is stopped.
    QThread::msleep(600);
    ::kill(static_cast<pid_t>(watcher.processId()), SIGTERM);
    ASSERT_TRUE(watcher.waitForFinished(5000));
    // SIGTERM is the normal way to end the watcher, so it must exit with 0 and not die from the
    // signal.
    EXPECT_EQ(watcher.exitCode(), 0);
    // Exactly two lines in this order: a repeated refusal or a second "added" from the later pass
    // would make the list longer.
    EXPECT_EQ(LinesOf(ReadAll(log)),
              (std::vector<std::string>{"The stored routes could not be restored: " + GetParam().refusal,
                                        "added 10.50.0.0/16 via 192.0.2.254 metric 5"}));
}

TEST_P(RefusedSecondFile, DeleteServesTheFirstFile)
{
    AddTheRoute();
    const ToolRun run = RunTool(Args("DELETE 10.50.0.0"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "deleted 10.50.0.0/16 via 192.0.2.254 dev veth0 metric 5\n");
    // The refusal stands alone here, with no "failed" before it, since the deletion itself
    // succeeded with exit code 0.
    EXPECT_EQ(run.err, GetParam().refusal + "\n");
    EXPECT_FALSE(HasRoute(kRoute));
    // The route was the first file's only line, so deleting it leaves the file empty.
    EXPECT_EQ(StoreText(), "");
}

TEST_P(RefusedSecondFile, ChangeServesTheFirstFile)
{
    AddTheRoute();
    const ToolRun run = RunTool(Args("CHANGE 10.50.0.0/16 192.0.2.254 METRIC 6"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, GetParam().refusal + "\n");
    EXPECT_TRUE(HasRoute("10.50.0.0/16 via 192.0.2.254 dev veth0 proto static metric 6"));
    // Routes that differ only in metric can stand side by side in the kernel, so finding the new
    // one does not prove that the old one is gone.
    EXPECT_FALSE(HasRoute(kRoute));
    // Still written in the first file's form with a mask, although the command named the route by
    // prefix.
    EXPECT_EQ(StoreText(), "10.50.0.0,255.255.0.0,192.0.2.254,6\n");
}

// A change whose new route would be stored in the refused file is refused
// before anything changes.
TEST_P(RefusedSecondFile, ChangeIntoItIsRefused)
{
    AddTheRoute();
    // Only the metric differs from the test above: 6 stays in the first file, while 20000 sends
    // the route to the second one.
    const ToolRun run = RunTool(Args("CHANGE 10.50.0.0/16 192.0.2.254 METRIC 20000"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "The route change failed: " + GetParam().refusal + "\n");
    EXPECT_TRUE(HasRoute(kRoute));
    // Both the kernel's route and the first file are as before, so the check comes ahead of either
    // step.
    EXPECT_EQ(StoreText(), kFirstLine);
}

TEST_P(RefusedSecondFile, PrintShowsTheFirstFile)
{
    AddTheRoute();
    const ToolRun run = RunTool({"PRINT"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "The stored routes could not be listed: " + GetParam().refusal + "\n");
    const std::vector<std::string> lines = LinesOf(run.out);
    const auto persistent = std::ranges::find(lines, "Persistent Routes:");
    ASSERT_NE(persistent, lines.end()) << run.out;
    // The heading is followed by a line of column titles and then the first route, so index 2 must
    // exist before it is read.
    ASSERT_LT(persistent + 2, lines.end());
    EXPECT_EQ(persistent[2], "          10.50.0.0      255.255.0.0      192.0.2.254      5");
    // Searched in the whole output, so the hidden route may not turn up among the active routes
    // either.
    EXPECT_EQ(run.out.find("10.60.0.0"), std::string::npos) << run.out;
}

// The shape's name becomes the end of the test's name, so it may hold only letters, digits and
// underscores and must be unique.
INSTANTIATE_TEST_SUITE_P(Shapes, RefusedSecondFile, ::testing::ValuesIn(kShapes),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// A separate fixture, because here the second file is meant to change and its route to appear,
// both of which RefusedSecondFile's TearDown would report as failures.
class PutRight : public NamespaceTest {};

// Refused for its mode, then put right with chmod alone: the watcher takes
// the file's routes in without waiting for another event.
TEST_F(PutRight, TheWatcherUsesTheSecondFileOnceItsModeIsPutRight)
{
    WriteStore(kFirstLine);
    WriteAll(kSecondPath, kHiddenLine);
    ASSERT_EQ(::chmod(kSecondPath.c_str(), 0666), 0);
    QProcess watcher;
    watcher.start(ToolPath(), {"APPLY", "--watch"});
    ASSERT_TRUE(watcher.waitForStarted());
    bool restored = false;
    for (int tries = 0; tries < 200 && !(restored = HasRoute(kRoute)); ++tries)
        QThread::msleep(10);
    EXPECT_TRUE(restored);
    const std::string hidden = "10.60.0.0/16 via 192.0.2.254 dev veth0 proto static metric 7";
    // Checked before the repair, so that the route's later arrival can only be due to the new
    // mode.
    EXPECT_FALSE(HasRoute(hidden));
    // Takes the write bit from group and others and leaves the content untouched.
    ASSERT_EQ(::chmod(kSecondPath.c_str(), 0644), 0);
    bool added = false;
    // Up to 100 looks with 10 ms between, so the route is expected within about a second.
    for (int tries = 0; tries < 100 && !(added = HasRoute(hidden)); ++tries)
        QThread::msleep(10);
    EXPECT_TRUE(added);
    ::kill(static_cast<pid_t>(watcher.processId()), SIGTERM);
    ASSERT_TRUE(watcher.waitForFinished(5000));
    // stderr was left on the process's pipe and is read after the end, when nothing more can come.
    // The order matters: the refusal, the first file's route, then the second file's route after
    // the repair.
    EXPECT_EQ(LinesOf(watcher.readAllStandardError().toStdString()),
              (std::vector<std::string>{"The stored routes could not be restored: " + kSecondPath +
                                            " is writable by group or others; the store is not used.",
                                        "added 10.50.0.0/16 via 192.0.2.254 metric 5",
                                        "added 10.60.0.0/16 via 192.0.2.254 metric 7"}));
}

} // namespace
