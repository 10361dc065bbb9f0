// The command lines that name a route by PREFIX: either family, any table,
// type, protocol and preferred source, and the checks the kernel would
// otherwise make with a less helpful word.
#include "Parse.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

using namespace routetool;

namespace prefixform {
namespace {

// Feeds whole command lines to Parse and checks what comes back. Words splits a line on
// whitespace, so its first word is the verb, with no program name before it. An accepted line
// stands in a table beside the parts that Accepted::expected turns into a Command, and the two
// Commands are compared field by field. A refused line stands beside the exact error it must give.
// The plain tests at the end compare starts of errors, or cover destinations written without a
// slash.
std::vector<std::string> Words(const std::string &line)
{
    // Extraction with >> skips runs of blanks, so no word is ever empty and quotes have no effect.
    // A row can't express an empty argument or one with a space in it.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

net::Address A(const char *text)
{
    // value() is taken without a check, so only text that parses belongs here; the malformed
    // addresses stay in the refused table as plain strings.
    return net::ParseAddress(text).value();
}

// One row of the accepted table. The last member has a default, so a row that gives nothing beyond
// prefix and gateway simply ends there. The lambdas in the table must stay without captures, or
// they would not convert to the plain function pointer.
struct Accepted {
    std::string line;
    Verb verb;
    const char *prefix;
    const char *gateway;              // nullptr: not given
    void (*more)(Command &) = nullptr;  // the rest of what the line gives

    // Starts from a default Command and sets only what the row names. A word left out of the line
    // is thereby tested too, because its field must still have the default.
    Command expected() const
    {
        const net::Prefix destination = net::ParsePrefix(prefix).value();
        Command command;
        command.verb = verb;
        // Set for each row, since every line in this table names its destination with a slash.
        command.prefixForm = true;
        command.destination = destination.address;
        command.prefixLength = destination.length;
        if (gateway)
            command.gateway = A(gateway);
        // Runs last, so a row's function may overwrite anything set above.
        if (more)
            more(command);
        return command;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Accepted. Without it a failure would show the row as raw bytes instead of the command line.
void PrintTo(const Accepted &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

// Holds no state of its own; it only ties the tests to their row type, which GetParam returns.
class PrefixFormGood : public ::testing::TestWithParam<Accepted> {};

TEST_P(PrefixFormGood, GivesTheCommand)
{
    const ParseResult result = Parse(Words(GetParam().line));
    // Has to be an ASSERT: the next line dereferences the result, which holds no command after a
    // refusal. The parser's error is printed to tell why the line was turned down.
    ASSERT_TRUE(result.command) << result.error;
    const Command &got = *result.command;
    const Command want = GetParam().expected();
    // One comparison for each field, so that a failure tells which one is wrong. A field added to
    // Command is not tested until it gets a line here.
    EXPECT_EQ(got.verb, want.verb);
    EXPECT_EQ(got.persistent, want.persistent);
    EXPECT_EQ(got.prefixForm, want.prefixForm);
    EXPECT_EQ(got.destination, want.destination);
    EXPECT_EQ(got.prefixLength, want.prefixLength);
    EXPECT_EQ(got.gateway, want.gateway);
    EXPECT_EQ(got.metric, want.metric);
    EXPECT_EQ(got.ifIndex, want.ifIndex);
    EXPECT_EQ(got.ifName, want.ifName);
    EXPECT_EQ(got.table, want.table);
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.protocol, want.protocol);
    EXPECT_EQ(got.source, want.source);
    EXPECT_EQ(got.onLink, want.onLink);
    // No row can ask for watch, which belongs to APPLY, so it is checked against false and not
    // against the row.
    EXPECT_FALSE(got.watch);
}

using enum Verb;
using net::RouteType;

// Each row becomes a test of its own, numbered from 0 in table order, so a row put in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Lines, PrefixFormGood, ::testing::Values(
    Accepted{"ADD 10.48.0.0/16 192.0.2.1",
             Add, "10.48.0.0/16", "192.0.2.1"},
    Accepted{"ADD -p 2001:db8:5::/48 2001:db8::1 METRIC 4294967295 IF 3 TABLE 100 TYPE unicast PROTO 186 "
             "SRC 2001:db8::7",
             Add, "2001:db8:5::/48", "2001:db8::1", [](Command &c) {
                 c.persistent = true;
                 // 4294967295 is 2^32 - 1, the highest metric taken; the refused table has the
                 // value one above it.
                 c.metric = 4294967295u;
                 c.ifIndex = 3;
                 c.table = 100;
                 c.type = RouteType::Unicast;
                 c.protocol = 186;
                 // The source has to be of the destination's family, here IPv6 like the prefix and
                 // the gateway.
                 c.source = A("2001:db8::7");
             }},
    // the same words in any order and any letter case
    Accepted{"change -P 10.1.0.0/16 192.0.2.1 src 192.0.2.9 Proto boot table 7 If 2 metric 0",
             Change, "10.1.0.0/16", "192.0.2.1", [](Command &c) {
                 c.persistent = true;
                 // A metric of 0 is valid with a prefix. It is set here because a metric that was
                 // given as 0 has to reach the command as such.
                 c.metric = 0;
                 c.ifIndex = 2;
                 c.table = 7;
                 // The name boot is looked up without regard to the case of the word PROTO before
                 // it, and gives protocol number 3.
                 c.protocol = 3;
                 c.source = A("192.0.2.9");
             }},
    // on-link and link-local next hops with the interface they need, by index or name
    Accepted{"ADD 10.0.0.0/8 0.0.0.0 IF veth0",
             Add, "10.0.0.0/8", "0.0.0.0", [](Command &c) { c.ifName = "veth0"; }},
    Accepted{"ADD 2001:db8::/128 :: IF 7",
             Add, "2001:db8::/128", "::", [](Command &c) { c.ifIndex = 7; }},
    Accepted{"add 2001:db8:5::/48 fe80::1 if eth0",
             Add, "2001:db8:5::/48", "fe80::1", [](Command &c) { c.ifName = "eth0"; }},
    Accepted{"ADD 2001:db8:5::/48 febf::1 IF 2",
             Add, "2001:db8:5::/48", "febf::1", [](Command &c) { c.ifIndex = 2; }},
    // ONLINK: a gateway outside the interface's networks, as the kernel's onlink flag, in any place and case
    Accepted{"ADD -p 10.50.0.0/16 203.0.113.99 IF wan2 ONLINK",
             Add, "10.50.0.0/16", "203.0.113.99", [](Command &c) {
                 c.persistent = true;
                 c.ifName = "wan2";
                 // ONLINK takes no value. It ends the line here and stands before METRIC in the
                 // next row, so the parser must not take the word after it as its argument.
                 c.onLink = true;
             }},
    Accepted{"change 2001:db8:50::/48 2001:db8:99::1 onlink metric 7 if 3",
             Change, "2001:db8:50::/48", "2001:db8:99::1", [](Command &c) {
                 c.metric = 7;
                 c.ifIndex = 3;
                 c.onLink = true;
             }},
    // fec0::/10 is not link-local
    Accepted{"ADD 2001:db8:5::/48 fec0::1",
             Add, "2001:db8:5::/48", "fec0::1"},
    // types without a next hop; table names as iproute2 has them built in, numbers as it reads them
    Accepted{"ADD ::/0 :: TYPE unreachable",
             Add, "::/0", "::", [](Command &c) { c.type = RouteType::Unreachable; }},
    Accepted{"ADD 192.0.2.0/24 0.0.0.0 Type BlackHole TABLE main",
             Add, "192.0.2.0/24", "0.0.0.0", [](Command &c) { c.table = 254; c.type = RouteType::Blackhole; }},
    Accepted{"CHANGE 192.0.2.0/24 0.0.0.0 TABLE local TYPE prohibit PROTO 0",
             Change, "192.0.2.0/24", "0.0.0.0", [](Command &c) {
                 // The name local stands for table 255, as main stands for 254 in the row above.
                 c.table = 255;
                 c.type = RouteType::Prohibit;
                 // 0 is the lowest protocol number accepted, unlike TABLE, where 0 is refused.
                 c.protocol = 0;
             }},
    Accepted{"ADD 0.0.0.0/0 192.0.2.1 TABLE 4294967295 PROTO 255 METRIC 1024",
             Add, "0.0.0.0/0", "192.0.2.1", [](Command &c) {
                 c.metric = 1024;
                 // The highest table number, which needs all 32 bits unsigned; a signed int would
                 // not hold it.
                 c.table = 4294967295u;
                 // 255 is the highest protocol number; 256 is in the refused table.
                 c.protocol = 255;
             }},
    Accepted{"ADD 192.0.2.7/32 192.0.2.1 TABLE 0x10 PROTO static",
             Add, "192.0.2.7/32", "192.0.2.1", [](Command &c) { c.table = 16; c.protocol = 4; }},
    // DELETE: the gateway may be left out; what is given narrows the match
    Accepted{"DELETE 10.48.0.0/16",
             Delete, "10.48.0.0/16", nullptr},
    Accepted{"DELETE 10.48.0.0/16 METRIC 0",
             Delete, "10.48.0.0/16", nullptr, [](Command &c) { c.metric = 0; }},
    Accepted{"delete 2001:db8:5::/48 fe80::1 type UNICAST metric 1024 table local if 3",
             Delete, "2001:db8:5::/48", "fe80::1", [](Command &c) {
                 c.metric = 1024;
                 // With DELETE the interface only narrows the match. For ADD the same fe80::1
                 // gateway would be refused without one.
                 c.ifIndex = 3;
                 c.table = 255;
                 c.type = RouteType::Unicast;
             }},
    Accepted{"DELETE ::/0 TYPE throw TABLE 10",
             Delete, "::/0", nullptr, [](Command &c) { c.table = 10; c.type = RouteType::Throw; }},
    Accepted{"DELETE 0.0.0.0/0 0.0.0.0 TYPE blackhole",
             Delete, "0.0.0.0/0", "0.0.0.0", [](Command &c) { c.type = RouteType::Blackhole; }},
    Accepted{"DELETE 10.0.0.0/8 0.0.0.0",
             Delete, "10.0.0.0/8", "0.0.0.0"}));

// One row of the refused table: a line and the error it must give, compared whole, so that even a
// changed full stop fails the test.
struct Refused {
    std::string line;
    std::string error;  // the whole refusal line
};

// The same printer for the refused rows; it needs its own overload because the two row types are
// unrelated.
void PrintTo(const Refused &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

// Kept apart from PrefixFormGood because a fixture has one parameter type, and these rows carry an
// error where the others carry a command.
class PrefixFormBad : public ::testing::TestWithParam<Refused> {};

TEST_P(PrefixFormBad, IsRefusedWithItsLine)
{
    const ParseResult result = Parse(Words(GetParam().line));
    // A refusal must leave no command behind, so a caller that looks only at the command can't act
    // on a half-read line.
    EXPECT_FALSE(result.command);
    EXPECT_EQ(result.error, GetParam().error);
}

const std::string NotFit = "The specified mask parameter is invalid. (Destination & Mask) != Destination.";

// Some rows also fix which check speaks first. A line with TYPE throw twice and a real gateway is
// refused for the repeated word, not for the gateway. Blackhole with ONLINK and no interface is
// refused for its type, not for the interface. Addresses that parse are written back in normal
// form, so FE80::abcd appears as fe80::abcd, while words that don't parse are quoted as typed.
INSTANTIATE_TEST_SUITE_P(Lines, PrefixFormBad, ::testing::Values(
    // the prefix: an address, a length it holds, no host bits
    Refused{"ADD 10.48.0.1/16 192.0.2.1", "The route addition failed: " + NotFit},
    Refused{"CHANGE 10.48.0.1/16 192.0.2.1", "The route change failed: " + NotFit},
    Refused{"DELETE 2001:db8::1/64", "The route deletion failed: " + NotFit},
    Refused{"ADD ::1/0 ::1", "The route addition failed: " + NotFit},
    Refused{"ADD 10.0.0.0/33 192.0.2.1", "Bad destination prefix: \"10.0.0.0/33\"."},
    Refused{"ADD 2001:db8::/129 2001:db8::1", "Bad destination prefix: \"2001:db8::/129\"."},
    Refused{"ADD 10.0.0.0/ 192.0.2.1", "Bad destination prefix: \"10.0.0.0/\"."},
    Refused{"ADD 10.0.0.0/0008 192.0.2.1", "Bad destination prefix: \"10.0.0.0/0008\"."},
    Refused{"ADD 10.0.0.0/+8 192.0.2.1", "Bad destination prefix: \"10.0.0.0/+8\"."},
    Refused{"ADD 10.0.0/8 192.0.2.1", "Bad destination prefix: \"10.0.0/8\"."},
    Refused{"ADD /8 192.0.2.1", "Bad destination prefix: \"/8\"."},
    Refused{"DELETE 10.0.0.0/8/8", "Bad destination prefix: \"10.0.0.0/8/8\"."},
    // the gateway: there for ADD and CHANGE, of the destination's family
    Refused{"ADD 10.0.0.0/8 2001:db8::1", "The gateway 2001:db8::1 is not an address of the destination's family."},
    Refused{"CHANGE 2001:db8::/32 192.0.2.1", "The gateway 192.0.2.1 is not an address of the destination's family."},
    Refused{"DELETE 2001:db8::/32 0.0.0.0", "The gateway 0.0.0.0 is not an address of the destination's family."},
    Refused{"ADD 10.0.0.0/8 gw", "Bad gateway address: \"gw\"."},
    // a word in the gateway's place that is none of the option words is the gateway
    Refused{"ADD 10.0.0.0/8 -p 192.0.2.1", "Bad gateway address: \"-p\"."},
    Refused{"DELETE 10.0.0.0/8 MASK 255.0.0.0", "Bad gateway address: \"MASK\"."},
    // the next hop the kernel needs
    Refused{"ADD 10.0.0.0/8 0.0.0.0", "An on-link route needs an interface."},
    Refused{"CHANGE 2001:db8::/32 :: METRIC 1", "An on-link route needs an interface."},
    Refused{"ADD 2001:db8::/32 fe80::1", "The link-local gateway fe80::1 needs an interface."},
    Refused{"ADD 2001:db8::/32 FE80::abcd TABLE 5", "The link-local gateway fe80::abcd needs an interface."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 TYPE blackhole",
            "A route of type blackhole takes no gateway; write 0.0.0.0 in its place."},
    Refused{"CHANGE 2001:db8::/32 2001:db8::1 TYPE prohibit",
            "A route of type prohibit takes no gateway; write :: in its place."},
    Refused{"ADD 10.0.0.0/8 0.0.0.0 IF 2 TYPE unreachable", "A route of type unreachable takes no interface."},
    Refused{"ADD 10.0.0.0/8 0.0.0.0 TYPE throw IF eth0", "A route of type throw takes no interface."},
    Refused{"DELETE 10.0.0.0/8 192.0.2.1 TYPE throw", "A route of type throw takes no gateway."},
    Refused{"DELETE 10.0.0.0/8 IF 2 TYPE blackhole", "A route of type blackhole takes no interface."},
    // each word's value
    Refused{"ADD 10.0.0.0/8 192.0.2.1 METRIC 4294967296", "Bad metric: \"4294967296\" (0 to 4294967295)."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 METRIC -1", "Bad metric: \"-1\" (0 to 4294967295)."},
    Refused{"DELETE 10.0.0.0/8 METRIC", "Missing metric after METRIC."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 IF", "Missing interface after IF."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 IF 0", "Bad interface index: \"0\"."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 IF 4294967296", "Bad interface index: \"4294967296\"."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 IF a/b", "Bad interface name: \"a/b\"."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 TABLE 0", "Bad table: \"0\" (1 to 4294967295, or a name from rt_tables)."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 TABLE unspec",
            "Bad table: \"unspec\" (1 to 4294967295, or a name from rt_tables)."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 TABLE 4294967296",
            "Bad table: \"4294967296\" (1 to 4294967295, or a name from rt_tables)."},
    Refused{"DELETE 10.0.0.0/8 TABLE no-such-table",
            "Bad table: \"no-such-table\" (1 to 4294967295, or a name from rt_tables)."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 TABLE", "Missing value after TABLE."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 TYPE local",
            "Bad route type: \"local\" (unicast, blackhole, unreachable, prohibit or throw)."},
    Refused{"DELETE 10.0.0.0/8 TYPE 1",
            "Bad route type: \"1\" (unicast, blackhole, unreachable, prohibit or throw)."},
    Refused{"DELETE 10.0.0.0/8 TYPE", "Missing value after TYPE."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 PROTO 256", "Bad protocol: \"256\" (0 to 255, or a name from rt_protos)."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 PROTO no-such-protocol",
            "Bad protocol: \"no-such-protocol\" (0 to 255, or a name from rt_protos)."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 PROTO", "Missing value after PROTO."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 SRC 2001:db8::1",
            "The source 2001:db8::1 is not an address of the destination's family."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 SRC here", "Bad source address: \"here\"."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 SRC", "Missing value after SRC."},
    // ONLINK needs the interface, and a route with a next hop; DELETE does not take it
    Refused{"ADD 10.50.0.0/16 203.0.113.99 ONLINK", "An on-link route needs an interface."},
    Refused{"ADD 10.50.0.0/16 0.0.0.0 TYPE blackhole ONLINK", "A route of type blackhole takes no gateway."},
    Refused{"ADD 10.50.0.0/16 203.0.113.99 IF 2 ONLINK onlink", "ONLINK is given twice."},
    // each word at most once; DELETE takes no PROTO or SRC
    Refused{"ADD 10.0.0.0/8 192.0.2.1 METRIC 1 TABLE 5 metric 2", "METRIC is given twice."},
    Refused{"DELETE 10.0.0.0/8 if 2 IF 3", "IF is given twice."},
    Refused{"ADD 10.0.0.0/8 192.0.2.1 type throw TYPE throw", "TYPE is given twice."},
    Refused{"DELETE 10.48.0.0/16 ONLINK",
            "Unexpected argument: \"ONLINK\". Usage: route ADD|CHANGE [-p] DEST MASK MASK GATEWAY [METRIC N] "
            "[IF INDEX|NAME] | ADD|CHANGE [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] "
            "[PROTO P] [SRC ADDR] [ONLINK] | DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME] | DELETE PREFIX "
            "[GATEWAY] [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] | PRINT | APPLY [--watch]"},
    Refused{"DELETE 10.0.0.0/8 PROTO static",
            "Unexpected argument: \"PROTO\". Usage: route ADD|CHANGE [-p] DEST MASK MASK GATEWAY [METRIC N] "
            "[IF INDEX|NAME] | ADD|CHANGE [-p] PREFIX GATEWAY [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] "
            "[PROTO P] [SRC ADDR] [ONLINK] | DELETE DEST [MASK MASK] [GATEWAY] [METRIC N] [IF INDEX|NAME] | DELETE PREFIX "
            "[GATEWAY] [METRIC N] [IF INDEX|NAME] [TABLE T] [TYPE T] | PRINT | APPLY [--watch]"}));

// Refusals that end in the usage line, checked for their start.
TEST(PrefixFormBad, MissingOrStrayWordsEndInTheUsage)
{
    // METRIC right after the prefix gives "Missing gateway" because it is an option word and can't
    // fill the gateway's place. A second address, or SRC after DELETE, has no place to go and is
    // called unexpected.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ADD 10.0.0.0/8", "Missing gateway. Usage: route "},
        {"CHANGE -p 2001:db8::/32", "Missing gateway. Usage: route "},
        {"ADD 10.0.0.0/8 METRIC 1", "Missing gateway. Usage: route "},
        {"ADD 10.0.0.0/8 192.0.2.1 extra", "Unexpected argument: \"extra\". Usage: route "},
        {"ADD 10.0.0.0/8 192.0.2.1 192.0.2.2", "Unexpected argument: \"192.0.2.2\". Usage: route "},
        {"DELETE 10.0.0.0/8 192.0.2.1 192.0.2.2", "Unexpected argument: \"192.0.2.2\". Usage: route "},
        {"DELETE 10.0.0.0/8 SRC 192.0.2.1", "Unexpected argument: \"SRC\". Usage: route "},
    };
    // All the rows share one test, so every check prints its line; otherwise a failure would not
    // tell which row it came from.
    for (const auto &[line, start] : cases) {
        const ParseResult result = Parse(Words(line));
        EXPECT_FALSE(result.command) << line;
        // Only the start is compared, which leaves the usage text free to grow; two rows in the
        // table above hold it in full.
        EXPECT_TRUE(result.error.starts_with(start)) << line << ": " << result.error;
    }
}

// A bare address is the old form wherever a prefix could stand: IPv6 there is
// a bad destination, as it always was, and a PREFIX never takes a MASK.
TEST(PrefixFormBad, TheOldFormIsKnownByTheMissingSlash)
{
    // With no slash the word is read as an IPv4 destination, so the error speaks of an address and
    // not of a prefix.
    EXPECT_EQ(Parse({"ADD", "2001:db8::", "2001:db8::1"}).error, "Bad destination address: \"2001:db8::\".");
    EXPECT_EQ(Parse({"DELETE", "2001:db8::"}).error, "Bad destination address: \"2001:db8::\".");
    // 30 is the length of the expected text, which stops in the middle of "destination"; what
    // follows is not checked here.
    EXPECT_EQ(Parse({"CHANGE", "10.0.0.0", "192.0.2.1"}).error.substr(0, 30), "Missing MASK after the destina");
    // the old form's gateway stays IPv4, whatever the new forms take
    EXPECT_EQ(Parse({"ADD", "10.0.0.0", "MASK", "255.0.0.0", "::"}).error, "Bad gateway address: \"::\".");
}

} // namespace
} // namespace prefixform
