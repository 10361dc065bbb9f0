// The route tool and its store under hostile and unlucky conditions, against a
// real kernel table in a private namespace: a directory others may change, a
// lock held by someone else, a strict umask, odd interface names, stored
// routes that depend on each other, lines from an editor and a full disk.
#include "ToolRun.h"

#include "routes/RouteWindow.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

const std::string StorePath = TRELLITH_ROUTE_STORE;
// The lock has a name of its own beside the store, so a test can hold it, or put a link in its
// place, without touching the store's text.
const std::string LockPath = StorePath + ".lock";

// Takes `lines` by value, so shared constants such as StartTable stay as they are. The result is
// sorted and has to be compared with a sorted table.
Lines With(Lines lines, const Lines &more)
{
    lines.insert(lines.end(), more.begin(), more.end());
    return Sorted(lines);
}

// A file that cannot be opened reads as "", so comparing it with non-empty expected text fails the
// test without a separate check.
std::string FileText(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream out;
    out << file.rdbuf();
    return out.str();
}

// Uses lstat, so a symbolic link reports its own mode and not its target's: a link left where a
// plain file belongs cannot pass as 0644. The mask 07777 keeps the sticky and set-id bits, and 0
// stands for a failed lstat.
mode_t ModeOf(const std::string &path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A tmpfs over `at` for the life of this object; the namespace keeps it private.
class Mount {
public:
    Mount(const std::string &at, const std::string &options) : at_(at)
    {
        // A failure is only recorded here. The tests assert mounted() before going on, because
        // they would otherwise work in the directory underneath.
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~Mount()
    {
        // Unmounts only what this object mounted; after a failed mount the call could detach some
        // other file system at the same place. MNT_DETACH lets it succeed even while a file there
        // is still open.
        if (mounted_)
            ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_ = false;
};

// A directory outside the store's, for the files a symbolic link points at.
class Elsewhere {
public:
    Elsewhere()
    {
        // mkdtemp overwrites the X's with the name it chose, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/trellith-elsewhere-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~Elsewhere() { fs::remove_all(path_); }
    // Joins the path and creates nothing, which lets a test make a link to a name that does not
    // exist yet.
    std::string operator/(const std::string &name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Holds the store's lock as another writer would, until destroyed.
class LockHolder {
public:
    // O_CREAT makes the lock file if no command has done so yet. O_CLOEXEC matters because a flock
    // belongs to the open file: a child that inherited the descriptor would keep the lock after
    // release().
    LockHolder() : fd_(::open(LockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~LockHolder() { release(); }
    // Blocks until the lock is free, so it has to be called when no other process is holding it
    // for long. It is false if the file could not be opened.
    bool take() { return fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0; }
    void release()
    {
        if (fd_ >= 0)
            ::close(fd_);
        // Closing the sole descriptor drops the lock. Setting -1 makes a second call harmless, as
        // when the destructor follows an explicit release().
        fd_ = -1;
    }

private:
    int fd_;
};

// The ASSERT leaves this function only: later commands are skipped, but the calling test carries
// on with the failure recorded.
void RunAll(const Lines &commands)
{
    for (const std::string &command : commands)
        ASSERT_EQ(RunTool(Args(command)).exitCode, 0) << command;
}

// A refusal: exit 1, nothing on stdout, one line on stderr holding `error`.
void ExpectRefusal(const ToolRun &run, const std::string &error)
{
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
}

// One whole store text, newline included, so it can be compared directly with what a file holds.
// AddActive puts the same route, metric 1, into the kernel table.
const std::string Route10 = "10.0.0.0,255.0.0.0,192.0.2.254,1\n";

// The store's directory, the store or its lock made unsafe before a command.
struct Untrusted {
    std::string name;
    // This mode and the owner below are set last, once the files inside are in place.
    mode_t directoryMode;
    uid_t directoryOwner;
    // "persistent-routes" is linked to an existing file with a valid route; any other name is
    // linked to a path that does not exist.
    std::string link;       // the name in the directory made a symbolic link, "" for none
    mode_t storeMode;       // a real store holding Route10, 0 for none
    uid_t storeOwner;
    // Runs while the directory is still in order, so it can succeed. The DELETE rows use it to
    // have an active route that a hasty deletion would remove.
    std::string before;     // run before the store is made unsafe, "" for nothing
    std::string command;
    std::string error;
};

void PrintTo(const Untrusted &c, std::ostream *out)
{
    *out << c.name;
}

class UntrustedStore : public NamespaceTest, public ::testing::WithParamInterface<Untrusted> {};

// Sets up one unsafe state, runs the command, and then checks the refusal and that the table, the
// link targets and the real store are unchanged.
TEST_P(UntrustedStore, IsRefusedBeforeAnythingChanges)
{
    const Untrusted &c = GetParam();
    if (!c.before.empty())
        RunAll({c.before});
    const Elsewhere elsewhere;
    // A root-only file whose routes would be applied, or whose text would be
    // copied into a readable store, if the tool followed the link.
    const std::string secret = elsewhere / "secret";
    std::ofstream(secret) << Route10;
    ::chmod(secret.c_str(), 0600);
    // Only the name is formed. A lock link points at it, so opening that link with O_CREAT would
    // make the file, and the exists() check below would find it.
    const std::string created = elsewhere / "created";
    // The store is written before the directory changes hands or mode. Rows that link the store
    // itself have storeMode 0, because create_symlink throws when the name is already taken.
    if (c.storeMode) {
        WriteStore(Route10);
        ::chmod(StorePath.c_str(), c.storeMode);
        ::chown(StorePath.c_str(), c.storeOwner, 0);
    }
    if (!c.link.empty())
        fs::create_symlink(c.link == "persistent-routes" ? secret : created, "/etc/trellith/" + c.link);
    ::chmod("/etc/trellith", c.directoryMode);
    ::chown("/etc/trellith", c.directoryOwner, 0);
    // Taken after the `before` command, so the comparison is with the table as the refused command
    // found it.
    const Lines table = KernelRoutes();

    // For a DELETE this also tests order: if the kernel route went first and the store was refused
    // afterwards, the message would be right but the table would differ.
    ExpectRefusal(RunTool(Args(c.command)), c.error);
    EXPECT_EQ(KernelRoutes(), table);
    EXPECT_EQ(FileText(secret), Route10);
    EXPECT_EQ(ModeOf(secret), 0600);
    EXPECT_FALSE(fs::exists(created));
    if (c.storeMode) {
        EXPECT_EQ(StoreText(), Route10);
    }
}

const std::string OpenDirectory = "/etc/trellith is writable by group or others; the store is not used.";
// The user number is the directoryOwner of the rows that expect this text.
const std::string ForeignDirectory = "/etc/trellith belongs to user 1000, not to root; the store is not used.";
const std::string StoreLink = StorePath + " is a symbolic link; the store is not used.";
const std::string LockLink = LockPath + " is a symbolic link; the store is not used.";
const std::string AddP = "ADD -p 11.0.0.0 MASK 255.0.0.0 192.0.2.254";
const std::string AddActive = "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 1";

// Rows with two faults fix which one is reported: an open directory that also holds a linked store
// yields the directory's message. The sticky row shows that 01777 is refused just like 0777, and
// the 0664 and 0775 rows show that group write alone is enough.
INSTANTIATE_TEST_SUITE_P(Cases, UntrustedStore, ::testing::Values(
    Untrusted{"OpenDirectoryStoreLink", 0777, 0, "persistent-routes", 0, 0, "", AddP, OpenDirectory},
    Untrusted{"ForeignDirectoryStoreLink", 0755, 1000, "persistent-routes", 0, 0, "", AddP, ForeignDirectory},
    Untrusted{"OpenDirectoryLockLink", 0777, 0, "persistent-routes.lock", 0644, 0, "", AddP, OpenDirectory},
    Untrusted{"StickyOpenDirectory", 01777, 0, "", 0644, 0, "", AddP, OpenDirectory},
    Untrusted{"OpenDirectoryDelete", 0777, 0, "", 0644, 0, AddActive, "DELETE 10.0.0.0", OpenDirectory},
    Untrusted{"ForeignDirectoryDelete", 0755, 1000, "", 0644, 0, AddActive, "DELETE 10.0.0.0", ForeignDirectory},
    Untrusted{"OpenDirectoryApply", 0777, 0, "", 0644, 0, "", "APPLY", OpenDirectory},
    Untrusted{"StoreLinkAdd", 0755, 0, "persistent-routes", 0, 0, "", AddP, StoreLink},
    Untrusted{"StoreLinkDelete", 0755, 0, "persistent-routes", 0, 0, AddActive, "DELETE 10.0.0.0", StoreLink},
    Untrusted{"StoreLinkApply", 0755, 0, "persistent-routes", 0, 0, "", "APPLY", StoreLink},
    Untrusted{"LockLinkAdd", 0755, 0, "persistent-routes.lock", 0644, 0, "", AddP, LockLink},
    Untrusted{"LockLinkDelete", 0755, 0, "persistent-routes.lock", 0644, 0, AddActive, "DELETE 10.0.0.0", LockLink},
    Untrusted{"WritableStore", 0755, 0, "", 0666, 0, "", "APPLY",
              StorePath + " is writable by group or others; the store is not used."},
    Untrusted{"GroupWritableStore", 0755, 0, "", 0664, 0, "", AddP,
              StorePath + " is writable by group or others; the store is not used."},
    Untrusted{"GroupWritableDirectory", 0775, 0, "", 0644, 0, "", "APPLY", OpenDirectory},
    Untrusted{"ForeignStore", 0755, 0, "", 0644, 1000, "", AddP,
              StorePath + " belongs to user 1000, not to root; the store is not used."}),
    [](const auto &info) { return info.param.name; });

class RouteStore : public NamespaceTest {};

// The temporary name is the tool's own: whatever stands there is replaced, never followed.
TEST_F(RouteStore, ALinkAtTheTemporaryNameIsNotFollowed)
{
    const Elsewhere elsewhere;
    const std::string secret = elsewhere / "secret";
    std::ofstream(secret) << "kept\n";
    // The link's target exists and is writable for root, so a tool that opened this name for
    // writing without care would overwrite "kept".
    fs::create_symlink(secret, StorePath + ".tmp");
    const ToolRun run = RunTool(Args(AddP));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FileText(secret), "kept\n");
    // AddP gives no METRIC, and the stored line has 0 in its place.
    EXPECT_EQ(StoreText(), "11.0.0.0,255.0.0.0,192.0.2.254,0\n");
    EXPECT_FALSE(fs::is_symlink(StorePath + ".tmp"));
}

class HeldLock : public NamespaceTest, public ::testing::WithParamInterface<std::string> {};

// A writer that never lets go costs a few seconds and a refusal, not a hang;
// once it lets go the same command goes through.
TEST_P(HeldLock, IsRefusedAfterAWaitAndChangesNothing)
{
    // The route is both active and stored, so DELETE has something to change in each place and
    // AddP would add a second line.
    RunAll({AddActive});
    WriteStore(Route10);
    LockHolder lock;
    // Taken after the set-up commands, so the command under test is the one that has to wait.
    ASSERT_TRUE(lock.take());
    const Lines table = KernelRoutes();

    // The run lasts as long as the tool's wait, so each parameter of this suite costs several
    // seconds.
    ExpectRefusal(RunTool(Args(GetParam())), LockPath + " is held by another process; gave up after 5 seconds.");
    EXPECT_EQ(KernelRoutes(), table);
    EXPECT_EQ(StoreText(), Route10);

    // The same command runs again with nothing else changed, which shows that the held lock was
    // the one reason for the refusal.
    lock.release();
    const ToolRun run = RunTool(Args(GetParam()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(StoreText(), Route10);
}

INSTANTIATE_TEST_SUITE_P(Commands, HeldLock, ::testing::Values(AddP, std::string("DELETE 10.0.0.0")));

// A first persistent route made under umask 077 still leaves a store that a
// user's window and a user's PRINT can read.
TEST_F(RouteStore, AFirstStoreIsReadableWhateverTheUmask)
{
    // A private, empty /etc: the tool has to make the store's directory.
    const Mount etc("/etc", "mode=0755");
    ASSERT_TRUE(etc.mounted());
    // The tool inherits this mask as a child process. The variable hides the function of the same
    // name, hence `::umask` when the old mask is put back, which happens before any check.
    const mode_t umask = ::umask(077);
    const ToolRun run = RunTool(Args(AddP));
    ::umask(umask);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Modes passed to the system calls alone would not do: under 077, 0755 becomes 0700 and 0644
    // becomes 0600, so the tool has to set them explicitly.
    EXPECT_EQ(ModeOf("/etc/trellith"), 0755);
    EXPECT_EQ(ModeOf(StorePath), 0644);
    // With the user, group and supplementary groups all changed, only the permission bits for
    // others give access to the directory and the store.
    const ToolRun asUser = RunProgram(QStringLiteral("setpriv"), {"--reuid=65534", "--regid=65534", "--clear-groups",
                                                                  ToolPath(), "PRINT"});
    EXPECT_EQ(asUser.exitCode, 0) << asUser.err;
    EXPECT_NE(asUser.out.find("11.0.0.0        255.0.0.0      192.0.2.254      0"), std::string::npos) << asUser.out;
}

// An interface name the kernel allows, with the store's separator or its escape in it.
struct OddName {
    std::string name;
    // A backslash stands before each comma and each backslash of the name, so `a,b` becomes
    // `a\,b`.
    std::string stored;  // as the store writes it
};

void PrintTo(const OddName &c, std::ostream *out)
{
    *out << c.name;
}

class OddNames : public NamespaceTest, public ::testing::WithParamInterface<OddName> {
protected:
    // Deleting one end of a veth pair removes the other too, which frees the name oddpeer for the
    // next parameter.
    void TearDown() override { RunProgram(QStringLiteral("ip"), {"link", "del", QString::fromStdString(GetParam().name)}); }
};

TEST_P(OddNames, RoundTripThroughTheStore)
{
    const QString name = QString::fromStdString(GetParam().name);
    ASSERT_EQ(RunProgram(QStringLiteral("ip"), {"link", "add", name, "type", "veth", "peer", "name", "oddpeer"}).exitCode, 0);
    // Both ends are set up because a veth has a carrier only while its peer is up as well.
    RunProgram(QStringLiteral("ip"), {"link", "set", name, "up"});
    RunProgram(QStringLiteral("ip"), {"link", "set", "oddpeer", "up"});
    // Read after the link is made, since the kernel assigns the index then. IF gets the number, so
    // the tool has to find the odd name itself.
    const QString index = QString::number(if_nametoindex(GetParam().name.c_str()));
    const std::string route = "10.20.0.0/16 dev " + GetParam().name + " proto static scope link";
    const std::string line = "10.20.0.0,255.255.0.0,0.0.0.0,0," + GetParam().stored + "\n";

    ToolRun run = RunTool({"ADD", "-p", "10.20.0.0", "MASK", "255.255.0.0", "0.0.0.0", "IF", index});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(HasRoute(route));
    EXPECT_EQ(StoreText(), line);

    run = RunTool({"PRINT"});
    // Cut at the heading so that a row among the active routes cannot satisfy the search. Without
    // the heading, find gives npos and substr throws, which fails the test.
    const std::string stored = run.out.substr(run.out.find("Persistent Routes:"));
    // The name is printed without its escapes, right-aligned in 16 columns: `a,b` has 3 characters
    // and gets 13 blanks.
    EXPECT_NE(stored.find("      10.20.0.0      255.255.0.0          0.0.0.0      0" +
                          std::string(16 - GetParam().name.size(), ' ') + GetParam().name + "\n"),
              std::string::npos) << run.out;

    // Removes the active route but leaves the store, so the route that APPLY brings back can only
    // come from the stored name.
    RunProgram(QStringLiteral("ip"), {"-4", "route", "flush", "proto", "static"});
    run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(HasRoute(route));
    // Stored once, however often it is made persistent.
    EXPECT_EQ(RunTool({"ADD", "-p", "10.20.0.0", "MASK", "255.255.0.0", "0.0.0.0", "IF", index}).exitCode, 0);
    EXPECT_EQ(StoreText(), line);

    run = RunTool({"DELETE", "10.20.0.0"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(HasRoute(route));
    EXPECT_EQ(StoreText(), "");
}

// Read through the C++ escapes, the third name is `,\,` and is stored as `\,\\\,`: three
// characters become six. The name ending in a backslash tests an escape at the end of a line, and
// `#f,` a comment sign that does not start one.
INSTANTIATE_TEST_SUITE_P(Names, OddNames, ::testing::Values(
    OddName{"a,b", "a\\,b"}, OddName{"c\\d", "c\\\\d"}, OddName{",\\,", "\\,\\\\\\,"}, OddName{"e\\", "e\\\\"},
    OddName{"#f,", "#f\\,"}));

// Stored routes whose gateways are reached through other stored routes.
struct Dependent {
    std::string name;
    std::string store;
    // In the form the kernel table is listed, without the routes of StartTable.
    Lines added;
};

void PrintTo(const Dependent &c, std::ostream *out)
{
    *out << c.name;
}

class DependentRoutes : public NamespaceTest, public ::testing::WithParamInterface<Dependent> {};

// The kernel refuses a route whose gateway it cannot reach, so one pass in file order would fail
// on a gateway whose link route comes later. The empty stderr means that no such interim failure
// is reported.
TEST_P(DependentRoutes, ComeUpInAnyFileOrder)
{
    WriteStore(GetParam().store);
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Sorted(KernelRoutes()), With(StartTable, GetParam().added));
}

const std::string OnLink = "10.0.0.0,255.255.255.0,0.0.0.0,0,veth0\n";
// Names no interface, so the kernel has to find veth0 by way of OnLink.
const std::string ViaOne = "10.1.0.0,255.255.0.0,10.0.0.1,0\n";
const std::string ViaTwo = "10.2.0.0,255.255.0.0,10.0.0.2,5,veth0\n";
const std::string Plain = "11.0.0.0,255.0.0.0,192.0.2.254,0\n";
const Lines OnLinePair{"10.0.0.0/24 dev veth0 proto static scope link",
                       "10.1.0.0/16 via 10.0.0.1 dev veth0 proto static"};

// In the third row, ViaTwo and ViaOne both stand before OnLink while Plain between them depends on
// neither, so a failure at the first line must not end the work.
INSTANTIATE_TEST_SUITE_P(Orders, DependentRoutes, ::testing::Values(
    Dependent{"InOrder", OnLink + ViaOne, OnLinePair},
    Dependent{"Reversed", ViaOne + OnLink, OnLinePair},
    Dependent{"TwoBeforeTheirLink", ViaTwo + Plain + ViaOne + OnLink,
              With(OnLinePair, {"10.2.0.0/16 via 10.0.0.2 dev veth0 proto static metric 5",
                                "11.0.0.0/8 via 192.0.2.254 dev veth0 proto static"})}),
    [](const auto &info) { return info.param.name; });

TEST_F(RouteStore, AReAddedLinkRouteThatMovedToTheEndStillComesUp)
{
    // The DELETE takes the link route's line out and leaves the dependent one. The last ADD
    // appends its line, which yields the reversed order checked next.
    RunAll({"ADD -p 10.0.0.0 MASK 255.255.255.0 0.0.0.0 IF {IF}", "ADD -p 10.1.0.0 MASK 255.255.0.0 10.0.0.1",
            "DELETE 10.0.0.0 MASK 255.255.255.0", "ADD -p 10.0.0.0 MASK 255.255.255.0 0.0.0.0 IF {IF}"});
    EXPECT_EQ(StoreText(), ViaOne + OnLink);
    // Clears the static routes so that APPLY has to build both from the store.
    RunProgram(QStringLiteral("ip"), {"-4", "route", "flush", "proto", "static"});
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Sorted(KernelRoutes()), With(StartTable, OnLinePair));
}

// A store as an editor may leave it: the window lists what APPLY applies.
struct Edited {
    std::string name;
    std::string store;
    // Columns are joined by '|', with the text exactly as the window shows it.
    Lines rows;    // the window's Persistent Routes rows
    Lines added;   // routes APPLY adds
};

void PrintTo(const Edited &c, std::ostream *out)
{
    *out << c.name;
}

// Derives from the window's fixture and not from NamespaceTest, so SetUp does the skip check and
// the reset of the namespace itself.
class EditedStore : public RouteWindow, public ::testing::WithParamInterface<Edited> {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so nothing is applied where no private
        // namespace is available.
        if (const std::string reason = NamespaceSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ResetNamespace();
    }
};

TEST_P(EditedStore, ReadsTheSameInTheWindowAndInApply)
{
    const Edited &c = GetParam();
    // The same text goes in twice, first for the window and then for the tool, so a difference
    // between the two readings fails one of the comparisons.
    writeStore(c.store);
    EXPECT_EQ(RowsOf(window().persistentRoutes), c.rows);
    WriteStore(c.store);
    const ToolRun run = RunTool({"APPLY"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Sorted(KernelRoutes()), With(StartTable, c.added));
}

// The row has no column for the metric or the interface, so its text is the same whether or not
// the line names veth0.
const std::string Row10 = "10.0.0.0|255.0.0.0|192.0.2.254|Disabled";
const std::string Active10 = "10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 1";

INSTANTIATE_TEST_SUITE_P(Texts, EditedStore, ::testing::Values(
    Edited{"CarriageReturns", "10.0.0.0,255.0.0.0,192.0.2.254,1\r\n12.0.0.0,255.0.0.0,0.0.0.0,3,veth0\r\n",
           {Row10, "12.0.0.0|255.0.0.0|0.0.0.0|Disabled"},
           {Active10, "12.0.0.0/8 dev veth0 proto static scope link metric 3"}},
    // The window shows the fields as written.
    Edited{"BlanksAroundFields", " 10.0.0.0 ,\t255.0.0.0, 192.0.2.254 , 1 , veth0 \t\r\n",
           {" 10.0.0.0 |\t255.0.0.0| 192.0.2.254 |Disabled"}, {Active10}},
    Edited{"CommentsAndBlankLines",
           "# lab routes\n\n   \r\n10.0.0.0,255.0.0.0,192.0.2.254,1\n  # 11.0.0.0,255.0.0.0,192.0.2.254,1\n\n",
           {Row10}, {Active10}},
    Edited{"NoNewlineAtTheEnd", "10.0.0.0,255.0.0.0,192.0.2.254,1", {Row10}, {Active10}}),
    [](const auto &info) { return info.param.name; });

TEST_F(RouteStore, ApplyNamesEachLineItCannotReadAndGoesOn)
{
    WriteStore("10.0.0.0,255.0.0.0,192.0.2.254,1\n10.9.0.0,255.255.0.0\n# fine\n"
               "11.0.0.0,255.0.0.0,192.0.2.254,1,a\\b\r\n");
    const ToolRun run = RunTool({"APPLY"});
    // The exit code reports the unread lines although the readable route was applied.
    EXPECT_EQ(run.exitCode, 1);
    // The carriage return is printed as \x0d, which keeps raw control characters out of the
    // message.
    EXPECT_EQ(LinesOf(run.err),
              (Lines{"The stored line 2 of " + StorePath + " could not be read: 10.9.0.0,255.255.0.0 (It has 2 fields; "
                     "a stored route has four or five: DEST,MASK,GATEWAY,METRIC[,IFNAME].)",
                     "The stored line 4 of " + StorePath + " could not be read: 11.0.0.0,255.0.0.0,192.0.2.254,1,a\\b\\x0d "
                     "(A \\ stands before neither a comma nor a \\.)"}));
    EXPECT_EQ(Sorted(KernelRoutes()), With(StartTable, {Active10}));
}

// A store on a full file system cannot be written: the command is refused,
// says so, and the table and the store stay as they were, in agreement.
struct FullDisk {
    std::string name;
    // Run while there is still space, so these have to succeed.
    Lines before;
    std::string command;
    std::string error;
};

void PrintTo(const FullDisk &c, std::ostream *out)
{
    *out << c.name;
}

class FullStore : public NamespaceTest, public ::testing::WithParamInterface<FullDisk> {};

TEST_P(FullStore, LeavesTableAndStoreInAgreement)
{
    const FullDisk &c = GetParam();
    // Small enough to be filled within a few blocks, and mounted before the set-up commands so
    // that their store lies on it.
    const Mount small("/etc/trellith", "size=16k,mode=0755");
    ASSERT_TRUE(small.mounted());
    RunAll(c.before);
    {
        std::ofstream filler("/etc/trellith/filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Flushing each block makes a full disk show at once and not at close. The loop ends at
        // the first failed write; 64 blocks are 256 KiB, far more than the 16 KiB available, so
        // the limit only guards against running on.
        for (int n = 0; n < 64 && filler.write(block.data(), block.size()).flush(); ++n) {
        }
    }
    // Taken after the filler, so both snapshots show the state that the refused command finds.
    const Lines table = KernelRoutes();
    const std::string store = StoreText();

    ExpectRefusal(RunTool(Args(c.command)), c.error + "Cannot write " + StorePath + ": No space left on device");
    EXPECT_EQ(KernelRoutes(), table);
    EXPECT_EQ(StoreText(), store);

    // Frees the space and repeats the command, which shows that the failure left nothing behind to
    // block it.
    fs::remove("/etc/trellith/filler");
    const ToolRun run = RunTool(Args(c.command));
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

const std::string Deletion = "The route deletion failed: ";
const std::string Addition = "The route addition failed: ";

// In the second row the route deleted by address exists as a stored /8 and as an active /16, so
// the table check covers both. In the last row the route is active beforehand, and undoing the
// failed ADD must not remove it.
INSTANTIATE_TEST_SUITE_P(Commands, FullStore, ::testing::Values(
    // Another stored route stays, so that the new store needs space.
    FullDisk{"DeleteOfAStoredRoute", {"ADD -p 12.0.0.0 MASK 255.0.0.0 192.0.2.254",
                                      "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254"}, "DELETE 10.0.0.0", Deletion},
    FullDisk{"DeleteOfAStoredAndAnActiveRoute",
             {"ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "ADD -p 12.0.0.0 MASK 255.0.0.0 192.0.2.254",
              "ADD 10.0.0.0 MASK 255.255.0.0 192.0.2.254"},
             "DELETE 10.0.0.0", Deletion},
    FullDisk{"PersistentAdd", {}, AddP, Addition},
    FullDisk{"PersistentAddOfAnActiveRoute", {"ADD 11.0.0.0 MASK 255.0.0.0 192.0.2.254"}, AddP, Addition}),
    [](const auto &info) { return info.param.name; });

// ADD -p of a route the table already holds just as asked stores it.
struct Persisting {
    std::string name;
    std::string before;
    std::string command;
    // The whole expected text, so a second line for the same route fails the comparison.
    std::string store;
    std::string active;
};

void PrintTo(const Persisting &c, std::ostream *out)
{
    *out << c.name;
}

class MakePersistent : public NamespaceTest, public ::testing::WithParamInterface<Persisting> {};

TEST_P(MakePersistent, StoresAnActiveRouteOnce)
{
    const Persisting &c = GetParam();
    RunAll({c.before});
    // Sorted on both sides, since a route may be listed elsewhere without having changed.
    const Lines table = Sorted(KernelRoutes());
    const ToolRun run = RunTool(Args(c.command));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(StoreText(), c.store);
    EXPECT_EQ(Sorted(KernelRoutes()), table);
    EXPECT_TRUE(HasRoute(c.active));
}

// The interface name is stored where the command gives IF and left out where it does not. In
// AlreadyStored the first command has written the line already, and the repeat must leave a single
// one.
INSTANTIATE_TEST_SUITE_P(Cases, MakePersistent, ::testing::Values(
    Persisting{"WithMetricAndInterface", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 4 IF {IF}",
               "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254 METRIC 4 IF {IF}", "10.0.0.0,255.0.0.0,192.0.2.254,4,veth0\n",
               "10.0.0.0/8 via 192.0.2.254 dev veth0 proto static metric 4"},
    Persisting{"Plain", "ADD 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254",
               "10.0.0.0,255.0.0.0,192.0.2.254,0\n", "10.0.0.0/8 via 192.0.2.254 dev veth0 proto static"},
    Persisting{"OnLink", "ADD 198.51.100.0 MASK 255.255.255.0 0.0.0.0 METRIC 7 IF {IF}",
               "ADD -p 198.51.100.0 MASK 255.255.255.0 0.0.0.0 METRIC 7 IF {IF}",
               "198.51.100.0,255.255.255.0,0.0.0.0,7,veth0\n",
               "198.51.100.0/24 dev veth0 proto static scope link metric 7"},
    Persisting{"AlreadyStored", "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254", "ADD -p 10.0.0.0 MASK 255.0.0.0 192.0.2.254",
               "10.0.0.0,255.0.0.0,192.0.2.254,0\n", "10.0.0.0/8 via 192.0.2.254 dev veth0 proto static"}),
    [](const auto &info) { return info.param.name; });

} // namespace
