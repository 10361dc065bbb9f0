/*
 * Checks how Parse turns the words of a command line into a Command or a one-line refusal, and how
 * dotted-quad addresses and masks convert to and from text. Accepted lines are written as one
 * string and split by Words; refused ones are word lists, because a refused word may be empty or
 * hold a space. Expected values are built from text by A and LengthOf, so the tables of good lines
 * lean on the same address conversions that the Address tests at the end check on their own. Parse
 * is called directly here, so these tests need no kernel routes and no store files.
 */
#include "Parse.h"

#include "platform/RouteStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include <sstream>

using namespace routetool;

namespace {

// Splits on runs of whitespace, so it can never return an empty word or a word with a space
// inside. Cases that need such a word have to give Parse a vector directly, as Bad does.
std::vector<std::string> Words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// The value() call throws on text that is not an address, so a mistyped table entry fails its test
// instead of being compared as an empty address.
net::Address A(const char *text)
{
    return routestore::ParseIpv4(text).value();
}

std::uint8_t LengthOf(const char *mask)
{
    return static_cast<std::uint8_t>(net::PrefixLength(A(mask).v4()).value());
}

// One accepted line with every field the parser must fill from it. An option left out of the line
// is expected as nullptr, nullopt, 0 or an empty name, depending on the field.
struct Good {
    std::string line;
    Verb verb;
    bool persistent;
    // A nullptr here stands for a verb without a destination, PRINT or APPLY, and the test then
    // expects a default net::Address.
    const char *destination;
    const char *mask;     // nullptr: not given
    const char *gateway;  // nullptr: not given
    std::optional<std::uint32_t> metric;
    // The word after IF fills either this or ifName. With a name the index stays 0, and 0 is free
    // to mean "not given" because the parser refuses "IF 0".
    std::uint32_t ifIndex;
    std::string ifName = {};
};

// GoogleTest finds this overload by the argument's namespace, so it has to stay in the same
// namespace as Good. Without it a failing case would be shown as raw bytes.
void PrintTo(const Good &c, std::ostream *out)
{
    *out << '"' << c.line << '"';
}

class ParseGood : public ::testing::TestWithParam<Good> {};

TEST_P(ParseGood, GivesTheCommand)
{
    const Good &good = GetParam();
    const ParseResult result = Parse(Words(good.line));
    // The check must be an ASSERT, since the next line dereferences the optional. On failure the
    // parser's own refusal is printed.
    ASSERT_TRUE(result.command) << result.error;
    const Command &command = *result.command;
    EXPECT_EQ(command.verb, good.verb);
    EXPECT_EQ(command.persistent, good.persistent);
    EXPECT_EQ(command.destination, good.destination ? A(good.destination) : net::Address{});
    EXPECT_EQ(command.prefixLength, good.mask ? std::optional(LengthOf(good.mask)) : std::nullopt);
    EXPECT_EQ(command.gateway, good.gateway ? std::optional(A(good.gateway)) : std::nullopt);
    EXPECT_EQ(command.metric, good.metric);
    EXPECT_EQ(command.ifIndex, good.ifIndex);
    EXPECT_EQ(command.ifName, good.ifName);
    // the old forms name nothing the prefix forms add
    EXPECT_FALSE(command.prefixForm);
    // A value in one of these would mean that an old-form line had picked up a setting its words
    // cannot express.
    EXPECT_EQ(command.table, std::nullopt);
    EXPECT_EQ(command.type, std::nullopt);
    EXPECT_EQ(command.protocol, std::nullopt);
    EXPECT_TRUE(command.source.none());
}

INSTANTIATE_TEST_SUITE_P(Lines, ParseGood, ::testing::Values(
    Good{"ADD 10.0.0.0 MASK 255.0.0.0 192.168.1.1 METRIC 1 IF 2", Verb::Add, false, "10.0.0.0", "255.0.0.0", "192.168.1.1", 1, 2},
    Good{"ADD -p 10.0.0.0 MASK 255.0.0.0 192.168.1.1 METRIC 1 IF 2", Verb::Add, true, "10.0.0.0", "255.0.0.0", "192.168.1.1", 1, 2},
    Good{"add -P 10.0.0.0 mask 255.0.0.0 192.168.1.1 metric 9999 if 4294967295", Verb::Add, true, "10.0.0.0", "255.0.0.0", "192.168.1.1", 9999, 4294967295u},
    Good{"ADD 010.001.0.0 MASK 255.255.0.0 192.0.2.254", Verb::Add, false, "10.1.0.0", "255.255.0.0", "192.0.2.254", {}, 0},
    Good{"ADD 198.51.100.0 MASK 255.255.255.0 0.0.0.0 IF 2", Verb::Add, false, "198.51.100.0", "255.255.255.0", "0.0.0.0", {}, 2},
    Good{"ADD 0.0.0.0 MASK 0.0.0.0 192.0.2.254 METRIC 0010", Verb::Add, false, "0.0.0.0", "0.0.0.0", "192.0.2.254", 10, 0},
    Good{"ADD 192.0.2.77 MASK 255.255.255.255 192.0.2.254", Verb::Add, false, "192.0.2.77", "255.255.255.255", "192.0.2.254", {}, 0},
    Good{"DELETE 10.0.0.0", Verb::Delete, false, "10.0.0.0", nullptr, nullptr, {}, 0},
    Good{"Delete 10.0.0.0 MASK 255.0.0.0", Verb::Delete, false, "10.0.0.0", "255.0.0.0", nullptr, {}, 0},
    Good{"DELETE 10.0.0.0 MASK 255.0.0.0 192.0.2.254", Verb::Delete, false, "10.0.0.0", "255.0.0.0", "192.0.2.254", {}, 0},
    Good{"DELETE 10.0.0.0 192.0.2.254", Verb::Delete, false, "10.0.0.0", nullptr, "192.0.2.254", {}, 0},
    // a row's whole route: metric (any kernel priority, 0 too) and interface by index or name
    Good{"DELETE 10.80.0.0 MASK 255.255.0.0 192.168.77.1 METRIC 30 IF 4", Verb::Delete, false, "10.80.0.0",
         "255.255.0.0", "192.168.77.1", 30, 4},
    Good{"delete 10.80.0.0 mask 255.255.0.0 192.168.77.1 metric 0 if v0", Verb::Delete, false, "10.80.0.0",
         "255.255.0.0", "192.168.77.1", 0, 0, "v0"},
    Good{"DELETE 192.168.77.0 MASK 255.255.255.0 0.0.0.0 Metric 4294967295 If 2", Verb::Delete, false,
         "192.168.77.0", "255.255.255.0", "0.0.0.0", 4294967295u, 2},
    Good{"DELETE 10.80.0.0 METRIC 20", Verb::Delete, false, "10.80.0.0", nullptr, nullptr, 20, 0},
    Good{"DELETE 10.80.0.0 IF wlan0", Verb::Delete, false, "10.80.0.0", nullptr, nullptr, {}, 0, "wlan0"},
    Good{"DELETE 10.80.0.0 MASK 255.255.0.0 IF eth0.5", Verb::Delete, false, "10.80.0.0", "255.255.0.0", nullptr,
         {}, 0, "eth0.5"},
    Good{"DELETE 10.80.0.0 192.168.77.1 IF 0x1", Verb::Delete, false, "10.80.0.0", nullptr, "192.168.77.1", {}, 0,
         "0x1"},
    // ADD takes the interface by name too
    Good{"ADD 10.0.0.0 MASK 255.0.0.0 192.168.1.1 METRIC 1 IF eth0", Verb::Add, false, "10.0.0.0", "255.0.0.0",
         "192.168.1.1", 1, 0, "eth0"},
    Good{"add 10.0.0.0 mask 255.0.0.0 0.0.0.0 if v0", Verb::Add, false, "10.0.0.0", "255.0.0.0", "0.0.0.0", {}, 0, "v0"},
    // CHANGE of the old form reads as ADD does
    Good{"CHANGE 10.0.0.0 MASK 255.0.0.0 192.168.1.1", Verb::Change, false, "10.0.0.0", "255.0.0.0", "192.168.1.1", {}, 0},
    Good{"change -p 10.1.0.0 mask 255.255.0.0 192.168.1.1 metric 9999 if wlan0", Verb::Change, true, "10.1.0.0",
         "255.255.0.0", "192.168.1.1", 9999, 0, "wlan0"},
    Good{"print", Verb::Print, false, nullptr, nullptr, nullptr, {}, 0},
    Good{"APPLY", Verb::Apply, false, nullptr, nullptr, nullptr, {}, 0}));

// A refused command line, already split into words, with the text its refusal has to contain.
struct Bad {
    std::vector<std::string> args;
    std::string errorPart;  // a part the refusal line must hold
};

void PrintTo(const Bad &c, std::ostream *out)
{
    for (const std::string &arg : c.args)
        *out << '[' << arg << ']';
}

class ParseBad : public ::testing::TestWithParam<Bad> {};

TEST_P(ParseBad, IsRefusedWithOneLine)
{
    const ParseResult result = Parse(GetParam().args);
    EXPECT_FALSE(result.command);
    // The part is looked for anywhere in the refusal, so a row may hold two words of it or the
    // whole sentence. The full text is printed when it is absent.
    EXPECT_NE(result.error.find(GetParam().errorPart), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos);
}

const std::string MaskMismatch =
    "The route addition failed: The specified mask parameter is invalid. (Destination & Mask) != Destination.";

// Numeric limits are tried just past their ends: METRIC 0 and 10000 for ADD, whose range is 1 to
// 9999, and 4294967296 for DELETE, whose range ends at 4294967295. The name "sixteen-letters0" has
// 16 characters, one more than Linux allows in an interface name. The same keywords in another
// order or given twice are unexpected arguments, because the parser reads them in one fixed
// sequence.
INSTANTIATE_TEST_SUITE_P(Lines, ParseBad, ::testing::Values(
    Bad{{}, "Usage"},
    Bad{{"FROB", "10.0.0.0"}, "Unknown command"},
    Bad{{"CHANGE", "10.0.0.0"}, "Missing MASK"},
    Bad{{"ADD"}, "Missing destination"},
    // addresses: four octets, digits only, at most three of them, at most 255, nothing trailing
    Bad{{"ADD", "10.0.0", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "10.0.0.0.0", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "10.0.0.256", "MASK", "255.255.255.255", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "10.0.0.0 ", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "10.0.0.0x", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "10..0.0", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "+10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "0x0a.0.0.0", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "0010.0.0.0", "MASK", "255.0.0.0", "192.0.2.1"}, "Bad destination"},
    Bad{{"ADD", "10.0.0.0", "255.0.0.0", "192.0.2.1"}, "Missing MASK"},
    Bad{{"ADD", "10.0.0.0", "MASK"}, "Missing network mask"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.255.0", "192.0.2.1"}, "not contiguous"},
    Bad{{"ADD", "10.0.0.0", "MASK", "0.255.255.255", "192.0.2.1"}, "not contiguous"},
    Bad{{"ADD", "10.0.0.1", "MASK", "255.0.0.0", "192.0.2.1"}, MaskMismatch},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0"}, "Missing gateway"},
    // the window's line for an adapter without a gateway holds an empty word
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "", "METRIC", "1", "IF", "2"}, "Bad gateway"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC", "0"}, "Bad metric"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC", "10000"}, "Bad metric"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC", "-1"}, "Bad metric"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC"}, "Missing metric"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF", "0"}, "Bad interface index"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF", "4294967296"}, "Bad interface index"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF", "eth/0"}, "Bad interface name"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF", "2", "METRIC", "1"}, "Unexpected argument"},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "extra"}, "Unexpected argument"},
    Bad{{"CHANGE", "10.0.0.1", "MASK", "255.0.0.0", "192.0.2.1"},
        "The route change failed: The specified mask parameter is invalid. (Destination & Mask) != Destination."},
    Bad{{"CHANGE", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC", "0"}, "Bad metric: \"0\" (1 to 9999)."},
    Bad{{"CHANGE", "-p"}, "Missing destination"},
    Bad{{"DELETE"}, "Missing destination"},
    Bad{{"DELETE", "10.0.0.1", "MASK", "255.0.0.0"},
        "The route deletion failed: The specified mask parameter is invalid. (Destination & Mask) != Destination."},
    Bad{{"DELETE", "10.0.0.0", "192.0.2.254", "extra"}, "Unexpected argument"},
    Bad{{"DELETE", "10.0.0.0", "MASK", "255.0.0.0", "gw"}, "Bad gateway"},
    Bad{{"DELETE", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.254", "METRIC"}, "Missing metric after METRIC."},
    Bad{{"DELETE", "10.0.0.0", "METRIC", "-1"}, "Bad metric: \"-1\" (0 to 4294967295)."},
    Bad{{"DELETE", "10.0.0.0", "METRIC", "4294967296"}, "Bad metric: \"4294967296\" (0 to 4294967295)."},
    Bad{{"DELETE", "10.0.0.0", "METRIC", "twenty"}, "Bad metric"},
    Bad{{"DELETE", "10.0.0.0", "METRIC", ""}, "Bad metric"},
    Bad{{"DELETE", "10.0.0.0", "MASK", "255.0.0.0", "IF"}, "Missing interface after IF."},
    Bad{{"DELETE", "10.0.0.0", "IF", "0"}, "Bad interface index: \"0\"."},
    Bad{{"DELETE", "10.0.0.0", "IF", "4294967296"}, "Bad interface index"},
    Bad{{"DELETE", "10.0.0.0", "IF", ""}, "Bad interface name: \"\"."},
    Bad{{"DELETE", "10.0.0.0", "IF", "a/b"}, "Bad interface name"},
    Bad{{"DELETE", "10.0.0.0", "IF", "a b"}, "Bad interface name"},
    Bad{{"DELETE", "10.0.0.0", "IF", "sixteen-letters0"}, "Bad interface name"},
    // the order is fixed, as for ADD, and each keyword comes once
    Bad{{"DELETE", "10.0.0.0", "IF", "2", "METRIC", "1"}, "Unexpected argument: \"METRIC\""},
    Bad{{"DELETE", "10.0.0.0", "METRIC", "1", "192.0.2.254"}, "Unexpected argument: \"192.0.2.254\""},
    Bad{{"DELETE", "10.0.0.0", "METRIC", "1", "METRIC", "2"}, "Unexpected argument"},
    Bad{{"DELETE", "10.0.0.0", "IF", "v0", "extra"}, "Unexpected argument"},
    // ADD keeps its own limits; a number after IF is an index, as for DELETE
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF", "00"}, "Bad interface index: \"00\"."},
    Bad{{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF"}, "Missing interface index after IF."},
    Bad{{"PRINT", "all"}, "Unexpected argument"},
    Bad{{"APPLY", "now"}, "Unexpected argument"}));

// The old forms' refusals that name no usage, word for word as before.
TEST(ParseOldForms, RefusalsKeepTheirExactText)
{
    // Here the whole refusal is compared, where ParseBad looks for a part. Similar cases differ in
    // wording by verb: after a bare IF, ADD says "Missing interface index after IF." and DELETE
    // says "Missing interface after IF." The destination is judged before the rest, so "ADD
    // 10.0.0.x" complains of the address and not of the missing MASK.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"ADD", "10.0.0.0", "MASK", "255.0.255.0", "192.0.2.1"},
         "The route addition failed: The network mask 255.0.255.0 is not contiguous."},
        {{"CHANGE", "10.0.0.0", "MASK", "255.0.255.0", "192.0.2.1"},
         "The route change failed: The network mask 255.0.255.0 is not contiguous."},
        {{"ADD", "10.0.0.0", "MASK", "x", "192.0.2.1"}, "Bad network mask: \"x\"."},
        {{"ADD", "10.0.0.0", "MASK"}, "Missing network mask after MASK."},
        {{"ADD", "10.0.0.x"}, "Bad destination address: \"10.0.0.x\"."},
        {{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2"}, "Bad gateway address: \"192.0.2\"."},
        {{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC", "0"}, "Bad metric: \"0\" (1 to 9999)."},
        {{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "METRIC"}, "Missing metric after METRIC."},
        {{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF"}, "Missing interface index after IF."},
        {{"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1", "IF", "0"}, "Bad interface index: \"0\"."},
        {{"DELETE", "10.0.0.0", "IF"}, "Missing interface after IF."},
        {{"DELETE", "10.0.0.0", "IF", "a b"}, "Bad interface name: \"a b\"."},
        {{"DELETE", "10.0.0.0", "METRIC", "x"}, "Bad metric: \"x\" (0 to 4294967295)."},
        {{"DELETE", "10.0.0.1", "MASK", "255.0.0.0"},
         "The route deletion failed: The specified mask parameter is invalid. (Destination & Mask) != Destination."},
    };
    for (const auto &[args, error] : cases) {
        const ParseResult result = Parse(args);
        // The expected text is printed because it is what tells the rows of this loop apart.
        EXPECT_FALSE(result.command) << error;
        EXPECT_EQ(result.error, error);
    }
}

TEST(ParseMask, ExactTextForAMaskThatDoesNotFitTheDestination)
{
    EXPECT_EQ(Parse({"ADD", "10.1.0.0", "MASK", "255.0.0.0", "192.0.2.1"}).error, MaskMismatch);
}

TEST(Address, TextAndMasksRoundTrip)
{
    // Leading zeros are dropped on the way back to text, so an address has one printed form
    // however it was typed.
    EXPECT_EQ(net::AddressText(A("010.001.000.255")), "10.1.0.255");
    // Both ends belong to the range. Length 0 is the delicate one for code that builds masks by
    // shifting, since shifting a 32-bit value by 32 is undefined in C++.
    for (int length = 0; length <= 32; ++length) {
        EXPECT_EQ(net::PrefixLength(net::MaskOfLength(length)), length);
        EXPECT_EQ(LengthOf(routestore::MaskText(length).c_str()), length);
    }
    // Ties the numeric mask to the parsed text, so a difference in byte order between the two
    // would show up here, which the round trips above could miss.
    EXPECT_EQ(net::Address::FromV4(net::MaskOfLength(24)), A("255.255.255.0"));
    EXPECT_EQ(routestore::MaskText(24), "255.255.255.0");
}

// The tool's addresses are dotted quads only: an IPv6 text is a bad address
// wherever one stands, refused with the very line any other bad address gets.
TEST(Address, Ipv6IsABadAddress)
{
    // The last text maps an IPv4 address into IPv6; it must be refused as well, even though it
    // ends in a valid dotted quad.
    for (const char *v6 : {"::", "::1", "2001:db8::", "::ffff:10.0.0.0"}) {
        EXPECT_EQ(routestore::ParseIpv4(v6), std::nullopt) << v6;
        // `bad` in `args` is refused; so is the IPv6 text in its place, with the same line.
        const auto refusal = [&](std::vector<std::string> args, const std::string &bad) {
            std::string expected = Parse(args).error;
            // If the message did not quote the bad word, find would return npos and the replace
            // below would throw. An ASSERT inside a lambda leaves the lambda alone, so the
            // remaining calls still run.
            ASSERT_NE(expected.find(bad), std::string::npos) << expected;
            expected.replace(expected.find(bad), bad.size(), v6);
            // Replaces whole words equal to `bad`. The std::string is built explicitly because
            // std::replace needs its old and new values to have the same type.
            std::replace(args.begin(), args.end(), bad, std::string(v6));
            const ParseResult result = Parse(args);
            EXPECT_FALSE(result.command) << v6;
            EXPECT_EQ(result.error, expected) << v6;
        };
        // The calls put the bad text in turn at destination, mask and gateway, for ADD and then
        // for DELETE. Each bad word is a valid quad plus a trailing x, so nothing else in the line
        // can cause the refusal.
        refusal({"ADD", "10.0.0.0x", "MASK", "255.0.0.0", "192.0.2.1"}, "10.0.0.0x");
        refusal({"ADD", "10.0.0.0", "MASK", "255.0.0.0x", "192.0.2.1"}, "255.0.0.0x");
        refusal({"ADD", "10.0.0.0", "MASK", "255.0.0.0", "192.0.2.1x"}, "192.0.2.1x");
        refusal({"DELETE", "10.0.0.0x"}, "10.0.0.0x");
        refusal({"DELETE", "10.0.0.0", "MASK", "255.0.0.0x"}, "255.0.0.0x");
        refusal({"DELETE", "10.0.0.0", "192.0.2.1x"}, "192.0.2.1x");
    }
}

} // namespace
