// The watcher's parts that need no kernel table: when it applies, what it
// logs, and how it notices the store change.
#include "ChangeFeed.h"
#include "Coalesce.h"
#include "Parse.h"
#include "PassLog.h"
#include "StoreWatch.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <libmnl/libmnl.h>
#include <linux/rtnetlink.h>
#include <sys/file.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace routetool;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// These tests drive the parts of a watching APPLY one at a time, without touching kernel routes.
// Coalescer gets invented times, PassLog invented passes and ChangeFeed netlink messages built in
// a buffer, while StoreWatch and Store work on real files under a temporary directory. Coalescer,
// PassLog and StoreWatch remember earlier calls, so within a test each expectation depends on the
// calls before it, and reordering them changes what is checked. The rest covers the route notation
// used in the log and the parsing of the watch option.
struct Burst {
    const char *name;
    std::vector<int> events;  // milliseconds after the start
    int due;                  // milliseconds after the start
};

void PrintTo(const Burst &burst, std::ostream *out)
{
    *out << burst.name;
}

class CoalescerBursts : public ::testing::TestWithParam<Burst> {};

// The pass is due 200 ms after the last event, but no later than 1000 ms after the first. Events
// at 0, 150 and 340 give 340 + 200 = 540. Events every 100 ms up to 900 would give 1100, so the
// limit of 1000 applies.
TEST_P(CoalescerBursts, AppliesOnceAfterTheQuietOrTheLongestWait)
{
    // Times are handed in rather than read from the clock, so the test neither sleeps nor depends
    // on how fast it runs.
    const Coalescer::Clock::time_point start{};
    Coalescer coalescer(200ms, 1000ms);
    EXPECT_FALSE(coalescer.due());
    for (const int at : GetParam().events)
        coalescer.note(start + std::chrono::milliseconds(at));
    ASSERT_TRUE(coalescer.due());
    EXPECT_EQ(*coalescer.due(), start + std::chrono::milliseconds(GetParam().due));
    coalescer.passed();
    EXPECT_FALSE(coalescer.due());
    // The next event opens a new burst.
    coalescer.note(start + 5000ms);
    // 5000 + 200. If passed() had kept the first event of the old burst, the longest wait would
    // have ended at 1000 ms and that would be the answer here.
    EXPECT_EQ(*coalescer.due(), start + 5200ms);
}

// The names contain spaces, which GoogleTest does not accept in test names, so no name generator
// is given: the tests are numbered and PrintTo shows the name.
INSTANTIATE_TEST_SUITE_P(Times, CoalescerBursts, ::testing::Values(
    Burst{"one event", {0}, 200},
    Burst{"a flap's dozen notifications", {0, 1, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89}, 289},
    Burst{"a pause inside the burst", {0, 150, 340}, 540},
    Burst{"events that never pause", {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, 1000}));

// A retry and the events each ask for a time, and the earlier one wins whichever was set first.
TEST(Coalescer, RetryDoesNotDelayAPassEventsWantSooner)
{
    const Coalescer::Clock::time_point start{};
    Coalescer coalescer(200ms, 1000ms);
    coalescer.retryAt(start + 2000ms);
    EXPECT_EQ(*coalescer.due(), start + 2000ms);
    coalescer.note(start + 100ms);
    // The event asks for 100 + 200 = 300, well before the retry at 2000.
    EXPECT_EQ(*coalescer.due(), start + 300ms);
    coalescer.passed();
    coalescer.note(start + 1000ms);
    coalescer.retryAt(start + 3000ms);
    // Now the event comes first: 1000 + 200 = 1200 stands, and the later retry at 3000 must not
    // push it back.
    EXPECT_EQ(*coalescer.due(), start + 1200ms);
}

// The line has to be a readable first-file line, since its parsed route is stored beside the text.
// A held attempt gets its holder from the caller afterwards.
StoredAttempt Attempt(const std::string &line, StoredAttempt::State state, int error = 0, std::string text = {})
{
    return {line, *ParseStoreLine(line), state, {error, std::move(text)}, {}};
}

using Lines = std::vector<std::string>;

// Fills in only the first file's attempts and the unread lines; IpPass below makes passes over the
// second file.
ApplyPass Pass(std::vector<StoredAttempt> attempts, Lines unread = {})
{
    return {std::move(attempts), std::move(unread)};
}

TEST(PassLog, SaysEachAdditionAndEachFailureOncePerChange)
{
    const std::string a = "10.40.0.0,255.255.0.0,192.168.77.1,3,v0";
    const std::string b = "10.50.0.0,255.255.0.0,192.168.88.1,0";
    const std::string c = "10.60.0.0,255.255.0.0,0.0.0.0,0,w9";
    const std::string unreachable = "Nexthop has invalid gateway";
    // One log serves the whole test, because each expected list is the difference from what the
    // earlier passes left behind.
    PassLog log;
    // Without an error the pass as a whole went through, whatever became of single routes. With
    // one, as in unlisted below, the pass itself failed.
    const Outcome ok;
    EXPECT_EQ(log.lines(ok, Pass({Attempt(a, StoredAttempt::Added), Attempt(b, StoredAttempt::Failed, EINVAL, unreachable),
                             Attempt(c, StoredAttempt::Failed, ENODEV, "No interface w9.")})),
              (Lines{"added 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3",
                     "cannot add 10.50.0.0/16 via 192.168.88.1: Nexthop has invalid gateway",
                     "cannot add 10.60.0.0/16 dev w9: No interface w9."}));
    // The same failures again: nothing to say.
    EXPECT_EQ(log.lines(ok, Pass({Attempt(a, StoredAttempt::Present), Attempt(b, StoredAttempt::Failed, EINVAL, unreachable),
                             Attempt(c, StoredAttempt::Failed, ENODEV, "No interface w9.")})),
              Lines{});
    // A new reason is a new state; an added route is said every time it is added.
    EXPECT_EQ(log.lines(ok, Pass({Attempt(a, StoredAttempt::Added), Attempt(b, StoredAttempt::Failed, ENETDOWN, "Network is down"),
                             Attempt(c, StoredAttempt::Added)})),
              (Lines{"added 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3",
                     "cannot add 10.50.0.0/16 via 192.168.88.1: Network is down",
                     "added 10.60.0.0/16 dev w9"}));
    // A failed pass is said once, and leaves what was known of the routes.
    const Outcome unlisted{EBUSY, "The routes could not be listed: Device or resource busy"};
    // The pass that comes with the failure is empty. Taking it for a pass in which no route failed
    // would forget the failure of b, which would then be logged again two calls later.
    EXPECT_EQ(log.lines(unlisted, {}), Lines{unlisted.text});
    EXPECT_EQ(log.lines(unlisted, {}), Lines{});
    // Silence here shows that b's last reason, "Network is down", survived the two failed passes.
    EXPECT_EQ(log.lines(ok, Pass({Attempt(b, StoredAttempt::Failed, ENETDOWN, "Network is down")})), Lines{});
    // Present in between: failing again is a change.
    EXPECT_EQ(log.lines(ok, Pass({Attempt(b, StoredAttempt::Present)})), Lines{});
    EXPECT_EQ(log.lines(ok, Pass({Attempt(b, StoredAttempt::Failed, ENETDOWN, "Network is down")})),
              Lines{"cannot add 10.50.0.0/16 via 192.168.88.1: Network is down"});
    // The same text as before is logged again, since passes that went through came in between.
    EXPECT_EQ(log.lines(unlisted, {}), Lines{unlisted.text});
}

TEST(PassLog, SaysALineItCannotReadOnceWhileItStays)
{
    const std::string odd = "The stored line 2 of /etc/trellith/persistent-routes could not be read: 10.0.0.0,x";
    const std::string other = "The stored line 3 of /etc/trellith/persistent-routes could not be read: y";
    PassLog log;
    EXPECT_EQ(log.lines({}, Pass({}, {odd})), Lines{odd});
    EXPECT_EQ(log.lines({}, Pass({}, {odd})), Lines{});
    // Unread lines are remembered one by one: odd is already known, so only other is new.
    EXPECT_EQ(log.lines({}, Pass({}, {odd, other})), Lines{other});
    // A pass without the lines logs nothing but forgets them, which is why odd is news again in
    // the next call.
    EXPECT_EQ(log.lines({}, Pass({}, {})), Lines{});
    EXPECT_EQ(log.lines({}, Pass({}, {odd})), Lines{odd});
}

TEST(PassLog, SaysAHeldRouteOncePerHolder)
{
    const std::string a = "10.40.0.0,255.255.0.0,192.168.77.1,3,v0";
    // Builds a pass in which the same route is held each time, so the holder's text is all that
    // differs between calls.
    const auto held = [&](const char *holder) {
        StoredAttempt attempt = Attempt(a, StoredAttempt::Held);
        attempt.holder = holder;
        return Pass({attempt});
    };
    PassLog log;
    const Lines five{"10.40.0.0/16 is held by another route (via 192.168.77.5); leaving it"};
    EXPECT_EQ(log.lines({}, held("via 192.168.77.5")), five);
    EXPECT_EQ(log.lines({}, held("via 192.168.77.5")), Lines{});
    // The holder is part of the remembered state: the route was held before and still is, but a
    // different holder is worth a new line.
    EXPECT_EQ(log.lines({}, held("blackhole")),
              Lines{"10.40.0.0/16 is held by another route (blackhole); leaving it"});
    // Back in the table once the holder went, then taken again.
    EXPECT_EQ(log.lines({}, Pass({Attempt(a, StoredAttempt::Added)})),
              Lines{"added 10.40.0.0/16 via 192.168.77.1 dev v0 metric 3"});
    EXPECT_EQ(log.lines({}, held("via 192.168.77.5")), five);
}

// A pass over a second file of these lines, with an attempt for each at the
// state given; a failed one with `reason`, a held one with `holder`.
ApplyPass IpPass(const std::vector<std::pair<std::string, StoredAttempt::State>> &lines, const Outcome &reason = {},
                 const std::string &holder = {})
{
    // The second file's attempts carry no strings of their own: the pass holds the file's text
    // once, and each attempt points into it by offset and length.
    ApplyPass pass;
    // There is one reason and one holder for the whole pass, so the attempts of one call cannot
    // differ in either.
    pass.ipOutcomes = {reason};
    pass.ipHolderTexts = {holder};
    for (const auto &[line, state] : lines) {
        // Taken before the line is appended, so it is where the line starts. The length stored
        // below leaves out the newline: after a first line of 10 characters the second starts at
        // 11.
        const auto at = static_cast<std::uint32_t>(pass.ipText.size());
        pass.ipText += line + "\n";
        pass.ipAttempts.push_back({at, static_cast<std::uint32_t>(line.size()), state, 0});
    }
    return pass;
}

// The second file's routes are said as the first file's are, each named by
// its line as the file would have it, in its table when not main.
TEST(PassLog, SaysSecondFileRoutesAsTheFirstFilesOnes)
{
    const std::string a = "2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024";
    // The doubled spaces check that the log writes the route out afresh instead of copying the
    // file's text.
    const std::string b = "2001:db8:6::/48  via 2001:db8:77::1 metric 1024  table 52";  // said as written back
    const std::string c = "10.52.0.0/16 via 192.168.77.1 metric 0 table 52";
    const Outcome unreachable{EHOSTUNREACH, "No route to host"};
    PassLog log;
    EXPECT_EQ(log.lines({}, IpPass({{a, StoredAttempt::Added}, {b, StoredAttempt::Failed}}, unreachable)),
              (Lines{"added 2001:db8:5::/48 via 2001:db8:77::1 dev v0 metric 1024",
                     "cannot add 2001:db8:6::/48 via 2001:db8:77::1 metric 1024 table 52: No route to host"}));
    EXPECT_EQ(log.lines({}, IpPass({{a, StoredAttempt::Present}, {b, StoredAttempt::Failed}}, unreachable)), Lines{});
    // The reason changed, so b is logged again. Line a is missing from this pass, and that alone
    // logs nothing.
    EXPECT_EQ(log.lines({}, IpPass({{b, StoredAttempt::Failed}}, {ENETDOWN, "Network is down"})),
              Lines{"cannot add 2001:db8:6::/48 via 2001:db8:77::1 metric 1024 table 52: Network is down"});
    const Lines held{"10.52.0.0/16 table 52 is held by another route (via 192.168.77.5); leaving it"};
    EXPECT_EQ(log.lines({}, IpPass({{c, StoredAttempt::Held}}, {}, "via 192.168.77.5")), held);
    EXPECT_EQ(log.lines({}, IpPass({{c, StoredAttempt::Held}}, {}, "via 192.168.77.5")), Lines{});
    EXPECT_EQ(log.lines({}, IpPass({{c, StoredAttempt::Held}}, {}, "blackhole")),
              Lines{"10.52.0.0/16 table 52 is held by another route (blackhole); leaving it"});
    // The same failure for another line of the same route is that line's own.
    EXPECT_EQ(log.lines({}, IpPass({{c, StoredAttempt::Held}, {c + " ", StoredAttempt::Held}}, {}, "blackhole")),
              Lines{"10.52.0.0/16 table 52 is held by another route (blackhole); leaving it"});
}

// A route message as the kernel sends it, built field by field.
struct RouteNote {
    const char *name;
    std::uint16_t type = RTM_NEWROUTE;
    std::uint16_t flags = 0;
    std::uint32_t destination = 0x0A280000;  // 10.40.0.0
    std::uint8_t prefixLength = 16;
    std::uint32_t metric = 3;
    std::uint8_t tos = 0;
    std::uint32_t table = RT_TABLE_MAIN;
    std::uint8_t family = AF_INET;
    bool cutShort = false;  // RTA_DST of two bytes
    bool relevant = false;
};

void PrintTo(const RouteNote &note, std::ostream *out)
{
    *out << note.name;
}

class FeedRelevance : public ::testing::TestWithParam<RouteNote> {};

TEST_P(FeedRelevance, OfRouteMessages)
{
    const RouteNote &note = GetParam();
    char buffer[MNL_SOCKET_BUFFER_SIZE];
    // libmnl appends each piece at the end of the message, so the netlink header comes first, then
    // the route header, then the attributes.
    nlmsghdr *message = mnl_nlmsg_put_header(buffer);
    message->nlmsg_type = note.type;
    message->nlmsg_flags = note.flags;
    auto *header = static_cast<rtmsg *>(mnl_nlmsg_put_extra_header(message, sizeof(rtmsg)));
    header->rtm_family = note.family;
    header->rtm_dst_len = note.prefixLength;
    header->rtm_tos = note.tos;
    // This header field has only 8 bits, so larger table numbers do not fit. The table is given in
    // the RTA_TABLE attribute alone, and a reader looking only at the header would find 0.
    header->rtm_table = RT_TABLE_UNSPEC;
    header->rtm_type = RTN_UNICAST;
    mnl_attr_put_u32(message, RTA_TABLE, note.table);
    // IPv6 addresses are 16 bytes: these begin as the IPv4 ones do.
    const auto putAddress = [&](std::uint16_t type, std::uint32_t value) {
        // The value fills the first four bytes in network order and the rest stay zero. For IPv6
        // the default destination 0x0A280000 therefore becomes a28::.
        std::uint8_t bytes[16] = {};
        const std::uint32_t wire = htonl(value);
        std::memcpy(bytes, &wire, sizeof wire);
        mnl_attr_put(message, type, note.family == AF_INET6 ? 16 : 4, bytes);
    };
    // Two bytes are too short for an address, which makes a message whose destination cannot be
    // read.
    if (note.cutShort)
        mnl_attr_put_u16(message, RTA_DST, 10);
    else
        putAddress(RTA_DST, note.destination);
    // The watched keys hold no gateway, so this one has no part in whether a replace hits a stored
    // route.
    putAddress(RTA_GATEWAY, 0xC0A84D05);  // 192.168.77.5
    mnl_attr_put_u32(message, RTA_PRIORITY, note.metric);

    ChangeFeed feed;
    // The stored routes 10.40.0.0/16 metric 3 and 10.41.0.1/32.
    feed.watchKeys({{{net::Address::FromV4(0x0A280000), 16}, 0, 3}, {{net::Address::FromV4(0x0A290001), 32}, 0, 0}});
    EXPECT_EQ(feed.relevant(message), note.relevant);
}

// A replace counts only when prefix, TOS, metric and table are all those of a stored route, since
// it takes the old route's place. A removal from the main table counts whatever its destination,
// and a plain addition or an append does not. A message that cannot be read counts as well, so
// that a change is not missed.
INSTANTIATE_TEST_SUITE_P(Cases, FeedRelevance, ::testing::Values(
    RouteNote{.name = "replace of a stored key", .flags = NLM_F_REPLACE, .relevant = true},
    RouteNote{.name = "replace of a stored host route", .flags = NLM_F_REPLACE, .destination = 0x0A290001,
              .prefixLength = 32, .metric = 0, .relevant = true},
    RouteNote{.name = "replace with another metric", .flags = NLM_F_REPLACE, .metric = 4},
    RouteNote{.name = "replace with another prefix length", .flags = NLM_F_REPLACE, .prefixLength = 24},
    RouteNote{.name = "replace of another destination", .flags = NLM_F_REPLACE, .destination = 0x0A2A0000},
    RouteNote{.name = "replace with a TOS", .flags = NLM_F_REPLACE, .tos = 0x10},
    RouteNote{.name = "replace in another table", .flags = NLM_F_REPLACE, .table = 200},
    RouteNote{.name = "a route added beside a stored key", .flags = NLM_F_APPEND},
    RouteNote{.name = "a route added", .flags = NLM_F_CREATE | NLM_F_EXCL},
    RouteNote{.name = "a stored route removed", .type = RTM_DELROUTE, .relevant = true},
    RouteNote{.name = "any main-table route removed", .type = RTM_DELROUTE, .destination = 0x0B000000,
              .relevant = true},
    RouteNote{.name = "a route removed from another table", .type = RTM_DELROUTE, .table = 200},
    RouteNote{.name = "an IPv6 route replaced", .flags = NLM_F_REPLACE, .family = AF_INET6},
    RouteNote{.name = "a replace that cannot be read", .flags = NLM_F_REPLACE, .cutShort = true, .relevant = true},
    RouteNote{.name = "a removal that cannot be read", .type = RTM_DELROUTE, .cutShort = true, .relevant = true}));

TEST(RouteText, IsTheIpRouteNotation)
{
    const auto text = [](const char *line) { return RouteText(*ParseStoreLine(line)); };
    EXPECT_EQ(text("10.40.0.0,255.255.0.0,192.168.77.1,3,v0"), "10.40.0.0/16 via 192.168.77.1 dev v0 metric 3");
    EXPECT_EQ(text("203.0.113.9,255.255.255.255,192.0.2.254,0"), "203.0.113.9 via 192.0.2.254");
    EXPECT_EQ(text("198.51.100.0,255.255.255.0,0.0.0.0,7,veth0"), "198.51.100.0/24 dev veth0 metric 7");
    EXPECT_EQ(text("0.0.0.0,0.0.0.0,192.0.2.254,0"), "0.0.0.0/0 via 192.0.2.254");
}

TEST(ParseApply, WatchIsAnOptionOfApplyOnly)
{
    // Refused arguments give an empty optional, which differs from both true and false, so a
    // refusal cannot pass for a command without the option.
    const auto watch = [](std::vector<std::string> args) {
        const ParseResult parsed = Parse(args);
        return parsed.command ? std::optional(parsed.command->watch) : std::nullopt;
    };
    EXPECT_EQ(watch({"APPLY"}), false);
    EXPECT_EQ(watch({"APPLY", "--watch"}), true);
    EXPECT_EQ(watch({"apply", "--WATCH"}), true);
    // Giving the option twice is refused, not merely ignored the second time.
    EXPECT_EQ(watch({"APPLY", "--watch", "--watch"}), std::nullopt);
    EXPECT_EQ(watch({"APPLY", "now", "--watch"}), std::nullopt);
    EXPECT_EQ(watch({"PRINT", "--watch"}), std::nullopt);
}

class StoreWatchFiles : public ::testing::Test {
protected:
    StoreWatchFiles()
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/trellith-watch-XXXXXX";
        root_ = mkdtemp(name);
    }
    // Runs after a failed assertion too, so the directory does not stay behind.
    ~StoreWatchFiles() override { fs::remove_all(root_); }

    fs::path root_;
};

TEST_F(StoreWatchFiles, SeesEveryWayTheStoreChangesAndNothingElse)
{
    const fs::path directory = root_ / "etc" / "trellith";
    const fs::path store = directory / "persistent-routes";
    StoreWatch watch(store.string());
    // Opening has to succeed although neither directory on the way to the store exists yet.
    ASSERT_TRUE(watch.open());
    EXPECT_FALSE(watch.drain());

    // The directory does not exist yet; it appears a part at a time.
    fs::create_directory(root_ / "etc");
    EXPECT_FALSE(watch.drain()) << "a step of the way alone is no store";
    fs::create_directory(directory);
    // The store's directory appearing is already reported as a change, before there is a file in
    // it.
    EXPECT_TRUE(watch.drain());
    // The temporary stream is closed at the end of the statement, so the write is complete before
    // drain looks for it.
    std::ofstream(store) << "10.0.0.0,255.0.0.0,192.0.2.254,0\n";
    EXPECT_TRUE(watch.drain());

    // Makes one change and drains twice: the first call must report it or not as expected, and the
    // second must find nothing left over. A change of several events, such as a write and a
    // rename, thus has to be reported as one.
    const auto step = [&](const char *what, auto change, bool seen) {
        change();
        EXPECT_EQ(watch.drain(), seen) << what;
        EXPECT_FALSE(watch.drain()) << what << ": told twice";
    };
    step("written in place", [&] { std::ofstream(store, std::ios::app) << "x\n"; }, true);
    step("replaced by a rename", [&] {
        std::ofstream(directory / "persistent-routes.tmp") << "y\n";
        fs::rename(directory / "persistent-routes.tmp", store);
    }, true);
    step("another file", [&] { std::ofstream(directory / "persistent-routes.lock") << ""; }, false);
    // Applying reads the store, so if reads counted, a pass would set off the next one.
    step("read", [&] { std::ifstream(store).get(); }, false);
    step("removed", [&] { fs::remove(store); }, true);
    // Even a directory replaced as a whole keeps being watched.
    step("directory moved away", [&] { fs::rename(directory, root_ / "old"); }, true);
    step("directory back", [&] {
        fs::create_directory(directory);
        std::ofstream(store) << "z\n";
    }, true);
    // The step before could pass on the directory's arrival alone. This one shows that the files
    // inside the new directory are watched too.
    step("written in the new directory", [&] { std::ofstream(store, std::ios::app) << "w\n"; }, true);
}

} // namespace

namespace {

TEST_F(StoreWatchFiles, ReadSharedHoldsWritersOffAndCreatesNothing)
{
    const fs::path directory = root_ / "etc";
    const std::string path = (directory / "persistent-routes").string();
    const Store store(path);
    // The leftover entry checks that readShared replaces the caller's lines even when there is no
    // store to read.
    std::vector<std::string> lines{"stale"};
    Descriptor hold;
    ASSERT_TRUE(store.readShared(lines, hold));
    EXPECT_EQ(lines, std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(directory)) << "a reader made the store's directory";

    // This update creates the directory and the store file that the reader above had to leave
    // alone.
    ASSERT_TRUE(store.update([](std::vector<std::string> &current) {
        current.push_back("10.0.0.0,255.0.0.0,192.0.2.254,0");
        return true;
    }));
    // With the store present but its lock file gone, the next read has to work without a lock file
    // and must not make one.
    fs::remove(path + ".lock");
    ASSERT_TRUE(store.readShared(lines, hold));
    EXPECT_EQ(lines, std::vector<std::string>{"10.0.0.0,255.0.0.0,192.0.2.254,0"});
    EXPECT_FALSE(fs::exists(path + ".lock")) << "a reader made the lock file";

    // With a lock file, a writer waits until the reader lets go.
    ASSERT_TRUE(store.update([](std::vector<std::string> &) { return false; }));
    ASSERT_TRUE(store.readShared(lines, hold));
    // flock locks belong to the open file, not to the process, so a second open conflicts with the
    // reader's lock even inside one test.
    const Descriptor writer(::open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC));
    // LOCK_NB makes the attempt fail at once; without it the test would wait forever for a lock it
    // holds itself.
    EXPECT_EQ(::flock(writer.get(), LOCK_EX | LOCK_NB), -1);
    EXPECT_EQ(errno, EWOULDBLOCK);
    // The shared lock lasts as long as this descriptor, so giving it up is what lets the writer
    // in.
    hold.reset();
    EXPECT_EQ(::flock(writer.get(), LOCK_EX | LOCK_NB), 0);
}

} // namespace
