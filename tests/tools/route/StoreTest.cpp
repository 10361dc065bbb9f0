/*
 * Tests how stored routes are kept on disk and turned into text and back. The first group gives a
 * Store a path in a fresh temporary directory and edits it through update, whose callback changes
 * the lines and returns whether they are to be written. The checks then look at bytes, modes and
 * file names, or at what read returns. The later groups need no files: they parse single lines,
 * write the result out and parse it again, and split whole texts into numbered entries. Ten,
 * Gateway and OnLink are the expected values they share.
 */
#include "Store.h"
#include "support/Files.h"

#include <gtest/gtest.h>

#include <ostream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace routetool;
namespace fs = std::filesystem;

namespace {

// Each test gets its own object and so its own directory. The "etc" below it is deliberately not
// made here, which leaves its creation to the store or to a test that writes the file by hand.
class StoreFiles : public ::testing::Test {
protected:
    StoreFiles()
    {
        // An array, because mkdtemp writes the chosen name over the X's.
        char name[] = "/tmp/trellith-store-XXXXXX";
        directory_ = mkdtemp(name);
    }
    ~StoreFiles() override { fs::remove_all(directory_); }

    std::string path() const { return (directory_ / "etc" / "persistent-routes").string(); }
    std::string text() const { return ReadAll(path()); }
    // Sorted because a directory is listed in no fixed order. It throws if "etc" does not exist,
    // so it is for use after a write.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto &entry : fs::directory_iterator(directory_ / "etc"))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    fs::path directory_;
};

TEST_F(StoreFiles, CreatesTheDirectoryAndWritesReadableLines)
{
    Store store(path());
    // Returning true asks for the lines to be written. They carry no newline; the store adds it,
    // as the text below shows.
    ASSERT_TRUE(store.update([](std::vector<std::string> &lines) {
        lines.push_back("10.0.0.0,255.0.0.0,192.0.2.254,1,eth0");
        return true;
    }));
    EXPECT_EQ(text(), "10.0.0.0,255.0.0.0,192.0.2.254,1,eth0\n");
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Only the store and its lock: no temporary file is left behind.
    EXPECT_EQ(names(), (std::vector<std::string>{"persistent-routes", "persistent-routes.lock"}));
}

TEST_F(StoreFiles, KeepsLinesItDoesNotUnderstandAndLeavesAnUnchangedStoreAlone)
{
    Store store(path());
    fs::create_directories(fs::path(path()).parent_path());
    // Holds a comment, an empty line, a leading blank, a line that is no route and a carriage
    // return, all of which have to survive byte for byte.
    const std::string original = "# routes kept by hand\n\n 10.0.0.0,255.0.0.0,192.0.2.254,1\nnot,a,route\r\n";
    std::ofstream(path(), std::ios::binary) << original;
    // The same text could also come from a rewrite. An unchanged inode number shows that the file
    // was not replaced by a new one.
    const auto inode = [&] {
        struct stat status {};
        ::stat(path().c_str(), &status);
        return status.st_ino;
    };
    const auto before = inode();
    // False means that nothing is to be written, and update still reports success.
    ASSERT_TRUE(store.update([](std::vector<std::string> &) { return false; }));
    EXPECT_EQ(text(), original);
    EXPECT_EQ(inode(), before);
    ASSERT_TRUE(store.update([](std::vector<std::string> &lines) {
        lines.push_back("198.51.100.0,255.255.255.0,0.0.0.0,0,veth0");
        return true;
    }));
    EXPECT_EQ(text(), original + "198.51.100.0,255.255.255.0,0.0.0.0,0,veth0\n");
}

TEST_F(StoreFiles, ANewDirectoryAndStoreAreReadableWhateverTheUmask)
{
    // The mask holds for the whole process, so it is put back before the first assertion can leave
    // the test.
    const mode_t umask = ::umask(077);
    const Outcome written = Store(path()).update([](std::vector<std::string> &lines) {
        lines.push_back("10.0.0.0,255.0.0.0,192.0.2.254,1");
        return true;
    });
    ::umask(umask);
    ASSERT_TRUE(written) << written.text;
    // This is 0755, and the file below 0644. Left to the mask 077 they would be 0700 and 0600,
    // closed to other users.
    EXPECT_EQ(fs::status(directory_ / "etc").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                  fs::perms::others_exec);
    EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

// Whom the store may belong to: root, or the one user it was opened for.
TEST_F(StoreFiles, TrustsRootAndItsOwnUserOnly)
{
    // Only root may give a file to another user, and the root-owned first case depends on running
    // as root too.
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file away needs root";
    fs::create_directories(fs::path(path()).parent_path());
    std::ofstream(path()) << "10.0.0.0,255.0.0.0,192.0.2.254,1\n";
    std::vector<std::string> lines;
    // The file still belongs to root here, which is accepted although the store was opened for
    // user 4321.
    EXPECT_TRUE(Store(path(), 4321).read(lines));
    ASSERT_EQ(::chown(path().c_str(), 4321, 0), 0);
    EXPECT_TRUE(Store(path(), 4321).read(lines));
    // The same file is refused once the Store is opened for someone other than its owner.
    const Outcome refused = Store(path(), 1234).read(lines);
    EXPECT_EQ(refused.error, StoreRefused);
    EXPECT_EQ(refused.text, path() + " belongs to user 4321, not to root or user 1234; the store is not used.");
    // The read before this one left a line in the vector, so a refused read has to clear it.
    EXPECT_TRUE(lines.empty());
}

TEST_F(StoreFiles, AMissingStoreReadsAsEmpty)
{
    // Filled beforehand to show that read replaces the contents and does not append to them.
    std::vector<std::string> lines{"left over"};
    EXPECT_TRUE(Store(path()).read(lines));
    EXPECT_TRUE(lines.empty());
}

// Every child reads the lines, adds its own and writes them all back. Without a lock around the
// whole sequence, two could start from the same text and one line would be lost.
TEST_F(StoreFiles, ConcurrentWritersAreSerialised)
{
    constexpr int Writers = 40;
    std::vector<pid_t> children;
    for (int writer = 0; writer < Writers; ++writer) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The writer's number makes each line distinct: writer 7 adds 10.7.0.0. The children
            // also compete to create the directory.
            const Outcome outcome = Store(path()).update([&](std::vector<std::string> &lines) {
                lines.push_back("10." + std::to_string(writer) + ".0.0,255.255.0.0,192.0.2.254,1");
                return true;
            });
            // Ends the child on the spot. If it returned instead, it would go on with the parent's
            // loop, and its fixture's destructor would remove the shared directory.
            _exit(outcome ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // All children are waited for before the store is read, so the count below is final.
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(Store(path()).read(lines));
    std::sort(lines.begin(), lines.end());
    // unique finds neighbours only, hence the sort. This catches a line written twice; the size
    // check catches one that was lost.
    EXPECT_EQ(std::unique(lines.begin(), lines.end()), lines.end());
    EXPECT_EQ(lines.size(), std::size_t(Writers));
}

struct LineCase {
    std::string line;
    bool understood;
    // Compared only when `understood` is true, so the refused cases leave it empty.
    StoredRoute route;
};

void PrintTo(const LineCase &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

class StoreLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(StoreLines, ParseAndWriteBack)
{
    const LineCase &c = GetParam();
    const auto parsed = ParseStoreLine(c.line);
    ASSERT_EQ(parsed.has_value(), c.understood) << c.line;
    if (!parsed)
        return;
    EXPECT_EQ(*parsed, c.route);
    // Compares the parsed values and not the text, because a line with blanks or a leading zero is
    // written back in a different form.
    EXPECT_EQ(ParseStoreLine(StoreLine(*parsed)), parsed);
}

// The address is given as a number with the first octet highest: 10 << 24 is 0x0A000000.
const net::Prefix Ten{net::Address::FromV4(10u << 24), 8};  // 10.0.0.0 mask 255.0.0.0
// C0 is 192, 00 is 0, 02 is 2 and FE is 254.
const net::Address Gateway = net::Address::FromV4(0xC00002FEu);  // 192.0.2.254
const net::Address OnLink = net::Address::FromV4(0);

INSTANTIATE_TEST_SUITE_P(Lines, StoreLines, ::testing::Values(
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1", true, {Ten, Gateway, 1, ""}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,9999,eth0", true, {Ten, Gateway, 9999, "eth0"}},
    LineCase{"010.0.0.0,255.0.0.0,0.0.0.0,0,veth0", true, {Ten, OnLink, 0, "veth0"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,eth0,x", false, {}},
    LineCase{"10.0.0.1,255.0.0.0,192.0.2.254,1", false, {}},
    LineCase{"10.0.0.0,255.0.255.0,192.0.2.254,1", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,-1", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,10000", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,../x", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a name", false, {}},
    LineCase{"", false, {}},
    // What an editor leaves: a CR at the end, blanks around fields.
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1\r", true, {Ten, Gateway, 1, ""}},
    LineCase{" 10.0.0.0 ,\t255.0.0.0, 192.0.2.254 ,1 , eth0\t \r", true, {Ten, Gateway, 1, "eth0"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1 # note", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1\r,eth0", false, {}},
    // A ',' or '\\' in an interface name stands behind a '\\'; nothing else does.
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a\\,b", true, {Ten, Gateway, 1, "a,b"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a\\\\b", true, {Ten, Gateway, 1, "a\\b"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,\\,\\\\\\,", true, {Ten, Gateway, 1, ",\\,"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a,b", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a\\b", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a\\", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,a:b", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,0123456789abcde", true,
             {Ten, Gateway, 1, "0123456789abcde"}},
    LineCase{"10.0.0.0,255.0.0.0,192.0.2.254,1,0123456789abcdef", false, {}},
    // Lines hold dotted quads only.
    LineCase{"2001:db8::,ffff:ffff::,2001:db8::1,1", false, {}},
    LineCase{"10.0.0.0,255.0.0.0,::1,1", false, {}},
    LineCase{"10.0.0.0,::,192.0.2.254,1", false, {}},
    LineCase{"::ffff:10.0.0.0,255.0.0.0,192.0.2.254,1", false, {}}));

// An IPv6 address in any field is a bad address, said as for any other.
TEST(StoreLineProblems, Ipv6IsABadAddressInEveryField)
{
    // Each line has one wrong field, so the message also shows which field was examined. An empty
    // result means that the line can be read.
    EXPECT_EQ(routestore::StoreLineProblem("2001:db8::,255.0.0.0,192.0.2.254,1"),
              "Bad destination address: \"2001:db8::\".");
    EXPECT_EQ(routestore::StoreLineProblem("10.0.0.0,ffff::,192.0.2.254,1"), "Bad network mask: \"ffff::\".");
    EXPECT_EQ(routestore::StoreLineProblem("10.0.0.0,255.0.0.0,fe80::1,1"), "Bad gateway address: \"fe80::1\".");
    EXPECT_EQ(routestore::StoreLineProblem("10.0.0.0,255.0.0.0,192.0.2.254,1"), "");
}

// Every name the kernel takes, with any byte it allows, reads back the same.
TEST(StoreNames, EveryKernelNameRoundTrips)
{
    int allowed = 0;
    // Starts at 1, because a zero byte would end the name for the kernel.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        // The byte stands inside the name, so trimming blanks at the ends cannot affect it, and it
        // stands twice, so escapes in a row are tested too.
        const std::string name{'a', c, c, 'b'};
        const bool kernelTakes = c != '/' && c != ':' && c != ' ' && (byte < 9 || byte > 13) && byte != 0xA0;
        EXPECT_EQ(routestore::ValidIfName(name), kernelTakes) << byte;
        if (!kernelTakes)
            continue;
        ++allowed;
        const StoredRoute route{Ten, Gateway, 7, name};
        const std::string line = StoreLine(route);
        EXPECT_EQ(ParseStoreLine(line), route) << line;
        // A name must not split its line in two. A newline is byte 10, which is among those
        // refused above.
        EXPECT_EQ(routestore::StoreTextLines(line + "\n"), std::vector<std::string>{line});
    }
    // Nine bytes are refused: the slash, the colon, the blank, the five from 9 to 13, and 0xA0.
    // That leaves 246 and shows that the loop did not skip more.
    EXPECT_EQ(allowed, 255 - 9);
    // These are refused for the name as a whole or for a slash, which the loop over single bytes
    // covers only in the middle of a name.
    for (const char *name : {"", ".", "..", "a/b"})
        EXPECT_FALSE(routestore::ValidIfName(name)) << name;
}

TEST(StoreText, EntriesKeepTheirTextNumberAndKind)
{
    // The last line has no newline and still counts, while the newlines before it leave no extra
    // empty entry.
    const auto entries = routestore::ReadStoreText(
        "# kept by hand\r\n\n10.0.0.0 , 255.0.0.0,192.0.2.254,1\r\nnot,a,route\n  \t\n11.0.0.0,255.0.0.0,192.0.2.254,2");
    ASSERT_EQ(entries.size(), 6u);
    const std::vector<std::string> texts{"# kept by hand\r", "", "10.0.0.0 , 255.0.0.0,192.0.2.254,1\r",
                                         "not,a,route", "  \t", "11.0.0.0,255.0.0.0,192.0.2.254,2"};
    // Comments, empty lines and lines of blanks are notes. "not,a,route" is neither a note nor a
    // route, which makes it the one entry that is not readable.
    const std::vector<bool> notes{true, true, false, false, true, false};
    const std::vector<bool> routes{false, false, true, false, false, true};
    for (std::size_t at = 0; at < entries.size(); ++at) {
        // Numbers start at 1 and count notes too, so they match the lines an editor shows.
        EXPECT_EQ(entries[at].number, at + 1);
        EXPECT_EQ(entries[at].text, texts[at]);
        EXPECT_EQ(entries[at].note, notes[at]) << at;
        EXPECT_EQ(entries[at].route.has_value(), routes[at]) << at;
        EXPECT_EQ(entries[at].readable(), notes[at] || routes[at]) << at;
    }
    // Fields are trimmed, while the entry's text keeps its blanks and carriage return.
    EXPECT_EQ(entries[2].fields, (std::vector<std::string>{"10.0.0.0", "255.0.0.0", "192.0.2.254", "1"}));
    EXPECT_EQ(entries[3].fields, (std::vector<std::string>{"not", "a", "route"}));
    EXPECT_TRUE(entries[0].fields.empty());
    // A backslash before an x is no escape, and the whole line is given up: no partial list of
    // fields comes back.
    EXPECT_EQ(routestore::SplitStoreLine("a\\x,b"), std::nullopt);
}

} // namespace
