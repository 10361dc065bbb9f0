// Which commands change a route that can take all traffic, and so ask for the
// password through polkit's default-route action every time.
#include "Elevate.h"
#include "Parse.h"

#include <gtest/gtest.h>

namespace {

using routetool::Command;
using routetool::Verb;

struct Touch {
    const char *name;
    Verb verb;
    const char *destination;
    // No value means no mask was given, which isn't the same as 0: a DELETE then covers routes of
    // every length.
    std::optional<std::uint8_t> prefixLength;
    bool touches;
};

// Without this, a failing case would be shown as raw bytes.
void PrintTo(const Touch &c, std::ostream *out)
{
    *out << c.name;
}

class DefaultRoute : public ::testing::TestWithParam<Touch> {};

// The Command is filled in by hand, so the answer is tested on the verb, the address and the
// length alone, with the other fields at their defaults.
TEST_P(DefaultRoute, IsTouchedByChangesOfASlashZeroOrOne)
{
    const Touch &c = GetParam();
    Command command;
    command.verb = c.verb;
    command.destination = *net::ParseAddress(c.destination);
    command.prefixLength = c.prefixLength;
    EXPECT_EQ(routetool::TouchesDefaultRoute(command), c.touches);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultRoute, ::testing::Values(
    Touch{"delete without a mask removes every default route", Verb::Delete, "0.0.0.0", std::nullopt, true},
    Touch{"delete of the IPv4 /0", Verb::Delete, "0.0.0.0", 0, true},
    Touch{"delete of the IPv6 /0", Verb::Delete, "::", 0, true},
    Touch{"change of the IPv4 /0", Verb::Change, "0.0.0.0", 0, true},
    Touch{"change of the IPv6 /0", Verb::Change, "::", 0, true},
    // A route below the default one takes its traffic all the same.
    Touch{"add of a /0", Verb::Add, "0.0.0.0", 0, true},
    Touch{"add of an IPv6 /0", Verb::Add, "::", 0, true},
    // Two /1 routes outdo any default route.
    Touch{"add of the lower IPv4 /1", Verb::Add, "0.0.0.0", 1, true},
    Touch{"add of the upper IPv4 /1", Verb::Add, "128.0.0.0", 1, true},
    Touch{"delete of the upper IPv4 /1", Verb::Delete, "128.0.0.0", 1, true},
    Touch{"change of the upper IPv6 /1", Verb::Change, "8000::", 1, true},
    Touch{"add of an IPv6 /1", Verb::Add, "::", 1, true},
    Touch{"add of a /2", Verb::Add, "64.0.0.0", 2, false},
    Touch{"add of an IPv6 /2", Verb::Add, "c000::", 2, false},
    Touch{"delete of a host 0.0.0.0", Verb::Delete, "0.0.0.0", 32, false},
    Touch{"delete of 0.0.0.0/8", Verb::Delete, "0.0.0.0", 8, false},
    // Without a mask, DELETE removes the routes to the address of every length.
    Touch{"delete of 128.0.0.0 without a mask", Verb::Delete, "128.0.0.0", std::nullopt, true},
    Touch{"delete of 128.0.0.1 without a mask", Verb::Delete, "128.0.0.1", std::nullopt, false},
    Touch{"delete of 64.0.0.0 without a mask", Verb::Delete, "64.0.0.0", std::nullopt, false},
    Touch{"delete of another route without a mask", Verb::Delete, "10.0.0.0", std::nullopt, false},
    Touch{"change of another IPv6 route", Verb::Change, "2001:db8:5::", 48, false},
    Touch{"print", Verb::Print, "0.0.0.0", std::nullopt, false},
    Touch{"apply", Verb::Apply, "0.0.0.0", std::nullopt, false}));

// A whole command line, so that the parser's reading of masks and prefixes is tested along with
// the decision.
struct Line {
    const char *line;
    bool touches;
};

class DefaultRouteLine : public ::testing::TestWithParam<Line> {};

// As the parser hands the command lines over.
TEST_P(DefaultRouteLine, AsParsed)
{
    const Line &c = GetParam();
    std::vector<std::string> args;
    for (std::string_view rest = c.line; !rest.empty();) {
        const std::size_t space = rest.find(' ');
        args.emplace_back(rest.substr(0, space));
        rest.remove_prefix(space == std::string_view::npos ? rest.size() : space + 1);
    }
    const routetool::ParseResult parsed = routetool::Parse(args);
    // Stops here on a line that doesn't parse, since reading an empty optional below would be
    // undefined.
    ASSERT_TRUE(parsed.command) << parsed.error;
    EXPECT_EQ(routetool::TouchesDefaultRoute(*parsed.command), c.touches);
}

INSTANTIATE_TEST_SUITE_P(Lines, DefaultRouteLine, ::testing::Values(
    Line{"DELETE 0.0.0.0", true},
    Line{"delete 0.0.0.0 MASK 0.0.0.0 192.0.2.254", true},
    Line{"DELETE 0.0.0.0/0", true},
    Line{"DELETE ::/0 TABLE 52", true},
    Line{"CHANGE 0.0.0.0 MASK 0.0.0.0 192.0.2.253", true},
    Line{"CHANGE ::/0 2001:db8::1 METRIC 1024", true},
    Line{"CHANGE -p 0.0.0.0/0 192.0.2.253 TABLE 52", true},
    Line{"ADD 0.0.0.0 MASK 0.0.0.0 192.0.2.253", true},
    Line{"ADD -p ::/0 2001:db8::1", true},
    Line{"ADD 0.0.0.0/0 0.0.0.0 TYPE unreachable METRIC 1", true},
    Line{"ADD 0.0.0.0/1 0.0.0.0 TYPE blackhole", true},
    Line{"ADD 128.0.0.0 MASK 128.0.0.0 192.0.2.253", true},
    Line{"ADD ::/0 :: TYPE prohibit TABLE 52", true},
    Line{"CHANGE -p 8000::/1 2001:db8::1", true},
    Line{"DELETE 128.0.0.0", true},
    Line{"DELETE 0.0.0.0/1 TYPE blackhole", true},
    Line{"ADD 0.0.0.0/2 0.0.0.0 TYPE blackhole", false},
    Line{"ADD 192.0.0.0 MASK 192.0.0.0 192.0.2.253", false},
    Line{"DELETE 0.0.0.0 MASK 255.255.255.255", false},
    Line{"DELETE 10.0.0.0", false},
    Line{"DELETE 2001:db8::/32", false},
    Line{"CHANGE 10.0.0.0/8 192.0.2.253", false},
    Line{"APPLY --watch", false}));

} // namespace
