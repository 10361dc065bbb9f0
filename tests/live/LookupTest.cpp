// "Which route?" against a real kernel: LookUpRoute's answers and the rule
// texts, each compared with what `ip` says in the same private namespace.
#include "support/Netns.h"
#include "support/ShellOutput.h"

#include "platform/NetworkSource.h"
#include "platform/RouteLookup.h"
#include "platform/RouteNames.h"
#include "platform/RuleText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <net/if.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Everything the command printed, its errors after its output.
std::string Output(const std::string &command)
{
    // Refusals such as "RTNETLINK answers: ..." are printed by ip on its error stream, so that
    // stream has to be joined to the output or the tests below would see an empty string for a
    // refused lookup.
    return CommandOutput(command + " 2>&1");
}

const char *const kSetUp[] = {
    "ip addr add 192.0.2.2/24 dev veth0",
    "ip -6 addr add 2001:db8:1::1/64 dev veth0 nodad",
    "sysctl -qw net.ipv4.conf.all.forwarding=1 net.ipv4.conf.all.rp_filter=0 net.ipv4.conf.veth1.rp_filter=0",
    "ip route add 10.9.0.0/16 via 192.0.2.9 table 52",
    "ip -6 route add 2001:db8:9::/48 via 2001:db8:1::9 table 52",
    "ip route add 10.9.0.0/16 via 192.0.2.10 table 54",
    "ip route add default via 192.0.2.11 table 55",
    "ip route add 198.18.0.0/15 via 192.0.2.8 src 192.0.2.2 metric 50",
    "ip route add blackhole 10.66.0.0/16",
    "ip route add prohibit 10.67.0.0/16",
    "ip -6 route add blackhole 2001:db8:66::/48",
};

// The parse result is used unchecked, so the text must be a well-formed prefix with its length, as
// the literals below are.
net::Prefix PrefixOf(const char *text)
{
    return *net::ParsePrefix(text);
}

// Sets just the three fields and leaves the rest of net::Rule at its defaults. Callers add
// selectors to the returned copy, so a selector they leave alone must be absent from the matching
// `ip rule add` as well.
net::Rule LookupRule(net::Family family, std::uint32_t priority, std::uint32_t table)
{
    net::Rule rule;
    rule.family = family;
    rule.priority = priority;
    rule.table = table;
    return rule;
}

// Table 0 stands for no table, since an action of this kind leads to none. The rule is IPv4, so
// `to` has to be an IPv4 prefix.
net::Rule Refusing(std::uint32_t priority, net::RuleAction action, const char *to)
{
    net::Rule rule = LookupRule(net::Family::V4, priority, 0);
    rule.action = action;
    rule.to = PrefixOf(to);
    return rule;
}

// The rules the test adds, with the `ip rule add` that makes each; none of
// the 1000s takes a query of the lookup test or leads to a table that answers.
struct AddedRule {
    // The command and the rule state the same thing twice: the kernel gets the first, LookUpRoute
    // and the rule texts get the second. Change one and the other has to follow, or answers are
    // checked against a rule the kernel does not have.
    const char *command;
    net::Rule rule;
};

// Built anew on each call: SetUpTestSuite uses the commands, RulesOf the rules. The order here
// need not follow the priorities, as RulesOf sorts them.
std::vector<AddedRule> AddedRules()
{
    const net::Family v4 = net::Family::V4;
    std::vector<AddedRule> added;
    net::Rule marked = LookupRule(v4, 90, 54);
    marked.hasMark = true;
    marked.mark = 5;
    added.push_back({"ip rule add fwmark 5 lookup 54 pref 90", marked});
    net::Rule fromVeth1 = LookupRule(v4, 95, 55);
    fromVeth1.inputInterface = "veth1";
    added.push_back({"ip rule add iif veth1 lookup 55 pref 95", fromVeth1});
    net::Rule vpn = LookupRule(v4, 100, 52);
    vpn.to = PrefixOf("10.9.0.0/16");
    added.push_back({"ip rule add to 10.9.0.0/16 lookup 52 pref 100", vpn});
    // IPv6 rules form a list of their own in the kernel, so priority 100 can be used again here.
    // RulesOf keeps the two families apart in the same way.
    net::Rule vpn6 = LookupRule(net::Family::V6, 100, 52);
    vpn6.to = PrefixOf("2001:db8:9::/48");
    added.push_back({"ip -6 rule add to 2001:db8:9::/48 lookup 52 pref 100", vpn6});
    added.push_back({"ip rule add to 203.0.113.0/24 unreachable pref 110",
                     Refusing(110, net::RuleAction::Unreachable, "203.0.113.0/24")});

    // Carries nearly every selector at once, to try the rule text. `not` turns the whole match
    // round, so the rule takes almost any query. It does no harm to the lookups because no command
    // here puts a route in table 99, and a table without a match passes the packet on to the next
    // rule.
    net::Rule every = LookupRule(v4, 1000, 99);
    every.invert = true;
    every.from = PrefixOf("10.0.0.0/8");
    every.to = PrefixOf("192.0.2.0/24");
    every.tos = 0x10;
    every.hasMark = true;
    every.mark = 1;
    every.markMask = 0xff;
    every.inputInterface = "veth0";
    every.outputInterface = "veth1";
    every.hasUidRange = true;
    every.uidStart = 1000;
    every.uidEnd = 2000;
    every.ipProtocol = 6;
    // A single port is a range whose two ends are equal: `sport 80` is {80, 80}, while `dport
    // 1000-2000` keeps both ends.
    every.sourcePorts = {80, 80};
    every.destinationPorts = {1000, 2000};
    added.push_back({"ip rule add not from 10.0.0.0/8 to 192.0.2.0/24 tos 0x10 fwmark 0x1/0xff iif veth0 oif veth1 "
                     "uidrange 1000-2000 ipproto tcp sport 80 dport 1000-2000 lookup 99 pref 1000",
                     every});
    // 254 is the number of the main table. A suppress length of 0 is a real setting, not an unset
    // one: it drops an answer whose prefix length is 0, that is, the default route. The mark 0x99,
    // which no query carries, keeps the rule away from the lookups.
    net::Rule suppressing = LookupRule(v4, 1001, 254);
    suppressing.from = PrefixOf("10.1.0.5/32");
    suppressing.hasMark = true;
    suppressing.mark = 0x99;
    suppressing.suppressPrefixLength = 0;
    added.push_back({"ip rule add from 10.1.0.5 fwmark 0x99 lookup main suppress_prefixlength 0 pref 1001",
                     suppressing});
    // The target 1003 is added after this rule. The kernel takes a goto to a rule not there yet
    // and resolves it once that rule arrives, so by the time the texts are compared the jump has
    // its target.
    net::Rule jump = LookupRule(v4, 1002, 0);
    jump.action = net::RuleAction::Goto;
    jump.gotoPriority = 1003;
    jump.hasMark = true;
    jump.mark = 0x98;
    added.push_back({"ip rule add fwmark 0x98 goto 1003 pref 1002", jump});
    added.push_back({"ip rule add to 100.64.0.0/16 blackhole pref 1003",
                     Refusing(1003, net::RuleAction::Blackhole, "100.64.0.0/16")});
    added.push_back({"ip rule add to 100.65.0.0/16 prohibit pref 1004",
                     Refusing(1004, net::RuleAction::Prohibit, "100.65.0.0/16")});
    // A nop refuses nothing and lets the lookup go on to the next rule. The helper is used merely
    // for its shape: a destination and no table.
    net::Rule nothing = Refusing(1005, net::RuleAction::Nop, "100.66.0.0/16");
    added.push_back({"ip rule add to 100.66.0.0/16 nop pref 1005", nothing});
    // The mark is 0 and the mask is not, which still selects: a packet matches when the low eight
    // bits of its mark are zero, so 0x100 matches and 0x5 does not. hasMark must therefore be set
    // by hand, since a mark of 0 alone would look like no mark.
    net::Rule zeroMark = LookupRule(v4, 1006, 100);
    zeroMark.to = PrefixOf("100.67.0.0/16");
    zeroMark.hasMark = true;
    zeroMark.markMask = 0xff;
    added.push_back({"ip rule add to 100.67.0.0/16 fwmark 0/0xff lookup 100 pref 1006", zeroMark});
    net::Rule local6 = LookupRule(net::Family::V6, 1007, 255);
    local6.from = PrefixOf("2001:db8::/32");
    local6.to = PrefixOf("2001:db8:ff::1/128");
    added.push_back({"ip -6 rule add from 2001:db8::/32 to 2001:db8:ff::1 lookup local pref 1007", local6});
    return added;
}

// The rules of `family` in priority order: the kernel's own and those added.
std::vector<net::Rule> RulesOf(net::Family family)
{
    // Puts together the list the kernel should hold after SetUpTestSuite, without asking the
    // kernel. LookUpRoute's answers are indexes into this list.
    std::vector<net::Rule> rules;
    for (std::uint32_t table : {255u, 254u, 253u}) {
        // The kernel starts with local (255) at priority 0, main (254) at 32766 and default (253)
        // at 32767. IPv6 has no rule for table 253, so it is left out there.
        if (family == net::Family::V4 || table != 253)
            rules.push_back(LookupRule(family, table == 255 ? 0 : table == 254 ? 32766 : 32767, table));
    }
    for (const AddedRule &added : AddedRules()) {
        if (added.rule.family == family)
            rules.push_back(added.rule);
    }
    // For IPv4 this gives 0, 90, 95, 100, 110, 1000 to 1006, 32766, 32767, so index 3 is the rule
    // with priority 100. Priorities within one family are all different here, so no tie has to be
    // settled.
    std::stable_sort(rules.begin(), rules.end(),
                     [](const net::Rule &a, const net::Rule &b) { return a.priority < b.priority; });
    return rules;
}

// Routes and rules are set up once for the suite and shared by its tests, so a test that adds
// routes takes them out again at its end.
class WhichRoute : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Outside the private namespace the commands would change the machine's own network, so
        // none may run. The skip itself is reported by SetUp, for each test.
        if (!NetnsSkipReason().empty())
            return;
        for (const char *command : kSetUp)
            ASSERT_EQ(std::system(command), 0) << command;
        for (const AddedRule &added : AddedRules())
            ASSERT_EQ(std::system(added.command), 0) << added.command;
    }
    void SetUp() override
    {
        if (const std::string reason = NetnsSkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
    }
};

// An index of 0 or one that no longer exists gives an empty string. Text gives the same for a
// missing "dev", so a route without a device compares equal on both sides.
std::string InterfaceName(std::uint32_t index)
{
    char name[IF_NAMESIZE] = {};
    return if_indextoname(index, name) ? name : std::string();
}

// ip leaves out a field when it holds the usual value, so the caller passes that value as
// `absent`: a route without "type" is read as "unicast", one without "table" as "main".
std::string Text(const QJsonObject &object, const char *key, const char *absent = "")
{
    return object.contains(key) ? object.value(key).toString().toStdString() : absent;
}

// ip's "dst": "default" for length 0, the bare address for a host route.
std::string DestinationText(const net::Prefix &prefix)
{
    if (prefix.length == 0)
        return "default";
    if (prefix.length == prefix.address.bits())
        return net::AddressText(prefix.address);
    return net::PrefixText(prefix);
}

// What `ip -j route get` prints of a route, in the fields both hold.
void ExpectSameRoute(const QJsonObject &ip, const net::Route &route, const net::RouteNames &names,
                     const std::string &what)
{
    SCOPED_TRACE(what);
    EXPECT_EQ(Text(ip, "type", "unicast"), net::RouteNames::type(route.type));
    EXPECT_EQ(Text(ip, "table", "main"), names.table(route.table));
    EXPECT_EQ(Text(ip, "dev"), InterfaceName(route.ifIndex()));
    // An on-link route has no "gateway" in ip's output, so this also expects AddressText to give
    // an empty string for a gateway that is not set. The same holds for the preferred source.
    EXPECT_EQ(Text(ip, "gateway"), net::AddressText(route.gateway()));
    EXPECT_EQ(Text(ip, "prefsrc"), net::AddressText(route.source));
}

// A null source, an empty input and an absent mark each mean that the option is not given to ip
// and the query field stays unset. An absent rulePriority means the answer must name no rule.
struct LookupCase {
    const char *destination;
    const char *source = nullptr;
    const char *input = "";
    std::optional<std::uint32_t> mark;
    std::optional<std::uint32_t> rulePriority; // the rule the answer names
};

TEST_F(WhichRoute, AnswersAsIpRouteGet)
{
    const LookupCase cases[] = {
        {"198.51.100.7", nullptr, "", std::nullopt, 32766},      // the default route
        {"10.9.1.2", nullptr, "", std::nullopt, 100},            // table 52, by its rule
        {"192.0.2.5", nullptr, "", std::nullopt, 32766},         // on the link
        {"192.0.2.1", nullptr, "", std::nullopt, 0},             // this machine's own
        {"198.18.0.1", nullptr, "", std::nullopt, 32766},        // with its own source
        {"10.9.1.2", "192.0.2.1", "", 5, 90},                    // table 54, by its mark
        {"10.9.1.2", "198.51.100.77", "veth1", std::nullopt, 95}, // coming in on veth1
        {"10.66.0.1", nullptr, "", std::nullopt, std::nullopt},                                           // blackholed
        {"10.67.0.1", nullptr, "", std::nullopt, std::nullopt},                                           // prohibited
        {"203.0.113.1", nullptr, "", std::nullopt, 110},         // an unreachable rule
        {"10.9.1.2", nullptr, "nosuch0", std::nullopt, std::nullopt},                        // no such interface
        {"2001:db8:9::5", nullptr, "", std::nullopt, 100},       // table 52, by its rule
        {"2001:db8:1::5", nullptr, "", std::nullopt, 32766},     // on the link
        {"2001:db8:1::1", nullptr, "", std::nullopt, 0},         // this machine's own
        {"2001:db8:66::1", nullptr, "", std::nullopt, std::nullopt},                                      // blackholed
        {"2001:db8:77::1", nullptr, "", std::nullopt, std::nullopt},                                      // no route at all
    };
    const net::RouteNames names = net::RouteNames::Read();
    for (const LookupCase &c : cases) {
        // The query and ip's options are filled side by side, so both sides ask the same question.
        // A new query field needs its option here too.
        net::RouteQuery query;
        query.destination = *net::ParseAddress(c.destination);
        std::string options = c.destination;
        if (c.source) {
            query.source = *net::ParseAddress(c.source);
            options += std::string(" from ") + c.source;
        }
        query.inputInterface = c.input;
        if (*c.input)
            options += std::string(" iif ") + c.input;
        query.mark = c.mark;
        if (c.mark)
            options += " mark " + std::to_string(*c.mark);
        const bool v6 = query.destination.family == net::Family::V6;
        const std::string ip = v6 ? "ip -6 -j route get " : "ip -j route get ";
        SCOPED_TRACE(options);

        const std::vector<net::Rule> rules = RulesOf(query.destination.family);
        const net::RouteAnswer answer = net::LookUpRoute(query, rules);
        const std::string resolved = Output(ip + options);
        const std::string matched = Output(ip + "fibmatch " + options);
        // `rfind(text, 0) == 0` asks whether the output starts with the text. A refused lookup
        // prints a message instead of JSON, so it has to be told apart before any parsing.
        if (resolved.rfind("RTNETLINK answers: ", 0) == 0 || resolved.rfind("Cannot find device", 0) == 0) {
            const std::string reason = resolved.substr(0, resolved.find('\n'));
            // For an unknown interface ip gives up with its own wording before it asks the kernel,
            // so the text cannot be compared directly and the expected error is written out.
            if (reason.rfind("Cannot find device", 0) == 0)
                EXPECT_EQ(answer.error, "No such device");
            else
                EXPECT_EQ("RTNETLINK answers: " + answer.error, reason);
        } else {
            ASSERT_EQ(answer.error, "");
            // ip prints an array with one object. Output that is not JSON ends up as an empty
            // object, and the asserts below then fail with the raw text shown.
            const QJsonObject resolvedIp = QJsonDocument::fromJson(resolved.c_str()).array().at(0).toObject();
            const QJsonObject matchedIp = QJsonDocument::fromJson(matched.c_str()).array().at(0).toObject();
            ASSERT_FALSE(resolvedIp.isEmpty()) << resolved;
            ASSERT_FALSE(matchedIp.isEmpty()) << matched;
            ExpectSameRoute(resolvedIp, answer.resolved, names, "resolved");
            ExpectSameRoute(matchedIp, answer.matched, names, "matched");
            // Compared for the matched route alone, since the resolved one describes the single
            // address asked for and not a prefix.
            EXPECT_EQ(Text(matchedIp, "dst"), DestinationText(answer.matched.destination));
            // ip omits a metric of 0, hence the 0 for a missing key.
            EXPECT_EQ(matchedIp.value("metric").toInteger(0), answer.matched.metric);
            EXPECT_EQ(Text(matchedIp, "protocol", "boot"), names.protocol(answer.matched.protocol));
            EXPECT_EQ(Text(matchedIp, "scope", "global"), names.scope(answer.matched.scope));
        }
        // Stands after both branches, so refusals are checked as well. Stopping here on a mismatch
        // also keeps the next step from reading an empty rulePriority.
        ASSERT_EQ(answer.rule.has_value(), c.rulePriority.has_value());
        if (answer.rule) {
            // The answer holds a position in the list passed to LookUpRoute, so it must be looked
            // up in that very list.
            EXPECT_EQ(rules[*answer.rule].priority, *c.rulePriority);
        }
    }
}

// Where the kernel refuses a packet, even for a FIB match, the tables tell
// which route did it: the one `ip route show` lists with that type, table
// and prefix, found as the kernel's lookup goes (rules in order, throw
// passing on, the longest prefix, the lowest metric).
TEST_F(WhichRoute, NamesTheRouteThatRefusesAsTheTablesHoldIt)
{
    const char *const routes[] = {
        "ip route add blackhole 10.9.66.0/24 table 52",
        "ip route add throw 10.9.70.0/24 table 52",
        "ip route add prohibit 10.9.70.0/24",
        "ip route add unreachable 10.68.0.0/16",
        "ip route add 10.68.1.0/24 via 192.0.2.9",
        "ip route add 10.69.0.0/16 via 192.0.2.9 metric 10",
        "ip route add blackhole 10.69.0.0/16 metric 5",
        "ip -6 route add unreachable 2001:db8:68::/48",
        "ip -6 route add prohibit 2001:db8:67::/48",
        "ip -6 route add blackhole 2001:db8:9:66::/64 table 52",
    };
    for (const char *command : routes)
        ASSERT_EQ(std::system(command), 0) << command;
    const struct {
        const char *destination;
        const char *route;         // "TYPE PREFIX TABLE METRIC"; empty: none
        std::optional<std::uint32_t> rulePriority;
    } cases[] = {
        {"10.66.0.1", "blackhole 10.66.0.0/16 main 0", 32766},
        {"10.67.0.1", "prohibit 10.67.0.0/16 main 0", 32766},
        {"10.68.0.1", "unreachable 10.68.0.0/16 main 0", 32766},
        {"10.68.1.1", "", std::nullopt},                              // a longer prefix that leads somewhere
        {"10.69.0.1", "blackhole 10.69.0.0/16 main 5", 32766},        // the lower metric first
        {"10.9.66.1", "blackhole 10.9.66.0/24 52 0", 100},            // by the rule to table 52
        {"10.9.70.1", "prohibit 10.9.70.0/24 main 0", 32766},         // thrown back from 52 to main
        {"203.0.113.1", "", 110},                                     // a rule refuses, no route
        {"2001:db8:66::1", "blackhole 2001:db8:66::/48 main 1024", 32766},
        {"2001:db8:67::1", "prohibit 2001:db8:67::/48 main 1024", 32766},
        {"2001:db8:68::1", "unreachable 2001:db8:68::/48 main 1024", 32766},
        {"2001:db8:9:66::1", "blackhole 2001:db8:9:66::/64 52 1024", 100},
        {"2001:db8:77::1", "", std::nullopt},                         // no route at all
    };
    // Made after the routes were added, so that the snapshot holds them. `tables` refers into this
    // source, which therefore has to live until the loop is done.
    const std::unique_ptr<net::NetworkSource> live = net::MakeLiveSource();
    const net::Snapshot &tables = live->current();
    const net::RouteNames names = net::RouteNames::Read();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.destination);
        net::RouteQuery query;
        query.destination = *net::ParseAddress(c.destination);
        const std::vector<net::Rule> rules = RulesOf(query.destination.family);
        const net::RouteAnswer answer = net::LookUpRoute(query, rules, &tables);
        const std::string family = query.destination.family == net::Family::V6 ? "-6 " : "-4 ";
        const std::string matched = Output("ip " + family + "-j route get fibmatch " + c.destination);
        if (!*c.route && answer.error.empty())
            continue; // the kernel answers with a route
        // The kernel refuses the FIB match as it refuses the packet.
        ASSERT_FALSE(answer.error.empty());
        EXPECT_EQ(matched.substr(0, matched.find('\n')), "RTNETLINK answers: " + answer.error);
        ASSERT_EQ(answer.refusing.has_value(), *c.route != '\0');
        ASSERT_EQ(answer.rule.has_value(), c.rulePriority.has_value());
        if (answer.rule)
            EXPECT_EQ(rules[*answer.rule].priority, *c.rulePriority);
        // Refused by a rule, or for want of any route: there is no table entry to look for.
        if (!answer.refusing)
            continue;
        const net::Route &route = *answer.refusing;
        EXPECT_EQ(net::RouteNames::type(route.type) + " " + net::PrefixText(route.destination) + " " +
                      names.table(route.table) + " " + std::to_string(route.metric),
                  c.route);
        // The very route ip lists in that table.
        bool listed = false;
        for (const auto &entry : CommandJson("ip " + family + "-j route show table " + std::to_string(route.table))) {
            const QJsonObject ip = entry.toObject();
            listed |= Text(ip, "dst") == DestinationText(route.destination) &&
                      Text(ip, "type", "unicast") == net::RouteNames::type(route.type) &&
                      ip.value("metric").toInteger(0) == route.metric;
        }
        EXPECT_TRUE(listed);
    }
    // Brings the shared tables back to what SetUpTestSuite made, by turning each "add" into "del".
    // The spaces in the pattern keep it to the whole word.
    for (const char *command : routes) {
        const std::string undo = std::regex_replace(command, std::regex(" add "), " del ");
        std::system(undo.c_str());
    }
}

// Each line of `ip rule show` by its priority.
std::map<std::uint32_t, std::string> RuleLines(const std::string &command)
{
    std::map<std::uint32_t, std::string> lines;
    const std::string text = Output(command);
    // A last line without a newline ends at the size of the text, and the step to end + 1 then
    // leaves the loop.
    for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
        end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (const auto colon = line.find(":\t"); colon != std::string::npos)
            lines[std::uint32_t(std::stoul(line.substr(0, colon)))] = line.substr(colon + 2);
    }
    return lines;
}

TEST_F(WhichRoute, RuleTextsAsIpRuleShow)
{
    const net::RouteNames names = net::RouteNames::Read();
    for (net::Family family : {net::Family::V4, net::Family::V6}) {
        const std::map<std::uint32_t, std::string> lines =
            RuleLines(family == net::Family::V6 ? "ip -6 rule show" : "ip rule show");
        const std::vector<net::Rule> rules = RulesOf(family);
        // Equal counts plus a hit for each expected priority mean that the kernel holds no rule
        // that RulesOf does not know.
        ASSERT_EQ(lines.size(), rules.size());
        for (const net::Rule &rule : rules) {
            // Must stop the test on a missing priority, because `at` below throws for one.
            ASSERT_TRUE(lines.contains(rule.priority)) << rule.priority;
            EXPECT_EQ(net::RuleSelectorText(rule, names) + " " + net::RuleActionText(rule, names),
                      lines.at(rule.priority));
        }
    }
}

} // namespace
